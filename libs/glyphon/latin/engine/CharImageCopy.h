// Character images cut from the one-bit page: a plain copy of a character's
// box (enlarged with edge smoothing when the image is well above the box),
// a copy of only the character's own connected components, and the packing
// of a one-byte-a-pixel image into bits.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

// Fills image->pixels from the page inside image->box at image->bits; filter
// 1 first clears weakly supported pixels. 1; 0 for a missing page or image.
int CopyImageDataToBuffer(const OCN_IMAGE* page, OCN_CHAR_IMAGE* image, int filter);
// Draws only the pixels of the page's connected components inside the box
// that match the image's component list: 1 drawn, 0 no list or no match, -1
// no memory.
int CopyImageDataByConnectedRunList(const OCN_IMAGE* page, OCN_CHAR_IMAGE* image);
// Packs rows of ((width + 7) / 8) * 8 bytes (non-zero black) into bits; 1, or
// 0 when a buffer is missing.
int ImgDataByteToBit(const uint8_t* src, int width, int height, int src_row_bytes, uint8_t* dst,
                     int dst_row_bytes);
// Whole groups of 8 pixels of each row are packed; a partial last group is
// left unwritten.
void cp_ByteToBit(const uint8_t* src, int pixels, int rows, int src_stride, uint8_t* dst,
                  int dst_row_bytes);
// Edge-smoothing enlargement of a byte image into a zero-filled destination
// (each image's width is also its row stride).
void CPNT_ocn_Smooth_Edge(const uint8_t* src, int src_width, int src_height, uint8_t* dst,
                          int dst_width, int dst_height);

#ifdef __cplusplus
}
#endif
