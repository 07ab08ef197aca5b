// A d the recogniser reads as the stem alone (an i, an l, a J): on a worn
// page the thin joins of the bowl to the stem go grey, and the letter's
// picture no longer matches a d well, while its stem matches a stem. The
// character keeps its box as wide as a d's, a bowl left of the stem and
// paper above the bowl.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <span>

namespace ocn {

// Whether a character image (one byte a pixel) shows a d: a stem down its
// right side from top to bottom, a bowl on its left below paper, the stem
// rising above the bowl by at least a third of the bowl's height.
bool showsBowlOnStem(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// Reads as d every character of a recognised line read as a stem letter
// whose box may be a d's (at least half as wide as high, standing on the
// baseline) and whose image shows a bowl on a stem; the stem's readings
// stay behind the d.
void readBowlsOnStems(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
