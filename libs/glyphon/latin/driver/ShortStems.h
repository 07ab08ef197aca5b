// The t a worn page took the bar of: what is left is its stem, and the
// recogniser reads it as an l. But the stem of a t stops well below the tops
// of the line's ascenders, about half way up from the top of its small
// letters to them, where an l reaches them.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// Reads as t every l of a recognised line where the l stands on the
// baseline and rises from the top of the line's small letters at least a
// fifth and at most seven tenths of the way to the top of its ascenders, as
// the line's characters read as b, d, h or k and as small letters stand
// (its middle ones), and either the line reads fewer t's than l's or the l
// is at least four fifths as wide as the line's t's (their middle one); the
// l stays its second reading. Lines with fewer such characters are left.
void readShortStems(OCN_LINE* line);

// The f a worn page took the hook of is a stem with a stub of a bar, and
// the recogniser reads it as a t; but its stem still reaches the tops of
// the ascenders. Reads as f every t of a recognised line that stands on the
// baseline and rises from the top of the line's small letters at least
// nineteen twentieths of the way to the top of its ascenders (measured as
// readShortStems measures them), in a word the dictionary does not know as
// read and knows with the f; the t stays its second reading.
void readTallStems(OCN_LINE* line);

} // namespace ocn
