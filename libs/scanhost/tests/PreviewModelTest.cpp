/*
 * Checks the slider conversions and the scale as plain numbers, the black-and-white cut on three
 * pixels, and then whole previews drawn from sample pictures written to a sandbox folder. Each
 * sample has a single colour, so one pixel is enough to check the result.
 */
#include "libs/scanhost/PreviewModel.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace scanhost;
using suite::imageio::Bitmap;

namespace {
suite::imageio::WriteOptions png() {
  suite::imageio::WriteOptions o;
  o.format = "PNG";
  return o;
}
}  // namespace

TEST(PreviewModel, ContrastAndThreshold) {
  EXPECT_NEAR(previewContrast(100), 4.003, 0.0005);
  // About the reciprocal of the value at 100: 1 / 4.003 = 0.2498.
  EXPECT_NEAR(previewContrast(-100), 0.2498, 0.00005);
  EXPECT_EQ(previewContrast(0), 1.0f);
  // Halfway between 1 and 4.003, so the rise is linear on this side.
  EXPECT_NEAR(previewContrast(50), 2.5015, 0.0005);
  // The direction is reversed: the highest slider value gives the lowest threshold.
  EXPECT_FLOAT_EQ(previewThreshold(255), 0.0f);
  EXPECT_FLOAT_EQ(previewThreshold(0), 1.0f);
}

TEST(PreviewModel, ScaleByTheLongerSide) {
  // A margin of 12 comes off the frame first: (212 - 12) / 100 = 2, and below (112 - 12) / 200 =
  // 0.5.
  EXPECT_DOUBLE_EQ(previewScale(100, 100, 212, 112), 2.0);  // square: by its width
  EXPECT_DOUBLE_EQ(previewScale(100, 200, 212, 112), 0.5);  // tall: by its height
  // A zero width gives 0, although the height alone would give 0.5.
  EXPECT_DOUBLE_EQ(previewScale(0, 200, 212, 112), 0.0);
}

TEST(PreviewModel, BlackAndWhiteCutsAboveTheSliderLevel) {
  // Threshold slider 128: grey levels above 128/255 are white.
  Bitmap grey{3, 1, {0xFF808080u, 0xFF818181u, 0xFF7F7F7Fu}};
  const Bitmap bw = blackAndWhite(grey, previewThreshold(128));
  // 0x80 is 128, exactly the level, and stays black.
  EXPECT_EQ(bw.pixels, (std::vector<std::uint32_t>{0xFF000000u, 0xFFFFFFFFu, 0xFF000000u}));
}

using PreviewFiles = suite::test::SandboxTest;

TEST_F(PreviewFiles, RenderedSamples) {
  Bitmap colour{40, 20, std::vector<std::uint32_t>(800, 0xFF806040u)};
  Bitmap grey{40, 20, std::vector<std::uint32_t>(800, 0xFF909090u)};
  const std::string res = sandbox.path("res");
  std::filesystem::create_directories(res);
  ASSERT_TRUE(suite::imageio::writeImage(colourSamplePath(res), colour, png()));
  ASSERT_TRUE(suite::imageio::writeImage(greySamplePath(res), grey, png()));
  auto shown = renderPreview(res, {0, 0, 1, 1}, 92, 92);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width, 80);  // wide sample: (92 - 12) / 40
  EXPECT_EQ(shown->height, 40);
  EXPECT_EQ(shown->pixels[100], 0xFF806040u);
  auto bw = renderPreview(res, {2, 0, 1, previewThreshold(128)}, 92, 92);
  ASSERT_TRUE(bw);
  // The sample's own width, not enlarged to 80.
  EXPECT_EQ(bw->width, 40);
  EXPECT_EQ(bw->pixels[0], 0xFFFFFFFFu);  // 0x90 = 144 > 128
  EXPECT_FALSE(renderPreview(sandbox.path("none"), {}, 92, 92));
  // A grey picture of 16 bits per sample gives no black-and-white picture.
  std::string pgm = "P5\n2 1\n65535\n";
  // The length must be given, as the text would otherwise end at its first zero byte.
  pgm += std::string("\xff\xff\x00\x00", 4);
  EXPECT_FALSE(blackAndWhiteSample(sandbox.write("deep.pgm", pgm), 0.5f));
  EXPECT_TRUE(blackAndWhiteSample(greySamplePath(res), 0.5f));
}
