/*
 * Resizes interleaved 8-bit pictures one axis at a time. A table per axis gives each target
 * position its first source position and the weights of the run starting there. The rows are
 * combined across into a float buffer, which is then combined downwards. Rounding to bytes waits
 * until the end, so the first pass loses no precision to it.
 */
#include "platform/imageio/Resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace suite::imageio {

namespace {

// Lobes of the Lanczos window used when enlarging.
constexpr double kLanczosLobes = 3;

// For one target position along an axis, the source positions it takes and
// each one's weight (the weights summing to 1).
struct Taps {
  // The run of weights from here stays inside the source axis, so both passes index without a
  // check of their own.
  int first = 0;
  std::vector<float> weights;
};

double sinc(double x) {
  if (std::abs(x) < 1e-9) return 1;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

double lanczos(double x) { return std::abs(x) < kLanczosLobes ? sinc(x) * sinc(x / kLanczosLobes) : 0; }

std::vector<Taps> tapsFor(int from, int to) {
  std::vector<Taps> taps(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    Taps& t = taps[static_cast<std::size_t>(i)];
    std::vector<double> w;
    if (step >= 1) {
      // The share of each source pixel in the target pixel's area.
      const double a = i * step, b = (i + 1) * step;
      // Reducing 5 to 2 gives step 2.5: target 0 takes shares 1, 1 and 0.5 from source 0 on,
      // target 1 takes 0.5, 1 and 1 from source 2 on.
      t.first = static_cast<int>(a);
      const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
      for (int k = t.first; k <= last; ++k) w.push_back(std::min<double>(b, k + 1) - std::max<double>(a, k));
    } else {
      // The window round the target pixel's centre, in source pixels.
      const double centre = (i + 0.5) * step - 0.5;
      // Enlarging 2 to 4, target 1 has its centre at 0.25: the window runs from -2 to 3 and is cut
      // to source pixels 0 and 1.
      const int lo = static_cast<int>(std::floor(centre - kLanczosLobes)) + 1;
      const int hi = static_cast<int>(std::floor(centre + kLanczosLobes));
      t.first = std::max(0, lo);
      const int last = std::min(from - 1, hi);
      for (int k = t.first; k <= last; ++k) w.push_back(lanczos(k - centre));
    }
    double total = 0;
    for (double v : w) total += v;
    if (w.empty() || total == 0) {
      t.first = std::clamp(static_cast<int>(i * step), 0, from - 1);
      t.weights = {1.0f};
      continue;
    }
    // Dividing by the total keeps flat ground flat, even near the edges, where part of the window
    // was cut off.
    for (double v : w) t.weights.push_back(static_cast<float>(v / total));
  }
  return taps;
}

}  // namespace

std::vector<std::uint8_t> resampleSamples(std::span<const std::uint8_t> in, int w, int h, int channels, int tw,
                                          int th) {
  if (w < 1 || h < 1 || tw < 1 || th < 1 || channels < 1 || channels > 4) return {};
  const auto c = static_cast<std::size_t>(channels);
  if (in.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * c) return {};
  // The same size is an exact copy; samples beyond the picture's own are left out.
  if (w == tw && h == th) return {in.begin(), in.begin() + static_cast<std::ptrdiff_t>(std::size_t(w) * h * c)};
  const auto xs = tapsFor(w, tw), ys = tapsFor(h, th);
  // Along the rows first, into floats, then down the columns.
  const std::size_t across = static_cast<std::size_t>(tw) * c;
  std::vector<float> rows(across * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = in.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * c;
    float* dst = rows.data() + static_cast<std::size_t>(y) * across;
    for (int x = 0; x < tw; ++x) {
      const Taps& t = xs[static_cast<std::size_t>(x)];
      for (std::size_t ch = 0; ch < c; ++ch) {
        float sum = 0;
        for (std::size_t j = 0; j < t.weights.size(); ++j)
          sum += t.weights[j] * src[(static_cast<std::size_t>(t.first) + j) * c + ch];
        dst[static_cast<std::size_t>(x) * c + ch] = sum;
      }
    }
  }
  std::vector<std::uint8_t> out(across * static_cast<std::size_t>(th));
  std::vector<float> sums(across);
  for (int y = 0; y < th; ++y) {
    const Taps& t = ys[static_cast<std::size_t>(y)];
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (std::size_t k = 0; k < t.weights.size(); ++k) {
      const float* src = rows.data() + (static_cast<std::size_t>(t.first) + k) * across;
      const float wk = t.weights[k];
      for (std::size_t i = 0; i < across; ++i) sums[i] += wk * src[i];
    }
    std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * across;
    // The window has negative lobes, so an enlargement can overshoot 0 or 255 beside a sharp edge;
    // unclamped, the sum would wrap round in the byte.
    for (std::size_t i = 0; i < across; ++i)
      dst[i] = static_cast<std::uint8_t>(std::clamp(std::lround(sums[i]), 0L, 255L));
  }
  return out;
}

}  // namespace suite::imageio
