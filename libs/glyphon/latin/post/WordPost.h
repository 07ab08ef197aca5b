// Word post-processing: every text line cut into words, each word checked
// against the spelling service (digit-flag words, letters in digit runs,
// the correction lexicon, suggestions), the best candidate written back.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/post/WordCheck.h"

#include <cstdint>
#include <span>
#include <vector>

#ifdef __cplusplus
extern "C" {
#endif

// PerformPostProcess reports twice: (0, 0, POST_STAGE_WORDS) before the first line and (100, 100,
// 0) after the last. The first call has a total of 0, so a callback must not divide by it
// unchecked.
typedef void (*PostprocPercentCallback)(uint32_t done, uint32_t total, uint32_t stage);
enum { POST_STAGE_WORDS = 23 };

// One pointer is kept for the whole process: a later call replaces the earlier callback, and null
// turns the reports off.
int RegisterPostprocPercentCallbackFunc(PostprocPercentCallback callback);
// Holds one page-wide word scope around all lines, so the one-letter repair judges by the page and
// not by a single line. Sub-blocks of type 4 are passed over. A mode other than 0 drops the
// pretreatments and word checks, but the list repairs still run.
int PerformPostProcess(int mode, OCN_BLOCK* first, uint32_t language_mask);
// Opens no page scope and does not look at the sub-block's type, so a caller that wants type 4
// left out must test it first.
int PerformPostProcessSubBlock(int mode, OCN_SUBBLOCK* sblk, uint32_t language_mask);
// Repairs can add and free character records, so the line's head pointer and count are rewritten
// at the end, and pointers into the old chain may be stale afterwards. Returns 0 for a null line
// or when no check list can be built.
int PerformPostProcessLine(int mode, OCN_LINE* line, uint32_t language_mask);
// Checks only entries with process_mark 0 and at most OCN_WORD_CODES characters; the pretreatments
// steer each pass through that mark.
int PerformPostProcessWord(int mode, uint32_t language_mask, OCN_WORD_CHECK* first);
int PostConfirmConfidence(OCN_WORD_CHECK* entry, uint32_t language_mask, int mode);
// Field type, digit flags, partial digits and spelling run in that order; suggestions are sought
// only while spelled_ok is not 1.
int PostConfirmConfidence_Document(OCN_WORD_CHECK* entry, uint32_t language_mask, int mode);
int PostConfirmConfidence_NameCard(OCN_WORD_CHECK* entry, uint32_t language_mask, int mode);
int PostConfirmConfidence_YellowPage(OCN_WORD_CHECK* entry, uint32_t language_mask, int mode);
// With suggest_flag and type_flag both 1, row 3 is written back and not row 0, and spelled_ok
// becomes 1.
int PostCorrectResult(OCN_WORD_CHECK* entry);
// The bits choose the splits in mode 0: 1 side punctuation, 2 inner punctuation, 4 capitals in
// words that start with one, 8 the first capital in other words. The line driver passes 5, then 2,
// then 8, one set before each checking pass.
int PostPretreat(uint32_t language_mask, int mode, OCN_WORD_CHECK* first, int bits);
int PostPretreat_Document(uint32_t language_mask, OCN_WORD_CHECK* first, int bits);
int PostPretreat_NameCard(uint32_t language_mask, OCN_WORD_CHECK* first, int bits);
int PostPretreat_YellowPage(uint32_t language_mask, OCN_WORD_CHECK* first, int bits);
int Pretreat_NoProcess(int value);

// Field typing.
int PST_FieldTypeCheck_DOC(OCN_WORD_CHECK* entry, uint32_t language_mask, int mode);
int PST_field_identify(OCN_WORD_CHECK* entry, int* type);
int PST_field_add_susp(OCN_WORD_CHECK* entry, int type);
int PST_set_upper_alpha_susp_candidate(OCN_WORD_CHECK* entry);
int PST_set_lower_alpha_susp_candidate(OCN_WORD_CHECK* entry);
int PST_field_adjust(OCN_WORD_CHECK* entry, int type);
int PST_to_numeric(OCN_WORD_CHECK* entry);
int PST_to_alphabet(OCN_WORD_CHECK* entry, int type);
int PST_get_susp_candidate(OCN_CHAR* c, uint16_t* out, int kind, int position_class);
int PST_char_type_verify(uint16_t code, int position_class);
int PST_is_case_confused_char(uint16_t code);
int FieldTypeCheck(OCN_WORD_CHECK* entry, uint32_t language_mask);
int PST_FieldTypeCheck(OCN_WORD_CHECK* entry);
int POST_field_identify(OCN_WORD_CHECK* entry, int* type);
int POST_field_determine2(OCN_WORD_CHECK* entry, int* type);
int POST_word_adjust(OCN_WORD_CHECK* entry, int type, uint16_t* row, int* changed);
int isQuotesll(OCN_WORD_CHECK* entry, OCN_CHAR** out);
int PST_FieldTypeAdjust(OCN_WORD_CHECK* entry, uint32_t language_mask);
int POST_lower_char_char_correction(uint16_t* word, int n, OCN_WORD_CHECK* entry);
int POST_str_tolower_correction(uint16_t* word, int n, OCN_WORD_CHECK* entry);
int POST_digit_char_correction(uint16_t* word, int n, OCN_WORD_CHECK* entry);
int PST_calculate_Height(const OCN_CHAR* first, int16_t* x_height, int16_t* tall_height);
int PST_ch_upper_detect(int x_height, int tall_height, int height);
int PST_ch_lower_detect(int x_height, int tall_height, int height);
int PST_ch_upperlower_transformCheck(uint16_t code);

// Word splitting and repairs.
int Pretreat_SidePunc(OCN_WORD_CHECK* first);
int Pretreat_firstmidCh_Upper(OCN_WORD_CHECK* first);
int Pretreat_midCh_Upper(OCN_WORD_CHECK* first);
int Pretreat_MidPunc(OCN_WORD_CHECK* first);
int MarkMidPuncWord(OCN_WORD_CHECK* first);
int CombineSmallChar(OCN_WORD_CHECK* first);
int PostCheckAlNumSimilarWord(OCN_WORD_CHECK* first, OCN_LINE* line);
// Either pointer may be null; both are written only when the result is 1.
int IsAlNumSimilarWord(const OCN_WORD_CHECK* entry, uint16_t* letter, uint16_t* digit);
int is_SimilarWord(const OCN_WORD_CHECK* entry, uint16_t letter, uint16_t digit);
int Is_digit_word(const OCN_WORD_CHECK* entry);
// A null mark lets the first 'l' of the chain be tried, otherwise only one after the mark. Outside
// callers start at depth 0.
int change_l_to_I(OCN_CHAR* first, OCN_CHAR* mark, int depth);
int PostCheckIl(OCN_WORD_CHECK* first);
int is_SimilarChar(uint16_t code, uint16_t letter);
int is_smallwpunct(uint16_t code);
int is_inside(const OCN_RECT* a, const OCN_RECT* b);

// Digit-flag words, letters in digit runs, spelling and suggestions.
int DigitFlagCheck(OCN_WORD_CHECK* entry, uint32_t language_mask);
int PST_DigitFlagCheck(OCN_WORD_CHECK* entry, uint32_t language_mask);
int PST_DigitFlagCheck_ENGLISH(OCN_WORD_CHECK* entry);
int PST_DigitFlagCheck_GERMAN(OCN_WORD_CHECK* entry);
int PST_DigitFlagCheck_FRENCH(OCN_WORD_CHECK* entry);
int PST_has_prefix_digitflag(OCN_CHAR* first, OCN_CHAR* x);
int PST_has_postfix_digitflag(OCN_CHAR* x);
int PST_match_string(OCN_CHAR* start, OCN_CHAR* stop, const char* word, OCN_CHAR** first, OCN_CHAR** last);
int PartialDigitCheck(OCN_WORD_CHECK* entry, uint32_t language_mask);
int PST_PartialDigitCheck(OCN_WORD_CHECK* entry, uint32_t language_mask);
int PST_PartialDigitCheck_ENGLISH(OCN_WORD_CHECK* entry);
int PST_PartialDigitCheck_GERMAN(OCN_WORD_CHECK* entry);
int PST_PartialDigitCheck_FRENCH(OCN_WORD_CHECK* entry);
int PST_GetDigitArea(OCN_CHAR* start, OCN_CHAR** first, OCN_CHAR** last);
int SpellingCheck(OCN_WORD_CHECK* entry, uint32_t language_mask);
// A find sets suggest_flag to 1 with the new reading in candidate row 3. Records of the chain may
// be added or freed on the way.
int SuggestCheck(OCN_WORD_CHECK* entry, uint32_t language_mask);
int PST_SuggestCheck(OCN_WORD_CHECK* entry);
int EasySuggestCandidate(OCN_WORD_CHECK* entry);
int SugggestCheck_Split(OCN_WORD_CHECK* entry);
int SugggestCheck_1to2(OCN_WORD_CHECK* entry, uint16_t from, uint16_t new1, uint16_t new2);
int SugggestCheck_Combine(OCN_WORD_CHECK* entry);
int SuggestCheck_2to1(OCN_WORD_CHECK* entry, uint16_t to, uint16_t a, uint16_t b, int largest_gap);
int PST_Word_SuspCharCheck(OCN_WORD_CHECK* entry);
int bNeedProcCharlist(const OCN_CHAR* first);
int PST_is_similar(const OCN_CHAR* c);
int PST_IsOperator(uint16_t code);

#ifdef __cplusplus
}

namespace glyphon::latin::post {
int PST_BuildWord_Check(uint16_t* word, std::vector<std::vector<uint16_t>>& results, int depth,
                        const std::vector<std::vector<uint16_t>>& lists, const std::vector<int>& positions);

// The spelling the word's suggestion (SuggestCheck) would read the word's
// characters as, each as it is read now; empty when the dictionary knows the
// word or no suggestion is found. The characters are left as they are (a
// suggestion that splits or joins them works on copies).
std::vector<uint16_t> suggestedSpelling(std::span<const OCN_CHAR* const> word);
} // namespace glyphon::latin::post
#endif
