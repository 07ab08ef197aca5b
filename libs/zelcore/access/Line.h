// Per-row helpers shared by every part of the library that moves pixels:
// one pixel in and out of a stored row, row copies with and without a mask,
// nibble packing, rectangle intersection, nearest palette entries.
//
// They sit inside the pixel loops of the readers, writers and filters, so
// the small ones are inline and none of them allocates.
#pragma once

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"
#include "libs/zelcore/core/Record.h"

#include <cstdint>
#include <cstring>

namespace zel {

// Bytes per stored pixel of a mode: 0 for mode 1 (a bit) and for a bad mode.
inline int bytesPerPixel(int16_t mode) {
  static constexpr int kBytes[] = {0, 0, 1, 1, 1, 1, 4, 4, 4, 4, 6, 2};
  return mode >= QX_MODE_FIRST && mode <= QX_MODE_LAST ? kBytes[mode] : 0;
}

// The mask blend: d keeps m / 255 of itself and takes the rest from s.
inline uint8_t blend(uint32_t d, uint32_t s, uint32_t m) { return static_cast<uint8_t>((d * m + s * (255 - m)) / 255); }

// Pixel x of a stored row into the pixel value (at most 6 bytes; mode 1 gives
// 128 for a set bit, 0 for a clear one). 2005 for a null row or pixel, 2003
// for a bad mode.
inline int16_t xGetLinePixel(int16_t mode, const void* row, int32_t x, void* pixel) {
  if (!row || !pixel) return QX_ZEL_ERR_NULL_ARG;
  const auto* r = static_cast<const uint8_t*>(row);
  auto* p = static_cast<uint8_t*>(pixel);
  switch (bytesPerPixel(mode)) {
    case 1: p[0] = r[x]; return QX_OK;
    case 2: std::memcpy(p, r + int64_t{x} * 2, 2); return QX_OK;
    case 4: std::memcpy(p, r + int64_t{x} * 4, 4); return QX_OK;
    case 6: std::memcpy(p, r + int64_t{x} * 6, 6); return QX_OK;
    default:
      if (mode != QX_MODE_BILEVEL) return QX_ZEL_ERR_BAD_MODE;
      p[0] = (r[x >> 3] & (0x80 >> (x & 7))) ? 128 : 0;
      return QX_OK;
  }
}

// The pixel value into pixel x of a stored row; the rest of the row is kept.
// Mode 1 sets the bit for a value of 128 or more. 1, or 0 for null pointers.
inline int16_t xSetLinePixel(int16_t mode, void* row, int32_t x, const void* pixel) {
  if (!row || !pixel) return 0;
  auto* r = static_cast<uint8_t*>(row);
  const auto* p = static_cast<const uint8_t*>(pixel);
  switch (bytesPerPixel(mode)) {
    case 1: r[x] = p[0]; break;
    case 2: std::memcpy(r + int64_t{x} * 2, p, 2); break;
    case 4: std::memcpy(r + int64_t{x} * 4, p, 4); break;
    case 6: std::memcpy(r + int64_t{x} * 6, p, 6); break;
    default:
      if (mode != QX_MODE_BILEVEL) break;
      if (p[0] >= 128) r[x >> 3] = static_cast<uint8_t>(r[x >> 3] | (0x80 >> (x & 7)));
      else r[x >> 3] = static_cast<uint8_t>(r[x >> 3] & ~(0x80 >> (x & 7)));
      break;
  }
  return 1;
}

// `count` bits from bit `srcBit` of src to bit `dstBit` of dst (most
// significant bit first); the other bits of dst keep their value. Reads and
// writes only the bytes holding those bits.
void copyBitRange(const uint8_t* src, int64_t srcBit, uint8_t* dst, int64_t dstBit, int64_t count);

// `count` stored pixels from pixel `from` of src to pixel `to` of dst (bits
// for mode 1, whole pixels otherwise).
inline void copyPixels(int bits, const uint8_t* src, int64_t from, uint8_t* dst, int64_t to, int64_t count) {
  if (count <= 0) return;
  if (bits == 1) {
    copyBitRange(src, from, dst, to, count);
  } else {
    const int64_t b = bits / 8;
    std::memmove(dst + to * b, src + from * b, static_cast<std::size_t>(count * b));
  }
}

// One-byte values 0 to 15 packed two a byte, the first in the high nibble;
// the untouched nibble of a last half byte keeps its value. 1, or 0 for nulls.
inline int16_t xCopyLine8To4(const uint8_t* values, uint8_t* packed, int32_t count) {
  if (!values || !packed) return 0;
  int32_t i = 0;
  for (; i + 1 < count; i += 2) packed[i >> 1] = static_cast<uint8_t>((values[i] << 4) | (values[i + 1] & 0x0F));
  if (i < count) packed[i >> 1] = static_cast<uint8_t>((packed[i >> 1] & 0x0F) | (values[i] << 4));
  return 1;
}

// The reverse of xCopyLine8To4.
inline int16_t xCopyLine4To8(const uint8_t* packed, uint8_t* values, int32_t count) {
  if (!packed || !values) return 0;
  for (int32_t i = 0; i < count; ++i) values[i] = static_cast<uint8_t>(i & 1 ? packed[i >> 1] & 0x0F : packed[i >> 1] >> 4);
  return 1;
}

// Colour records (a pad or alpha byte, then red, green, blue) as the three
// samples a file's RGB pixel holds, the first byte of each record dropped;
// `count` pixels, nothing past 3 * count bytes of `pixels` written. Four
// records at a time: a saved colour page passes every row through here.
void xPackRecordsTo24(const uint8_t* records, uint8_t* pixels, int64_t count);
// The reverse: three-sample pixels as records that start with `pad`.
void xUnpack24ToRecords(const uint8_t* pixels, uint8_t* records, int64_t count, uint8_t pad);

// Bilevel rows: all (count + 7) / 8 bytes, or with a mask bit i only where
// mask byte i is below 128.
int16_t xCopyLine1To1(const uint8_t* src, uint8_t* dst, int32_t count, const uint8_t* mask);
// One byte a pixel: a plain copy, or through a mask: palette modes 3 and 5
// take the source where the mask is below 128, gray modes 2, 4 and 11 blend.
int16_t xCopyLine8To8(const uint8_t* src, uint8_t* dst, int32_t count, int16_t mode, const uint8_t* mask);
// Four bytes a pixel: a plain copy, or bytes 1 to 3 blended through a mask.
int16_t xCopyLine32To32(const uint8_t* src, uint8_t* dst, int32_t count, const uint8_t* mask);

// Intersection of two inclusive rectangles: 1 with the common part, or 0 with
// `out` zeroed. Null a or b: 0 and out untouched; out may be null.
int16_t xSectRect(const tagRECT* a, const tagRECT* b, tagRECT* out);

// Palette entry nearest to the colour among the first `count` entries (at
// most 256), squared RGB distance, the later entry on ties.
uint8_t xGetElementIndex(uint8_t r, uint8_t g, uint8_t b, const QX_PALETTE_TAG* palette, int16_t count);

// The mode a palette implies: 2 entries → 1; 16 → 2 (all gray) or 3;
// 256 → 4 (all gray) or 5. 4002 for no entries, 4005 for another count.
int16_t xGetImageModeByPalette(const QX_PALETTE_TAG* palette, int16_t* mode);

// map[r * 256 + g * 16 + b] = the entry nearest to (16 r, 16 g, 16 b), for
// every r, g, b in 0 to 15 (the later entry on ties). 1, or 0 for nulls.
int16_t xBuildMap(const QX_PALETTE_TAG* palette, uint8_t* map);

// dst[dstOffset + i * dstStep] = src[srcOffset + i * srcStep], i < count:
// splits interleaved samples into planes and back. 1, or 0 for nulls.
int16_t xCopyOnePlaneTo(const uint8_t* src, uint8_t* dst, int32_t count, int32_t srcStep, int32_t srcOffset,
                        int32_t dstStep, int32_t dstOffset);

// Palette entry i as R, G, B; black for an entry past the palette's count.
inline void paletteColour(const QX_PALETTE_TAG* palette, int index, uint8_t* rgb) {
  if (palette && palette->colors && index < palette->count) {
    std::memcpy(rgb, palette->colors + 3 * index, 3);
  } else {
    rgb[0] = rgb[1] = rgb[2] = 0;
  }
}

// The colour of pixel x of a stored row of `image` (mode 1: palette entry 1
// for a set bit; palette and gray modes: the entry of the (first) byte).
inline void pixelColour(const QX_ZEL_TAG* image, const uint8_t* row, int64_t x, uint8_t* rgb) {
  switch (image->mode) {
    case 1: paletteColour(image->palette, (row[x >> 3] >> (7 - (x & 7))) & 1, rgb); break;
    case 2:
    case 3:
    case 4:
    case 5: paletteColour(image->palette, row[x], rgb); break;
    case 11: paletteColour(image->palette, row[2 * x], rgb); break;
    case 10:
      rgb[0] = row[6 * x];
      rgb[1] = row[6 * x + 2];
      rgb[2] = row[6 * x + 4];
      break;
    case 6:
    case 7:
    case 8:
    case 9: std::memcpy(rgb, row + 4 * x + 1, 3); break;
    default: rgb[0] = rgb[1] = rgb[2] = 0; break;
  }
}

// The colour of a pixel that reads as all zero bytes (outside the image).
inline void zeroPixelColour(const QX_ZEL_TAG* image, uint8_t* rgb) {
  static const uint8_t kZero[8] = {};
  pixelColour(image, kZero, 0, rgb);
}

}  // namespace zel
