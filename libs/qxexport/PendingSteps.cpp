// Stand-ins for normalisation steps whose modules are not built yet. Each
// leaves the document as it is; a module that defines the real step deletes
// its stand-in here (the linker reports a duplicate otherwise).
#include "libs/qxexport/Steps.h"

extern "C" {

int32_t EM_AdjustPaperSize(EM_Layout*, uint32_t, uint32_t, int32_t) { return EM_OK; }
void EM_CombinePhraseInLine(EM_Layout*) {}
void EM_FillSpace(EM_Layout*) {}
int32_t EM_SplitePhrase(EM_Layout*) { return EM_OK; }
void EM_AdjustChar(EM_Layout*) {}
void EM_GetLargestPage(EM_Document*) {}
void EM_CombinPageFromDoc(EM_Document*) {}
int32_t EM_InputCoordinate(EM_Phrase*, uint32_t, uint32_t, int32_t) { return EM_OK; }
void EM_RTF_HalfWidthChar2Full(EM_Layout*) {}
int32_t EM_DocToTxt(EM_Document*, const char*, int32_t) { return -1; }

}  // extern "C"
