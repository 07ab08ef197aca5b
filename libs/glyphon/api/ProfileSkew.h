// The skew of a one-bit page read from the profile of its stroke edges: the
// angle at which the bottoms of the strokes (or, for text in columns, their
// right sides) pile up into the sharpest rows. Words vote an angle to within
// a degree or so; the profile places it to a few thousandths.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

// How far from `coarseDegrees` the search looks, either way.
#define OCR_PROFILE_SKEW_REACH_DEGREES 2.0

// Searches within OCR_PROFILE_SKEW_REACH_DEGREES of `coarseDegrees`
// (clockwise positive, as the word measurement gives it) in rows and in
// columns. 1 with *degrees set
// when one of them shows lines clearly; 0 (nothing written) on a page
// without them, an empty page or one whose rows cannot be read.
// The edges of the last page searched are kept for further searches on the
// same bits (several tilts tried in turn) until OCR_ReleaseProfileEdges.
int OCR_RefineSkewByProfile(const PAGEIMG* image, float coarseDegrees, float* degrees);
// The same search for a caller that takes only an answer within
// `mostOffset` degrees of `coarseDegrees`: where the coarse search already
// shows the answer further out, 0 without the fine search. Any answer it
// gives is OCR_RefineSkewByProfile's.
int OCR_RefineSkewByProfileWithin(const PAGEIMG* image, float coarseDegrees, float mostOffset, float* degrees);
// A glance at the profile of the whole range within `mostDegrees` (at most
// 45) of level, in rows and in columns, on a share of the page's edges and
// in steps of a quarter of a degree: 1 with *degrees set to its sharpest step,
// which lies within a step of the page's tilt, when it shows lines clearly;
// 0 (nothing written) otherwise. For a caller choosing where to search
// first; the edges are kept as for the searches.
int OCR_GlanceSkewByProfile(const PAGEIMG* image, float mostDegrees, float* degrees);
void OCR_ReleaseProfileEdges(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstdint>
#include <span>
#include <vector>

namespace glyphon {

// The sharpness the search measures a tilt by: the edge pixels (`along` and
// `across` each, as the search holds them: for rows the y and the x of each,
// for columns the x and the y) counted into the profile along v = y - x t
// (rows) or v = x + y t (columns), t the tangent of `degrees`, one bin a
// pixel, over a page whose longer side is `extent`; the sum of the squared
// counts. `bins` is working room.
double profileSharpness(std::span<const float> along, std::span<const float> across, bool rows, double degrees,
                        int extent, std::vector<int32_t>& bins);

// A page's edge pixels as the search takes them, each list in the order of
// the page's rows and, within a row, from left to right: `feet` the black
// pixels with white above or below (every black pixel of the first and last
// rows), `sides` those with white on the left or the right (every black
// pixel of the first and last columns). `bits` holds the page's rows, 1
// black, the leftmost pixel in the top bit, `rowBytes` a row; the bits past
// `width` are none of the page's. Both lists are cleared first; nothing is
// collected where the sizes do not hold the page.
struct EdgePixel {
    int32_t x, y;
};
void profileEdgesOf(std::span<const uint8_t> bits, size_t rowBytes, int width, int height, std::vector<EdgePixel>& feet,
                    std::vector<EdgePixel>& sides);

}  // namespace glyphon
#endif
