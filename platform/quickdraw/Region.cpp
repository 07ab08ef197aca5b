// Regions over pixman's 32-bit region algebra.

#include "platform/quickdraw/QuickDraw.h"

#include <pixman.h>

namespace qd {

struct Region::Impl {
  pixman_region32_t r;
  Impl() { pixman_region32_init(&r); }
  ~Impl() { pixman_region32_fini(&r); }
};

// Every constructor starts here, and the declared copy operations suppress implicit moves, so
// impl_ is never null and the methods use it unchecked.
Region::Region() : impl_(std::make_unique<Impl>()) {}
Region::Region(const Rect& rect) : Region() {
  // An empty rectangle keeps the empty region from Region(), which also keeps negative sizes away
  // from the unsigned casts.
  if (!rect.empty())
    pixman_region32_init_rect(&impl_->r, rect.left, rect.top, static_cast<unsigned>(rect.width()),
                              static_cast<unsigned>(rect.height()));
}
Region::Region(const Region& other) : Region() { pixman_region32_copy(&impl_->r, &other.impl_->r); }
Region& Region::operator=(const Region& other) {
  if (this != &other) pixman_region32_copy(&impl_->r, &other.impl_->r);
  return *this;
}
// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it.
Region::~Region() = default;

Region Region::fromRects(std::span<const Rect> rects) {
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(rects.size());
  // pixman boxes run x1, y1, x2, y2, so top 1, left 2, bottom 3, right 4 becomes {2, 1, 4, 3}.
  for (const Rect& r : rects)
    if (!r.empty()) boxes.push_back({r.left, r.top, r.right, r.bottom});
  Region out;
  // init_rects overwrites the record without releasing it, so the region made by the constructor
  // is finished first.
  pixman_region32_fini(&out.impl_->r);
  pixman_region32_init_rects(&out.impl_->r, boxes.data(), static_cast<int>(boxes.size()));
  return out;
}

bool Region::empty() const { return !pixman_region32_not_empty(&impl_->r); }

Rect Region::bounds() const {
  // An empty pixman region can still carry a position in its extents; this answers all zeros
  // instead.
  if (empty()) return {};
  const pixman_box32_t* b = pixman_region32_extents(&impl_->r);
  return {b->y1, b->x1, b->y2, b->x2};
}

bool Region::contains(int32_t x, int32_t y) const {
  return pixman_region32_contains_point(&impl_->r, x, y, nullptr) != 0;
}

std::vector<Rect> Region::rects() const {
  int n = 0;
  // The boxes still belong to the region, so they are copied out; they do not overlap and come in
  // bands from top to bottom.
  const pixman_box32_t* boxes = pixman_region32_rectangles(&impl_->r, &n);
  std::vector<Rect> out;
  for (int i = 0; i < n; ++i) out.push_back({boxes[i].y1, boxes[i].x1, boxes[i].y2, boxes[i].x2});
  return out;
}

Region Region::unite(const Region& other) const {
  Region out;
  pixman_region32_union(&out.impl_->r, &impl_->r, &other.impl_->r);
  return out;
}
Region Region::intersect(const Region& other) const {
  Region out;
  pixman_region32_intersect(&out.impl_->r, &impl_->r, &other.impl_->r);
  return out;
}
Region Region::subtract(const Region& other) const {
  Region out;
  pixman_region32_subtract(&out.impl_->r, &impl_->r, &other.impl_->r);
  return out;
}
Region Region::offset(int32_t dx, int32_t dy) const {
  // pixman translates in place, so the shift is made on a copy and this region stays as it was.
  Region out(*this);
  pixman_region32_translate(&out.impl_->r, dx, dy);
  return out;
}

}  // namespace qd
