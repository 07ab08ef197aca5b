// Working buffers of one sub-block's two readings (the kernel's own and the
// Latin engine's): one WORK_CHAR per character with the evidence it carries,
// one WORK_WORD per word the spelling check accepts; the temporary blanks that
// separate words for the spelling check; the code classes the comparison of
// the two readings consults.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// One character of a reading. Field names that are C++ keywords carry a
// trailing underscore.
typedef struct WORK_CHAR {
    OCR_CHAR* char_;    // the character (not owned)
    int32_t rect[4];    // its ori_coord: left, top, right, bottom
    int16_t link;       // record of the other reading overlapping most; -1 none
    int32_t code;       // first candidate code, possibly rewritten
    char ascii;         // GetValidAsciiCode(code)
    int8_t class_;      // decision class 0..4
    int8_t vote_score;  // score byte of the English voting recognizer
    int16_t word_len;   // letters of the accepted word covering the record
    int16_t word_no;    // number of that word; -1 none
    uint32_t flags;     // WCF_* evidence flags
} WORK_CHAR;

// One accepted word.
typedef struct WORK_WORD {
    int16_t first;       // index of the first record
    int16_t last;        // index of the last record
    int16_t length;      // letters checked
    int16_t split;       // record at which the word crosses a line end
    int16_t number;      // the word's own index
    int32_t english;     // 1 once confirmed English
    int32_t spans_lines; // 1 when the word continues on the next line
    int32_t thin;        // 1 when more than 70 % of its letters are thin
    int32_t rect[4];     // union of its characters' page rectangles; starts empty
} WORK_WORD;

// Evidence flags of WORK_CHAR::flags.
enum {
    WCF_TAKEN = 0x00000200u,
    WCF_LONG_WORD = 0x00000400u,
    WCF_CHINGLISH = 0x00000800u,
    WCF_SYMBOL = 0x00001000u,
    WCF_LETTER_WORD = 0x00002000u,
    WCF_DIGIT_LIKE = 0x00004000u,
    WCF_DIGIT_AREA = 0x00008000u,
    WCF_LATIN_PIECES = 0x00040000u,
    WCF_REJECTED = 0x00080000u,
    WCF_LATIN_LIKE = 0x00100000u,
    WCF_ENGLISH = 0x00200000u,
    WCF_CPNT_MATCH = 0x00400000u,
    WCF_CLONE = 0x00800000u,
    WCF_VOTED = 0x01000000u,
    WCF_AGREED = 0x02000000u,
    WCF_TRIGRAM_OK = 0x04000000u,
    WCF_DICT_WORD = 0x08000000u,
    WCF_UNMARKED = 0x10000000u,
    WCF_LOW_DISTANCE = 0x20000000u,
};
#define WCF_CJK_FIRM 0x80000000u

// Characters in all lines of the sub-block (0 for null).
int GetNumberOfCharacterInSubblock(OCR_SUBBLOCK* subBlock);
// Temporary blanks (code -32, work_mark 1) at the head of every line and in
// gaps wider than five pitches; always 1.
int AddBlankCharacterForSpellingCheck(OCR_SUBBLOCK* subBlock);
// Frees the temporary blanks; 1 (0 for null).
int RemoveBlankCharacterForSpellingCheck(OCR_SUBBLOCK* subBlock);
// Frees the characters a repair replaced (char_type 8); 1 (0 for null).
int RemoveRedundantResult(OCR_SUBBLOCK* subBlock);
// Allocates the zero-filled buffers (2n + 32 records each, n the characters
// of the sub-block now; either pointer may be null). A buffer that cannot be
// had is returned null. The caller frees them with OCR_free. 1, 0 for null.
int PrepareWorkingBufferForRecognitionResult(OCR_SUBBLOCK* subBlock, WORK_CHAR** chars, WORK_WORD** words);
// One record per character of the sub-block, in reading order, into a buffer
// prepared for it (characters beyond the room it was prepared with are left
// out); 1, 0 when an argument is null.
int RecordRecognitionResultToWorkingBuffer(OCR_SUBBLOCK* subBlock, WORK_CHAR* chars, int* count);
char GetValidAsciiCode(int code);
int BeEnglishLike(int code, int codePage);
int BeChinglish(int code, int codePage);
int BeThinEnglish(int byte);

// Typical recognition error of a sub-block's or a block's ideographs (the
// latter over its sub-blocks that are not pure English); 1.
int get_average_error_count_per_sblk(OCR_SUBBLOCK* subBlock, int* typical);
int get_average_error_count_per_block(OCR_BLOCK* block, int* typical);

#ifdef __cplusplus
}
#endif
