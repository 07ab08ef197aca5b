// Candidate promotion and word forming: the operations with which the change
// rules bring a candidate forward (under the change lock and the Japanese
// kana guard) and turn a run of characters into a dictionary key.
#pragma once

#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostList.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { MAX_WRD = 30, POST_PROMOTED_MARK = 24, USERDIC_LIMIT = 12 };

int32_t DonotChangeAnyMore(const OCR_CHAR* character);
int32_t PushIndex(POSTLIST* cursor, int order, int32_t index);
int32_t PushIndexOcrChar(OCR_CHAR* character, int order, int32_t index);
int32_t PushChOcrChar(OCR_CHAR* character, int order, uint16_t code);
int32_t PushCh(POSTLIST* cursor, int order, uint16_t code);
void PushIndex1(POSTLIST* cursor, int from, int to, int32_t index);
void PushIndex1OcrChar(OCR_CHAR* character, int from, int to, int32_t index);
void SwitchCh(POSTLIST* cursor, int first, int second);

// word: 2 * (n + 1) bytes; codes and indexes: n entries each. The two last
// buffers are the callers' and stay untouched.
int32_t CollectCodes(const POSTLIST* cursors, int32_t* ordinals, uint8_t* word, uint16_t* codes,
                     int32_t* indexes, void* unused1, void* unused2);

// The kernel indexes the similar-character connection table suggests for the
// character from its previous or its next character, re-ranked by matching
// the character's image. *list is an OCR_malloc buffer that this enlarges
// with OCR_realloc (the caller frees it). 1 when built; 0 without the table
// or a character, or when the list cannot be enlarged (the old list stays,
// *count 0).
int32_t GetRelationFromNeighborhood(const OCR_CHAR* previous, const OCR_CHAR* next, OCR_CHAR* character,
                                    OCR_PAGE_IMAGE* page, int32_t* count, int16_t** list, int addOwn);

// Kernel indexes of a text of the recognition code page (line feeds
// skipped); 0 when a lead byte ends the text or more than capacity characters.
int32_t CodesToIndexs(const char* text, int32_t* indexes, int capacity);

// Character-list editing: records come from char_alloc and go back with
// char_free. Copies keep everything but the component list.
int32_t CountOcrCharNum(const OCR_CHAR* first);
int32_t CountOcrLineCharNum(const OCR_LINE* line);
int32_t DuplicateToEndOfLineOcrChar(const OCR_CHAR* first, OCR_CHAR** copy);
int32_t DuplicateToEndOfLine(const OCR_LINE* line, OCR_CHAR** copy);
int32_t DuplicateOcrChar(const OCR_CHAR* first, OCR_CHAR** copy, int n);
int32_t DuplicateOcrChar2(const OCR_CHAR* first, const OCR_CHAR* stop, OCR_CHAR** copy);
int32_t InsertOcrCharInOneLine(OCR_LINE* line, OCR_CHAR* chain);
int32_t DeleteNextOcrChar(OCR_CHAR* character);
int32_t InsertNextOcrChar(OCR_CHAR* character, OCR_CHAR* chain);
int32_t OverlappedNextOcrChar(OCR_CHAR* character, OCR_CHAR* chain);
int32_t OverlappedOcrChar(OCR_CHAR** head, OCR_CHAR* target, OCR_CHAR* chain);
int32_t DeleteOcrCharToTail(OCR_CHAR** head, OCR_CHAR* character);
int32_t AppendOcrToTail(OCR_CHAR* chain1, OCR_CHAR* chain2);

// --- Changes by dictionaries -----------------------------------------------------
// Rows first..last of the word-dictionary pattern table (343 rows); words are
// looked up in the loaded word dictionary. Each answers 1.
int32_t Change_JDic(POSTLIST* cursor, int32_t first, int32_t last);
int32_t Change_CDic(POSTLIST* cursor, int32_t first, int32_t last);
int32_t Change_JDic_All_Kanzi(POSTLIST* cursor);
// The first `rows` (at most 18) user-dictionary patterns; -1 when the page
// holds fewer characters than the longest of them.
int32_t Change_Hidden_Dic(const HIDDIC* dictionary, POSTLIST* cursor, int32_t rows);
int32_t Change_common_error(POSTLIST* cursor);
int32_t Change_common_error_11(POSTLIST* cursor);
int32_t Change_common_error_Wa(POSTLIST* cursor);
// A pair rule accepts (first character, its ordinal, second, its ordinal)
// with non-zero; a null rule accepts every pair.
typedef int32_t (*POST_PAIR_RULE)(const POSTLIST* first, int firstOrdinal, const POSTLIST* second,
                                  int secondOrdinal);
int32_t Change_connect_word(POSTLIST* cursor, int32_t count, POST_PAIR_RULE rule);
int32_t Change_connect_word1(POSTLIST* cursor, int32_t first, int32_t last, POST_PAIR_RULE rule);

// --- Changes by similar characters in context ------------------------------------------
int32_t Change_Similar(POSTLIST* cursor);
int32_t Change_Similar1(POSTLIST* cursor);
int32_t Change_format(POSTLIST* cursor);
int32_t Change_test(POSTLIST* cursor, PAGEINFO* page);
int32_t Traverse(int32_t codePage, int32_t index);
// 1 when the character is small beside its neighbour in the line (the one
// before it, else the one after it), by the top and bottom edges in
// horizontal lines and the left and right edges in vertical ones.
int32_t smallx(const POSTLIST* cursor);
int32_t Merge_(double widthRatio, double heightRatio, const POSTLIST* cursor);
int32_t IsTrue_(const POSTLIST* cursor);

#ifdef __cplusplus
}
#endif
