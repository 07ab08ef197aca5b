// The comma a worn page leaves the recogniser no longer knows: the wear
// thins its tail, and what is left reads as a period (a semicolon's as a
// colon). The tail still reaches below the line's letters, where a period
// and a colon's lower dot sit on the line; where the wear took it whole,
// the place of the dot between a word and a word of small letters tells.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// Reads as a comma every period of a recognised line of a worn enlargement
// (WornEnlargementScope) set close after a word and followed, past a word
// space, by a word of small letters: its first letter one of the
// x-height standing within it, or a taller small letter (not an l) of a
// word of two letters or more the dictionary knows. The wear may take a
// comma's tail whole on such a page. Then, on every page, it reads as a
// comma every period whose foot stands
// below the foot of the small letters beside it (the middle one of the
// three before and the three after it) by at least a sixth of the line's
// small letters' height (at least two rows) and whose height is between
// 3/8 and 5/8 of theirs, and as a semicolon every colon whose foot stands so far
// below; the period (colon) stays its second reading. Lines with fewer
// than five small letters, and marks with fewer than three beside them,
// are left.
void readTailedDots(OCN_LINE* line);

} // namespace ocn
