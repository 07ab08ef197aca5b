// The comma a worn page leaves the recogniser no longer knows: the wear
// thins its tail, and what is left reads as a period (a semicolon's as a
// colon). The tail still reaches below the line's letters, where a period
// and a colon's lower dot sit on the line.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// Reads as a comma every period of a recognised line whose foot stands
// below the foot of the small letters beside it (the middle one of the
// three before and the three after it) by at least a sixth of the line's
// small letters' height (at least two rows) and whose height is between
// 3/8 and 5/8 of theirs, and as a semicolon every colon whose foot stands so far
// below; the period (colon) stays its second reading. Lines with fewer
// than five small letters, and marks with fewer than three beside them,
// are left.
void readTailedDots(OCN_LINE* line);

} // namespace ocn
