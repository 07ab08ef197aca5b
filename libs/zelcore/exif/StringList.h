// The calling program's string lists, the labels of the Exif texts: list
// `listID` is the text file share/<program>/StringLists/<listID>.txt, one
// string per line (LF, CR or CRLF), string 1 on the first line.
#pragma once

#include <cstdint>
#include <string>

namespace zel::exif {

// String `index` (from 1) of list `listID`; empty when the list or the
// string is missing. At most 255 bytes, as a counted string holds.
std::string indString(int16_t listID, int32_t index);

}  // namespace zel::exif
