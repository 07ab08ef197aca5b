// Latin letters and digits inside Chinese, Japanese and Korean text: three
// weak readers (the template engine, the English checker by contours and the
// VAROZ sub-engine) combined by a vote with look-alike tolerance and by an
// expert rule, the dispatch's Latin recognisers, and a digit test for a
// single component. Codes are single-byte characters as positive numbers;
// 64 means no answer.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

extern int ThSimilar;  // similarity a VAROZ answer must exceed in the expert rule
extern int similarity; // similarity 0..3 of the last VAROZ answer

int same_pattern(int a, int b, int bracket);
int group_one(int c, int bracket);
int group_zero(int c);
int same_family(int a, int b);
int recognize_english_by_voting(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int vertical, int familyFlag, int* confidence);
int recognize_english_by_experts(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int vertical, int mode, int checkerMode);
int recognize_english_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int checkerMode, int rotate);
int recognize_pure_english_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int rotate);
int BeDigitalLikeComponent(OCR_PAGE_IMAGE* page, const seg_component* component, OCR_CHAR* scratch, int vertical,
                           int unused, int letters);

#ifdef __cplusplus
}

namespace glyphon::classify::latin {

// The vote of three answers (template engine, checker, VAROZ): the answer, and
// its confidence (32 none or unanimous, 8 without the checker, else 24).
int vote(int e1, int e2, int e3, bool familyFlag, int* confidence);

} // namespace glyphon::classify::latin
#endif
