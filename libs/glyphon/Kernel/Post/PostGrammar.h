// Kana grammar of Japanese pages: overlapping triples of characters in a
// line, classed as small hiragana, small katakana, hiragana, katakana,
// symbol or other, take the rule a 6 x 6 x 6 table gives their classes. The
// rules turn small kana whose neighbours admit no small one into their full
// size, and 一 between kana into ー; they never make a kana small. Only first
// candidates are read and written; marks play no part.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { GRAMMAR_SMALL_HIRA = 0, GRAMMAR_SMALL_KATA, GRAMMAR_HIRA, GRAMMAR_KATA, GRAMMAR_SYMBOL, GRAMMAR_OTHER };
enum { GRAMMAR_HIRA_COUNT = 0x82F1 - 0x829F + 1 };

// The vowel row of each hiragana code from ぁ on (0 a .. 4 o, -1 ん).
extern int32_t HiraKana[GRAMMAR_HIRA_COUNT];

int Grammar(PAGEINFO* page);
void Ini(void);
int IsHira(int32_t code);
int IsKata(int32_t code);
int IsSymbol(int32_t code);
int IsSmall(int32_t code);
int TypeCheck(uint16_t code);
int IsFushoku(uint16_t code);
int LooksAlike(const OCR_CHAR* character, int unused);

void RightUp(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR* third);
void CenterUp(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR* third);
void CandR(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR* third);
void YouonHandle(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR* third);
void CheckRightUp(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR* third);
void CheckCenterUp(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR* third);
void CheckLeft(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR* third);
void smallJury(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR* third);
void YouonHiraOne(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR* third);
void YouonHiraTwo(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR* third);
void TurnCenter(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR* third);
void dummy(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR* third);

#ifdef __cplusplus
}
#endif
