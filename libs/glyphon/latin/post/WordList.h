// The word list of a line: its words as the line and block attribute
// passes and the template re-combination walk them. The list owns only its
// entries; the characters stay the line's.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FRE_WORD {
    OCN_CHAR* first_char;
    int16_t mean_pitch; // mean distance between neighbouring centres, 0 for one character
    uint16_t char_count;
    struct FRE_WORD* next;
} FRE_WORD;

// 1 with the list's head in *head; 0 (and no list) for a missing or empty line.
int CreateWordlist(OCN_LINE* line, FRE_WORD** head);
int FreeWordList(FRE_WORD* head);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <vector>

namespace glyphon::latin::post {

// The characters of a word: at most its count, never past the line's end.
inline std::vector<OCN_CHAR*> charsOf(const FRE_WORD* w)
{
    std::vector<OCN_CHAR*> out;
    OCN_CHAR* c = w->first_char;
    for (int i = 0; c && i < w->char_count; ++i, c = c->next)
        out.push_back(c);
    return out;
}

} // namespace glyphon::latin::post
#endif
