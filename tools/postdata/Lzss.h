// The SZDD encoder of the post-processing files: LZSS with a 4096-byte
// window that starts filled with spaces at position 4080, eight items per
// flag byte (literal bits set), references of 3 to 18 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyphon::postdata {

// The whole SZDD file of data: header (signature, magic, mode 'A', size) and
// the coded items. The same data gives the same bytes.
std::vector<uint8_t> szddEncode(const std::vector<uint8_t>& data);

} // namespace glyphon::postdata
