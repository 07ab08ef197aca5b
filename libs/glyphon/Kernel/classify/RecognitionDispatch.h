// Recognition of one character: dispatch by the recogniser type that
// character cutting gave it, the small recognisers for symbols, kana and the
// VAROZ sub-engine, the evaluation mode, and the k-best insertion sort with
// which every distance-based classifier keeps its best classes.
//
// Candidate lists: cand_count (nCandidate) valid entries of cand_code (Code,
// best first) and cand_dist (Distance, smaller is better). A negative code -c
// is the single-byte character c, -64 the reject code, 0 an empty slot.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    RECOG_KBEST_CAPACITY = 1024,
    RECOG_MIN_EXTENT = 8,      // right - left and bottom - top below this: rejected unseen
    RECOG_EVAL_MODE = 17,      // OCR_PAGE_IMAGE::mode of the evaluation mode
    RECOG_EVAL_START = 15,
    RECOG_EVAL_KANA_REJECT = 9,
    RECOG_VAROZ_OPTION = 131156,
    RECOG_NO_DISTANCE = 32767
};

// Recogniser types (char_type / nType) the dispatch knows.
enum {
    RECOG_TYPE_KEEP = 0,
    RECOG_TYPE_CHINESE = 1,
    RECOG_TYPE_SYMBOL = 2,
    RECOG_TYPE_LATIN_IN_CJK = 3,
    RECOG_TYPE_LATIN = 4,
    RECOG_TYPE_KANA_FIRST = 11,
    RECOG_TYPE_KANA_LAST = 15,
    RECOG_TYPE_VAROZ = 17
};

// One entry of the k-best list: distance, class, and the link inside the list.
typedef struct KBEST_NODE {
    int32_t distance;
    int32_t cls;
    struct KBEST_NODE* next;
} KBEST_NODE;

// The ranked output of end_insert, ascending by distance. (The list's head
// and node storage stay inside the k-best list: plain names such as `last`
// would clash with other code linked beside the engine.)
extern KBEST_NODE recog_kbest_rank[RECOG_KBEST_CAPACITY];

// Evaluation mode and training flag of the current character.
extern int32_t recog_training;
extern int32_t alfa_flag;
extern int32_t alfa_correct;
extern int32_t* alfa_status;
extern int32_t* alfa_class_num;

// Request and answer of the VAROZ sub-engine.
typedef struct VAROZ_REQUEST {
    int16_t width;
    int16_t height;
    int16_t bit_offset;
    int16_t row_bytes;
    const uint8_t* bits;
} VAROZ_REQUEST;
typedef struct VAROZ_ANSWER {
    uint16_t code;
    uint16_t similarity; // 0..3
    int32_t distance;    // city-block distance to the template
} VAROZ_ANSWER;

int recognize_one_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int vertical);
int recognize_symbol_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
int recognize_solid_symbol_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
int recognize_kana_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int rotate, int classSet, int method);
int recognize_VAROZ_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int rotate);
int VAROZ(OCR_CHAR_IMAGE* image, int* similarity);

// 1 when the character's page rectangle is too small to be read.
int recog_too_small(const OCR_CHAR* ch);
// Makes the character a reject: code -64 alone, every other slot empty.
void recog_reject_character(OCR_CHAR* ch);

void ini_insert(void);
// Offers (distance, cls); i is the insertion number (0, 1, 2, ... in call
// order), k the capacity (at most RECOG_KBEST_CAPACITY).
void insert_sort(int distance, int cls, int i, int k);
// Writes the list into recog_kbest_rank, ascending: the n kept entries go to slots
// k - n .. k - 1 (slots below keep their contents). Answers n.
int end_insert(int k);
// Copies the ranked entries that end_insert(k) answered n for into the
// character's candidates (codes through recog_Cname), at most ten; cand_count
// says how many, the other slots are emptied, and nothing ranked makes a
// reject. Answers the count.
int copy_kbest_candidates(OCR_CHAR* ch, int k, int n);

#ifdef __cplusplus
}

namespace glyphon::classify {
// Starts the evaluation of the character when the page is in evaluation mode
// (its status set to the start value, its correct class and the page's class
// counter noted); otherwise evaluation is off.
void startEvaluation(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
} // namespace glyphon::classify
#endif
