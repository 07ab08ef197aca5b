// Regions appended to a state's lists by hand, for tests that set a path's
// features field by field.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

namespace earliertest {

// Appends a region over rows first..last with the opening code `kind`,
// every other field 0.
inline FRE_REGION& addRegion(FRE_REGION_LIST* l, int first, int last, int kind = 0)
{
    FRE_REGION& r = l->regions[l->count++];
    r = FRE_REGION{};
    r.first_row = static_cast<int16_t>(first);
    r.last_row = static_cast<int16_t>(last);
    r.kind = static_cast<int16_t>(kind);
    return r;
}

} // namespace earliertest
