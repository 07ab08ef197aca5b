// Choosing the scanner: the devices the scanner library lists (the names
// SANE gives them), the one in use marked, and the one the user picks made
// the library's default, which it keeps for every program that scans
// through it, so both programs scan from the scanner last chosen.
#pragma once

#include "libs/scanhost/FKEntryPoints.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scanhost {

// Asked with the names and the current one; answers the position chosen, or
// -1 when the user cancels.
using SourceChooser = std::function<int(const std::vector<std::string>& names, const std::string& current)>;

// The library's status: 0 when a scanner was chosen or the choice was
// cancelled, kNoScanner without any; the session is closed again.
std::int16_t selectSource(const FKEntryPoints& fk, const SourceChooser& choose);

}  // namespace scanhost
