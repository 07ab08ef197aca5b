// The language-detection engine: a second template engine with a data set of
// its own per language set, used only to find a page's orientation and code
// page. It keeps its state apart from the template engine's, so that both
// can be loaded at once, and shares the template engine's feature code.
//
// Language sets: 1 Big5, 2 GB, 3 both Chinese code pages (the multilingual
// set), 4 Shift_JIS, 8 KSC, anything else English.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { LD_MAX_DIM = ENG_MAX_DIM, LD_MAX_CLASSES = ENG_MAX_CLASSES };

// Engine state.
extern int32_t LD_LanguageSet;  // the loaded set, 0 when nothing is loaded
extern int32_t bLDEngineActive; // 1 while the loaded set may be used
extern int32_t LD_T_DIM;        // D
extern int32_t Loaded_LDeng;    // N
extern int32_t recog_LDname[LD_MAX_CLASSES + 1];
extern float LD_t_var[LD_MAX_DIM];
extern uint8_t LD_f_no[LD_MAX_DIM]; // read, not applied
extern int32_t hd_LDeng;            // bank "lrecog": N records of D bytes
extern uint8_t LD_T_feat_ori[LD_MAX_DIM];
extern uint8_t LD_T_feat_fin[LD_MAX_DIM];
extern int32_t LD_SDF_Hno, LD_SDF_Vno, LD_CLL_Hno, LD_CLL_Vno, LD_T_Hno, LD_T_Vno;
extern int32_t LD_UsePBA, LD_ExistExperts;
extern int32_t LD_ExpStart1, LD_ExpNum1, LD_ExpStart2, LD_ExpNum2;
// ExpTh1, ExpTh2, ExpTh11, ExpTh12, ExpTh13, ExpTh21, ExpTh22, ExpTh23.
extern int32_t LdInfo[8];
// Class positions of each code page's characters (inclusive).
extern int32_t GCstart, GCend, SCstart, SCend, TCstart, TCend, ENGstart, ENGend;

// Loads the set's five files from the folder (ending with a separator);
// 1 (also when the set is loaded already), -1 with the engine as it was
// unless the old data had to be given up, in which case it is inactive.
int init_LD_eng(int languageSet, const char* folder);
int term_LD_eng(void);
int GetLDLanguageSet(void);
// 1 when the parameter file is complete and matches D and N, else 0.
int LD_get_global_parameter(const char* path, int featureCount, int classCount);

// Features of the current character on this engine's state.
void LD_uniform_segm(int columns, int rows, const OCR_CHAR_IMAGE* image);
float LD_get_cross_cnt(const uint8_t* bits, int firstRow, int lastRow, int rowBytes);
void LD_SDF_cal_feat_by_LUT(const OCR_CHAR_IMAGE* image);
void LD_CLL_cal_feat(const OCR_CHAR_IMAGE* image);
void LD_T_cal_feat(const OCR_CHAR_IMAGE* image);
// City-block distance of LD_T_feat_fin to the class's template over
// features first..first+count-1; 32767 when the template cannot be fetched.
int cal_LD_t_error(int cls, int count, int first);

// ---- Orientation and code page of sampled components ----
extern int32_t ChineseToTop, ChineseToRight, ChineseToBottom, ChineseToLeft;
extern int32_t EnglishToTop, EnglishToRight, EnglishToBottom, EnglishToLeft;
extern int32_t TotalComponent;
extern const uint8_t KanaFuzzyFactor[280];
extern const uint8_t EngFuzzyFactor[128];

void reset_bonus_system_of_RCIFD(void);
void get_bonus_from_of_RCIFD(int* top, int* right, int* bottom, int* left);
int recognize_component_in_four_direction(OCR_PAGE_IMAGE* page, seg_component* component, int* scoreTop,
                                          int* scoreRight, int* scoreBottom, int* scoreLeft, int* codePage,
                                          int* unsure);
int get_score_of_recognition_result(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int* codePage, int* distance, int* unsure);
int Detect_codepage_by_greedy_method(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int mode, int* codePage, int* distance,
                                     int* unsure);
int BeMultiLingual(int languageSet);
int GetCodePageByPosition(int cls);
int be_same_section(int a, int b);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
namespace glyphon::classify::ld {
// Extracts the families asked for (1 | 2 first, then 4 to continue) into
// LD_T_feat_ori and copies the first D features into LD_T_feat_fin; false
// before any load.
bool extract(const OCR_CHAR_IMAGE* image, int families);
} // namespace glyphon::classify::ld
#endif
