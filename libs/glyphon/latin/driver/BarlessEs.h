// The e of a worn one-bit scan of small type, enlarged to the recognisers'
// resolution: its thin bar and lower curve were never in the coarse pixels,
// so what is left is its left side down to the foot and the eye's arch and
// right side, open below where the bar met them. The structural rules read
// that as an o, an r, a c, a u or an n.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <span>

namespace ocn {

// Whether a character image (one byte a pixel, nonzero ink) has the shape a
// worn e leaves: two strokes apart in the upper rows (the eye's counter),
// its right side inked from the top down to about its middle and no lower
// (an r's arm ends sooner, an o's and a u's bowls go on down), and its lower
// right nearly blank (an o, a u and an n are inked there).
bool barlessEShape(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// On a page read from a worn enlargement: each o, r, c, u or n of the
// recognised line that stands within its line's x-height and has the worn
// e's shape reads as e, its reading kept behind. Other pages are left as
// they are.
void readBarlessEs(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
