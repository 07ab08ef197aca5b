/*
 * Checks that a page grown by being turned is cut back to the size of its scan. Each case writes a
 * scan and a larger turned page, lets keepPaperSize rewrite the turned file in place, and reads
 * that file back for size, resolution and format. The last checks cover pages with nothing to cut
 * and reuse a scan the cases leave behind.
 */
#include "apps/ocrrunner/core/OCRPaperSize.h"

#include "platform/imageio/ImageIO.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

namespace io = suite::imageio;

namespace {

using PaperSizeTest = suite::test::SandboxTest;

// A white picture with a black pixel at its centre, at 300 dpi.
void writePage(const std::string& path, int w, int h, const char* format, io::WriteOptions::Colour colour) {
  io::Bitmap b{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xffffffffu)};
  b.pixels[static_cast<std::size_t>(h / 2) * w + w / 2] = 0xff000000u;
  io::WriteOptions o;
  o.format = format;
  o.dpiWidth = o.dpiHeight = 300;
  o.colour = colour;
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(io::writeImage(path, b, o));
}

}  // namespace

TEST_F(PaperSizeTest, ATurnedPageIsCutBackToThePaperCentredAndKeepsItsKind) {
  struct Case {
    const char* format;
    const char* ext;
    io::WriteOptions::Colour colour;
    // The sizes are a tenth of Letter at 300 dpi, 2550 by 3300. The first case loses 264 - 255 = 9
    // columns and 337 - 330 = 7 rows.
    int scanW, scanH, turnedW, turnedH, wantW, wantH;
  } cases[] = {
      // A fine turn of a Letter page at 300 dpi.
      {"TIFF", "tiff", io::WriteOptions::Colour::bilevel, 255, 330, 264, 337, 255, 330},
      {"JPEG", "jpg", io::WriteOptions::Colour::grey, 255, 330, 264, 337, 255, 330},
      // A quarter turn on top: the sides swap.
      {"PNG", "png", io::WriteOptions::Colour::asGiven, 255, 330, 337, 264, 330, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string scan = sandbox.path(std::string("scan.") + c.ext);
    const std::string turned = sandbox.path(std::string("turned.") + c.ext);
    writePage(scan, c.scanW, c.scanH, c.format, c.colour);
    writePage(turned, c.turnedW, c.turnedH, c.format, c.colour);
    ASSERT_TRUE(ocrrunner::keepPaperSize(scan, turned));
    const auto source = io::ImageSource::open(turned);
    ASSERT_TRUE(source);
    const auto p = source->properties(0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pixelWidth, c.wantW);
    EXPECT_EQ(p->pixelHeight, c.wantH);
    EXPECT_NEAR(p->dpiWidth.value_or(0), 300, 0.01);
    EXPECT_EQ(source->format(), c.format);
    if (c.colour == io::WriteOptions::Colour::bilevel) {
      EXPECT_EQ(p->bitsPerSample, 1);
      // The centre stays the centre.
      const auto image = source->image(0);
      ASSERT_TRUE(image);
      // The black pixel moves by what is cut at the left and top, halves rounded down: x = 132 - 4
      // = 128 and y = 168 - 3 = 165.
      const int x = c.turnedW / 2 - (c.turnedW - c.wantW) / 2, y = c.turnedH / 2 - (c.turnedH - c.wantH) / 2;
      EXPECT_EQ(image->pixels[static_cast<std::size_t>(y) * c.wantW + x] & 0xffffff, 0u);
    }
  }
  // A page already of its paper's size, or one smaller, is left as it is.
  const std::string small = sandbox.path("small.png");
  writePage(small, 200, 300, "PNG", io::WriteOptions::Colour::asGiven);
  // scan.png is the 255 by 330 scan of the PNG case, larger than this page both ways, so the
  // answer is false; equal sizes answer true.
  EXPECT_FALSE(ocrrunner::keepPaperSize(sandbox.path("scan.png"), small));
  EXPECT_TRUE(ocrrunner::keepPaperSize(small, small));
  EXPECT_FALSE(ocrrunner::keepPaperSize(sandbox.path("missing.png"), small));
}
