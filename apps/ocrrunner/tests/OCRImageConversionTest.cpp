// Every scan image type written from a rendered page and read back.
#include "apps/ocrrunner/core/OCRQXController.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lets a smart pointer own a library record, so a failed ASSERT, which returns from the test at
// once, still releases it.
struct Release {
  void operator()(QX_ZEL_TAG* image) const { qxZelRelease(image); }
};
using Record = std::unique_ptr<QX_ZEL_TAG, Release>;

// The library is started before each test body and ended after it. Records are locals of the body,
// so they are released while the library is still up; one kept as a fixture member would outlive
// TearDown.
class OCRImageConversionTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override { ASSERT_EQ(qxZelInit(nullptr), 0); }
  void TearDown() override { qxZelTerm(); }

  // A 300-dpi page of the given mode with a dark band across it.
  Record page(int16_t mode, int width = 250, int height = 120) {
    QX_ZEL_TAG* image = nullptr;
    // EXPECT, because gtest's ASSERT macros only compile in functions that return void.
    EXPECT_EQ(qxZelCreate(&image, mode, width, height, 300, 300, nullptr), 0);
    Record record(image);
    for (int y = 0; y < height; ++y) {
      // For a height of 120 the band covers rows 41 to 59.
      const bool dark = y > height / 3 && y < height / 2;
      if (mode == QX_MODE_BILEVEL) {
        // One bit a pixel, rounded up to whole bytes: 250 pixels take 32 bytes and leave 6 spare
        // bits at the end.
        std::vector<uint8_t> row((width + 7) / 8, dark ? 0xFF : 0x00);  // 1 is black
        EXPECT_EQ(qxZelPutHorLine(image, 0, width - 1, y, row.data()), 0);
      } else if (mode == QX_MODE_GRAY256) {
        std::vector<uint8_t> row(width, dark ? 20 : 230);
        EXPECT_EQ(qxZelPutHorLine(image, 0, width - 1, y, row.data()), 0);
      } else {
        // Four bytes a pixel, of which the first stays 0 and the other three hold the colour. The
        // last one follows x, so a page 250 wide has 250 light and 250 dark colours: 500, more
        // than the 256 a GIF palette holds, which makes the GIF case reduce them.
        std::vector<uint8_t> row(size_t(width) * 4);
        for (int x = 0; x < width; ++x) {
          row[4 * x + 1] = dark ? 200 : 240;
          row[4 * x + 2] = dark ? 30 : 240;
          row[4 * x + 3] = static_cast<uint8_t>(x);
        }
        EXPECT_EQ(qxZelPutHorLine(image, 0, width - 1, y, row.data()), 0);
      }
    }
    return record;
  }

  // ImageMagick's identify: "<format> <w>x<h> <depth> <type> <xres>x<yres> <units>".
  static std::string identify(const std::string& path) {
    // The resolution is rounded because some formats store it in whole pixels per metre: 300 dpi
    // becomes 11811, which reads as 118.11 per cm. "[0]" asks for the first picture only, so the
    // answer is one line of text.
    const auto r = suite::test::runProgram(
        "/usr/bin/identify", {"-format", "%m %wx%h %z %[type] %[fx:round(resolution.x)]x%[fx:round(resolution.y)] %U",
                              path + "[0]"});
    // The failure text takes the answer's place, so the comparison that fails shows why.
    return r.exitCode == 0 ? r.out : "identify failed: " + r.err;
  }
};

// The luminance quantisation table's first entry libjpeg makes for quality 85.
int jpegLumaTableFirst(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  jpeg_decompress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f);
  jpeg_read_header(&info, TRUE);
  // Reading the header is enough to fill the tables. The first entry of the standard table is 16;
  // quality 85 scales it by 30 percent, (16 * 30 + 50) / 100 = 5, and quality 75 by 50 percent,
  // giving 8. A file without the table gives -1, which matches no quality.
  const int q = info.quant_tbl_ptrs[0] ? info.quant_tbl_ptrs[0]->quantval[0] : -1;
  jpeg_destroy_decompress(&info);
  std::fclose(f);
  return q;
}

// Each file is judged by separate readers: ImageMagick for format, depth and resolution,
// ImageSource for the size, and for some types the library's own qxOpenFile.
TEST_F(OCRImageConversionTest, EveryTypeReadsBackInItsFormatSizeDepthAndResolution) {
  OCRQXController controller;
  struct Case {
    int type;
    int16_t mode;
    std::string expected;  // identify's answer
  };
  // identify gives resolution in the unit the file keeps (118 per cm is 300 dpi); GIF,
  // SGI and TGA keep none; palette files report a depth of 8 whatever their size.
  const std::vector<Case> cases = {
      {0, QX_MODE_RGB, "JPEG 250x120 8 TrueColor 300x300 PixelsPerInch"},
      {0, QX_MODE_BILEVEL, "JPEG 250x120 8 Grayscale 300x300 PixelsPerInch"},
      {1, QX_MODE_RGB, "JP2 250x120 8 TrueColor 0x0 Undefined"},
      {2, QX_MODE_BILEVEL, "TIFF 250x120 1 Bilevel 300x300 PixelsPerInch"},
      {2, QX_MODE_GRAY256, "TIFF 250x120 8 Grayscale 300x300 PixelsPerInch"},
      {2, QX_MODE_RGB, "TIFF 250x120 8 TrueColor 300x300 PixelsPerInch"},
      {3, QX_MODE_BILEVEL, "BMP3 250x120 1 Bilevel 118x118 PixelsPerCentimeter"},
      {3, QX_MODE_RGB, "BMP3 250x120 8 TrueColor 118x118 PixelsPerCentimeter"},
      {4, QX_MODE_BILEVEL, "PNG 250x120 8 Bilevel 118x118 PixelsPerCentimeter"},
      {4, QX_MODE_GRAY256, "PNG 250x120 8 Grayscale 118x118 PixelsPerCentimeter"},
      {6, QX_MODE_BILEVEL, "GIF 250x120 8 Bilevel 0x0 Undefined"},
      {6, QX_MODE_RGB, "GIF 250x120 8 Palette 0x0 Undefined"},
      {7, QX_MODE_RGB, "PICT 250x120 8 TrueColor 72x72 Undefined"},
      {8, QX_MODE_RGB, "PSD 250x120 8 TrueColor 300x300 PixelsPerInch"},
      {9, QX_MODE_RGB, "SGI 250x120 8 TrueColor 0x0 Undefined"},
      {10, QX_MODE_RGB, "TGA 250x120 8 TrueColor 0x0 Undefined"},
  };
  for (const Case& c : cases) {
    // Type and mode both go into the name, since several types are written in more than one mode
    // and each case needs a file of its own.
    const std::string path = sandbox.path("out" + std::to_string(c.type) + "-" + std::to_string(c.mode) +
                                          controller.fileSuffix(c.type));
    SCOPED_TRACE(path);
    Record image = page(c.mode);
    ASSERT_EQ(controller.convertAndSaveImage(image.get(), path, c.type, 300.0f), 1);
    EXPECT_EQ(identify(path), c.expected);
    auto source = suite::imageio::ImageSource::open(path);
    ASSERT_TRUE(source);
    const auto props = source->properties(0);
    ASSERT_TRUE(props);
    EXPECT_EQ(props->pixelWidth, 250);
    EXPECT_EQ(props->pixelHeight, 120);
    // Our own readers: the mode (depth) and the resolution of the formats that keep one.
    if (c.type == 0 || c.type == 2 || c.type == 3 || c.type == 4 || c.type == 7) {
      FSSpec spec{};
      FSPathMakeSpec(path.c_str(), &spec);
      QX_ZEL_TAG* read = nullptr;
      ASSERT_EQ(qxOpenFile(&spec, &read, nullptr, 0, 0, nullptr), 0);
      Record back(read);
      EXPECT_EQ(back->xResolution, 300);
      // This holds for PICT as well, where identify answers only 72, and for BMP and PNG, whose
      // whole pixels per metre must come back as exactly 300.
      EXPECT_EQ(back->yResolution, 300);
      if (c.mode == QX_MODE_BILEVEL) {
        // JPEG has no one-bit samples, so a bilevel page comes back as grey.
        EXPECT_EQ(back->mode, c.type == 0 ? QX_MODE_GRAY256 : QX_MODE_BILEVEL);
      }
    }
    if (c.type == 0) {
      EXPECT_EQ(jpegLumaTableFirst(path), 5);  // libjpeg's table for quality 85 (75 gives 8)
    }
    EXPECT_EQ(image->xResolution, 300);  // the caller's page is left as it was
  }
}

// 600 by 300 pixels at 300 dpi are 2 by 1 inches, which is 144 by 72 points.
TEST_F(OCRImageConversionTest, PdfIsOnePageOfThePictureSizeInPoints) {
  OCRQXController controller;
  Record image = page(QX_MODE_GRAY256, 600, 300);
  const std::string path = sandbox.path("page.pdf");
  ASSERT_EQ(controller.convertAndSaveImage(image.get(), path, 5, 300.0f), 1);
  auto doc = suite::pdf::Document::open(path);
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->pageCount(), 1);
  const auto size = doc->pageSize(0);
  ASSERT_TRUE(size);
  EXPECT_NEAR(size->width, 144.0, 0.01);
  EXPECT_NEAR(size->height, 72.0, 0.01);
}

TEST_F(OCRImageConversionTest, FailuresGiveMinusOneAndLeaveNoFile) {
  OCRQXController controller;
  Record image = page(QX_MODE_RGB, 20, 10);
  // A folder with a file in it takes the name of a later target, so a writer that replaced it
  // would lose "keep".
  sandbox.write("folder.jpg/keep", "kept");
  const std::string existing = sandbox.write("old.jpg", "old");
  struct Case {
    QX_ZEL_TAG* image;
    std::string path;
  };
  // In order: no image, an empty path, a relative path, a missing parent folder, a path that is a
  // folder, and a name of 252 + 5 = 257 bytes, over the usual limit of 255 for one name.
  for (const Case& c : {Case{nullptr, sandbox.path("a.jpg")}, Case{image.get(), ""}, Case{image.get(), "rel.jpg"},
                        Case{image.get(), sandbox.path("missing/a.png")}, Case{image.get(), sandbox.path("folder.jpg")},
                        Case{image.get(), sandbox.path(std::string(252, 'n') + ".tiff")}}) {
    EXPECT_EQ(controller.convertAndSaveImage(c.image, c.path, 2, 300.0f), -1) << c.path;
  }
  // A record of no mode the library knows is refused by every writer.
  const int16_t mode = image->mode;
  image->mode = 0;
  for (int type = 0; type <= 10; ++type)
    EXPECT_EQ(controller.convertAndSaveImage(image.get(), sandbox.path("bad" + std::to_string(type)), type, 300.0f), -1)
        << type;
  // The true mode must be back before the last conversion below, which uses the same record and
  // has to succeed.
  image->mode = mode;
  EXPECT_EQ(suite::test::readAll(sandbox.path("folder.jpg/keep")), "kept");
  EXPECT_EQ(suite::test::readAll(existing), "old");
  // Neither a half-written "bad" file nor a hidden temporary one may remain after the refusals.
  for (const auto& e : fs::directory_iterator(sandbox.root())) {
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
    EXPECT_NE(e.path().filename().string().substr(0, 3), "bad") << e.path();
  }
  // An unknown type writes JPEG, as the type table says.
  const std::string other = sandbox.path("other.jpg");
  // The resolution passed here, 150, differs from the record's 300; only the format is checked.
  ASSERT_EQ(controller.convertAndSaveImage(image.get(), other, 42, 150.0f), 1);
  EXPECT_EQ(identify(other).substr(0, 4), "JPEG");
}

}  // namespace
