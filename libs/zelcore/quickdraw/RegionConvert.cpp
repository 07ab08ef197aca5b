// Regions to masks and back.

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxQuickDraw.h"
#include "libs/zelcore/QxZel.h"
#include "platform/quickdraw/QuickDraw.h"

#include <algorithm>
#include <vector>

// Translates between QuickDraw regions and 8-bit grey masks in which 0 means inside and 255
// outside. One way writes zeros over the region's rectangles in a fresh mask; the other scans the
// mask for runs of 0 and joins them into a region. Greys from 1 to 254 count as outside when a
// mask is read.
QX_API int16_t qxConvertRgnToMask(RgnHandle region, int32_t width, int32_t height, QX_ZEL_TAG** mask) {
  if (!mask) return QX_ZEL_ERR_NULL_ARG;
  QX_ZEL_TAG* made = nullptr;
  if (int16_t st = qxZelCreate(&made, QX_MODE_GRAY256, width, height, 72, 72, nullptr)) return st;
  // A new record reads 255 everywhere: only the inside needs writing.
  if (region) {
    // Cutting the region to the mask's size first keeps the row writes below in range.
    const qd::Region inside = qd::regionOf(region)->intersect(qd::Region(qd::Rect{0, 0, height, width}));
    std::vector<uint8_t> zeros(static_cast<size_t>(width), 0);
    for (const qd::Rect& r : inside.rects())
      for (int32_t y = r.top; y < r.bottom; ++y)
        if (int16_t st = qxZelPutHorLine(made, r.left, r.right - 1, y, zeros.data())) {
          qxZelRelease(made);
          return st;
        }
  }
  *mask = made;
  return QX_OK;
}

QX_API int16_t qxConvertMaskToRgn(QX_ZEL_TAG* mask, RgnHandle* out) {
  if (!mask || !out) return QX_ZEL_ERR_NULL_ARG;
  if (mask->mode != QX_MODE_GRAY256) return QX_QD_ERR_NOT_MASK;
  std::vector<uint8_t> row(static_cast<size_t>(mask->width), 255);
  std::vector<qd::Rect> rects;
  for (int32_t y = 0; y < mask->height; ++y) {
    if (int16_t st = qxZelGetHorLine(mask, 0, mask->width - 1, y, row.data())) return st;
    for (int32_t x = 0; x < mask->width;) {
      if (row[x]) {
        ++x;
        continue;
      }
      const int32_t start = x;
      while (x < mask->width && row[x] == 0) ++x;
      // Rectangles are half open: zeros at columns 1 and 2 of row 5 give top 5, left 1, bottom 6,
      // right 3.
      rects.push_back({y, start, y + 1, x});
    }
  }
  // Made after the scan, so a failed read has no region to dispose of.
  RgnHandle region = NewRgn();
  if (!region) return QX_QD_ERR_NO_MEMORY;
  *qd::regionOf(region) = qd::Region::fromRects(rects);
  *out = region;
  return QX_OK;
}

QX_API uint8_t qxGetRgnBounds(RgnHandle region, QdRect* bounds) {
  if (!region) return 0;
  if (bounds) GetRegionBounds(region, bounds);
  return 1;
}
