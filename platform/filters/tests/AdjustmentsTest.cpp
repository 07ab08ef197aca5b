#include "platform/filters/Adjustments.h"
#include "platform/filters/Affine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

using suite::imageio::Bitmap;
namespace f = suite::filters;

namespace {

Bitmap uniform(int w, int h, std::uint32_t pixel) { return Bitmap{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), pixel)}; }
int ch(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }
double srgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// A picture whose every pixel differs from its neighbours.
Bitmap noise(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  Bitmap b{w, h, {}};
  for (int i = 0; i < w * h; ++i) b.pixels.push_back(0xFF000000u | (rng() & 0xFFFFFFu));
  return b;
}

}  // namespace

TEST(Adjustments, NeutralValuesKeepThePicture) {
  const Bitmap b = noise(17, 9, 1);
  Bitmap c = b;
  f::hueAdjust(c, 0);
  f::exposureAdjust(c, 0);
  EXPECT_EQ(c.pixels, b.pixels);
  EXPECT_EQ(f::noiseReduction(b, 0, 0).pixels, b.pixels);
  // Damaged values leave the picture as it is.
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  f::hueAdjust(c, nan);
  f::exposureAdjust(c, inf);
  EXPECT_EQ(c.pixels, b.pixels);
  EXPECT_EQ(f::noiseReduction(b, nan, inf).pixels, b.pixels);
  f::invert(c);
  EXPECT_NE(c.pixels, b.pixels);
  f::invert(c);
  EXPECT_EQ(c.pixels, b.pixels);
}

TEST(Adjustments, HueTurnsAboutTheGreyAxis) {
  Bitmap b{2, 1, {0xFFFF0000u, 0xFF808080u}};
  f::hueAdjust(b, static_cast<float>(std::numbers::pi));
  // Red becomes cyan (red 0, green = blue); grey stays grey.
  EXPECT_EQ(ch(b.pixels[0], 16), 0);
  EXPECT_EQ(ch(b.pixels[0], 8), ch(b.pixels[0], 0));
  EXPECT_GT(ch(b.pixels[0], 8), 150);
  EXPECT_EQ(b.pixels[1], 0xFF808080u);
}

TEST(Adjustments, ExposureDoublesLinearLight) {
  // Values where one step of 8 bits is well under 2%.
  for (int v : {60, 110, 150}) {
    Bitmap b = uniform(1, 1, 0xFF000000u | (v << 16) | (v << 8) | v);
    f::exposureAdjust(b, 1);
    const double before = srgbToLinear(v / 255.0), after = srgbToLinear(ch(b.pixels[0], 16) / 255.0);
    EXPECT_NEAR(after / before, 2.0, 0.04) << v;
  }
}

TEST(Adjustments, MedianRemovesSaltAndKeepsAnEdge) {
  // Left half dark, right half light, 1% salt.
  Bitmap b{100, 100, {}};
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) b.pixels.push_back(x < 50 ? 0xFF202020u : 0xFFC0C0C0u);
  const Bitmap clean = b;
  std::mt19937 rng(7);
  int salted = 0;
  for (int i = 0; i < 100; ++i) {
    const std::size_t at = rng() % b.pixels.size();
    if (b.pixels[at] != 0xFFFFFFFFu) ++salted;
    b.pixels[at] = 0xFFFFFFFFu;
  }
  const Bitmap m = f::median3x3(b);
  EXPECT_EQ(m.pixels, clean.pixels) << salted;
}

TEST(Adjustments, NoiseReductionSmoothsRipplesAndKeepsEdges) {
  Bitmap b{40, 10, {}};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 40; ++x) {
      const std::uint32_t v = (x < 20 ? 60 : 200) + ((x + y) % 2 ? 6 : -6);
      b.pixels.push_back(0xFF000000u | (v << 16) | (v << 8) | v);
    }
  const Bitmap r = f::noiseReduction(b, 0.1f, 0);
  // Inside each half the ripple shrinks; across the edge nothing mixes.
  EXPECT_LE(std::abs(ch(r.pixels[5 * 40 + 5], 0) - 60), 2);
  EXPECT_LE(std::abs(ch(r.pixels[5 * 40 + 30], 0) - 200), 2);
  EXPECT_LE(std::abs(ch(r.pixels[5 * 40 + 19], 0) - 60), 4);
  EXPECT_LE(std::abs(ch(r.pixels[5 * 40 + 20], 0) - 200), 4);
  // Sharpening raises the step at the edge.
  const Bitmap s = f::noiseReduction(r, 0, 1);
  EXPECT_GT(ch(s.pixels[5 * 40 + 20], 0), ch(r.pixels[5 * 40 + 20], 0));
  EXPECT_LT(ch(s.pixels[5 * 40 + 19], 0), ch(r.pixels[5 * 40 + 19], 0));
}

TEST(Adjustments, BlocksAndCrops) {
  Bitmap b{5, 3, {}};
  for (int i = 0; i < 15; ++i) b.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 10));
  const Bitmap r = f::reduceByBlocks(b, 2);
  ASSERT_EQ(r.width, 3);
  ASSERT_EQ(r.height, 2);
  EXPECT_EQ(ch(r.pixels[0], 0), 30);   // (0 + 10 + 50 + 60) / 4
  EXPECT_EQ(ch(r.pixels[2], 0), 65);   // (40 + 90) / 2
  EXPECT_EQ(ch(r.pixels[5], 0), 140);  // the lone corner
  const Bitmap c = f::cropPixels(b, 3, 1, 10, 10);
  EXPECT_EQ(c.width, 2);
  EXPECT_EQ(c.height, 2);
  EXPECT_EQ(ch(c.pixels[0], 0), 80);
  EXPECT_EQ(f::cropPixels(b, 9, 9, 2, 2).width, 0);
}

TEST(Affine, QuarterTurnsAndMirrorsKeepEveryPixel) {
  // 3 x 2 picture, numbered pixels; turned 90 degrees about the origin, then shifted back right.
  Bitmap b{3, 2, {1, 2, 3, 4, 5, 6}};
  for (auto& p : b.pixels) p |= 0xFF000000u;
  const f::Affine turn = f::Affine{}.translated(2, 0).rotated(90);
  const f::FRect extent = turn.map({0, 0, 3, 2});
  EXPECT_EQ(extent, (f::FRect{0, 0, 2, 3}));
  const Bitmap t = f::renderAffine(b, f::Affine{}.translated(2, 0).rotated(90), extent);
  ASSERT_EQ(t.width, 2);
  ASSERT_EQ(t.height, 3);
  // Counter-clockwise: the top row's right end comes to the top left.
  EXPECT_EQ(t.pixels, (std::vector<std::uint32_t>{0xFF000003u, 0xFF000006u, 0xFF000002u, 0xFF000005u, 0xFF000001u, 0xFF000004u}));
  const Bitmap m = f::renderAffine(b, f::Affine{}.translated(3, 0).scaled(-1, 1), {0, 0, 3, 2});
  EXPECT_EQ(m.pixels, (std::vector<std::uint32_t>{0xFF000003u, 0xFF000002u, 0xFF000001u, 0xFF000006u, 0xFF000005u, 0xFF000004u}));
  // A shift by whole pixels, partly outside the picture.
  const Bitmap shifted = f::renderAffine(b, f::Affine{}.translated(1, 0), {0, 0, 4, 2});
  EXPECT_EQ(shifted.pixels, (std::vector<std::uint32_t>{0, 0xFF000001u, 0xFF000002u, 0xFF000003u, 0, 0xFF000004u, 0xFF000005u, 0xFF000006u}));
  // Outside the picture: transparent. A singular transform or no area: nothing drawn.
  const Bitmap wide = f::renderAffine(b, {}, {-1, 0, 5, 2});
  EXPECT_EQ(wide.pixels[0], 0u);
  EXPECT_EQ(wide.pixels[1], 0xFF000001u);
  EXPECT_EQ(f::renderAffine(b, f::Affine{}.scaled(0, 1), {0, 0, 3, 2}).pixels, std::vector<std::uint32_t>(6, 0u));
  EXPECT_EQ(f::renderAffine(b, {}, {0, 0, 0, 2}).width, 0);
  EXPECT_EQ(f::renderAffine(b, {}, {0, 0, 1e6, 1e6}).width, 0);
}
