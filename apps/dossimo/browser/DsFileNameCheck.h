// The one check every in-place rename goes through (grid, list, tiles): what
// a typed name may be, and how long.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class DsNewNameVerdict { Accept, Empty, LeadingDot, Colon };

DsNewNameVerdict DsCheckNewFileName(std::string_view name);

// Linux limits a name to 255 bytes, not characters: a longer text is cut at
// the last whole UTF-8 character that fits. Returns true when it cut.
inline constexpr std::size_t Ds_MAX_FILE_NAME_BYTES = 255;
bool DsLimitFileNameLength(std::string& name, std::size_t maxBytes = Ds_MAX_FILE_NAME_BYTES);
