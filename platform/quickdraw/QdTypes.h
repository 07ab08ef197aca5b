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

typedef char* Ptr;

/* 16-bit colour components. */
typedef struct QdRGB {
  uint16_t red, green, blue;
} QdRGB;

/* A colour table as it lies in its handle: the header, then ctSize + 1
 * entries. */
typedef struct ColorSpec {
  int16_t value;
  QdRGB rgb;
} ColorSpec;
typedef struct ColorTable {
  int32_t ctSeed;
  int16_t ctFlags;
  int16_t ctSize; /* entries - 1 */
  ColorSpec ctTable[1];
} ColorTable;
typedef Handle CTabHandle;

/* A pixel map: rows of rowBytes (the high bit 0x8000 marks a pixel map)
 * from baseAddr, covering bounds. */
typedef struct PixMap {
  Ptr baseAddr;
  int16_t rowBytes;
  QdRect bounds;
  int16_t pmVersion;
  int16_t packType;
  int32_t packSize;
  Fixed hRes;
  Fixed vRes;
  int16_t pixelType;
  int16_t pixelSize;
  int16_t cmpCount;
  int16_t cmpSize;
  uint32_t pixelFormat;
  CTabHandle pmTable;
  int32_t pmExt;
} PixMap;
typedef PixMap* PixMapPtr;

/* A pixel map record made with malloc whose pixels (malloc) and colour table
 * (a handle) belong to it: frees all three. Null is fine. */
void DisposePixMap(PixMap* map);

/* Regions. A region handle is an opaque set of pixels; NewRgn makes an empty
 * one. */
typedef struct OpaqueRgnHandle* RgnHandle;
RgnHandle NewRgn(void);
void DisposeRgn(RgnHandle region);
void SetEmptyRgn(RgnHandle region);
void RectRgn(RgnHandle region, const QdRect* rect);
void SetRectRgn(RgnHandle region, int16_t left, int16_t top, int16_t right, int16_t bottom);
void CopyRgn(RgnHandle source, RgnHandle destination);
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle destination);
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle destination);
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle destination);
void OffsetRgn(RgnHandle region, int16_t dh, int16_t dv);
uint8_t EqualRgn(RgnHandle a, RgnHandle b);
uint8_t EmptyRgn(RgnHandle region);
uint8_t PtInRgn(int16_t h, int16_t v, RgnHandle region);
/* The bounding box; all zero for an empty region. */
void GetRegionBounds(RgnHandle region, QdRect* bounds);

/* A graphics port: an offscreen world of the layer (qd::GWorld). */
typedef struct OpaqueGrafPort* CGrafPtr;
typedef CGrafPtr GWorldPtr;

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
