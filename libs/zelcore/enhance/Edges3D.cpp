// Raised or sunken edges: brightness ramps running inward from the edges of
// the area a mask marks, along rows, columns or both, then a darkening of
// the area.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/enhance/Frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zel::qem;

namespace {

// Where the channels of a pixel lie: 4-byte pixels carry red, green and
// blue in bytes 1 to 3 and get byte 0 cleared; gray has its one byte;
// 16-bit samples change in their high-order byte only.
struct PixelLayout {
  int32_t bytes;
  int32_t channels;
  int32_t offset[3];
  bool clearsByte0;
};

PixelLayout layoutOf(int16_t mode) {
  switch (mode) {
    case QX_MODE_GRAY256: return {1, 1, {0, 0, 0}, false};
    case QX_MODE_RGB48: return {6, 3, {0, 2, 4}, false};
    default: return {4, 3, {1, 2, 3}, true};
  }
}

struct Ramp {
  const PixelLayout& px;
  int32_t sizeCode;
  bool raised;

  // The edge pixel gets the whole amplitude, fading linearly to nothing.
  void xxxChangeBrightness(uint8_t* line, int32_t n, int32_t p, int32_t len, int sign, bool forward) const {
    int32_t steps = sizeCode == 2 ? len : sizeCode == 1 ? 2 * len / 3 : len / 3;
    const int32_t amplitude = sign == 1 ? (raised ? -30 : 30) : (raised ? 60 : -60);
    const float step = steps > 1 ? static_cast<float>(static_cast<double>(amplitude) / (steps - 1)) : 0.0f;
    int32_t at = p;
    for (int32_t i = steps - 1; i >= 0; --i) {
      if (at < 0 || at >= n) break;
      const int32_t offset = static_cast<int32_t>(static_cast<float>(i) * step);
      uint8_t* pixel = line + static_cast<size_t>(at) * px.bytes;
      if (px.clearsByte0) pixel[0] = 0;
      for (int32_t c = 0; c < px.channels; ++c) {
        uint8_t& v = pixel[px.offset[c]];
        v = static_cast<uint8_t>(std::clamp(v + offset, 0, 255));
      }
      at += forward ? 1 : -1;
    }
  }
};

}  // namespace

// The ramps of one line of n pixels with mask bytes m (255: outside).
void xx3DEffectOpLine(uint8_t* line, const uint8_t* m, int32_t n, int32_t code, int32_t sizeCode, bool raised,
                      int16_t mode, std::vector<int32_t>& edges) {
  edges.clear();
  if (n <= 0) return;
  if (m[0] != 255) edges.push_back(0);
  if (m[n - 1] != 255) edges.push_back(n - 1);
  for (int32_t i = 1; i <= n - 2; ++i) {
    if (m[i - 1] == 255 && m[i] != 255) edges.push_back(i + 1);
    if (m[i - 1] != 255 && m[i] != 255 && m[i + 1] == 255) edges.push_back(i + 1);
  }
  if (edges.size() < 2) return;
  const int32_t W = sizeCode == 2 ? 16 : sizeCode == 1 ? 12 : 8;
  const bool lit = code == 7 || code == 1;
  const PixelLayout px = layoutOf(mode);
  const Ramp ramp{px, sizeCode, raised};
  const int32_t count = static_cast<int32_t>(edges.size());
  for (int32_t k = 0; k < count; ++k) {
    const int32_t p = edges[k];
    if (k % 2 == 0) {
      const int32_t next = k + 1 < count ? edges[k + 1] : 0;
      int32_t len = std::min(next - p, W);
      if (p + len > n - 1) len = n - p - 1;
      if (len < 0) continue;
      ramp.xxxChangeBrightness(line, n, p, len, lit ? 0 : 1, true);
    } else {
      int32_t len = std::min(p - edges[k - 1], W);
      if (p < len) len = p;
      if (len < 0) continue;
      ramp.xxxChangeBrightness(line, n, p, len, lit ? 1 : 0, false);
    }
  }
}

namespace {

int32_t pixelBytesOf(int16_t mode) { return layoutOf(mode).bytes; }

// Rows of `from` through the ramps into `to`.
void rowPass(QX_ZEL_TAG* to, QX_ZEL_TAG* from, QX_ZEL_TAG* mask, int32_t code, int32_t sizeCode, bool raised) {
  const int32_t n = from->width;
  std::vector<uint8_t> line(static_cast<size_t>(n) * pixelBytesOf(from->mode) + 128);
  std::vector<uint8_t> m(static_cast<size_t>(n) + 128, 0);
  std::vector<int32_t> edges;
  edges.reserve(static_cast<size_t>(n) + 2);
  for (int32_t y = 0; y < from->height; ++y) {
    qxZelGetHorLine(from, 0, n - 1, y, line.data());
    if (mask) qxZelGetHorLine(mask, 0, n - 1, y, m.data());
    xx3DEffectOpLine(line.data(), m.data(), n, code, sizeCode, raised, from->mode, edges);
    qxZelPutHorLine(to, 0, n - 1, y, line.data());
  }
}

// Columns of `from` through the ramps into `to`. A strip of columns of every
// row is read into memory row by row and its columns taken from there:
// reading one column at a time through the blocks would touch every block
// once per column.
void columnPass(QX_ZEL_TAG* to, QX_ZEL_TAG* from, QX_ZEL_TAG* mask, int32_t code, int32_t sizeCode, bool raised) {
  const int32_t w = from->width, h = from->height;
  const int32_t b = pixelBytesOf(from->mode);
  // About a megabyte of columns per strip, at least 16 pixels wide.
  const int32_t stripWidth = static_cast<int32_t>(
      std::min<int64_t>(w, std::max<int64_t>(16, (int64_t{1} << 20) / (static_cast<int64_t>(h) * b))));
  std::vector<uint8_t> strip(static_cast<size_t>(stripWidth) * b * h + 128);
  std::vector<uint8_t> maskStrip(mask ? static_cast<size_t>(stripWidth) * h + 128 : 0);
  std::vector<uint8_t> line(static_cast<size_t>(h) * b + 128);
  std::vector<uint8_t> m(static_cast<size_t>(h) + 128, 0);
  std::vector<int32_t> edges;
  edges.reserve(static_cast<size_t>(h) + 2);
  for (int32_t x0 = 0; x0 < w; x0 += stripWidth) {
    const int32_t x1 = std::min(w, x0 + stripWidth), pixels = x1 - x0;
    const size_t rowLen = static_cast<size_t>(pixels) * b;
    for (int32_t y = 0; y < h; ++y) {
      qxZelGetHorLine(from, x0, x1 - 1, y, &strip[static_cast<size_t>(y) * rowLen]);
      if (mask) qxZelGetHorLine(mask, x0, x1 - 1, y, &maskStrip[static_cast<size_t>(y) * pixels]);
    }
    for (int32_t x = 0; x < pixels; ++x) {
      const size_t at = static_cast<size_t>(x) * b;
      for (int32_t y = 0; y < h; ++y)
        std::copy_n(&strip[static_cast<size_t>(y) * rowLen + at], b, &line[static_cast<size_t>(y) * b]);
      if (mask)
        for (int32_t y = 0; y < h; ++y) m[y] = maskStrip[static_cast<size_t>(y) * pixels + x];
      xx3DEffectOpLine(line.data(), m.data(), h, code, sizeCode, raised, from->mode, edges);
      for (int32_t y = 0; y < h; ++y)
        std::copy_n(&line[static_cast<size_t>(y) * b], b, &strip[static_cast<size_t>(y) * rowLen + at]);
    }
    for (int32_t y = 0; y < h; ++y) qxZelPutHorLine(to, x0, x1 - 1, y, &strip[static_cast<size_t>(y) * rowLen]);
  }
}

}  // namespace

void x3DEffect(QX_ZEL_TAG* out, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int32_t code, int32_t sizeCode, bool raised) {
  int32_t rowCode = -1, columnCode = -1;
  switch (code) {
    case 7: case 3: rowCode = code; break;
    case 1: case 5: columnCode = code; break;
    case 0: rowCode = 7; columnCode = 1; break;
    case 2: rowCode = 3; columnCode = 1; break;
    case 4: rowCode = 3; columnCode = 5; break;
    case 6: rowCode = 7; columnCode = 5; break;
    default: break;  // negative codes make no pass
  }
  if (rowCode < 0 && columnCode < 0 && out != source) {
    // No ramps: the destination still starts as the source.
    std::vector<uint8_t> row(static_cast<size_t>(source->width) * pixelBytesOf(source->mode) + 128);
    for (int32_t y = 0; y < source->height; ++y) {
      qxZelGetHorLine(source, 0, source->width - 1, y, row.data());
      qxZelPutHorLine(out, 0, source->width - 1, y, row.data());
    }
  }
  if (rowCode >= 0) rowPass(out, source, mask, rowCode, sizeCode, raised);
  // A column pass after a row pass works on what the row pass wrote.
  if (columnCode >= 0) columnPass(out, rowCode >= 0 ? out : source, mask, columnCode, sizeCode, raised);
}

int16_t qxQem3DEffect(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, uint16_t direction,
                      uint16_t size, uint8_t raised, QX_PROGRESS_PROC, int32_t, int32_t, char*) {
  if (!hasBlocks(source)) return QX_QEM_ERR_NO_IMAGE;
  const int16_t mode = source->mode;
  if (mode != QX_MODE_GRAY256 && mode != QX_MODE_RGB && mode != QX_MODE_ARGB && mode != QX_MODE_RGB48)
    return QX_QEM_ERR_BAD_MODE;
  if (int16_t st = checkMask(source, mask)) return st;
  const int32_t code = static_cast<int16_t>(direction) % 8;
  int32_t sizeCode = static_cast<int16_t>(size) % 3;
  if (sizeCode < 0) sizeCode = 0;  // a negative size is taken as the narrowest
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  QX_ZEL_TAG* out = dest.image();
  try {
    x3DEffect(out, source, mask, code, sizeCode, raised != 0);
  } catch (const std::bad_alloc&) {
    return dest.finish(QX_QEM_ERR_NO_MEMORY);
  }
  // The area then darkens a little, more when raised.
  const int16_t b = raised ? -40 : -5;
  const int16_t values[6] = {0, 0, 0, b, b, b};
  Map map;
  xxReCalculateMap_CB(values, map.data());
  return dest.finish(applyMap(out, out, map, mask, nullptr, 0, 0, nullptr));
}
