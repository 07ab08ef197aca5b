// Resampling pictures to another size for showing and printing: along each
// axis, a reduction averages the areas each target pixel covers (so fine
// detail turns to its mean grey instead of moiré) and an enlargement
// interpolates with a Lanczos window of three lobes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace suite::imageio {

// Samples row by row, `channels` (1 to 4) to a pixel, from w x h to tw x th
// (each at least 1). Nothing when a size is below 1 or `in` is short.
std::vector<std::uint8_t> resampleSamples(std::span<const std::uint8_t> in, int w, int h, int channels, int tw,
                                          int th);

}  // namespace suite::imageio
