// Text left inside pictures and noise lines inside text: the line
// statistics the decisions read, and the moves of a line into a sub-block
// of its own and of a character into a line of its own.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Whether the character's code and shape key are one of the pairs the
// recogniser reads with confidence.
int HighConfidentChar(const OCN_CHAR* c);
// Letters and digits, punctuation (the middle dot too; brackets, $ and %
// not), and the confidently read characters among the rest.
void Detect_Line_Info(const OCN_LINE* line, int* alnum, int* punct, int* sure);
// 1 when at least three other characters of the line lie inside c's box.
int isHorzEnvelopChar(const OCN_LINE* line, const OCN_CHAR* c);
// Moves *cur (the line after *prev, or S's first line when *prev is null)
// into a new sub-block of the given type linked right after S; *cur then
// names the next line. 1 moved; 0 (the line stays, *prev becomes it) when
// no sub-block can be had or the arguments are missing.
int Creat_New_SubBlock(OCN_LINE** prev, OCN_LINE** cur, OCN_SUBBLOCK* S, int type);
// Moves the character *cur (after *prev, or L's first when *prev is null)
// into a new line linked after L; *cur then names the next character. 1
// moved; 0 (the character stays, *prev becomes it) when no line can be had.
int Creat_New_Line(OCN_CHAR** prev, OCN_CHAR** cur, OCN_LINE* L, OCN_SUBBLOCK* S);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Noise lines: 1 when the line's characters say it is no text.
int Filter_noise_with_charInfo(const OCN_LINE* L);
// 1 when every line around L in other sub-blocks (at least three) belongs
// to a picture or undefined sub-block.
int Filter_noise_with_aroundln(const OCN_BLOCK* blocks, const OCN_SUBBLOCK* S, const OCN_LINE* L);
// Move the noise lines of text sub-blocks into the picture sub-block they
// overlap (the first in block order); text sub-blocks left empty are freed.
void Delete_noise_with_charInfo(OCN_BLOCK* blocks);
void Delete_noise_with_aroundln(OCN_BLOCK* blocks);
// Both of the above; 1.
int FilterImgNoise_From_TextLine(OCN_BLOCK* blocks);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Mean short and tall heights and narrow and wide widths of the line's
// letters and digits (0 where a class is absent or too close to the other).
void Calc_Ht_Wd(const OCN_LINE* line, int* shortH, int* tallH, int* narrowW, int* wideW);
// The nearest line of more than 5 characters in another text sub-block;
// mode 1 only inside S's box and within 10 line heights. Null for none.
const OCN_LINE* Find_NearLine(const OCN_BLOCK* blocks, const OCN_SUBBLOCK* S, const OCN_LINE* L, int mode);
// 1 when the candidate line Q of S reads as text beside its near line.
int Detect_is_TextLine(const OCN_BLOCK* blocks, const OCN_SUBBLOCK* S, const OCN_LINE* Q, int sure, int mode);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Splits characters enveloping three others into lines of their own (1 when
// any moved), else 1 when a thin rule-like line lies in the top or bottom
// quarter of S.
int Detect_AboveUnderline(OCN_SUBBLOCK* S);
// 1 when S holds only a period or quotation mark just after the end of a
// text line.
int is_punc_at_end(const OCN_BLOCK* blocks, const OCN_SUBBLOCK* S);
// Text lines of picture sub-blocks into text sub-blocks of their own, and
// undefined sub-blocks that read as text made text; 1.
int PeelTextLine_From_ImgUndefSblk(OCN_BLOCK* blocks);

#ifdef __cplusplus
}
#endif
