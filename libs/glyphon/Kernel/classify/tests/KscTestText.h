// Korean test text in the kernel's terms: a syllable's index in the code
// page and the characters of a UTF-8 string.
#pragma once

#include "libs/glyphon/Kernel/CodeConvert.h"

#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ksc_test {

// The kernel index of one Hangul syllable written in UTF-8 (0 when the code
// page has none).
inline int syllableIndex(const std::string& utf8)
{
    iconv_t cd = iconv_open("EUC-KR", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 0;
    std::string in = utf8;
    char out[4] = {};
    char* ip = in.data();
    char* op = out;
    size_t il = in.size(), ol = sizeof out;
    const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && op - out == 2;
    iconv_close(cd);
    return ok ? KSC_to_index(static_cast<uint16_t>(static_cast<uint8_t>(out[0]) << 8 | static_cast<uint8_t>(out[1])))
              : 0;
}

// Splits UTF-8 text into its characters.
inline std::vector<std::string> characters(const std::string& utf8)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<uint8_t>(utf8[i]) & 0xC0) != 0x80)
            out.emplace_back();
        out.back() += utf8[i];
    }
    return out;
}

}  // namespace ksc_test
