// Offscreen worlds and the painting calls of their ports.

#include "platform/quickdraw/QuickDraw.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace qd {

uint32_t packColor(RGBColor c) {
  return static_cast<uint32_t>(c.red >> 8) << 16 | static_cast<uint32_t>(c.green >> 8) << 8 | (c.blue >> 8);
}

GWorld::GWorld(int32_t width, int32_t height) : width_(width), height_(height) {}

std::unique_ptr<GWorld> GWorld::create(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || int64_t{width} * height > (int64_t{1} << 28)) return nullptr;
  std::unique_ptr<GWorld> w(new (std::nothrow) GWorld(width, height));
  if (!w) return nullptr;
  try {
    w->pixels_.assign(static_cast<size_t>(width) * height, 0x00FFFFFF);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  w->image_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, w->pixels_.data(), width * 4);
  if (!w->image_) return nullptr;
  w->clip_ = Region(w->bounds());
  return w;
}

GWorld::~GWorld() {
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
  const Region inner(Rect{r.top + penHeight, r.left + penWidth, r.bottom - penHeight, r.right - penWidth});
  fillRegion(outer.subtract(inner), foreColor);
}

namespace {

// The rows of an oval as spans; inset > 0 gives the inner edge for framing.
Region ovalRegion(const Rect& r) {
  std::vector<Rect> spans;
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double rx = r.width() / 2.0, ry = r.height() / 2.0;
  if (rx <= 0 || ry <= 0) return Region();
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const double dy = (y + 0.5 - cy) / ry;
    if (dy * dy > 1) continue;
    const double half = rx * std::sqrt(1 - dy * dy);
    const auto left = static_cast<int32_t>(std::lround(cx - half)), right = static_cast<int32_t>(std::lround(cx + half));
    if (right > left) spans.push_back({y, left, y + 1, right});
  }
  return Region::fromRects(spans);
}

}  // namespace

void GWorld::paintOval(const Rect& r) { fillRegion(ovalRegion(r), foreColor); }

void GWorld::frameOval(const Rect& r) {
  const Rect inner{r.top + penHeight, r.left + penWidth, r.bottom - penHeight, r.right - penWidth};
  fillRegion(ovalRegion(r).subtract(ovalRegion(inner)), foreColor);
}

void GWorld::lineTo(int32_t x, int32_t y) {
  // The pen's rectangle stamped along the line (Bresenham).
  int32_t x0 = penX, y0 = penY;
  const int32_t dx = std::abs(x - x0), dy = -std::abs(y - y0);
  const int32_t sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  int32_t err = dx + dy;
  std::vector<Rect> stamps;
  for (int guard = 0; guard < 1 << 20; ++guard) {
    stamps.push_back({y0, x0, y0 + penHeight, x0 + penWidth});
    if (x0 == x && y0 == y) break;
    const int32_t e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
  fillRegion(Region::fromRects(stamps), foreColor);
  penX = x, penY = y;
}

}  // namespace qd
