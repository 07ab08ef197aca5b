// Kana trigrams of Japanese pages: the bit table of allowed triples of kana
// classes (the kana trigram file) confirms runs of three characters, never
// a kanji among them, and repairs a dash or bar between katakana into the
// prolonged sound mark.
#pragma once

#include "libs/glyphon/Kernel/Post/PostList.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Trigram classes: 0..82 hiragana, 83..168 katakana, 169 the prolonged sound
// mark, 170 commas, 171 the full stop, 173 digits, 174 kanji, 176 letters,
// 177 openers, 178 closers, 179 the middle dot; -1 none.
enum { TRIGRAM_KANJI = 174 };

int32_t GetTrigramIndex(uint16_t code);
int32_t Trigram_kana_index(int32_t first, int32_t second, int32_t third);
int32_t Trigram_kana(const POSTLIST* first, const POSTLIST* second, const POSTLIST* third);
int32_t Unmark_trigram_kana(POSTLIST* cursor);
int32_t Unmark_trigram_katakana(POSTLIST* cursor);
int32_t Unmark_and_Change_digits_alphabet(POSTLIST* cursor);
int32_t ReUnmark_and_Change_digits_alphabet(POSTLIST* cursor, PAGEINFO* page);

#ifdef __cplusplus
}
#endif
