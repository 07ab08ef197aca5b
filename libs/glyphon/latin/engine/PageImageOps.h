// Whole-image operations before layout: the smoothed enlargement of a page
// for small print and the one-sided erosion that thins heavy print.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

// Enlarges src by factor into dst (whose size, row_bytes and pixels the
// caller set): 1, or 0 for a factor below 2, a missing image or no memory
// (dst then untouched).
int ResizeRecongImage(const OCN_IMAGE* src, OCN_IMAGE* dst, int factor);
// Clears every black pixel too weakly supported by its row and the two rows
// below; 1 (0 for a missing image).
int ProcessImageDataErosion(OCN_IMAGE* image);

#ifdef __cplusplus
}
#endif
