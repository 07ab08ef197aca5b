// Character work images of the classifier: one character cut out of the
// binary page into a small packed image, reduced by sampling when large,
// enlarged with smoothed edges when small, turned, transposed, expanded to one
// byte a pixel, and the gradient-direction map the directional features read.
//
// Every classifier works on these shared buffers, one character at a time; no
// operation here is reentrant.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    OCR_CHAR_IMAGE_BYTES = 5000, // packed capacity: at most 200 x 200 pixels
    RECOG_MAP_STRIDE = 200,      // byte map and gradient map: bytes a row
    RECOG_MAP_ROWS = 200,
    RECOG_MAP_BYTES = 40000,     // RECOG_MAP_STRIDE x RECOG_MAP_ROWS
    RECOG_GRADIENT_NONE = 255,   // gradient map entry of a pixel without direction
    CCH_ROTATE_CCW = 214,        // cch_rotate_image: a quarter turn counter-clockwise
    CCH_ROTATE_CW = 200          // cch_rotate_image: a quarter turn clockwise
};

// The character work image. Invariants after every operation below:
// coord.top is 0; coord.left is the bit position (0..7) of the first pixel in
// byte 0 of each row; the image is coord.right - coord.left + 1 pixels wide
// and coord.bottom + 1 rows high; pixels outside coord.left..coord.right of a
// row are white; the 8 rows after the last one are white.
typedef struct OCR_CHAR_IMAGE {
    uint8_t bits[OCR_CHAR_IMAGE_BYTES]; // rows of row_bytes bytes, MSB leftmost, 1 black
    OCR_COORDINATE coord;               // left, top (0), right, bottom in the image's own grid
    int32_t row_bytes;                  // coord.right / 8 + 1
    int32_t col_bytes;                  // coord.bottom / 8 + 1
} OCR_CHAR_IMAGE;

// Shared buffers, one set for the process.
extern OCR_CHAR_IMAGE char_image;             // the recognisers decode into this one
extern uint8_t recog_turn[OCR_CHAR_IMAGE_BYTES]; // transposed image (transfer_image)
// Byte map (0 white, 1 black) and gradient map (0..48 direction code,
// RECOG_GRADIENT_NONE none), RECOG_MAP_BYTES each, row stride RECOG_MAP_STRIDE.
// They point at module buffers from the start; classifier start-up may point
// them at buffers of its own (and must point them back, or at buffers of
// the same size, before it frees those).
extern uint8_t* recog_image;
extern uint8_t* recog_TxTyb;
extern int recog_gradient_calculated;  // gradient map valid for the current character
extern int gradient_table_calculated;  // XYbTable built

// Constant tables.
extern const uint8_t L_mask[8];               // index p keeps pixel positions p..7
extern const uint8_t R_mask[8];               // index p keeps pixel positions 0..p
extern const uint8_t power[8];                // bit of pixel position p
extern const uint8_t img_transfer_map[256][8]; // the 8 pixels of a byte as 0/1 bytes, MSB first
extern uint8_t XYbTable[512];                 // gradient code of a 3 x 3 neighbourhood

// Decodes the character's page rectangle (ori_coord) into image; enlargement
// with smoothing only for char_type 1. Clears recog_gradient_calculated.
// 1, or -2 when the rectangle cannot be decoded (image untouched), or the
// enlargement's error (image cleared).
int char_decode(const OCR_PAGE_IMAGE* page, const OCR_CHAR* ch, OCR_CHAR_IMAGE* image);
// Decodes a page rectangle (inclusive page pixels): enlarged by 4/3/2 when
// allowed and the longer side minus one is below 40, copied at full size below
// 184, sampled by 4 below 736 and by 8 below 1472. 1; -2 for a rectangle
// outside the page, inverted or too big (image untouched); -1 (no memory) or
// -2 (no ink in two columns) from a failed enlargement, image cleared.
int seg_rectangle_decode(const OCR_PAGE_IMAGE* page, int left, int top, int right, int bottom,
                         OCR_CHAR_IMAGE* image, int enlarge);
// The factor seg_rectangle_decode enlarges that rectangle by (2, 3 or 4), or 1
// when it is decoded at full size or smaller.
int seg_rectangle_enlargement(int left, int top, int right, int bottom, int enlarge);
int get_original_image(const OCR_PAGE_IMAGE* page, int left, int top, int right, int bottom,
                       OCR_CHAR_IMAGE* image);
int get_condensed_image(const OCR_PAGE_IMAGE* page, int left, int top, int right, int bottom, int factor,
                        OCR_CHAR_IMAGE* image);
// One sampled row: target bytes from source bytes; 0 for factors 2, 4, 8;
// 1 (target left zeroed) for any other factor.
int get_condensed_image_row(uint8_t* target, const uint8_t* source, int targetBytes, int unused, int factor);
// Smoothed enlargement by k (2, 3 or 4), trimmed to the columns with ink.
// 1; -1 without memory, -2 when fewer than two columns hold ink; on failure
// the image is cleared (all bits white, coord 0,0,0,0, row_bytes 1, col_bytes 1).
int get_enlarged_image(const OCR_PAGE_IMAGE* page, int left, int top, int right, int bottom, int k,
                       OCR_CHAR_IMAGE* image);
// The smoothing pass of the enlargement, between one-byte-a-pixel maps; the
// source has a white margin of at least 2 pixels on every side.
void Smooth_Edge(const uint8_t* source, int sourceWidth, int sourceRows, uint8_t* target, int targetWidth,
                 int targetRows);
int clear_noise(OCR_CHAR_IMAGE* image);
// 1 done; 0 unknown direction; -1 no memory (image unchanged in both cases).
int cch_rotate_image(int direction, OCR_CHAR_IMAGE* image);
// Writes the image mirrored about its main diagonal into target (5000 bytes,
// rows of col_bytes bytes); returns target.
uint8_t* transfer_image(const OCR_CHAR_IMAGE* image, uint8_t* target);
// Expands the image's rows to one byte a pixel at stride RECOG_MAP_STRIDE.
int cut_decode(const OCR_CHAR_IMAGE* image, uint8_t* byteMap);
int calculate_gradient_table(void);
// Fills recog_TxTyb for the pixels strictly inside the bounds, once per
// decoded character (later calls return 1 at once). Bounds are clamped to
// the map.
int calculate_gradient_for_T_feature(const OCR_CHAR_IMAGE* unused, const uint8_t* byteMap, int firstRow,
                                     int endRow, int firstCol, int endCol);

#ifdef __cplusplus
}
#endif
