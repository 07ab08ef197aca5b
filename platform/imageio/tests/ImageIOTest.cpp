#include "platform/imageio/ImageIO.h"
#include "platform/imageio/Resample.h"
#include "platform/files/MacTypes.h"
#include "tools/testkit/Sandbox.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <latch>
#include <thread>
#include <sys/stat.h>

#include <jpeglib.h>
#include <lcms2.h>
#include <tiffio.h>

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

// The orientation written is the one read back, in TIFF's tag and in a
// JPEG's Exif, and the pictures come upright by it.
TEST_F(ImageIOTest, ThumbnailIsTurnedUprightByItsOrientation) {
  // A JPEG's colours only come near, its edges blur: points off the middle.
  const struct {
    const char* name;
    int tolerance;
  } cases[] = {{"turned.tif", 0}, {"turned.jpg", 24}};
  const auto near = [](std::uint32_t a, std::uint32_t b, int by) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > by) return false;
    return true;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    io::WriteOptions options;
    options.orientation = 6;  // stored turned a quarter to the left: show it turned right
    options.quality = 95;
    const std::string path = make(c.name, {split(200, 100, kRed, kBlue)}, options);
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
    EXPECT_TRUE(near(at(*thumb, 25, 10), kRed, c.tolerance));  // the stored left half is now on top
    EXPECT_TRUE(near(at(*thumb, 25, 90), kBlue, c.tolerance));
    auto upright = source->uprightImage(0);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->width, 100);
    EXPECT_EQ(upright->height, 200);
    EXPECT_TRUE(near(at(*upright, 50, 20), kRed, c.tolerance));
  }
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

TEST(ImageIOFormats, JpegIsKnownUnderEachOfItsNames) {
  const std::pair<const char*, bool> cases[] = {{"JPEG", true}, {"JPG", true}, {"jpg", true}, {"JPE", true},
                                                {"PNG", false}, {"TIFF", false}, {"JP2", false}, {"", false},
                                                {"NOSUCH", false}};
  for (const auto& [name, jpeg] : cases) EXPECT_EQ(io::isJpegFormat(name), jpeg) << name;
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
      {"bw.jpg", C::bilevel, Z::asDefault, "8", nullptr},  {"bw.jpeg", C::bilevel, Z::asDefault, "8", nullptr},
      {"grey.jpeg", C::grey, Z::asDefault, "8", nullptr},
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
    const bool png = std::string(k.name).ends_with(".png");
    const bool jpeg = std::string(k.name).ends_with(".jpg") || std::string(k.name).ends_with(".jpeg");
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
    const int tolerance = jpeg ? 40 : 0;
    for (int x : {0, 100, 127, 128, 200, 255}) {
      const std::uint32_t level = k.colour == C::bilevel ? (x >= 128 ? 255u : 0u) : static_cast<std::uint32_t>(x);
      EXPECT_TRUE(near(at(*back, x, 2), 0xff000000u | 0x010101u * level, tolerance)) << x;
    }
  }
}

TEST_F(ImageIOTest, PalettePicturesReadBackOpaqueAfterTranslucentOnes) {
  // A palette file has no alpha: every pixel read back is opaque, even when
  // the memory its pixels come to was last held by a translucent picture.
  constexpr int kSide = 256;
  constexpr std::uint32_t kTranslucentGrey = 0x38808080u;
  io::WriteOptions translucent;
  translucent.colour = io::WriteOptions::Colour::asGiven;
  const io::Bitmap veiled{kSide, kSide, std::vector<std::uint32_t>(kSide * kSide, kTranslucentGrey)};
  const std::string veil = make("veil.png", {veiled}, translucent);
  io::Bitmap ramp{kSide, kSide, std::vector<std::uint32_t>(kSide * kSide)};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) ramp.pixels[static_cast<std::size_t>(y) * kSide + x] = 0xff000000u | 0x010101u * x;
  io::WriteOptions grey;
  grey.colour = io::WriteOptions::Colour::grey;
  const std::string palette = make("ramp.bmp", {ramp}, grey);
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    const auto first = io::ImageSource::open(veil)->image(0);
    ASSERT_TRUE(first);
    ASSERT_EQ(at(*first, 0, 0), kTranslucentGrey);
    const auto back = io::ImageSource::open(palette)->image(0);
    ASSERT_TRUE(back);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < back->pixels.size(); ++i) wrong += back->pixels[i] != ramp.pixels[i];
    EXPECT_EQ(wrong, 0u) << "round " << round;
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

TEST_F(ImageIOTest, JpegChromaIsHalvedUnlessFullChromaIsAsked) {
  const struct {
    bool fullChroma;
    const char* factors;
  } cases[] = {{false, "2x2,1x1,1x1"}, {true, "1x1,1x1,1x1"}};
  for (const auto& k : cases) {
    io::WriteOptions o;
    o.quality = 30;
    o.fullChroma = k.fullChroma;
    const std::string path = make(std::string("chroma-") + (k.fullChroma ? "full" : "halved") + ".jpg",
                                  {split(64, 64, kRed, kBlue)}, o);
    EXPECT_EQ(identify("%[jpeg:sampling-factor]", path), k.factors) << k.fullChroma;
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

// Files of several formats opened for the first time in the process, each by
// a few threads at once: the library fills its format tables on whichever
// thread asks first, and every thread must get the same answer (and, in a
// race-checked build, no race may show between the filling and our reads).
TEST_F(ImageIOTest, FormatsFirstOpenedOnManyThreadsAtOnceAreToldApart) {
  // Written byte by byte, so that nothing here uses the library before the threads.
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(sandbox.path(name), std::ios::binary) << bytes;
    return sandbox.path(name);
  };
  std::string ppm = "P6\n4 2\n255\n";
  ppm.append(4 * 2 * 3, '\x80');
  std::string bmp = "BM";
  const auto le32 = [](std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  const auto le16 = [](std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
  };
  le32(bmp, 54 + 16), le32(bmp, 0), le32(bmp, 54);                 // file size, reserved, pixel offset
  le32(bmp, 40), le32(bmp, 2), le32(bmp, 2), le16(bmp, 1), le16(bmp, 24);  // header, 2 x 2, 24-bit
  le32(bmp, 0), le32(bmp, 16), le32(bmp, 2835), le32(bmp, 2835), le32(bmp, 0), le32(bmp, 0);
  bmp.append(16, '\x40');  // two rows of 6 bytes, padded to 8
  struct Case {
    std::string path;
    bool opens;
    int width;
  };
  const std::vector<Case> cases = {
      {write("grey.ppm", ppm), true, 4},
      {write("blue.bmp", bmp), true, 2},
      {suite::test::fixture(kHalvesJpeg), true, 3000},
      {write("page.pdf", "%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n"), false, 0},
  };
  constexpr int kThreadsPerFile = 3;
  struct Answer {
    bool opened = false;
    std::string format;
    int width = 0;
  };
  std::vector<Answer> answers(cases.size() * kThreadsPerFile);
  std::latch start(static_cast<std::ptrdiff_t>(answers.size()));
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < answers.size(); ++i)
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        auto source = io::ImageSource::open(cases[i / kThreadsPerFile].path);
        Answer& a = answers[i];
        a.opened = static_cast<bool>(source);
        if (!source) return;
        a.format = source->format();
        if (auto p = source->properties(0)) a.width = p->pixelWidth;
      });
  }
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const Case& c = cases[i / kThreadsPerFile];
    EXPECT_EQ(answers[i].opened, c.opens) << c.path;
    EXPECT_EQ(answers[i].width, c.width) << c.path;
    EXPECT_EQ(answers[i].format, answers[i / kThreadsPerFile * kThreadsPerFile].format) << c.path;
  }
}

TEST_F(ImageIOTest, SupportedFormatsAreRasterOnly) {
  const auto formats = io::supportedFormats();
  for (const char* f : {"JPEG", "PNG", "TIFF", "GIF", "BMP"})
    EXPECT_NE(std::find(formats.begin(), formats.end(), std::string(f)), formats.end()) << f;
  for (const char* f : {"SVG", "MVG", "PDF", "PS", "TXT", "MSL"})
    EXPECT_EQ(std::find(formats.begin(), formats.end(), std::string(f)), formats.end()) << f;
}

}  // namespace

// Colours of the four quadrants of a picture.
struct Quadrants {
  std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
};

io::Bitmap quadrants(int w, int h, Quadrants q) {
  io::Bitmap b{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.pixels[static_cast<std::size_t>(y) * w + x] =
          y < h / 2 ? (x < w / 2 ? q.topLeft : q.topRight) : (x < w / 2 ? q.bottomLeft : q.bottomRight);
  return b;
}

// The colours a quarter of the way in from each corner.
Quadrants quadrantsOf(const io::Bitmap& b) {
  const int l = b.width / 4, r = b.width * 3 / 4, t = b.height / 4, u = b.height * 3 / 4;
  return {at(b, l, t), at(b, r, t), at(b, l, u), at(b, r, u)};
}

// A JPEG written by libjpeg itself from samples row by row (`components` a
// pixel), with a colour profile and an Exif orientation when given them.
std::string writeJpeg(const std::string& path, int w, int h, J_COLOR_SPACE space, int components,
                      const std::vector<JSAMPLE>& samples, const std::vector<unsigned char>& profile = {},
                      int orientation = 0) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return path;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = components;
  c.in_color_space = space;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  if (orientation) {
    // Exif, big-endian TIFF layout: one entry, the orientation (a SHORT).
    const unsigned char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3,
                                  0,   0,   0,   1,   0, static_cast<unsigned char>(orientation), 0, 0, 0, 0, 0, 0};
    jpeg_write_marker(&c, JPEG_APP0 + 1, exif, sizeof exif);
  }
  if (!profile.empty()) jpeg_write_icc_profile(&c, profile.data(), static_cast<unsigned>(profile.size()));
  const std::size_t stride = static_cast<std::size_t>(w) * static_cast<std::size_t>(components);
  while (c.next_scanline < c.image_height) {
    auto* r = const_cast<JSAMPLE*>(samples.data() + stride * c.next_scanline);
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
  return path;
}

std::vector<JSAMPLE> uniform(int w, int h, const std::vector<JSAMPLE>& sample) {
  std::vector<JSAMPLE> out;
  for (int i = 0; i < w * h; ++i) out.insert(out.end(), sample.begin(), sample.end());
  return out;
}

std::vector<JSAMPLE> rgbSamples(const io::Bitmap& b) {
  std::vector<JSAMPLE> out;
  for (std::uint32_t px : b.pixels) out.insert(out.end(), {JSAMPLE(px >> 16), JSAMPLE(px >> 8), JSAMPLE(px)});
  return out;
}

// Thumbnails and whole upright images of JPEGs and TIFFs show the same
// corners, so a photo previews and prints the way its thumbnail shows it.
TEST_F(ImageIOTest, ThumbnailsAndImagesAreTurnedUprightByEveryOrientation) {
  constexpr std::uint32_t kWhite = 0xffffffff;
  const Quadrants stored{kRed, kGreen, kBlue, kWhite};
  // Which stored quadrant each orientation shows in each corner.
  const Quadrants shown[8] = {
      {kRed, kGreen, kBlue, kWhite}, {kGreen, kRed, kWhite, kBlue},  // 1 as stored; 2 mirrored
      {kWhite, kBlue, kGreen, kRed}, {kBlue, kWhite, kRed, kGreen},  // 3 half turn; 4 mirrored top to bottom
      {kRed, kBlue, kGreen, kWhite}, {kBlue, kRed, kWhite, kGreen},  // 5 transposed; 6 quarter turn right
      {kWhite, kGreen, kBlue, kRed}, {kGreen, kWhite, kRed, kBlue},  // 7 transversed; 8 quarter turn left
  };
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    io::WriteOptions options;
    options.orientation = orientation;
    const std::string name = "turned" + std::to_string(orientation);
    auto jpeg = io::ImageSource::open(
        writeJpeg(sandbox.path(name + ".jpg"), 320, 240, JCS_RGB, 3, rgbSamples(quadrants(320, 240, stored)), {}, orientation));
    auto tiff = io::ImageSource::open(make(name + ".tif", {quadrants(320, 240, stored)}, options));
    ASSERT_TRUE(jpeg && tiff);
    ASSERT_EQ(jpeg->properties(0)->orientation, orientation);
    io::Error error;
    auto thumb = jpeg->thumbnail(0, 100, &error);
    auto other = tiff->thumbnail(0, 100);
    ASSERT_TRUE(thumb && other) << error.message;
    EXPECT_EQ(thumb->width, orientation >= 5 ? 75 : 100);
    EXPECT_EQ(thumb->height, orientation >= 5 ? 100 : 75);
    EXPECT_EQ(thumb->width, other->width);
    const Quadrants got = quadrantsOf(*thumb), want = shown[orientation - 1], tiffs = quadrantsOf(*other);
    EXPECT_TRUE(near(got.topLeft, want.topLeft) && near(got.topRight, want.topRight) &&
                near(got.bottomLeft, want.bottomLeft) && near(got.bottomRight, want.bottomRight));
    EXPECT_TRUE(near(tiffs.topLeft, want.topLeft) && near(tiffs.topRight, want.topRight) &&
                near(tiffs.bottomLeft, want.bottomLeft) && near(tiffs.bottomRight, want.bottomRight));
    for (const auto* source : {jpeg.get(), tiff.get()}) {
      auto whole = source->uprightImage(0, &error);
      ASSERT_TRUE(whole) << error.message;
      EXPECT_EQ(whole->width, orientation >= 5 ? 240 : 320);
      EXPECT_EQ(whole->height, orientation >= 5 ? 320 : 240);
      const Quadrants big = quadrantsOf(*whole);
      EXPECT_TRUE(near(big.topLeft, want.topLeft) && near(big.topRight, want.topRight) &&
                  near(big.bottomLeft, want.bottomLeft) && near(big.bottomRight, want.bottomRight))
          << source->format();
      EXPECT_EQ(source->image(0)->width, 320);  // as stored
    }
  }
}

// An RGB or grey profile with a linear tone curve: its middle grey is much
// lighter in sRGB.
std::vector<unsigned char> linearProfile(bool grey) {
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  cmsCIExyY white{0.3127, 0.3290, 1.0};
  cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* curves[3] = {linear, linear, linear};
  cmsHPROFILE p = grey ? cmsCreateGrayProfile(&white, linear) : cmsCreateRGBProfile(&white, &primaries, curves);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(p, nullptr, &size);
  std::vector<unsigned char> bytes(size);
  cmsSaveProfileToMem(p, bytes.data(), &size);
  cmsCloseProfile(p);
  cmsFreeToneCurve(linear);
  return bytes;
}

std::uint32_t grey(int level) {
  const auto v = static_cast<std::uint32_t>(level);
  return 0xff000000u | v << 16 | v << 8 | v;
}

TEST_F(ImageIOTest, JpegThumbnailsKeepTheirColourProfileAndKind) {
  struct Case {
    const char* name;
    J_COLOR_SPACE space;
    std::vector<JSAMPLE> sample;
    std::vector<unsigned char> profile;
    std::uint32_t want;
  };
  // Linear 128 is about 188 in sRGB.
  const Case cases[] = {
      {"rgb.jpg", JCS_RGB, {200, 40, 90}, {}, 0xffc8285a},
      {"grey.jpg", JCS_GRAYSCALE, {77}, {}, grey(77)},
      {"linear-rgb.jpg", JCS_RGB, {128, 128, 128}, linearProfile(false), grey(188)},
      {"linear-grey.jpg", JCS_GRAYSCALE, {128}, linearProfile(true), grey(188)},
      // The grey profile does not fit colour samples: the samples stand.
      {"misfit.jpg", JCS_RGB, {128, 128, 128}, linearProfile(true), grey(128)},
      // Left to the image library.
      {"cmyk.jpg", JCS_CMYK, {0, 0, 0, 0}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto n = static_cast<int>(c.sample.size());
    auto source =
        io::ImageSource::open(writeJpeg(sandbox.path(c.name), 400, 300, c.space, n, uniform(400, 300, c.sample), c.profile));
    ASSERT_TRUE(source);
    io::Error error;
    auto thumb = source->thumbnail(0, 100, &error);
    auto full = source->image(0);
    ASSERT_TRUE(thumb && full) << error.message;
    EXPECT_EQ(thumb->width, 100);
    EXPECT_EQ(thumb->height, 75);
    // As the whole picture decoded by the image library.
    EXPECT_TRUE(near(at(*thumb, 50, 37), at(*full, 200, 150), 3))
        << std::hex << at(*thumb, 50, 37) << " " << at(*full, 200, 150);
    if (c.want) {
      EXPECT_TRUE(near(at(*thumb, 50, 37), c.want, 3)) << std::hex << at(*thumb, 50, 37);
    }
  }
}

// A photograph-like JPEG: every block differs, so that a cut or damaged scan
// reaches the decoder's error paths and not only its header checks.
TEST_F(ImageIOTest, DamagedJpegThumbnailsFailClearly) {
  io::Bitmap b{320, 240, std::vector<std::uint32_t>(320 * 240)};
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      b.pixels[static_cast<std::size_t>(y) * 320 + x] =
          0xff000000u | static_cast<std::uint32_t>((x * 7 + y * 3) % 256) << 16 |
          static_cast<std::uint32_t>((x * y) % 256) << 8 | static_cast<std::uint32_t>((x ^ y) % 256);
  const std::string good = suite::test::readAll(make("good.jpg", {b}));
  ASSERT_GT(good.size(), 2000u);
  std::string scrambled = good;
  for (std::size_t i = good.size() / 3; i < good.size() - 2; i += 7) scrambled[i] = static_cast<char>(0xff);
  std::string noWidth = good;
  const std::size_t sof = good.find("\xff\xc0", 2);
  ASSERT_NE(sof, std::string::npos);
  noWidth[sof + 7] = noWidth[sof + 8] = 0;  // a frame of width 0
  const auto whole = io::ImageSource::open(sandbox.path("good.jpg"))->thumbnail(0, 100);
  ASSERT_TRUE(whole);
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
    // A scan cut short still shows what it holds (the rest grey), as libjpeg
    // decodes it; damage it cannot decode is an error.
    bool shows;
  };
  const Case cases[] = {
      {"tables-only.jpg", good.substr(0, 300), false, false},
      {"half.jpg", good.substr(0, good.size() / 2), true, true},
      {"no-end.jpg", good.substr(0, good.size() - 2), true, true},
      {"scrambled.jpg", scrambled, true, false},
      {"no-width.jpg", noWidth, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = sandbox.write(c.name, c.bytes);
    io::Error error;
    auto source = io::ImageSource::open(path, &error);
    ASSERT_EQ(bool(source), c.opens) << error.message;
    if (!source) {
      EXPECT_EQ(error.code, io::ErrorCode::corrupt);
      EXPECT_FALSE(error.message.empty());
      continue;
    }
    auto thumb = source->thumbnail(0, 100, &error);
    ASSERT_EQ(bool(thumb), c.shows) << error.message;
    if (thumb) {
      EXPECT_EQ(thumb->width, 100);
      EXPECT_EQ(thumb->height, 75);
      EXPECT_TRUE(near(at(*thumb, 10, 5), at(*whole, 10, 5), 8));  // the top as the whole file's
    } else {
      EXPECT_EQ(error.code, io::ErrorCode::corrupt);
      EXPECT_FALSE(error.message.empty());
    }
  }
}

namespace {

// The exact area average of one-channel samples (doubles, each target pixel
// the mean of the source area it covers), for comparing with.
std::vector<double> areaAverage(const std::vector<std::uint8_t>& in, int w, int h, int tw, int th) {
  std::vector<double> out(static_cast<std::size_t>(tw) * th);
  const double sx = static_cast<double>(w) / tw, sy = static_cast<double>(h) / th;
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) {
      double sum = 0;
      for (int v = static_cast<int>(y * sy); v < std::min(h, static_cast<int>(std::ceil((y + 1) * sy))); ++v) {
        const double cy = std::min((y + 1) * sy, v + 1.0) - std::max(y * sy, static_cast<double>(v));
        for (int u = static_cast<int>(x * sx); u < std::min(w, static_cast<int>(std::ceil((x + 1) * sx))); ++u) {
          const double cx = std::min((x + 1) * sx, u + 1.0) - std::max(x * sx, static_cast<double>(u));
          sum += cx * cy * in[static_cast<std::size_t>(v) * w + u];
        }
      }
      out[static_cast<std::size_t>(y) * tw + x] = sum / (sx * sy);
    }
  return out;
}

}  // namespace

// Reductions average areas (fine lines turn to their grey, as an exact area
// average does, to within a level); enlargements interpolate without steps
// or ringing on flat ground.
TEST_F(ImageIOTest, ResamplingAveragesAreasAndInterpolatesEnlargements) {
  const struct {
    const char* name;
    int w, h, tw, th;
  } cases[] = {{"by 2.37", 950, 700, 401, 295}, {"by 3", 900, 600, 300, 200}, {"across only", 800, 50, 333, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines one or two pixels wide, in both directions.
    std::vector<std::uint8_t> chart(static_cast<std::size_t>(c.w) * c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        chart[static_cast<std::size_t>(y) * c.w + x] = (x < c.w / 2 ? x % 3 == 0 : (y / 2) % 2 == 0) ? 0 : 255;
    const auto got = io::resampleSamples(chart, c.w, c.h, 1, c.tw, c.th);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(c.tw) * c.th);
    const auto want = areaAverage(chart, c.w, c.h, c.tw, c.th);
    double worst = 0;
    for (std::size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - want[i]));
    EXPECT_LE(worst, 1.0);
  }
  // Three channels enlarged: flat ground stays flat, a ramp stays a ramp.
  std::vector<std::uint8_t> ramp;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ramp.insert(ramp.end(), {std::uint8_t(100), std::uint8_t(10 * x), std::uint8_t(7)});
  const auto big = io::resampleSamples(ramp, 20, 10, 3, 77, 31);
  ASSERT_EQ(big.size(), 77u * 31u * 3u);
  int previous = -1;
  for (int x = 0; x < 77; ++x) {
    const std::size_t at = (static_cast<std::size_t>(15) * 77 + x) * 3;
    EXPECT_EQ(big[at], 100);
    EXPECT_EQ(big[at + 2], 7);
    EXPECT_GE(big[at + 1] + 2, previous);  // rising, give or take the window's ripple
    previous = big[at + 1];
  }
  EXPECT_TRUE(io::resampleSamples(ramp, 20, 10, 3, 0, 5).empty());
  EXPECT_TRUE(io::resampleSamples({ramp.data(), 10}, 20, 10, 3, 5, 5).empty());
}

namespace {

// The means of factor x factor blocks of a picture, worked out pixel by pixel.
io::Bitmap blockMeans(const io::Bitmap& b, int factor) {
  const int w = (b.width + factor - 1) / factor, h = (b.height + factor - 1) / factor;
  io::Bitmap out{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  for (int by = 0; by < h; ++by)
    for (int bx = 0; bx < w; ++bx) {
      std::uint64_t sums[4] = {}, n = 0;
      for (int y = by * factor; y < std::min(b.height, (by + 1) * factor); ++y)
        for (int x = bx * factor; x < std::min(b.width, (bx + 1) * factor); ++x, ++n)
          for (int k = 0; k < 4; ++k) sums[k] += (at(b, x, y) >> (8 * k)) & 0xffu;
      std::uint32_t p = 0;
      for (int k = 0; k < 4; ++k) p |= static_cast<std::uint32_t>((sums[k] + n / 2) / n) << (8 * k);
      out.pixels[static_cast<std::size_t>(by) * w + bx] = p;
    }
  return out;
}

// A page with fine detail in every channel, different for each seed.
io::Bitmap detailed(int w, int h, int seed) {
  io::Bitmap b{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.pixels[static_cast<std::size_t>(y) * w + x] =
          0xff000000u | static_cast<std::uint32_t>((x * 7 + y * 3 + seed) % 256) << 16 |
          static_cast<std::uint32_t>((x * y + seed * 31) % 256) << 8 | static_cast<std::uint32_t>((x ^ y) % 256);
  return b;
}

// A photo-like page: colours that change smoothly across it.
io::Bitmap smooth(int w, int h) {
  io::Bitmap b{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.pixels[static_cast<std::size_t>(y) * w + x] = 0xff000000u | static_cast<std::uint32_t>(x * 255 / w) << 16 |
                                                       static_cast<std::uint32_t>(y * 255 / h) << 8 |
                                                       static_cast<std::uint32_t>((x + y) * 127 / (w + h) + 64);
  return b;
}

// A TIFF written with libtiff itself, for layouts the image library does not
// write: 8-bit grey with white as 0, a predictor, a few rows to a strip, or
// 16-bit samples.
std::string libtiffGrey(const std::string& path, const io::Bitmap& b, std::uint16_t photometric, std::uint16_t bits,
                        std::uint32_t rowsPerStrip) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return {};
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(b.width));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(b.height));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t{1});
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  const bool inverted = photometric == PHOTOMETRIC_MINISWHITE;
  std::vector<std::uint8_t> row8(static_cast<std::size_t>(b.width));
  std::vector<std::uint16_t> row16(static_cast<std::size_t>(b.width));
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      const std::uint8_t g = static_cast<std::uint8_t>((at(b, x, y) >> 16) & 0xff);
      row8[static_cast<std::size_t>(x)] = inverted ? static_cast<std::uint8_t>(255 - g) : g;
      row16[static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(g * 257);
    }
    void* row = bits == 16 ? static_cast<void*>(row16.data()) : static_cast<void*>(row8.data());
    if (TIFFWriteScanline(t, row, static_cast<std::uint32_t>(y), 0) < 0) {
      TIFFClose(t);
      return {};
    }
  }
  TIFFClose(t);
  return path;
}

}  // namespace

// A page reduced by blocks as it is decoded is the block means of the page
// decoded whole, whatever its kind, strips or page of the file; a photo's
// JPEG (decoded by libjpeg at a fraction of its size) comes near them.
TEST_F(ImageIOTest, AReducedPageIsTheBlockMeansOfThePage) {
  using C = io::WriteOptions::Colour;
  using Z = io::Compression;
  const io::Bitmap first = detailed(301, 217, 0), second = detailed(243, 180, 5);
  struct Case {
    std::string path;
    int page;
    int tolerance;
  };
  const auto written = [&](const char* name, C colour, Z compression) {
    io::WriteOptions o;
    o.colour = colour;
    o.compression = compression;
    return make(name, {first, second}, o);
  };
  std::vector<Case> cases = {
      {written("grey-lzw.tif", C::grey, Z::lzw), 1, 0},
      {written("grey-none.tif", C::grey, Z::none), 0, 0},
      {written("rgb-lzw.tif", C::rgb, Z::lzw), 1, 0},
      {written("rgb-deflate.tif", C::rgb, Z::deflate), 0, 0},
      {written("g4.tif", C::bilevel, Z::group4), 1, 0},
      {written("g3.tif", C::bilevel, Z::group3), 0, 0},
      {written("bw-packbits.tif", C::bilevel, Z::packBits), 1, 0},
      {libtiffGrey(sandbox.path("white-zero.tif"), first, PHOTOMETRIC_MINISWHITE, 8, 7), 0, 0},
      {libtiffGrey(sandbox.path("black-zero.tif"), first, PHOTOMETRIC_MINISBLACK, 8, 1), 0, 0},
      {libtiffGrey(sandbox.path("sixteen.tif"), first, PHOTOMETRIC_MINISBLACK, 16, 16), 0, 0},
      {make("page.png", {first}), 0, 0},
      {make("photo.jpg", {smooth(301, 217)}), 0, 6},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.path.empty());
    auto source = io::ImageSource::open(c.path);
    ASSERT_TRUE(source) << c.path;
    const auto whole = source->image(c.page);
    ASSERT_TRUE(whole) << c.path;
    for (int factor : {2, 3, 7, 16}) {
      SCOPED_TRACE(c.path + " page " + std::to_string(c.page) + " by " + std::to_string(factor));
      io::Error error;
      const auto reduced = source->reducedImage(c.page, factor, &error);
      ASSERT_TRUE(reduced) << error.message;
      const io::Bitmap expected = blockMeans(*whole, factor);
      ASSERT_EQ(reduced->width, expected.width);
      ASSERT_EQ(reduced->height, expected.height);
      int worst = 0;
      for (std::size_t i = 0; i < expected.pixels.size(); ++i)
        for (int k = 0; k < 32; k += 8)
          worst = std::max(worst, std::abs(static_cast<int>((reduced->pixels[i] >> k) & 0xff) -
                                           static_cast<int>((expected.pixels[i] >> k) & 0xff)));
      EXPECT_LE(worst, c.tolerance);
    }
  }
}

// A damaged page reduces as it decodes whole: the same error, or the same
// pixels where the library still shows it; a factor below 2 is the page.
TEST_F(ImageIOTest, ADamagedPageReducesAsItDecodes) {
  io::WriteOptions o;
  o.colour = io::WriteOptions::Colour::grey;
  o.compression = io::Compression::lzw;
  const std::string good = suite::test::readAll(make("good.tif", {detailed(400, 300, 1)}, o));
  std::string scrambled = good;
  for (std::size_t i = 200; i < good.size() / 2; i += 5) scrambled[i] = static_cast<char>(0xa5);
  for (const std::string& bytes : {scrambled, good.substr(0, good.size() / 2)}) {
    const std::string path = sandbox.write("damaged.tif", bytes);
    auto source = io::ImageSource::open(path);
    if (!source) continue;  // refused at once: nothing to reduce
    io::Error wholeError, reducedError;
    const auto whole = source->image(0, &wholeError);
    const auto reduced = source->reducedImage(0, 4, &reducedError);
    ASSERT_EQ(whole.has_value(), reduced.has_value()) << reducedError.message;
    if (whole) {
      EXPECT_EQ(reduced->pixels, blockMeans(*whole, 4).pixels);
    } else {
      EXPECT_EQ(reducedError.code, wholeError.code);
    }
  }
  auto source = io::ImageSource::open(sandbox.path("good.tif"));
  ASSERT_TRUE(source);
  EXPECT_EQ(source->reducedImage(0, 1)->pixels, source->image(0)->pixels);
  io::Error error;
  EXPECT_FALSE(source->reducedImage(1, 4, &error));
  EXPECT_EQ(error.code, io::ErrorCode::badIndex);
}

// An opened file keeps its pixels when its path goes (removed, or replaced
// by a save): every way of decoding still reads the file that was opened.
TEST_F(ImageIOTest, AnOpenedFileStillDecodesAfterItsPathIsGone) {
  const io::Bitmap page = detailed(120, 90, 3);
  for (const char* name : {"gone.png", "gone.tif", "gone.jpg", "replaced.png"}) {
    SCOPED_TRACE(name);
    const std::string path = make(name, {page});
    auto source = io::ImageSource::open(path);
    ASSERT_TRUE(source);
    const auto before = source->image(0);
    ASSERT_TRUE(before);
    if (std::string(name).starts_with("replaced")) {
      make("other.png", {split(30, 20, kRed, kBlue)});
      std::filesystem::rename(sandbox.path("other.png"), path);
    } else {
      std::filesystem::remove(path);
    }
    io::Error error;
    const auto after = source->image(0, &error);
    ASSERT_TRUE(after) << error.message;
    EXPECT_EQ(after->pixels, before->pixels);
    const auto reduced = source->reducedImage(0, 3, &error);
    ASSERT_TRUE(reduced) << error.message;
    EXPECT_EQ(reduced->width, 40);
    const auto thumb = source->thumbnail(0, 60, &error);
    ASSERT_TRUE(thumb) << error.message;
    EXPECT_EQ(thumb->width, 60);
  }
}

// A picture sized for printing is the whole upright image resampled to that
// size, whatever the file: a JPEG from its reduced decode differs from the
// whole decode's reduction by no more than the codec's own rounding, every
// other picture not at all, and an enlargement is the whole image's.
TEST_F(ImageIOTest, SizedImagesAreTheWholeUprightImageResampled) {
  constexpr int kW = 1200, kH = 800;
  // A photograph-like picture: smooth ramps, a sharp edge and fine texture.
  io::Bitmap photo{kW, kH, std::vector<std::uint32_t>(static_cast<std::size_t>(kW) * kH)};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t r = x * 255 / kW, g = x < kW / 3 ? 30 : 220, b = 128 + ((x / 2 + y / 3) % 5) * 20;
      photo.pixels[static_cast<std::size_t>(y) * kW + x] = 0xff000000u | r << 16 | g << 8 | (y * 255 / kH + b) / 2;
    }
  io::WriteOptions jpeg, turned, png;
  jpeg.quality = turned.quality = 92;
  turned.orientation = 6;
  const std::string plainJpeg = make("photo.jpg", {photo}, jpeg), turnedJpeg = make("turned.jpg", {photo}, turned);
  const std::string lossless = make("photo.png", {photo}, png);
  struct Case {
    std::string path;
    int width, height;  // upright
    double meanTolerance;
  } cases[] = {
      {plainJpeg, 300, 200, 1.5},   // a quarter: libjpeg's own scale, nothing more
      {plainJpeg, 517, 344, 1.5},   // between two scales
      {turnedJpeg, 250, 375, 1.5},  // upright, sideways as stored
      {plainJpeg, 1500, 1000, 0},   // an enlargement, from the whole decode
      {lossless, 517, 344, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
    auto source = io::ImageSource::open(c.path);
    ASSERT_TRUE(source);
    io::Error error;
    const auto sized = source->sizedImage(0, c.width, c.height, &error);
    const auto whole = source->uprightImage(0);
    ASSERT_TRUE(sized && whole) << error.message;
    ASSERT_EQ(sized->width, c.width);
    ASSERT_EQ(sized->height, c.height);
    const auto want = io::resampleSamples(
        {reinterpret_cast<const std::uint8_t*>(whole->pixels.data()), whole->pixels.size() * 4}, whole->width,
        whole->height, 4, c.width, c.height);
    const auto* got = reinterpret_cast<const std::uint8_t*>(sized->pixels.data());
    double total = 0, worst = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const double d = std::abs(double(got[i]) - want[i]);
      total += d, worst = std::max(worst, d);
    }
    const double mean = total / static_cast<double>(want.size());
    std::printf("mean difference %.3f, largest %.0f\n", mean, worst);
    EXPECT_LE(mean, c.meanTolerance);
  }
  auto source = io::ImageSource::open(lossless);
  ASSERT_TRUE(source);
  io::Error error;
  EXPECT_FALSE(source->sizedImage(0, 0, 10, &error));
  EXPECT_EQ(error.code, io::ErrorCode::badIndex);
}

// A picture taller than the rows handed over at a time comes back whole and
// exact, its alpha too, each row where it was.
TEST_F(ImageIOTest, ATallPictureIsHandedOverRowForRow) {
  io::Bitmap tall = detailed(37, 1100, 9);
  for (std::size_t i = 0; i < tall.pixels.size(); ++i)
    tall.pixels[i] = (tall.pixels[i] & 0x00ffffffu) | static_cast<std::uint32_t>(i / 37 % 251) << 24;
  auto source = io::ImageSource::open(make("tall.png", {tall}));
  ASSERT_TRUE(source);
  const auto back = source->image(0);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->height, 1100);
  EXPECT_EQ(back->pixels, tall.pixels);
}
