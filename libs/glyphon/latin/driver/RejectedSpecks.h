// The specks a rough or worn copy leaves between and beside the letters of
// a line: the recogniser reads none of them, and each would stand in the
// text as an unread character inside or beside a word.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// Takes out of a recognised line of text every character the recogniser
// could not read (no reading at all) whose ink box is no wider and no
// higher than a quarter of the line's x-height. A line counts as text when
// it reads at least twelve letters and letters are at least three quarters
// of its characters (blanks aside); other lines, whose unread marks tell a
// picture from text, are left as they are.
void dropRejectedSpecks(OCN_LINE* line);

} // namespace ocn
