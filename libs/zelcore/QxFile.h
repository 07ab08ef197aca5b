/* Image files: format codes, the file-information and save-options records,
 * the buffered reader the format readers share, and the file calls through
 * which the suite reads, thumbnails, writes and appends image files.
 *
 * The file calls sniff a file's format by its content (for saving and
 * appending the caller names the format), route the call to that format's
 * reader or writer and stamp the format code into the result. Formats whose
 * reader is not part of the library go to the system-image bridge when one
 * is built in; otherwise, and for operations a format does not support, the
 * answer is 4013. */
#ifndef LIBS_ZELCORE_QXFILE_H
#define LIBS_ZELCORE_QXFILE_H

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* File format codes: the sniffer's answers, an image record's sourceFormat,
 * the information record's format. A page read out of a DCX file is PCX. */
typedef int16_t QX_FILE_FORMAT;
enum {
  QX_FILE_UNKNOWN = 0, /* also raw camera files */
  QX_FILE_BMP = 1,
  QX_FILE_JPEG = 2,
  QX_FILE_GIF = 3,
  QX_FILE_PNG = 4,
  QX_FILE_TIFF = 5,
  QX_FILE_PICT = 6,
  QX_FILE_EXIF = 7,
  QX_FILE_PCD = 8,
  QX_FILE_PSD = 9,
  QX_FILE_PCX = 10,
  QX_FILE_WMF = 11,
  QX_FILE_TGA = 12,
  QX_FILE_FPX = 13,
  QX_FILE_DCX = 14,
  QX_FILE_SGI = 15,
  QX_FILE_EXR = 16,
  QX_FILE_JP2 = 17
};

/* What a file would open as. */
typedef struct QX_IMAGE_INFO_TAG {
  uint16_t mode;
  uint16_t width;
  uint16_t height;      /* always positive */
  uint32_t xResolution; /* dots per inch */
  uint32_t yResolution;
  int16_t format;       /* the sniffed code, written before the reader runs */
} QX_IMAGE_INFO_TAG;

/* Options handed to the writers; a null pointer means defaults. */
typedef struct QX_SAVE_OPTION_TAG {
  int16_t option;       /* per writer: BMP header kind, JPEG quality, TIFF choice */
  uint8_t flag;         /* no writer's output depends on it */
  OSType creator;       /* creator of the new file */
  uint32_t compression; /* TIFF: a 16-bit compression code in its first half */
  struct QX_EXIF_INFO* exifInfo; /* Exif writer: the record to embed (a pointer has no room in compression) */
} QX_SAVE_OPTION_TAG;

/* Turns the library's own GIF reader and writer on or off (off at load).
 * While off, the file calls treat GIF as unsupported. Answers 0. */
QX_API int16_t qxEnableGIFSupport(uint8_t enable);

/* The buffered reader: one 2 MB block of the file in memory at a time. */
#define kFastFioBufferSize 2097152

typedef struct QX_FASTFIO_REF_TAG {
  int16_t refNum;      /* the open file; 0 while none */
  uint16_t permission;
  uint8_t* buffer;     /* one block: kFastFioBufferSize bytes, or the whole file when it is smaller */
  int32_t blockIndex;  /* block n covers offsets n x kFastFioBufferSize on */
  int32_t blockOffset; /* read position inside the block */
  int32_t loadedSize;  /* 0 until the block is loaded */
  int32_t validSize;   /* bytes of the loaded block that lie inside the file */
  int64_t fileLength;  /* length of the file when it was opened */
} QX_FASTFIO_REF_TAG;

/* Null for a null spec, no memory, or a file that cannot be opened. */
QX_API QX_FASTFIO_REF_TAG* qxFastFioOpen(FSSpec* spec, char permission);
/* Closes the file and frees the record; null is accepted. Answers 1. */
QX_API uint8_t qxFastFioClose(QX_FASTFIO_REF_TAG* ref);
/* Copies *count bytes from the current position and moves on by as many.
 * Bytes past the end of the file read as 0 and the call answers 0 (a short
 * read); otherwise 1. *count is left as asked. */
QX_API uint8_t qxFastFioRead(QX_FASTFIO_REF_TAG* ref, int32_t* count, void* destination);
/* Mode 1 from the start, 2 from the end, 3 from the current position.
 * Answers 0 for a null record, a bad mode or a position before the start. */
QX_API uint8_t qxFastFioSetFPos(QX_FASTFIO_REF_TAG* ref, int16_t mode, int32_t offset);
/* Kept for callers of the buffered reader; writes nothing and answers 1. */
QX_API uint8_t qxFastFioWrite(QX_FASTFIO_REF_TAG* ref, int32_t* count, void* source);

/* The file calls. 4021 for a missing required pointer; 4013 for a format the
 * operation does not handle; every other status comes from the reader, writer
 * or bridge that was called. */
QX_API int16_t qxGetFileInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info);
/* On success *image is a new record (the caller's, qxZelRelease) stamped with
 * the format. A reader that fails is followed by the system-image bridge. */
QX_API int16_t qxOpenFile(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                          char* userData);
QX_API int16_t qxGetThumbnailFromFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height);
/* The format is the caller's choice; codes without a writer of their own go
 * to the system-image bridge. */
QX_API int16_t qxSaveFile(FSSpec* spec, QX_ZEL_TAG* image, int16_t format, QX_SAVE_OPTION_TAG* options,
                          QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData);
/* Multi-page files (TIFF, DCX). */
QX_API int16_t qxGetFilePageNum(FSSpec* spec, uint16_t* pageCount);
QX_API int16_t qxOpenFileIndexPage(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start,
                                   int32_t end, char* userData, int16_t pageIndex);
/* A picture's thumbnail: the file opened with qxOpenFile and reduced to the
 * requested width (when at least as wide as high) or height, the other side in
 * proportion; a picture already that small comes back whole. The picture
 * reader's row in the routing table names it. */
QX_API int16_t qxGetThumbnailFromPictFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height);
QX_API int16_t qxAppendFile(FSSpec* spec, QX_ZEL_TAG* image, int16_t format, QX_SAVE_OPTION_TAG* options,
                            QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData);

#ifdef __cplusplus
}
#endif

#endif
