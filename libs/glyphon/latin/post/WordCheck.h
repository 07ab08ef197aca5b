// The word check list: a text line cut into words (or pieces of words) for
// word post-processing, each entry with its codes, seven candidate rows the
// word checks fill and a state flag per row. While the list exists the
// characters of each entry form a chain of their own; the line keeps owning
// them, the list owns only its entries.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { OCN_WORD_CODES = 128, OCN_WORD_ROWS = 7 };

typedef struct OCN_WORD_CHECK {
    uint16_t codes[OCN_WORD_CODES]; // as last initialised; a code 0 stored as 127
    uint16_t cand_rows[OCN_WORD_ROWS][OCN_WORD_CODES];
    uint16_t process_mark; // 0 check next pass, 1 leave out of it, 2 never check
    int16_t field_type;    // 0 alphanumeric, 1 alphabetic, 2 numeric, 3 upper, 4 lower, -1 not identified
    int16_t type_flag;     // row 0
    int16_t spelled_ok;    // 1 accepted, 0 not, -1 not checked
    int16_t suggest_flag;  // row 3
    int16_t digitflag_flag; // row 1
    int16_t partdigit_flag; // row 2
    int16_t case_flag;     // row 4
    int16_t spellfix_flag; // row 6
    int16_t char_count;
    uint16_t prev_code;
    uint16_t next_code;
    OCN_CHAR* char_list;
    struct OCN_WORD_CHECK* next;
} OCN_WORD_CHECK;

// 1 with the first entry in *first when at least one entry was made; 0 (and
// the line untouched) otherwise.
int CreateWordCheckList(OCN_LINE* line, OCN_WORD_CHECK** first);
// The line's characters one chain again, every entry freed; 1.
int FreeWordCheckList(OCN_WORD_CHECK* first);
int SetWordCheckInfo(OCN_WORD_CHECK* entry);
int MarkProcessWord(OCN_WORD_CHECK* first);

#ifdef __cplusplus
}
#endif
