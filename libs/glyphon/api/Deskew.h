// The deskew entry point (exported by the shared library).
#pragma once

#include "platform/files/MacTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// A recognition is open in this load of the engine (between its recognise
// and finish commands): the deskew service would replace its document and
// databases, so it refuses and leaves the recognition as it is.
enum { OCR_DESKEW_ERR_RECOGNITION_OPEN = -6 };

// Straightens the image file `source` and saves it beside the source;
// *result receives the saved file. 0 on success; OCR_DESKEW_ERR_RECOGNITION_OPEN.
__attribute__((visibility("default"))) int deskewImage(FSRef source, FSRef* result, int language, int savedType);

#ifdef __cplusplus
}
#endif
