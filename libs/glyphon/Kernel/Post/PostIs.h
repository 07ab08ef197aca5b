// Character classes of the post-processor: per-code-page tables (digits,
// measure words, words before a quantity, symbol ranges, symbols used with
// digits, bracket pairs) and the predicates the rules ask of a code or of a
// character's candidates. PostInit points the class tables at the rows of
// its code page; before that every table predicate answers 0.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/Post/PostList.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// One digit entry. Entry 0 of a table is a header: value = first entry
// number (1), code = number of entries, attri 0.
typedef struct DIGIT_ENTRY {
    uint16_t value;
    uint16_t code;
    int8_t attri;
    uint8_t extra[3];
} DIGIT_ENTRY;

// Digit types.
enum {
    POST_DIGIT_NUMERAL = 1,
    POST_DIGIT_UNIT = 2,
    POST_DIGIT_WIDE = 4,
    POST_DIGIT_WIDE_ZERO = 5,
    POST_DIGIT_ASCII = 8,
    POST_DIGIT_COUNTER = 16,
    POST_DIGIT_PUNCT = 32
};

// The rows of every code page (index 0 Big5, 1 GB2312, 2 Shift_JIS, 3 KSC).
extern const DIGIT_ENTRY* const pwMultDigitBcr[4];
extern const DIGIT_ENTRY* const pwMultWideCharacterDigit[4];
extern const uint16_t* const pwMultQuan[4];
extern const uint16_t* const pwMultSymbRange[4];
extern const uint16_t* const pwMultSymbForDigit[4];
extern const uint16_t* const pwMultPrequan[4];
extern const uint16_t* const pwMultPostpair[4];

// The rows of the current code page.
extern const DIGIT_ENTRY* digit;
extern const DIGIT_ENTRY* pWideCharacterDigit;
extern const uint16_t *quan, *symb_range, *symb_for_digit, *prequan, *postpair;

int32_t IsSymb(uint16_t code);
int32_t IsSymbForDigit(uint16_t code);
int32_t IsQuan(uint16_t code);
int32_t IsPreQuan(uint16_t code);
int32_t Is1stOfPair(uint16_t code, uint16_t* partner);
int32_t IsAlphabet(uint16_t code);
int32_t IsSpace(uint16_t code);
int32_t IsDig(uint16_t code, const DIGIT_ENTRY** entry);
int32_t IsDigBcr(uint16_t code, const DIGIT_ENTRY* table, const DIGIT_ENTRY** entry);
int32_t IsDigSearchDigit(uint16_t code, const DIGIT_ENTRY* table, const DIGIT_ENTRY** entry);
int32_t IsArabicDig(uint16_t code, const DIGIT_ENTRY** entry);
int32_t KaNaSize(uint16_t code);
int32_t KaNaType(uint16_t code);

int32_t SJIS_LikeKatakana(const OCR_CHAR* character);
int32_t SJIS_LikeHirakana(const OCR_CHAR* character);
int32_t SJIS_LikeHorzLine(const OCR_CHAR* character);
int32_t SJIS_LikeVertLine(const OCR_CHAR* character);
int32_t SJIS_LikeDollarSign(const OCR_CHAR* character);
int32_t SJIS_LikeNi(const OCR_CHAR* character);

int32_t FindCandOcrChar(const OCR_CHAR* character, uint16_t code);
int32_t FindCand(const POSTLIST* cursor, uint16_t code);

// Kana tests on the cursor's character (0 without one).
int32_t LikeKatakana(const POSTLIST* cursor);
int32_t IsKana(const POSTLIST* cursor);
int32_t IsTwoSizeKana(const POSTLIST* cursor);
int32_t IsSmallKana(const POSTLIST* cursor);
int32_t IsBigKana(const POSTLIST* cursor);

#ifdef __cplusplus
}
#endif
