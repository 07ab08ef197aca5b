// Automatic corrections: exposure (stretch and band-wise equalisation of the
// HSI intensity), the Laplacian focus filter, both in one call, and the
// removal of a colour cast sampled at a point.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/enhance/Frame.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace zel::qem;

namespace {

// Only these modes pass, because the row code here knows two layouts: one byte per pixel for gray,
// and four bytes with the colour channels at bytes 1 to 3 for the others.
bool exposureMode(int16_t mode) {
  return mode == QX_MODE_GRAY256 || mode == QX_MODE_RGB || mode == QX_MODE_ARGB;
}

// Valid values run from 0 to 25599, and gray 255 is stored as 25500. The size splits evenly into
// 16 bands of 1600 and 64 bands of 400, which the fixed divisors further down rely on.
constexpr int32_t kLevels = 25600;  // intensities are levels x 100

}  // namespace

// The state of one exposure run.
struct AUTO_EXPO {
  QX_ZEL_TAG* source = nullptr;
  QX_ZEL_TAG* output = nullptr;
  uint8_t useStrength = 0;
  // Stays at 0.5 unless the caller supplies a strength. The run later overwrites it with the
  // exponent, so afterwards it no longer holds a strength; autoExposeOnce takes a fresh state for
  // each pass.
  float strength = 0.5f;
  uint8_t useTarget = 0;
  int32_t targetCount = 0;
  // Borrowed from the caller and read during the run, so the array must stay alive until
  // xDoAutoExposure returns.
  const float* target = nullptr;
  int32_t whitePoint = 255;
  int32_t blackPoint = 0;
  float stretchFactor = 1.0f;
  float bands[16] = {};
  std::vector<uint8_t> rowBuffer;
  // One entry per pixel, row after row: hue in whole degrees, saturation in percent, intensity in
  // hundredths of a level. A gray image fills only the intensity plane.
  std::vector<int32_t> huePlane, saturationPlane, intensityPlane;
};

// Gives null instead of throwing when memory runs out, so the caller has to test the result.
AUTO_EXPO* xAutoExpoCreateInstance() { return new (std::nothrow) AUTO_EXPO(); }
void xAutoExpoReleaseInstance(AUTO_EXPO* state) { delete state; }

namespace {

// The 1-percent levels of one histogram.
void percentLevels(const int64_t* hist, int64_t threshold, int32_t* low, int32_t* high) {
  // Counts up from level 0 until the threshold is reached; low is the level that reached it. With
  // a threshold of 0, as for fewer than 100 pixels, neither loop runs and the result is the full
  // range 0 to 255.
  int64_t sum = 0;
  int32_t level = 0;
  while (sum < threshold && level <= 255) sum += hist[level++];
  *low = std::max(0, level - 1);
  sum = 0;
  level = 255;
  while (sum < threshold && level >= 0) sum += hist[level--];
  *high = std::min(255, level + 1);
  // Keeps low below high, because the stretch divides by their distance. If nearly all pixels sit
  // at level 100, both come out as 100 and low becomes 99; if both are 0, the pair becomes 0 and
  // 1.
  if (*low >= *high) {
    if (*high == 0) *high = 1;
    *low = *high - 1;
  }
}

// The map must hold kLevels entries; the clamp keeps an out-of-range intensity from indexing past
// it.
void mapAll(std::vector<int32_t>& plane, const std::vector<int32_t>& map) {
  for (int32_t& v : plane) v = map[static_cast<size_t>(std::clamp(v, 0, kLevels - 1))];
}

// The 64 band shares the intensities are steered toward.
void targetShares(const AUTO_EXPO& s, const std::vector<int32_t>& intensity, float p[64]) {
  std::fill(p, p + 64, 0.0f);
  if (s.useTarget) {
    const int32_t count = s.targetCount;
    if (count > 64) {
      // More than 64 entries are added up in groups: with 128, band 0 gets entries 0 and 1. This
      // adds into p, so p has to start at zero.
      for (int j = 0; j < 64; ++j)
        for (int64_t t = (static_cast<int64_t>(j) * count) / 64; t < (static_cast<int64_t>(j + 1) * count) / 64; ++t)
          p[j] += s.target[t];
    } else if (count < 64) {
      // Fewer than 64 entries are repeated: with 16, entry 3 fills bands 12 to 15. The ranges join
      // without gaps, so each band gets a value.
      for (int32_t t = 0; t < count; ++t)
        for (int32_t j = (t * 64) / count; j < ((t + 1) * 64) / count; ++j) p[j] = s.target[t];
    } else {
      std::copy(s.target, s.target + 64, p);
    }
    // Repeated entries or raw counts do not add up to 1, so the shares are scaled here. An
    // all-zero target is left alone to avoid dividing by zero.
    float sum = 0;
    for (int j = 0; j < 64; ++j) sum += p[j];
    if (sum != 1.0f && sum != 0.0f)
      for (int j = 0; j < 64; ++j) p[j] /= sum;
    return;
  }
  // Without a target, the image's own histogram of the current, possibly stretched, intensities
  // supplies the shares.
  std::vector<int64_t> counts(64, 0);
  for (int32_t v : intensity) ++counts[static_cast<size_t>(std::clamp(v / 400, 0, 63))];
  const float pixels = static_cast<float>(intensity.size());
  for (int j = 0; j < 64; ++j) p[j] = static_cast<float>(counts[j]) / pixels;
}

}  // namespace

// The source is read completely into the planes before the first row is written, so source and
// output may be the same image. The mode must already have been checked. The progress arguments
// are unnamed, so this pass makes no reports.
int16_t xDoAutoExposure(AUTO_EXPO* s, QX_ZEL_TAG* source, QX_ZEL_TAG* destination, uint8_t useStrength,
                        float strength, uint8_t useTarget, int32_t targetCount, const float* target,
                        QX_PROGRESS_PROC, int32_t, int32_t, char*) {
  s->source = source;
  s->output = destination ? destination : source;
  s->useStrength = useStrength;
  if (useStrength) s->strength = std::clamp(strength, 0.0f, 1.0f);
  // Set only when there is a pointer and at least one entry, so targetShares can read the array
  // without testing again.
  s->useTarget = useTarget && target && targetCount >= 1;
  s->targetCount = targetCount;
  s->target = target;
  const int32_t w = source->width, h = source->height;
  const bool colour = source->mode != QX_MODE_GRAY256;
  const size_t pixels = static_cast<size_t>(w) * h;
  try {
    s->rowBuffer.assign(static_cast<size_t>(w) * 4 + 128, 0);
    s->intensityPlane.assign(pixels, 0);
    // Gray images need no hue and saturation planes.
    if (colour) {
      s->huePlane.assign(pixels, 0);
      s->saturationPlane.assign(pixels, 0);
    }
  } catch (const std::bad_alloc&) {
    return QX_QEM_ERR_NO_MEMORY;
  }
  uint8_t* row = s->rowBuffer.data();

  // 1. Black and white points.
  int64_t hist[3][256] = {};
  for (int32_t y = 0; y < h; ++y) {
    qxZelGetHorLine(source, 0, w - 1, y, row);
    if (colour) {
      for (int32_t x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) ++hist[c][row[x * 4 + 1 + c]];
    } else {
      for (int32_t x = 0; x < w; ++x) ++hist[0][row[x]];
    }
  }
  // One percent of the pixels, rounded down.
  const int64_t threshold = static_cast<int64_t>(pixels) / 100;
  int32_t low, high;
  percentLevels(hist[0], threshold, &low, &high);
  s->blackPoint = low;
  s->whitePoint = high;
  if (colour) {
    for (int c = 1; c < 3; ++c) {
      percentLevels(hist[c], threshold, &low, &high);
      // The lowest black point and highest white point of the three channels give one range that
      // covers them all.
      s->blackPoint = std::min(s->blackPoint, low);
      s->whitePoint = std::max(s->whitePoint, high);
    }
  }

  // 2. Hue, saturation and intensity planes.
  for (int32_t y = 0; y < h; ++y) {
    qxZelGetHorLine(source, 0, w - 1, y, row);
    const size_t base = static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x) {
      if (!colour) {
        s->intensityPlane[base + x] = row[x] * 100;
        continue;
      }
      const float R = row[x * 4 + 1], G = row[x * 4 + 2], B = row[x * 4 + 3];
      const float sum = R + G + B;
      // For R, G, B of 200, 100, 60 the sum is 360: intensity is 12000, saturation is 1 - 180/360,
      // stored as 50, and the hue comes out as 16 degrees.
      s->intensityPlane[base + x] =
          static_cast<int32_t>(std::trunc(static_cast<double>(sum * 100.0f) / 3.0 + 0.5));
      s->saturationPlane[base + x] =
          sum == 0 ? 0 : static_cast<int32_t>(std::trunc((std::min({R, G, B}) * -3.0f / sum + 1.0f) * 100.0f));
      double theta = 0;
      // Equal channels would make the denominator zero, so grays keep hue 0.
      if (!(R == G && G == B)) {
        const double num = ((R - G) + (R - B)) * 0.5;
        const double den = std::sqrt(static_cast<double>((R - G) * (R - G) + (R - B) * (G - B)));
        // Rounding can push the quotient slightly past 1, where acos would return NaN.
        theta = std::acos(std::clamp(num / den, -1.0, 1.0));
      }
      // The same 3.14 turns degrees back into radians in step 8, so the two conversions cancel;
      // change both together.
      const double degrees = theta * 180.0 / static_cast<double>(3.14f);
      s->huePlane[base + x] =
          B > G ? 360 - static_cast<int32_t>(std::trunc(degrees)) : static_cast<int32_t>(std::trunc(degrees + 0.5));
    }
  }

  std::vector<int32_t> map;
  try {
    map.assign(kLevels, 0);
  } catch (const std::bad_alloc&) {
    return QX_QEM_ERR_NO_MEMORY;
  }
  // 3. Stretch a narrow range 80 percent of the way to the ends.
  if (s->whitePoint - s->blackPoint <= 244) {
    s->stretchFactor = 0.8f;
    // With black 50 and white 200, lo is 5000 and hi is 20000. The ends move to 1000 and 24479,
    // and an intensity of 12500 becomes 12739. The products stay well inside 32 bits.
    const int32_t hi = s->whitePoint * 100, lo = s->blackPoint * 100;
    const int32_t newHi = static_cast<int32_t>((kLevels - 1 - hi) * 0.8) + hi;
    const int32_t newLo = lo - static_cast<int32_t>(0.8 * lo);
    for (int32_t i = 0; i < kLevels; ++i) {
      if (i < lo) map[i] = newLo;
      else if (i > hi) map[i] = newHi;
      else map[i] = hi > lo ? (i - lo) * (newHi - newLo) / (hi - lo) + newLo : newLo;
    }
    mapAll(s->intensityPlane, map);
  }
  // 4. Shares of the sixteen intensity bands.
  {
    std::vector<int64_t> counts(16, 0);
    for (int32_t v : s->intensityPlane) {
      if (v >= 0 && v < kLevels) ++counts[static_cast<size_t>(v / 1600)];
    }
    for (int k = 0; k < 16; ++k) s->bands[k] = static_cast<float>(counts[k]) / static_cast<float>(pixels);
  }
  // 5-7. Band-wise equalisation with the exponent 0.75 x strength^2.
  s->strength = 0.75f * s->strength * s->strength;
  const float n = s->strength;
  float p[64], q[64];
  targetShares(*s, s->intensityPlane, p);
  float qSum = 0;
  // An exponent below 1 evens out the shares: at 0.75, a band 16 times fuller than another gets
  // only 8 times its width. Fuller bands still receive the wider output range, which raises their
  // contrast.
  for (int j = 0; j < 64; ++j) qSum += (q[j] = std::pow(p[j], n));
  if (qSum > 0)
    for (int j = 0; j < 64; ++j) q[j] /= qSum;
  int32_t T[65];
  T[0] = 0;
  // T holds the output intensity at each band edge, as a running total of the widths. Truncation
  // makes the total fall short, so the last edge is then set to the top value.
  for (int j = 0; j < 64; ++j) T[j + 1] = std::min(kLevels - 1, T[j] + static_cast<int32_t>(q[j] * 25600.0f));
  T[64] = kLevels - 1;
  for (int j = 0; j < 64; ++j)
    for (int32_t i = 400 * j; i < 400 * j + 400; ++i) map[i] = T[j] + (i - 400 * j) * (T[j + 1] - T[j]) / 400;
  // Interpolation covers only 399 of 400 steps in a band, so the last entry is set by hand to
  // reach the top.
  map[kLevels - 1] = kLevels - 1;
  mapAll(s->intensityPlane, map);

  // 8. Back to pixels.
  for (int32_t y = 0; y < h; ++y) {
    const size_t base = static_cast<size_t>(y) * w;
    if (!colour) {
      for (int32_t x = 0; x < w; ++x)
        row[x] = static_cast<uint8_t>(std::clamp(std::trunc(s->intensityPlane[base + x] * 0.01), 0.0, 255.0));
    } else {
      for (int32_t x = 0; x < w; ++x) {
        const double I = s->intensityPlane[base + x] * 0.01;
        const double S = s->saturationPlane[base + x] * 0.01;
        int32_t hue = s->huePlane[base + x];
        const float hr = static_cast<float>(hue) * 3.14f / 180.0f;
        while (hue < 0) hue += 360;
        while (hue > 360) hue -= 360;
        double share[3];
        xHsiShares(hue, static_cast<double>(hr), S, &share[0], &share[1], &share[2]);
        uint8_t* px = row + x * 4;
        px[0] = 0;
        // Intensity is the mean of the three channels, so a channel is its share times three times
        // the intensity.
        for (int c = 0; c < 3; ++c)
          px[1 + c] = static_cast<uint8_t>(std::clamp(std::trunc(share[c] * I * 3 + 0.5), 0.0, 255.0));
      }
    }
    qxZelPutHorLine(s->output, 0, w - 1, y, row);
  }
  return 0;
}

namespace {

// One exposure pass with a state of its own, released before returning.
int16_t autoExposeOnce(QX_ZEL_TAG* source, QX_ZEL_TAG* out, uint8_t useStrength, float strength,
                       QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  // The release function is the deleter, so the state is freed on each way out, including an error
  // return.
  std::unique_ptr<AUTO_EXPO, void (*)(AUTO_EXPO*)> state(xAutoExpoCreateInstance(), xAutoExpoReleaseInstance);
  if (!state) return QX_QEM_ERR_NO_MEMORY;
  return xDoAutoExposure(state.get(), source, out, useStrength, strength, 0, 0, nullptr, progress, start, end,
                         userData);
}

}  // namespace

int16_t qxQemAutoExposure(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, uint8_t useStrength, float strength,
                          QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (!hasBlocks(source)) return QX_QEM_ERR_NO_IMAGE;
  if (!exposureMode(source->mode)) return QX_QEM_ERR_BAD_MODE;
  Destination dest(destination, source);
  // The destination pointer is read only after prepare() has succeeded, and from here on each exit
  // passes its status through finish().
  if (int16_t st = dest.prepare()) return dest.finish(st);
  return dest.finish(autoExposeOnce(source, destination ? *destination : nullptr, useStrength, strength, progress,
                                    start, end, userData));
}

// ---- focus ----

int16_t xFocusFunc(QX_ZEL_TAG* destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t focus,
                   QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  QX_ZEL_TAG* out = destination ? destination : source;
  const int32_t w = source->width, h = source->height;
  const int32_t step = source->mode == QX_MODE_GRAY256 ? 1 : 4;
  // The factor is in 1/1024 units. Focus 100 gives 512, half the Laplacian; focus -100 gives -256,
  // a quarter of it, so softening is weaker than sharpening for the same number.
  const int32_t k = focus >= 0 ? focus * 2048 / 400 : focus * 1024 / 400;
  const size_t bytes = static_cast<size_t>(w) * step + 128;
  std::vector<uint8_t> above, current, below, result, m;
  try {
    above.assign(bytes, 0);
    current.assign(bytes, 0);
    below.assign(bytes, 0);
    result.assign(bytes, 0);
    // The mask row starts as zeros and stays so when there is no mask, which lets the loop treat
    // every pixel as unmasked.
    m.assign(static_cast<size_t>(w) + 128, 0);
  } catch (const std::bad_alloc&) {
    return QX_QEM_ERR_NO_MEMORY;
  }
  qxZelGetHorLine(source, 0, w - 1, 0, current.data());
  // The first row stands in for the missing row above it, as the last row does for the one below.
  above = current;
  // Reports: start after the first row, then steps over the middle rows.
  const double stepSize = static_cast<double>(end - start - 1) / std::max(h - 2, 1);
  double position = start;
  int32_t last = start;
  for (int32_t y = 0; y < h; ++y) {
    // The next row is read before this one is written, and the row above is kept in its unfiltered
    // form. Both are needed for filtering in place, where output rows replace source rows.
    if (y + 1 < h) qxZelGetHorLine(source, 0, w - 1, y + 1, below.data());
    else below = current;
    if (mask) qxZelGetHorLine(mask, 0, w - 1, y, m.data());
    // Starting from a copy leaves masked pixels and the first and last columns, which lack a
    // neighbour, unchanged.
    result = current;
    if (k != 0) {
      for (int32_t x = 1; x <= w - 2; ++x) {
        if (m[x]) continue;
        for (int32_t b = x * step; b < (x + 1) * step; ++b) {
          const int32_t c = current[b];
          // With a centre of 100, four neighbours of 90 and k = 512, L is 40 and the result is
          // 120. In a flat area L is 0 and nothing changes. The 512 added next rounds to nearest.
          const int32_t L = 4 * c - current[b - step] - current[b + step] - above[b] - below[b];
          const int32_t v = c * 1024 + L * k + 512;
          result[b] = static_cast<uint8_t>(v < 0 ? 0 : std::min(255, v >> 10));
        }
      }
    }
    qxZelPutHorLine(out, 0, w - 1, y, result.data());
    // Swapping moves the three rows up without copying; the buffer left in below is overwritten on
    // the next turn.
    std::swap(above, current);
    std::swap(current, below);
    if (!progress) continue;
    if (y == 0) {
      progress(start, start, end, userData);
    } else if (y < h - 1) {
      position += stepSize;
      // Reports only once the position is more than one unit past the last report. A nonzero
      // answer stops the filter, with the rows so far already written.
      if (position > last + 1) {
        last = std::min(end, static_cast<int32_t>(position));
        if (int16_t st = progress(last, start, end, userData)) return st;
      }
    }
  }
  if (progress) progress(end, start, end, userData);
  return 0;
}

int16_t qxQemImageFocus(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t focus,
                        QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (!hasBlocks(source)) return QX_QEM_ERR_NO_IMAGE;
  if (!exposureMode(source->mode)) return QX_QEM_ERR_BAD_MODE;
  if (int16_t st = checkMask(source, mask)) return st;
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  return dest.finish(
      xFocusFunc(destination ? *destination : nullptr, source, mask, focus, progress, start, end, userData));
}

int16_t qxQemAutoEnhancement(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, float strength, int16_t focus,
                             QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (!hasBlocks(source)) return QX_QEM_ERR_NO_IMAGE;
  if (!exposureMode(source->mode)) return QX_QEM_ERR_BAD_MODE;
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  QX_ZEL_TAG* out = destination ? *destination : nullptr;
  int16_t st = autoExposeOnce(source, out, 1, strength, progress, start, end, userData);
  if (st == 0) {
    // The focus filter works in place on the exposed image. It alone reports progress, so it gets
    // the whole range.
    QX_ZEL_TAG* image = out ? out : source;
    st = xFocusFunc(nullptr, image, nullptr, focus, progress, start, end, userData);
  }
  return dest.finish(st);
}

// ---- colour-cast removal ----

struct COLOR_TINT_RM {
  int32_t sampleX = 0, sampleY = 0;
  // In percent; a cast is accepted from 1 to 25.
  int16_t sampleSaturation = 0;
  uint8_t curves[3][256] = {};
};

namespace {

// The natural cubic spline through (0, 0), (a, t) and (255, 255), sampled.
void splineCurve(int32_t a, int32_t t, uint8_t* curve) {
  // Keeps both spans at least 1 long, since the formulas divide by them.
  a = std::clamp(a, 1, 254);
  const double h0 = a, h1 = 255.0 - a;
  // Second derivative at the middle knot; zero at both ends.
  const double m1 = 3.0 * ((255.0 - t) / h1 - t / h0) / 255.0;
  // For a = 100 and t = 120, entry 50 becomes 62, where a straight line would give 60. The clamp
  // catches a curve that swings outside 0 to 255.
  for (int x = 0; x < 255; ++x) {
    double v;
    if (x <= a) {
      const double u = x;
      v = m1 * u * u * u / (6 * h0) + (t / h0 - m1 * h0 / 6) * u;
    } else {
      const double u = x - a, r = 255.0 - x;
      v = m1 * r * r * r / (6 * h1) + (t / h1 - m1 * h1 / 6) * r + (255.0 / h1) * u;
    }
    curve[x] = static_cast<uint8_t>(std::clamp(std::trunc(v), 0.0, 255.0));
  }
  // Truncation could leave the middle knot one too low, so the knots are written exactly. The loop
  // also stops before entry 255.
  curve[0] = 0;
  curve[a] = static_cast<uint8_t>(t);
  curve[255] = 255;
}

}  // namespace

int16_t xRmTintClr(COLOR_TINT_RM* s, QX_ZEL_TAG* destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                   QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  QX_ZEL_TAG* out = destination ? destination : source;
  const int32_t w = source->width, h = source->height;
  std::vector<uint8_t> row, m;
  try {
    row.assign(static_cast<size_t>(w) * 4 + 128, 0);
    m.assign(static_cast<size_t>(w) + 128, 0);
  } catch (const std::bad_alloc&) {
    return QX_QEM_ERR_NO_MEMORY;
  }
  const double step = static_cast<double>(end - start - 1) / h;
  double position = start;
  int32_t last = start;
  if (progress) progress(start, start, end, userData);

  int64_t sum[3] = {0, 0, 0};
  int32_t count = 0;
  // Averages the 3 by 3 block around the sample point, skipping what lies outside the image: a
  // corner of a larger image yields 4 pixels instead of 9.
  for (int32_t y = s->sampleY - 1; y <= s->sampleY + 1; ++y) {
    if (y < 0 || y >= h) continue;
    qxZelGetHorLine(source, 0, w - 1, y, row.data());
    for (int32_t x = s->sampleX - 1; x <= s->sampleX + 1; ++x) {
      if (x < 0 || x >= w) continue;
      for (int c = 0; c < 3; ++c) sum[c] += row[x * 4 + 1 + c];
      ++count;
    }
  }
  int32_t avg[3];
  for (int c = 0; c < 3; ++c) avg[c] = static_cast<int32_t>(sum[c] / std::max(count, 1));
  int32_t target = 0;
  s->sampleSaturation = 0;
  if (!(avg[0] == avg[1] && avg[1] == avg[2])) {
    const int32_t mx = std::max({avg[0], avg[1], avg[2]}), mn = std::min({avg[0], avg[1], avg[2]});
    // Averages of 140, 120 and 110 give lightness 125 and saturation 12. All three channels then
    // aim at 125, which turns the sampled colour gray. Since the averages differ, neither divisor
    // can be zero.
    const int32_t L = (mx + mn + 1) >> 1;
    s->sampleSaturation = static_cast<int16_t>(L > 128 ? (mx - mn) * 100 / (510 - mx - mn) : (mx - mn) * 100 / (mx + mn));
    target = L;
  }
  // A neutral sample needs no correction and a stronger one is not treated as a cast; both return
  // before any pixel is written.
  if (s->sampleSaturation == 0 || s->sampleSaturation > 25) {
    if (progress) progress(end, start, end, userData);
    return QX_QEM_ERR_NOT_TINT;
  }
  for (int c = 0; c < 3; ++c) splineCurve(avg[c], target, s->curves[c]);

  for (int32_t y = 0; y < h; ++y) {
    qxZelGetHorLine(source, 0, w - 1, y, row.data());
    if (mask) qxZelGetHorLine(mask, 0, w - 1, y, m.data());
    for (int32_t x = 0; x < w; ++x) {
      if (m[x]) continue;
      // Each channel goes through its own curve; byte 0 of the pixel is carried over as it was
      // read.
      for (int c = 0; c < 3; ++c) row[x * 4 + 1 + c] = s->curves[c][row[x * 4 + 1 + c]];
    }
    qxZelPutHorLine(out, 0, w - 1, y, row.data());
    if (!progress) continue;
    position += step;
    if (position > last + 1) {
      last = std::min(static_cast<int32_t>(position), end);
      if (int16_t st = progress(last, start, end, userData)) return st;
    }
  }
  if (progress) progress(end, start, end, userData);
  return 0;
}

int16_t qxQemColorTintRemove(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, uint16_t x, uint16_t y,
                             QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (!hasBlocks(source)) return QX_QEM_ERR_NO_IMAGE;
  if (int16_t st = checkMask(source, mask)) return st;
  if (source->mode != QX_MODE_RGB && source->mode != QX_MODE_ARGB) return QX_QEM_ERR_BAD_MODE;
  // A sample point outside the image has no colour to sample.
  if (x >= source->width || y >= source->height) return QX_QEM_ERR_NO_TABLE;
  auto state = std::make_unique<COLOR_TINT_RM>();
  state->sampleX = x;
  state->sampleY = y;
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  return dest.finish(xRmTintClr(state.get(), destination ? *destination : nullptr, source, mask, progress, start, end,
                                userData));
}
