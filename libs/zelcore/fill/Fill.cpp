// Colour values and whole-image fills.
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/access/Line.h"
#include "libs/zelcore/fill/Span.h"

#include <algorithm>
#include <new>
#include <vector>

using namespace zel;

namespace {

// The weights add up to 100, so white gives exactly 255 and the result always fits a byte;
// fractions are cut.
inline int gray(uint8_t r, uint8_t g, uint8_t b) { return (30 * r + 59 * g + 11 * b) / 100; }

// Nearest palette entry, the first on ties.
uint8_t firstNearest(const QX_PALETTE_TAG* palette, uint8_t r, uint8_t g, uint8_t b) {
  // At most 256 entries are searched, so the index fits the returned byte. An empty palette gives
  // 0.
  const int n = std::clamp<int>(palette->count, 0, 256);
  int best = 0;
  int32_t bestDistance = INT32_MAX;
  for (int i = 0; i < n; ++i) {
    const uint8_t* c = palette->colors + 3 * i;
    const int32_t dr = c[0] - r, dg = c[1] - g, db = c[2] - b;
    const int32_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

// The byte a palette mode fills with: the nearest of the first 16 (mode 3)
// or 256 (mode 5) entries, the later entry on ties.
uint8_t paletteFillIndex(const QX_ZEL_TAG* image, uint8_t r, uint8_t g, uint8_t b) {
  // The smaller of limit and palette count bounds the search, so a 16-colour image with a
  // 256-entry palette searches just the first 16.
  const int limit = image->mode == QX_MODE_PAL16 ? 16 : 256;
  if (!image->palette) return 0;
  return xGetElementIndex(r, g, b, image->palette, static_cast<int16_t>(std::min<int>(limit, image->palette->count)));
}

}  // namespace

namespace zel {

// Both ends are inclusive pixel indexes, and nothing here checks them against the row: callers
// clamp first. Modes of one byte or more copy the pixel as stored; bilevel rows are set bit by
// bit.
void fillRun(int16_t mode, uint8_t* row, int64_t from, int64_t to, const uint8_t* pixel) {
  if (to < from) return;
  const int b = bytesPerPixel(mode);
  if (b == 1) {
    std::memset(row + from, pixel[0], static_cast<std::size_t>(to - from + 1));
  } else if (b > 1) {
    for (int64_t x = from; x <= to; ++x) std::memcpy(row + x * b, pixel, static_cast<std::size_t>(b));
  } else if (mode == QX_MODE_BILEVEL) {
    // A bilevel pixel is passed as a whole byte, and only its top bit counts: 0 clears, 128 sets.
    const bool set = pixel[0] >= 128;
    // Single bits up to a byte boundary, then whole bytes, then the remaining bits. Pixels 3 to 20
    // take bits 3 to 7 of byte 0, all of byte 1, and pixels 16 to 20 in byte 2.
    while (from <= to && (from & 7)) {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (from & 7));
      row[from >> 3] = static_cast<uint8_t>(set ? row[from >> 3] | bit : row[from >> 3] & ~bit);
      ++from;
    }
    // When the first loop used up the run, from is to + 1, so this is 0 and the last loop does
    // nothing either.
    const int64_t whole = (to - from + 1) / 8;
    if (whole > 0) std::memset(row + (from >> 3), set ? 0xFF : 0x00, static_cast<std::size_t>(whole));
    from += whole * 8;
    for (; from <= to; ++from) {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (from & 7));
      row[from >> 3] = static_cast<uint8_t>(set ? row[from >> 3] | bit : row[from >> 3] & ~bit);
    }
  }
}

int16_t putSpan(QX_ZEL_TAG* image, int64_t y, int64_t xa, int64_t xb, const uint8_t* pixel) {
  // An empty span succeeds before the image is even looked at.
  if (xb < xa) return QX_OK;
  if (!hasBlocks(image)) return QX_ZEL_ERR_NO_IMAGE;
  if (!bitsPerPixel(image->mode)) return QX_ZEL_ERR_BAD_MODE;
  const int64_t last = image->width - 1;
  // Coordinates outside the image move to the nearest edge instead of being skipped: at width 100
  // a span from 120 to 130 sets pixel 99, and row -5 draws on row 0. Callers that want clipping
  // must do it themselves.
  y = std::clamp<int64_t>(y, 0, image->height - 1);
  uint8_t* row = nullptr;
  if (int16_t st = rowAddress(image, static_cast<int32_t>(y), true, &row)) return st;
  fillRun(image->mode, row, std::clamp<int64_t>(xa, 0, last), std::clamp<int64_t>(xb, 0, last), pixel);
  return QX_OK;
}

}  // namespace zel

QX_API int16_t qxZelColorToRawData(QX_ZEL_TAG* image, uint8_t red, uint8_t green, uint8_t blue, void* pixel) {
  if (!hasBlocks(image)) return QX_ZEL_ERR_NO_IMAGE;
  if (!pixel) return QX_ZEL_ERR_NULL_ARG;
  auto* p = static_cast<uint8_t*>(pixel);
  // Cleared before the mode is known, so the first byte changes even when the call then fails. The
  // four-byte modes rely on it for their unused first byte.
  p[0] = 0;
  const int g = gray(red, green, blue);
  switch (image->mode) {
    case 1: p[0] = g < 128 ? 0 : 128; break;
    // Gray divided by 16 in one step, giving 0 to 15: white is 25500 / 1600 = 15.
    case 2: p[0] = static_cast<uint8_t>((30 * red + 59 * green + 11 * blue) / 1600); break;
    case 4:
    case 11: p[0] = static_cast<uint8_t>(g); break;
    case 3:
    case 5:
      if (!image->palette || !image->palette->colors || image->palette->count <= 0) return QX_ZEL_ERR_NO_PALETTE;
      // The fills search with xGetElementIndex instead, so on equal distances the two may choose
      // different entries.
      p[0] = firstNearest(image->palette, red, green, blue);
      break;
    case 6:
    case 7:
    case 8:
    case 9:
      p[1] = red;
      p[2] = green;
      p[3] = blue;
      break;
    case 10:
      // Only the first byte of each two-byte sample is written; bytes 1, 3 and 5 keep what the
      // caller's buffer held.
      p[0] = red;
      p[2] = green;
      p[4] = blue;
      break;
    default: return QX_ZEL_ERR_BAD_MODE;
  }
  return QX_OK;
}

QX_API int16_t qxZelGetElementIndex(QX_PALETTE_TAG* palette, uint8_t red, uint8_t green, uint8_t blue,
                                    uint8_t* index) {
  // The answer is QX_OK even when nothing was looked up; *index then keeps its old value, so the
  // caller should set it beforehand.
  if (palette && palette->colors && index) *index = xGetElementIndex(red, green, blue, palette, palette->count);
  return QX_OK;
}

namespace {

// One row of the image's stored form, every pixel the fill colour.
void plainFillRow(const QX_ZEL_TAG* image, uint8_t r, uint8_t g, uint8_t b, std::vector<uint8_t>& row) {
  const int v = gray(r, g, b);
  uint8_t pixel[6] = {};
  switch (image->mode) {
    case 1: {
      // A dark colour always gives the darker of the two entries.
      const QX_PALETTE_TAG* pal = image->palette;
      // Compares only the red of entry 0 with the red of entry 1 (colors[3]). When entry 0 is the
      // larger, the choice below flips: a gray of 40 gives 128 instead of 0.
      const bool inverted = pal && pal->colors && pal->count >= 2 && pal->colors[0] > pal->colors[3];
      pixel[0] = (v < 128) != inverted ? 0 : 128;
      break;
    }
    case 2: pixel[0] = static_cast<uint8_t>(v / 16); break;
    case 3:
    case 5: pixel[0] = paletteFillIndex(image, r, g, b); break;
    case 4: pixel[0] = static_cast<uint8_t>(v); break;
    case 11: pixel[0] = pixel[1] = static_cast<uint8_t>(v); break;  // the 16-bit sample v * 257
    case 10:
      // Writing the byte twice is the same as multiplying by 257, so 255 becomes the full 65535.
      pixel[0] = pixel[1] = r;
      pixel[2] = pixel[3] = g;
      pixel[4] = pixel[5] = b;
      break;
    default:
      pixel[1] = r;
      pixel[2] = g;
      pixel[3] = b;
      break;
  }
  const int bits = bitsPerPixel(image->mode);
  // Counted from the row's bytes, not from the width: a bilevel row of 4 bytes is filled as 32
  // pixels even if the image is 10 wide.
  const int64_t pixels = int64_t{image->rowBytes} * 8 / bits;  // the padding too
  fillRun(image->mode, row.data(), 0, pixels - 1, pixel);
}

// Fills one stored row through its mask row.
void maskedFillRow(const QX_ZEL_TAG* image, uint8_t r, uint8_t g, uint8_t b, const uint8_t* mask, uint8_t* row) {
  // The mask value is the weight of the old pixel: 0 takes the fill colour fully, 255 keeps what
  // was there. Bilevel and palette pixels cannot be mixed, so they are replaced where the mask is
  // below 128.
  const int32_t w = image->width;
  const int v = gray(r, g, b);
  switch (image->mode) {
    case 1: {
      const uint8_t value = v >= 128 ? 128 : 0;
      for (int32_t x = 0; x < w; ++x)
        if (mask[x] < 128) xSetLinePixel(QX_MODE_BILEVEL, row, x, &value);
      break;
    }
    case 2:
    case 4: {
      // Mode 2 stores 16 gray levels, so the fill is brought down to 0 to 15 before it is mixed
      // with the stored value.
      const int fill = image->mode == 2 ? v / 16 : v;
      for (int32_t x = 0; x < w; ++x) row[x] = blend(row[x], static_cast<uint32_t>(fill), mask[x]);
      break;
    }
    case 3:
    case 5: {
      const uint8_t index = paletteFillIndex(image, r, g, b);
      for (int32_t x = 0; x < w; ++x)
        if (mask[x] < 128) row[x] = index;
      break;
    }
    case 6:
    case 7:
    case 8:
    case 9:
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t m = mask[x];
        // Blending would keep the three colours, but the first byte would still be zeroed.
        if (m == 255) continue;  // not selected: the pixel stays as it is
        uint8_t* p = row + 4 * x;
        p[0] = 0;
        p[1] = blend(p[1], r, m);
        p[2] = blend(p[2], g, m);
        p[3] = blend(p[3], b, m);
      }
      break;
    case 11: {
      const uint32_t fill = static_cast<uint32_t>(v) * 257;
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* p = row + 2 * x;
        // Samples are stored high byte first. The weighted sum is at most 65535 * 255, which fits
        // 32 bits. Filling black with white at mask 128 gives 65535 * 127 / 255 = 32639.
        const uint32_t d = uint32_t{p[0]} << 8 | p[1];
        const uint32_t m = mask[x];
        const uint32_t mixed = (d * m + fill * (255 - m)) / 255;
        p[0] = static_cast<uint8_t>(mixed >> 8);
        p[1] = static_cast<uint8_t>(mixed);
      }
      break;
    }
    default: break;  // mode 10: a masked fill leaves it as it is
  }
}

}  // namespace

QX_API int16_t qxZelFill(QX_ZEL_TAG* image, uint8_t red, uint8_t green, uint8_t blue, QX_ZEL_TAG* mask) {
  // The mode test also protects plainFillRow, which divides by the bits per pixel.
  if (!hasBlocks(image) || !bitsPerPixel(image->mode)) return QX_ZEL_ERR_NO_IMAGE;
  if (mask && (mask->mode != QX_MODE_GRAY256 || mask->width != image->width || mask->height != image->height ||
               !hasBlocks(mask)))
    return QX_ZEL_ERR_BAD_MASK;
  std::vector<uint8_t> work;
  try {
    // One buffer with two uses: the finished image row of a plain fill, or the current mask row of
    // a masked one.
    work.resize(static_cast<std::size_t>(mask ? mask->rowBytes : image->rowBytes));
  } catch (const std::bad_alloc&) {
    return QX_ZEL_ERR_NO_MEMORY;
  }
  if (!mask) {
    // Every row of a plain fill is the same, so it is built once and copied over each stored row,
    // padding included.
    plainFillRow(image, red, green, blue, work);
    for (int32_t y = 0; y < image->height; ++y) {
      uint8_t* row = nullptr;
      // A row that cannot be reached ends the fill at once; the rows above it stay filled.
      if (int16_t st = rowAddress(image, y, true, &row)) return st;
      std::memcpy(row, work.data(), static_cast<std::size_t>(image->rowBytes));
    }
    return QX_OK;
  }
  // The mask row goes through a buffer: bringing in the image's block may
  // push the mask's out of RAM.
  for (int32_t y = 0; y < image->height; ++y) {
    uint8_t* m = nullptr;
    if (int16_t st = rowAddress(mask, y, false, &m)) return st;
    // The mask has one byte per pixel, so width bytes are enough and its padding is left out.
    std::memcpy(work.data(), m, static_cast<std::size_t>(image->width));
    uint8_t* row = nullptr;
    if (int16_t st = rowAddress(image, y, true, &row)) return st;
    maskedFillRow(image, red, green, blue, work.data(), row);
  }
  return QX_OK;
}
