// A letter pass's verdict on a character's reading.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <algorithm>
#include <cstdint>

namespace ocn {

// `code` becomes the character's first reading; the readings it had keep
// their order after it (without `code` again), the last dropped if all
// places were taken.
inline void readFirstAs(OCN_CHAR* c, uint16_t code)
{
    uint16_t* codes = c->codes;
    uint16_t* end = std::remove(codes, codes + OCN_CODE_COUNT, code);
    std::fill(end, codes + OCN_CODE_COUNT, uint16_t{0});
    std::copy_backward(codes, codes + OCN_CODE_COUNT - 1, codes + OCN_CODE_COUNT);
    codes[0] = code;
}

} // namespace ocn
