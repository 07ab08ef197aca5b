// Letters of a worn enlargement that come in pieces: the page's coarse
// pixels lost the hairlines, so an e is a c and the stub of its bowl, an o
// two arcs, an h or an n two stems, each read alone as a bracket, a mark or
// a thin letter. Read together they are the letter again.
#pragma once

#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstddef>
#include <vector>

namespace ocn {

// A join a word's spelling may choose: the two pieces of the word from
// `first`, read as the letter in `record` (its boxes the pieces' joined), the
// worn set's `distance` from it (a run may come once for each letter it may
// be).
struct WornWordJoin {
    size_t first = 0;
    OCN_CHAR record{};
    int distance = 0;
};

// The joins a word of a worn enlargement may take (the worn set in force):
// each two neighbouring pieces that stand as close as one letter's and make
// a letter's width, read as each of the few letters of the joined box's
// height the worn set finds nearest, while the structural recogniser reads
// the same or nothing. `before` is the character before the word.
std::vector<WornWordJoin> wornJoinsOfWord(OCN_IMAGE* page, OCN_LINE* line, const std::vector<OCN_CHAR*>& word,
                                          OCN_CHAR* before);

// The joins wornJoinsOfWord found of each word of a worn line, while one
// lives (the word re-reading asks again of the words the join of the pieces
// of words left unknown).
using RememberedWordJoins = RememberedWordReadings<WornWordJoin>;

// On a page read from a worn enlargement (WornEnlargementScope) with the
// worn template set loaded: each two neighbouring characters of the line,
// each narrower than a letter of the line and their joined box a letter's
// width and height, are read joined, by the structural recogniser and by
// the worn set; they become that one letter when the set finds it near, the
// recogniser reads the same or nothing, and it is surer than the pieces'
// readings. An arc of the x-height with the stub of a bowl hanging from the
// x-line at its right reads as the e it is, whatever the structural
// recogniser reads the two as, unless the stub reaches into the arc's
// columns as the arms of a worn v or w do. Other pages and lines are left
// as they are.
void joinWornPieces(OCN_IMAGE* page, OCN_LINE* line);

// On the same pages, once the other letters of a word are read: a word the
// dictionary does not know, in which neighbouring pieces the first pass left
// apart stand as close as one letter's (the worn set finds the joined letter
// near, but a stem's reading surer, or a stem's worn top or foot fails the
// first pass's shape), is read with the fewest of those joins, each as one
// of the few letters the worn set finds nearest, that make it a word the
// dictionary knows. A stem is read surely whatever letter it is part of, so
// only the word tells an h from an l and a stem. A word no join makes known
// is left as it is.
void joinWornPiecesOfWords(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
