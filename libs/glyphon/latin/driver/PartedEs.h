// The e a worn photocopy broke at the thin top of its bowl: the wear parts
// the bowl's top right, which comes down the right side to where the bar
// met it, from the rest of the letter, and takes the bar or leaves it as a
// loose stub beside the letter. What stays joined is the e's left side and
// lower curve, the shape of a c, and the recogniser reads it as one (the
// stub, where one is left, as a mark after it). A c's top curls on over to
// its terminal in one stroke; a c the wear broke there keeps a terminal
// that reaches a quarter of the way down, not to the bar's height.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <span>

namespace ocn {

// How far down the character image (one byte a pixel, nonzero ink) a stroke
// in the right half of its ink reaches from the ink's top rows without
// being joined to the ink of its left side, as a share of the ink's height:
// the parted top right of a worn e's bowl comes down four tenths of it and
// more. 0 when no such stroke stands there.
double partedTopReach(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// Reads as e every c of a recognised line whose image shows the parted top
// right of an e's bowl (partedTopReach), and every C or G inside a word
// that stands no taller than the line's small letters and shows it (the
// recogniser reads some of those worn e's by their shape as capitals),
// joined with the stub of its bar where the wear left that as a small mark
// right after it, except where the word as read is one the dictionary knows
// and with the e is not. The c (C, G) stays the second reading. A
// character after an e that reads as no small letter (or as c), in a word
// the dictionary does not know, is read again without the stroke at its
// left that stays in the upper part of its ink (the loose top right of the
// e's bowl, grouped with it), where the word is then one it knows; where
// that character starts inside the e's box and a mark or an unread one
// follows it (the stroke went with the left side of a letter the wear
// parted), the two are joined and read so. The pages read from a worn
// enlargement are left.
void readPartedEs(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
