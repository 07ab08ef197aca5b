// Internal pieces of the screen display.
#pragma once

#include "libs/zelcore/QxScreen.h"
#include "platform/quickdraw/QuickDraw.h"

namespace zel::screen {

// 256 entries: entry i holds the corrected red, green and blue of level i.
// Each value is clamped to 1..79 and taken in tenths (10: unchanged). A null
// map builds and frees the map again. Answers 0.
int16_t xCreateGammaMap(int16_t red, int16_t green, int16_t blue, QX_PALETTE_TAG** map);
// Maps `count` 32-bit pixels (byte 0, R, G, B) through the map; byte 0
// becomes 0. Does nothing for a null row or map. Answers 0.
int16_t xFilterLine(uint8_t* row, int32_t count, const QX_PALETTE_TAG* map);
// The common part of a QuickDraw rectangle and an image rectangle: 1 with
// `out` set, 0 with `out` = (0, 0, -1, -1); null a or b: 0, out untouched.
int16_t xSectRect(const QdRect* a, const tagRECT* b, QdRect* out);

// The two ways of drawing; qxScrShowImage picks by the image's width and row
// bytes. The arguments are checked by the caller.
enum class Way { blocks, tiles };
int16_t showImage(QX_ZEL_TAG* image, qd::GWorld& port, const tagRECT* destination, const tagRECT* source,
                  QX_ZEL_TAG* mask, Way way);

}  // namespace zel::screen
