#include "libs/nicescaling/DsNiceScaling.h"

#include <algorithm>
#include <cmath>

namespace {

// A size with area: both sides finite and above 0. Anything else would
// divide by zero or spread NaN through every rectangle drawn with it.
bool hasArea(DsSize s) { return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0; }

}  // namespace

double roundRectRadius(const DsRect& rect, double radius) {
  const double r = std::min(radius, std::min(rect.width, rect.height) / 2);
  return r > 0 ? r : 0;
}

DsPath bezierPathWithRoundRectInRect(const DsRect& rect, double radius) {
  const double r = roundRectRadius(rect, radius);
  const DsRect in = rect.insetBy(r, r);
  auto arc = [r](double cx, double cy, double from, double to) {
    DsPathElement e;
    e.kind = DsPathElement::arc;
    e.point = {cx, cy};
    e.radius = r;
    e.startAngle = from;
    e.endAngle = to;
    return e;
  };
  return {arc(in.minX(), in.minY(), 180, 270), arc(in.maxX(), in.minY(), 270, 360), arc(in.maxX(), in.maxY(), 0, 90),
          arc(in.minX(), in.maxY(), 90, 180), DsPathElement{DsPathElement::close, {}, 0, 0, 0, false}};
}

DsPath bezierPathWithRoundRectInRect(const DsRect& rect, double radius, unsigned cornerType) {
  const double r = roundRectRadius(rect, radius);
  const DsRect in = rect.insetBy(r, r);
  DsPath path;
  auto corner = [&](unsigned bit, double cx, double cy, double px, double py, double from) {
    if (cornerType & bit) {
      DsPathElement e;
      e.kind = DsPathElement::arc;
      e.point = {cx, cy};
      e.radius = r;
      e.startAngle = from;
      e.endAngle = from + 90;
      path.push_back(e);
    } else {
      path.push_back({path.empty() ? DsPathElement::moveTo : DsPathElement::lineTo, {px, py}, 0, 0, 0, false});
    }
  };
  corner(DsCornerBottomLeft, in.minX(), in.minY(), rect.minX(), rect.minY(), 180);
  corner(DsCornerBottomRight, in.maxX(), in.minY(), rect.maxX(), rect.minY(), 270);
  corner(DsCornerTopRight, in.maxX(), in.maxY(), rect.maxX(), rect.maxY(), 0);
  corner(DsCornerTopLeft, in.minX(), in.maxY(), rect.minX(), rect.maxY(), 90);
  path.push_back({DsPathElement::close, {}, 0, 0, 0, false});
  return path;
}

DsPath bezierPathWithCappedBoxInRect(const DsRect& rect) {
  const double r = rect.height / 2;
  const double left = rect.x + r;
  const double right = rect.x + rect.width - r;
  DsPath path;
  path.push_back({DsPathElement::moveTo, {left, rect.maxY()}, 0, 0, 0, false});
  path.push_back({DsPathElement::lineTo, {right, rect.maxY()}, 0, 0, 0, false});
  path.push_back({DsPathElement::arc, {right, rect.y + r}, r, 90, -90, true});
  path.push_back({DsPathElement::lineTo, {right, rect.y}, 0, 0, 0, false});
  path.push_back({DsPathElement::lineTo, {left, rect.y}, 0, 0, 0, false});
  path.push_back({DsPathElement::arc, {left, rect.y + r}, r, -90, 90, true});
  path.push_back({DsPathElement::close, {}, 0, 0, 0, false});
  return path;
}

DsSize scaledSizeToFitSize(DsSize size, DsSize box) {
  if (!hasArea(size)) return {};
  if (size.width < box.width && size.height < box.height) return size;
  const double k = size.height / size.width >= box.height / box.width ? box.height / size.height
                                                                      : box.width / size.width;
  if (!std::isfinite(k) || k <= 0) return {};
  return {k * size.width, k * size.height};
}

DsSize scaledSizeToCoverSize(DsSize size, DsSize box) {
  if (!hasArea(size)) return {};
  if (box.height > size.height) return {size.width / size.height * box.height, box.height};
  return size;
}

DsRect fittedPictureRect(DsSize size, DsSize box) {
  const DsSize s = scaledSizeToFitSize(size, box);
  return {(box.width - s.width) / 2, (box.height - s.height) / 2, s.width, s.height};
}

DsRect coverPictureRect(DsSize size, DsSize box, int alignment) {
  const DsSize s = scaledSizeToCoverSize(size, box);
  const double dw = box.width - s.width;
  const double dh = box.height - s.height;
  DsPoint o;
  switch (alignment) {
    case DsImageAlignCenter: o = {dw / 2, dh / 2}; break;
    case DsImageAlignTop: o = {dw / 2, dh}; break;
    case DsImageAlignTopLeft: o = {0, dh}; break;
    case DsImageAlignTopRight: o = {dw, dh}; break;
    case DsImageAlignLeft: o = {0, dh / 2}; break;
    case DsImageAlignBottom: o = {dw / 2, 0}; break;
    case DsImageAlignBottomRight: o = {dw, 0}; break;
    case DsImageAlignRight: o = {dw, dh / 2}; break;
    default: o = {0, 0}; break;
  }
  return {o.x, o.y, s.width, s.height};
}
