// Statistical features of one character for the ideograph classifier and the
// database builder: the directional T feature and its distances, the boundary
// cosine feature, the image quality class, the peripheral feature, the
// gradient cluster feature, the auxiliary features and the new T feature.
//
// All of them read the character's work image and its derived maps
// (CharImage.h) and the loaded tables (FeatureTables.h). The same functions
// build the reference databases and classify, so every rounding here is part
// of the database format.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/features/CharImage.h"
#include "libs/glyphon/Kernel/features/FeatureTables.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { RECOG_DISTANCE_NONE = 32767 };

// Direction tables indexed by gradient code 7 * gx + gy + 24.
extern const uint8_t diron[49];   // primary direction 0..7
extern const uint8_t overl[49];   // secondary direction (equal to diron for one direction)
extern const int32_t lengt[49];   // trunc(100 * sqrt(gx^2 + gy^2))

// ---- Directional T feature ----
extern uint8_t T_feat_fin[RECOG_T_DIM_MAX];      // final order; also the new-T vector
extern uint8_t font_T_feat_fin[RECOG_T_DIM_MAX]; // font detector's T vector
// Fills T_feat_fin from the image's box and the byte map (the gradient map is
// computed on demand). Answers the gradient computation's result (1).
int fin_T_cal_feat(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap);
int font_T_cal_feat(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap);
int prepare_partial_matching_mask(void);
// Font letters 'p', 'k', 'r', 'l', 'i'.
int cal_T_error(int classIndex, int count, int start, char font);
int get_distance_of_T(int classIndex, int count, int start, int multiFont);
int cal_T_error_by_mask(int classIndex, int kind, int count, const int32_t* positions, char font);
int get_distance_of_T_by_mask(int classIndex, int kind, int multiFont);

// ---- Boundary cosine feature ----
extern int32_t bb[4][200];
extern int32_t ref_bound[4][96];
extern int32_t recog_csft[RECOG_COS_DIM];
extern uint8_t recog_ccsft[RECOG_COS_DIM];
extern const uint8_t FORWARD[256];
extern const uint8_t BACKWARD[256];
extern const int32_t lin_cos_1[48], lin_cos_2[48], lin_cos_3[48];
extern const uint8_t reverse[RECOG_COS_DIM];
void lin_trans_data(double divisor, int32_t out[4][96], const OCR_CHAR_IMAGE* image, const uint8_t* turned);
void lin_cosine(const int32_t* samples, int32_t* out, const int32_t* basis);
void lin_feat(const OCR_CHAR_IMAGE* image, const uint8_t* turned);
void COS_cal_feat(const OCR_CHAR_IMAGE* image);
int32_t cal_cos_kmean_error(const int32_t* mean);
int cal_fft_error(int classIndex, int count, int start);

// ---- Image quality class: 1 broken, 2 normal, 3 heavy, 4 very heavy ----
extern float xCross, yCross;
int get_image_quality(const OCR_CHAR* ch, const OCR_CHAR_IMAGE* image, const uint8_t* turned);
// Crossing helpers on packed bitmaps.
int Mid_get_cross_cnt_V(const uint8_t* bits, int firstRow, int lastRow, int rowBytes, int lastByte, float* out);
int get_profile(int firstRow, int lastRow, const uint8_t* bits, int rowBytes);
extern const uint8_t CNT1[512]; // runs starting in byte b (entry p * 256 + b, p = colour before)

// ---- Peripheral feature ----
extern int32_t PherFeat[RECOG_PHER_DIM];
void PHER_cal_feat(const OCR_CHAR_IMAGE* image);
// Equal bands: hor[0..H], ver[0..V].
void pher_uniform_segm(const OCR_CHAR_IMAGE* image, int H, int V, int32_t* hor, int32_t* ver);
int32_t cal_pher_kmean_error(const int32_t* mean);

// ---- Gradient cluster feature ----
extern float TGrad_feat[RECOG_TGRAD_DIM_MAX];
void TGrad_cal_feat(const OCR_CHAR_IMAGE* image);
void TGrad_uniform_segm(const OCR_CHAR_IMAGE* image, int columns, int rows);
int TGrad_cal_T_feat(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap, int directions);
float cal_TGrad_kmean_error(const float* mean);
extern const uint8_t gd_dir8[49];
extern const float gd_lent[49];

// ---- Auxiliary features ----
extern uint8_t aux_feat_ori[RECOG_AUX_DIM_MAX];
extern uint8_t aux_feat_fin[RECOG_AUX_DIM_MAX];
extern const uint8_t mask_32[RECOG_AUX_DIM_MAX];
extern const uint8_t mask_44[RECOG_AUX_DIM_MAX];
void fin_Aux_cal_feat(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap);
float aux_get_cross_cnt(const uint8_t* bits, int firstRow, int lastRow, int rowBytes);
void aux_reorder_features(void);
// classIndex >= 0: that class's "arecog" record; < 0: reference is used.
int get_aux_error(int classIndex, const uint8_t* reference, int mode);
int get_aux_error_by_mask(int classIndex, const uint8_t* reference, int kind);

// ---- New T feature ----
extern double T_os[RECOG_T_DIM_MAX];
int fin_new_T_cal_feat(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap);
int cal_new_T_error(int classIndex, int count, int start, char font);
int get_distance_of_new_T(int classIndex, int count, int start, int multiFont);

#ifdef __cplusplus
}
#endif
