// Drawing image records into ports, block by block straight from the block
// memory (resident blocks first), or in 256-column tiles for wide images.

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxMem.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/core/Owned.h"
#include "libs/zelcore/core/ScrBase.h"
#include "libs/zelcore/screen/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace zel::screen {

namespace {

using Pal = zel::OwnedPalette;

// Draws an image record into a port, scaled and optionally masked and gamma corrected.
// qxScrShowImage checks the arguments and picks a way; a Shower then holds the state of that one
// call, with run() preparing gamma, colours and the list of postponed blocks. Both ways walk the
// blocks through visitBlocks, wrap the pixels in a PixelMap whose bounds are image coordinates,
// and end in draw(). The scale factors must be set before a destination rectangle is computed, and
// the work and mask buffers are reused from block to block.
constexpr int32_t kTileWidth = 256;
// Room for the 6-byte pixels of mode 10, 1536 bytes a row; narrower pixels use the same stride and
// leave the rest of the row unused.
constexpr int32_t kTileRowBytes = kTileWidth * 6;

// A null palette gives an empty list. Colour bytes are doubled to 16 bits, so 0xFF becomes 0xFFFF.
std::vector<qd::RGBColor> coloursOf(const QX_PALETTE_TAG* palette) {
  std::vector<qd::RGBColor> out;
  if (!palette || !palette->colors) return out;
  for (int i = 0; i < std::clamp<int>(palette->count, 0, 256); ++i) {
    const uint8_t* c = palette->colors + 3 * i;
    out.push_back({static_cast<uint16_t>(c[0] << 8 | c[0]), static_cast<uint16_t>(c[1] << 8 | c[1]),
                   static_cast<uint16_t>(c[2] << 8 | c[2])});
  }
  return out;
}

// The drawing state of one call.
class Shower {
 public:
  // The rectangle types order their fields differently, so dst is copied field by field. Image,
  // port and mask are borrowed and must outlive the call.
  Shower(QX_ZEL_TAG* image, qd::GWorld& port, const tagRECT& dst, const tagRECT& src, QX_ZEL_TAG* mask)
      : image_(image), port_(port), dst_{dst.top, dst.left, dst.bottom, dst.right}, src_(src), mask_(mask) {}

  int16_t run(Way way) {
    const int16_t mode = image_->mode;
    // Gamma is limited to the modes drawn at 32 bits, because xFilterLine works on 4-byte pixels.
    // If the map cannot be created, gamma_ stays null and the image is drawn uncorrected.
    if (gScrBasePtr && gScrBasePtr->gammaEnabled == 1 && mode >= 6 && mode <= 10) {
      QX_PALETTE_TAG* map = nullptr;
      xCreateGammaMap(gScrBasePtr->gammaRed, gScrBasePtr->gammaGreen, gScrBasePtr->gammaBlue, &map);
      gamma_.reset(map);
    }
    if ((mode >= 1 && mode <= 5) || mode == 11) colours_ = coloursOf(image_->palette);
    if (mask_) maskColours_ = coloursOf(mask_->palette);
    // The copy must not colourise.
    port_.foreColor = {0, 0, 0};
    port_.backColor = {0xFFFF, 0xFFFF, 0xFFFF};
    try {
      // A block is postponed at most once, so this reserve is enough for visitBlocks to append
      // without allocating, and a shortage of memory shows up before anything is drawn.
      pending_.reserve(static_cast<size_t>(image_->blockCount));
    } catch (const std::bad_alloc&) {
      return QX_SCR_ERR_NO_MEMORY;
    }
    return way == Way::blocks ? byBlocks() : byTiles();
  }

 private:
  // The depth of the pixels handed to the port, after convertRow: mode 11 counts as 8 bits and
  // mode 10 as 32, although their stored pixels are twice as wide or 6 bytes.
  int16_t depthOfMode() const {
    const int16_t mode = image_->mode;
    if (mode == 1) return 1;
    if ((mode >= 2 && mode <= 5) || mode == 11) return 8;
    return 32;
  }

  // The destination rectangle of an image rectangle, by the scale factors;
  // `half` rounds (blocks), else truncates (tiles).
  qd::Rect destinationOf(const tagRECT& r, bool half) const {
    // With a scale of 1.5 and origins of 0, row 33 lands at 49.5: rounding gives 50, truncating
    // 49. Neighbouring areas compute their common edge from the same number, so they meet without
    // a gap or an overlap.
    const double add = half ? 0.5 : 0.0;
    auto v = [&](int32_t at, int32_t from, float scale, int32_t origin) {
      return static_cast<int32_t>(static_cast<double>(static_cast<float>(at - from) * scale + static_cast<float>(origin)) + add);
    };
    qd::Rect d{v(r.top, src_.top, sy_, dst_.top), v(r.left, src_.left, sx_, dst_.left),
               v(r.bottom, src_.top, sy_, dst_.top), v(r.right, src_.left, sx_, dst_.left)};
    // Rounding can step over the destination's edge, so the result is cut back to it; callers skip
    // it if nothing is left.
    d.top = std::max(d.top, dst_.top), d.left = std::max(d.left, dst_.left);
    d.bottom = std::min(d.bottom, dst_.bottom), d.right = std::min(d.right, dst_.right);
    return d;
  }

  // Reads src_ as it stands, so it matters whether the caller has already cut it to the image. An
  // empty source gives a scale of 0 instead of a division by zero.
  void scales() {
    const int32_t sw = src_.right - src_.left, sh = src_.bottom - src_.top;
    sx_ = sw > 0 ? static_cast<float>(dst_.right - dst_.left) / static_cast<float>(sw) : 0.0f;
    sy_ = sh > 0 ? static_cast<float>(dst_.bottom - dst_.top) / static_cast<float>(sh) : 0.0f;
  }

  // Visits the blocks from first to last: resident ones at once, the others
  // after every resident one has been drawn.
  template <typename Draw>
  int16_t visitBlocks(int32_t first, int32_t last, Draw draw) {
    int16_t status = QX_OK;
    for (int32_t b = first; b <= last; ++b) {
      void* address = nullptr;
      status = qxMemGetBlockAddress(image_->blockTable[b], &address, 0, 0);
      // The first pass passes 0 as the last argument and just notes the blocks that are not
      // resident; the second passes 1 for those. Draw order therefore need not be top to bottom,
      // and draw callbacks must not rely on it.
      if (status == QX_MEM_ERR_NOT_RESIDENT) pending_.push_back(b);
      else if (status == QX_OK && address) draw(b, static_cast<uint8_t*>(address));
    }
    for (int32_t b : pending_) {
      void* address = nullptr;
      status = qxMemGetBlockAddress(image_->blockTable[b], &address, 0, 1);
      if (status == QX_OK && address) draw(b, static_cast<uint8_t*>(address));
    }
    return status;
  }

  // Mode 10 and 11 rows in the form the port takes, and gamma, in place.
  void convertRow(const uint8_t* from, uint8_t* to, int32_t count) const {
    const int16_t mode = image_->mode;
    if (mode == 11) {
      for (int32_t x = 0; x < count; ++x) to[x] = from[2 * x];
    } else if (mode == 10) {
      // In place the pixel's own bytes are read before they are overwritten.
      for (int32_t x = 0; x < count; ++x) {
        // Pixel x is written up to byte 4x + 3 while the next one starts at 6x + 6, so going left
        // to right never destroys a pixel still to be read. Going right to left in place would.
        const uint8_t r = from[6 * x], g = from[6 * x + 2], b = from[6 * x + 4];
        to[4 * x] = 0, to[4 * x + 1] = r, to[4 * x + 2] = g, to[4 * x + 3] = b;
      }
    } else if (from != to) {
      // Reached from byBlocks for gamma on modes 6 to 9, where block memory must stay unchanged
      // and the correction is applied to the copy. byTiles passes the same pointer twice and needs
      // no copy.
      std::memcpy(to, from, static_cast<size_t>(count) * (depthOfMode() == 32 ? 4 : 1));
    }
    if (gamma_) xFilterLine(to, count, gamma_.get());
  }

  void draw(const qd::PixelMap& map, const tagRECT& area, const qd::Rect& d, const qd::PixelMap* mask) {
    // Source and mask share one rectangle because both maps carry the same image-coordinate
    // bounds.
    const qd::Rect s{area.top, area.left, area.bottom, area.right};
    if (mask) qd::copyDeepMask(map, *mask, s, s, port_, d, qd::srcCopy, nullptr);
    else qd::copyBits(map, s, port_, d, qd::srcCopy, nullptr);
  }

  // The mask rows of an area into a buffer laid out like `map` (8 bits a
  // pixel, rows `stride` apart from the map's bounds).
  bool readMask(const qd::Rect& bounds, int32_t stride, const tagRECT& area) {
    // The buffer still holds the previous block's or tile's mask. Filling it with 255 also covers
    // the part of the image that a smaller mask does not reach.
    std::fill(maskBuffer_.begin(), maskBuffer_.end(), 255);
    for (int32_t y = area.top; y < area.bottom; ++y) {
      if (y >= mask_->height) break;
      uint8_t* row = maskBuffer_.data() + static_cast<size_t>(y - bounds.top) * stride;
      // With a mask 100 wide and an area from 80 to 150, columns 80 to 99 are read; an area
      // starting at 120 reads nothing and keeps its 255s.
      const int32_t x2 = std::min(area.right, mask_->width) - 1;
      if (x2 >= area.left) qxZelGetHorLine(mask_, area.left, x2, y, row + (area.left - bounds.left));
    }
    return true;
  }

  int16_t byBlocks() {
    // Cut before scales() runs, so the visible part of the source fills the whole destination:
    // columns 0 to 200 of a 100-wide image drawn 200 wide are scaled by 2, not 1.
    src_.left = std::max(src_.left, 0), src_.top = std::max(src_.top, 0);
    src_.right = std::min(src_.right, image_->width), src_.bottom = std::min(src_.bottom, image_->height);
    if (src_.right <= src_.left || src_.bottom <= src_.top) return QX_OK;
    scales();
    const int32_t rpb = image_->rowsPerBlock;
    const int16_t mode = image_->mode;
    // Otherwise the port reads straight from block memory. Block memory is never converted in
    // place, since it belongs to the image.
    const bool needWork = mode == 10 || mode == 11 || gamma_;
    try {
      if (needWork) work_.assign(QX_BLOCK_SIZE, 0);
      // The row length must match the stride used when the mask is drawn below; both take the
      // larger of the mask's row bytes and the image's width.
      if (mask_) maskBuffer_.assign(static_cast<size_t>(rpb) * static_cast<size_t>(std::max(mask_->rowBytes, image_->width)), 255);
    } catch (const std::bad_alloc&) {
      return QX_SCR_ERR_NO_MEMORY;
    }
    const int32_t first = src_.top / rpb;
    // A bottom edge on a block boundary names one block too many: with 100 rows a block and bottom
    // 200 this is block 2, whose area comes out empty and is skipped. The minimum keeps the index
    // inside blockTable.
    const int32_t last = std::min(src_.bottom / rpb, image_->blockCount - 1);
    return visitBlocks(first, last, [&](int32_t b, uint8_t* block) {
      const int32_t top = b * rpb;
      // The last block may be partly filled: at 100 rows a block, a 250-row image has 50 rows in
      // block 2.
      const int32_t rows = std::min(rpb, image_->height - top);
      if (rows <= 0) return;
      tagRECT area{std::max(0, src_.left), std::max(top, src_.top), std::min(image_->width, src_.right),
                   std::min(top + rows, src_.bottom)};
      if (area.right <= area.left || area.bottom <= area.top) return;
      const qd::Rect d = destinationOf(tagRECT{area.left, area.top, area.right, area.bottom}, true);
      if (d.empty()) return;
      const uint8_t* pixels = block;
      if (needWork) {
        for (int32_t r = 0; r < rows; ++r)
          convertRow(block + static_cast<size_t>(r) * image_->rowBytes,
                     work_.data() + static_cast<size_t>(r) * image_->rowBytes, image_->width);
        pixels = work_.data();
      }
      qd::PixelMap map{pixels, image_->rowBytes, qd::Rect{top, 0, top + rows, image_->width}, depthOfMode(),
                       colours_};
      if (mask_) {
        const int32_t stride = std::max(mask_->rowBytes, image_->width);
        readMask(map.bounds, stride, area);
        qd::PixelMap m{maskBuffer_.data(), stride, map.bounds, 8, maskColours_};
        draw(map, area, d, &m);
      } else {
        draw(map, area, d, nullptr);
      }
    });
  }

  int16_t byTiles() {
    // The source is not cut to the image here, so any part of it outside the image keeps its share
    // of the destination and is left undrawn.
    scales();
    const int32_t rpb = image_->rowsPerBlock;
    // Rounded up: 5000 columns make 20 tiles, the last one 136 columns wide.
    const int32_t tiles = (image_->width + kTileWidth - 1) / kTileWidth;
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<uint8_t> line;
    try {
      // One buffer per tile, a block high, filled again for each visited block.
      buffers.assign(static_cast<size_t>(tiles), std::vector<uint8_t>(static_cast<size_t>(rpb) * kTileRowBytes, 0));
      line.assign(static_cast<size_t>(kTileRowBytes) + 8, 0);
      if (mask_) maskBuffer_.assign(static_cast<size_t>(rpb) * kTileWidth, 255);
    } catch (const std::bad_alloc&) {
      return QX_SCR_ERR_NO_MEMORY;
    }
    const int32_t top = std::max(src_.top, 0), bottom = std::min(src_.bottom, image_->height);
    if (bottom <= top || src_.right <= src_.left) return QX_OK;
    const int32_t first = top / rpb;
    const int32_t last = std::min(bottom / rpb, image_->blockCount - 1);
    // The block address is not used: the visit sets the order, resident blocks first, while the
    // pixels come through qxZelGetHorLine.
    return visitBlocks(first, last, [&](int32_t b, uint8_t*) {
      const int32_t blockTop = b * rpb;
      const int32_t rows = std::min(rpb, image_->height - blockTop);
      if (rows <= 0) return;
      for (int32_t t = 0; t < tiles; ++t) {
        const int32_t left = t * kTileWidth;
        const int32_t right = std::min(left + kTileWidth, image_->width);
        // The tile's part of the source, inside the image.
        tagRECT area{std::max(left, src_.left), std::max(blockTop, src_.top), std::min(right, src_.right),
                     std::min(blockTop + rows, src_.bottom)};
        if (area.right <= area.left || area.bottom <= area.top) continue;
        // Tiles truncate where blocks round, so the two ways can place an edge one pixel apart.
        const qd::Rect d = destinationOf(area, false);
        if (d.empty()) continue;
        std::vector<uint8_t>& tile = buffers[static_cast<size_t>(t)];
        for (int32_t r = 0; r < rows; ++r) {
          uint8_t* row = tile.data() + static_cast<size_t>(r) * kTileRowBytes;
          if (qxZelGetHorLine(image_, left, right - 1, blockTop + r, row) != QX_OK) continue;
          // Converted in place, which convertRow allows because its output is never wider than its
          // input.
          convertRow(row, row, right - left);
        }
        qd::PixelMap map{tile.data(), kTileRowBytes, qd::Rect{blockTop, left, blockTop + rows, right}, depthOfMode(),
                         colours_};
        if (mask_) {
          readMask(map.bounds, kTileWidth, area);
          qd::PixelMap m{maskBuffer_.data(), kTileWidth, map.bounds, 8, maskColours_};
          draw(map, area, d, &m);
        } else {
          draw(map, area, d, nullptr);
        }
      }
    });
  }

  QX_ZEL_TAG* image_;
  qd::GWorld& port_;
  qd::Rect dst_;
  // In image coordinates. byBlocks narrows it to the image; byTiles leaves it as given.
  tagRECT src_;
  QX_ZEL_TAG* mask_;
  float sx_ = 1, sy_ = 1;
  // Null means no correction; convertRow and byBlocks test it.
  Pal gamma_;
  std::vector<qd::RGBColor> colours_, maskColours_;
  // Blocks that were not resident in the first pass. It is never emptied, so a Shower serves a
  // single run.
  std::vector<int32_t> pending_;
  std::vector<uint8_t> work_, maskBuffer_;
};

}  // namespace

// Answers QX_OK even when no palette could be created and then leaves out untouched, so the caller
// must start with a null pointer and test it. Otherwise the caller owns the map.
int16_t xCreateGammaMap(int16_t red, int16_t green, int16_t blue, QX_PALETTE_TAG** out) {
  QX_PALETTE_TAG* map = nullptr;
  if (qxZelCreatePal(&map) || !map) return QX_OK;
  map->count = 256;
  const int16_t values[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c) {
    const float exponent = static_cast<float>(std::clamp<int16_t>(values[c], 1, 79)) / 10.0f;
    map->colors[c] = 0;
    // A value of 20 means exponent 2.0: level 128 becomes 255 x (128 / 255)^2 = 64.25, stored as
    // 64. Exponents above 1 darken the middle levels, those below 1 brighten them; level 0 is set
    // above.
    for (int i = 1; i < 256; ++i)
      map->colors[3 * i + c] = static_cast<uint8_t>(255.0 * std::pow(i / 255.0, static_cast<double>(exponent)));
  }
  if (out) *out = map;
  else qxZelReleasePal(map);
  return QX_OK;
}

int16_t xFilterLine(uint8_t* row, int32_t count, const QX_PALETTE_TAG* map) {
  if (!row || !map || !map->colors) return QX_OK;
  for (int32_t x = 0; x < count; ++x) {
    uint8_t* p = row + 4 * static_cast<size_t>(x);
    p[0] = 0;
    // Each channel has its own curve, interleaved three bytes a level: red 128 is looked up at
    // index 384, green 128 at 385, blue 128 at 386.
    p[1] = map->colors[3 * p[1]];
    p[2] = map->colors[3 * p[2] + 1];
    p[3] = map->colors[3 * p[3] + 2];
  }
  return QX_OK;
}

int16_t xSectRect(const QdRect* a, const tagRECT* b, QdRect* out) {
  if (!a || !b) return 0;
  // Touching edges count as overlapping.
  const bool h = !(b->left > a->right && b->right > a->right) && !(b->left < a->left && b->right < a->left);
  const bool v = !(b->top > a->bottom && b->bottom > a->bottom) && !(b->top < a->top && b->bottom < a->top);
  if (!h || !v) {
    if (out) *out = QdRect{0, 0, -1, -1};
    return 0;
  }
  // For edges that merely touch, the result is empty but the answer is still 1: 0 to 10 against 10
  // to 20 gives left 10 and right 10. Callers that need area must test for it.
  const QdRect r{static_cast<int16_t>(std::max<int32_t>(a->top, b->top)),
                 static_cast<int16_t>(std::max<int32_t>(a->left, b->left)),
                 static_cast<int16_t>(std::min<int32_t>(a->bottom, b->bottom)),
                 static_cast<int16_t>(std::min<int32_t>(a->right, b->right))};
  if (out) *out = r;
  return 1;
}

int16_t showImage(QX_ZEL_TAG* image, qd::GWorld& port, const tagRECT* destination, const tagRECT* source,
                  QX_ZEL_TAG* mask, Way way) {
  // A null rectangle stands for the whole image at its own size, so leaving out both draws it
  // unscaled at the port's origin.
  const tagRECT whole{0, 0, image->width, image->height};
  Shower shower(image, port, destination ? *destination : whole, source ? *source : whole, mask);
  return shower.run(way);
}

}  // namespace zel::screen

QX_API int16_t qxScrShowImage(QX_ZEL_TAG* image, CGrafPtr port, tagRECT* destination, tagRECT* source,
                              QX_ZEL_TAG* mask) {
  // A mask linked to the image replaces the one passed in, and the mode check below then applies
  // to the linked one.
  if (image && image->maskLink) mask = image->maskLink;
  if (!port) return QX_SCR_ERR_NO_PORT;
  if (!image || !image->blockTable || image->blockCount < 1 || image->width < 1 || image->height < 1)
    return QX_SCR_ERR_NO_BLOCKS;
  if (mask && mask->mode != QX_MODE_GRAY256) return QX_SCR_ERR_BAD_MASK;
  // Both limits must hold for the direct way: at 6 bytes a pixel, 2730 columns (16380 bytes) still
  // go by blocks and 2731 go by tiles; at one byte a pixel the width limit decides, and 4096
  // columns go by tiles.
  const auto way = image->rowBytes <= 16383 && image->width <= 4095 ? zel::screen::Way::blocks
                                                                    : zel::screen::Way::tiles;
  return zel::screen::showImage(image, *qd::worldOf(port), destination, source, mask, way);
}
