// Bays open at the bottom: what the first stage hands to the second.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

namespace fre::earlier {

// Decides the shapes the first stage left open (n, h, D, o, A, B, R, '^',
// r+r) from its cross row X and the stroke count V of its band.
int mnSecondStage(FRE_CHAR_STATE* s, int X, int V);

} // namespace fre::earlier
