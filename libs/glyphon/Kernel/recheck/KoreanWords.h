// Korean words mended by the word list: a syllable of a word read as a
// look-alike (배포관 for 배포판, 테비안 for 데비안) takes the candidate that
// makes the word's start a longer word of the list.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/Post/ZirkBin/ZirkBin.h"

#ifdef __cplusplus
extern "C" {
#endif

// Each word of the line (syllables between word gaps, blanks and other
// characters): the longest start of the word that the dictionary holds, of
// two syllables or more, is found for its reading (a syllable longer when a
// form of 하다 follows it: 설치하 is a verb of 설치) and for the reading with
// one syllable changed to one of its next two syllable candidates; the
// change that makes the longest such start, of three syllables or more,
// longer than the reading's own and reaching the changed syllable, is made
// (its candidate goes first, the others keep their order behind it).
// Answers how many characters changed; -2 for a null line, 0 without a
// dictionary.
int repair_korean_words(OCR_LINE* line, _TypeDefLoadZirkBinParam* dictionary);

#ifdef __cplusplus
}
#endif
