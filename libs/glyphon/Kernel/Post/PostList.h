// The post-processing cursor: walks the page tree (blocks, sub-blocks, lines,
// characters) in reading order, forwards and backwards, with or without an
// end-of-line position after each line, peeks at neighbouring candidates and
// writes a new candidate. A cursor is a plain value; copies walk on their own.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { MAX_RESULT_CAND = 10, POST_EOL_INDEX = -13, JAPANESE_SJIS = 2 };

typedef struct POSTLIST {
    int32_t index;         // index last given first place by SetCode on this cursor
    OCR_BLOCK* block;      // null past the last block
    OCR_SUBBLOCK* subblock;
    OCR_LINE* line;
    OCR_CHAR* ch;          // null at an end of line and past the end
    int32_t eol;           // 1 on the end of the line
    OCR_BLOCK* first;      // the block the walk started from: backward steps stop there
} POSTLIST;

void InitPostList(POSTLIST* cursor, OCR_BLOCK* block);
int32_t PickCh_(POSTLIST* cursor);
int32_t PickCh(const POSTLIST* src, POSTLIST* dst);
int32_t PickLine(const POSTLIST* src, POSTLIST* dst);
int32_t PickSubBlock(const POSTLIST* src, POSTLIST* dst);
int32_t PickBlock(const POSTLIST* src, POSTLIST* dst);
int32_t AssignNextPostList(POSTLIST* dst, const POSTLIST* src);
int32_t PostGetFirstCh(POSTLIST* cursor);
OCR_CHAR* PostGetTailOcrChar(OCR_CHAR* character);

int32_t MoveToNextChWithEOL(POSTLIST* cursor);
int32_t PickChWithEOL(const POSTLIST* src, POSTLIST* dst);

int32_t* NextIndexs(const POSTLIST* src, POSTLIST* dst);
int32_t* JustNextIndexs(const POSTLIST* src, POSTLIST* dst);
int32_t NextIndex(const POSTLIST* src, POSTLIST* dst, int order);
int32_t JustNextIndex(const POSTLIST* src, POSTLIST* dst, int order);
uint16_t NextCode(const POSTLIST* src, POSTLIST* dst, int order);
uint16_t JustNextCode(const POSTLIST* src, POSTLIST* dst, int order);

OCR_CHAR* GetPrevCh(const POSTLIST* cursor);
OCR_CHAR* GetPrevChWithEOL(const POSTLIST* cursor);
OCR_LINE* GetPrevLine(const POSTLIST* cursor);
OCR_SUBBLOCK* GetPrevSubBlock(const POSTLIST* cursor);
OCR_BLOCK* GetPrevBlock(const POSTLIST* cursor);
int32_t PickPrevBlock(const POSTLIST* src, POSTLIST* dst);
int32_t PickPrevSubBlock(const POSTLIST* src, POSTLIST* dst);
int32_t PickPrevLine(const POSTLIST* src, POSTLIST* dst);
int32_t PickPrevCh(const POSTLIST* src, POSTLIST* dst);
int32_t PickPrevChWithEOL(const POSTLIST* src, POSTLIST* dst);
int32_t BackwardCh(const POSTLIST* src, POSTLIST* dst, int n);
int32_t* PrevIndexs(const POSTLIST* src, POSTLIST* dst);
int32_t* JustPrevIndexs(const POSTLIST* src, POSTLIST* dst);
int32_t PrevIndex(const POSTLIST* src, POSTLIST* dst, int order);
int32_t JustPrevIndex(const POSTLIST* src, POSTLIST* dst, int order);
uint16_t PrevCode(const POSTLIST* src, POSTLIST* dst, int order);
uint16_t JustPrevCode(const POSTLIST* src, POSTLIST* dst, int order);

int32_t PickCand(const POSTLIST* cursor, int order);
int32_t CheckIndex(const POSTLIST* cursor, int32_t index);
int32_t CheckIndexFullLength(const POSTLIST* cursor, int32_t index);
int32_t CheckIndexFullLengthOcrChar(const OCR_CHAR* character, int32_t index);
int32_t SetCode(POSTLIST* cursor, uint16_t code, int order);
int32_t SetCodeOcrChar(OCR_CHAR* character, uint16_t code, int order);

#ifdef __cplusplus
}
#endif
