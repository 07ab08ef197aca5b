// Punctuation, brackets and filled marks recognised by fixed rules over a few
// row measures of the character's work image: where the strokes start from
// the left and the right in some rows, how many black pixels some rows hold
// and how many black runs a row or a column crosses.
//
// Both classifiers answer a kernel symbol code as a positive number (the
// callers store it negated); 64 means not recognised. They overwrite the
// transposed-image buffer recog_turn.
#pragma once

#include "libs/glyphon/Kernel/features/CharImage.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Byte tables of the row measures (index = the byte, most significant bit
// leftmost): set bits, white bits before the first set bit, white bits after
// the last set bit (8 for 0).
extern const uint8_t BRL[256];
extern const uint8_t LBA[256];
extern const uint8_t RBA[256];

// White pixels between the character's left (right) edge and the first (last)
// black pixel of a row; an empty row gives the whole row length corrected by
// the left (right) offset.
int get_left_PBA(int row, const OCR_CHAR_IMAGE* image);
int get_right_PBA(int row, const OCR_CHAR_IMAGE* image);
// Sums of the above over rows first..last.
int get_PBA_on_left_side(int first, int last, const OCR_CHAR_IMAGE* image);
int get_PBA_on_right_side(int first, int last, const OCR_CHAR_IMAGE* image);
// Corner type 0..4 of a bracket from the left and right blanks of a top,
// middle and bottom row and the width: 1 left corner bracket, 2 right corner
// bracket, 3 bar at the top reaching left, 4 bar at the bottom reaching right.
int get_conner_type(int Lt, int Lm, int Lb, int Rt, int Rm, int Rb, int W);

// Line symbols: 1, 2, 3, 8, 11..14, 17..20, 34, 45, 58, 59.
int symbol_recognition(OCR_CHAR_IMAGE* image);
// Filled marks: 10, 28, 29, 30, 31, or 64.
int solid_symbol_recognition(OCR_CHAR_IMAGE* image);

#ifdef __cplusplus
}
#endif
