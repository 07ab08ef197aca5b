// Helpers shared by the readers of the engine's own stored files; not part of
// the library's interface.
#pragma once

#include <cstdio>

namespace glyphon_api_internal {

// Bytes between the read position and the end of the file, leaving the
// position where it was; 0 when the file cannot be measured.
inline long bytesLeft(FILE* f)
{
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return end > here ? end - here : 0;
}

} // namespace glyphon_api_internal
