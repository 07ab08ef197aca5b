// Where a PDF page lies in the page view: its display box turned by the
// page's rotation, scaled, and placed in the visible area (centred while it
// is smaller, else scrolled). View points have their origin at the top left
// of the visible area, y downward; page points are the page's own user
// space (y upward, the rotation not applied).
#pragma once

#include "platform/pdf/EditableDocument.h"

struct VtPDFPoint {
  double x = 0, y = 0;
  bool operator==(const VtPDFPoint&) const = default;
};

using VtPDFRect = suite::pdf::Rect;

// The smallest whole-number rectangle round `r`, widened by `s` on every side.
VtPDFRect RectPlusScale(const VtPDFRect& r, double s);
// The smallest whole-number rectangle round `r` (an empty one stays empty).
VtPDFRect vtIntegralRect(const VtPDFRect& r);
VtPDFRect vtUnionRect(const VtPDFRect& a, const VtPDFRect& b);

// An affine map (x' = a x + c y + e, y' = b x + d y + f).
struct VtAffine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  VtPDFPoint map(VtPDFPoint p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
};

struct VtPageGeometry {
  VtPDFRect box;          // the display box in page space
  int rotation = 0;    // 0, 90, 180, 270
  double scale = 1;
  VtPDFPoint origin;      // the displayed page's top left in view points

  // The page's size as shown, in points (turned, unscaled).
  double shownWidth() const { return rotation % 180 ? box.height : box.width; }
  double shownHeight() const { return rotation % 180 ? box.width : box.height; }
  VtPDFRect rectInView() const { return {origin.x, origin.y, shownWidth() * scale, shownHeight() * scale}; }

  // Page space into the page's shown space (points from the shown page's
  // bottom left, y upward): the transform the overlays are drawn through.
  // A page turned 180 degrees shifts back by the box's width in x and its
  // height in y, so that its overlays land where the page is drawn, as for
  // the other turns.
  VtAffine pageToShown() const;
  VtPDFPoint toView(VtPDFPoint page) const;
  VtPDFPoint toPage(VtPDFPoint view) const;
  // A page rectangle as the view shows it (the bounding box of its corners).
  VtPDFRect toView(const VtPDFRect& page) const;
};
