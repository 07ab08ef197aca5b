#include "apps/vistrel/core/pdf/VtPDFGeometry.h"

#include <algorithm>
#include <cmath>

VtPDFRect RectPlusScale(const VtPDFRect& r, double s) {
  const double x = std::floor(r.x), y = std::floor(r.y);
  return {x - s, y - s, std::ceil(r.x + r.width) - x + 2 * s, std::ceil(r.y + r.height) - y + 2 * s};
}

VtPDFRect vtIntegralRect(const VtPDFRect& r) {
  if (r.empty()) return {};
  const double x = std::floor(r.x), y = std::floor(r.y);
  return {x, y, std::ceil(r.x + r.width) - x, std::ceil(r.y + r.height) - y};
}

VtPDFRect vtUnionRect(const VtPDFRect& a, const VtPDFRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const double x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

VtAffine VtPageGeometry::pageToShown() const {
  // Rotation by r degrees clockwise as shown; the translation comes first
  // (it is applied in the page's own space), then the box's origin.
  const double W = box.width, H = box.height;
  VtAffine t;
  switch (rotation) {
    case 90:  // rotate by -90, shift by -W in x: (x, y) -> (y, W - x)
      t = {0, -1, 1, 0, 0, W};
      break;
    case 180:  // rotate by 180, shift by -W in x and -H in y: (x, y) -> (W - x, H - y)
      t = {-1, 0, 0, -1, W, H};
      break;
    case 270:  // rotate by 90, shift by -H in y: (x, y) -> (H - y, x)
      t = {0, 1, -1, 0, H, 0};
      break;
    default:
      break;
  }
  // Every turn first moves the box's origin to 0.
  t.e += -(t.a * box.x + t.c * box.y);
  t.f += -(t.b * box.x + t.d * box.y);
  return t;
}

VtPDFPoint VtPageGeometry::toView(VtPDFPoint page) const {
  const VtPDFPoint shown = pageToShown().map(page);
  return {origin.x + shown.x * scale, origin.y + (shownHeight() - shown.y) * scale};
}

VtPDFPoint VtPageGeometry::toPage(VtPDFPoint view) const {
  const double sx = (view.x - origin.x) / scale, sy = shownHeight() - (view.y - origin.y) / scale;
  const VtAffine t = pageToShown();
  // Invert the rotation part (orthonormal: its transpose) after removing the shift.
  const double u = sx - t.e, v = sy - t.f;
  return {t.a * u + t.b * v, t.c * u + t.d * v};
}

VtPDFRect VtPageGeometry::toView(const VtPDFRect& page) const {
  const VtPDFPoint p[4] = {toView(VtPDFPoint{page.x, page.y}), toView(VtPDFPoint{page.x + page.width, page.y}),
                        toView(VtPDFPoint{page.x, page.y + page.height}),
                        toView(VtPDFPoint{page.x + page.width, page.y + page.height})};
  double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const VtPDFPoint& q : p) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}
