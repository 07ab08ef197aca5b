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
// reading where the rest reads as no letter). A period the layout left out
// of the line (a few pixels of worn ink after the letter, too small to be
// kept as a mark) becomes a character after the letter where it is a dot
// clear of other ink within half the x-height after it, standing on the
// foot, before a word that begins with a capital, and the recogniser reads
// it as a period.
void readTrailingStops(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
