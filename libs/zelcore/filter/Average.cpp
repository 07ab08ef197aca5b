// Box average: a horizontal pass over the rows, then a vertical pass over the
// columns of the result. Sums are kept in 32 bits, so any size works.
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
  try {
    const size_t longest = static_cast<size_t>(std::max(w, h)) * 4 + 128;
    in.assign(longest, 0);
    out.assign(longest, 0);
    maskLine.assign(longest, 0);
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
  for (int32_t x = 0; x < w; ++x) {
    qxZelGetVerLine(target, 0, h - 1, x, in.data());
    if (mask) lastRead = qxZelGetVerLine(mask, 0, h - 1, x, maskLine.data());
    std::copy_n(in.begin(), static_cast<size_t>(h) * b, out.begin());
    for (int c = first; c < b; ++c) boxLine(in.data(), out.data(), h, b, c, n, mask ? maskLine.data() : nullptr, prefix);
    qxZelPutVerLine(target, 0, h - 1, x, out.data());
    if (int16_t st = rep.advance()) return dst.finish(st);
  }
  rep.finish();
  return dst.finish(lastRead);
}
