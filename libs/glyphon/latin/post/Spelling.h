// The spelling service of the Latin engine: the language's main lexicon and
// the correction lexicon beside the engine (a "wordlist" folder per language
// and "correct.tlx" in the dictionary folder), word checks, corrections and
// suggestions. Words are 16-bit character codes ending with 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#ifdef __cplusplus
extern "C" {
#endif

// Type 1 opens the sessions (0 keeps the type in force); 1, or 0 when a
// session or the main lexicon cannot be opened. A missing correction
// lexicon is legal.
int QX_Init(int type, const char* folder, uint32_t language_mask);
int QX_Term(void);
// 2 known, 4 accepted in a weaker sense (never given here), 0 unknown (also
// when the service is not open or the word is longer than 128 codes).
int QX_CheckWord(const uint16_t* word);
// 3 with the correction lexicon's replacement in out (at most size - 1
// codes and a 0), or 0 with out untouched.
int QX_ChangeWord(const uint16_t* word, uint16_t* out, int size);
int QX_ImportLex(const char* path);
// 1 with the first suggestion (at most size - 1 codes and a 0) and its
// similarity; 0 for a word of more than 80 characters.
int QX_Suggest(const uint32_t* values, int count, uint16_t* out, int size, int16_t* score);
// The main lexicon's path into dest: 1, or 0 when it does not fit.
int GetDicPath(char* dest, size_t size, const char* folder, uint32_t language_mask);

int16_t QXSP_OpenSession(void);
int16_t QXSP_CloseSession(int16_t session);
int16_t QXSP_OpenLex(int16_t session, const char* path);
int16_t QXSP_CloseLex(int16_t session, int16_t lexicon);
int16_t QXSP_CheckWord(int16_t session, const uint16_t* word, uint16_t* replacement, int size);
int16_t QXSP_SetOption(int16_t session, uint32_t option, uint32_t value);
uint32_t QXSP_GetOption(int16_t session, uint32_t option);
int16_t QXSP_CreateLex(int16_t session, const char* path, int language);
int16_t QXSP_AddToLex(int16_t session, int16_t lexicon, const uint16_t* word, int action, const uint16_t* other);
int16_t QXSP_Suggest(int16_t session, const uint16_t* word, uint16_t* buffer, int size, int depth, int16_t* count,
                     int16_t* scores);

// Similarity 0..100 of two words of any length; the longest common
// subsequence's length (and the subsequence, 0-terminated, in out when
// given), -1 for a missing word.
int qxsp_str_similarity(const uint16_t* a, const uint16_t* b);
int qxsp_longest_common_subsequence(const uint16_t* a, const uint16_t* b, uint16_t* out);

// Opening and closing the service around word post-processing and space
// insertion: 1 when the service opened.
int InitialSpellingChecker(const char* folder, uint32_t language_mask);
int TerminateSpellingChecker(void);

#ifdef __cplusplus
}

#include "libs/glyphon/latin/post/SpellingKit.h"

#include <span>

namespace glyphon::latin::post {
// The main lexicon's path for the folder (ending with its separator).
std::string dicPath(const std::string& folder, uint32_t language_mask);

// The checks of a run of words, one after the other, the spelling kit held
// once for them all (so that no other spelling call may come while one
// lives): each word, its codes up to the first 0, answers as QX_CheckWord
// answers it, without a copy or a lock of its own.
class WordChecks {
public:
    WordChecks();
    int check(std::span<const uint16_t> word);

private:
    HeldKit kit_;
    std::u16string word_;
};
} // namespace glyphon::latin::post
#endif
