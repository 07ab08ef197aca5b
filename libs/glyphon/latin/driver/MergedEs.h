// An e whose arc the wear of a coarse scan merged with the letter before it:
// the letter and the e's arc are one character, read as a wider letter (an r
// and the arc as an n, an l and the arc as an h), and what is left of the
// e's bowl is a stub hanging from the x-line beside it, read as a mark or as
// nothing.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// On a page read from a worn enlargement (WornEnlargementScope) with the
// worn template set loaded: where the stub of an e's bowl follows a letter,
// the letter is cut about an e's width (the line's own e's) left of the
// stub's right side and the cut-off arc joined with the stub. The cut is
// kept when the worn set reads the left part as a letter of that letter's
// usual width on the line and finds the arc with the stub an e (or nearly
// as near an e as its nearest letter), both near and neither much farther
// than the merged character was from its own reading.
// Other pages and lines are left as they are.
void cutMergedEs(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
