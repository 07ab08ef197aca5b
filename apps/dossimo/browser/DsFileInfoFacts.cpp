#include "apps/dossimo/browser/DsFileInfoFacts.h"

#include "apps/dossimo/core/DsByteSize.h"

#include <cmath>
#include <cstdio>

namespace DsFileInfoFacts {

namespace {

std::string fixed2(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", std::isfinite(v) ? v : 0.0);
  return buffer;
}

std::string number(double v) {
  if (!std::isfinite(v)) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

double usableDpi(double dpi) { return std::isfinite(dpi) && dpi > 0 ? dpi : 72; }

}  // namespace

std::pair<std::string, std::string> dimensionText(double width, double height, double xDpi, double yDpi, int unit) {
  const double x = usableDpi(xDpi), y = usableDpi(yDpi);
  switch (unit) {
    case inches: return {fixed2(width / x), fixed2(height / y)};
    case centimetres: return {fixed2(width / x * 2.54), fixed2(height / y * 2.54)};
    default: return {number(width), number(height)};
  }
}

std::string fileSizeText(double bytes) { return dsByteSizeText(bytes); }

std::string folderSizeText(double bytes) { return dsByteSizeText(bytes); }

}  // namespace DsFileInfoFacts
