/*
 * Checks colorControls and scaleUniformly against results worked out by hand. Saturation 1
 * exercises the table path and saturation 0 the per-pixel path, so a change to either needs its
 * own case here.
 */
#include "platform/filters/Filters.h"

#include <gtest/gtest.h>

#include <cmath>

using suite::imageio::Bitmap;

namespace {

Bitmap uniform(int w, int h, std::uint32_t pixel) { return Bitmap{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), pixel)}; }

}  // namespace

TEST(ColorControls, NeutralValuesKeepThePixels) {
  // The second pixel has alpha 0x80, so the comparison also shows that alpha is kept.
  Bitmap b{2, 1, {0xFF102030u, 0x80C0B0A0u}};
  suite::filters::colorControls(b, 1.0f, 0.0f, 1.0f);
  EXPECT_EQ(b.pixels, (std::vector<std::uint32_t>{0xFF102030u, 0x80C0B0A0u}));
}

TEST(ColorControls, BrightnessAddsAndContrastSpreadsFromTheMiddle) {
  // The expected bytes depend on rounding: 0.25 on 128 gives 191.75, so 0xC0, and the contrast
  // case gives 32.25, so 0x20.
  struct Case {
    std::uint32_t in;
    float brightness, contrast;
    std::uint32_t out;
  } cases[] = {
      {0xFF808080u, 0.25f, 1.0f, 0xFFC0C0C0u},   // 128/255 + 0.25
      {0xFF404040u, 0.0f, 1.5f, 0xFF202020u},    // 127.5 + (64 - 127.5) * 1.5
      {0xFFC0C0C0u, 0.0f, 0.0f, 0xFF808080u},    // no contrast: all middle grey
      {0xFFF0F0F0u, 0.5f, 1.0f, 0xFFFFFFFFu},    // clamped at white
  };
  for (const auto& c : cases) {
    Bitmap b = uniform(1, 1, c.in);
    suite::filters::colorControls(b, 1.0f, c.brightness, c.contrast);
    EXPECT_EQ(b.pixels[0], c.out) << std::hex << c.in;
  }
}

TEST(ColorControls, NoSaturationGivesTheLuminance) {
  Bitmap b = uniform(1, 1, 0xFFFF0000u);
  suite::filters::colorControls(b, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(b.pixels[0], 0xFF363636u);  // 0.2125 * 255 = 54
}

TEST(ScaleUniformly, SizesAndBadFactors) {
  const Bitmap b = uniform(200, 100, 0xFF336699u);
  const Bitmap half = suite::filters::scaleUniformly(b, 0.5);
  EXPECT_EQ(half.width, 100);
  EXPECT_EQ(half.height, 50);
  EXPECT_EQ(half.pixels[10], 0xFF336699u);
  // 100 * 0.001 rounds to 0 and is raised to 1.
  EXPECT_EQ(suite::filters::scaleUniformly(b, 0.001).height, 1);
  EXPECT_EQ(suite::filters::scaleUniformly(b, 0).width, 0);
  EXPECT_EQ(suite::filters::scaleUniformly(b, std::nan("")).width, 0);
  EXPECT_EQ(suite::filters::scaleUniformly(Bitmap{}, 2).width, 0);
  // Claims 4 x 4 but holds no pixels, so the size check must refuse it before sampling.
  Bitmap broken{4, 4, {}};
  EXPECT_EQ(suite::filters::scaleUniformly(broken, 2).width, 0);
}
