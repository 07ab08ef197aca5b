/* The C records that cross the imaging library's interface with pictures:
 * picture handles (relocatable blocks whose size is known), the picture
 * information record and the picture-opening parameters. Plain C, so that
 * C interfaces can carry them. */
#ifndef PLATFORM_QUICKDRAW_QDTYPES_H
#define PLATFORM_QUICKDRAW_QDTYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t Fixed; /* 16.16 */

typedef struct QdRect {
  int16_t top, left, bottom, right;
} QdRect;

/* A handle: a pointer to the block's master pointer. The block's size is
 * kept beside the master pointer. */
typedef char** Handle;
typedef Handle PicHandle;

/* Null when memory runs out; the block is zero-filled. */
Handle NewHandle(size_t size);
/* A new handle holding a copy of the bytes. */
Handle NewHandleWithData(const void* data, size_t size);
size_t GetHandleSize(Handle handle);
void DisposeHandle(Handle handle);

/* What the picture inspection fills: the four named fields after the
 * handles; the counts after them are left alone. */
typedef struct PictInfo {
  int16_t version;
  int32_t uniqueColors;
  Handle thePalette;
  Handle theColorTable;
  Fixed hRes;
  Fixed vRes;
  int16_t depth;
  QdRect sourceRect;
  int32_t textCount, lineCount, rectCount, rRectCount, ovalCount, arcCount, polyCount, regionCount;
  int32_t bitMapCount, pixMapCount, commentCount, uniqueComments;
  Handle commentHandle;
  int32_t uniqueFonts;
  Handle fontHandle, fontNamesHandle;
  int32_t reserved1, reserved2;
} PictInfo;

/* How a picture is to be opened: its source rectangle and resolution. */
typedef struct OpenCPicParams {
  QdRect srcRect;
  Fixed hRes;
  Fixed vRes;
  int16_t version;
  int16_t reserved1;
  int32_t reserved2;
} OpenCPicParams;

#ifdef __cplusplus
}
#endif

#endif
