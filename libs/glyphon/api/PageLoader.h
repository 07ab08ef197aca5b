// Loading a page image into the current page record as a 1-bit image in the
// "binimg" memory bank; grey and colour sources are binarized from their
// rows, which stay bound to the "rawimage" bank.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

// Loads a bitmap file into lpPageInfo. 1 when loaded; 0 when the file cannot
// be read, its sizes disagree or memory runs out (the page image is then
// left as it was).
int vzLoadImageFile(const char* path);
// Releases the source rows kept for page's raw bank, freeing that bank
// first so that no bank is left over freed rows.
void vzReleasePageRows(PAGEINFO* page);

#ifdef __cplusplus
}
#endif
