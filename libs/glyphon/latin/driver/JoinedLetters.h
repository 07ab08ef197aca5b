// Two letters the wear of a copy made touch: their ink is one component, so
// one character, and the recogniser reads it as the one wide letter it looks
// most like (s and e as x, r and o as m, r and t as n) or as a mark. The
// pass below cuts such a character where its ink is thinnest or its outline
// dips, and keeps the cut where both parts read as letters and the word
// they make is one the dictionary knows while the word as read is not.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ocn {

// The columns of a character image (one byte a pixel, nonzero ink) where it
// may be cut into two letters, best first: the thinnest columns and the
// valleys of its upper and lower outline, each at least `margin` columns
// from either side. Empty when the image is too small to hold two letters.
std::vector<int> joinCutColumns(std::span<const uint8_t> pixels, int width, int height, int rowBytes, int margin);

// The columns the ink of character c may be cut in two at (joinCutColumns,
// each part at least a quarter of the x-height wide), read from its image at
// the page's size: its columns are the page's, and the image sets c's box to
// its ink. None where no image of it could be made.
std::vector<int> cutColumnsOf(OCN_IMAGE* page, const OCN_LINE* line, OCN_CHAR& c, OCN_CHAR* before);

// The two parts' boxes of character whole cut at column cut of its box, on
// the page and levelled; the cut column itself, the thin join, goes to
// neither part.
struct CutBoxes {
    OCN_RECT left, right, leftLevelled, rightLevelled;
};
CutBoxes boxesOfCut(const OCN_CHAR& whole, int cut);

// A part of a cut read alone: its record, whether it reads as one letter,
// and the letters it may be, likeliest first.
struct CutPart {
    OCN_CHAR record{};
    bool read = false;
    std::vector<uint16_t> letters;
};

// While one lives, readPart remembers each part it reads on a page read from
// a worn enlargement by everything its reading depends on (the part's image
// and record, the letter before it, the line's heights and top, the image
// mode and the whole character's reading), and gives a part it reads again
// as it read it first: the passes of a worn line cut the same characters at
// the same columns several times over. One lives for each line's passes;
// the parts are forgotten with it.
class RememberedParts {
public:
    RememberedParts();
    ~RememberedParts();
    RememberedParts(const RememberedParts&) = delete;
    RememberedParts& operator=(const RememberedParts&) = delete;

    struct Memory;

private:
    std::unique_ptr<Memory> memory_;
    Memory* outer_;
};

// The part of character whole in box (levelled: its levelled box) read
// alone by the structural recogniser at image mode `mode`, `prevCode` the
// letter before it: the part's record and its readings as letters (a part
// no taller than the x-height as small letters; a c whose right side stays
// inked as an e too). Off a worn enlargement, a part the rules read as no
// letter is read by the template set.
CutPart readPart(OCN_IMAGE* page, OCN_LINE* line, const OCN_CHAR& whole, OCN_RECT box, OCN_RECT levelled,
                 OCN_CHAR* before, uint16_t prevCode, int mode);

// The letters the box of the line's page reads as alone, likeliest first,
// as the cut below reads each of its parts: the structural recogniser's
// first readings (of a box no taller than the small letters, only letters
// of their height), or, where it refuses the box, the template set's
// nearest small letters. `whole` is the character the box is taken from
// (its components and neighbours), `before` the character ahead of it.
// Empty where the box reads as no letter.
std::vector<uint16_t> lettersOfBox(OCN_IMAGE* page, OCN_LINE* line, const OCN_CHAR& whole, OCN_RECT box,
                                   OCN_RECT levelled, OCN_CHAR* before);

// Cuts a character of each word of a recognised line that the dictionary
// does not know, where the character is wider than the line's small letters
// are or read as no small letter (a mark, a digit, a capital inside the
// word), into the two letters whose readings make the word one the
// dictionary knows: parts that read as letters of their own height, the
// nearest readings and the best cut points first; a part the structural
// rules refuse is read by the template set. A word that ends in an unread
// character two letters wide is tried too (the dictionary would know it
// with that character left off as a mark). Where no one character's cut
// makes the word known, a run of two or three narrow characters, one of
// them read as no small letter, is read again as one image cut in two: the
// segmenter cut two touching letters at the wrong columns. A word the
// dictionary knows only with its last mark left off, a semicolon that
// touches the letter before it and stands on the baseline (a worn s parted
// into pieces, its left part given to that letter: "book;"), has that
// letter and the semicolon read again so. The second
// letter is a character of its own after the first, which keeps the
// components.
void cutJoinedLetters(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
