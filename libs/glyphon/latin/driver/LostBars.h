// The e a worn photocopy took the bar of: what is left is the bowl and its
// open tail, the shape of a c, and the recogniser reads it as one. Such a
// page wears every e alike, so its lines read no e at all but many c's; the
// e's bowl still comes down the right side to where the bar met it, deeper
// than the top of a c curls.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <span>

namespace ocn {

// How far down its ink box (as a share of its height) the right side of a
// character image, one byte a pixel, stays inked from its top: the upper
// bowl of an e comes to the bar's height, the top of a c curls back sooner.
// 0 when the image's top right holds no ink.
double rightSideReach(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// Reads as e every c of a recognised line that reads fewer e's than c's
// where the character's right side reaches as an e's bowl does, and every t
// or r there as wide as the line's c's are whose right side reaches so; the
// c (t, r) stays its second reading.
void readLostBars(OCN_IMAGE* page, OCN_LINE* line);

// Whether a character image (one byte a pixel) is crossed by a bar with a
// mouth under it: a row in the middle of its ink box inked as wide as its
// widest row, as an e's bar runs from its left side to its bowl, and below
// it a row of ink whose right third is blank. A p's middle rows part
// its stem from its bowl, and its bowl closes on the right below them.
bool crossedByBar(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// Reads as e every p of a recognised line that is no taller than the
// line's small letters of x-height are (a p's stem reaches below them) and
// is crossed by a bar with a mouth under it: a worn e whose thin lower curve
// the wear broke, its bowl, bar and left side left, is read as a p; the p
// stays its second reading.
void readTaillessEs(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
