// Brushes: solid or hatched fills of rectangles, ellipses and masks.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxGeo.h"
#include "libs/zelcore/QxQuickDraw.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/paint/Paint.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace zel::paint {

namespace {

// Eight rows a pattern, high bit leftmost.
constexpr uint8_t gHatchPattern[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}, {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF}, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}};

// The order decides which error a caller sees: the brush or rectangle first, then the image, then
// the shape. Both edges are inclusive, so left == right passes as one column; only a reversed
// rectangle is refused. The image's blocks are not looked at here but in paintSpan.
int16_t brushCheck(const QX_BRUSH_TAG* brush, const QX_ZEL_TAG* image, const tagRECT* rect) {
  if (!brush || !rect) return QX_PAINT_ERR_NO_BRUSH;
  if (!image) return QX_PAINT_ERR_NO_IMAGE;
  if (rect->right < rect->left || rect->bottom < rect->top) return QX_PAINT_ERR_EMPTY_RECT;
  return 0;
}

}  // namespace

// Any pattern number from 6 up counts as solid and paints the fore colour everywhere, which also
// keeps the table index in range. The pattern is anchored to the image's origin, not to the shape,
// so neighbouring fills join without a seam. Pattern 2 at x = 9, y = 1 reads row 0x40 and shifts
// it right by 6, giving 1.
bool patternBit(uint16_t pattern, int32_t x, int32_t y) {
  if (pattern >= 6) return true;
  return (gHatchPattern[pattern][y & 7] >> (7 - (x & 7))) & 1;
}

// The points come back relative to the centre, which is handed out separately in cx and cy;
// callers add it themselves. An empty list with result 0 is possible and must be handled.
int16_t ellipseOutline(const tagRECT& rect, std::vector<tagPOINT>* points, int32_t* cx, int32_t* cy) {
  *cx = (rect.left + rect.right) / 2, *cy = (rect.top + rect.bottom) / 2;
  const int32_t a = (rect.right - rect.left) / 2, b = (rect.bottom - rect.top) / 2;
  try {
    // The buffer must be big enough before the outline is built, because the builder gets a bare
    // pointer into it. The sum is taken in 64 bits so that it cannot overflow. A rectangle from
    // 0,0 to 10,6 has a = 5 and b = 3 and gets room for 33 points.
    points->resize(static_cast<size_t>(4) * (int64_t{a} + b) + 1);
  } catch (const std::bad_alloc&) {
    return QX_ZEL_ERR_NO_MEMORY;
  }
  tagPtList outline{0, points->data()};
  qxGeoBuildEllipse(a, b, &outline);
  // Cut down to the points really written, so that callers do not paint the unused tail as points
  // at the centre.
  points->resize(static_cast<size_t>(std::max(outline.count, 0)));
  return 0;
}

// Both ends are inclusive. The span is clipped to the image here, so callers may pass rows and
// columns outside it; a span wholly outside is a success that paints nothing.
int16_t paintSpan(const QX_BRUSH_TAG& brush, QX_ZEL_TAG* image, int32_t y, int32_t x1, int32_t x2) {
  if (!hasBlocks(image)) return QX_PAINT_ERR_NO_IMAGE;
  if (y < 0 || y >= image->height) return 0;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, image->width - 1);
  if (x2 < x1) return 0;
  // The colours are converted to the image's own pixel form once for each span, not for each
  // pixel.
  uint8_t fore[8] = {}, back[8] = {};
  if (int16_t st = qxZelColorToRawData(image, brush.foreRed, brush.foreGreen, brush.foreBlue, fore)) return st;
  if (int16_t st = qxZelColorToRawData(image, brush.backRed, brush.backGreen, brush.backBlue, back)) return st;
  for (int32_t x = x1; x <= x2; ++x) qxZelPutPixel(image, x, y, patternBit(brush.pattern, x, y) ? fore : back);
  return 0;
}

}  // namespace zel::paint

using zel::paint::paintSpan;

// Returns null when memory runs out. The pattern is stored unchecked, since patternBit accepts any
// number. The caller owns the brush and gives it back through qxBrushRelease.
QX_API QX_BRUSH_TAG* qxBrushCreate(uint16_t pattern, uint8_t foreRed, uint8_t foreGreen, uint8_t foreBlue,
                                   uint8_t backRed, uint8_t backGreen, uint8_t backBlue) {
  return new (std::nothrow) QX_BRUSH_TAG{pattern, foreRed, foreGreen, foreBlue, backRed, backGreen, backBlue};
}

// Null is allowed, as delete ignores it.
QX_API void qxBrushRelease(QX_BRUSH_TAG* brush) { delete brush; }

QX_API int16_t qxBrushSetForeColor(QX_BRUSH_TAG* brush, uint8_t red, uint8_t green, uint8_t blue) {
  if (!brush) return QX_PAINT_ERR_NO_BRUSH;
  brush->foreRed = red, brush->foreGreen = green, brush->foreBlue = blue;
  return 0;
}

// Each output pointer may be null when that component is not wanted.
QX_API int16_t qxBrushGetForeColor(QX_BRUSH_TAG* brush, uint8_t* red, uint8_t* green, uint8_t* blue) {
  if (!brush) return QX_PAINT_ERR_NO_BRUSH;
  if (red) *red = brush->foreRed;
  if (green) *green = brush->foreGreen;
  if (blue) *blue = brush->foreBlue;
  return 0;
}

QX_API int16_t qxBrushSetBackColor(QX_BRUSH_TAG* brush, uint8_t red, uint8_t green, uint8_t blue) {
  if (!brush) return QX_PAINT_ERR_NO_BRUSH;
  brush->backRed = red, brush->backGreen = green, brush->backBlue = blue;
  return 0;
}

QX_API int16_t qxBrushGetBackColor(QX_BRUSH_TAG* brush, uint8_t* red, uint8_t* green, uint8_t* blue) {
  if (!brush) return QX_PAINT_ERR_NO_BRUSH;
  if (red) *red = brush->backRed;
  if (green) *green = brush->backGreen;
  if (blue) *blue = brush->backBlue;
  return 0;
}

QX_API int16_t qxBrushSetPattern(QX_BRUSH_TAG* brush, uint16_t pattern) {
  if (!brush) return QX_PAINT_ERR_NO_BRUSH;
  brush->pattern = pattern;
  return 0;
}

QX_API int16_t qxBrushGetPattern(QX_BRUSH_TAG* brush, uint16_t* pattern) {
  if (!brush) return QX_PAINT_ERR_NO_BRUSH;
  if (pattern) *pattern = brush->pattern;
  return 0;
}

// The rectangle includes its right and bottom edges: 2 to 4 covers three columns.
QX_API int16_t qxBrushPaintRect(QX_BRUSH_TAG* brush, QX_ZEL_TAG* image, tagRECT* rect) {
  if (int16_t st = zel::paint::brushCheck(brush, image, rect)) return st;
  // Rows are clipped before the loop, so a rectangle reaching far beyond the image costs no empty
  // passes. Columns are left to paintSpan.
  for (int32_t y = std::max(rect->top, 0); y <= std::min(rect->bottom, image->height - 1); ++y)
    if (int16_t st = paintSpan(*brush, image, y, rect->left, rect->right)) return st;
  return 0;
}

QX_API int16_t qxBrushPaintOval(QX_BRUSH_TAG* brush, QX_ZEL_TAG* image, tagRECT* rect) {
  if (int16_t st = zel::paint::brushCheck(brush, image, rect)) return st;
  std::vector<tagPOINT> points;
  int32_t cx = 0, cy = 0;
  if (int16_t st = zel::paint::ellipseOutline(*rect, &points, &cx, &cy)) return st;
  // A rectangle of one pixel has no outline: its centre is the ellipse.
  if (points.empty()) return paintSpan(*brush, image, cy, cx, cx);
  // Each outline point spans its row between itself and its mirror image.
  for (const tagPOINT& p : points) {
    // Points lie on both sides of the centre, so the sign is dropped. With cx = 5, a point at x =
    // -3 or x = 3 paints columns 2 to 8. Several points may share a row; painting it again changes
    // nothing, because the pattern depends only on the position.
    const int32_t half = std::abs(p.x);
    if (int16_t st = paintSpan(*brush, image, cy + p.y, cx - half, cx + half)) return st;
  }
  return 0;
}

// Paints where the mask is exactly 0; every other value, however dark, leaves the image alone. The
// mask's top left corner lies on the image's, and the parts of a larger mask that stick out are
// clipped by paintSpan.
QX_API int16_t qxBrushPaintMask(QX_BRUSH_TAG* brush, QX_ZEL_TAG* image, QX_ZEL_TAG* mask) {
  if (!brush) return QX_PAINT_ERR_NO_BRUSH;
  if (!image) return QX_PAINT_ERR_NO_IMAGE;
  if (!mask || mask->mode != QX_MODE_GRAY256 || !zel::paint::hasBlocks(mask)) return QX_PAINT_ERR_NO_AIRBRUSH;
  std::vector<uint8_t> row;
  try {
    row.assign(static_cast<size_t>(mask->width) + 8, 0);
  } catch (const std::bad_alloc&) {
    return QX_ZEL_ERR_NO_MEMORY;
  }
  for (int32_t y = 0; y < mask->height; ++y) {
    // A row that cannot be read is skipped, and painting goes on with the next.
    if (qxZelGetHorLine(mask, 0, mask->width - 1, y, row.data())) continue;
    for (int32_t x = 0; x < mask->width; ++x) {
      if (row[x]) continue;
      // Neighbouring zeros are gathered into one span. For 255 0 0 0 255, x = 1 extends run to 3,
      // columns 1 to 3 are painted, and the loop resumes at 4.
      int32_t run = x;
      while (run + 1 < mask->width && row[run + 1] == 0) ++run;
      if (int16_t st = paintSpan(*brush, image, y, x, run)) return st;
      x = run;
    }
  }
  return 0;
}

// The region is first turned into a mask as large as the image, then painted by runs of 0 as in
// qxBrushPaintMask.
QX_API int16_t qxBrushPaintRgn(QX_BRUSH_TAG* brush, QX_ZEL_TAG* image, RgnHandle region) {
  if (!brush) return QX_PAINT_ERR_NO_BRUSH;
  if (!zel::paint::hasBlocks(image)) return QX_PAINT_ERR_NO_IMAGE;
  QX_ZEL_TAG* mask = nullptr;
  if (int16_t st = qxConvertRgnToMask(region, image->width, image->height, &mask)) return st;
  QdRect b{};
  qxGetRgnBounds(region, &b);
  // The region's right and bottom bounds are exclusive here, unlike those of the rectangles above,
  // so the loops use < and the limits are the image's width and height themselves.
  const int32_t top = std::max<int32_t>(b.top, 0), bottom = std::min<int32_t>(b.bottom, image->height);
  const int32_t left = std::max<int32_t>(b.left, 0), right = std::min<int32_t>(b.right, image->width);
  std::vector<uint8_t> row;
  int16_t status = 0;
  try {
    row.assign(static_cast<size_t>(image->width) + 8, 255);
  } catch (const std::bad_alloc&) {
    // The mask already exists, so the error is kept rather than returned at once: it stops the
    // loop from touching the empty row and still reaches the release below.
    status = QX_ZEL_ERR_NO_MEMORY;
  }
  for (int32_t y = top; y < bottom && !status; ++y) {
    if (qxZelGetHorLine(mask, 0, image->width - 1, y, row.data())) continue;
    for (int32_t x = left; x < right; ++x) {
      if (row[x]) continue;
      int32_t run = x;
      while (run + 1 < right && row[run + 1] == 0) ++run;
      paintSpan(*brush, image, y, x, run);
      x = run;
    }
  }
  qxZelRelease(mask);
  return status;
}
