// An e whose arc the wear of a coarse scan merged with the letter before it:
// the letter and the e's arc are one character, read as a wider letter (an r
// and the arc as an n, an l and the arc as an h), and what is left of the
// e's bowl is a stub hanging from the x-line beside it, read as a mark or as
// nothing.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"

#include <cstdint>
#include <utility>
#include <vector>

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

// What the passes that cut an e off a merged character share.

// A part of a character read alone: its record (its box shrunk to its ink)
// and the worn set's opinion of its image.
struct WornPart {
    OCN_CHAR record{};
    peng::DigitOpinion worn;
    bool wornRead = false;
};

// The part of `base`'s ink in `box` (levelled: `levelled`), with the
// neighbours' ink that overlaps it erased as for any character, read by the
// template set in force. The record keeps no components.
WornPart readWornPart(OCN_IMAGE* page, const OCN_CHAR& base, OCN_RECT box, OCN_RECT levelled, OCN_CHAR* before,
                      OCN_CHAR* after);

// The worn set's distance of a part read as an e: its e where that is the
// nearest letter of the x-height, or lies close beside the nearest (the
// worn set takes a worn e's bowl for an o, a u or a v about as readily);
// PENG_NO_DISTANCE otherwise.
int wornEDistance(const peng::DigitOpinion& op);

// Whether the part rises above the x-line.
bool risesOverXLine(const OCN_LINE* line, const OCN_CHAR& part);

// Column x of c's box on its levelled box.
int levelledColumn(const OCN_CHAR& c, int x);

// The worn set's nearest few letters that fit a part of its height (above
// the x-line or within it), with their distances, nearest first.
std::vector<std::pair<uint16_t, int>> fittingWornLetters(const peng::DigitOpinion& op, bool tall);

// The worn set's nearest letter of a part's height (above the x-line or
// within it) to character c's image as it stands, `before` the character
// ahead of it; 0 for none, or where no worn set is loaded.
int nearestWornLetter(OCN_IMAGE* page, const OCN_CHAR& c, OCN_CHAR* before, bool tall);

// The width of an e on the line: its own e's usual width, or the x-height's
// share where it has too few of them.
int eWidthOf(const OCN_LINE* line);

// Character c cut in two: it keeps its components and takes `left`'s boxes,
// read as `first`; a character of its own after it takes `right`, read as
// `second`. The new character, or null (nothing changed) when memory runs out.
OCN_CHAR* cutInTwo(OCN_LINE* line, OCN_CHAR* c, const OCN_CHAR& left, uint16_t first, const OCN_CHAR& right,
                   uint16_t second);

} // namespace ocn
