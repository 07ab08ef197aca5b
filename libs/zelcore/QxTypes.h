/* The imaging library's shared types: the image record, the palette record,
 * image modes, points and rectangles, the progress callback.
 *
 * Plain C, so that every caller of the library (C or C++) can use it. The
 * field order and widths of QX_ZEL_TAG are part of the library's interface:
 * callers read the block count and block table and fill blocks directly. */
#ifndef LIBS_ZELCORE_QXTYPES_H
#define LIBS_ZELCORE_QXTYPES_H

#include <stdint.h>

#include "platform/files/MacTypes.h"

#ifdef __cplusplus
#define QX_EXTERN_C extern "C"
#else
#define QX_EXTERN_C
#endif
/* Marks an entry point of libzelcore.so. Only names that are also listed in
 * libs/zelcore/zelcore.map leave the library. */
#define QX_API QX_EXTERN_C __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Counted strings: a length byte followed by the characters. */
typedef unsigned char Str255[256];
typedef unsigned char* StringPtr;

/* The size of one memory block; every block of every image has it. */
#define QX_BLOCK_SIZE 131072
/* The widest image the library accepts. */
#define QX_MAX_WIDTH 32767

typedef enum QX_IMAGE_MODE {
  QX_MODE_BILEVEL = 1,     /* 1 bit, leftmost pixel in the most significant bit */
  QX_MODE_GRAY16LEVEL = 2, /* 1 byte, values 0 to 15 */
  QX_MODE_PAL16 = 3,       /* 1 byte, index 0 to 15 */
  QX_MODE_GRAY256 = 4,     /* 1 byte */
  QX_MODE_PAL256 = 5,      /* 1 byte, index */
  QX_MODE_RGB555 = 6,      /* 4 bytes 0, R, G, B */
  QX_MODE_RGB565 = 7,      /* 4 bytes 0, R, G, B */
  QX_MODE_RGB = 8,         /* 4 bytes 0, R, G, B */
  QX_MODE_ARGB = 9,        /* 4 bytes A, R, G, B */
  QX_MODE_RGB48 = 10,      /* 3 big-endian 16-bit samples R, G, B */
  QX_MODE_GRAY16BIT = 11   /* 1 big-endian 16-bit sample */
} QX_IMAGE_MODE;

#define QX_MODE_FIRST 1
#define QX_MODE_LAST 11

/* A palette: count entries of red, green, blue bytes. The colour array the
 * library allocates always has room for 256 entries. */
typedef struct QX_PALETTE_TAG {
  int16_t count;
  uint8_t* colors; /* count x 3 bytes: R, G, B */
} QX_PALETTE_TAG;

/* The image record. Row y lies in block blockTable[y / rowsPerBlock], at byte
 * (y % rowsPerBlock) * rowBytes of that block; no row straddles two blocks. */
typedef struct QX_ZEL_TAG {
  int16_t mode;          /* 1 to 11 */
  int32_t width;         /* pixels per row, 1 to 32767 */
  int32_t height;        /* rows */
  int32_t xResolution;   /* dots per inch */
  int32_t yResolution;
  int32_t rowBytes;      /* whole 32-bit words per stored row, at most 131072 */
  int32_t blockCount;
  int32_t rowsPerBlock;  /* 131072 / rowBytes */
  int32_t* blockTable;   /* blockCount block numbers, in row order */
  QX_PALETTE_TAG* palette; /* modes 1 to 5 and 11; null for modes 6 to 10 */
  uint8_t wrapFlag;      /* non-zero while wrap-around access is on */
  int32_t wrapWidth;
  int32_t wrapHeight;
  int16_t sourceFormat;  /* file format the record was read from; 0 if made in memory */
  struct QX_ZEL_TAG* maskLink; /* optional mode-4 mask of the same size, owned */
} QX_ZEL_TAG;

typedef struct tagPOINT {
  int32_t x;
  int32_t y;
} tagPOINT;

typedef struct tagRECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} tagRECT;

/* Progress of a long operation: called with current == start first and
 * current == end last. What a non-zero answer does is up to each operation. */
typedef int16_t (*QX_PROGRESS_PROC)(int32_t current, int32_t start, int32_t end, void* userData);

#ifdef __cplusplus
}
#endif

#endif
