// The tip of a letter's right arm that a worn enlargement parted from it:
// the coarse pixels lost the hairline that joins a y's or a w's right arm to
// the letter, and what is left of the arm is a short stroke at the letter's
// top right, read as an apostrophe after the letter ("day'", "W'hat") or,
// worn shorter, as a middle dot (after the brace of "librar}").
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// On a worn enlargement (WornEnlargementScope), on lines of an x-height of
// at least 12: an apostrophe (or a middle dot) that stands close after a y, v or w (or a
// capital V or W) with its top level with the letter's and its foot above
// the middle of the x-height goes back into that letter; a real apostrophe
// rises over a small letter's top. Likewise after a bracket, brace, question
// mark or J that reaches from the x-line to below the baseline (a y's left
// arm and tail): the two become a y where the mark stands after a small
// letter of its word or the dictionary knows the word with the y. Other
// pages and lines are left as they are.
void joinArmTips(OCN_LINE* line);

// On the same pages and lines, but for a worn page read at its own scale
// (where such a backslash is the middle of a worn s): a backslash standing
// within the x-height is the left arm of a v or a w whose right arm the
// wear took whole (a real backslash rises to the ascenders). Its box takes in the place of the
// lost arm, as wide again as the left one and short of the next character,
// and it reads as v, or as w where the dictionary knows its word (told by
// the widened box) only with the w.
void readArmlessVees(OCN_LINE* line);

// On the same pages and lines: a v, w or y the recogniser read from its
// left part alone, narrower than a whole one of the line (the line's widest
// read as that letter, no wider than a whole one may be, or at least about
// one and a quarter x-heights for a v, one and two fifths for a w and one
// for a y), has its box widened to that width, short of the next character,
// where the word its widened box then holds is one the dictionary knows:
// the gap the lost right part left is no word space ("w hich", "arriv e",
// "y ou").
void widenPartedVees(OCN_LINE* line);

} // namespace ocn
