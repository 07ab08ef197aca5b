// Internal parts of the font table.
#pragma once

#include "libs/qxexport/qxExport.h"

#include <string>

namespace qxexport {

// Filter for the search of installed families by script: 0 (take) when the
// family covers the script of `*wantedEncoding` (a text-encoding base value),
// -43 (skip) otherwise.
int32_t myFontFamilyCallback(const char* family, const int32_t* wantedEncoding);

// Name `index` (0 to 9) of default group `group` (0 Western, 1 simplified
// Chinese, 2 traditional Chinese, 3 Japanese, 4 Korean) as stored, empty past
// the group's end or outside the table.
std::string defaultFontName(int group, int index);

}  // namespace qxexport
