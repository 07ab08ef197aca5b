/*
 * Applies saturation, brightness and contrast to a bitmap in place, and builds a resized copy by
 * bilinear sampling. colorControls uses a lookup table when saturation is 1 and works pixel by
 * pixel otherwise; both paths must keep the same order of steps and the same rounding through
 * toByte. scaleUniformly walks the output pixels and maps each centre back into the source.
 */
#include "platform/filters/Filters.h"

#include <algorithm>
#include <cmath>

namespace suite::filters {

namespace {

// The three weights sum to 1, so a grey pixel's luma is its own value and saturation leaves it
// alone.
constexpr float kRedLuma = 0.2125f;
constexpr float kGreenLuma = 0.7154f;
constexpr float kBlueLuma = 0.0721f;
constexpr float kContrastPivot = 0.5f;
// Scaled images are bounded, whatever the factor asks for.
constexpr double kMaxScaledSide = 16384;

std::uint32_t channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// NaN counts as black, so no value can leave the byte's range.
std::uint32_t toByte(float v) {
  if (!(v > 0.0f)) return 0;
  // Adding 0.5 before the cast rounds to nearest; the largest value, 255.5, still truncates to
  // 255.
  return static_cast<std::uint32_t>(std::min(v, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

void colorControls(imageio::Bitmap& image, float saturation, float brightness, float contrast) {
  // Without a saturation change each channel maps on its own: one table.
  if (saturation == 1.0f) {
    std::uint32_t table[256];
    for (int i = 0; i < 256; ++i) {
      // Brightness is added before contrast, so contrast scales it too: 0.5 with brightness 0.1
      // and contrast 2 gives 0.7.
      const float c = (i / 255.0f + brightness - kContrastPivot) * contrast + kContrastPivot;
      table[i] = toByte(c);
    }
    for (auto& p : image.pixels)
      p = (p & 0xFF000000u) | (table[channel(p, 16)] << 16) | (table[channel(p, 8)] << 8) | table[channel(p, 0)];
    return;
  }
  for (auto& p : image.pixels) {
    float rgb[3] = {channel(p, 16) / 255.0f, channel(p, 8) / 255.0f, channel(p, 0) / 255.0f};
    // Taken once, before the loop below overwrites the channels it is computed from.
    const float luma = kRedLuma * rgb[0] + kGreenLuma * rgb[1] + kBlueLuma * rgb[2];
    for (float& c : rgb) {
      c = luma + (c - luma) * saturation;
      c += brightness;
      c = (c - kContrastPivot) * contrast + kContrastPivot;
    }
    p = (p & 0xFF000000u) | (toByte(rgb[0]) << 16) | (toByte(rgb[1]) << 8) | toByte(rgb[2]);
  }
}

imageio::Bitmap scaleUniformly(const imageio::Bitmap& image, double scale) {
  imageio::Bitmap out;
  if (image.width <= 0 || image.height <= 0 || !std::isfinite(scale) || scale <= 0) return out;
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) return out;
  // Limited while still a double, since a huge factor would not fit an int. Each side is limited
  // apart, so the proportions can change at the cap.
  const double w = std::clamp(std::round(image.width * scale), 1.0, kMaxScaledSide);
  const double h = std::clamp(std::round(image.height * scale), 1.0, kMaxScaledSide);
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  // Uses the final size, not 1 / scale, so the output spans the whole source after rounding: 5
  // columns at 0.5 give 3, a step of 5/3.
  const double sx = static_cast<double>(image.width) / out.width, sy = static_cast<double>(image.height) / out.height;
  auto at = [&](int x, int y) {
    return image.pixels[static_cast<std::size_t>(std::clamp(y, 0, image.height - 1)) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(std::clamp(x, 0, image.width - 1))];
  };
  for (int y = 0; y < out.height; ++y) {
    const double fy = (y + 0.5) * sy - 0.5;
    // At double size the first row has fy = -0.25. floor gives -1 and a weight of 0.75, where a
    // plain cast would give 0 and a negative weight; at() then reads row -1 as row 0.
    const int y0 = static_cast<int>(std::floor(fy));
    const double ty = fy - y0;
    for (int x = 0; x < out.width; ++x) {
      const double fx = (x + 0.5) * sx - 0.5;
      const int x0 = static_cast<int>(std::floor(fx));
      const double tx = fx - x0;
      const std::uint32_t q[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
      std::uint32_t result = 0;
      for (int shift = 0; shift <= 24; shift += 8) {
        const double top = channel(q[0], shift) * (1 - tx) + channel(q[1], shift) * tx;
        const double bottom = channel(q[2], shift) * (1 - tx) + channel(q[3], shift) * tx;
        const double v = top * (1 - ty) + bottom * ty;
        result |= static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)) << shift;
      }
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] = result;
    }
  }
  return out;
}

}  // namespace suite::filters
