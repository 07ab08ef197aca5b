// Normalisation steps that EM_WriteDoc runs and that belong to other parts
// of the library (page normalisation, clean-up, character layout, the RTF
// writer's page preparation and the XML dump). Each module that defines one
// removes its stand-in from PendingSteps.cpp.
#pragma once

#include "libs/qxexport/qxExport.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t EM_AdjustPaperSize(EM_Layout* page, uint32_t width, uint32_t height, int32_t whole);
void EM_CombinePhraseInLine(EM_Layout* page);
void EM_FillSpace(EM_Layout* page);
int32_t EM_SplitePhrase(EM_Layout* page);
void EM_AdjustChar(EM_Layout* page);
void EM_GetLargestPage(EM_Document* doc);
void EM_CombinPageFromDoc(EM_Document* doc);
int32_t EM_InputCoordinate(EM_Phrase* phrase, uint32_t alignment, uint32_t direction, int32_t options);
void EM_RTF_HalfWidthChar2Full(EM_Layout* page);
int32_t EM_DocToTxt(EM_Document* doc, const char* outputPath, int32_t formatCode);

#ifdef __cplusplus
}
#endif
