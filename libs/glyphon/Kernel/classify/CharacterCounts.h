// How often each character of a code page occurs in the words its
// post-processing dictionary is made from, one little-endian 32-bit count
// per kernel code of the counted range, in code order, in the common folder:
// the Hangul syllables of KS C 5601 ("sylf_ksc.tbl") and the ideographs of
// Big5 ("charf_big.tbl"). Look-alikes differ by one short stroke (다 and 디,
// 을 and 올; 統 and 鮪, 數 and 敦), and where the image leaves them close the
// language's own frequencies settle them.
#pragma once

#include <cstdint>

#define KSC_SYLLABLE_COUNTS_FILE "sylf_ksc.tbl"
#define BIG5_CHARACTER_COUNTS_FILE "charf_big.tbl"

// The Big5 ideographs counted: the frequently used ones, the less frequently
// used ones and the seven ideographs the code page adds after them (裏 恒 墻).
enum { BIG5_FIRST_COUNTED = 1, BIG5_LAST_COUNTED = 13060 };

#ifdef __cplusplus
extern "C" {
#endif

// Code pages are numbered as recog_language numbers them (0 Big5 .. 3 KS C
// 5601).

// The file name of the code page's counts and the kernel codes it counts,
// first to last; null (first and last 0) for a code page without counts.
const char* character_counts_file(int codePage, int* first, int* last);

// 1 when the code page's counts of the common folder are loaded (read once
// per folder), -1 when the file is missing or not exactly one count per
// counted code, or the code page has none.
int Load_character_counts(int codePage);
void release_character_counts(void);

// How often the code occurs in the words; -1 without the counts or for a
// code they do not hold.
int64_t character_count(int codePage, int code);

// A neural distance made longer the rarer the code is on a page of the code
// page: a character seen often enough keeps its distance; an unseen one, or
// one the counts do not hold (a hanja on a Korean page), gets the most.
// Without the counts every distance is kept.
int32_t weighed_distance_by_counts(int codePage, int code, int32_t distance);

#ifdef __cplusplus
}
#endif
