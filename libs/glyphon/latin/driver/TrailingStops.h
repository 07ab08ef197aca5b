// The period or comma a worn copy set a pixel or two after the last letter
// of a word: the cutter takes its dot into the letter's character, and the
// recogniser reads the two as that letter (or as a letter with a tail, an
// n and a comma as a q), so the mark is lost from the text.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// Parts a character read as a letter whose image ends, after at least one
// blank column, in a small dot that stands on the line (on the foot of the
// small letters beside it: its top in their lower half, its foot on their
// foot or below it, as far as a comma's tail reaches), when a word space or
// the line's end follows it. The dot becomes a character of its own after
// the letter where the recogniser reads it as a period or a comma; the
// letter keeps the rest of the image and is read again (it keeps its
// reading where the rest reads as no letter).
void readTrailingStops(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
