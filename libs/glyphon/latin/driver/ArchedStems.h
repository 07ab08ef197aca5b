// The h a worn page leaves the recogniser reading as a capital R or A in the
// middle of a word of small letters ("tRe", "Rere", "Aill"): the arch of the
// h, thickened by the wear where it leaves the stem, is taken for the bowl
// of an R or the bar of an A. An R's bowl and an A's apex stand above the
// x-line on the right of the letter; over an h's arch there is no ink but
// its stem's.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// Reads as h every R or A of a recognised line that rises above the x-line
// by at least a third of the x-height, stands beside a small letter of its
// own word, and whose box holds above the x-line (from a sixth of the
// x-height over it, where an arch's top may reach), right of its middle, at
// most a sixth of the x-height in pixels (a serif's tip or a speck), where
// the dictionary knows the word with the h and does not know it as read.
// The capital stays the h's second reading. Lines whose x-height is lower
// than 8 rows are left.
void readArchedStems(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
