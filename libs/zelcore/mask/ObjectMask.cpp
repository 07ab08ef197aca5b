// Masks made from an image: its non-white pixels, and the magic wand.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxGeo.h"
#include "libs/zelcore/QxMask.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/access/Line.h"
#include "libs/zelcore/core/Owned.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

using namespace zel;

namespace {

using RecordPtr = zel::OwnedImage;

// Lets the unique_ptr in qxMagicWand release the point stack on each early return.
struct ReleaseStack {
  void operator()(tagPtStack* stack) const { qxPtStackReleaseInstance(stack); }
};

}  // namespace

QX_API int16_t qxObjectToMask(QX_ZEL_TAG* image, QX_ZEL_TAG** mask) {
  if (!mask || !hasBlocks(image) || image->mode == QX_MODE_BILEVEL || !bitsPerPixel(image->mode))
    return QX_ZEL_ERR_NO_IMAGE;
  QX_ZEL_TAG* made = nullptr;
  if (int16_t st = qxZelCreate(&made, QX_MODE_GRAY256, image->width, image->height, image->xResolution,
                               image->yResolution, nullptr)) {
    *mask = nullptr;
    return st;
  }
  // Owns the record from here on, so an early return releases it.
  RecordPtr m(made);
  const int bits = bitsPerPixel(image->mode);
  if (bits == 16 || bits == 48) {
    *mask = m.release();  // handed over all 255, as callers have always had it
    return QX_ZEL_ERR_NO_IMAGE;
  }
  if (bits == 32) {
    std::vector<uint8_t> maskRow;
    try {
      // The row is built here first because asking for the mask's row may push the image's block
      // out of RAM.
      maskRow.resize(static_cast<std::size_t>(image->width));
    } catch (const std::bad_alloc&) {
      *mask = nullptr;
      return QX_ZEL_ERR_NO_MEMORY;
    }
    for (int32_t y = 0; y < image->height; ++y) {
      uint8_t* row = nullptr;
      int16_t st = rowAddress(image, y, false, &row);
      if (st == QX_OK) {
        for (int32_t x = 0; x < image->width; ++x) {
          const uint8_t* p = row + 4 * x;
          // Byte 0 does not count; 255, 255, 255 gives 255, while 255, 255, 254 gives 0, which is
          // selected.
          maskRow[x] = p[1] == 255 && p[2] == 255 && p[3] == 255 ? 255 : 0;
        }
        st = rowAddress(m.get(), y, true, &row);
      }
      if (st != QX_OK) {
        *mask = nullptr;
        return st;
      }
      std::memcpy(row, maskRow.data(), maskRow.size());
    }
  }
  *mask = m.release();
  return QX_OK;
}

namespace {

// The flood fill's state: the image, the colour box and the visited map
// (one bit a pixel, in RAM so that marking never pushes image blocks out).
class FloodFill {
 public:
  FloodFill(QX_ZEL_TAG* image, const uint8_t lo[3], const uint8_t hi[3]) : image_(image), w_(image->width) {
    std::copy(lo, lo + 3, lo_);
    std::copy(hi, hi + 3, hi_);
    // Rounded up to whole words: a width of 100 takes 2.
    wordsPerRow_ = (static_cast<int64_t>(w_) + 63) / 64;
  }

  int16_t allocate() {
    try {
      visited_.assign(static_cast<std::size_t>(wordsPerRow_ * image_->height), 0);
    } catch (const std::bad_alloc&) {
      return QX_ZEL_ERR_NO_MEMORY;
    }
    return QX_OK;
  }

  // Pixel x = 70 is bit 6 of word 1 of its row.
  bool visited(int64_t x, int64_t y) const { return (word(x, y) >> (x & 63)) & 1; }
  void mark(int64_t x, int64_t y) { visited_[index(x, y)] |= uint64_t{1} << (x & 63); }

  // Row y of the image, for inBox; valid until the next block request.
  int16_t row(int64_t y, const uint8_t** out) {
    uint8_t* r = nullptr;
    int16_t st = rowAddress(image_, static_cast<int32_t>(y), false, &r);
    *out = r;
    return st;
  }
  // Both ends of each channel's range count as inside.
  bool inBox(const uint8_t* row, int64_t x) const {
    uint8_t rgb[3];
    pixelColour(image_, row, x, rgb);
    for (int c = 0; c < 3; ++c)
      if (rgb[c] < lo_[c] || rgb[c] > hi_[c]) return false;
    return true;
  }

  // Fills by whole runs rather than by pixels: each popped point is widened to a run, the run is
  // marked, and the rows above and below it are searched for new start points. Since a run takes
  // in unvisited pixels only and marks them before going on, no pixel is filled twice and the loop
  // ends.
  int16_t run(int32_t seedY, tagPtStack* stack) {
    const int64_t h = image_->height;
    // Chosen to match nothing at first: the seed's neighbours are seedY - 1 and seedY + 1, never
    // seedY - 2.
    int64_t prevRow = int64_t{seedY} - 2, prevL = 0, prevR = -1;
    tagPOINT pt{};
    while (qxPtStackPop(stack, &pt)) {
      const int64_t px = pt.x, py = pt.y;
      // Another run can cover a point between its push and its pop, so it is tested again here.
      if (px < 0 || px >= w_ || py < 0 || py >= h || visited(px, py)) continue;
      // The unvisited run around px.
      int64_t runL = px, runR = px;
      while (runL > 0 && !visited(runL - 1, py)) --runL;
      while (runR + 1 < w_ && !visited(runR + 1, py)) ++runR;
      // Narrowed to the pixels around px inside the box.
      const uint8_t* r = nullptr;
      if (int16_t st = row(py, &r)) return st;
      if (!inBox(r, px)) continue;
      int64_t L = px, R = px;
      while (L > runL && inBox(r, L - 1)) --L;
      while (R < runR && inBox(r, R + 1)) ++R;
      for (int64_t x = L; x <= R; ++x) mark(x, py);
      for (int64_t ny : {py - 1, py + 1}) {
        if (ny < 0 || ny >= h) continue;
        int16_t st = QX_OK;
        // The previous run on that row is already marked, so just the parts beyond its ends are
        // scanned. With that run at 10 to 20 and this one at 8 to 25, they are 8 to 9 and 21 to
        // 25; with this one at 12 to 15, both are empty.
        if (ny == prevRow) {
          st = scan(ny, L, std::min(R, prevL - 1), stack);
          if (st == QX_OK) st = scan(ny, std::max(L, prevR + 1), R, stack);
        } else {
          st = scan(ny, L, R, stack);
        }
        if (st) return st;
      }
      prevRow = py, prevL = L, prevR = R;
    }
    return QX_OK;
  }

  // Writes 0 into the mask at every visited pixel.
  int16_t paint(QX_ZEL_TAG* mask) {
    for (int64_t y = 0; y < image_->height; ++y) {
      uint8_t* row = nullptr;
      bool any = false;
      // Rows without a visited pixel are skipped, so no mask block is requested for them.
      for (int64_t i = 0; i < wordsPerRow_ && !any; ++i) any = visited_[static_cast<std::size_t>(y * wordsPerRow_ + i)];
      if (!any) continue;
      if (int16_t st = rowAddress(mask, static_cast<int32_t>(y), true, &row)) return st;
      for (int64_t x = 0; x < w_; ++x)
        if (visited(x, y)) row[x] = 0;
    }
    return QX_OK;
  }

 private:
  std::size_t index(int64_t x, int64_t y) const { return static_cast<std::size_t>(y * wordsPerRow_ + (x >> 6)); }
  uint64_t word(int64_t x, int64_t y) const { return visited_[index(x, y)]; }

  // Pushes the first pixel of every stretch of unvisited in-box pixels of
  // row y between a and b.
  int16_t scan(int64_t y, int64_t a, int64_t b, tagPtStack* stack) {
    if (a > b) return QX_OK;
    const uint8_t* r = nullptr;
    if (int16_t st = row(y, &r)) return st;
    // One point a stretch is enough, as run() widens it: open pixels 3, 4 and 7 push 3 and 7.
    bool inStretch = false;
    for (int64_t x = a; x <= b; ++x) {
      const bool open = !visited(x, y) && inBox(r, x);
      if (open && !inStretch && !qxPtStackPush(stack, tagPOINT{static_cast<int32_t>(x), static_cast<int32_t>(y)}))
        return QX_ZEL_ERR_NO_MEMORY;
      inStretch = open;
    }
    return QX_OK;
  }

  // Borrowed: the image must outlive the fill.
  QX_ZEL_TAG* image_;
  int64_t w_;
  int64_t wordsPerRow_ = 0;
  uint8_t lo_[3]{}, hi_[3]{};
  std::vector<uint64_t> visited_;
};

}  // namespace

// Once the argument check is passed, the caller's pointer stays null on every failure. The fill is
// finished before the mask is created, so a failed fill has no record to release.
QX_API int16_t qxMagicWand(QX_ZEL_TAG* image, int32_t x, int32_t y, int16_t tolerance, QX_ZEL_TAG** mask) {
  if (!mask) return QX_ZEL_ERR_NULL_ARG;
  *mask = nullptr;
  if (!hasBlocks(image) || !bitsPerPixel(image->mode)) return QX_ZEL_ERR_NO_IMAGE;
  uint8_t seed[3] = {};
  if (int16_t st = qxZelGetPixelRGB(image, x, y, seed)) return st;
  uint8_t lo[3], hi[3];
  for (int c = 0; c < 3; ++c) {
    // Clamped to a byte: seed 250 with tolerance 10 gives 240 to 255. A negative tolerance puts lo
    // above hi, so no pixel matches and the mask comes back with nothing selected.
    lo[c] = static_cast<uint8_t>(std::clamp(seed[c] - tolerance, 0, 255));
    hi[c] = static_cast<uint8_t>(std::clamp(seed[c] + tolerance, 0, 255));
  }
  FloodFill fill(image, lo, hi);
  if (int16_t st = fill.allocate()) return st;
  std::unique_ptr<tagPtStack, ReleaseStack> stack(qxPtStackCreateInstance());
  if (!stack || !qxPtStackPush(stack.get(), tagPOINT{x, y})) return QX_ZEL_ERR_NO_MEMORY;
  if (int16_t st = fill.run(y, stack.get())) return st;
  QX_ZEL_TAG* made = nullptr;
  // A new record starts all 255, unselected, so paint() has to touch just the filled pixels.
  if (int16_t st = qxZelCreate(&made, QX_MODE_GRAY256, image->width, image->height, 72, 72, nullptr)) return st;
  RecordPtr m(made);
  if (int16_t st = fill.paint(m.get())) return st;
  *mask = m.release();
  return QX_OK;
}
