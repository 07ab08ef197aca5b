// The image object: saves at a square resolution, grey or RGB by the source
// mode, a refused format retried in RGB, the density helpers, erasing.
#include "apps/importer/import/PZELImage.h"

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxFile.h"
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxQem.h"
#include "libs/zelcore/QxZel.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace importer;
namespace fs = std::filesystem;

namespace {

FSSpec pzelSpecOf(const std::string& path) {
  FSSpec s{};
  FSPathMakeSpec(path.c_str(), &s);
  return s;
}

QX_ZEL_TAG* make(std::int16_t mode, int w, int h, int xdpi, int ydpi) {
  QX_ZEL_TAG* r = nullptr;
  EXPECT_EQ(qxZelCreate(&r, mode, w, h, xdpi, ydpi, nullptr), 0);
  return r;
}

QX_IMAGE_INFO_TAG infoOf(const std::string& path) {
  QX_IMAGE_INFO_TAG info{};
  FSSpec s = pzelSpecOf(path);
  EXPECT_EQ(qxGetFileInfo(&s, &info), 0) << path;
  return info;
}

class PZELImageTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    fs::create_directories(sandbox.path("zeltemp"));
    FSSpec temp = pzelSpecOf(sandbox.path("zeltemp"));
    ASSERT_EQ(qxZelInit(&temp), 0);
  }
  void TearDown() override { qxZelTerm(); }
};

}  // namespace

TEST_F(PZELImageTest, SavesAtASquareResolution) {
  struct Case {
    int xdpi, ydpi, width, height, dpi;
  } cases[] = {{300, 150, 500, 800, 150}, {150, 300, 1000, 400, 150}, {200, 200, 1000, 800, 200}};
  for (const Case& c : cases) {
    PZELImage image(make(8, 1000, 800, c.xdpi, c.ydpi));
    const std::string path = sandbox.path("out-" + std::to_string(c.xdpi) + ".tif");
    ASSERT_EQ(image.SaveImage(pzelSpecOf(path), FInfo{Code("TIFF"), 0}), 0);
    const QX_IMAGE_INFO_TAG info = infoOf(path);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(static_cast<int>(info.xResolution), c.dpi);
    EXPECT_EQ(static_cast<int>(info.yResolution), c.dpi);
  }
}

TEST_F(PZELImageTest, GreyOrRGBByTheSourceAndRetriesInRGB) {
  PZELImage holder;
  QX_ZEL_TAG* rgb = make(8, 20, 10, 72, 72);
  const std::string grey = sandbox.path("grey.tif"), colour = sandbox.path("colour.tif"), other = sandbox.path("x.out");
  EXPECT_EQ(holder.SaveIndexImageByZEL(pzelSpecOf(grey), FInfo{Code("TIFF"), 0}, rgb, 2), 0);
  EXPECT_EQ(infoOf(grey).mode, 4);
  EXPECT_EQ(holder.SaveIndexImageByZEL(pzelSpecOf(colour), FInfo{Code("TIFF"), 0}, rgb, 3), 0);
  EXPECT_EQ(infoOf(colour).mode, 8);
  // An unknown type saves TIFF.
  EXPECT_EQ(holder.SaveIndexImageByZEL(pzelSpecOf(other), FInfo{Code("zzzz"), 0}, rgb, 8), 0);
  EXPECT_EQ(infoOf(other).format, 5);
  EXPECT_EQ(FormatForType(Code("JPEG")), 2);
  EXPECT_EQ(FormatForType(Code("BMPf")), 1);
  qxZelRelease(rgb);

  // JPEG refuses a 16-colour record: saved once more, in RGB.
  PZELImage palette(make(3, 16, 16, 72, 72));
  const std::string jpeg = sandbox.path("p.jpg");
  EXPECT_EQ(palette.SaveImage(pzelSpecOf(jpeg), FInfo{Code("JPEG"), 0}), 0);
  EXPECT_EQ(infoOf(jpeg).mode, 8);
  // Any other failure: -2.
  PZELImage plain(make(8, 4, 4, 72, 72));
  EXPECT_EQ(plain.SaveImage(pzelSpecOf(sandbox.path("no/such/folder/a.tif")), FInfo{Code("TIFF"), 0}),
            PZELImage::kSaveFailed);
  PZELImage empty;
  EXPECT_EQ(empty.SaveImage(pzelSpecOf(jpeg), FInfo{}), PZELImage::kNoRecord);
}

TEST_F(PZELImageTest, DensityHelpersAndErasing) {
  float exponent = 1.0f;
  EXPECT_EQ(PZELImage::CalcMid(255, 127, 0, &exponent), 128);
  exponent = 0;
  EXPECT_FLOAT_EQ(PZELImage::CalcGamma(255, 128, 0, &exponent), 1.0f);
  EXPECT_FLOAT_EQ(exponent, 1.0f);
  EXPECT_FLOAT_EQ(PZELImage::CalcGamma(255, 0, 0, &exponent), 0.1f);
  EXPECT_FLOAT_EQ(exponent, 8.0f);

  QX_ZEL_TAG* r = make(8, 100, 100, 72, 72);
  qxZelFill(r, 255, 255, 255, nullptr);
  PZELImage image(r);
  const QDPoint one[] = {{50, 50}};
  image.Erase(one, 3, RGBColor16{0, 0, 0});
  std::uint8_t row[300];
  ASSERT_EQ(qxZelGetTrueHorLine(image.GetPZEL(), 0, 99, 50, row), 0);
  EXPECT_EQ(row[150], 255);  // one point draws nothing
  const QDPoint two[] = {{50, 10}, {50, 90}};
  image.Erase(two, 3, RGBColor16{0, 0, 0});
  int dark = 0;
  for (int y = 40; y < 60; ++y) {
    std::uint8_t line[300];
    qxZelGetTrueHorLine(image.GetPZEL(), 0, 99, y, line);
    dark += line[50 * 3] < 128;
  }
  EXPECT_EQ(dark, 5);  // a width of 3 asks a pen of 4, whose nib the library makes odd
  QX_ZEL_TAG* dense = PZELImage::AutoDensity(image.GetPZEL());
  EXPECT_NE(dense, nullptr);
  qxZelRelease(dense);
}

namespace {

// Every pixel of an RGB record, three bytes a pixel, row after row.
std::vector<std::uint8_t> pixelsOf(QX_ZEL_TAG* r) {
  std::vector<std::uint8_t> all(static_cast<std::size_t>(r->width) * static_cast<std::size_t>(r->height) * 3);
  for (int y = 0; y < r->height; ++y)
    EXPECT_EQ(qxZelGetTrueHorLine(r, 0, r->width - 1, y, all.data() + static_cast<std::size_t>(y) * r->width * 3), 0);
  return all;
}

// The density correction of `r` with the combined channel's levels stretched
// from `low` to `high`, middle and gamma found as the correction finds them.
std::vector<std::uint8_t> densityBetween(QX_ZEL_TAG* r, int low, int high) {
  float exponent = 1.0f;
  std::int16_t lows[4], middles[4], highs[4];
  std::uint16_t outLows[4], outHighs[4];
  float gammas[4];
  for (int c = 0; c < 4; ++c) {
    lows[c] = static_cast<std::int16_t>(low);
    highs[c] = static_cast<std::int16_t>(high);
    middles[c] = static_cast<std::int16_t>(PZELImage::CalcMid(high, 127, low, &exponent));
    outLows[c] = 0;
    outHighs[c] = 255;
    gammas[c] = 1.0f;
  }
  gammas[0] = PZELImage::CalcGamma(highs[0], middles[0], lows[0], &exponent);
  QX_ZEL_TAG* out = nullptr;
  EXPECT_EQ(qxQemDensity(&out, r, nullptr, lows, middles, highs, outLows, outHighs, gammas, 0, nullptr, 0, 0, nullptr), 0);
  if (!out) return {};
  auto pixels = pixelsOf(out);
  qxZelRelease(out);
  return pixels;
}

}  // namespace

TEST_F(PZELImageTest, AutoDensityCutsTenPixelsAtEachEndOfAHundredByHundredImage) {
  // Grey 128 everywhere but row 0, whose red values put exactly ten counts at
  // each end and one more just inside: with a threshold of 10 pixels the
  // levels stop at that one more (29 and 221); a threshold of 9 stops at the
  // ends themselves, one of 11 runs on to the grey.
  QX_ZEL_TAG* r = make(8, 100, 100, 72, 72);
  qxZelFill(r, 128, 128, 128, nullptr);
  std::vector<std::uint8_t> row(300, 128);
  for (int x = 0; x < 10; ++x) row[static_cast<std::size_t>(x * 3)] = 0;
  row[10 * 3] = 30;
  for (int x = 11; x < 21; ++x) row[static_cast<std::size_t>(x * 3)] = 255;
  row[21 * 3] = 220;
  ASSERT_EQ(qxZelPutTrueHorLine(r, 0, 99, 0, row.data()), 0);
  PZELImage image(r);

  QX_ZEL_TAG* dense = PZELImage::AutoDensity(image.GetPZEL());
  ASSERT_NE(dense, nullptr);
  const auto got = pixelsOf(dense);
  qxZelRelease(dense);

  struct Case {
    int threshold, low, high;
    bool expected;
  } cases[] = {{10, 29, 221, true}, {9, 0, 255, false}, {11, 127, 129, false}};
  for (const Case& c : cases) {
    const auto reference = densityBetween(image.GetPZEL(), c.low, c.high);
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(got == reference, c.expected) << "threshold " << c.threshold;
  }
  // The stretch shows in the pixels: the level just inside each cut lands near the ends.
  EXPECT_LE(got[10 * 3], 5);
  EXPECT_GE(got[21 * 3], 250);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[11 * 3], 255);
}
