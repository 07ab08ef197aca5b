// Korean syllables by jamo: a syllable the classifier read is split into its
// initial, vowel and final components by the layout the component table
// ("KSC_CPNT.TBL", recognition folder) gives, each jamo is read again by shape
// measures and the template engine, and the syllable composed from them goes
// in front of the candidates. Also fixed corrections for a few syllables and
// a hanja the classifier mixes up, and the removal of stray jamo candidates.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    KSC_SYLLABLES = 2350,
    KSC_FIRST_SYLLABLE = 1411,
    KSC_LAST_SYLLABLE = 3760,
    KSC_FIRST_JAMO = 283,
    KSC_LAST_JAMO = 333,
    KSC_LAST_CONSONANT = 312,
    KSC_FUZZY_ATTRIBUTE = 9
};

// Row r: syllable 1411 + r, layout type, initial, vowel, final (0 none).
extern uint16_t KSC_COMPONENT_TBL[KSC_SYLLABLES][5];

int recognize_ksc_similar_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int mode);
int Is_Fuzzy_Character(OCR_CHAR* ch);
int process_korean_similar_to_kanji(OCR_CHAR* ch);
int process_useless_to_similar_korean(OCR_CHAR* ch);
// 1 when a checked table is loaded for the current recognition folder (read
// once per folder), -1 when the file is missing or damaged.
int Load_KSC_component_table(void);
void release_KSC_component_table(void);
int get_Type_CPNT(int type, const OCR_CHAR* ch, seg_component** initial, seg_component** vowel,
                  seg_component** final);
int recognize_ksc_component(OCR_PAGE_IMAGE* page, const seg_component* component, int method);
int recognize_KSC_consonant(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int expected, const seg_component* component,
                            int mode);
int recognize_KSC_vowel(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int expected, const seg_component* component, int mode);
int get_right_peak_number(const seg_component* component);
int get_upper_peak_distance(void);
int get_upper_peak_distance_of_V(void);
int get_direction_of_V1(void);
int get_left_peak_distance_of_C(const seg_component* component);
int Recheck_fuzzy_korean(OCR_CHAR* ch);
int RemoveKscComponentInCandidate(OCR_CHAR* ch);

#ifdef __cplusplus
}
#endif
