// The y and the w a worn page leaves the recogniser reading as v's. The
// wear parts a y's thin tail from the point of its v, so that the v is read
// alone and the tail is left below the baseline as ink of no character; it
// splits a w where its thin middle strokes meet, so that its two halves are
// read as two v's that touch, together no wider than one w, or its first
// thick stroke as a backslash and the rest as a piece or two.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// Reads as y every v of a recognised line that stands on the baseline with
// a tail under its point: ink of no other character that starts within a
// quarter of the line's x-height under the v, reaches at least a quarter of
// it below the baseline and leans left as it goes down. Joins as one w two
// v's side by side that stand at most a pixel apart and are together no
// wider than a w of the line (at most 17/10 of its x-height, and at most
// 11/10 of the middle width of the line's own w's), each at least three
// quarters of the x-height high. Either is left where the dictionary knows
// the word as read and not as mended; the v stays the y's second reading,
// the y's box takes in its tail, and the w takes both v's components. Joins
// as one w a backslash and the one or two characters after it, or the one
// before and after it, within the small letters' band and together from
// 11/10 to 17/10 of the x-height wide, in a word the dictionary does not
// know as read and knows with the w.
// Lines whose x-height is lower than 8 rows are left.
void readWornVees(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
