// What the letter verifiers share: the accepting write and the structural
// guard. A verifier writes only when it accepts.
#pragma once

#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreState.h"

#include <algorithm>
#include <initializer_list>

namespace fre::verify {

// Writes the code through the result routine, the second candidates in
// order and ORs the flag; answers 1 as the verifier does.
inline int accept(FRE_CHAR_STATE* s, uint16_t code, uint16_t flag, std::initializer_list<uint16_t> candidates = {})
{
    FRE_write_result(s, code, 0, 0, 1);
    int i = 0;
    for (uint16_t c : candidates)
        if (i < 3)
            s->candidates[i++] = c;
    s->verifier_flags |= flag;
    return 1;
}

// One black part and no blank band.
inline bool onePartClean(const FRE_CHAR_STATE* s) { return s->black_parts->count == 1 && s->blank_bands[0] == 0; }

inline int height(const FRE_REGION& r) { return r.last_row - r.first_row; }

// Size of the last slope change of a side profile (0 without one).
inline int lastChangeSize(const int16_t* profile)
{
    const int n = std::clamp<int>(profile[10], 0, 8);
    return n > 0 ? profile[19 + n - 1] : 0;
}

} // namespace fre::verify
