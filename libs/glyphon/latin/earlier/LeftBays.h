// The left-bay discriminator's second half: shapes without a left bay, and
// one-bay shapes with a right bay or a bay open neither up nor down.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

namespace fre::earlier {

// Answers 1 after writing a result, or 0; the left-step tests come first.
int withoutLeftBay(FRE_CHAR_STATE* s);

} // namespace fre::earlier
