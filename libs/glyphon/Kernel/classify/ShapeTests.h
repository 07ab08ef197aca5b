// Decisions between look-alike characters taken straight from the pixels:
// slash or not, ring or pair of ticks at a kana's upper right, capital I or
// digit one, colon, parenthesis; and the small toolbox of operations on
// expanded images (one byte a pixel, 1 black, rows of 200 bytes) they share.
//
// The expanded images here are always the full 200 x 200 bytes
// (RECOG_MAP_BYTES), so that a fill can reach every pixel of that area
// without leaving the buffer. Not reentrant: the fill counter is shared.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Pixels the last fills cleared.
extern int NumberOfConnectivePixel;

// Pixel toolbox (image: RECOG_MAP_BYTES bytes, stride RECOG_MAP_STRIDE).
void invert_expanded_image(uint8_t* image, int L, int T, int R, int B);
// Clears to 0 and counts every pixel of value 1 connected (4 or 8 ways) to
// the start pixel, within the 200 x 200 area.
void mark_4_connective_pixel(uint8_t* image, int row, int column);
void mark_8_connective_pixel(uint8_t* image, int row, int column);
// Sets the counter to 0, fills 4-connected from the pixel and answers the count.
int get_local_area(uint8_t* image, int row, int column);
// Clears what touches column L, moves the box's rows down one and blanks row
// T; L and T grow by one.
void remove_noise_around_image(uint8_t* image, int* L, int* T, int* R, int* B);
// Area of the white region around the box's centre, closed by an octagonal
// mask; 0 when a stroke passes near the centre.
int get_area_of_hole_by_mask(uint8_t* image, int L, int T, int R, int B);

// Tests. A rectangle at most 2 pixels wide or high, one the page decoding
// refuses, or a failed allocation answers 0.
int distinguish_circle_from_quote(OCR_PAGE_IMAGE* page, const OCR_COORDINATE* rect, int* isCircle, int* isSure);
// out: regions, area percent, mean area percent, largest area percent.
int calculate_background_information(OCR_PAGE_IMAGE* page, const OCR_COORDINATE* rect, int out[4]);
// pattern 1 for a stroke rising to the right, else 0.
void DetectSlashPattern(const OCR_CHAR_IMAGE* image, int* pattern);
int BeSlashCharacter(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
int BeSlashComponent(OCR_PAGE_IMAGE* page, seg_component* component);
// 73 (capital I), 49 (digit one) or 0.
int Detect_Il1(OCR_PAGE_IMAGE* page, const OCR_COORDINATE* rect);
int BeColonCharacter(void* unused, const OCR_CHAR* ch);
// Five sample rows of a bow-shaped profile A (B the opposite side).
int GetCheckPoints(const int* A, const int* B, int first, int last, int points[5]);
// kind 0..3, -1 when no parenthesis was found.
int BeParenthesisCharacter(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int* kind);

// Debug output through ErrorMessage.
void Display_Image_by_ASCII(const uint8_t* image, int L, int T, int R, int B, const OCR_COORDINATE* rect,
                            int isCircle);
void display_character_image_by_ASCII(const OCR_CHAR_IMAGE* image, const OCR_COORDINATE* rect);

#ifdef __cplusplus
}
#endif
