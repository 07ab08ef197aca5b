/*
 * Brings stored indexes into the resolution table and tests paper sizes against a scanner's range.
 */
#include "libs/scanhost/ScanTables.h"

#include <algorithm>
#include <cmath>

namespace scanhost {

int clampResolutionIndex(int index) { return std::clamp(index, 0, kResolutionCount - 1); }

std::int16_t resolutionAt(int index) { return kResolutions[static_cast<std::size_t>(clampResolutionIndex(index))]; }

bool isUsableRange(const ScanRange& r) {
  // Without isfinite an infinite maximum would pass both tests.
  for (const float v : {r.minHeight, r.minWidth, r.maxHeight, r.maxWidth})
    if (!std::isfinite(v) || v < 0) return false;
  return r.minHeight <= r.maxHeight && r.minWidth <= r.maxWidth;
}

bool sizeFits(int k, const ScanRange& r) {
  if (k < 0 || k >= kPaperSizeCount) return false;
  const PaperSize s = kScanSize[static_cast<std::size_t>(k)];
  return s.width >= r.minWidth && s.width <= r.maxWidth && s.height >= r.minHeight && s.height <= r.maxHeight;
}

// Entries keep their index, so a menu position still names its size. With a maxWidth of 8500, size
// 1 (8500 wide) stays and size 3 (11686) becomes -1.
std::array<int, kSizeMenuLength> filterSizeMenu(const ScanRange& range) {
  std::array<int, kSizeMenuLength> menu{};
  for (int k = 0; k < kPaperSizeCount; ++k) menu[static_cast<std::size_t>(k)] = sizeFits(k, range) ? k : -1;
  menu[kCustomSizeIndex] = kCustomSizeIndex;
  return menu;
}

}  // namespace scanhost
