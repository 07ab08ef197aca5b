// What the several-bays discriminator hands its m and M branch: the values
// it measured once, never measured again there.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

namespace fre::earlier {

struct SeveralBaysMeasures {
    int V = 0;                      // strokes crossed alike by every row of the band
    const FRE_REGION* Bl = nullptr; // with two bottom bays: the one with the smaller centre
    const FRE_REGION* Br = nullptr; // and the other
};

// The m and M branch: M, m, a late w or r+m, else 0.
int severalBaysMBranch(FRE_CHAR_STATE* state, const SeveralBaysMeasures& measures);

} // namespace fre::earlier
