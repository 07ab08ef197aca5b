#include "apps/dossimo/browser/DsFileInfoFacts.h"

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

std::string fileSizeText(double bytes) {
  const double kb = std::isfinite(bytes) && bytes > 0 ? std::floor(bytes / 1024) : 0;
  return number(kb) + " KB";
}

std::string folderSizeText(double bytes) {
  const double mb = (std::isfinite(bytes) && bytes > 0 ? bytes : 0) / 1024 / 1024;
  return mb > 1024 ? fixed2(mb / 1024) + " GB" : fixed2(mb) + " MB";
}

}  // namespace DsFileInfoFacts
