// The capital T or F of a worn one-bit scan of small type, enlarged to the
// recognisers' resolution: its thin bar was never in the coarse pixels, and
// what is left is its stem alone, which the recogniser reads as an I or an
// l. The paper the bar left between the stem and the next letter is as wide
// as a word space, so the rest of the word reads as a word of its own
// ("I he" for "The", "I ew" for "Few").
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// On a page read from a worn enlargement, on lines of an x-height of at
// least 12: each I or l of the recognised line that is a word alone,
// starts a sentence (the line's first character, or one after a full stop,
// a question or an exclamation mark), stands on the baseline and rises over
// the x-line as a capital does, followed by a word that starts with a small
// letter, reads as T or F, its old reading kept behind, where the
// dictionary knows the two words as one with that capital and:
// - does not know the word after as read, and knows it with only one of
//   the two capitals; or
// - knows the word after, which starts with an h, and knows it with the T
//   ("I he", "I hey": hardly a word after the pronoun I starts so and
//   makes a word with the T, where "I am" makes "Tam").
// The capital's box then reaches over the paper its bar stood on, to the
// word after, so that no word space comes between them. Other pages and
// lines are left as they are.
void joinBarlessCapitals(OCN_LINE* line);

} // namespace ocn
