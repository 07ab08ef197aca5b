// Character classes and type codes: how tall a code's glyph is, whether it
// reaches below the baseline, whether its case shows only by size or
// position, and small confusion groups. Pure functions over 16-bit codes.
#pragma once

#include <array>
#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Type-code bits.
enum {
    FRE_TYPE_DESCENDER = 1,
    FRE_TYPE_MARKED_SMALL = 2,
    FRE_TYPE_SHORT = 4,
    FRE_TYPE_HIGH = 8,
    FRE_TYPE_XLONG = 16,
    FRE_TYPE_MIDDLE = 32,
    FRE_TYPE_CASE_BY_POSITION = 64,
    FRE_TYPE_CASE_BY_SIZE = 128
};

enum { FRE_BASE_TABLE_SIZE = 96, FRE_EURO_TABLE_SIZE = 227, FRE_GREEK_TABLE_SIZE = 73,
       FRE_CASE_PAIRS = 79 };

int GetCharTypeCode(uint16_t code);
int ishigh(uint16_t code);
int isshort(uint16_t code);
int isxlong(uint16_t code);
int ismiddle(uint16_t code);
int isposc(uint16_t code);
int iscasec(uint16_t code);
int isabovebaseline(uint16_t code);
int isTallLow(uint16_t code);
int isTallHigh(uint16_t code);
int isSametype(uint16_t a, uint16_t b);
int isHighPunc(uint16_t code);
int isSepaSym(uint16_t code);
int isBracket(uint16_t code);
int isbasechar(uint16_t code);
int isbroken(uint16_t code);
int islowvow(uint16_t code);
int isupvow(uint16_t code);
int isvowel(uint16_t code);
int is1Il(uint16_t code);
int is0O(uint16_t code);
int is2Z(uint16_t code);
int is5S(uint16_t code);
int is1lI2Z5S0O(uint16_t code);
int ispunc(uint16_t code);
int isAlphaPrev(uint16_t code);
int isRandomPrev(uint16_t code);
int isPrevPunc(uint16_t code);
uint16_t unitowlower(uint16_t code);
uint16_t unitowupper(uint16_t code);
int uniiswlower(uint16_t code);

#ifdef __cplusplus
}

// The three type-code tables (ASCII 32..127; U+00A1..U+017F then
// U+01FA..U+01FD; U+0386..U+03CE) and the case pairs (capital, small).
extern const std::array<uint8_t, FRE_BASE_TABLE_SIZE> fre_base_height_tbl;
extern const std::array<uint8_t, FRE_EURO_TABLE_SIZE> fre_euro_height_tbl;
extern const std::array<uint8_t, FRE_GREEK_TABLE_SIZE> fre_greek_height_tbl;
extern const std::array<std::array<uint16_t, 2>, FRE_CASE_PAIRS> fre_uni_upper_lower_tab;
#endif
