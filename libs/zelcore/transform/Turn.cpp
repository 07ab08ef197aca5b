// Quarter turns, the half turn and the two mirrors. Pixels are moved in
// their stored form; whole rows go through RAM buffers, and the quarter
// turns collect the result in bands of rows, reading each source block
// once per band (once in all for any page-sized image).
#include "libs/zelcore/transform/Lpm.h"

#include <algorithm>

namespace zel::lpm {
namespace {

enum class Turn { Right, Left };

// Reverses the order of n stored pixels of `bytes` bytes (bits when 0).
void reversePixels(const uint8_t* src, uint8_t* dst, int32_t n, int bytes) {
  switch (bytes) {
    case 0:
      std::memset(dst, 0, static_cast<size_t>((n + 7) / 8));
      for (int32_t x = 0; x < n; ++x)
        if (getBit(src, x)) putBit(dst, n - 1 - x, true);
      break;
    case 1:
      for (int32_t x = 0; x < n; ++x) dst[n - 1 - x] = src[x];
      break;
    case 4: {
      const auto* s = reinterpret_cast<const uint8_t*>(src);
      for (int32_t x = 0; x < n; ++x) std::memcpy(dst + 4 * int64_t{n - 1 - x}, s + 4 * int64_t{x}, 4);
      break;
    }
    default:
      for (int32_t x = 0; x < n; ++x)
        std::memcpy(dst + int64_t{bytes} * (n - 1 - x), src + int64_t{bytes} * x, static_cast<size_t>(bytes));
      break;
  }
}

// Row by row: result row y takes source row y (or H - 1 - y), reversed or not.
int16_t byRows(QX_ZEL_TAG* source, QX_ZEL_TAG** result, bool flipRows, bool reverse, QX_PROGRESS_PROC progress,
               int32_t start, int32_t end, char* userData) {
  if (!usable(source) || !result) return QX_LPM_ERR_NO_IMAGE;
  QX_ZEL_TAG* out = nullptr;
  if (int16_t st = createLike(source, source->width, source->height, false, &out); st != QX_OK) return st;
  const int32_t w = source->width, h = source->height;
  const int bytes = bytesPerPixel(source->mode);
  std::vector<uint8_t> buffer(static_cast<size_t>(source->rowBytes));
  Progress p(progress, start, end, userData, h);
  p.begin();
  int16_t status = QX_OK;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = nullptr;
    int16_t st = rowAddress(source, flipRows ? h - 1 - y : y, false, &row);
    if (st == QX_OK) {
      std::memcpy(buffer.data(), row, buffer.size());
      st = rowAddress(out, y, true, &row);
      if (st == QX_OK) {
        if (reverse) reversePixels(buffer.data(), row, w, bytes);
        else std::memcpy(row, buffer.data(), buffer.size());
      }
    }
    if (st != QX_OK) status = st;
    p.step();
  }
  p.finish();
  *result = out;
  return status;
}

// Quarter turn of one pixel size, from the source rows [y0, y1) that lie in
// one block (at `rows`, `stride` apart) into the band.
template <int B>
void turnRows(const uint8_t* rows, int32_t stride, int32_t y0, int32_t y1, int32_t h, int32_t w, Turn turn, Band& band) {
  const int32_t b0 = band.first(), b1 = band.first() + band.count();
  // Result row r is source column x = r (right) or w - 1 - r (left).
  const int32_t xa = turn == Turn::Right ? b0 : w - b1;
  const int32_t xb = turn == Turn::Right ? b1 : w - b0;
  constexpr int32_t kGroup = 16;
  for (int32_t g = y0; g < y1; g += kGroup) {
    const int32_t ge = std::min(y1, g + kGroup);
    for (int32_t x = xa; x < xb; ++x) {
      const int32_t r = (turn == Turn::Right ? x : w - 1 - x) - b0;
      uint8_t* dst = band.rowAt(r);
      for (int32_t y = g; y < ge; ++y) {
        const uint8_t* s = rows + static_cast<int64_t>(y - y0) * stride;
        const int32_t c = turn == Turn::Right ? h - 1 - y : y;
        if constexpr (B == 0) {
          putBit(dst, c, getBit(s, x));
        } else {
          std::memcpy(dst + int64_t{c} * B, s + int64_t{x} * B, B);
        }
      }
    }
  }
}

int16_t quarterTurn(QX_ZEL_TAG* source, QX_ZEL_TAG** result, Turn turn, QX_PROGRESS_PROC progress, int32_t start,
                    int32_t end, char* userData) {
  if (!usable(source) || !result) return QX_LPM_ERR_NO_IMAGE;
  QX_ZEL_TAG* out = nullptr;
  if (int16_t st = createLike(source, source->height, source->width, true, &out); st != QX_OK) return st;
  const int32_t w = source->width, h = source->height;
  const int bytes = bytesPerPixel(source->mode);
  const int32_t bandRows = Band::rowsFor(out);
  const int32_t passes = (out->height + bandRows - 1) / bandRows;
  Progress p(progress, start, end, userData, int64_t{source->blockCount} * passes);
  p.begin();
  int16_t status = QX_OK;
  Band band(out);
  for (int32_t b0 = 0; b0 < out->height; b0 += bandRows) {
    const int32_t count = std::min(bandRows, out->height - b0);
    band.load(b0, count);  // every pixel of the band is written below
    for (int32_t blk = 0; blk < source->blockCount; ++blk) {
      const int32_t y0 = blk * source->rowsPerBlock, y1 = std::min(h, y0 + source->rowsPerBlock);
      uint8_t* rows = nullptr;
      int16_t st = y0 < y1 ? rowAddress(source, y0, false, &rows) : int16_t{QX_OK};
      if (st != QX_OK) {
        status = st;
      } else if (y0 < y1) {
        switch (bytes) {
          case 0: turnRows<0>(rows, source->rowBytes, y0, y1, h, w, turn, band); break;
          case 1: turnRows<1>(rows, source->rowBytes, y0, y1, h, w, turn, band); break;
          case 2: turnRows<2>(rows, source->rowBytes, y0, y1, h, w, turn, band); break;
          case 4: turnRows<4>(rows, source->rowBytes, y0, y1, h, w, turn, band); break;
          default: turnRows<6>(rows, source->rowBytes, y0, y1, h, w, turn, band); break;
        }
      }
      p.step();
    }
    if (int16_t st = band.flush(); st != QX_OK) status = st;
  }
  p.finish();
  *result = out;
  return status;
}

using Worker = int16_t (*)(QX_ZEL_TAG*, QX_ZEL_TAG**, QX_PROGRESS_PROC, int32_t, int32_t, char*);

// The image, then its mask the same way; the mask's status is answered.
int16_t withMask(Worker worker, QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress, int32_t start,
                 int32_t end, char* userData) {
  if (!usable(source) || !result) return QX_LPM_ERR_NO_IMAGE;
  QX_ZEL_TAG* out = nullptr;
  int16_t st = worker(source, &out, progress, start, end, userData);
  if (!out) return st;
  *result = out;
  if (st != QX_OK || !source->maskLink) return st;
  QX_ZEL_TAG* mask = nullptr;
  st = worker(source->maskLink, &mask, progress, start, end, userData);
  if (mask) linkMask(out, mask);
  return st;
}

}  // namespace

int16_t xLpmRotateImageRight(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress, int32_t start,
                             int32_t end, char* userData) {
  return quarterTurn(source, result, Turn::Right, progress, start, end, userData);
}
int16_t xLpmRotateImageLeft(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress, int32_t start,
                            int32_t end, char* userData) {
  return quarterTurn(source, result, Turn::Left, progress, start, end, userData);
}
int16_t xLpmRotateImage180(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress, int32_t start,
                           int32_t end, char* userData) {
  return byRows(source, result, true, true, progress, start, end, userData);
}
int16_t xLpmMirrorHorizontal(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress, int32_t start,
                             int32_t end, char* userData) {
  return byRows(source, result, false, true, progress, start, end, userData);
}
int16_t xLpmMirrorVertical(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress, int32_t start,
                           int32_t end, char* userData) {
  return byRows(source, result, true, false, progress, start, end, userData);
}

}  // namespace zel::lpm

using namespace zel;
using namespace zel::lpm;

QX_API int16_t qxLpmRotateImageRight(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress,
                                     int32_t start, int32_t end, char* userData) {
  return withMask(xLpmRotateImageRight, source, result, progress, start, end, userData);
}
QX_API int16_t qxLpmRotateImageLeft(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress,
                                    int32_t start, int32_t end, char* userData) {
  return withMask(xLpmRotateImageLeft, source, result, progress, start, end, userData);
}
QX_API int16_t qxLpmRotateImage180(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress,
                                   int32_t start, int32_t end, char* userData) {
  return withMask(xLpmRotateImage180, source, result, progress, start, end, userData);
}
QX_API int16_t qxLpmMirrorHorizontal(QX_ZEL_TAG* source, QX_ZEL_TAG** result, uint8_t, QX_PROGRESS_PROC progress,
                                     int32_t start, int32_t end, char* userData) {
  return withMask(xLpmMirrorHorizontal, source, result, progress, start, end, userData);
}
QX_API int16_t qxLpmMirrorVertical(QX_ZEL_TAG* source, QX_ZEL_TAG** result, uint8_t, QX_PROGRESS_PROC progress,
                                   int32_t start, int32_t end, char* userData) {
  return withMask(xLpmMirrorVertical, source, result, progress, start, end, userData);
}
