// The h a worn copy parts into its stem and its leg, which the recogniser
// reads as two letters ("lteight", "tlle"): the hairline of the arch where
// it leaves the stem is thinned away, and what is left is a stem with the
// arch's start (an l, a 1, a t) and a short stroke in the x-height with the
// arch's end over it (an l, an r, a t, an i). The two still stand as close
// as the wear's gap, the stem rising over the x-line and the leg standing
// within the x-height, no wider together than an h.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <span>

namespace ocn {

// Whether the image of two pieces read together (one byte a pixel, nonzero
// ink) shows an h whose x-line lies `xLine` rows under the ink's top and
// whose x-height is `xHeight` rows: above the x-line its ink lies in its
// left half alone (the stem; an l with an r's or a t's arm reaches past
// it), and on most rows of the lower half of the x-height two strokes,
// one from its left quarter and one reaching its right quarter (the stem
// and the leg).
bool showsSplitH(std::span<const uint8_t> pixels, int width, int height, int rowBytes, int xLine, int xHeight);

// Joins as one h each pair of neighbouring characters of a recognised line
// read as a stem (l, I, 1, i or t) and a leg (i, l, r, t, 1 or 7) where
// the stem rises over the x-line by at least a third of the x-height, the
// leg stands within the x-height, no more than a fifth of the x-height of
// paper stands between them, together they are no wider than six fifths
// of the x-height, their image shows an h, and the dictionary knows the
// word with the h and does not know it as read. The h takes both
// characters' components. Lines whose x-height is lower than 12 rows are
// left.
void readSplitHs(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
