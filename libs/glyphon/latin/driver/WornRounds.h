// Round letters of a worn enlargement that came apart into halves: the wear
// took the thin top and foot of an o, an a, a c or an e, and what is left
// is its two arcs. The segmenter gives each arc to a character of its own
// or to the letter beside it, so that "doors" reads as "dlw1rs" (the inner
// arcs of the two o's one w), "cost" as "cist" (the right arc run into the
// s) and "road" as "rlad".
#pragma once

#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstddef>
#include <vector>

namespace ocn {

// A mend of a word's run of halves: its `n` characters from `at` read as
// the letters of `parts` (one or two records, each its part's box read as
// its codes[0]); `reach` the readings' and the cut's places in their
// orders summed, `distance` the worn set's distance of the farthest part
// from its letter (at most the near-enough bound).
struct RoundMend {
    size_t at = 0, n = 0;
    std::vector<OCN_CHAR> parts;
    int reach = 0;
    int distance = 0;
};

// The mends the word's runs of two or three characters may take, each run
// that may hold the halves of a round letter (of the x-height, standing as
// close as a letter's pieces, one no wider than a half) read as one round
// letter or cut in two letters one of them round, the nearest first (least
// reach): the word is not asked of the dictionary. `before` is the
// character ahead of the word.
std::vector<RoundMend> roundMendsOf(OCN_IMAGE* page, OCN_LINE* line, const std::vector<OCN_CHAR*>& word,
                                    OCN_CHAR* before);

// The mends roundMendsOf found of each word of a worn line, while one lives
// (the word re-reading asks again of the words the round halves' join left
// unknown).
using RememberedRoundMends = RememberedWordReadings<RoundMend>;

// Puts the mend into the line: the run becomes its first letter, which
// keeps the run's components, and a second letter after it where there are
// two.
void putRoundMend(OCN_LINE* line, const std::vector<OCN_CHAR*>& word, const RoundMend& mend);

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
