// A grey or colour page that is a one-bit page in another file's clothing.
#pragma once

#include "libs/glyphon/Kernel/PageMemory.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace glyphon {

// The two levels of a page's pixels must lie this far apart for the page to
// be taken as ink on paper: a flat grey page (a blank sheet's noise, a
// photograph's sky) may hold two levels a step or two apart, and black on
// white a scanner's lineart saved as grey holds 0 and 255.
constexpr int kTwoLevelLeastContrast = 128;

// The one-bit page (1 is black; rows of `oneBitRowBytes`, padding clear) of
// rows of 8-bit grey or 24-bit blue-green-red pixels (rowBytes each, only the
// first `width` pixels of a row counted) whose every pixel is one of two grey
// levels at least kTwoLevelLeastContrast apart: the darker is the ink.
// Nothing when the page holds any other level, any colour, or a single level.
std::optional<std::vector<uint8_t, PageRowAllocator<uint8_t>>>
oneBitOfTwoLevelPage(std::span<const uint8_t> rows, int rowBytes, int width, int height, int bits,
                     int oneBitRowBytes);

}  // namespace glyphon
