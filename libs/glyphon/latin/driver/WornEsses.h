// The s of a worn one-bit scan of small type, enlarged to the recognisers'
// resolution: its hairline arches were never in the coarse pixels, so what
// is left is the beak at its upper right, the left of its upper bowl, the
// spine thickened into a bar across the letter and the beak at its lower
// left. The structural rules read that as an r (a stem with an arm), an e
// or an o, and the worn templates find it nearest a capital P, which its
// height refuses.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <span>

namespace ocn {

// Whether a character image (one byte a pixel, nonzero ink) has the shape a
// worn s leaves: a row of its middle inked across most of its ink's width
// (the spine; an r's middle holds its stem alone), above it rows of two
// strokes apart (the bowl's left and the beak, the counter between), and its
// topmost ink lying right of its middle (the beak rises over the bowl; an
// e's eye arches over its middle).
bool wornEssShape(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// On a page read from a worn enlargement: each r, e or o of the recognised
// line that stands within its line's x-height and has the worn s's shape
// reads as s, and so does each dollar sign standing within it (a dollar's
// stroke rises over the x-line), its reading kept behind. Other pages are
// left as they are.
void readWornEsses(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
