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

uint32_t blend(uint32_t under, uint32_t over, uint32_t weight) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t a = under >> shift & 0xFF, b = over >> shift & 0xFF;
    out |= ((a * (255 - weight) + b * weight + 127) / 255) << shift;
  }
  return out;
}

bool validMap(const PixelMap& map) {
  if (!map.data || map.bounds.empty()) return false;
  if (map.depth != 1 && map.depth != 2 && map.depth != 4 && map.depth != 8 && map.depth != 16 && map.depth != 32)
    return false;
  return int64_t{map.rowBytes} * 8 >= int64_t{map.bounds.width()} * map.depth;
}

bool blit(const PixelMap& source, const Rect& srcRect, GWorld& destination, const Rect& dstRect, int16_t mode,
          const Region* maskRegion, const PixelMap* deepMask, const Rect& maskRect) {
  if (srcRect.empty() || dstRect.empty() || !validMap(source)) return false;
  if (deepMask && (!validMap(*deepMask) || maskRect.width() != srcRect.width() ||
                   maskRect.height() != srcRect.height()))
    return false;
  // Only the part of the source rectangle inside the map (and the mask) is drawn.
  Rect within{std::max(srcRect.top, source.bounds.top), std::max(srcRect.left, source.bounds.left),
              std::min(srcRect.bottom, source.bounds.bottom), std::min(srcRect.right, source.bounds.right)};
  if (deepMask) {
    const int32_t dx = srcRect.left - maskRect.left, dy = srcRect.top - maskRect.top;
    within = {std::max(within.top, deepMask->bounds.top + dy), std::max(within.left, deepMask->bounds.left + dx),
              std::min(within.bottom, deepMask->bounds.bottom + dy), std::min(within.right, deepMask->bounds.right + dx)};
  }
  if (within.empty()) return true;
  Region area = Region(dstRect).intersect(destination.clip());
  if (maskRegion) area = area.intersect(*maskRegion);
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
        if (deepMask) {
          // Black in the mask shows the source, white keeps the port, grey blends.
          const uint32_t m = sourcePixel(*deepMask, sx - srcRect.left + maskRect.left, sy - srcRect.top + maskRect.top);
          const uint32_t grey = ((m >> 16 & 0xFF) + (m >> 8 & 0xFF) + (m & 0xFF)) / 3;
          if (grey < 255) out[x] = blend(out[x], v, 255 - grey);
          continue;
        }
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

}  // namespace

bool copyBits(const PixelMap& source, const Rect& srcRect, GWorld& destination, const Rect& dstRect, int16_t mode,
              const Region* mask) {
  return blit(source, srcRect, destination, dstRect, mode, mask, nullptr, {});
}

void fillWithTile(GWorld& world, const Region& region, const PixelMap& tile) {
  if (!validMap(tile)) return;
  const int32_t w = tile.bounds.width(), h = tile.bounds.height();
  for (const Rect& r : region.intersect(world.clip()).rects())
    for (int32_t y = r.top; y < r.bottom; ++y) {
      uint32_t* out = world.row(y);
      const int32_t ty = tile.bounds.top + ((y % h) + h) % h;
      for (int32_t x = r.left; x < r.right; ++x)
        out[x] = sourcePixel(tile, tile.bounds.left + ((x % w) + w) % w, ty);
    }
}

bool copyDeepMask(const PixelMap& source, const PixelMap& mask, const Rect& srcRect, const Rect& maskRect,
                  GWorld& destination, const Rect& dstRect, int16_t mode, const Region* maskRegion) {
  return blit(source, srcRect, destination, dstRect, mode, maskRegion, &mask, maskRect);
}

}  // namespace qd
