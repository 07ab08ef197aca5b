// The image object: saves at a square resolution, grey or RGB by the source
// mode, a refused format retried in RGB, the density helpers, erasing.
#include "apps/importer/import/PZELImage.h"

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxFile.h"
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxZel.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace importer;
namespace fs = std::filesystem;

namespace {

FSSpec specOf(const std::string& path) {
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
  FSSpec s = specOf(path);
  EXPECT_EQ(qxGetFileInfo(&s, &info), 0) << path;
  return info;
}

class PZELImageTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    fs::create_directories(sandbox.path("zeltemp"));
    FSSpec temp = specOf(sandbox.path("zeltemp"));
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
    ASSERT_EQ(image.SaveImage(specOf(path), FInfo{Code("TIFF"), 0}), 0);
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
  EXPECT_EQ(holder.SaveIndexImageByZEL(specOf(grey), FInfo{Code("TIFF"), 0}, rgb, 2), 0);
  EXPECT_EQ(infoOf(grey).mode, 4);
  EXPECT_EQ(holder.SaveIndexImageByZEL(specOf(colour), FInfo{Code("TIFF"), 0}, rgb, 3), 0);
  EXPECT_EQ(infoOf(colour).mode, 8);
  // An unknown type saves TIFF.
  EXPECT_EQ(holder.SaveIndexImageByZEL(specOf(other), FInfo{Code("zzzz"), 0}, rgb, 8), 0);
  EXPECT_EQ(infoOf(other).format, 5);
  EXPECT_EQ(FormatForType(Code("JPEG")), 2);
  EXPECT_EQ(FormatForType(Code("BMPf")), 1);
  qxZelRelease(rgb);

  // JPEG refuses a 16-colour record: saved once more, in RGB.
  PZELImage palette(make(3, 16, 16, 72, 72));
  const std::string jpeg = sandbox.path("p.jpg");
  EXPECT_EQ(palette.SaveImage(specOf(jpeg), FInfo{Code("JPEG"), 0}), 0);
  EXPECT_EQ(infoOf(jpeg).mode, 8);
  // Any other failure: -2.
  PZELImage plain(make(8, 4, 4, 72, 72));
  EXPECT_EQ(plain.SaveImage(specOf(sandbox.path("no/such/folder/a.tif")), FInfo{Code("TIFF"), 0}),
            PZELImage::kSaveFailed);
  PZELImage empty;
  EXPECT_EQ(empty.SaveImage(specOf(jpeg), FInfo{}), PZELImage::kNoRecord);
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
