// Inner operations of the two HTML writers (table layout and style-sheet
// positions): phrases, text blocks, tables, pictures and empty grid cells.
#pragma once

#include "libs/qxexport/qxExport.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// divForm 0: a FONT element; otherwise a styled DIV. position -1 (or below):
// absolutely positioned spans; any other value: spans in the flow.
int32_t EM_HTML_WritePhrase(EM_Phrase* phrase, std::FILE* file, int32_t divForm, uint32_t textDir, int32_t position);
// In FONT form the enclosing TD tag is closed first with the alignment words
// (unless `closeCell` is false: a further block in the same cell).
int32_t EM_HTML_WriteText(EM_BlockItem* text, std::FILE* file, int32_t divForm, bool closeCell = true);
int32_t EM_HTML_WriteTable(EM_BlockItem* table, std::FILE* file, int32_t cssForm);
int32_t EM_HTML_WriteImage(EM_BlockItem* image, std::FILE* file, int32_t cssForm, const char* htmlPath);
// The number of characters written.
int32_t EM_CSS_WriteStyle(EM_BlockItem* block, std::FILE* file);
// Grid positions from..to-1 (row-major, `columns` a row) that no block
// occupies, opening a row at its first column and closing it at its last.
void EM_HTML_FillEmptyCell(int64_t from, int64_t to, int32_t columns, const std::vector<int32_t>& yEdges,
                           const std::vector<bool>& occupied, std::FILE* file);
