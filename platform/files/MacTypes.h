/* Mac-style file types and error codes, carried on Linux.
 *
 * An FSSpec or FSRef names a file by its full, absolute UTF-8 path. The Mac
 * fields that identify a folder (volume reference and parent directory id)
 * are kept for code that compares them: the volume is the device number and
 * the directory id is the parent folder's inode number.
 *
 * This header is plain C so that the libraries' C interfaces can use it. */
#ifndef PLATFORM_FILES_MACTYPES_H
#define PLATFORM_FILES_MACTYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int16_t OSErr;
typedef int32_t OSStatus;
typedef uint32_t OSType; /* four-character code, first character in the high byte */

enum {
  noErr = 0,
  dirFulErr = -33,
  dskFulErr = -34,
  nsvErr = -35,
  ioErr = -36,
  bdNamErr = -37,
  fnOpnErr = -38,
  eofErr = -39,
  posErr = -40,
  mFulErr = -41,
  tmfoErr = -42,
  fnfErr = -43,
  wPrErr = -44,
  fLckdErr = -45,
  vLckdErr = -46,
  fBsyErr = -47,
  dupFNErr = -48,
  opWrErr = -49,
  paramErr = -50,
  rfNumErr = -51,
  permErr = -54,
  wrPermErr = -61,
  memFullErr = -108,
  userCanceledErr = -128,
  dirNFErr = -120,
  procNotFound = -600,
  fsDataTooBigErr = -1310, /* a file grown past what the volume or process allows */
  errFSNotAFolder = -1407,
  afpAccessDenied = -5000
};

/* Longest path an FSSpec or FSRef can carry, terminating NUL included. */
#define SUITE_PATH_MAX 4096

typedef struct FSSpec {
  int16_t vRefNum;  /* low 16 bits of the volume's device number */
  int32_t parID;    /* inode number of the parent folder (low 32 bits) */
  char path[SUITE_PATH_MAX]; /* full absolute UTF-8 path, NUL-terminated */
} FSSpec;

typedef struct FSRef {
  char path[SUITE_PATH_MAX]; /* full absolute UTF-8 path, NUL-terminated */
} FSRef;

/* Fills a spec for `path` (made absolute and normalised). The file need not
 * exist: the result is fnfErr then, and the FSSpec is still usable for creating
 * it, as on the Mac. dirNFErr when the parent folder is missing, bdNamErr when
 * the path does not fit. */
OSErr FSPathMakeSpec(const char* path, FSSpec* spec);

/* Fills a ref for an existing file or folder; fnfErr when it is missing. */
OSErr FSPathMakeRef(const char* path, FSRef* ref, int* isDirectory);

/* Copies the FSSpec's file name (last path component) into `name`, at most
 * `capacity` bytes with the NUL. Returns bdNamErr when it does not fit. */
OSErr FSpGetName(const FSSpec* spec, char* name, int capacity);

/* Makes a spec for `name` inside the folder `parentPath`. */
OSErr FSMakeSpecInFolder(const char* parentPath, const char* name, FSSpec* spec);

/* Converts an errno value to the matching Mac error code. */
OSErr OSErrFromErrno(int err);

/* Builds a four-character code from text such as "TIFF". */
OSType FourCharCode(const char code[4]);

#ifdef __cplusplus
}
#endif

#endif
