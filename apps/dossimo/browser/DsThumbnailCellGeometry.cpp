#include "apps/dossimo/browser/DsThumbnailCellGeometry.h"

#include "libs/nicescaling/DsNiceScaling.h"

#include <algorithm>
#include <cmath>

namespace DsThumbnailCellGeometry {

DsRect titleFrame(const DsRect& cell, DsSize t) {
  return {cell.x + std::trunc((cell.width - t.width) / 2), cell.y + 1, t.width, t.height};
}

DsRect imageFrame(const DsRect& cell, DsSize t) {
  const DsRect title = titleFrame(cell, t);
  const double y = title.y + t.height + 6;
  return {cell.x, y, cell.width, std::max(0.0, cell.height - t.height - 6 - 1)};
}

DsRect imageDisplayRect(const DsRect& cell, DsSize t, DsSize thumbnailSize) {
  const DsRect box = imageFrame(cell, t).insetBy(10, 10);
  const DsSize s = scaledSizeToFitSize(thumbnailSize, {std::max(0.0, box.width), std::max(0.0, box.height)});
  return {std::trunc(cell.x + cell.width / 2 - s.width / 2), std::trunc(box.y), std::max(1.0, std::trunc(s.width)),
          std::max(1.0, std::trunc(s.height))};
}

DsRect annotationFrame(const DsRect& cell, const DsRect& picture) { return {cell.x + 2, picture.y, 16, 16}; }
DsRect audioFrame(const DsRect& cell, const DsRect& picture) { return {cell.x + 23, picture.y, 16, 16}; }

DsRect stackDownButtonFrame(const DsRect& cell, DsSize t) {
  return {cell.x + cell.width / 2 - 12, imageFrame(cell, t).y + 5, 25, 25};
}

DsRect videoButtonFrame(const DsRect& cell, DsSize t) {
  DsRect r = stackDownButtonFrame(cell, t);
  r.y += 30;
  return r;
}

DsRect stackUpButtonFrame(const DsRect& cell, DsSize t) {
  DsRect r = stackDownButtonFrame(cell, t);
  r.y += 60;
  return r;
}

DsRect previousPageButtonFrame(const DsRect& cell, DsSize t) {
  const DsRect v = videoButtonFrame(cell, t);
  return {v.x - 25, v.y, 20, 19};
}

DsRect nextPageButtonFrame(const DsRect& cell, DsSize t) {
  const DsRect v = videoButtonFrame(cell, t);
  return {v.x + 25, v.y, 20, 19};
}

std::array<std::pair<DsPoint, DsPoint>, 4> stackEdgeLines(const DsRect& r) {
  std::array<std::pair<DsPoint, DsPoint>, 4> lines;
  for (int i = 0; i < 2; ++i) {
    const double d = i == 0 ? 3 : 6;
    const DsPoint corner{r.x + d + r.width, r.y - d};
    lines[2 * i] = {{r.x + d, r.y - d}, corner};
    lines[2 * i + 1] = {corner, {corner.x, r.y - d + r.height - 3}};
  }
  return lines;
}

}  // namespace DsThumbnailCellGeometry
