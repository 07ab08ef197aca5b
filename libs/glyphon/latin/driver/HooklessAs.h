// The a of a worn one-bit scan of small type, enlarged to the recognisers'
// resolution: the thin arch of its hook was never in the coarse pixels, so
// what is left is its stem down the right side and its bowl at the lower
// left, paper above the bowl. The recogniser reads that as a d, a J or a 3;
// but a d's stem rises to the ascenders, a J's and a 3's to the capitals,
// and this one stops at the x-line.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <span>

namespace ocn {

// Whether a character image (one byte a pixel, nonzero ink) has the shape a
// worn a leaves: over its top third paper left of the stem (a shard of the
// letter before it at the box's very left aside) and the stem inked right
// of the middle in every row, below that a bowl whose counter parts two
// strokes in several rows, reaching the left side in the lower half.
bool hooklessAShape(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// On a page read from a worn enlargement: each d, J or 3 of the recognised
// line that stands within its line's x-height and has the worn a's shape
// reads as a, its reading kept behind; it stays as read where the
// dictionary knows its word as read and not with the a. Other pages are
// left as they are.
void readHooklessAs(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
