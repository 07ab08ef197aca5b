// Every feature field of a character state as text, one "name value" a
// line, for hand checks of a glyph's features.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

#include <string>

namespace fre {

std::string dumpFeatures(const FRE_CHAR_STATE& state);

} // namespace fre
