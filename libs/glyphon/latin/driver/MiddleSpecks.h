// A speck a rough copy left in the gap between two words, halfway up the
// small letters: the recogniser's rules for marks read a dot standing there
// as a middle dot, and it would stand in the text as a mark of its own.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// Takes out of a recognised line of text every character read as a middle
// dot whose box is no wider and no higher than a sixth of the line's small
// letters (a middle dot of a book face is as large as its period, a quarter
// of them and more) and that stands alone in a word space: the room beside
// it, on both sides together, is a word space (the line's end counts as
// one). A line counts as text when it reads
// at least twelve letters and letters are at least three quarters of its
// characters (blanks aside).
void dropMiddleSpecks(OCN_LINE* line);

} // namespace ocn
