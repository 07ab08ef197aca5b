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

// On such a page and line: where the arc of an e merged with the letter
// before it and no stub is left beside them, the two are one character
// wider than its reading is on the line (an r and the e read as an n, an m
// or a K), in a word the dictionary does not know. The character is cut
// about an e's width left of its right side; the cut is kept where the
// worn set reads the right part as an e and the left part as one of its
// nearest letters of the part's height, both near, and the word with the
// two is one the dictionary knows. Where no reading of the parts makes a
// word, the shapes decide as beside a stub: the e the right part's nearest
// letter, the left part its nearest letter's usual width on the line, and
// neither much farther than the character was from its own reading. The
// left part keeps the components.
void cutMergedEsOfWords(OCN_IMAGE* page, OCN_LINE* line);

// On a page read from a worn enlargement: an e the wear left only the left
// arc of reads as a short l within the x-height, which only its word tells
// from a dotless i. It reads as e where the word is then one the dictionary
// knows and is not as read, nor with an i there.
void readArcsAsEs(OCN_LINE* line);

} // namespace ocn
