// Steps that EM_WriteDoc runs and that belong to parts of the library not
// built yet (the XML dump). Each module that defines one removes its
// stand-in from PendingSteps.cpp.
#pragma once

#include "libs/qxexport/qxExport.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t EM_DocToTxt(EM_Document* doc, const char* outputPath, int32_t formatCode);

#ifdef __cplusplus
}
#endif
