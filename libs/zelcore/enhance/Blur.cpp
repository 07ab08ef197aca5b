// Gaussian blur (two separable passes of integer weights summing to about
// 1024, edges repeated) and the unsharp mask built on it.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/enhance/Frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace zel::qem;

// Returns the number of weights, which is odd with the largest in the middle. The kernel array
// needs room for up to 121 of them, and the radius serves as the standard deviation.
int xGetGaussianFilterMatrix(int* kernel, double radius) {
  if (radius < 0.1) {
    kernel[0] = 1;
    return 1;
  }
  const double sigma = radius;
  double g[61];
  for (int i = 0; i <= 60; ++i) {
    double e = static_cast<double>(i) * i / (2 * sigma * sigma);
    // The constant cancels when the weights are divided by the total. Far out, where the exponent
    // reaches 230, the value is simply taken as zero.
    g[i] = e >= 230 ? 0.0 : (0.39894228 / sigma) / std::exp(e);
  }
  double total = g[0];
  for (int i = 1; i <= 60; ++i) total += 2 * g[i];
  int h = 0;
  double inside = g[0];
  for (int i = 0; i <= 60; ++i) {
    if (i > 0) inside += 2 * g[i];
    // The kernel ends where less than 0.5 percent of the weight lies outside, or where the weight
    // rounds to 3 or less. Radius 1 stops at h = 3 with the weights 5, 55, 248, 409, 248, 55, 5.
    if (total - inside < 0.005 * total || static_cast<int>(1024 * g[i] / total + 0.5) <= 3) {
      h = i;
      break;
    }
    h = i;
  }
  for (int j = 0; j <= 2 * h; ++j) kernel[j] = static_cast<int>(1024 * g[std::abs(j - h)] / total + 0.5);
  return 2 * h + 1;
}

namespace {

struct Kernel {
  // More than the 121 weights the builder can write.
  int taps[256] = {};
  int n = 1, h = 0, sum = 1;
  explicit Kernel(double radius) {
    n = xGetGaussianFilterMatrix(taps, radius);
    h = n / 2;
    // Rounding makes the weights miss 1024; those for radius 1 add up to 1025. Dividing by the
    // real sum keeps a flat area at its exact value.
    sum = 0;
    for (int j = 0; j < n; ++j) sum += taps[j];
    if (sum <= 0) sum = 1;
  }
};

// One channel of `count` samples `stride` bytes apart, blurred into `out`
// (same stride); `pad` is scratch of count + 2h ints.
void blurLine(const Kernel& k, const uint8_t* in, uint8_t* out, int32_t count, int32_t stride, std::vector<int>& pad) {
  // The whole line is copied into pad before anything is written, with sample i at pad[i + h]. The
  // window for x therefore starts at pad[x] and is centred on x.
  pad.resize(static_cast<size_t>(count) + 2 * k.h);
  for (int32_t i = 0; i < count + 2 * k.h; ++i)
    pad[i] = in[static_cast<size_t>(std::clamp(i - k.h, 0, count - 1)) * stride];
  for (int32_t x = 0; x < count; ++x) {
    const int* w = &pad[x];
    // A shortcut that cannot alter the result: equal samples times the weights, divided by the sum
    // of the weights, give the sample back.
    bool flat = true;
    for (int j = 1; j < k.n && flat; ++j) flat = w[j] == w[0];
    if (flat) {
      out[static_cast<size_t>(x) * stride] = static_cast<uint8_t>(w[0]);
      continue;
    }
    int s = 0;
    for (int j = 0; j < k.n; ++j) s += k.taps[j] * w[j];
    out[static_cast<size_t>(x) * stride] = static_cast<uint8_t>(std::min(255, s / k.sum));
  }
}

// Holds only for the modes that blurMode accepts, so the mode has to be checked first.
int32_t pixelBytes(int16_t mode) { return mode == QX_MODE_GRAY256 ? 1 : 4; }

bool blurMode(int16_t mode) { return mode == QX_MODE_GRAY256 || mode == QX_MODE_RGB || mode == QX_MODE_ARGB; }

// Blurs the pixels of a line in place (all channels), setting byte 0 of RGB
// pixels to 255.
void blurPixels(const Kernel& k, uint8_t* line, uint8_t* out, int32_t count, int32_t bpp, std::vector<int>& pad) {
  if (bpp == 1) {
    blurLine(k, line, out, count, 1, pad);
    return;
  }
  // Byte 0 is not blurred; the loop after this sets it to 255.
  for (int c = 1; c < 4; ++c) blurLine(k, line + c, out + c, count, 4, pad);
  for (int32_t x = 0; x < count; ++x) out[x * 4] = 255;
}

// The sums of one row: every byte position of `in` (count pixels of bpp
// bytes) against the kernel over its neighbours, the edge pixels repeated.
// The same values as blurPixels.
void blurRow(const Kernel& k, const uint8_t* in, uint8_t* out, int32_t count, int32_t bpp, std::vector<uint8_t>& pad,
             std::vector<int32_t>& acc) {
  const size_t len = static_cast<size_t>(count) * bpp;
  pad.resize(static_cast<size_t>(count + 2 * k.h) * bpp);
  // Puts h copies of the first pixel before the row and h copies of the last one after it, so the
  // sums need no edge test.
  for (int32_t i = 0; i < k.h; ++i) {
    std::memcpy(&pad[static_cast<size_t>(i) * bpp], in, bpp);
    std::memcpy(&pad[static_cast<size_t>(count + k.h + i) * bpp], in + (count - 1) * bpp, bpp);
  }
  std::memcpy(&pad[static_cast<size_t>(k.h) * bpp], in, len);
  acc.assign(len, 0);
  int32_t* a = acc.data();
  // Adds the whole row once per weight, shifted by one pixel each time, instead of visiting the
  // window of each byte. Shifting by whole pixels keeps the channels apart.
  for (int j = 0; j < k.n; ++j) {
    const int32_t t = k.taps[j];
    const uint8_t* p = &pad[static_cast<size_t>(j) * bpp];
    for (size_t i = 0; i < len; ++i) a[i] += t * p[i];
  }
  for (size_t i = 0; i < len; ++i) out[i] = static_cast<uint8_t>(std::min(255, a[i] / k.sum));
  if (bpp == 4)
    for (int32_t x = 0; x < count; ++x) out[x * 4] = 255;
}

// Row y of a strip of `rows` rows of rowLen bytes, blurred downward (rows
// beyond the ends repeat the first or last), into out.
void blurDown(const Kernel& k, const uint8_t* strip, size_t rowLen, int32_t rows, int32_t y, int32_t bpp,
              uint8_t* out, std::vector<int32_t>& acc) {
  acc.assign(rowLen, 0);
  int32_t* a = acc.data();
  for (int j = 0; j < k.n; ++j) {
    const int32_t t = k.taps[j];
    // The clamp repeats the first or last row: with h = 3, row 0 reads rows 0, 0, 0, 0, 1, 2, 3.
    const uint8_t* p = strip + static_cast<size_t>(std::clamp(y - k.h + j, 0, rows - 1)) * rowLen;
    for (size_t i = 0; i < rowLen; ++i) a[i] += t * p[i];
  }
  for (size_t i = 0; i < rowLen; ++i) out[i] = static_cast<uint8_t>(std::min(255, a[i] / k.sum));
  if (bpp == 4)
    for (size_t i = 0; i < rowLen; i += 4) out[i] = 255;
}

// Stops at the first row that fails and returns its status, leaving the rows before it copied.
int16_t copyBlurRows(QX_ZEL_TAG* dest, QX_ZEL_TAG* source) {
  std::vector<uint8_t> row(static_cast<size_t>(source->width) * 4 + 128);
  for (int32_t y = 0; y < source->height; ++y) {
    if (int16_t st = qxZelGetHorLine(source, 0, source->width - 1, y, row.data())) return st;
    if (int16_t st = qxZelPutHorLine(dest, 0, source->width - 1, y, row.data())) return st;
  }
  return 0;
}

}  // namespace

int16_t xGaussianBlur(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, double radius,
                      tagRECT* /*area: always the whole image here*/, QX_PROGRESS_PROC progress, int32_t start,
                      int32_t end, char* userData) {
  // Nothing is written to the destination in this case, so callers deal with a zero radius
  // themselves. *destination must already hold an image of the source's size, separate from the
  // source, because the mask step reads the source again.
  if (radius <= 0) return 0;
  QX_ZEL_TAG* dest = *destination;
  const int32_t w = source->width, hgt = source->height;
  // A line one pixel long has nothing to blur against: the copy is the result.
  if (w < 2 || hgt < 2) return copyBlurRows(dest, source);
  Kernel k(radius);
  const int32_t bpp = pixelBytes(source->mode);
  std::vector<uint8_t> line, out, pad8;
  try {
    line.assign(static_cast<size_t>(std::max(w, hgt)) * 4 + 128, 255);
    out.assign(line.size(), 255);
  } catch (const std::bad_alloc&) {
    return QX_QEM_ERR_NO_MEMORY;
  }
  double position = start;
  int32_t last = start;
  // The two passes report once per row and once per column, so the range is divided by w + hgt.
  const double step = static_cast<double>(end - start - 1) / (w + hgt);
  auto report = [&]() -> int16_t {
    if (!progress) return 0;
    position += step;
    if (position > last + 1) {
      last = std::min(end, static_cast<int32_t>(position));
      return progress(last, start, end, userData);
    }
    return 0;
  };
  // First pass, row by row.
  std::vector<int32_t> acc;
  // The result of this pass goes into the destination, which the second pass then uses as its
  // input.
  for (int32_t y = 0; y < hgt; ++y) {
    if (int16_t st = qxZelGetHorLine(source, 0, w - 1, y, line.data())) return st;
    blurRow(k, line.data(), out.data(), w, bpp, pad8, acc);
    if (int16_t st = qxZelPutHorLine(dest, 0, w - 1, y, out.data())) return st;
    if (int16_t st = report()) return st;
  }
  // Second pass, the columns: a strip of columns of every row is held in
  // memory and blurred downward as a whole (reading a column at a time
  // through the blocks would touch every block once per column).
  const int64_t stripBytes = 4 << 20;
  const int32_t stripWidth =
      static_cast<int32_t>(std::clamp<int64_t>(stripBytes / (static_cast<int64_t>(hgt) * bpp), 8, w));
  std::vector<uint8_t> strip;
  try {
    strip.resize(static_cast<size_t>(hgt) * stripWidth * bpp);
  } catch (const std::bad_alloc&) {
    return QX_QEM_ERR_NO_MEMORY;
  }
  for (int32_t x0 = 0; x0 < w; x0 += stripWidth) {
    const int32_t x1 = std::min(w, x0 + stripWidth);
    // The last strip may be narrower, so the row length is worked out anew and the rows lie packed
    // without gaps.
    const size_t rowLen = static_cast<size_t>(x1 - x0) * bpp;
    // The whole strip is loaded before any row is written back. Blurring a row needs its
    // neighbours as the first pass left them, and the destination is both input and output.
    for (int32_t y = 0; y < hgt; ++y)
      if (int16_t st = qxZelGetHorLine(dest, x0, x1 - 1, y, &strip[y * rowLen])) return st;
    for (int32_t y = 0; y < hgt; ++y) {
      blurDown(k, strip.data(), rowLen, hgt, y, bpp, out.data(), acc);
      if (int16_t st = qxZelPutHorLine(dest, x0, x1 - 1, y, out.data())) return st;
    }
    // Columns are finished a strip at a time but still counted one by one, to match the total
    // behind step.
    for (int32_t x = x0; x < x1; ++x)
      if (int16_t st = report()) return st;
  }
  if (mask) {
    // Masked pixels are put back from the source after the blur. They have still contributed to
    // the unmasked pixels around them.
    std::vector<uint8_t> m(static_cast<size_t>(w) + 128);
    for (int32_t y = 0; y < hgt; ++y) {
      qxZelGetHorLine(mask, 0, w - 1, y, m.data());
      qxZelGetHorLine(source, 0, w - 1, y, line.data());
      qxZelGetHorLine(dest, 0, w - 1, y, out.data());
      for (int32_t x = 0; x < w; ++x)
        if (m[x]) std::memcpy(&out[x * bpp], &line[x * bpp], bpp);
      qxZelPutHorLine(dest, 0, w - 1, y, out.data());
    }
  }
  if (progress) progress(end, start, end, userData);
  return 0;
}

namespace {

// The checks run in the order image, mode, mask, and the first failure decides the error returned.
int16_t checkBlurSource(QX_ZEL_TAG* source, QX_ZEL_TAG* mask) {
  if (!hasBlocks(source)) return QX_QEM_ERR_NO_IMAGE;
  if (!blurMode(source->mode)) return QX_QEM_ERR_BAD_MODE;
  return checkMask(source, mask);
}

void sharpenRow(const uint8_t* s, const uint8_t* b, uint8_t* d, const uint8_t* m, int32_t w, int32_t bpp,
                int16_t amount, int16_t threshold) {
  // The blurred row and the output may be the same buffer, since each byte is read before it is
  // overwritten at the same index. xUnsharpMask relies on this.
  for (int32_t x = 0; x < w; ++x) {
    for (int32_t c = 0; c < bpp; ++c) {
      size_t i = static_cast<size_t>(x) * bpp + c;
      int32_t sv = s[i];
      // Masked pixels and byte 0 of four-byte pixels come straight from the source.
      if (m[x] || (bpp == 4 && c == 0)) {
        d[i] = static_cast<uint8_t>(sv);
        continue;
      }
      // For source 120, blur 100, threshold 5 and amount 150, the difference 20 counts as 15, adds
      // 22 and gives 142. Taking the threshold off first lets the effect grow from zero instead of
      // jumping at the threshold.
      int32_t diff = sv - b[i], v = sv;
      if (diff > threshold) v = sv + ((diff - threshold) * amount) / 100;
      else if (diff < -threshold) v = sv + ((diff + threshold) * amount) / 100;
      d[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
  }
}

}  // namespace

int16_t xUnsharpMask(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t amount,
                     int16_t radiusTenths, int16_t threshold, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                     char* userData) {
  const int32_t w = source->width;
  const int32_t bpp = pixelBytes(source->mode);
  std::vector<uint8_t> s(static_cast<size_t>(w) * 4 + 128), b(s.size()), m(static_cast<size_t>(w) + 128, 0);
  // The radius comes in tenths, so 15 means 1.5, and its sign is ignored.
  double radius = std::abs(radiusTenths / 10.0);
  QX_ZEL_TAG* dest = *destination;
  // xGaussianBlur would leave the destination unwritten for radius 0, so the source is copied
  // here.
  if (radius == 0) return copyBlurRows(dest, source);
  if (int16_t st = xGaussianBlur(destination, source, mask, radius, nullptr, progress, start, end, userData))
    return st;
  // The destination holds the blurred image at this point and is replaced row by row with the
  // sharpened one. Progress has already reached the end during the blur.
  for (int32_t y = 0; y < source->height; ++y) {
    qxZelGetHorLine(source, 0, w - 1, y, s.data());
    qxZelGetHorLine(dest, 0, w - 1, y, b.data());
    if (mask) qxZelGetHorLine(mask, 0, w - 1, y, m.data());
    sharpenRow(s.data(), b.data(), b.data(), m.data(), w, bpp, amount, threshold);
    qxZelPutHorLine(dest, 0, w - 1, y, b.data());
  }
  return 0;
}

int16_t qxQemGaussianBlur(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, double radius,
                          QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (int16_t st = checkBlurSource(source, mask)) return st;
  // Radius 0 makes no blur: an image already in *destination is released and a new one is
  // generated from the source. With no destination this succeeds without doing anything.
  if (radius == 0) {
    if (!destination) return 0;
    if (*destination) qxZelRelease(*destination);
    *destination = nullptr;
    return qxZelGenerate(source, destination, nullptr);
  }
  if (!destination) return QX_QEM_ERR_NO_TABLE;  // nowhere to put the result
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  // A negative radius is made positive, because xGaussianBlur returns without doing anything for
  // values of 0 or less.
  return dest.finish(xGaussianBlur(destination, source, mask, std::abs(radius), nullptr, progress, start, end,
                                   userData));
}

int16_t qxQemUnsharpMask(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t amount,
                         int16_t radius, int16_t threshold, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                         char* userData) {
  if (int16_t st = checkBlurSource(source, mask)) return st;
  if (!destination) return QX_QEM_ERR_NO_TABLE;
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  return dest.finish(xUnsharpMask(destination, source, mask, amount, static_cast<int16_t>(radius * 10), threshold,
                                  progress, start, end, userData));
}

int16_t qxQemUnsharpMaskForPre(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t amount, int16_t radius,
                               int16_t threshold) {
  if (int16_t st = checkBlurSource(source, nullptr)) return st;
  // The limit counts four bytes per pixel, even for gray. An image of 1024 by 768 meets it exactly
  // and still passes.
  if (static_cast<int64_t>(source->width) * source->height * 4 > 3145728) return QX_QEM_ERR_NO_IMAGE;
  if (!destination) return QX_QEM_ERR_NO_TABLE;
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  // Small images: the whole picture in memory, the same passes and rule.
  const int32_t w = source->width, h = source->height, bpp = pixelBytes(source->mode);
  std::vector<uint8_t> src, blur, tmp, col, colOut;
  try {
    src.resize(static_cast<size_t>(w) * h * bpp + 128);
    blur.resize(src.size());
    col.resize(static_cast<size_t>(h) * bpp + 128);
    colOut.resize(col.size());
  } catch (const std::bad_alloc&) {
    return dest.finish(QX_QEM_ERR_NO_MEMORY);
  }
  for (int32_t y = 0; y < h; ++y) qxZelGetHorLine(source, 0, w - 1, y, &src[static_cast<size_t>(y) * w * bpp]);
  const double r = std::abs(static_cast<int16_t>(radius * 10) / 10.0);
  // If the blur is skipped, this copy equals the source, the differences are all 0, and a
  // threshold of 0 or more leaves the picture unchanged.
  blur = src;
  if (r > 0 && w >= 2 && h >= 2) {
    Kernel k(r);
    std::vector<int> pad;
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* row = &blur[static_cast<size_t>(y) * w * bpp];
      // blurPixels gets a copy of the row as input and writes the result back over the original.
      std::vector<uint8_t> line(row, row + static_cast<size_t>(w) * bpp);
      blurPixels(k, line.data(), row, w, bpp, pad);
    }
    // Each column of the row-blurred picture is gathered into col, blurred as if it were a row,
    // and scattered back.
    for (int32_t x = 0; x < w; ++x) {
      for (int32_t y = 0; y < h; ++y)
        std::memcpy(&col[static_cast<size_t>(y) * bpp], &blur[(static_cast<size_t>(y) * w + x) * bpp], bpp);
      blurPixels(k, col.data(), colOut.data(), h, bpp, pad);
      for (int32_t y = 0; y < h; ++y)
        std::memcpy(&blur[(static_cast<size_t>(y) * w + x) * bpp], &colOut[static_cast<size_t>(y) * bpp], bpp);
    }
  }
  // There is no mask here, so the zero row lets sharpenRow treat all pixels.
  std::vector<uint8_t> m(static_cast<size_t>(w), 0), out(static_cast<size_t>(w) * bpp + 128);
  for (int32_t y = 0; y < h; ++y) {
    size_t o = static_cast<size_t>(y) * w * bpp;
    sharpenRow(&src[o], &blur[o], out.data(), m.data(), w, bpp, amount, threshold);
    qxZelPutHorLine(dest.image(), 0, w - 1, y, out.data());
  }
  return dest.finish(0);
}
