// Whole-image operations before layout: the smoothed enlargement of a page
// for small print, the reduction by area of large print and of pages scanned
// finer than the recognisers read, and the one-sided erosion that thins
// heavy print.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

// Enlarges src by factor into dst (whose size, row_bytes and pixels the
// caller set): 1, or 0 for a factor below 2, a missing image or no memory
// (dst then untouched).
int ResizeRecongImage(const OCN_IMAGE* src, OCN_IMAGE* dst, int factor);
// Reduces src by across x down (each at least 1, not necessarily whole) into
// dst (whose size, row_bytes and pixels the caller set, the size at most
// src's divided by the factors): each pixel of dst stands for the area of
// across x down pixels of src it covers and is black when ink fills at least
// half of that area, so strokes keep their width divided by the factor. 1,
// or 0 for a factor below 1, a missing image or no memory.
int ReduceRecongImage(const OCN_IMAGE* src, OCN_IMAGE* dst, double across, double down);
// The factor by which a page of this resolution is laid out and read
// reduced to the recognisers' resolution: the resolution over theirs for a
// page scanned much finer, else 1 (read as it lies).
double ReadReductionOf(int dpi);
// Clears every black pixel too weakly supported by its row and the two rows
// below; 1 (0 for a missing image).
int ProcessImageDataErosion(OCN_IMAGE* image);

#ifdef __cplusplus
}
#endif
