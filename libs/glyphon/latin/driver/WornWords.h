// Words of a worn enlargement that hold several faults: the wear took the
// hairlines of a word's letters one by one, so that one word holds an e read
// as a c, an a as a u and a letter left in two pieces at once. The letter
// passes mend one fault where that alone makes the word known; a word of
// several faults stays unknown to each of them.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace ocn {

// A reading a word's character may take instead of its first: its code and
// its cost (the worn set's distance above the first reading's); `join` the
// caller's mend this reading stands for (pieces read joined, a character
// cut in two), or -1 for this character alone read as another letter;
// `pieces` the number of the word's characters from this one the reading
// stands for (two or three pieces joined); `then` a second letter it spells
// after `code` (a character cut in two, pieces read as two letters), 0 for
// none.
struct WornWordReading {
    uint16_t code = 0;
    int cost = 0;
    int join = -1;
    int pieces = 1;
    uint16_t then = 0;
};

// The cheapest spelling `known` takes of a word read as `first`, each
// character read as its first reading or one of its `others`, at most
// `mostChanges` of them changed: the reading taken at each character (its
// index in others, -1 for the first reading and for the later characters a
// reading of several pieces stands for). Of equally cheap spellings the one of fewer changes. The
// spellings are made cheapest first and only the cheapest few dozen are
// asked of `known`; a spelling that still holds a character no word holds (a
// mark inside the word, a capital after a small letter) is not asked. Empty
// when none within the bounds is known.
std::vector<int> cheapestKnownSpelling(const std::vector<uint16_t>& first,
                                       const std::vector<std::vector<WornWordReading>>& others, int mostChanges,
                                       const std::function<bool(const std::vector<uint16_t>&)>& known);

// Whether the search may take post-processing's suggestion `suggested`
// for a word read as `read` (both without the word's outer marks): as many
// characters as the word, at least one and at most `mostChanges` of them
// changed, each changed letter to one of its own readings (`reaches(k,
// code)`: the structural recogniser's others or the worn set's nearest),
// each changed mark inside the word, which no letter's reading reaches, to
// a letter.
bool suggestionWithinReadings(const std::vector<uint16_t>& read, const std::vector<uint16_t>& suggested,
                              int mostChanges, const std::function<bool(size_t, uint16_t)>& reaches);

// On a page read from the enlargement of a worn coarse scan, or a worn
// page read again at its own scale (its letters read with the same worn
// set: the hairlines of a light face lost at 300 dpi leave its words with
// as many faults), with the worn set loaded: each
// word of the line the dictionary does not know is read as the cheapest
// spelling it knows, each character as its first reading or one of the few
// letters of its box the worn set (or the structural recogniser's other
// readings) finds nearest, neighbouring pieces joined as the first join
// would read them, a run of the halves of a round letter read whole or in
// two letters as the round halves' mend reads it. Where such a spelling is found and post-processing's own
// suggestion for the word is one the changed characters' readings reach, the
// suggestion is taken instead (post-processing would have made it, and the
// cheapest spelling is often another known word: "tho" for its "the").
// Each changed reading lies within a bound of its first reading's
// distance and only a few characters of a word change, so that a name or a
// word the dictionary does not know, read right letter by letter, is not
// made another. Words of two characters are left (a change makes most of
// them another known word). Other pages and lines are left as they are.
void rereadWornWords(OCN_IMAGE* page, OCN_LINE* line);

// The letter the worn set's class `code` reads as in a box: in a box of the
// x-height an x-height letter, an i or a t (a capital of a small letter's
// shape read as that small letter); in a taller or lower box any other
// letter. 0 for none.
int wornLetterInBox(int code, bool xHeightBox);

} // namespace ocn
