// Conversions of the forms engine: coordinates are 16-bit, and values are
// truncated toward zero. Values outside the 16-bit range are held at its ends
// rather than wrapped, so no conversion is ever undefined.
#pragma once

#include <cmath>
#include <cstdint>

namespace forms {

inline int truncToInt(double v) {
  if (!(v == v)) return 0;  // not a number
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int>(v);
}

inline int16_t clampInt16(double v) {
  if (!(v == v)) return 0;
  if (v >= 32767.0) return INT16_MAX;
  if (v <= -32768.0) return INT16_MIN;
  return static_cast<int16_t>(v);
}

// The truncated distance between two points.
inline int32_t truncDistance(int x1, int y1, int x2, int y2) {
  double dx = double(x2) - x1, dy = double(y2) - y1;
  return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace forms
