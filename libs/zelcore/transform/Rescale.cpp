// Rescales into a destination the caller made at the target size.
//
// Bilinear weights are 16-bit fractions that add up to 65536, so a uniform
// image keeps its value (white stays 255). The horizontal pass of each source
// row is computed once and kept while the destination rows between it and the
// next source row are blended.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/transform/Lpm.h"

#include <algorithm>

namespace zel::lpm {
namespace {

// A mask for the destination when the source has one (mode 4, the
// destination's size and resolution).
int16_t prepareMask(QX_ZEL_TAG* source, QX_ZEL_TAG* destination) {
  // Without a source mask the destination keeps whatever mask it already has.
  if (!source->maskLink) return QX_OK;
  QX_ZEL_TAG* mask = nullptr;
  int16_t st = qxZelCreate(&mask, QX_MODE_GRAY256, destination->width, destination->height, destination->xResolution,
                           destination->yResolution, nullptr);
  if (st != QX_OK) return st;
  // The new mask replaces an earlier one and belongs to the destination from here on. Its pixels
  // are filled by the caller of this function.
  linkMask(destination, mask);
  return QX_OK;
}

bool sameShape(const QX_ZEL_TAG* a, const QX_ZEL_TAG* b) { return a->mode == b->mode; }

// Horizontal pass of one source row: per destination column and byte, the
// blend of source pixels x0 and x0 + 1.
struct Columns {
  // Both are already multiplied by the pixel size, so the row loop only adds them to the row
  // pointer.
  std::vector<int32_t> a, b;  // byte offsets of the two source pixels
  std::vector<uint32_t> w;    // weight of the right pixel, 0 to 65536
};

// Works out the column blend once per image, since it is the same for every row. Scaling 3 columns
// to 4 gives a step of 0.75: column 1 falls at 0.75 and blends pixels 0 and 1 with a right weight
// of 49152, while column 3 falls at 2.25, on the last pixel, and takes it unblended.
Columns columnsFor(int32_t srcWidth, int32_t dstWidth, int bytes) {
  Columns c;
  c.a.resize(static_cast<size_t>(dstWidth));
  c.b.resize(static_cast<size_t>(dstWidth));
  c.w.resize(static_cast<size_t>(dstWidth));
  const float sx = static_cast<float>(srcWidth) / static_cast<float>(dstWidth);
  for (int32_t x = 0; x < dstWidth; ++x) {
    const float fx = static_cast<float>(x) * sx;
    int32_t x0 = static_cast<int32_t>(fx);
    uint32_t wx = static_cast<uint32_t>((fx - static_cast<float>(x0)) * 65536.0f + 0.5f);
    // The last source pixel has no right neighbour, so it is used with weight 0. This also catches
    // a position that float rounding pushes past the row.
    if (x0 >= srcWidth - 1) x0 = srcWidth - 1, wx = 0;
    c.a[x] = x0 * bytes;
    c.b[x] = std::min(x0 + 1, srcWidth - 1) * bytes;
    c.w[x] = std::min<uint32_t>(wx, 65536);
  }
  return c;
}

// Blends one source row to the destination width, leaving one value of 0 to 255 per byte in 32-bit
// cells. The largest sum is 255 * 65536, which fits in 32 bits.
template <int B>
void horizontal(const uint8_t* src, const Columns& c, int32_t width, uint32_t* out) {
  // In 4-byte pixels byte 0 is not blended; it is written as 0.
  constexpr int first = B == 4 ? 1 : 0;
  for (int32_t x = 0; x < width; ++x) {
    const uint8_t* pa = src + c.a[x];
    const uint8_t* pb = src + c.b[x];
    const uint32_t wb = c.w[x], wa = 65536 - wb;
    uint32_t* o = out + int64_t{x} * B;
    if constexpr (B == 4) o[0] = 0;
    for (int k = first; k < B; ++k) o[k] = (pa[k] * wa + pb[k] * wb) >> 16;
  }
}

// Walks down the destination with two horizontally blended source rows in hand, upper for y0 and
// lower for y0 + 1, and mixes them by the vertical fraction. Because y0 never decreases, a source
// row needs at most one horizontal pass while it stays in use. A row that cannot be reached ends
// the work, with the rows above it already written.
template <int B>
int16_t bilinear(QX_ZEL_TAG* source, QX_ZEL_TAG* destination, Progress* p) {
  const int32_t W = source->width, H = source->height, w = destination->width, h = destination->height;
  const Columns cols = columnsFor(W, w, B);
  const size_t n = static_cast<size_t>(w) * B;
  std::vector<uint32_t> upper(n), lower(n);
  std::vector<uint8_t> row(static_cast<size_t>(destination->rowBytes));
  const float sy = static_cast<float>(H) / static_cast<float>(h);
  // Source row numbers now held in upper and lower; -1 means the buffer holds nothing usable.
  int32_t upperRow = -1, lowerRow = -1;
  auto pass = [&](int32_t y, std::vector<uint32_t>& out) -> int16_t {
    uint8_t* src = nullptr;
    // The row below the last one is taken as the last one again, so the bottom edge blends with
    // itself.
    if (int16_t st = rowAddress(source, std::min(y, H - 1), false, &src); st != QX_OK) return st;
    horizontal<B>(src, cols, w, out.data());
    return QX_OK;
  };
  for (int32_t y = 0; y < h; ++y) {
    const float fy = static_cast<float>(y) * sy;
    const int32_t y0 = static_cast<int32_t>(fy);
    const uint32_t wy = std::min<uint32_t>(static_cast<uint32_t>((fy - static_cast<float>(y0)) * 65536.0f + 0.5f), 65536);
    if (y0 != upperRow) {
      // Moving down by one source row turns the old lower into the new upper. From 2 rows to 4, y
      // = 1 blends rows 0 and 1, and y = 2 falls exactly on row 1, which is swapped in rather than
      // computed again.
      if (y0 == lowerRow) {
        std::swap(upper, lower);
      } else if (int16_t st = pass(y0, upper); st != QX_OK) {
        return st;
      }
      upperRow = y0;
      // After a swap lower holds the old upper row, and after a larger jump a row that is out of
      // date, so it must be marked unusable either way.
      lowerRow = -1;
    }
    // A destination row that falls exactly on a source row needs no lower row, so none is read for
    // it.
    if (wy != 0 && lowerRow != y0 + 1) {
      if (int16_t st = pass(y0 + 1, lower); st != QX_OK) return st;
      lowerRow = y0 + 1;
    }
    if (wy == 0) {
      for (size_t k = 0; k < n; ++k) row[k] = static_cast<uint8_t>(upper[k]);
    } else {
      const uint32_t wu = 65536 - wy;
      for (size_t k = 0; k < n; ++k) row[k] = static_cast<uint8_t>((upper[k] * wu + lower[k] * wy) >> 16);
    }
    uint8_t* dst = nullptr;
    if (int16_t st = rowAddress(destination, y, true, &dst); st != QX_OK) return st;
    std::memcpy(dst, row.data(), row.size());
    if (p) p->step();
  }
  return QX_OK;
}

// Means of fx x fy blocks into an intermediate record (source mode).
int16_t reduceByFactors(QX_ZEL_TAG* source, int32_t fx, int32_t fy, QX_ZEL_TAG** out) {
  // The division rounds down, so source columns and rows that do not fill a whole block are left
  // out. With a width of 1000 and fx = 3 the result has 333 columns and the last source column is
  // not used.
  const int32_t w = source->width / fx, h = source->height / fy;
  QX_ZEL_TAG* mid = nullptr;
  if (int16_t st = createLike(source, w, h, false, &mid); st != QX_OK) return st;
  const int16_t mode = source->mode;
  const int bytes = bytesPerPixel(mode);
  // Averaged bytes inside a pixel; the others are 0.
  int channels[3] = {0, 0, 0};
  int nch = 1;
  if (mode == QX_MODE_RGB48) channels[0] = 0, channels[1] = 2, channels[2] = 4, nch = 3;
  else if (bytes == 4) channels[0] = 1, channels[1] = 2, channels[2] = 3, nch = 3;
  std::vector<uint32_t> sum(static_cast<size_t>(w) * 3);
  std::vector<uint8_t> row(static_cast<size_t>(mid->rowBytes));
  // Every block has the same number of pixels, so one divisor serves the whole image.
  const uint32_t area = static_cast<uint32_t>(fx) * static_cast<uint32_t>(fy);
  for (int32_t y = 0; y < h; ++y) {
    std::fill(sum.begin(), sum.end(), 0u);
    for (int32_t k = 0; k < fy; ++k) {
      uint8_t* src = nullptr;
      if (int16_t st = rowAddress(source, y * fy + k, false, &src); st != QX_OK) {
        // The intermediate record is still owned here, so each early return after its creation has
        // to release it.
        qxZelRelease(mid);
        return st;
      }
      // Zero bytes per pixel means bilevel: the sum counts the set bits of the block.
      if (bytes == 0) {
        for (int32_t x = 0; x < w; ++x)
          for (int32_t i = 0; i < fx; ++i) sum[x] += getBit(src, int64_t{x} * fx + i);
      } else if (bytes == 1) {
        const uint8_t* s = src;
        for (int32_t x = 0; x < w; ++x) {
          uint32_t t = 0;
          for (int32_t i = 0; i < fx; ++i) t += s[i];
          sum[x] += t;
          s += fx;
        }
      } else {
        for (int32_t x = 0; x < w; ++x) {
          const uint8_t* s = src + int64_t{x} * fx * bytes;
          for (int32_t i = 0; i < fx; ++i, s += bytes)
            for (int c = 0; c < nch; ++c) sum[3 * x + c] += s[channels[c]];
        }
      }
    }
    std::memset(row.data(), 0, row.size());
    if (bytes == 0) {
      // A bit is set only by a strict majority. In a 2 x 2 block two set bits give 4 > 4, which is
      // false, and three give 6 > 4, which is true.
      for (int32_t x = 0; x < w; ++x) putBit(row.data(), x, sum[x] * 2 > area);
    } else if (bytes == 1) {
      for (int32_t x = 0; x < w; ++x) row[x] = static_cast<uint8_t>(sum[x] / area);
    } else {
      for (int32_t x = 0; x < w; ++x)
        for (int c = 0; c < nch; ++c)
          row[int64_t{x} * bytes + channels[c]] = static_cast<uint8_t>(sum[3 * x + c] / area);
    }
    uint8_t* dst = nullptr;
    if (int16_t st = rowAddress(mid, y, true, &dst); st != QX_OK) {
      qxZelRelease(mid);
      return st;
    }
    std::memcpy(dst, row.data(), row.size());
  }
  *out = mid;
  return QX_OK;
}

int16_t copyAll(QX_ZEL_TAG* source, QX_ZEL_TAG* destination) {
  tagPOINT origin{0, 0};
  return qxZelCopyRect(source, destination, nullptr, &origin);
}

}  // namespace

// Takes one source row for each destination row and leaves the horizontal scaling to
// qxZelGetRescaleHorLine, whose output line is stored unchanged. The first failing row ends the
// loop and its status is returned.
int16_t xNormalRescale(QX_ZEL_TAG* source, QX_ZEL_TAG* destination, int16_t method, QX_PROGRESS_PROC progress,
                       int32_t start, int32_t end, char* userData) {
  // The line length is rounded up to whole 4-byte units and given 128 spare bytes: 10 pixels of 24
  // bits need 240 bits, which become 32 bytes, so 160 in all. The allocation below takes the
  // larger of this and the destination's own row length plus 128.
  const int64_t bytes = ((int64_t{bitsPerPixel(source->mode)} * destination->width + 31) / 32) * 4 + 128;
  std::vector<uint8_t> row;
  try {
    row.assign(static_cast<size_t>(std::max<int64_t>(bytes, destination->rowBytes + 128)), 0);
  } catch (const std::bad_alloc&) {
    return QX_LPM_ERR_NO_MEMORY;
  }
  const float sy = static_cast<float>(static_cast<double>(source->height) / destination->height);
  Progress p(progress, start, end, userData, destination->height);
  p.begin();
  int16_t status = QX_OK;
  for (int32_t y = 0; y < destination->height && status == QX_OK; ++y) {
    // Nearest row, rounded down. From 5 rows to 2 the step is 2.5, so y = 1 reads row 2; the limit
    // guards against float rounding at the bottom.
    const int32_t sr = std::min(source->height - 1, static_cast<int32_t>(static_cast<float>(y) * sy));
    // Any method other than 0 reaches the line reader as 1.
    status = qxZelGetRescaleHorLine(source, 0, source->width - 1, sr, destination->width, row.data(),
                                    method != 0 ? 1 : 0);
    if (status == QX_OK) status = qxZelPutHorLine(destination, 0, destination->width - 1, y, row.data());
    p.step();
  }
  p.finish();
  return status;
}

int16_t xAdvanceRescale(QX_ZEL_TAG* source, QX_ZEL_TAG* destination, QX_PROGRESS_PROC progress, int32_t start,
                        int32_t end, char* userData) {
  // Single bits have no values in between to blend, so bilevel images use the plain method.
  if (source->mode == QX_MODE_BILEVEL) return xNormalRescale(source, destination, 0, nullptr, 0, 0, nullptr);
  Progress p(progress, start, end, userData, destination->height);
  p.begin();
  int16_t st = QX_OK;
  try {
    // The pixel size is a template argument, so it is picked once here and not tested per pixel.
    // Zero cannot occur, as bilevel has already left; the default is the 6-byte mode.
    switch (bytesPerPixel(source->mode)) {
      case 1: st = bilinear<1>(source, destination, &p); break;
      case 2: st = bilinear<2>(source, destination, &p); break;
      case 4: st = bilinear<4>(source, destination, &p); break;
      default: st = bilinear<6>(source, destination, &p); break;
    }
  } catch (const std::bad_alloc&) {
    return QX_LPM_ERR_NO_MEMORY;
  }
  p.finish();
  return st;
}

}  // namespace zel::lpm

using namespace zel;
using namespace zel::lpm;

// Nearest-pixel rescale that moves whole pixels and never mixes them, so palette indices stay
// valid. The mask is handled row by row beside the image, and a row that fails is skipped while
// the rest go on.
QX_API int16_t qxLpmRescaleImage(QX_ZEL_TAG* source, QX_ZEL_TAG* destination, QX_PROGRESS_PROC progress,
                                 int32_t start, int32_t end, char* userData) {
  if (!source || !destination) return QX_LPM_ERR_NO_IMAGE;
  // Pixels are copied byte for byte, so both records must have the same mode.
  if (!usable(source) || !usable(destination) || !sameShape(source, destination)) return QX_LPM_ERR_NO_IMAGE;
  if (int16_t st = prepareMask(source, destination); st != QX_OK) return st;
  const int32_t W = source->width, H = source->height, w = destination->width, h = destination->height;
  const float sx = static_cast<float>(W) / static_cast<float>(w);
  const float sy = static_cast<float>(H) / static_cast<float>(h);
  std::vector<int32_t> xs(static_cast<size_t>(w));
  // Source column for each destination column, shared by all rows and by the mask. From 5 columns
  // to 2, column 1 reads source column 2.
  for (int32_t x = 0; x < w; ++x) xs[x] = std::min(W - 1, static_cast<int32_t>(static_cast<float>(x) * sx));
  QX_ZEL_TAG* masks[2] = {source->maskLink, destination->maskLink};
  std::vector<uint8_t> srcRow(static_cast<size_t>(source->rowBytes));
  std::vector<uint8_t> dstRow(static_cast<size_t>(destination->rowBytes));
  Progress p(progress, start, end, userData, h);
  p.begin();
  int16_t status = QX_OK;
  for (int32_t y = 0; y < h; ++y) {
    const int32_t sr = std::min(H - 1, static_cast<int32_t>(static_cast<float>(y) * sy));
    for (int pass = 0; pass < (masks[0] ? 2 : 1); ++pass) {
      QX_ZEL_TAG* from = pass ? masks[0] : source;
      QX_ZEL_TAG* to = pass ? masks[1] : destination;
      uint8_t* row = nullptr;
      int16_t st = rowAddress(from, sr, false, &row);
      if (st != QX_OK) {
        status = st;
        continue;
      }
      const int bytes = bytesPerPixel(from->mode);
      std::memcpy(srcRow.data(), row, static_cast<size_t>(from->rowBytes));
      std::memset(dstRow.data(), 0, dstRow.size());
      if (bytes == 0) {
        // Bilevel pixels share bytes, so they have to be moved one bit at a time.
        for (int32_t x = 0; x < w; ++x) putBit(dstRow.data(), x, getBit(srcRow.data(), xs[x]));
      } else if (bytes == 1) {
        for (int32_t x = 0; x < w; ++x) dstRow[x] = srcRow[xs[x]];
      } else {
        for (int32_t x = 0; x < w; ++x)
          std::memcpy(dstRow.data() + int64_t{x} * bytes, srcRow.data() + int64_t{xs[x]} * bytes,
                      static_cast<size_t>(bytes));
      }
      st = rowAddress(to, y, true, &row);
      if (st == QX_OK) std::memcpy(row, dstRow.data(), static_cast<size_t>(to->rowBytes));
      else status = st;
    }
    p.step();
  }
  p.finish();
  return status;
}

// Chooses the way to scale: a straight copy at equal size, block means followed by bilinear for
// strong reductions with method 2, bilinear alone for other uses of method 2, and the line-by-line
// form for the rest. The mask follows only once the image has succeeded.
QX_API int16_t _qxLpmRescaleImage(QX_ZEL_TAG* source, QX_ZEL_TAG* destination, int16_t method,
                                  QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (!usable(source) || !usable(destination) || !sameShape(source, destination)) return QX_LPM_ERR_NO_IMAGE;
  if (int16_t st = prepareMask(source, destination); st != QX_OK) return st;
  const int32_t W = source->width, H = source->height, w = destination->width, h = destination->height;
  if (W == w && H == h) {
    int16_t st = copyAll(source, destination);
    if (st == QX_OK && source->maskLink) st = copyAll(source->maskLink, destination->maskLink);
    return st;
  }
  const int16_t mode = source->mode;
  // These pixels are palette indices. The mean of indices 3 and 7 is 5, whose colour need not lie
  // between theirs, so blending is turned off. The mask further down then uses method 0 too.
  if (mode == QX_MODE_GRAY16LEVEL || mode == QX_MODE_PAL16 || mode == QX_MODE_PAL256) method = 0;
  int16_t st = QX_OK;
  if (method == 2) {
    const int32_t fx = W / w, fy = H / h;
    // Block means need at least a halving in both directions. From 1000 x 800 to 300 x 500 the
    // factors are 3 and 1, so bilinear runs directly on the source; to 300 x 200 they are 3 and 4,
    // and a 333 x 200 intermediate is made first.
    if (fx > 1 && fy > 1) {
      QX_ZEL_TAG* mid = nullptr;
      st = reduceByFactors(source, fx, fy, &mid);
      if (st == QX_OK) {
        st = mode == QX_MODE_BILEVEL ? xNormalRescale(mid, destination, 0, nullptr, 0, 0, nullptr)
                                     : xAdvanceRescale(mid, destination, nullptr, 0, 0, nullptr);
        qxZelRelease(mid);
      }
    } else {
      st = xAdvanceRescale(source, destination, progress, start, end, userData);
    }
  } else {
    st = xNormalRescale(source, destination, method, progress, start, end, userData);
  }
  if (st != QX_OK || !source->maskLink) return st;
  // prepareMask has made a destination mask of the right size by now. The mask always takes the
  // line-by-line path, even when the image was averaged by blocks.
  return xNormalRescale(source->maskLink, destination->maskLink, method == 2 ? 2 : method, nullptr, 0, 0, nullptr);
}
