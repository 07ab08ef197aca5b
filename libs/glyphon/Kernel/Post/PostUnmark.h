// Unmark rules of the marking pass: a character whose first reading a
// dictionary, a connection table, a digit phrase, a symbol pair, a Chinese
// function word or a symbol class confirms loses its doubt mark. Every rule
// walks copies of the caller's cursor and never moves it.
#pragma once

#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostChg.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// --- Dictionaries, connection tables, digit phrases and symbol pairs ----------------
int32_t Unmark_Dic(POSTLIST* cursor, int32_t window, int32_t shortest, int32_t sameLine);
int32_t Unmark_Hidden_Dic(const HIDDIC* dictionary, POSTLIST* cursor, int32_t window);
int32_t Unmark_JDic_strict(POSTLIST* cursor, int32_t window, int32_t shortest);
int32_t Unmark_connect_word(POSTLIST* cursor, POST_PAIR_RULE rule);
int32_t Unmark_connect_word_BIG(POSTLIST* cursor, POST_PAIR_RULE rule);
int32_t Unmark_connect_word_1(POSTLIST* cursor, POST_PAIR_RULE rule);
int32_t RetTRUE(const POSTLIST* first, int firstOrdinal, const POSTLIST* second, int secondOrdinal);
int32_t Strict_SJIS_bigram_rule(const POSTLIST* first, int firstOrdinal, const POSTLIST* second, int secondOrdinal);
int32_t General_SJIS_bigram_rule(const POSTLIST* first, int firstOrdinal, const POSTLIST* second, int secondOrdinal);
int32_t All_Kanzi_bigram_rule(const POSTLIST* first, int firstOrdinal, const POSTLIST* second, int secondOrdinal);
int32_t One_Kanzi_bigram_rule(const POSTLIST* first, int firstOrdinal, const POSTLIST* second, int secondOrdinal);
int32_t Unmark_phrase(POSTLIST* cursor);
int32_t Unmark_single_phrase(POSTLIST* cursor);
int32_t Unmark_pair(POSTLIST* cursor);
int32_t WithinDistance(const POSTLIST* cursor, int32_t distance, uint16_t code, POSTLIST* found);
int32_t Change_pair(PAGEINFO* page);
int32_t WithinDistance_A(OCR_CHAR* character, int32_t distance, uint16_t code, int32_t candidates,
                         OCR_CHAR** found);

// --- Chinese and Korean pages ------------------------------------------------------------
int32_t Unmark_common_pattern_BIG(POSTLIST* cursor);
int32_t Change_function_word_BIG(POSTLIST* cursor);
int32_t Unmark_symbol_single_BIG(POSTLIST* cursor);
int32_t Unmark_digit(POSTLIST* cursor);
int32_t Unmark_NonKanzi(POSTLIST* cursor);

#ifdef __cplusplus
}
#endif

// --- Japanese patterns ----------------------------------------------------------------------
#ifdef __cplusplus
extern "C" {
#endif

int32_t Unmark_common_pattern(POSTLIST* cursor);
int32_t Unmark_common_pattern1(POSTLIST* cursor);
int32_t Unmark_common_pattern2(POSTLIST* cursor);
int32_t Unmark_AuxVerb(POSTLIST* cursor);
int32_t Unmark_AuxVerb_1(POSTLIST* cursor);
int32_t UnmarkCompoundSingle(POSTLIST* cursor);
int32_t Unmark_symbol_single(POSTLIST* cursor);
int32_t Patch_Common_Error(POSTLIST* cursor);

#ifdef __cplusplus
}
#endif
