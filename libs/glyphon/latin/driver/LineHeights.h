// A line's x-height, tall height and baseline follow the characters as they
// are read: each letter that knows its class (a tall h, a short n) moves them
// to its own height. On a worn page a broken letter read as a short one, or
// two touching letters read as one tall one, moves them by a third or more,
// and every later character of the line is then classed, enlarged and cased
// by heights no letter of the line has. A page of one type size keeps its
// lines' heights within a few per cent of what their letters measured before
// any was read.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// The heights the line's letters measured before recognition.
struct MeasuredHeights {
    int16_t x_height = 0;
    int16_t cap_height = 0;
};

MeasuredHeights measuredHeights(const OCN_LINE* line);

// The line-height adjustment from the recognised character c, refused (the
// line's heights and baseline stay as they were) when it would take the
// x-height or the tall height further than a share of the measured ones
// from them. A line measured without heights is adjusted as it comes.
void adjustLineHeights(OCN_LINE* line, OCN_CHAR* c, int* a, int* b, const MeasuredHeights& measured);

} // namespace ocn
