// Saving a recognition result through the export library: the page result
// becomes one export page with text blocks, tables and pictures, written in
// one format. The save operations themselves are declared in SaveWriters.h.
#pragma once

#include "libs/glyphon/api/ResultRecords.h"
#include "libs/qxexport/qxExport.h"

#ifdef __cplusplus
extern "C" {
#endif

// The page being built by the current save; null between saves.
extern EM_Layout* m_layout;

// Both make m_layout with the first page's image size and font adjustment on.
void WriteRTFHeader(RESULTINFOREC* result);
void WriteXLSHeader(RESULTINFOREC* result);

// Adds the page's text blocks and tables to m_layout.
void AddTableTextInfoToLayout(TEXTINFOREC* text, FSSpec* imageSpec);
// Builds the table that starts at `first` (the run of blocks carrying its
// table number) and appends it to `page`.
void AddTableToLayout(TEXTBLOCKREC* first, EM_Layout* page);
// Fills the phrase and its characters from a result line; 1, or 0 when the
// line gives no phrase. *direction receives 1 for vertical text, else 0.
int LineToPhrase(TEXTLINEREC* line, EM_Phrase* phrase, EM_Direction* direction);
// Cuts each picture region out of the page image into a JPEG file of the
// OCR temporary folder and adds an image block naming it.
void AddImageInfoToLayout(IMAGELISTREC* pictures, FSSpec* imageSpec);

// Latin clean-up of a page result, in place: lines lying in table cells move
// into the cells, noise lines and emptied blocks go. 1, or 0 when it stopped
// because memory ran out (the removal passes are then skipped).
int ConverDUVADFromInfo(TEXTINFOREC* text);
void DeleteNosieLine(TEXTINFOREC* text);
void DeleteEmptyBlock(TEXTINFOREC* text);
void DeleteEmptyLine(TEXTBLOCKREC* block);

// Block table number of a block the clean-up emptied.
enum { OCR_EMPTIED_BLOCK = 9999 };

#ifdef __cplusplus
}
#endif
