// The similar-character pass after recognition: suspicious ideographs, and
// the ideographs beside them, are re-ranked among their own candidates and
// the members of their similar-character group by the connections they make
// with their neighbours; round characters between ideographs become the
// ideographic full stop, and brackets of vertical text take their vertical
// forms. The marks of the marking pass decide which characters take part.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Bit 15 of a character's type word protects it from re-ranking during the
// pass; the type itself is the low 15 bits.
enum { POST_SIM_PROTECTED = 0x8000, POST_SIM_TYPE_MASK = 0x7FFF };

extern int check_candidate;
extern const float Rf[10];

int process_similar_character(OCR_BLOCK* blocks, signed char codePage);
int process_similar_character_per_sblk(OCR_SUBBLOCK* subBlock, signed char codePage);

int Check_special_symbol(OCR_BLOCK* blocks);
int Check_special_symbol_per_sblk(OCR_SUBBLOCK* subBlock);
int reset_MLB_of_rect_attri_to_zero(OCR_BLOCK* blocks);
int reset_MLB_of_rect_attri_to_zero_per_sblk(OCR_SUBBLOCK* subBlock);
int check_word_connection_before_similar(OCR_BLOCK* blocks, int32_t* total, int32_t* unmarked, signed char codePage);
int check_word_connection_before_similar_per_sblk(OCR_SUBBLOCK* subBlock, int32_t* total, int32_t* unmarked,
                                                  signed char codePage);
int check_similar_characters(OCR_BLOCK* blocks);
int check_similar_characters_per_sblk(OCR_SUBBLOCK* subBlock);

int choose_correct(OCR_CHAR* previous, OCR_CHAR* character, OCR_CHAR* next);
const int32_t* compare_similar(int32_t index);
int like_a_dot(int code);
int could_be_a_dot(const OCR_CHAR* previous, const OCR_CHAR* next);

#ifdef __cplusplus
}
#endif
