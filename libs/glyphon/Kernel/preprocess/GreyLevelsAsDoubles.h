// Each grey level as a double, for SSE2 loops that read two levels at a
// time into a pair of lanes instead of converting each byte on its own.
#pragma once

#include <array>
#include <cstddef>

namespace ocr {

inline constexpr std::array<double, 256> kLevelsAsDoubles = [] {
    std::array<double, 256> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<double>(i);
    return levels;
}();

} // namespace ocr
