// The d a worn page leaves the recogniser reading as a c and an i: the
// wear thins the joins of its bowl and its stem, and the two are read
// apart. But they still overlap as the bowl and stem of one letter do,
// where a c and an i of a word stand apart, and the "i" is as wide as the
// stem and its serif, where an i is a bare stem.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// Joins as one d every c of a recognised line followed by an i whose box
// overlaps the c's (or touches it) and is at least half the line's
// x-height wide, except where the dictionary knows the word as read and
// not with the d. The d takes both characters' components. Lines whose
// x-height is lower than 8 rows are left.
void readSplitDs(OCN_LINE* line);

} // namespace ocn
