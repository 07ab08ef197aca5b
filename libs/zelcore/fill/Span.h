// Runs of one pixel value, for the shape and painting code.
#pragma once

#include "libs/zelcore/QxTypes.h"

#include <cstdint>

namespace zel {

// The pixel value into pixels from to `to` (inclusive, inside the row) of a
// stored row.
void fillRun(int16_t mode, uint8_t* row, int64_t from, int64_t to, const uint8_t* pixel);

// What qxZelPutPixel does for every x from xa to xb on row y, in one go:
// the row and columns are clamped into the image. Nothing when xb < xa.
int16_t putSpan(QX_ZEL_TAG* image, int64_t y, int64_t xa, int64_t xb, const uint8_t* pixel);

}  // namespace zel
