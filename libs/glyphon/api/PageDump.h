// Diagnostic dump of the page record: when the debug folder exists, each pass
// of the page pipeline leaves the page-information file and a readable report
// there. Nothing in the dump changes the page.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdio>

#ifdef __cplusplus
extern "C" {
#endif

extern const char szPageInfoDebugFolder[]; // "/_PageInfo/"

// Decided once per process: on when the switch file "PageInfo.flg" can be
// created in folder at the first call. 0 for a null folder.
int BeDumpPageInfo(const char* folder);
int DumpPageInfoToDiskForDebugging(PAGEINFO* page);
int DumpPageInformationToTextFile(PAGEINFO* page, const char* path);
int DumpAttributeInformation(FILE* file, const char* label, const uint8_t* attri);
int DumpRegionInformation(FILE* file, const char* label, int count, const OCR_RECTANGLE* regions);
int DumpSwitchInformation(FILE* file, const char* label, int value);
// Base name of path (folder and extension removed) into out (OCR_PATH_SIZE
// bytes); 0 for a null or empty path.
int ExtractFileName(const char* path, char* out);

#ifdef __cplusplus
}
#endif
