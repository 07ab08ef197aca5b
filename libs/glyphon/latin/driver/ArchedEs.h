// The h a worn coarse scan parted from its arch: the hairline where the
// arch leaves the stem was never in the coarse pixels, so the stem stands
// alone (read as an l, an i or a 1) and the arch, its leg and the e after
// it are one character, wider than an e, read as an e, an m or a mark
// ("tle", "tie" for "the").
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// On a page read from a worn enlargement with the worn set loaded: where a
// stem rising over the x-line stands close before a character within the
// x-height that is wider than the line's e's by an h's leg, the character is
// cut about an e's width left of its right side, and the stem read together
// with the part left of the cut. The cut is kept where the worn set reads
// the stem with that part as a letter rising over the x-line and the part
// right of it as an e, both near, and the word with the two is one the
// dictionary knows; where the word as read is known too, only where the
// shapes say so as well (the letter and the e each its part's nearest).
// The stem takes the character's components; the e is a character of its
// own after it. Other pages and lines are left as they are.
void joinStemsToArchedEs(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
