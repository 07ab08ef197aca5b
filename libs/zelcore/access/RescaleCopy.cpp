// Resampled rows and rectangle copies between records.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/access/Line.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

using namespace zel;

namespace {

// Truncated toward zero; the value lies between s and s2, so never below 0.
inline uint8_t lerp(int s, int s2, double t) { return static_cast<uint8_t>(static_cast<int>(s + (s2 - s) * t)); }

}  // namespace

QX_API int16_t qxZelGetRescaleHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, int32_t outputWidth,
                                      void* buffer, uint8_t linear) {
  if (!image || !buffer) return QX_ZEL_ERR_NULL_ARG;
  const int bits = bitsPerPixel(image->mode);
  if (!bits) return QX_ZEL_ERR_BAD_MODE;
  // An empty segment has no pixel to sample.
  if (x2 < x1) return QX_ZEL_ERR_OUTSIDE;
  const int64_t n = int64_t{x2} - x1 + 1;
  const int b = bits / 8;  // bytes per pixel, 0 for mode 1

  // The source pixels: straight from the block when the segment lies inside
  // the image, else through a work row holding zeros where it does not.
  const uint8_t* src = nullptr;
  std::vector<uint8_t> work;
  if (hasBlocks(image) && x1 >= 0 && x2 < image->width && y >= 0 && y < image->height) {
    uint8_t* row = nullptr;
    if (int16_t st = rowAddress(image, y, false, &row)) return st;
    src = bits == 1 ? row : row + int64_t{x1} * b;
  } else {
    try {
      work.assign(static_cast<std::size_t>((n * bits + 7) / 8), 0);
    } catch (const std::bad_alloc&) {
      return QX_ZEL_ERR_NO_MEMORY;
    }
    if (int16_t st = qxZelGetHorLine(image, x1, x2, y, work.data())) return st;
    src = work.data();
  }
  const int64_t srcBit0 = src == work.data() ? 0 : x1;  // mode 1: bit of pixel x1 in src

  auto* out = static_cast<uint8_t*>(buffer);
  const double r = static_cast<double>(n) / outputWidth;
  for (int64_t i = 0; i < outputWidth; ++i) {
    double f = static_cast<double>(i) * r;
    if (linear) f = static_cast<float>(f);
    const int64_t p = std::min<int64_t>(static_cast<int64_t>(f), n - 1);
    if (bits == 1) {
      const int64_t bit = srcBit0 + p;
      uint8_t value = (src[bit >> 3] & (0x80 >> (bit & 7))) ? 128 : 0;
      xSetLinePixel(QX_MODE_BILEVEL, out, static_cast<int32_t>(i), &value);
      continue;
    }
    uint8_t* o = out + i * b;
    if (b < 4 && !linear) {
      int64_t offset = static_cast<int64_t>(static_cast<double>(i) * b * r);
      if (b == 2) offset &= ~int64_t{1};
      offset = std::min<int64_t>(offset, (n - 1) * b);
      std::memcpy(o, src + offset, static_cast<std::size_t>(b));
      continue;
    }
    // Interpolate towards the next pixel; the last pixel is its own partner.
    const double t = f - static_cast<double>(p);
    const uint8_t* s = src + p * b;
    const uint8_t* s2 = src + std::min(p + 1, n - 1) * b;
    switch (b) {
      case 1: o[0] = lerp(s[0], s2[0], t); break;
      case 2: {
        const int v = s[0] << 8 | s[1], v2 = s2[0] << 8 | s2[1];
        const auto w = static_cast<int>(std::trunc(v + (v2 - v) * t));
        o[0] = static_cast<uint8_t>(w >> 8);
        o[1] = static_cast<uint8_t>(w);
        break;
      }
      case 4:
        for (int k = 1; k < 4; ++k) o[k] = lerp(s[k], s2[k], t);
        break;
      case 6:
        for (int k = 0; k < 6; k += 2) o[k] = lerp(s[k], s2[k], t);
        break;
    }
  }
  return QX_OK;
}

QX_API int16_t qxZelCopyRect(QX_ZEL_TAG* source, QX_ZEL_TAG* destination, tagRECT* rect, tagPOINT* offset) {
  if (!hasBlocks(source) || !hasBlocks(destination) || source->mode != destination->mode)
    return QX_ZEL_ERR_NO_IMAGE;
  const int bits = bitsPerPixel(source->mode);
  if (!bits) return QX_ZEL_ERR_NO_IMAGE;
  tagRECT r = rect ? *rect : tagRECT{0, 0, source->width - 1, source->height - 1};
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, source->width - 1);
  r.bottom = std::min(r.bottom, source->height - 1);
  if (r.left > r.right || r.top > r.bottom) return QX_ZEL_ERR_EMPTY;
  const int64_t ox = offset ? offset->x : 0, oy = offset ? offset->y : 0;
  // Cut what would land outside the destination, on every side: clamped
  // rows and columns would smear the cut-off pixels over its border.
  const int64_t left = std::max<int64_t>(r.left, -ox), top = std::max<int64_t>(r.top, -oy);
  const int64_t right = std::min<int64_t>(r.right, destination->width - 1 - ox);
  const int64_t bottom = std::min<int64_t>(r.bottom, destination->height - 1 - oy);
  if (left > right || top > bottom) return QX_OK;
  const int64_t count = right - left + 1;
  std::vector<uint8_t> row;
  try {
    row.resize(static_cast<std::size_t>((count * bits + 7) / 8));
  } catch (const std::bad_alloc&) {
    return QX_ZEL_ERR_NO_MEMORY;
  }
  // Through a row buffer: bringing in the destination's block may push the
  // source's out of RAM.
  for (int64_t y = top; y <= bottom; ++y) {
    uint8_t* from = nullptr;
    if (int16_t st = rowAddress(source, static_cast<int32_t>(y), false, &from)) return st;
    copyPixels(bits, from, left, row.data(), 0, count);
    uint8_t* to = nullptr;
    if (int16_t st = rowAddress(destination, static_cast<int32_t>(y + oy), true, &to)) return st;
    copyPixels(bits, row.data(), 0, to, left + ox, count);
  }
  return QX_OK;
}
