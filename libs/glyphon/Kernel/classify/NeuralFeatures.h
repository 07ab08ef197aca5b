// The neural classifier's two feature extractors. Both read a 200 x 200 byte
// image (rows of 200 bytes, 0 white, anything else black) inside a box given
// as {left, right, top, bottom}, inclusive. The databases' projections read
// the values by position, so every band rule and rounding is fixed.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { NEURAL_IMAGE_SIDE = 200, NEURAL_FRAME_SIDE = 90, NEURAL_FEATURES1 = 336, NEURAL_FEATURES2 = 384 };

// The box the first extractor works on; the normalisation sets it to the
// whole 90 x 90 frame.
extern int32_t l_hpos, r_hpos, u_vpos, d_vpos;

// First extractor: 336 values; aux receives a copy of the first 80.
void feature_extraction_exp1(const uint8_t* image, const int32_t* box, float* aux, float* out);
void linear_normal(const uint8_t* image, uint8_t* frame);
void moment(const uint8_t* frame, int32_t* C, int32_t* R);
void uniform(int axis, int32_t* C, int32_t* R);

// Second extractor: 384 values. It changes the image in place.
void feature_extraction_exp2(uint8_t* image, const int32_t* box, float* out);
void fill_unconnect_point(uint8_t* image, const int32_t* box);
void boundary_point(uint8_t* image, const int32_t* box);
int segment_direction(int x1, int y1, int x2, int y2, int x3, int y3);
int theta_tab_reverse(int x1, int y1, int x3, int y3);
void do_nonlinear_yamada(const uint8_t* image, const int32_t* box, int32_t* mapX, int32_t* mapY);

#ifdef __cplusplus
}
#endif
