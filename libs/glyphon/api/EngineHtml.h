// The engine's own HTML document of a page result: every recognised
// character an absolutely placed element, every picture region a JPEG file
// beside the document shown by an image element.
#pragma once

#include "libs/glyphon/api/ResultRecords.h"

#include <cstdint>
#include <string>

// Writes the character elements of `text` into `out` (the recognition code
// page is not used: every character carries its own bytes).
void ExportTextToHTML(std::string* out, TEXTINFOREC* text, int16_t codePage);

#ifdef __cplusplus
extern "C" {
#endif

// A new zeroed 256-byte buffer holding the length-prefixed string's bytes
// and a terminating zero; release it with std::free. Null for null.
char* PToCString(const unsigned char* string);
// The string's length in bytes, counting at most 65535.
int StringLength(const char* string);

#ifdef __cplusplus
}
#endif
