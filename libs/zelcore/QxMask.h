/* Masks, masked copies, transparency composites and the magic wand.
 *
 * A mask is a mode-4 record: 0 means fully selected (the source replaces the
 * destination, a fill takes effect), 255 not selected (the destination stays),
 * values between blend: d = (d x m + s x (255 - m)) / 255. Palette and
 * bilevel pixels, which cannot blend, take the source where m is below 128. */
#ifndef LIBS_ZELCORE_QXMASK_H
#define LIBS_ZELCORE_QXMASK_H

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"

/* Copies the inclusive rectangle of the source (null: all) to the destination
 * with its top-left at `point` (null: 0, 0), through the optional mask (mode
 * 4, the source's size, read at source coordinates). The linked masks come
 * along: a destination without one receives one when the source has one
 * (0 outside the copied area); a destination with one gets the copied area
 * selected when the source has none. 2002 no record or blocks, 2017 modes
 * differ, 2019 bad mask, 2018 empty copy area. `progress` is called for each
 * copy made (start, then by block band, then end); its answer is ignored. */
QX_API int16_t qxZelCopyMask(QX_ZEL_TAG* destination, QX_ZEL_TAG* source, tagPOINT* point, tagRECT* rect,
                             QX_ZEL_TAG* mask, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                             char* userData);

/* Blends the source rectangle (null: all) into the destination at `point`
 * (null: 0, 0) with a transparency of 0 (source opaque) to 255 (invisible;
 * values outside are taken as the nearest end), through the optional mask (the
 * source's size). Without a mask white source pixels are skipped. With
 * `alternateRows` only rows 0, 2, 4, ... of the area are blended. Modes 4, 8
 * and 9 only (2003); 2017 modes differ; 2019 bad mask; 2008 empty area. */
QX_API int16_t qxCompositeByTransparency(QX_ZEL_TAG* destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                                         tagRECT* rect, tagPOINT* point, int16_t transparency,
                                         uint8_t alternateRows);

/* A new mask of the image's size and resolution: 0 where a pixel of a 32-bit
 * image is not white, 255 where it is; 8-bit images get a mask of all 255.
 * The mask belongs to the caller, who frees it with qxZelRelease. 2002 for a
 * null image or output, no blocks or a bilevel image (no mask made); 16- and
 * 48-bit images answer 2002 and still hand over a mask of all 255. When the
 * mask cannot be made or filled, its status is answered and *mask is null. */
QX_API int16_t qxObjectToMask(QX_ZEL_TAG* image, QX_ZEL_TAG** mask);

/* A new 72 dpi mask of the image's size: 0 on the 4-connected area around
 * (x, y) whose colours lie within `tolerance` of the colour at (x, y) in each
 * of R, G and B, 255 elsewhere. The mask belongs to the caller, who frees it
 * with qxZelRelease. 2002 null or empty image, 2005 null output, 2001 (or the
 * block memory's code) when the work memory or the mask cannot be had; *mask
 * is then null. */
QX_API int16_t qxMagicWand(QX_ZEL_TAG* image, int32_t x, int32_t y, int16_t tolerance, QX_ZEL_TAG** mask);

#endif
