/*
 * Scales a byte count by thousands until it prints below 1000.0, keeping whole numbers under the
 * first step.
 */
#include "apps/dossimo/core/DsByteSize.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {
constexpr double kUnitStep = 1000.0;
constexpr std::array<const char*, 6> kUnits{"kB", "MB", "GB", "TB", "PB", "EB"};
}  // namespace

std::string dsByteSizeText(double bytes) {
  if (!std::isfinite(bytes) || bytes < 0) bytes = 0;
  char text[64];
  if (bytes < kUnitStep) {
    // Rounded down first: 999.9 gives "999 bytes", where "%.0f" alone would print 1000.
    const double whole = std::floor(bytes);
    std::snprintf(text, sizeof text, whole == 1 ? "%.0f byte" : "%.0f bytes", whole);
    return text;
  }
  double value = bytes / kUnitStep;
  std::size_t unit = 0;
  // A value that would print as 1000.0 goes up a unit (999,960 bytes is "1.0 MB").
  while (value >= kUnitStep - 0.05 && unit + 1 < kUnits.size()) {
    value /= kUnitStep;
    ++unit;
  }
  // EB is the last unit, so 1e21 bytes prints as "1000.0 EB".
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}
