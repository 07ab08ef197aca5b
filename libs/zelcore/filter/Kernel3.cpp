// The 3 x 3 filters: six fixed kernels and the caller's kernel. Rows are
// worked from the last up to the first; row y - 1 is read before row y is
// written, so the result is the same when the destination is the source.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxFilter.h"
#include "libs/zelcore/filter/Neighbourhood.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using zel::nbr::RowProgress;

// The nine samples of one channel around column x: rows y - 1, y, y + 1,
// each at columns x - 1, x, x + 1, with missing columns taken as column x.
struct Window {
  // Runs row by row from the row above: v[1] is above, v[3] left, v[4] the pixel, v[5] right and
  // v[7] below. The kernels use the same order.
  int v[9];
  int p() const { return v[4]; }
};

inline Window gather(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int32_t x, int32_t width, int b,
                     int c) {
  // Only columns are guarded here; drive supplies the missing rows. With 4-byte pixels, x = 0 and
  // c = 1 give offsets 1, 1 and 5 in a wider row, so the left sample repeats the pixel.
  const int32_t xl = x > 0 ? x - 1 : x;
  const int32_t xr = x < width - 1 ? x + 1 : x;
  const int32_t i0 = xl * b + c, i1 = x * b + c, i2 = xr * b + c;
  return Window{{up[i0], up[i1], up[i2], mid[i0], mid[i1], mid[i2], down[i0], down[i1], down[i2]}};
}

inline int weigh(const Window& w, const int (&k)[9]) {
  int sum = 0;  // 32-bit: no kernel of the caller's can wrap it
  // Even nine weights of -32768 on samples of 255 reach only about -75 million.
  for (int i = 0; i < 9; ++i) sum += w.v[i] * k[i];
  return sum;
}

// Each kernel's weights add up to the divisor used with it (8, 14, 5, 4 and 2), so a flat area
// keeps its value. A changed weight needs its divisor changed too, and the clamp limit where there
// is one.
constexpr int kSmooth[9] = {0, 1, 0, 1, 4, 1, 0, 1, 0};
constexpr int kSmoothMore[9] = {1, 2, 1, 2, 2, 2, 1, 2, 1};
constexpr int kCross[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
constexpr int kSharpen[9] = {0, -1, 0, -1, 8, -1, 0, -1, 0};
constexpr int kSharpenMore[9] = {0, -1, 0, -1, 6, -1, 0, -1, 0};

// Clamped before dividing, 1020 being 4 * 255. A pixel of 100 among 80s gives (800 - 320) / 4 =
// 120; 200 among 50s gives 1400, cut to 1020 and so 255.
inline uint8_t sharpenValue(const Window& w) { return static_cast<uint8_t>(std::clamp(weigh(w, kSharpen), 0, 1020) / 4); }
// Needs no clamp: the weights are not negative and add up to 8, so the quotient stays within 255.
inline uint8_t smoothValue(const Window& w) { return static_cast<uint8_t>(weigh(w, kSmooth) / 8); }

// A neighbour more than 20 levels from the pixel.
inline bool hasEdge(const Window& w) {
  // The pixel is compared with itself too, which adds nothing. A difference of exactly 20 is not
  // an edge.
  for (int i = 0; i < 9; ++i)
    if (std::abs(w.v[i] - w.p()) > 20) return true;
  return false;
}

enum class Fixed { Smooth, SmoothMore, SmoothEdge, Sharpen, SharpenMore, SharpenEdge };

// Computes one output row (which starts as a copy of the source row).
using RowFn = std::function<void(const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out,
                                 const uint8_t* mask, int32_t width, int b)>;

// Masked pixels and byte 0 of 4-byte pixels keep what out already holds, so out must start as a
// copy of the row. Samples are never taken from out, so a filtered pixel does not feed into the
// next one.
void fixedRow(Fixed kind, const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out,
              const uint8_t* mask, int32_t width, int b) {
  const int first = b == 1 ? 0 : 1;
  for (int32_t x = 0; x < width; ++x) {
    if (mask && mask[x]) continue;
    Window w[3];
    for (int c = first; c < b; ++c) w[c - first] = gather(up, mid, down, x, width, b, c);
    const int channels = b - first;
    uint8_t* px = out + x * b + first;
    switch (kind) {
      case Fixed::Smooth:
        for (int c = 0; c < channels; ++c) px[c] = smoothValue(w[c]);
        break;
      case Fixed::SmoothMore:
        for (int c = 0; c < channels; ++c) px[c] = static_cast<uint8_t>(weigh(w[c], kSmoothMore) / 14);
        break;
      case Fixed::SmoothEdge: {
        bool all = true;
        int s[3];
        for (int c = 0; c < channels; ++c) {
          s[c] = weigh(w[c], kCross);
          // d is five times the distance from the cross mean, so the limit is 40 levels. A pixel
          // of 200 among 100s has s = 600 and d = 400 and becomes 120. One channel within the
          // limit leaves the whole pixel unchanged.
          const int d = 5 * w[c].p() - s[c];
          all = all && (d > 200 || d < -200);
        }
        if (all)
          for (int c = 0; c < channels; ++c) px[c] = static_cast<uint8_t>(s[c] / 5);
        break;
      }
      case Fixed::Sharpen:
        for (int c = 0; c < channels; ++c) px[c] = sharpenValue(w[c]);
        break;
      case Fixed::SharpenMore:
        // Stronger than Sharpen: 100 among 80s gives (600 - 320) / 2 = 140 instead of 120. The
        // limit 510 is 2 * 255.
        for (int c = 0; c < channels; ++c)
          px[c] = static_cast<uint8_t>(std::clamp(weigh(w[c], kSharpenMore), 0, 510) / 2);
        break;
      case Fixed::SharpenEdge: {
        bool all = true;
        // Each channel must have an edge of its own; otherwise the pixel stays as copied, which
        // avoids changing only some of its channels.
        for (int c = 0; c < channels; ++c) all = all && hasEdge(w[c]);
        if (all)
          for (int c = 0; c < channels; ++c) px[c] = sharpenValue(w[c]);
        break;
      }
    }
  }
}

// The row driver: rows H - 1 up to 0 from source rows y - 1, y, y + 1.
int16_t drive(QX_ZEL_TAG* target, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, const RowFn& fn, QX_PROGRESS_PROC progress,
              int32_t start, int32_t end, char* userData) {
  const int32_t w = source->width, h = source->height;
  const int b = zel::nbr::pixelBytes(source);
  std::vector<uint8_t> up, mid, down, out, maskRow;
  if (!zel::nbr::makeRows(source, up, mid, down, out, maskRow))
    return QX_QEM_ERR_NO_MEMORY;
  // The h steps add up to end - start - 1, which leaves the end value to finish. A range of 0 to
  // 100 over 50 rows moves 1.98 a row, 99 in all.
  RowProgress rep(progress, start, end, userData, static_cast<double>(end - start - 1) / h);
  rep.begin();
  if (int16_t st = qxZelGetHorLine(source, 0, w - 1, h - 1, mid.data())) return st;
  // The last row stands in for the missing row below it.
  down = mid;
  const size_t rowLength = static_cast<size_t>(w) * b;
  for (int32_t y = h - 1; y >= 0; --y) {
    if (mask)
      if (int16_t st = qxZelGetHorLine(mask, 0, w - 1, y, maskRow.data())) return st;
    if (y > 0) {
      if (int16_t st = qxZelGetHorLine(source, 0, w - 1, y - 1, up.data())) return st;
    } else {
      // Row 0 likewise stands in for the row above it.
      std::copy_n(mid.begin(), rowLength, up.begin());
    }
    std::copy_n(mid.begin(), rowLength, out.begin());
    fn(up.data(), mid.data(), down.data(), out.data(), mask ? maskRow.data() : nullptr, w, b);
    qxZelPutHorLine(target, 0, w - 1, y, out.data());
    // A nonzero answer from the callback ends the run without the end call; row y and the rows
    // below it are already written by then.
    if (int16_t st = rep.advance()) return st;
    // The order matters: down takes row y first, then mid takes row y - 1. The buffer left in up
    // is stale and is refilled on the next pass.
    std::swap(down, mid);
    std::swap(mid, up);
  }
  rep.finish();
  return 0;
}

int16_t fixedFilter(Fixed kind, QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                    QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  zel::qem::Destination dst(destination, source);
  // Once dst exists, failures leave through dst.finish just as results do.
  if (int16_t st = zel::nbr::open(destination, source, mask, dst)) return dst.finish(st);
  auto fn = [kind](const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out, const uint8_t* m,
                   int32_t width, int b) { fixedRow(kind, up, mid, down, out, m, width, b); };
  return dst.finish(drive(dst.image(), source, mask, fn, progress, start, end, userData));
}

// The caller's kernel in window order (row above first).
struct CallerKernel {
  int k[9];
  int divisor;
  int leftSum;  // w1 + w3 + w4 + w5 + w7
  // Used for column 0 of colour rows: w1 weighs the pixel below, w34 the pixel plus its missing
  // left neighbour, w5 the right one and w7 the one above.
  int w1, w34, w5, w7;
};

CallerKernel readKernel(const int16_t* w) {
  // The caller passes ten values: nine weights with the row below first, then the divisor. So w[6]
  // to w[8] move to the front of k, where they weigh the row above.
  CallerKernel ck{{w[6], w[7], w[8], w[3], w[4], w[5], w[0], w[1], w[2]}, w[9], w[1] + w[3] + w[4] + w[5] + w[7],
                  w[1], w[3] + w[4], w[5], w[7]};
  return ck;
}

void smoothVDRow(const CallerKernel& ck, const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out,
                 int32_t width, int b) {
  const int first = b == 1 ? 0 : 1;
  for (int c = first; c < b; ++c) {
    // First column: colour images weigh the pixel's own column and row only.
    {
      Window w = gather(up, mid, down, 0, width, b, c);
      if (b == 1) {
        // Grey rows use the fixed smoothing kernel here and ignore the caller's.
        out[c] = smoothValue(w);
      } else {
        // Corner weights are left out, hence leftSum rather than the divisor. With nine weights of
        // 1 this is (below + 2 * pixel + right + above) / 5.
        const int v = ck.w1 * w.v[7] + ck.w34 * w.p() + ck.w5 * w.v[5] + ck.w7 * w.v[1];
        out[c] = static_cast<uint8_t>(v / ck.leftSum);
      }
    }
    for (int32_t x = 1; x < width - 1; ++x)
      out[x * b + c] = static_cast<uint8_t>(weigh(gather(up, mid, down, x, width, b, c), ck.k) / ck.divisor);
    // In an image one pixel wide this replaces the value just written for column 0.
    out[(width - 1) * b + c] = smoothValue(gather(up, mid, down, width - 1, width, b, c));
  }
}

void sharpenVDRow(const CallerKernel& ck, const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out,
                  int32_t width, int b) {
  const int first = b == 1 ? 0 : 1;
  for (int c = first; c < b; ++c) {
    // Both border columns take the fixed kernel, so the caller's kernel and divisor act only on
    // columns 1 to width - 2.
    out[c] = sharpenValue(gather(up, mid, down, 0, width, b, c));
    for (int32_t x = 1; x < width - 1; ++x) {
      const int v = weigh(gather(up, mid, down, x, width, b, c), ck.k);
      int value;
      // Both branches agree for a positive divisor but not for a negative one: v = 100 with
      // divisor -1 gives 255 in grey and 0 in colour, so merging them would change results.
      if (b == 1) value = v <= 0 ? 0 : (v > 255 * ck.divisor ? 255 : v / ck.divisor);
      else value = std::clamp(v / ck.divisor, 0, 255);
      out[x * b + c] = static_cast<uint8_t>(value);
    }
    out[(width - 1) * b + c] = sharpenValue(gather(up, mid, down, width - 1, width, b, c));
  }
}

int16_t callerFilter(bool smooth, QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t* kernel,
                     QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  // Source and kernel are checked before dst is made, so a refused call has not touched the
  // destination.
  if (int16_t st = zel::nbr::checkSource(source, nullptr)) return st;
  if (!kernel) return QX_QEM_ERR_NO_TABLE;
  const CallerKernel ck = readKernel(kernel);
  // A divisor of 0 cannot divide; colour smoothing divides its first column
  // by the sum of the pixel's row and column weights.
  if (ck.divisor == 0) return QX_QEM_ERR_NO_TABLE;
  // Grey smoothing and sharpening never divide by leftSum, so a sum of 0 is accepted there.
  if (smooth && source->mode != QX_MODE_GRAY256 && ck.leftSum == 0) return QX_QEM_ERR_NO_TABLE;
  zel::qem::Destination dst(destination, source);
  if (destination)
    if (int16_t st = dst.prepare()) return dst.finish(st);
  // Holding ck by reference is enough, since drive has finished with fn before this function
  // returns.
  auto fn = [smooth, &ck](const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out, const uint8_t*,
                          int32_t width, int b) {
    if (smooth) smoothVDRow(ck, up, mid, down, out, width, b);
    else sharpenVDRow(ck, up, mid, down, out, width, b);
  };
  return dst.finish(drive(dst.image(), source, nullptr, fn, progress, start, end, userData));
}

}  // namespace

// The pixel weighs as much as its four direct neighbours together: 100 among 80s becomes (400 +
// 320) / 8 = 90.
QX_API int16_t qxQemSmooth(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                           QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  return fixedFilter(Fixed::Smooth, destination, source, mask, progress, start, end, userData);
}

// Here the corners count as well: 100 among 80s becomes 1160 / 14, cut to 82.
QX_API int16_t qxQemSmoothMore(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                               QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  return fixedFilter(Fixed::SmoothMore, destination, source, mask, progress, start, end, userData);
}

QX_API int16_t qxQemSmoothEdge(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                               QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  return fixedFilter(Fixed::SmoothEdge, destination, source, mask, progress, start, end, userData);
}

QX_API int16_t qxQemSharpen(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                            QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  return fixedFilter(Fixed::Sharpen, destination, source, mask, progress, start, end, userData);
}

QX_API int16_t qxQemSharpenMore(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                                QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  return fixedFilter(Fixed::SharpenMore, destination, source, mask, progress, start, end, userData);
}

QX_API int16_t qxQemSharpenEdge(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                                QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  return fixedFilter(Fixed::SharpenEdge, destination, source, mask, progress, start, end, userData);
}

QX_API int16_t qxQemSmooth_VD(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t* kernel,
                              QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  return callerFilter(true, destination, source, kernel, progress, start, end, userData);
}

// A kernel whose only nonzero weight is a centre of 1, with divisor 1, leaves the inner columns
// unchanged, but the first and last are still sharpened.
QX_API int16_t qxQemSharpen_VD(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t* kernel,
                               QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  return callerFilter(false, destination, source, kernel, progress, start, end, userData);
}
