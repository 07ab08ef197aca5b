// Geometry and colour of the image canvas: the viewer's plain values.
// Canvas coordinates count from the canvas's bottom-left corner with y
// upward, as the drawing space does; image units are canvas units divided
// by the zoom.
#pragma once

#include "apps/vistrel/db/VtDBTypes.h"

inline bool vtIsZeroRect(const VtRect& r) { return r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0; }
inline VtPoint vtPoint(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

inline constexpr VtColor kVtRed{1, 0, 0, 1};
inline constexpr VtColor kVtGreen{0, 1, 0, 1};
inline constexpr VtColor kVtWhite{1, 1, 1, 1};
inline constexpr VtColor kVtBlack{0, 0, 0, 1};
