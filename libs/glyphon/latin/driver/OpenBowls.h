// The b a worn enlargement leaves the recogniser reading as an h: the wear
// takes the lower join of its bowl to its stem, and what is left is a stem
// and an arch on a right leg, an h's build. But the bowl still curves in at
// its foot, where an h's right leg stands straight down to its serif.
// An o the enlargement's darkening fills is left a blob whose left side
// the wear hollows, and the recogniser reads it as a greater-than sign.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <span>

namespace ocn {

// Whether a character image (one byte a pixel) of an h's build shows a b's
// bowl at its foot: the ink of its two lowest rows ends at least a fifth of
// the ink's width left of where the right stroke ends over the rows from
// 11/20 to 4/5 of its height. False for an image of fewer than ten rows or
// one that does not hold its rows.
bool showsBowlAtFoot(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// On a worn enlargement (WornEnlargementScope), on lines of an x-height of
// at least 12: reads as b every character of a recognised line read as h
// whose image shows a bowl at its foot, where the dictionary knows its word
// with the b and, if it knows the word as read too, the ink decides; the h
// stays behind the b.
void readOpenBowls(OCN_IMAGE* page, OCN_LINE* line);

// Whether a character image (one byte a pixel) shows an o whose counter the
// darkening filled: each row from 1/5 to 4/5 of its ink's height is one run
// over at least half the ink's width, where a greater-than sign's rows cross
// a thin slanted stroke. False for an image of fewer than ten rows or one
// that does not hold its rows.
bool showsFilledBowl(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// On a worn enlargement (WornEnlargementScope), on lines of an x-height of
// at least 12: reads as o every character of a recognised line read as a
// greater-than sign next to a small letter of its word whose image shows a
// filled bowl; the sign stays behind the o.
void readFilledOs(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
