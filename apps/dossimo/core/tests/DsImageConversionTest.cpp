// Image conversion, resolutions, thumbnails and black-and-white copies.
#include "apps/dossimo/core/DsUtility.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <unistd.h>

namespace io = suite::imageio;

namespace {

// Fills the picture with any RGB colour, not just greys, and makes it opaque. The cast comes
// before the multiplication, so the pixel count is not computed in int.
io::Bitmap grey(int w, int h, std::uint32_t rgb) {
  return io::Bitmap{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xff000000u | rgb)};
}

// What the tests need to know of a written TIFF. Zeros and an empty row mean that the file could
// not be opened.
struct BilevelFacts {
  int bits = 0, samples = 0, width = 0, height = 0;
  float xres = 0, yres = 0;
  std::vector<unsigned char> firstRow;
};

BilevelFacts readTiff(const std::string& path) {
  BilevelFacts f;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return f;
  // libtiff writes through untyped pointers, so these locals must have the exact widths it
  // expects, 16 bits for these tags and 32 for the sizes. They are copied into the int fields
  // afterwards.
  uint16_t bits = 0, samples = 0;
  uint32_t w = 0, h = 0;
  // A TIFF may leave out these two tags; the defaulted call then supplies the standard's value
  // instead of leaving the variable alone.
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetField(tif, TIFFTAG_XRESOLUTION, &f.xres);
  TIFFGetField(tif, TIFFTAG_YRESOLUTION, &f.yres);
  f.bits = bits;
  f.samples = samples;
  f.width = static_cast<int>(w);
  f.height = static_cast<int>(h);
  // The size is in bytes: a row of 10 one-bit pixels takes 2.
  f.firstRow.resize(static_cast<std::size_t>(TIFFScanlineSize(tif)));
  TIFFReadScanline(tif, f.firstRow.data(), 0, 0);
  TIFFClose(tif);
  return f;
}

class DsImageConversionTest : public suite::test::SandboxTest {
 protected:
  DsUtility u;
  // Writes a test picture with the same resolution both ways. Without dpi none is set, which the
  // fallback to 72 is tested with.
  std::string image(const std::string& name, const io::Bitmap& b, std::optional<double> dpi = std::nullopt) {
    io::WriteOptions o;
    o.dpiWidth = dpi;
    o.dpiHeight = dpi;
    const std::string path = sandbox.path(name);
    EXPECT_TRUE(io::writeImage(path, b, o));
    return path;
  }
};

TEST_F(DsImageConversionTest, MidGreySplitsAtOneHundredTwentyEight) {
  // Columns: 127 grey, 128 grey, pure red (luminance 76), pure green (150),
  // white, black, then 127/128 grey again to fill a second byte partly.
  io::Bitmap b{10, 2, {}};
  const std::uint32_t row[10] = {0x7f7f7f, 0x808080, 0xff0000, 0x00ff00, 0xffffff,
                                 0x000000, 0x7f7f7f, 0x808080, 0x808080, 0x7f7f7f};
  for (int y = 0; y < 2; ++y)
    for (std::uint32_t px : row) b.pixels.push_back(0xff000000u | px);
  const std::string src = image("grey.png", b);
  const std::string out = sandbox.path("bw.tif");
  // The results used in this test: 1 for a call that went through, also in a mode that writes
  // nothing, 2 when the source is already 1-bit, and -1 when it cannot be read.
  ASSERT_EQ(u.convertImageToGrayOrBWTIFF(src, out, 1), 1);
  const BilevelFacts f = readTiff(out);
  EXPECT_EQ(f.bits, 1);
  EXPECT_EQ(f.samples, 1);
  EXPECT_EQ(f.width, 10);
  ASSERT_EQ(f.firstRow.size(), 2u);
  // white = 1: bits 0 1 0 1 1 0 0 1 | 1 0
  EXPECT_EQ(f.firstRow[0], 0b01011001);
  // Only the top two bits of the second byte are pixels 9 and 10, here 128 and 127 grey, giving 1
  // and 0. The mask drops the six padding bits.
  EXPECT_EQ(f.firstRow[1] & 0xc0, 0b10000000);

  // The copy of a 1-bit image is the image itself: nothing is written.
  const std::string again = sandbox.path("again.tif");
  EXPECT_EQ(u.convertImageToGrayOrBWTIFF(out, again, 1), 2);
  EXPECT_NE(::access(again.c_str(), F_OK), 0);
  // Other modes write nothing.
  EXPECT_EQ(u.convertImageToGrayOrBWTIFF(src, again, 0), 1);
  EXPECT_NE(::access(again.c_str(), F_OK), 0);
  // A source that cannot be read is reported.
  EXPECT_EQ(u.convertImageToGrayOrBWTIFF(sandbox.write("junk.png", "junk"), again, 1), -1);
  EXPECT_NE(::access(again.c_str(), F_OK), 0);
}

TEST_F(DsImageConversionTest, TheCopyKeepsTheScanResolutionRoundedUp) {
  const std::string src = image("scan.png", grey(2550, 4, 0x3399cc), 300);
  const std::string out = sandbox.path("scan-bw.tif");
  ASSERT_EQ(u.convertImageToGrayOrBWTIFF(src, out, 1), 1);
  const BilevelFacts f = readTiff(out);
  // (2550 x 72 + 611) / 612
  EXPECT_NEAR(f.xres, (2550.0 * 72 + 611) / 612, 0.01);
  // 2550 pixels at 300 dpi are 8.5 inches, or 612 points. 2550 x 72 = 183600, and divided by 612
  // that is exactly 300; with 611 added it is 184211 / 612 = 300.998. So even an exact resolution
  // comes out almost one higher.
  EXPECT_NEAR(f.xres, 300.998, 0.001);
  EXPECT_NEAR(f.yres, f.xres, 1e-6);
}

TEST_F(DsImageConversionTest, AZeroResolutionIsWrittenAsOneHundredFifty) {
  const std::string src = image("in.png", grey(8, 8, 0x336699), 72);
  struct Case {
    DsSize dpi;
    double want_w, want_h;
  };
  // One zero is enough to replace both values: 0 x 300 becomes 150 x 150, not 150 x 300. Two
  // non-zero values are kept, even when they differ.
  const Case cases[] = {{{0, 300}, 150, 150}, {{300, 0}, 150, 150}, {{0, 0}, 150, 150}, {{200, 100}, 200, 100}};
  for (const Case& c : cases) {
    const std::string out = sandbox.path("out.tiff");
    ASSERT_EQ(u.convertAndSaveImage(src, out, 1, c.dpi), 1);
    auto props = io::ImageSource::open(out)->properties(0);
    // The resolution is optional in the properties, so its presence is asserted before it is
    // dereferenced.
    ASSERT_TRUE(props && props->dpiWidth && props->dpiHeight);
    EXPECT_NEAR(*props->dpiWidth, c.want_w, 0.5) << c.dpi.width << "x" << c.dpi.height;
    EXPECT_NEAR(*props->dpiHeight, c.want_h, 0.5);
    EXPECT_EQ(u.fileResolution(out).width, static_cast<int>(c.want_w));
  }
}

TEST_F(DsImageConversionTest, TypeNumbersChooseTheFormat) {
  const std::string src = image("in.png", grey(8, 8, 0x336699), 72);
  struct Case {
    int type;
    const char* name;
    const char* format;
  };
  // The number decides the format, not the name, hence the meaningless .x. Only k.tga has its real
  // extension, as TGA has no signature at its start to be known by. The unlisted number 99 falls
  // back to JPEG, and 1 and 6 both give TIFF.
  const Case cases[] = {{0, "a.x", "JPEG"}, {1, "b.x", "TIFF"}, {2, "i.x", "PICT"}, {3, "c.x", "BMP"},
                        {4, "d.x", "PNG"},  {5, "e.x", "GIF"},  {6, "f.x", "TIFF"}, {7, "j.x", "JP2"},
                        {9, "k.tga", "TGA"},  {10, "l.x", "SGI"}, {11, "m.x", "PSD"}, {99, "g.x", "JPEG"}};
  for (const Case& c : cases) {
    ASSERT_EQ(u.convertAndSaveImage(src, sandbox.path(c.name), c.type, DsSize{72, 72}), 1) << c.type;
    io::Error error;
    auto written = io::ImageSource::open(sandbox.path(c.name), &error);
    ASSERT_TRUE(written) << c.type << ": " << error.message;
    EXPECT_EQ(written->format(), c.format) << c.type;
  }
  ASSERT_EQ(u.convertAndSaveImage(src, sandbox.path("h.pdf"), 12, DsSize{72, 72}), 1);
  EXPECT_EQ(suite::pdf::Document::open(sandbox.path("h.pdf"))->pageCount(), 1);
  // The two lookups number their types differently: 5 is PDF for image conversion but GIF for file
  // conversion, where PDF is 12. A number must not be carried from one to the other.
  EXPECT_EQ(DsUtility::imageTypeForImageConversion(5), "com.adobe.pdf");
  EXPECT_EQ(DsUtility::imageTypeForImageConversion(6), "com.compuserve.gif");
  EXPECT_EQ(DsUtility::imageTypeForImageConversion(7), "public.tiff");
  EXPECT_EQ(DsUtility::imageTypeForFileConversion(12), "com.adobe.pdf");
  EXPECT_EQ(DsUtility::imageTypeForFileConversion(5), "com.compuserve.gif");

  // Failures answer -1 and leave nothing behind.
  EXPECT_EQ(u.convertAndSaveImage(sandbox.path("none.png"), sandbox.path("z.tif"), 1, DsSize{72, 72}), -1);
  EXPECT_EQ(u.convertAndSaveImage(src, sandbox.path("no/such/folder.tif"), 1, DsSize{72, 72}), -1);
  EXPECT_EQ(u.convertAndSaveImage(nullptr, nullptr, sandbox.path("z.tif"), 1, 72), -1);
  // Two of the failing calls named z.tif, one with a missing source and one with no image at all.
  EXPECT_NE(::access(sandbox.path("z.tif").c_str(), F_OK), 0);
}

TEST_F(DsImageConversionTest, QualityIsWrittenOnlyOnceAsked) {
  DsUtility::ImageSaveProperties p = u.saveMetaAndOpts(DsSize{300, 200});
  EXPECT_EQ(p.dpiWidth, 300);
  EXPECT_EQ(p.dpiHeight, 200);
  // quality is an optional and stays empty until isNeedQualityValue is set.
  EXPECT_FALSE(p.quality);
  u.setQualityValue(0.5f);
  u.isNeedQualityValue = true;
  EXPECT_EQ(u.saveMetaAndOpts(DsSize{300, 200}).quality, 0.5f);
  // This variant takes one dpi for both directions and gives a quality of 0, although 0.5 was set
  // just before.
  EXPECT_EQ(u.saveMetaAndOpts1(96).quality, 0.0f);
  EXPECT_EQ(u.saveMetaAndOpts1(96).dpiHeight, 96);
}

TEST_F(DsImageConversionTest, ResolutionsAndThumbnails) {
  const std::string none = image("none.png", grey(300, 200, 0x808080));
  EXPECT_EQ(u.fileResolution(none).width, 72);
  EXPECT_EQ(u.fileResolution(none).height, 72);
  // A missing file gets the same 72 as a file without a resolution, so 72 does not prove that a
  // file was read. The old function answers 0 instead.
  EXPECT_EQ(u.fileResolution(sandbox.path("missing.png")).width, 72);
  EXPECT_EQ(u.fileResolution_old(none).width, 0);
  const std::string scan = image("scan.tif", grey(300, 200, 0x808080), 299.6);
  // 299.6 is cut to 299, not rounded to 300.
  EXPECT_EQ(u.fileResolution(scan).width, 299);

  auto thumb = u.createThumbnailAtPath(none, DsSize{200, 150});
  ASSERT_TRUE(thumb);
  // The larger side asked for, 200, bounds the picture's longer side: 300 x 200 shrinks by 200 /
  // 300, and the height of 133.3 is cut to 133.
  EXPECT_EQ(thumb->width, 200);
  EXPECT_EQ(thumb->height, 133);
  auto tall = u.createThumbnailAtPath(none, DsSize{200, 300.9});
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->width, 300);  // never larger than the picture itself
  EXPECT_FALSE(u.createThumbnailAtPath(sandbox.path("missing.png"), DsSize{64, 64}));
}

TEST_F(DsImageConversionTest, SamplesArePackedIntoBits) {
  // Eleven samples fill one byte and three bits of a second. The two samples equal to 100 are the
  // ones that tell the modes apart at that threshold.
  const unsigned char src[11] = {0, 10, 200, 255, 100, 101, 99, 100, 250, 0, 150};
  struct Case {
    int threshold;
    bool mode;
    unsigned char want0, want1;
  };
  // With mode true a sample equal to the threshold sets its bit, with false it does not. The last
  // two rows are extremes that go beyond this comparison: at 255 with true even the sample 255 is
  // cleared, and at 0 with false even the samples 0 are set.
  const Case cases[] = {
      {100, true, 0b00111101, 0b10100000},   // below 100 clears
      {100, false, 0b00110100, 0b10100000},  // above 100 sets
      {255, true, 0x00, 0x00},               // every bit cleared
      {0, false, 0xff, 0xe0},                // every bit set, unused bits 0
  };
  for (const Case& c : cases) {
    // The filler makes untouched bytes and leftover bits visible, since the five unused bits of
    // the second byte must be written as 0.
    unsigned char dst[3] = {0x5a, 0x5a, 0x5a};
    DataConvert8to1(dst, src, 11, c.threshold, c.mode);
    EXPECT_EQ(dst[0], c.want0) << c.threshold << " " << c.mode;
    EXPECT_EQ(dst[1], c.want1) << c.threshold << " " << c.mode;
    EXPECT_EQ(dst[2], 0x5a);  // nothing past the last partial byte
  }
}

}  // namespace
