#include "apps/dossimo/browser/DsThumbnailLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// A cell narrower or lower than one point would make the column count and the
// rows divide by zero; the grid always works with at least 1 x 1.
DsSize atLeastOnePoint(DsSize size) {
  if (!(size.width >= 1)) size.width = 1;
  if (!(size.height >= 1)) size.height = 1;
  return size;
}

}  // namespace

DsThumbnailLayout::DsThumbnailLayout(double width, DsSize itemSize, int count)
    : width_(std::isfinite(width) ? width : 0), itemSize_(atLeastOnePoint(itemSize)), count_(std::max(count, 0)) {
  frame_ = computeFrame();
}

void DsThumbnailLayout::setItemSize(DsSize size) { itemSize_ = atLeastOnePoint(size); }

int DsThumbnailLayout::columns() const {
  const double fit = std::floor((width_ - 16.0) / itemSize_.width);
  if (!(fit >= 1)) return 1;
  return fit > 1e6 ? 1000000 : static_cast<int>(fit);
}

int DsThumbnailLayout::rows() const {
  const int c = columns();
  return (count_ + c - 1) / c;
}

DsRect DsThumbnailLayout::computeFrame() const { return {0, 0, width_, rows() * itemSize_.height + 16}; }

void DsThumbnailLayout::adjustBound(const DsRect& bound) {
  if (bound.height > frame_.height) frame_.height = bound.height;
}

DsRect DsThumbnailLayout::itemRectAtIndex(int index) const {
  const int c = columns();
  const int column = index % c;
  const int row = index / c;
  const double gap = (width_ - c * itemSize_.width) / (c + 1);
  return {gap * (column + 1) + itemSize_.width * column, row * itemSize_.height + 8, itemSize_.width,
          itemSize_.height};
}

DsRect DsThumbnailLayout::flippedItemRect(int index) const {
  DsRect r = itemRectAtIndex(index);
  r.y = frame_.height - r.y - r.height;
  return r;
}

bool DsRectContainsPoint(const DsRect& r, double x, double y) {
  return x >= r.minX() && x < r.maxX() && y >= r.minY() && y < r.maxY();
}

bool DsRectsIntersect(const DsRect& a, const DsRect& b) {
  if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

bool DsRectContainsRect(const DsRect& outer, const DsRect& inner) {
  return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
         inner.maxY() <= outer.maxY();
}
