/*
 * Gives storage to the settings and tables that the loaders write and the feature code reads;
 * there is no logic here. Apart from T_DIM and FFT_DIV everything starts at zero, so the bank
 * handles and bNTexist read as "not loaded" until a loader has run.
 */
#include "libs/glyphon/Kernel/features/FeatureTables.h"

extern "C" {

int32_t T_DIM = 128;
int32_t FFT_DIV = 3;
int32_t recog_pure_T = 0;
int32_t recog_multi_mean = 0;
uint8_t recog_InputFontFaceId = 0;
int32_t ReorderFeat = 0;

uint8_t tu_f_no[RECOG_T_DIM_MAX];
int32_t tu_it_var[RECOG_T_DIM_MAX];
int32_t hd_recog_pri, hd_recog_kai, hd_recog_yuan, hd_recog_li, hd_recog_art;
uint8_t tu_mask[RECOG_T_DIM_MAX];
int32_t MaskMid[RECOG_T_DIM_MAX], CountMid;
int32_t MaskMid_I[RECOG_T_DIM_MAX], CountMid_I;
int32_t MaskMid_II[RECOG_T_DIM_MAX], CountMid_II;
int32_t MaskFin[RECOG_T_DIM_MAX], CountFin;
uint8_t font_tu_f_no[RECOG_T_DIM_MAX];
int32_t font_tu_it_var[RECOG_T_DIM_MAX];

int32_t bNTexist;
int32_t T_DIM_redu, T_DIM_ori;
// Rows keep a fixed stride of 192 floats even when T_DIM_ori is smaller, so a matrix is filled row
// by row.
float TM[RECOG_T_DIM_MAX][RECOG_T_DIM_MAX];
int32_t NtFactor[RECOG_T_DIM_MAX];
int32_t hd_recog_nt_pri, hd_recog_nt_kai, hd_recog_nt_yuan, hd_recog_nt_li, hd_recog_nt_art;

int32_t long_var[RECOG_COS_DIM];
int32_t recog_icst_vars[RECOG_COS_DIM];
int32_t hd_cos;

int32_t ClaFact[RECOG_PHER_DIM];

int32_t TGradDim;
float TGradVari[RECOG_TGRAD_DIM_MAX];

int32_t AUX_T_DIM;
float aux_t_var[RECOG_AUX_DIM_MAX];
uint8_t aux_f_no[RECOG_AUX_DIM_MAX];
int32_t Aux_SDF_Hno, Aux_SDF_Vno, Aux_CLL_Hno, Aux_CLL_Vno;
int32_t Aux_SDF_Bgn, Aux_CLL_Bgn, Aux_PBA_Bgn;
int32_t hd_aux;

} // extern "C"
