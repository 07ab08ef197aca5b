// The writers a save command hands the result to. Each answers 0 when the
// document was written, else a failure status.
#pragma once

#include "libs/glyphon/api/ResultRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

int SaveOCRResultToTEXT(RESULTINFOREC* result, const char* path);
int SaveOCRResultToRTF(RESULTINFOREC* result, const char* path);
int SaveOCRResultToRTFD(RESULTINFOREC* result, const char* path);
int SaveOCRResultToXLS(RESULTINFOREC* result, const char* path);
int SaveOCRResultAsHtml(RESULTINFOREC* result, FSSpec* file);

#ifdef __cplusplus
}
#endif
