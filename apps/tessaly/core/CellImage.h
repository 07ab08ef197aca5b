// A picture made ready for its cell, the same way on screen and on paper:
// resampled to the size it is shown at (areas averaged where it shrinks,
// Lanczos where it grows) and, in a framed cell, white outside the frame's
// shape.
#pragma once

#include "apps/tessaly/core/PrintObject.h"
#include "libs/zelcore/QxTypes.h"
#include "platform/imageio/ImageIO.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

// A new 32-bit RGB record of the picture at w x h pixels with the effect
// (kEffectNormal ... kEffectVivid) applied; null when the picture cannot be
// read or a size is below 1.
QX_ZEL_TAG* ResampledImage(QX_ZEL_TAG* source, std::int32_t w, std::int32_t h, std::int16_t effect = kEffectNormal);

// A new RGB record of a picture read by the image library (alpha dropped),
// with the effect applied.
QX_ZEL_TAG* RecordOfBitmap(const suite::imageio::Bitmap& bitmap, std::int32_t xdpi, std::int32_t ydpi,
                           std::int16_t effect = kEffectNormal);

// The frame shape of a cell (kFrameRoundRect: a rounded rectangle whose corner
// oval is a quarter of the cell each way; kFrameOval: the oval the cell holds;
// otherwise the whole cell).
qd::Region FrameShapeRegion(const qd::Rect& cell, std::int16_t shape, const qd::Rect* limit = nullptr);

// A new RGB record of the mask's size: the picture placed with its top left
// at (left, top) (negative where the cell crops it), white where the picture
// does not reach and where the mask (0 inside the shape, 255 outside) says
// outside. Null when a record cannot be made.
QX_ZEL_TAG* FramedCellImage(QX_ZEL_TAG* picture, std::int32_t left, std::int32_t top, QX_ZEL_TAG* mask);
