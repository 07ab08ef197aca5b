// Classifier settings and loaded feature tables that the feature extractors
// read. Classifier start-up and the feature-database loaders write them; they
// are defined once, in this folder (FeatureTables.cpp), so that the feature
// code links on its own and the loaders, the database builder and the tests
// fill the same objects.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    RECOG_T_DIM_MAX = 192,   // T and new-T dimensions
    RECOG_AUX_DIM_MAX = 44,  // auxiliary dimension (32 or 44)
    RECOG_COS_DIM = 24,      // boundary cosine coefficients
    RECOG_PHER_DIM = 48,     // peripheral feature
    RECOG_TGRAD_DIM_MAX = 64 // gradient cluster feature
};

// Settings of classifier start-up.
extern int32_t T_DIM;                  // 128 or 192
extern int32_t FFT_DIV;                // 2 when T_DIM is 192, 3 when 128
extern int32_t recog_pure_T;           // 1: classify by the pure T feature (image quality is always 2)
extern int32_t recog_multi_mean;       // multi-font flag the matching stages pass on
extern uint8_t recog_InputFontFaceId;  // font bits of the current character (bit 6 i, 5 l, 4 r, 2 k)
extern int32_t ReorderFeat;            // 1: the auxiliary feature is permuted by aux_f_no

// T feature.
extern uint8_t tu_f_no[RECOG_T_DIM_MAX];    // final feature i is raw feature tu_f_no[i]
extern int32_t tu_it_var[RECOG_T_DIM_MAX];  // weight x 100 of raw feature k
// Reference banks of the five font sets (0: not loaded): p, k, r, l, i.
extern int32_t hd_recog_pri, hd_recog_kai, hd_recog_yuan, hd_recog_li, hd_recog_art;
// Partial-matching lists, built by prepare_partial_matching_mask.
extern uint8_t tu_mask[RECOG_T_DIM_MAX];
extern int32_t MaskMid[RECOG_T_DIM_MAX], CountMid;
extern int32_t MaskMid_I[RECOG_T_DIM_MAX], CountMid_I;
extern int32_t MaskMid_II[RECOG_T_DIM_MAX], CountMid_II;
extern int32_t MaskFin[RECOG_T_DIM_MAX], CountFin;
// Font detector's own permutation and weights.
extern uint8_t font_tu_f_no[RECOG_T_DIM_MAX];
extern int32_t font_tu_it_var[RECOG_T_DIM_MAX];

// New T feature.
extern int32_t bNTexist;                                   // new-T databases loaded
extern int32_t T_DIM_redu, T_DIM_ori;                      // each at most 192
extern float TM[RECOG_T_DIM_MAX][RECOG_T_DIM_MAX];         // row j: weights of the raw features
extern int32_t NtFactor[RECOG_T_DIM_MAX];                  // divisors of the projected values
extern int32_t hd_recog_nt_pri, hd_recog_nt_kai, hd_recog_nt_yuan, hd_recog_nt_li, hd_recog_nt_art;

// Boundary cosine feature.
extern int32_t long_var[RECOG_COS_DIM];        // trunc(sqrt(cluster variance))
extern int32_t recog_icst_vars[RECOG_COS_DIM]; // quantisation divisors x 100
extern int32_t hd_cos;                         // bank "cos": 24-byte class records

// Peripheral feature.
extern int32_t ClaFact[RECOG_PHER_DIM];

// Gradient cluster feature.
extern int32_t TGradDim;                        // at most 64
extern float TGradVari[RECOG_TGRAD_DIM_MAX];

// Auxiliary feature.
extern int32_t AUX_T_DIM;                       // 32 or 44; 0 before any set had it
extern float aux_t_var[RECOG_AUX_DIM_MAX];      // weights by computed position
extern uint8_t aux_f_no[RECOG_AUX_DIM_MAX];     // permutation
extern int32_t Aux_SDF_Hno, Aux_SDF_Vno, Aux_CLL_Hno, Aux_CLL_Vno;
extern int32_t Aux_SDF_Bgn, Aux_CLL_Bgn, Aux_PBA_Bgn;
extern int32_t hd_aux;                          // bank "arecog" (0: not loaded)

#ifdef __cplusplus
}
#endif
