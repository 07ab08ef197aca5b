// The font face detector: which of the detector's fonts (one a style family)
// a character's image resembles most, for the re-checking stage's vote on
// the font face of lines and sub-blocks. The tables are loaded by
// init_font_dectctor (FeatureDatabase.h) from the common folder.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// The font bit 1 << f of the winning font f when the character's font face
// allows it, else 0; 0 also whenever the detector cannot judge.
int8_t get_font_face_ID(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
// Sum of |font_T_feat_fin[i] - record[i]| over i = start .. start + count - 1;
// 32767 when the detector's bank is not loaded or holds no such record.
int font_cal_T_error(int record, int count, int start, char font);

#ifdef __cplusplus
}
#endif
