#include "platform/imageio/ImageIO.h"
#include "platform/files/MacTypes.h"
#include "tools/testkit/Sandbox.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace io = suite::imageio;

namespace {

constexpr std::uint32_t kRed = 0xffff0000, kBlue = 0xff0000ff, kGreen = 0xff00ff00;

// A picture whose left part is `left` and right part `right`.
io::Bitmap split(int w, int h, std::uint32_t left, std::uint32_t right) {
  io::Bitmap b{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.pixels[static_cast<std::size_t>(y) * w + x] = x < w / 2 ? left : right;
  return b;
}

std::uint32_t at(const io::Bitmap& b, int x, int y) { return b.pixels[static_cast<std::size_t>(y) * b.width + x]; }

// Channels within a tolerance (lossy formats).
bool near(std::uint32_t a, std::uint32_t b, int tolerance = 40) {
  for (int shift : {0, 8, 16, 24})
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tolerance)
      return false;
  return true;
}

class ImageIOTest : public suite::test::SandboxTest {
 protected:
  std::string make(const std::string& name, const std::vector<io::Bitmap>& frames, io::WriteOptions options = {}) {
    const std::string path = sandbox.path(name);
    io::Error error;
    EXPECT_TRUE(io::writeImages(path, frames, options, &error)) << error.message;
    return path;
  }
};

// A 3000 x 2000 JPEG, red on the left half and blue on the right, written
// once by writeImage (quality 75) and committed: encoding it in every run
// costs seconds.
const char* const kHalvesJpeg = "platform/imageio/tests/fixtures/halves-3000x2000.jpg";

TEST_F(ImageIOTest, LargeJpegThumbnailKeepsProportions) {
  const std::string path = suite::test::fixture(kHalvesJpeg);
  io::Error error;
  auto source = io::ImageSource::open(path, &error);
  ASSERT_TRUE(source) << error.message;
  EXPECT_EQ(source->format(), "JPEG");
  EXPECT_EQ(source->count(), 1);
  auto p = source->properties(0);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->pixelWidth, 3000);
  EXPECT_EQ(p->pixelHeight, 2000);
  auto thumb = source->thumbnail(0, 250, &error);
  ASSERT_TRUE(thumb) << error.message;
  EXPECT_EQ(thumb->width, 250);
  EXPECT_EQ(thumb->height, 167);
  EXPECT_TRUE(near(at(*thumb, 20, 80), kRed));
  EXPECT_TRUE(near(at(*thumb, 230, 80), kBlue));
}

TEST_F(ImageIOTest, ThumbnailIsNeverLargerThanTheImage) {
  const std::string path = make("small.png", {split(100, 80, kRed, kGreen)});
  auto source = io::ImageSource::open(path);
  ASSERT_TRUE(source);
  auto thumb = source->thumbnail(0, 250);
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->width, 100);
  EXPECT_EQ(thumb->height, 80);
  EXPECT_EQ(at(*thumb, 10, 10), kRed);  // lossless: exact
  EXPECT_EQ(at(*thumb, 90, 70), kGreen);
  EXPECT_FALSE(source->thumbnail(0, 0));
}

TEST_F(ImageIOTest, MultiPageTiffPagesHaveTheirOwnSizes) {
  const std::string path =
      make("pages.tif", {split(300, 200, kRed, kRed), split(120, 240, kGreen, kGreen), split(50, 50, kBlue, kBlue)});
  auto source = io::ImageSource::open(path);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->format(), "TIFF");
  ASSERT_EQ(source->count(), 3);
  const int sizes[3][2] = {{300, 200}, {120, 240}, {50, 50}};
  const std::uint32_t colours[3] = {kRed, kGreen, kBlue};
  for (int i = 0; i < 3; ++i) {
    auto p = source->properties(i);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pixelWidth, sizes[i][0]);
    EXPECT_EQ(p->pixelHeight, sizes[i][1]);
    auto image = source->image(i);
    ASSERT_TRUE(image) << i;
    EXPECT_EQ(image->width, sizes[i][0]);
    EXPECT_EQ(at(*image, 5, 5), colours[i]);
    auto thumb = source->thumbnail(i, 60);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(std::max(thumb->width, thumb->height), std::min(60, std::max(sizes[i][0], sizes[i][1])));
    EXPECT_EQ(at(*thumb, 2, 2), colours[i]);
  }
  io::Error error;
  EXPECT_FALSE(source->thumbnail(3, 60, &error));
  EXPECT_EQ(error.code, io::ErrorCode::badIndex);
  EXPECT_FALSE(source->properties(-1));
}

TEST_F(ImageIOTest, ResolutionIsReportedInDotsPerInch) {
  struct Case {
    const char* name;
    std::optional<double> dpiX, dpiY;
    std::optional<double> wantX, wantY;
  };
  const Case cases[] = {
      {"tagged.tif", 299.6, 300.2, 299.6, 300.2},
      {"tagged.png", 299.6, 300.2, 299.6, 300.2},  // stored per metre: within a tenth
      {"tagged.jpg", 150, 200, 150, 200},
      {"plain.png", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    io::WriteOptions options;
    options.dpiWidth = c.dpiX;
    options.dpiHeight = c.dpiY;
    const std::string path = make(c.name, {split(20, 10, kRed, kBlue)}, options);
    auto source = io::ImageSource::open(path);
    ASSERT_TRUE(source) << c.name;
    auto p = source->properties(0);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->dpiWidth.has_value(), c.wantX.has_value()) << c.name;
    if (c.wantX) {
      EXPECT_NEAR(*p->dpiWidth, *c.wantX, 0.1) << c.name;
      EXPECT_NEAR(*p->dpiHeight, *c.wantY, 0.1) << c.name;
    }
  }
}

TEST_F(ImageIOTest, ThumbnailIsTurnedUprightByItsOrientation) {
  io::WriteOptions options;
  options.orientation = 6;  // stored turned a quarter to the left: show it turned right
  const std::string path = make("turned.tif", {split(200, 100, kRed, kBlue)}, options);
  auto source = io::ImageSource::open(path);
  ASSERT_TRUE(source);
  auto p = source->properties(0);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->orientation, 6);
  EXPECT_EQ(p->pixelWidth, 200);  // as stored
  auto thumb = source->thumbnail(0, 100);
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->width, 50);
  EXPECT_EQ(thumb->height, 100);
  EXPECT_EQ(at(*thumb, 25, 10), kRed);  // the stored left half is now on top
  EXPECT_EQ(at(*thumb, 25, 90), kBlue);
}

TEST_F(ImageIOTest, AlphaSurvivesAWriteAndRead) {
  io::Bitmap b = split(4, 2, 0x80112233, 0xff445566);
  const std::string path = make("alpha.png", {b});
  auto source = io::ImageSource::open(path);
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->properties(0)->hasAlpha);
  auto image = source->image(0);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels, b.pixels);
}

TEST_F(ImageIOTest, BadFilesGiveErrorsNotCrashes) {
  std::string jpegStart = "\xff\xd8\xff\xe0";
  std::string truncated;
  {
    const std::string good = make("good.jpg", {split(64, 64, kRed, kBlue)});
    truncated = suite::test::readAll(good).substr(0, 200);
  }
  struct Case {
    const char* name;
    std::string bytes;
    io::ErrorCode code;
  };
  const Case cases[] = {
      {"garbage.jpg", jpegStart + std::string(500, '\x13'), io::ErrorCode::corrupt},
      {"cut.jpg", truncated, io::ErrorCode::corrupt},
      {"empty.png", "", io::ErrorCode::corrupt},
      {"text.jpg", "just some words, no picture\n", io::ErrorCode::corrupt},
      {"notes.txt", "just some words\n", io::ErrorCode::unsupportedFormat},
      // Drawing commands are never run: read as what the name says, they are no JPEG.
      {"drawing.jpg", "push graphic-context\nviewbox 0 0 10 10\npop graphic-context\n", io::ErrorCode::corrupt},
      {"drawing.mvg", "push graphic-context\nviewbox 0 0 10 10\npop graphic-context\n",
       io::ErrorCode::unsupportedFormat},
      {"page.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>",
       io::ErrorCode::unsupportedFormat},
  };
  for (const Case& c : cases) {
    const std::string path = sandbox.write(c.name, c.bytes);
    io::Error error;
    auto source = io::ImageSource::open(path, &error);
    std::optional<io::Bitmap> thumb;
    if (source) thumb = source->thumbnail(0, 100, &error);
    EXPECT_FALSE(thumb) << c.name;
    EXPECT_EQ(error.code, c.code) << c.name << ": " << error.message;
    EXPECT_FALSE(error.message.empty()) << c.name;
  }
}

TEST_F(ImageIOTest, MissingFoldersAndPipesAreRefused) {
  io::Error error;
  EXPECT_FALSE(io::ImageSource::open(sandbox.path("none.jpg"), &error));
  EXPECT_EQ(error.code, io::ErrorCode::notFound);
  EXPECT_FALSE(io::ImageSource::open(sandbox.root(), &error));
  EXPECT_EQ(error.code, io::ErrorCode::unreadable);
  const std::string fifo = sandbox.path("pipe.jpg");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(io::ImageSource::open(fifo, &error));  // returns at once: nobody writes to it
  EXPECT_EQ(error.code, io::ErrorCode::unreadable);
}

TEST_F(ImageIOTest, FileNamesAreTakenLiterally) {
  for (const char* name : {"page[1].png", "scan%d.png", "png:odd.png", "a b #1.png"}) {
    const std::string path = make(name, {split(10, 10, kGreen, kGreen)});
    io::Error error;
    auto source = io::ImageSource::open(path, &error);
    ASSERT_TRUE(source) << name << ": " << error.message;
    auto image = source->image(0);
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(at(*image, 1, 1), kGreen);
  }
}

TEST_F(ImageIOTest, ImagesOverTheLimitsAreRefused) {
  const std::string path = make("wide.png", {split(3000, 20, kRed, kBlue)});
  const io::ResourceLimits saved = io::resourceLimits();
  io::ResourceLimits tight = saved;
  tight.width = 1000;
  io::setResourceLimits(tight);
  io::Error error;
  std::optional<io::Bitmap> image;
  if (auto source = io::ImageSource::open(path, &error)) image = source->image(0, &error);
  io::setResourceLimits(saved);
  EXPECT_FALSE(image);
  EXPECT_EQ(error.code, io::ErrorCode::tooLarge) << error.message;
  auto source = io::ImageSource::open(path);  // fine again with the usual limits
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->image(0));
}

TEST_F(ImageIOTest, WritingRefusesWhatItCannotWrite) {
  io::Error error;
  EXPECT_FALSE(io::writeImage(sandbox.path("x.svg"), split(4, 4, kRed, kRed), {}, &error));
  EXPECT_EQ(error.code, io::ErrorCode::unsupportedFormat);
  io::Bitmap bad{4, 4, std::vector<std::uint32_t>(3)};
  EXPECT_FALSE(io::writeImage(sandbox.path("x.png"), bad, {}, &error));
  EXPECT_EQ(error.code, io::ErrorCode::writeFailed);
  EXPECT_FALSE(io::writeImage(sandbox.path("no/such/folder/x.png"), split(4, 4, kRed, kRed), {}, &error));
  EXPECT_EQ(error.code, io::ErrorCode::writeFailed);
  io::WriteOptions asGif;
  asGif.format = "gif";
  EXPECT_TRUE(io::writeImage(sandbox.path("named.png"), split(4, 4, kRed, kRed), asGif, &error)) << error.message;
  auto source = io::ImageSource::open(sandbox.path("named.png"));
  ASSERT_TRUE(source);
  EXPECT_EQ(source->format(), "GIF");  // the content decides, not the name
}

std::string command(const std::string& line) {
  std::string out;
  if (FILE* p = ::popen((line + " 2>&1").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

// What `identify` (the image library's own program) reads of a file.
std::string identify(const std::string& format, const std::string& path) {
  return command("identify -format '" + format + "' '" + path + "'");
}

TEST_F(ImageIOTest, GreyAndBilevelPagesKeepTheirDepth) {
  // Grey levels 0..255 across; bilevel keeps only which side of 128 a pixel
  // lies on.
  io::Bitmap ramp{256, 4, std::vector<std::uint32_t>(256 * 4)};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 256; ++x) ramp.pixels[static_cast<std::size_t>(y) * 256 + x] = 0xff000000u | 0x010101u * x;
  using C = io::WriteOptions::Colour;
  using Z = io::WriteOptions::Compression;
  struct Case {
    const char* name;
    C colour;
    Z compression;
    const char* depth;  // bits per sample read back
    const char* compressionRead;
  };
  const std::vector<Case> cases = {
      {"grey.tiff", C::grey, Z::asDefault, "8", "None"},   {"bw.tiff", C::bilevel, Z::asDefault, "1", "None"},
      {"lzw.tiff", C::bilevel, Z::lzw, "1", "LZW"},       {"pb.tiff", C::grey, Z::packBits, "8", "RLE"},
      {"grey.png", C::grey, Z::asDefault, "8", nullptr},  {"bw.png", C::bilevel, Z::asDefault, "1", nullptr},
      {"grey.bmp", C::grey, Z::asDefault, "8", nullptr},  {"bw.bmp", C::bilevel, Z::asDefault, "1", nullptr},
      {"bw.jpg", C::bilevel, Z::asDefault, "8", nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    io::WriteOptions o;
    o.colour = k.colour;
    o.compression = k.compression;
    o.dpiWidth = o.dpiHeight = 300;
    const std::string path = make(k.name, {ramp}, o);
    // (For PNG the library reports the depth it decodes to; the file's own
    // depth is in the header it read.)
    const bool png = std::string(k.name).ends_with(".png"), jpeg = std::string(k.name).ends_with(".jpg");
    EXPECT_EQ(identify(png ? "%[png:IHDR.bit_depth]" : "%z", path), k.depth);
    if (std::string(k.name).ends_with(".bmp")) {
      // The library reads palette files as 8-bit; the header says what is stored.
      EXPECT_NE(command("file '" + path + "'").find(std::string(" x ") + k.depth + ","), std::string::npos);
    }
    if (jpeg) {
      EXPECT_EQ(identify("%[colorspace]", path), "Gray");
    } else {
      EXPECT_EQ(identify("%[type]", path), k.colour == C::bilevel ? "Bilevel" : "Grayscale");
    }
    if (k.compressionRead) {
      EXPECT_EQ(identify("%C", path), k.compressionRead);
    }
    auto back = io::ImageSource::open(path)->image(0);
    ASSERT_TRUE(back);
    const int tolerance = std::string(k.name).ends_with(".jpg") ? 40 : 0;
    for (int x : {0, 100, 127, 128, 200, 255}) {
      const std::uint32_t level = k.colour == C::bilevel ? (x >= 128 ? 255u : 0u) : static_cast<std::uint32_t>(x);
      EXPECT_TRUE(near(at(*back, x, 2), 0xff000000u | 0x010101u * level, tolerance)) << x;
    }
  }
}

TEST_F(ImageIOTest, GreyFilesAreToldFromColourFiles) {
  // A colour file of grey pixels is still a colour file.
  io::Bitmap page{8, 8, std::vector<std::uint32_t>(64, 0xff808080u)};
  using C = io::WriteOptions::Colour;
  const std::pair<const char*, C> cases[] = {{"g.jpg", C::grey}, {"g.png", C::grey}, {"g.tiff", C::grey},
                                             {"c.jpg", C::rgb},  {"c.png", C::rgb},  {"c.tiff", C::rgb}};
  for (const auto& [name, colour] : cases) {
    io::WriteOptions o;
    o.colour = colour;
    const std::string path = make(name, {page}, o);
    EXPECT_EQ(io::ImageSource::open(path)->properties(0)->grey, colour == C::grey) << name;
  }
}

TEST_F(ImageIOTest, JpegQualityIsTheOneAsked) {
  for (int quality : {30, 80}) {
    io::WriteOptions o;
    o.quality = quality;
    const std::string path = make("q" + std::to_string(quality) + ".jpg", {split(64, 64, kRed, kBlue)}, o);
    EXPECT_EQ(identify("%Q", path), std::to_string(quality));
  }
}

TEST_F(ImageIOTest, AFailedWriteNamesTheFileSystemsError) {
  io::Error error;
  io::WriteOptions o;
  o.format = "PNG";
  EXPECT_FALSE(io::writeImage(sandbox.path("missing/x.png"), split(4, 4, kRed, kRed), o, &error));
  EXPECT_EQ(error.code, io::ErrorCode::writeFailed);
  EXPECT_EQ(error.fileSystemError, dirNFErr);
  EXPECT_FALSE(std::filesystem::exists(sandbox.path("missing")));
}

TEST_F(ImageIOTest, SupportedFormatsAreRasterOnly) {
  const auto formats = io::supportedFormats();
  for (const char* f : {"JPEG", "PNG", "TIFF", "GIF", "BMP"})
    EXPECT_NE(std::find(formats.begin(), formats.end(), std::string(f)), formats.end()) << f;
  for (const char* f : {"SVG", "MVG", "PDF", "PS", "TXT", "MSL"})
    EXPECT_EQ(std::find(formats.begin(), formats.end(), std::string(f)), formats.end()) << f;
}

}  // namespace
