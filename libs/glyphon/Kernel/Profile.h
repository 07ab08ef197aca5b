// Projection profiles of a rectangle of the binary page and the cut points
// they suggest: where one run of ink ends and the next begins.
//
// The page is the kernel's binary bank (one bit per pixel, most significant
// bit leftmost, 1 = black). Direction 118 ('v') projects onto the horizontal
// axis (one value per column, cuts are x positions); 104 ('h') onto the
// vertical axis (one value per row, cuts are y positions).
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Methods of binimg_profile.
enum {
    OCR_PROFILE_PLAIN = 1,      // runs above a threshold in percent of the clipped peak
    OCR_PROFILE_BACKGROUND = 2, // every peak of the background measure, with kinds
    OCR_PROFILE_OPTIMUM = 3     // the single weighted minimum of the profile, with its kind
};

// Kinds of a cut point (methods 2 and 3).
enum { OCR_CUT_WEAK = 16, OCR_CUT_THROUGH_INK = 24, OCR_CUT_CLEAN = 32 };

// Fills result (count, page positions and, for methods 2 and 3, kinds; the
// arrays are grown with OCR_realloc and stay the caller's) with the cut points
// of rect. param: run threshold for method 1, edge search width (a fifth of
// it is used) for methods 2 and 3. flag is not used. Returns 1, or 0 with the
// result untouched when the rectangle is 8 pixels wide or less or lies outside
// the page image, or its copy cannot be allocated. An unknown method sets the
// count to 0.
int binimg_profile(const OCR_PAGE_IMAGE* image, const OCR_COORDINATE* rect, int direction, int method,
                   OCR_PROFILE_RESULT* result, int param, int flag);

// Profiles of a packed buffer of rows (rowBytes bytes each): black pixels of
// each of the rowBytes * 8 columns, and of each row.
void GetProfileDataVertically(const uint8_t* buffer, int rowBytes, int rows, int32_t* columns);
void GetProfileDataHorizontally(const uint8_t* buffer, int rowBytes, int rows, int32_t* perRow);
// Per row: black pixels that are black in the row above and below as well
// (the first and last rows look at their one neighbour).
void GetAuxProfileDataHorizontally(const uint8_t* buffer, int rowBytes, int rows, int32_t* perRow);

#ifdef __cplusplus
}
#endif
