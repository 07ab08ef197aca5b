/*
 * Changes packed pixels either in place, one at a time, or by building a new bitmap from
 * neighbours, blocks or a part. The in-place functions walk the pixel list and never use width or
 * height; the others index by them, so they first ask wellFormed. The 3 x 3 filters share
 * eachNeighbourhood, which reads one bitmap while the callback writes to another. Float results go
 * back to bytes through byteOf, which clamps, so values in between may leave 0..1.
 */
#include "platform/filters/Adjustments.h"

#include "platform/imageio/BlockReduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace suite::filters {

namespace {

using imageio::Bitmap;

constexpr std::uint32_t kAlphaMask = 0xFF000000u;
constexpr std::uint32_t kColourMask = 0x00FFFFFFu;
// The sRGB transfer curve.
constexpr float kSrgbLinearLimit = 0.04045f;
constexpr float kSrgbLinearSlope = 12.92f;
constexpr float kSrgbOffset = 0.055f;
constexpr float kSrgbGamma = 2.4f;
// The same switch point as kSrgbLinearLimit seen from the linear side: 0.04045 / 12.92 =
// 0.0031308. Change them together, or the curve gets a jump.
constexpr float kLinearLimit = 0.0031308f;

// Both sides are widened before multiplying, so large sizes cannot overflow int and match a short
// pixel list by accident.
bool wellFormed(const Bitmap& b) {
  return b.width > 0 && b.height > 0 &&
         b.pixels.size() == static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height);
}

int channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); }

// The negated test also sends NaN to 0; a plain v <= 0 would let it reach lround. Halves round up:
// 0.5 gives 127.5, so 128.
std::uint32_t byteOf(float v) {
  if (!(v > 0.0f)) return 0;
  return static_cast<std::uint32_t>(std::lround(std::min(v, 1.0f) * 255.0f));
}

std::uint32_t pack(std::uint32_t alphaFrom, float r, float g, float b) {
  return (alphaFrom & kAlphaMask) | (byteOf(r) << 16) | (byteOf(g) << 8) | byteOf(b);
}

// Runs f(x, y, neighbourhood) with the 3 x 3 neighbourhood of every pixel,
// edges repeated outward.
template <class F>
void eachNeighbourhood(const Bitmap& in, F&& f) {
  const int w = in.width, h = in.height;
  // Filled row by row, so n[4] is the pixel itself. The array is reused for the next pixel, and
  // the rows point into the input, so a callback must not write to the bitmap being read.
  std::array<std::uint32_t, 9> n{};
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* rows[3];
    for (int k = 0; k < 3; ++k)
      rows[k] = in.pixels.data() + static_cast<std::size_t>(std::clamp(y + k - 1, 0, h - 1)) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) {
      const int xs[3] = {std::max(x - 1, 0), x, std::min(x + 1, w - 1)};
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) n[static_cast<std::size_t>(k * 3 + j)] = rows[k][xs[j]];
      f(x, y, n);
    }
  }
}

float toLinear(float c) {
  return c <= kSrgbLinearLimit ? c / kSrgbLinearSlope : std::pow((c + kSrgbOffset) / (1 + kSrgbOffset), kSrgbGamma);
}
float fromLinear(float l) {
  if (!(l > 0)) return 0;
  return l <= kLinearLimit ? l * kSrgbLinearSlope : (1 + kSrgbOffset) * std::pow(l, 1 / kSrgbGamma) - kSrgbOffset;
}

}  // namespace

void invert(Bitmap& image) {
  // Flipping the bits of a byte is 255 - c, so 0x20 becomes 0xDF and a second call restores the
  // picture.
  for (auto& p : image.pixels) p = (p & kAlphaMask) | (~p & kColourMask);
}

Bitmap median3x3(const Bitmap& image) {
  if (!wellFormed(image)) return image;
  Bitmap out{image.width, image.height, std::vector<std::uint32_t>(image.pixels.size())};
  eachNeighbourhood(image, [&](int x, int y, const std::array<std::uint32_t, 9>& n) {
    std::uint32_t result = n[4] & kAlphaMask;
    for (int shift = 0; shift <= 16; shift += 8) {
      std::array<int, 9> v{};
      for (std::size_t i = 0; i < 9; ++i) v[i] = channel(n[i], shift);
      // Only the fifth smallest of the nine is needed, so a partial sort is enough. Each channel
      // is sorted apart, so the result may be a colour that none of the nine pixels has.
      std::nth_element(v.begin(), v.begin() + 4, v.end());
      result |= static_cast<std::uint32_t>(v[4]) << shift;
    }
    out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] = result;
  });
  return out;
}

Bitmap noiseReduction(const Bitmap& image, float noiseLevel, float sharpness) {
  if (!wellFormed(image) || !std::isfinite(noiseLevel) || !std::isfinite(sharpness)) return image;
  Bitmap smooth = image;
  if (noiseLevel > 0) {
    // The level becomes whole byte steps, compared inclusively: 0.1 gives 25.5, so 26, and a
    // centre of 100 takes in 74 to 126.
    const int limit = static_cast<int>(std::lround(std::min(noiseLevel, 1.0f) * 255.0f));
    eachNeighbourhood(image, [&](int x, int y, const std::array<std::uint32_t, 9>& n) {
      std::uint32_t result = n[4] & kAlphaMask;
      for (int shift = 0; shift <= 16; shift += 8) {
        const int centre = channel(n[4], shift);
        int sum = 0, count = 0;
        for (std::uint32_t p : n)
          if (std::abs(channel(p, shift) - centre) <= limit) sum += channel(p, shift), ++count;
        // The centre always lies within the limit of itself, so count is at least 1. Adding count
        // / 2 rounds to nearest instead of down.
        result |= static_cast<std::uint32_t>((sum + count / 2) / count) << shift;
      }
      smooth.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] = result;
    });
  }
  if (sharpness == 0) return smooth;
  Bitmap out = smooth;
  eachNeighbourhood(smooth, [&](int x, int y, const std::array<std::uint32_t, 9>& n) {
    float rgb[3];
    for (int k = 0, shift = 16; k < 3; ++k, shift -= 8) {
      int sum = 0;
      for (std::uint32_t p : n) sum += channel(p, shift);
      const float s = channel(n[4], shift) / 255.0f;
      // With a centre of 200 and a mean of 180, sharpness 1 gives 220. A negative sharpness moves
      // the value towards the mean instead.
      rgb[k] = s + sharpness * (s - sum / (9 * 255.0f));
    }
    out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] =
        pack(n[4], rgb[0], rgb[1], rgb[2]);
  });
  return out;
}

void hueAdjust(Bitmap& image, float angle) {
  if (!std::isfinite(angle) || angle == 0) return;
  // Rotation by the angle about the unit axis (1, 1, 1) / sqrt(3).
  const float cosA = std::cos(angle), sinA = std::sin(angle);
  const float k = (1 - cosA) / 3, s = std::sqrt(1.0f / 3) * sinA;
  // Each row sums to cosA + 3k = 1, which is what keeps greys. For pi, k is 2/3 and s about 0, so
  // pure red becomes (-1/3, 2/3, 2/3), stored as 0, 170, 170.
  const float m[3][3] = {{cosA + k, k - s, k + s}, {k + s, cosA + k, k - s}, {k - s, k + s, cosA + k}};
  for (auto& p : image.pixels) {
    const float r = channel(p, 16) / 255.0f, g = channel(p, 8) / 255.0f, b = channel(p, 0) / 255.0f;
    p = pack(p, m[0][0] * r + m[0][1] * g + m[0][2] * b, m[1][0] * r + m[1][1] * g + m[1][2] * b,
             m[2][0] * r + m[2][1] * g + m[2][2] * b);
  }
}

void exposureAdjust(Bitmap& image, float ev) {
  if (!std::isfinite(ev) || ev == 0) return;
  // A very large ev makes the gain infinite. Black then gives 0 * infinity, a NaN that fromLinear
  // turns back into 0, and other values end at 255.
  const float gain = std::exp2(ev);
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(byteOf(fromLinear(toLinear(i / 255.0f) * gain)));
  for (auto& p : image.pixels)
    p = (p & kAlphaMask) | (std::uint32_t{table[static_cast<std::size_t>(channel(p, 16))]} << 16) |
        (std::uint32_t{table[static_cast<std::size_t>(channel(p, 8))]} << 8) | table[static_cast<std::size_t>(channel(p, 0))];
}

Bitmap reduceByBlocks(const Bitmap& image, int factor) {
  if (factor < 2 || !wellFormed(image)) return image;
  imageio::BlockReduction reduction(image.width, image.height, factor);
  const std::span<const std::uint32_t> pixels(image.pixels);
  const auto w = static_cast<std::size_t>(image.width);
  for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) reduction.addPixels(pixels.subspan(y * w, w));
  return reduction.take();
}

Bitmap cropPixels(const Bitmap& image, int x, int y, int width, int height) {
  Bitmap out;
  if (!wellFormed(image)) return out;
  const int x0 = std::clamp(x, 0, image.width), y0 = std::clamp(y, 0, image.height);
  // The right edge is counted from the unclipped x, so a part starting at -2 with width 5 keeps
  // columns 0 to 2. A negative width counts as 0, and the lower bound x0 keeps the size from going
  // negative.
  const int x1 = std::clamp(x + std::max(width, 0), x0, image.width);
  const int y1 = std::clamp(y + std::max(height, 0), y0, image.height);
  out.width = x1 - x0;
  out.height = y1 - y0;
  // Avoids returning a bitmap with one side 0 and the other not.
  if (out.width == 0 || out.height == 0) return Bitmap{};
  out.pixels.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int r = y0; r < y1; ++r) {
    const auto* row = image.pixels.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(image.width);
    out.pixels.insert(out.pixels.end(), row + x0, row + x1);
  }
  return out;
}

}  // namespace suite::filters
