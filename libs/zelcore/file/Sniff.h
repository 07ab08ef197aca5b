// The content sniffer and the byte-order helper of the format readers.
#pragma once

#include "libs/zelcore/QxFile.h"

namespace zel::file {

// The format a file holds, by its first bytes (PICT: bytes at offset 522 and
// at the end). 0 to 6, 10 or 14; 0 for a null spec, an unreadable or unknown
// file, and for raw camera files (named by their upper- or lower-case
// extension), which go to the system-image bridge.
int16_t xWhatFormat(FSSpec* spec);

// Reverses the four bytes of a 32-bit value in place; 4001 for null.
int16_t xCorrectDWORD(void* value);

}  // namespace zel::file
