// The ideograph classifier: grouping into candidate classes by the coarse
// cluster features, staged T matching of the grouped classes, and the Chinese
// character recognisers built on them (quality rules, the stroke-count rule
// for ideographs made of horizontal strokes and boxes, the new-T, pure-T and
// subset variants, and the re-ordering of a word candidate list).
//
// All of it works on the shared character image (char_image, recog_turn,
// recog_image), the loaded databases and the k-best list; one character at a
// time.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <cstdint>
#ifdef __cplusplus
#include <vector>
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    RECOG_FUZZY_SETS = 6,
    RECOG_SUBSET_CAPACITY = 1024, // cached subset class lists and ranked subset codes
    RECOG_RELATION_MAX = 2999     // list entries the relation re-ordering considers
};

// ---- Grouping ----
extern int32_t recog_CustomClusNum;               // the character's cluster count while grouping runs
extern int32_t class_num;                         // classes grouping left in mid_class
extern int32_t recog_clusters[RECOG_SUBSET_CAPACITY]; // nearest cosine clusters, best first
int grouping(int quality, OCR_CHAR_IMAGE* image, int32_t* count);
int grouping_by_cosine_feat(OCR_CHAR_IMAGE* image, uint8_t* nearSet, uint8_t* farSet, int setBytes, int nearCount,
                            int total);
int grouping_by_pher_feat(OCR_CHAR_IMAGE* image, uint8_t* nearSet, uint8_t* farSet, int setBytes, int nearCount,
                          int total);
int grouping_by_TGrad_feat(OCR_CHAR_IMAGE* image, uint8_t* nearSet, uint8_t* farSet, int setBytes, int nearCount,
                           int total);

// ---- Staged T matching ----
extern int32_t BLOCK_SORT_NO, EXHAUSTIVE_NO, T_START, REMAIN_T_DIM;
extern int32_t member_no, recog_opt_num;
extern KBEST_NODE posi2[RECOG_KBEST_CAPACITY];
int get_middle_I_distance(int cls, int quality, int multiFont);
int get_middle_II_distance(int cls, int quality, int multiFont);
int get_fine_distance(int cls, int quality, int multiFont);
void tu_match(int quality, const int32_t* classes, int count);
void t_match(int quality);
void tu_match_for_relation(int quality, int32_t* classes, int count);

// ---- Chinese characters ----
extern uint8_t ValidEng[128];
extern int32_t ExpandKanaSetLoaded, CityKeywordSetLoaded;
extern int32_t ExpandKanaCnt, CityKeywordCnt;
extern int32_t CityKeywordSet[RECOG_SUBSET_CAPACITY];
int recognize_chinese_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
int recognize_chinese_character_by_new_Tfeat(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
int recognize_chinese_character_by_pure_Tfeat(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
int process_fuzzy_chinese(OCR_CHAR* ch, OCR_CHAR_IMAGE* image, int limit);
int get_chinese_fuzzy_set(const OCR_CHAR* ch);
int select_from_chinese_fuzzy_set(OCR_CHAR* ch, int set, int crossCount);
int get_cross_cnt_of_from_chinese(const uint8_t* turned, int firstRow, int lastRow, int rowBytes, int lastByte);
int inside_learning_character_set(int code);
void combine_relation_and_grouping(int16_t* codes, int count, OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
int convert_index_to_position(const int16_t* codes, int count, int32_t* classes, int32_t* found);
int recognize_character_by_interested_set(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, const int32_t* classes, int count);
int recognize_Interested_set_by_new_T_feature(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, const int16_t* codes, int count,
                                              int16_t* outCodes, int32_t* outCount);
int recognize_expand_kana_character_by_new_T_feat(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
int recognize_keyword_of_city_by_new_T_feat(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
int recognize_kana_by_new_T_feat(OCR_CHAR_IMAGE* image, OCR_CHAR* ch);
int calculate_feature_of_one_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, double* feature);
int get_engine_feat_dim(void);

// Splits the character at the cut position (a column in a horizontal line,
// direction 104; a row in a vertical one, 118) into itself and a new record
// linked after it, and reads both again. Always 1; when no record can be
// had, the character is left as it was.
int SplitCharacterIntoTwoPart(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int position, int direction);

#ifdef __cplusplus
}

namespace glyphon::classify {
// The classes the grouping rules keep for this quality, ascending, however
// many: grouping() hands the matching stages the first RECOG_MAX_MIDDLE of
// them; the neural ranking scores them all. Computes the coarse features.
void groupingOffers(int quality, OCR_CHAR_IMAGE* image, std::vector<int32_t>& classes);
// Heavy strokes: the first candidate that is an ideograph or a single-byte
// character not taken for strokes swaps places with the first candidate.
void promoteForHeavyStrokes(OCR_CHAR* ch);
// The common start of the Chinese classifiers: font face, size rule,
// decoding into char_image, transposed image and byte map. False when the
// character was made a reject.
bool startChineseCharacter(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, bool evaluate);
} // namespace glyphon::classify
#endif
