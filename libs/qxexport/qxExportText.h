/*
 * qxExport: the layout-preserving plain-text writer and the spreadsheet-style
 * writers (CSV, SYLK, Excel). Part of the library's public interface; see
 * qxExport.h for the records.
 */
#ifndef QXEXPORT_QXEXPORTTEXT_H
#define QXEXPORT_QXEXPORTTEXT_H

#include "libs/qxexport/qxExport.h"

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A rectangle of the character grid, all bounds inclusive. */
typedef struct EM_GridRect {
  /* Both ends belong to the rectangle: Row 3 with RowEnd 5 spans 5 - 3 + 1 = 3 rows, and a single
     row has Row equal to RowEnd. */
  int32_t Row;
  int32_t RowEnd;
  /* The fields run top, bottom, left, right, the order the page rectangles of EM_TEXT_IfRectWrap
     also use, unlike the x, y, width, height of EM_isRectOverlap. */
  int32_t Col;
  int32_t ColEnd;
} EM_GridRect;

/* Overlap flags of EM_TEXT_IfRectWrap: move A right, B right, A down, B down. */
enum { EM_WRAP_A_RIGHT = 1, EM_WRAP_B_RIGHT = 2, EM_WRAP_A_DOWN = 4, EM_WRAP_B_DOWN = 8 };

/* ---- Plain text: block index ---- */
EM_API int32_t EM_TEXT_IsDoubleChar(const EM_Char* ch, int32_t format);
EM_API void EM_TEXT_GiveIndent(EM_Layout* page, float cw);
EM_API void EM_TEXT_RecalculateCellRect(EM_BlockItem* firstBlock);
/* x and width have the types of a block's LocalX and Width, so the addresses of those fields can
   be passed directly. */
EM_API int32_t EM_TEXT_RecalculateBlockRect(EM_Phrase* first, uint32_t* x, uint32_t* width);
EM_API int32_t EM_TEXT_Construct_Blockindex(EM_Phrase* first, EM_GridRect* blockIndex,
                                            EM_GridRect* phraseIndex, int32_t k, float cw,
                                            int32_t originX, int32_t format, uint32_t alignment,
                                            float rh);
EM_API void EM_TEXT_AdjustPhraseX(EM_Layout* page, float cw);
/* Works on a phrase list instead of a page, so it can take the FirstPhrase of a text block or of a
   table cell. */
EM_API void EM_TEXT_AdjustPhraseX1(EM_Phrase* first, float cw);

/* ---- Plain text: block adjustment ---- */
/* direction 1 columns, 4 rows. */
EM_API int32_t EM_TEXT_MovePhrase(EM_Phrase* first, EM_GridRect* phraseIndex, int32_t direction,
                                  int32_t amount);
/* amounts[0..3] receive d1, d2, d4, d8; page rectangles are top, bottom, left, right. */
EM_API int32_t EM_TEXT_IfRectWrap(const EM_GridRect* a, const EM_GridRect* b, int16_t* amounts,
                                  uint8_t* flags, const int32_t* pageA, const int32_t* pageB);
/* Takes plain int32_t arrays; an EM_GridRect pointer does not convert to one implicitly in C++,
   although its four fields have the same type. */
EM_API int32_t EM_TEXT_IfRectInSameX(const int32_t* a, const int32_t* b);
EM_API int32_t EM_TEXT_IfRectInSameY(const int32_t* a, const int32_t* b);
/* Neither index array comes with a length, so the arrays must already match the block list; a
   block added or removed after they were filled leaves them out of step. */
EM_API int32_t EM_TEXT_AdjustBlockIndexH(EM_BlockItem* firstBlock, EM_GridRect* blockIndex,
                                         EM_GridRect* phraseIndex, int32_t compact, float cw);
/* The four bounds are neighbouring int32_t values in the order top, bottom, left, right; swapping
   two of them still compiles. */
EM_API int32_t EM_TEXT_AdjustBlockIndexH1(EM_BlockItem* firstBlock, EM_GridRect* blockIndex, int32_t top,
                                          int32_t bottom, int32_t left, int32_t right,
                                          EM_Phrase* firstPhrase, int32_t k, EM_GridRect* phraseIndex,
                                          int32_t compact, float cw);
/* Vertical counterparts of the overlap pass: units only move down. */
EM_API int32_t EM_TEXT_AdjustBlockIndexV(EM_BlockItem* firstBlock, EM_GridRect* blockIndex,
                                         EM_GridRect* phraseIndex, float rh);
EM_API int32_t EM_TEXT_AdjustBlockIndexV1(EM_BlockItem* firstBlock, EM_GridRect* blockIndex, int32_t top,
                                          int32_t bottom, int32_t left, int32_t right, EM_Phrase* firstPhrase,
                                          int32_t k, EM_GridRect* phraseIndex, float rh);
EM_API int32_t EM_TEXT_AdjustSameXBlock(EM_BlockItem* firstBlock, EM_GridRect* blockIndex,
                                        EM_GridRect* phraseIndex, float cw);
EM_API int32_t EM_TEXT_AdjustSameYBlock(EM_BlockItem* firstBlock, EM_GridRect* blockIndex,
                                        EM_GridRect* phraseIndex, float band);
/* The result is stored as int16_t, so it cannot exceed 32767. */
EM_API int32_t EM_TEXT_GetCurX(EM_BlockItem* firstBlock, int16_t* x, float cw);
EM_API int32_t EM_TEXT_GetCurY(EM_BlockItem* firstBlock, int16_t* y, float band);
/* blockIndex is const here, so the answer comes back through limit, an unsigned 16-bit value that
   cannot express a negative distance. */
EM_API int32_t EM_TEXT_GetBlockMoveableDistanceH(const EM_GridRect* blockIndex, int32_t k, uint16_t* limit,
                                                 EM_BlockItem* firstBlock, int32_t x, float cw);
EM_API int32_t EM_TEXT_GetBlockMoveableDistanceV(const EM_GridRect* blockIndex, int32_t k, uint16_t* limit,
                                                 EM_BlockItem* firstBlock, int32_t y, float band);
EM_API int32_t EM_TEXT_IsWidePhrase(EM_Phrase* first, float cw);

/* ---- Plain text: writer (variant 0 bytes, 255 UTF-8, 256 UTF-16LE) ---- */
EM_API int32_t EM_TEXT_WriteHeader(EM_Document* doc, const char* path, int32_t variant);
/* The variants equal the EM_Encode targets: 0, 255 for UTF-8, 256 for UTF-16. Each of the three
   calls gets the path, not an open stream, so no FILE passes between them. */
EM_API int32_t EM_TEXT_WriteBody(EM_Document* doc, const char* path, int32_t variant);
EM_API int32_t EM_TEXT_WriteTail(EM_Document* doc, const char* path, int32_t variant);
/* The variant decides the bytes of a symbol: a line feed is 0A in UTF-8 but 0A 00 in UTF-16LE. */
EM_API int32_t EM_TEXT_WriteSymbol(FILE* file, int32_t symbol, int32_t variant);
/* The code is in ch->Data, whose 32 bits have room for the longest UTF-8 sequence, four bytes. */
EM_API int32_t EM_TEXT_WriteChar(FILE* file, const EM_Char* ch, int32_t variant);
EM_API int32_t EM_TEXT_DumpText(EM_Layout* firstPage, int32_t variant, FILE* file);

/* ---- CSV (mode 0 bytes, 255 UTF-8, 256 UTF-16LE) ---- */
EM_API int32_t EM_CSV_WriteHeader(EM_Document* doc, const char* path, int32_t mode);
EM_API int32_t EM_CSV_WriteBody(EM_Document* doc, const char* path, int32_t mode);
EM_API int32_t EM_CSV_WriteTail(EM_Document* doc, const char* path, int32_t mode);
EM_API int32_t EM_CSV_WritePhrase(FILE* file, const EM_Phrase* phrase, int32_t mode);

/* ---- SYLK ---- */
EM_API int32_t EM_SLK_WriteHeader(EM_Document* doc, const char* path, int32_t unused);
EM_API int32_t EM_SLK_WriteBody(EM_Document* doc, const char* path, int32_t unused);
EM_API int32_t EM_SLK_WriteTail(EM_Document* doc, const char* path, int32_t unused);
/* Column comes before row, the reverse of EM_FindCell; both are int32_t, so a mix-up compiles
   silently. */
EM_API int32_t EM_SLK_Write_PhraseL(const EM_Phrase* first, int32_t column, int32_t row, int32_t borderFlags,
                                    FILE* file);
EM_API int32_t EM_SLK_Write_Byte(const EM_Char* first, FILE* file, int32_t limit);

/* ---- Excel (BIFF4 worksheet) ---- */
EM_API extern const uint8_t kBIFF_BOF[10];
/* A BIFF record starts with a two-byte type and a two-byte body length, both little-endian. These
   arrays are const, so values that vary per cell must be set in a copy. */
EM_API extern const uint8_t kBIFF_Font[12];
EM_API extern const uint8_t kBIFF_XF[16];
EM_API extern const uint8_t kBIFF_DIM[16];
EM_API extern const uint8_t kBIFF_Lable[12];
/* Four bytes are just the record header, as an EOF record has no body. */
EM_API extern const uint8_t kBIFF_EOF[4];
EM_API int32_t EM_XLS_WriteHeader(EM_Document* doc, const char* path, int32_t unused);
/* The unused parameter keeps the signature equal to the text, CSV and SYLK writers, so one
   function pointer type fits them all. */
EM_API int32_t EM_XLS_WriteBody(EM_Document* doc, const char* path, int32_t unused);
EM_API int32_t EM_XLS_WriteTail(EM_Document* doc, const char* path, int32_t unused);
/* The column is passed by pointer, so the call can change the caller's column, while the row stays
   as given. A BIFF4 sheet ends at 256 columns and 16384 rows, well before uint16_t does. */
EM_API int32_t EM_XLS_Write_PhraseL(const EM_Phrase* first, uint16_t* column, uint16_t row, FILE* file,
                                    int32_t unused);

#ifdef __cplusplus
}
#endif

#endif
