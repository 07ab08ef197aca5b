// Offscreen worlds and the painting calls of their ports.

#include "platform/quickdraw/QuickDraw.h"

#include <pixman.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace qd {

// Keeps a 32-bit pixel buffer with a clip region and paints into it by way of regions. The free
// functions turn ovals, round rectangles, arcs and polygons into lists of one-row spans; the
// painting calls cut such a region to the clip and write the rows that remain. Since create and
// setClip keep the clip inside the bounds, the fill loops index pixels without range tests of
// their own. Colours arrive with 16 bits per channel and are reduced to the high byte of each.
uint32_t packColor(RGBColor c) {
  return static_cast<uint32_t>(c.red >> 8) << 16 | static_cast<uint32_t>(c.green >> 8) << 8 | (c.blue >> 8);
}

GWorld::GWorld(int32_t width, int32_t height) : width_(width), height_(height) {}

std::unique_ptr<GWorld> GWorld::create(int32_t width, int32_t height) {
  // The product is taken in 64 bits, so a huge size cannot wrap round and pass. The limit of 2^28
  // pixels also keeps width * 4 below within an int.
  if (width <= 0 || height <= 0 || int64_t{width} * height > (int64_t{1} << 28)) return nullptr;
  std::unique_ptr<GWorld> w(new (std::nothrow) GWorld(width, height));
  if (!w) return nullptr;
  try {
    w->pixels_.assign(static_cast<size_t>(width) * height, 0x00FFFFFF);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The image works directly on the memory of pixels_ and does not own it, so the vector must not
  // be resized while the image lives. The stride is given in bytes.
  w->image_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, w->pixels_.data(), width * 4);
  if (!w->image_) return nullptr;
  w->clip_ = Region(w->bounds());
  return w;
}

GWorld::~GWorld() {
  // The destructor body runs before the members are destroyed, so the image is released while its
  // pixels still exist.
  if (image_) pixman_image_unref(static_cast<pixman_image_t*>(image_));
}

void GWorld::setClip(const Region& clip) { clip_ = clip.intersect(Region(bounds())); }

void GWorld::fillRegion(const Region& region, RGBColor colour) {
  const uint32_t value = packColor(colour);
  for (const Rect& r : region.intersect(clip_).rects())
    for (int32_t y = r.top; y < r.bottom; ++y) std::fill(row(y) + r.left, row(y) + r.right, value);
}

void GWorld::fillRect(const Rect& r, RGBColor colour) { fillRegion(Region(r), colour); }

void GWorld::invertRect(const Rect& rect) {
  for (const Rect& r : Region(rect).intersect(clip_).rects())
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) row(y)[x] ^= 0x00FFFFFF;
}

void GWorld::frameRect(const Rect& r) {
  if (r.empty()) return;
  const Region outer(r);
  // The frame lies inside r: a 10 by 10 rectangle with a 2 by 2 pen loses its inner 6 by 6 and
  // keeps a border 2 wide.
  const Region inner(Rect{r.top + penHeight, r.left + penWidth, r.bottom - penHeight, r.right - penWidth});
  fillRegion(outer.subtract(inner), foreColor);
}

// The rows of an oval as spans.
namespace {

// The rows of r that lie inside the limit.
std::pair<int32_t, int32_t> rowsOf(const Rect& r, const Rect* limit) {
  if (!limit) return {r.top, r.bottom};
  // When the two do not overlap, the first row is not below the last, and the callers' loops run
  // zero times.
  return {std::max(r.top, limit->top), std::min(r.bottom, limit->bottom)};
}

}  // namespace

// Solves the ellipse for its half width at the middle of each row. The limit cuts rows only, so
// spans may still pass its left and right edges. For a 4 by 4 oval at the origin, row 0 has dy =
// -0.75 and half = 1.32, which gives the span from 1 up to, not including, 3; row 1 gives 0 to 4.
Region ovalRegion(const Rect& r, const Rect* limit) {
  std::vector<Rect> spans;
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double rx = r.width() / 2.0, ry = r.height() / 2.0;
  if (rx <= 0 || ry <= 0) return Region();
  const auto [first, last] = rowsOf(r, limit);
  for (int32_t y = first; y < last; ++y) {
    const double dy = (y + 0.5 - cy) / ry;
    if (dy * dy > 1) continue;
    const double half = rx * std::sqrt(1 - dy * dy);
    const auto left = static_cast<int32_t>(std::lround(cx - half)), right = static_cast<int32_t>(std::lround(cx + half));
    if (right > left) spans.push_back({y, left, y + 1, right});
  }
  return Region::fromRects(spans);
}

Region roundRectRegion(const Rect& r, int32_t ovalWidth, int32_t ovalHeight, const Rect* limit) {
  if (r.empty()) return Region();
  const int32_t ow = std::clamp(ovalWidth, 0, r.width()), oh = std::clamp(ovalHeight, 0, r.height());
  // Corners under 2 pixels in either direction count as square. Here the limit cuts columns too,
  // unlike in the row loop below.
  if (ow < 2 || oh < 2) return limit ? Region(r).intersect(Region(*limit)) : Region(r);
  std::vector<Rect> spans;
  const double rx = ow / 2.0, ry = oh / 2.0;
  const auto [first, last] = rowsOf(r, limit);
  for (int32_t y = first; y < last; ++y) {
    // Distance into the corner band from the nearer of top and bottom.
    const double fromEdge = std::min(y + 0.5 - r.top, r.bottom - (y + 0.5));
    int32_t inset = 0;
    if (fromEdge < ry) {
      const double dy = (ry - fromEdge) / ry;
      // With 16 by 16 corners the top row has fromEdge = 0.5 and dy = 0.9375, so the inset is 8 -
      // 2.78, rounded to 5.
      inset = static_cast<int32_t>(std::lround(rx - rx * std::sqrt(std::max(0.0, 1 - dy * dy))));
    }
    if (r.right - inset > r.left + inset) spans.push_back({y, r.left + inset, y + 1, r.right - inset});
  }
  return Region::fromRects(spans);
}

Region arcRegion(const Rect& r, int32_t startAngle, int32_t arcAngle, const Rect* limit) {
  Region oval = ovalRegion(r, limit);
  // ovalRegion limits rows only; cutting the columns as well spares the angle test below for
  // pixels outside the limit.
  if (limit) oval = oval.intersect(Region(*limit));
  if (arcAngle >= 360 || arcAngle <= -360) return oval;
  if (arcAngle == 0) return Region();
  // A counterclockwise arc becomes the clockwise one over the same sector: start 30 with arc -90
  // turns into start -60 with arc 90, and the next line makes the start 300.
  if (arcAngle < 0) startAngle += arcAngle, arcAngle = -arcAngle;
  startAngle = ((startAngle % 360) + 360) % 360;
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double w = std::max(1, r.width()), h = std::max(1, r.height());
  std::vector<Rect> spans;
  for (const Rect& band : oval.rects())
    for (int32_t y = band.top; y < band.bottom; ++y) {
      int32_t run = -1;
      // The loop goes one column past the band, where inside stays false, so a run that reaches
      // the right edge is closed too. A row may yield two runs when the sector leaves out its
      // middle.
      for (int32_t x = band.left; x <= band.right; ++x) {
        bool inside = false;
        if (x < band.right) {
          // Angles on the oval scaled to a circle, clockwise from twelve o'clock.
          const double dx = (x + 0.5 - cx) / w, dy = (y + 0.5 - cy) / h;
          double a = std::atan2(dx, -dy) * 180.0 / M_PI;
          if (a < 0) a += 360;
          const double from = a - startAngle;
          // Measuring from the start angle lets a sector cross twelve o'clock: with start 300 and
          // arc 90, a pixel at 10 degrees gives -290, then 70, and is inside.
          inside = (from < 0 ? from + 360 : from) <= arcAngle;
        }
        if (inside && run < 0) run = x;
        if (!inside && run >= 0) spans.push_back({y, run, y + 1, x}), run = -1;
      }
    }
  return Region::fromRects(spans);
}

// Even-odd fill: each row's crossings with the edges are sorted and filled in pairs. The last
// point joins the first, so the list need not repeat it.
Region polygonRegion(std::span<const Point> points, const Rect* limit) {
  if (points.size() < 3) return Region();
  int32_t top = INT32_MAX, bottom = INT32_MIN;
  for (const Point& p : points) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  if (limit) top = std::max(top, limit->top), bottom = std::min(bottom, limit->bottom);
  if (int64_t{bottom} - top > 1 << 16) return Region();
  std::vector<Rect> spans;
  std::vector<double> xs;
  for (int32_t y = top; y < bottom; ++y) {
    const double sy = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const Point& a = points[i];
      const Point& b = points[(i + 1) % points.size()];
      // sy ends in .5, so no vertex lies on it; each edge is either crossed once or skipped.
      // Horizontal edges are skipped here, which keeps the divisor below from being zero.
      if ((a.y <= sy) == (b.y <= sy)) continue;
      xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      auto l = static_cast<int32_t>(std::clamp<double>(std::round(xs[i]), INT32_MIN / 2, INT32_MAX / 2));
      auto rr = static_cast<int32_t>(std::clamp<double>(std::round(xs[i + 1]), INT32_MIN / 2, INT32_MAX / 2));
      // Keeps one column beyond the limit on each side, so the result may stick out by a pixel and
      // still needs the clip when painted.
      if (limit) l = std::max(l, limit->left - 1), rr = std::min(rr, limit->right + 1);
      if (rr > l) spans.push_back({y, l, y + 1, rr});
    }
  }
  return Region::fromRects(spans);
}

void GWorld::paintPattern(const Region& region, const uint8_t pattern[8], int16_t mode) {
  const uint32_t fore = packColor(foreColor), back = packColor(backColor);
  // Folds the pattern modes onto the matching source modes, so one switch serves both; a mode
  // without a case paints as a copy.
  const int16_t m = mode >= patCopy ? mode - patCopy : mode;
  for (const Rect& r : region.intersect(clip_).rects())
    for (int32_t y = r.top; y < r.bottom; ++y) {
      uint32_t* px = row(y);
      // The pattern is anchored to the world's origin, not to the shape, so neighbouring shapes
      // join without a seam. The high bit is the leftmost pixel.
      const uint8_t bits = pattern[y & 7];
      for (int32_t x = r.left; x < r.right; ++x) {
        const bool set = (bits >> (7 - (x & 7))) & 1;
        switch (m) {
          case srcOr:
            if (set) px[x] = fore;
            break;
          case srcXor:
            if (set) px[x] ^= 0x00FFFFFF;
            break;
          case srcBic:
            if (set) px[x] = back;
            break;
          default:
            px[x] = set ? fore : back;
            break;
        }
      }
    }
}

void GWorld::paintOval(const Rect& r) { fillRegion(ovalRegion(r), foreColor); }

void GWorld::frameOval(const Rect& r) {
  const Rect inner{r.top + penHeight, r.left + penWidth, r.bottom - penHeight, r.right - penWidth};
  // A pen too thick for the oval leaves inner without an area; its region is then empty and the
  // whole oval is painted.
  fillRegion(ovalRegion(r).subtract(ovalRegion(inner)), foreColor);
}

void GWorld::lineTo(int32_t x, int32_t y) {
  fillRegion(lineRegion(penX, penY, x, y), foreColor);
  penX = x, penY = y;
}

Region GWorld::lineRegion(int32_t x0, int32_t y0, int32_t x, int32_t y) const {
  // A line that reaches far outside the world is first cut to a margin
  // around it (Liang-Barsky), so that the walk stays short.
  const double margin = 4.0 + penWidth + penHeight;
  const double lo[2] = {-margin, -margin}, hi[2] = {width_ + margin, height_ + margin};
  const double p0[2] = {double(x0), double(y0)}, d[2] = {double(x) - x0, double(y) - y0};
  double t0 = 0, t1 = 1;
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (p0[k] < lo[k] || p0[k] > hi[k]) return Region();
      continue;
    }
    double a = (lo[k] - p0[k]) / d[k], b = (hi[k] - p0[k]) / d[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a), t1 = std::min(t1, b);
  }
  if (t0 > t1) return Region();
  // In a world 100 wide with a 1 by 1 pen the margin is 6: a level line from x = -1000 to 50 gets
  // t0 = 994 / 1050 and starts at -6. Uncut lines keep their exact end points.
  if (t0 > 0 || t1 < 1) {
    const auto nx0 = static_cast<int32_t>(std::lround(p0[0] + t0 * d[0]));
    const auto ny0 = static_cast<int32_t>(std::lround(p0[1] + t0 * d[1]));
    x = static_cast<int32_t>(std::lround(p0[0] + t1 * d[0]));
    y = static_cast<int32_t>(std::lround(p0[1] + t1 * d[1]));
    x0 = nx0, y0 = ny0;
  }
  // The pen's rectangle stamped along the line (Bresenham).
  const int32_t dx = std::abs(x - x0), dy = -std::abs(y - y0);
  const int32_t sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  int32_t err = dx + dy;
  std::vector<Rect> stamps;
  // Stamps outside the world paint nothing; they are not kept.
  const Rect near{-penHeight, -penWidth, height_ + 1, width_ + 1};
  for (int guard = 0; guard < 1 << 20; ++guard) {
    if (y0 >= near.top && y0 < near.bottom && x0 >= near.left && x0 < near.right)
      stamps.push_back({y0, x0, y0 + penHeight, x0 + penWidth});
    if (x0 == x && y0 == y) break;
    const int32_t e2 = 2 * err;
    // Both tests use the same e2, so one pass can step diagonally. From (0,0) to (4,2) the points
    // are (0,0), (1,1), (2,1), (3,2), (4,2).
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
  return Region::fromRects(stamps);
}

}  // namespace qd
