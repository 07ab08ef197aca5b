/* Conversions between image records and the QuickDraw layer's objects:
 * pixel maps, regions and picture handles.
 *
 * Statuses: 2003 a pixel size without an image mode; 2005 a required pointer
 * is null; 3003 no palette (or an empty one) for a colour table; 3004 no
 * memory for a colour table; 4004 no memory for a picture's work buffers;
 * 9001 the offscreen world cannot be made; 10000 not a mask record (mode 4);
 * 10001 no memory for a pixel map's pixels; others from the calls made. */
#ifndef LIBS_ZELCORE_QXQUICKDRAW_H
#define LIBS_ZELCORE_QXQUICKDRAW_H

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"
#include "platform/quickdraw/QdTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  QX_QD_ERR_NO_PALETTE = 3003,
  QX_QD_ERR_NO_MEMORY = 3004,
  QX_QD_ERR_NO_WORLD = 9001,
  QX_QD_ERR_NOT_MASK = 10000,
  QX_QD_ERR_NO_PIXELS = 10001
};

/* A record of the pixel map's pixels in `mode` (converted when the pixel
 * map's own mode differs). The palette, when given, describes the map's
 * indexes and is released on every path. Resolutions of 0 mean 72 dpi. */
QX_API int16_t qxConvertPixMapToZel(PixMap* pixmap, QX_ZEL_TAG** out, int32_t xResolution, int32_t yResolution,
                                    uint16_t mode, QX_PALETTE_TAG* palette);
/* A new pixel map (DisposePixMap) over a copy of the image's rows. */
QX_API int16_t qxConvertZelToPixMap(QX_ZEL_TAG* image, PixMap** out);
/* A width x height mask at 72 dpi: 0 inside the region, 255 outside. */
QX_API int16_t qxConvertRgnToMask(RgnHandle region, int32_t width, int32_t height, QX_ZEL_TAG** mask);
/* A new region (DisposeRgn) of exactly the mask's pixels of value 0. */
QX_API int16_t qxConvertMaskToRgn(QX_ZEL_TAG* mask, RgnHandle* out);
/* 1 with the region's bounding box (when bounds is not null), 0 for null. */
QX_API uint8_t qxGetRgnBounds(RgnHandle region, QdRect* bounds);

/* The picture drawn into a width x height world, as a record of the mode
 * its pixel depth suggests. A size of 0 x 0 means the picture's own frame. */
QX_API int16_t qxConvertPicHanldeToZEL(PicHandle picture, int16_t width, int16_t height, QX_ZEL_TAG** out);
/* A colour picture of the image scaled to width x height (0 x 0: the
 * image's size), only inside `clip` when it is given. */
QX_API int16_t qxConvertZelToPicHandleTrueClr(QX_ZEL_TAG* image, uint16_t width, uint16_t height, PicHandle* out,
                                              RgnHandle clip);
/* A version-2 picture holding the image's own pixel data (indexed or direct),
 * resampled first when width x height (0 x 0: the image's size) differs. */
QX_API int16_t qxConvertZelToPicHandle(QX_ZEL_TAG* image, int32_t width, int32_t height, PicHandle* out,
                                       RgnHandle clip);

#ifdef __cplusplus
}
#endif

#endif
