// Round letters of a worn enlargement that came apart into halves: the wear
// took the thin top and foot of an o, an a, a c or an e, and what is left
// is its two arcs. The segmenter gives each arc to a character of its own
// or to the letter beside it, so that "doors" reads as "dlw1rs" (the inner
// arcs of the two o's one w), "cost" as "cist" (the right arc run into the
// s) and "road" as "rlad".
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// On a page read from the enlargement of a worn coarse scan (a worn
// enlargement not read at its own scale) with the worn set loaded: in each
// word of the line the dictionary does not know, a run of two or three
// neighbouring characters of the x-height, standing as close as a letter's
// pieces, is read again as one image, whole or cut in two where its ink is
// thinnest (through one of its characters, not between them). The run
// becomes those letters where one of them is a round letter (o, a, c or e)
// at least half the x-height wide, each is a reading of its part by the
// structural recogniser or among the worn set's nearest, and the word is
// then one the dictionary knows: the nearest readings and the best cut
// first. Other pages and lines are left as they are.
void joinRoundHalves(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
