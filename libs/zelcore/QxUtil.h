/* File, folder and temp-file utilities. Files are named by FSSpec (a full
 * path) and, once open, by a 16-bit reference number (1 and up). Unless said
 * otherwise the calls answer 1 on success and 0 on failure; a null pointer
 * argument gives 0. File positions are 32-bit byte offsets. */
#ifndef LIBS_ZELCORE_QXUTIL_H
#define LIBS_ZELCORE_QXUTIL_H

#include "libs/zelcore/QxTypes.h"

/* What qxGetAppFolder reports about a folder. */
typedef struct QX_CATALOG_INFO {
  int16_t ioVRefNum;    /* volume: low 16 bits of the device number */
  int32_t ioDirID;      /* the folder's own id (inode number) */
  int32_t ioDrParID;    /* its parent folder's id */
  int16_t ioFDirIndex;  /* -1: the folder itself is described */
  StringPtr ioNamePtr;  /* the caller's buffer; receives the folder's name */
  char path[SUITE_PATH_MAX];
} QX_CATALOG_INFO;

/* Process and volume. */
QX_API uint8_t qxUtilGetApCreater(OSType* creator);
QX_API uint8_t qxUtilGetApFileSpec(FSSpec* spec);
QX_API uint8_t qxUtilGetFileSpecName(FSSpec* spec, StringPtr name);
QX_API uint8_t qxUtilGetVolSpec(int16_t* from, int16_t* to);
QX_API uint8_t qxUtilGetDiskFreeSpace(int16_t volume, uint32_t* bytes);
QX_API uint8_t qxUtilGetMemFreeSpace(uint32_t* bytes);
QX_API uint8_t qxUtilGetTickCount(uint32_t* ticks);
/* "qx" + (tick count + 13 x index) + ".tmp", as a counted string. */
QX_API uint8_t qxUtilGetRandomString(StringPtr name, int32_t index);
QX_API int16_t qxUtilGetZELErr(void);

/* Files. Permission: 1 read, 2 and 3 read and write. */
QX_API uint8_t qxUtilOpen(FSSpec* spec, uint8_t permission, int16_t* refNum);
QX_API uint8_t qxUtilClose(int16_t refNum);
QX_API uint8_t qxUtilRead(int16_t refNum, int32_t* count, void* buffer);
QX_API uint8_t qxUtilWrite(int16_t refNum, int32_t* count, void* data);
/* Mode 1 from the start, 2 from the end, 3 from the current position. */
QX_API uint8_t qxUtilSetFPos(int16_t refNum, int16_t mode, int32_t offset);
QX_API uint8_t qxUtilSetEOF(int16_t refNum, int32_t length);
QX_API uint8_t qxUtilReadFile(int16_t refNum, int32_t position, int32_t count, void* buffer);
QX_API uint8_t qxUtilWriteFile(int16_t refNum, int32_t position, int32_t count, void* data);
QX_API uint8_t qxUtilExpandFile(int16_t refNum, int32_t bytes);
QX_API uint8_t qxUtilReduceFile(int16_t refNum, int32_t bytes);
QX_API uint8_t qxUtilCreate(FSSpec* spec, OSType creator, OSType type);
QX_API uint8_t qxUtilDelete(FSSpec* spec);
QX_API uint8_t qxUtilCreateFile(FSSpec* spec, int32_t length, int16_t* refNum);
QX_API uint8_t qxUtilDeleteFile(FSSpec* spec, int16_t refNum);
/* 0 with the file's full path (at most 1024 bytes with its NUL), else 1. */
QX_API int16_t qxUtilGetFullPathFromFSSpec_OSX(FSSpec* spec, char* path);

/* Folders. The application's folder is the library's resources folder
 * (share/zelcore); the temp folder lives under the program's cache folder
 * unless the caller names a base folder. */
QX_API OSErr qxGetAppFolder(QX_CATALOG_INFO* block, StringPtr name);
QX_API uint8_t qxUtilGetFolderID(FSSpec* folder, uint32_t* id);
QX_API uint8_t qxUtilCreateFolder(FSSpec* spec, uint32_t* id);
QX_API uint8_t qxUtilGetFolderInFolder(FSSpec* folder, StringPtr name, FSSpec* out);
QX_API uint8_t qxUtilGetFolderInApFolder(StringPtr name, FSSpec* out);
QX_API uint8_t qxGetPaletteFolder(FSSpec* out);
QX_API uint8_t qxUtilGetFileInFolder(FSSpec* folder, FSSpec* out, int32_t index);
QX_API uint8_t qxUtilGetTempFile(FSSpec* out, FSSpec* base, int32_t index);
/* out[0 .. count - 1] as qxUtilGetTempFile gives them for indexes 0 .. count - 1. */
QX_API uint8_t qxUtilGetTempFiles(FSSpec* out, int32_t count, FSSpec* base);
/* Deletes up to 10 stale temp files of this program; answers how many. */
QX_API int16_t qxUtilDelPreTmpFile(FSSpec* base);

#endif
