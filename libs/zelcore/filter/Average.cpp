// Box average: a horizontal pass over the rows, then a vertical pass over the
// columns of the result. Sums are kept in 32 bits or more, so any size works.
// The vertical pass holds a strip of columns of every row in memory and runs
// one sum per byte down the strip, so the image's blocks are read row-wise.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxFilter.h"
#include "libs/zelcore/filter/Neighbourhood.h"

#include <algorithm>
#include <new>

namespace {

// out[i] = mean of the n samples at i - n/2 + k (k = 0 .. n - 1), indices
// clamped into 0 .. count - 1; samples lie `stride` bytes apart, from `at`.
void boxLine(const uint8_t* in, uint8_t* out, int32_t count, int stride, int at, int32_t n, const uint8_t* mask,
             std::vector<int64_t>& prefix) {
  prefix.assign(static_cast<size_t>(count) + 1, 0);
  for (int32_t i = 0; i < count; ++i) prefix[i + 1] = prefix[i] + in[static_cast<size_t>(i) * stride + at];
  const int64_t firstValue = in[at], lastValue = in[static_cast<size_t>(count - 1) * stride + at];
  for (int32_t i = 0; i < count; ++i) {
    if (mask && mask[i]) continue;
    const int64_t lo = int64_t{i} - n / 2, hi = lo + n - 1;
    int64_t sum = 0;
    if (lo < 0) sum += firstValue * std::min<int64_t>(-lo, n);
    if (hi > count - 1) sum += lastValue * std::min<int64_t>(hi - (count - 1), n);
    const int64_t a = std::max<int64_t>(lo, 0), b = std::min<int64_t>(hi, count - 1);
    if (b >= a) sum += prefix[b + 1] - prefix[a];
    out[static_cast<size_t>(i) * stride + at] = static_cast<uint8_t>(sum / n);
  }
}

// The bytes of one strip row summed into `sums` `times` times.
void addRow(std::vector<int32_t>& sums, const uint8_t* row, int32_t times) {
  int32_t* a = sums.data();
  const size_t len = sums.size();
  for (size_t i = 0; i < len; ++i) a[i] += times * row[i];
}

void subtractRow(std::vector<int32_t>& sums, const uint8_t* row) {
  int32_t* a = sums.data();
  const size_t len = sums.size();
  for (size_t i = 0; i < len; ++i) a[i] -= row[i];
}

// Rows of a strip (rowLen bytes each, `pixels` pixels of b bytes) averaged
// downward over n rows, the rows beyond the ends repeating the first or the
// last; the same values as boxLine down every column. Each finished row goes
// to put(y, bytes).
template <class Put>
void boxDown(const uint8_t* strip, const uint8_t* maskStrip, size_t rowLen, int32_t pixels, int b, int32_t h,
             int32_t n, std::vector<int32_t>& sums, std::vector<uint8_t>& out, Put put) {
  sums.assign(rowLen, 0);
  auto row = [&](int64_t y) { return strip + static_cast<size_t>(std::clamp<int64_t>(y, 0, h - 1)) * rowLen; };
  // The window of row 0: rows -n/2 .. -n/2 + n - 1.
  const int64_t lo = -int64_t{n / 2}, hi = lo + n - 1;
  if (lo < 0) addRow(sums, row(0), static_cast<int32_t>(std::min<int64_t>(-lo, n)));
  if (hi > h - 1) addRow(sums, row(h - 1), static_cast<int32_t>(std::min<int64_t>(hi - (h - 1), n)));
  for (int64_t y = std::max<int64_t>(lo, 0); y <= std::min<int64_t>(hi, h - 1); ++y) addRow(sums, row(y), 1);
  // sum / n in double is exact after truncation: sums stay below 2^24 and
  // a quotient just below a whole number stays below it.
  const double divisor = n;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* in = row(y);
    const int32_t* a = sums.data();
    uint8_t* o = out.data();
    for (size_t i = 0; i < rowLen; ++i) o[i] = static_cast<uint8_t>(static_cast<int32_t>(a[i] / divisor));
    if (b == 4)
      for (size_t i = 0; i < rowLen; i += 4) o[i] = in[i];
    if (maskStrip) {
      const uint8_t* m = maskStrip + static_cast<size_t>(y) * pixels;
      for (int32_t x = 0; x < pixels; ++x)
        if (m[x]) std::copy_n(in + static_cast<size_t>(x) * b, b, o + static_cast<size_t>(x) * b);
    }
    put(y, o);
    if (y + 1 < h) {
      subtractRow(sums, row(y + lo));
      addRow(sums, row(y + 1 + hi), 1);
    }
  }
}

}  // namespace

QX_API int16_t qxQemAverage(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t size,
                            QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  zel::qem::Destination dst(destination, source);
  if (int16_t st = zel::nbr::open(destination, source, mask, dst)) return dst.finish(st);
  QX_ZEL_TAG* target = dst.image();
  const int32_t n = std::max<int32_t>(size, 1);
  const int32_t w = source->width, h = source->height;
  const int b = zel::nbr::pixelBytes(source);
  const int first = b == 1 ? 0 : 1;
  std::vector<uint8_t> in, out, maskLine;
  std::vector<int64_t> prefix;
  // About a megabyte of columns per strip, at least 16 pixels wide.
  const int32_t stripWidth = static_cast<int32_t>(
      std::min<int64_t>(w, std::max<int64_t>(16, (int64_t{1} << 20) / (static_cast<int64_t>(h) * b))));
  const size_t stripRow = static_cast<size_t>(stripWidth) * b;
  std::vector<uint8_t> strip, maskStrip, stripOut;
  std::vector<int32_t> sums;
  try {
    const size_t longest = static_cast<size_t>(std::max(w, h)) * 4 + 128;
    in.assign(longest, 0);
    out.assign(longest, 0);
    maskLine.assign(longest, 0);
    strip.resize(stripRow * static_cast<size_t>(h));
    if (mask) maskStrip.resize(static_cast<size_t>(stripWidth) * h);
    stripOut.resize(stripRow + 128);
    sums.reserve(stripRow);
  } catch (const std::bad_alloc&) {
    return dst.finish(QX_QEM_ERR_NO_MEMORY);
  }
  zel::nbr::RowProgress rep(progress, start, end, userData, static_cast<double>(end - start - 1) / (w + h));
  rep.begin();
  int16_t lastRead = 0;
  for (int32_t y = 0; y < h; ++y) {
    lastRead = qxZelGetHorLine(source, 0, w - 1, y, in.data());
    if (mask) lastRead = qxZelGetHorLine(mask, 0, w - 1, y, maskLine.data());
    std::copy_n(in.begin(), static_cast<size_t>(w) * b, out.begin());
    for (int c = first; c < b; ++c) boxLine(in.data(), out.data(), w, b, c, n, mask ? maskLine.data() : nullptr, prefix);
    qxZelPutHorLine(target, 0, w - 1, y, out.data());
    if (int16_t st = rep.advance()) return dst.finish(st);
  }
  for (int32_t x0 = 0; x0 < w; x0 += stripWidth) {
    const int32_t x1 = std::min(w, x0 + stripWidth), pixels = x1 - x0;
    const size_t rowLen = static_cast<size_t>(pixels) * b;
    for (int32_t y = 0; y < h; ++y) {
      qxZelGetHorLine(target, x0, x1 - 1, y, &strip[static_cast<size_t>(y) * rowLen]);
      if (mask) lastRead = qxZelGetHorLine(mask, x0, x1 - 1, y, &maskStrip[static_cast<size_t>(y) * pixels]);
    }
    boxDown(strip.data(), mask ? maskStrip.data() : nullptr, rowLen, pixels, b, h, n, sums, stripOut,
            [&](int32_t y, uint8_t* row) { qxZelPutHorLine(target, x0, x1 - 1, y, row); });
    for (int32_t x = x0; x < x1; ++x)
      if (int16_t st = rep.advance()) return dst.finish(st);
  }
  rep.finish();
  return dst.finish(lastRead);
}
