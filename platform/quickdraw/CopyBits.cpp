// Blits of pixel maps of any depth into a world: scaled by nearest pixel,
// clipped to the port's clip region and an optional mask region.

#include "platform/quickdraw/QuickDraw.h"

#include <algorithm>

namespace qd {

namespace {

uint32_t sourcePixel(const PixelMap& map, int32_t x, int32_t y) {
  const uint8_t* row = map.data + static_cast<size_t>(y - map.bounds.top) * map.rowBytes;
  const int32_t i = x - map.bounds.left;
  switch (map.depth) {
    case 32: {
      const uint8_t* p = row + 4 * static_cast<size_t>(i);
      return static_cast<uint32_t>(p[1]) << 16 | p[2] << 8 | p[3];
    }
    case 16: {
      const unsigned v = row[2 * i] << 8 | row[2 * i + 1];
      return ((v >> 10) & 31) << 19 | ((v >> 5) & 31) << 11 | (v & 31) << 3;
    }
    default: {
      const int depth = map.depth;
      const int perByte = 8 / depth;
      const unsigned byte = row[i / perByte];
      const int shift = 8 - depth * (i % perByte + 1);
      const unsigned index = (byte >> shift) & ((1u << depth) - 1);
      if (map.colors.empty()) return depth == 1 ? (index ? 0u : 0x00FFFFFFu) : index * 0x010101u;
      return index < map.colors.size() ? packColor(map.colors[index]) : 0;
    }
  }
}

}  // namespace

bool copyBits(const PixelMap& source, const Rect& srcRect, GWorld& destination, const Rect& dstRect, int16_t mode,
              const Region* mask) {
  if (srcRect.empty() || dstRect.empty() || !source.data || source.bounds.empty()) return false;
  if (source.depth != 1 && source.depth != 2 && source.depth != 4 && source.depth != 8 && source.depth != 16 &&
      source.depth != 32)
    return false;
  if (int64_t{source.rowBytes} * 8 < int64_t{source.bounds.width()} * source.depth) return false;
  // Only the part of the source rectangle inside the map is drawn.
  const Rect within{std::max(srcRect.top, source.bounds.top), std::max(srcRect.left, source.bounds.left),
                    std::min(srcRect.bottom, source.bounds.bottom), std::min(srcRect.right, source.bounds.right)};
  if (within.empty()) return true;
  Region area = Region(dstRect).intersect(destination.clip());
  if (mask) area = area.intersect(*mask);
  const int64_t sw = srcRect.width(), sh = srcRect.height(), dw = dstRect.width(), dh = dstRect.height();
  for (const Rect& r : area.rects()) {
    for (int32_t y = r.top; y < r.bottom; ++y) {
      const auto sy = static_cast<int32_t>(srcRect.top + (int64_t{y} - dstRect.top) * sh / dh);
      if (sy < within.top || sy >= within.bottom) continue;
      uint32_t* out = destination.row(y);
      for (int32_t x = r.left; x < r.right; ++x) {
        const auto sx = static_cast<int32_t>(srcRect.left + (int64_t{x} - dstRect.left) * sw / dw);
        if (sx < within.left || sx >= within.right) continue;
        const uint32_t v = sourcePixel(source, sx, sy);
        switch (mode & 0x3F) {
          case srcOr:
            if (v != 0x00FFFFFF) out[x] = v;
            break;
          case srcXor:
            out[x] ^= (~v) & 0x00FFFFFF;
            break;
          case srcBic:
            if (v != 0x00FFFFFF) out[x] = 0x00FFFFFF;
            break;
          default:
            out[x] = v;
            break;
        }
      }
    }
  }
  return true;
}

}  // namespace qd
