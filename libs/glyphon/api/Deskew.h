// The deskew entry point (exported by the shared library).
#pragma once

#include "platform/files/MacTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Straightens the image file `source` and saves it beside the source;
// *result receives the saved file. 0 on success.
__attribute__((visibility("default"))) int deskewImage(FSRef source, FSRef* result, int language, int savedType);

#ifdef __cplusplus
}
#endif
