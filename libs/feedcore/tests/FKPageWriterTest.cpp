// The scan path's own writers: every page shape in every format read back by
// the image library, and writes that fail part way.
#include "libs/feedcore/FKPageWriter.h"
#include "platform/imageio/ImageIO.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using feedcore::FKPage;
using feedcore::FKWriteSettings;
using feedcore::FKWritePage;

// A page of `samples` x `bits` with a pattern every shape can show: stripes
// of black and white plus, where the page has levels, a ramp.
FKPage patternPage(int32_t w, int32_t h, int16_t samples, int16_t bits) {
  FKPage p{w, h, samples, bits, {}};
  const size_t rowBytes = feedcore::FKRowBytes(w, p.bitsPerPixel());
  p.rows.assign(rowBytes * static_cast<size_t>(h), 0);
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = p.rows.data() + rowBytes * static_cast<size_t>(y);
    for (int32_t x = 0; x < w; ++x) {
      if (bits == 1) {
        if ((x / 3 + y / 2) % 2) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        continue;
      }
      for (int s = 0; s < samples; ++s) {
        const auto v = static_cast<uint8_t>((x * 255 / (w - 1) + 60 * s + ((x / 4 + y / 4) % 2) * 30) & 0xFF);
        if (bits == 8) {
          row[static_cast<size_t>(x) * samples + s] = v;
        } else {
          const uint16_t wide = static_cast<uint16_t>(v << 8 | 0x5A);
          std::memcpy(row + (static_cast<size_t>(x) * samples + s) * 2, &wide, 2);
        }
      }
    }
  }
  return p;
}

class FKPageWriterTest : public suite::test::SandboxTest {};

TEST_F(FKPageWriterTest, EveryPageShapeReadsBackInEveryFormat) {
  struct Shape {
    int16_t samples, bits;
    bool grey;
  };
  const Shape shapes[] = {{1, 1, true}, {1, 8, true}, {1, 16, true}, {3, 8, false}, {4, 8, false}, {3, 16, false}};
  struct Format {
    const char* writer;
    const char* extension;
    int tolerance;  // largest channel difference allowed (JPEG is lossy)
  };
  const Format formats[] = {{"TIFF", ".tiff", 0}, {"PNG", ".png", 0}, {"JPEG", ".jpg", 40}};
  for (const Shape& shape : shapes) {
    const FKPage page = patternPage(61, 23, shape.samples, shape.bits);
    const suite::imageio::Bitmap want = feedcore::FKPageBitmap(page);
    for (const Format& format : formats) {
      SCOPED_TRACE(std::string(format.writer) + " " + std::to_string(shape.samples) + "x" +
                   std::to_string(shape.bits));
      const std::string file = sandbox.path(std::string("out/") + format.writer + std::to_string(shape.samples) +
                                            "x" + std::to_string(shape.bits) + format.extension);
      fs::create_directories(fs::path(file).parent_path());
      FKWriteSettings settings;
      settings.writer = format.writer;
      settings.dpiWidth = 300;
      settings.dpiHeight = 150;
      ASSERT_EQ(FKWritePage(page, file, settings), noErr);
      const auto source = suite::imageio::ImageSource::open(file);
      ASSERT_NE(source, nullptr);
      const auto props = source->properties(0);
      ASSERT_TRUE(props);
      EXPECT_EQ(props->grey, shape.grey);
      // One bit stays one bit where the format has it.
      const bool jpeg = std::strcmp(format.writer, "JPEG") == 0;
      const int stored = std::strcmp(format.writer, "PNG") == 0
                             ? static_cast<uint8_t>(suite::test::readAll(file).at(24))  // the header's bit depth
                             : props->bitsPerSample;
      EXPECT_EQ(stored, shape.bits == 1 && !jpeg ? 1 : 8);
      ASSERT_TRUE(props->dpiWidth && props->dpiHeight);
      EXPECT_NEAR(*props->dpiWidth, 300, 0.5);
      EXPECT_NEAR(*props->dpiHeight, 150, 0.5);
      const auto got = source->image(0);
      ASSERT_TRUE(got);
      ASSERT_EQ(got->pixels.size(), want.pixels.size());
      int worst = 0;
      for (size_t i = 0; i < want.pixels.size(); ++i)
        for (int shift : {0, 8, 16}) {
          const int a = static_cast<int>((want.pixels[i] >> shift) & 0xFF);
          const int b = static_cast<int>((got->pixels[i] >> shift) & 0xFF);
          worst = std::max(worst, std::abs(a - b));
        }
      EXPECT_LE(worst, format.tolerance);
    }
  }
  // Nothing but the files themselves: no temporaries stay.
  EXPECT_EQ(std::distance(fs::directory_iterator(sandbox.path("out")), fs::directory_iterator()), 18);
}

// A write that the file system stops part way (a file-size limit, as a full
// disk would) is an error; an older file of the same name stays as it was and
// no temporary is left. A page whose rows are missing writes nothing.
TEST_F(FKPageWriterTest, AWriteStoppedPartWayLeavesTheOlderFileAndNothingElse) {
  const std::string dir = sandbox.path("limited");
  fs::create_directories(dir);
  const char* writers[] = {"TIFF", "PNG", "JPEG"};
  for (const char* writer : writers) sandbox.write(std::string("limited/") + writer, "older scan");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4000, 4000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int bad = 0;
    const FKPage page = patternPage(900, 400, 3, 8);  // about 1 MB of noisy pixels
    for (const char* writer : writers) {
      FKWriteSettings settings;
      settings.writer = writer;
      if (FKWritePage(page, dir + "/" + writer, settings) == noErr) ++bad;
    }
    ::_exit(bad);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "writes reported as done";
  for (const char* writer : writers)
    EXPECT_EQ(suite::test::readAll(dir + "/" + writer), "older scan") << writer;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);

  FKPage cut = patternPage(40, 40, 1, 8);
  cut.rows.resize(cut.rows.size() / 2);
  for (const char* writer : writers) {
    FKWriteSettings settings;
    settings.writer = writer;
    EXPECT_EQ(FKWritePage(cut, dir + "/cut", settings), paramErr) << writer;
  }
  EXPECT_FALSE(fs::exists(dir + "/cut"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// A page written while its bytes arrive: whatever their order, the file holds
// the page a buffer cleared first would hold after the same copies (later
// bytes over earlier ones, nothing past the page, zero where nothing came),
// read by libtiff row by row, with its shape and resolution.
TEST_F(FKPageWriterTest, AStreamedPageHoldsItsBytesWhateverTheirOrder) {
  struct Put {
    size_t at, size;
  };
  struct Case {
    const char* name;
    int32_t width, height;
    int16_t samples, bits;
    // The puts, given the page's byte count and row bytes.
    std::function<std::vector<Put>(size_t page, size_t row)> puts;
  };
  const auto strips = [](size_t page, size_t chunk) {
    std::vector<Put> out;
    for (size_t at = 0; at < page; at += chunk) out.push_back({at, std::min(chunk, page - at)});
    return out;
  };
  const std::vector<Case> cases = {
      {"grey in strips of 64 rows, several strips of the file", 1000, 2500, 1, 8,
       [&](size_t page, size_t row) { return strips(page, 64 * row); }},
      {"colour, last strip first and the rest backwards", 700, 900, 3, 8,
       [&](size_t page, size_t row) {
         auto v = strips(page, 100 * row);
         std::reverse(v.begin(), v.end());
         return v;
       }},
      {"one bit, odd width, rows 10 to 39 never put", 1001, 120, 1, 1,
       [](size_t page, size_t row) { return std::vector<Put>{{0, 10 * row}, {40 * row, page - 40 * row}}; }},
      {"grey, a later put over an earlier one, a put past the end", 300, 200, 1, 8,
       [](size_t page, size_t row) {
         return std::vector<Put>{{0, page}, {50 * row + 7, 20 * row}, {page - row, 3 * row}};
       }},
      {"colour, nothing but the first row", 64, 64, 3, 8, [](size_t, size_t row) { return std::vector<Put>{{0, row}}; }},
  };
  std::mt19937 random(7);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const FKPage shape{k.width, k.height, k.samples, k.bits, {}};
    const size_t row = feedcore::FKRowBytes(k.width, shape.bitsPerPixel());
    const size_t pageBytes = row * static_cast<size_t>(k.height);
    FKWriteSettings settings;
    settings.writer = "TIFF";
    settings.dpiWidth = 200;
    settings.dpiHeight = 100;
    ASSERT_TRUE(feedcore::FKTiffPageStream::takes(shape, settings));
    const std::string dir = sandbox.path(std::string("stream/") + k.name);
    fs::create_directories(dir);
    const std::string file = dir + "/page.tiff";
    std::vector<uint8_t> want(pageBytes, 0);
    {
      feedcore::FKTiffPageStream stream(shape, file, settings);
      ASSERT_TRUE(stream.isOpen());
      for (const Put& put : k.puts(pageBytes, row)) {
        std::vector<uint8_t> bytes(put.size);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        stream.put(put.at, bytes.data(), bytes.size());
        std::copy_n(bytes.begin(), std::min(put.size, pageBytes - put.at), want.begin() + static_cast<long>(put.at));
      }
      EXPECT_FALSE(fs::exists(file)) << "named before it is complete";
      ASSERT_EQ(stream.commit(), noErr);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "a temporary stayed";
    TIFF* t = TIFFOpen(file.c_str(), "r");
    ASSERT_NE(t, nullptr);
    uint32_t w = 0, h = 0;
    uint16_t spp = 0, bps = 0, photometric = 0, unit = 0;
    float xres = 0, yres = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(t, TIFFTAG_XRESOLUTION, &xres);
    TIFFGetField(t, TIFFTAG_YRESOLUTION, &yres);
    TIFFGetField(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    EXPECT_EQ(w, static_cast<uint32_t>(k.width));
    EXPECT_EQ(h, static_cast<uint32_t>(k.height));
    EXPECT_EQ(spp, k.samples);
    EXPECT_EQ(bps, k.bits);
    EXPECT_EQ(photometric, k.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    EXPECT_FLOAT_EQ(xres, 200);
    EXPECT_FLOAT_EQ(yres, 100);
    EXPECT_EQ(unit, RESUNIT_INCH);
    ASSERT_EQ(static_cast<size_t>(TIFFScanlineSize(t)), row);
    std::vector<uint8_t> line(row);
    size_t differing = 0;
    for (uint32_t y = 0; y < h; ++y) {
      ASSERT_EQ(TIFFReadScanline(t, line.data(), y, 0), 1) << y;
      differing += !std::equal(line.begin(), line.end(), want.begin() + static_cast<long>(y * row));
    }
    TIFFClose(t);
    EXPECT_EQ(differing, 0u) << "rows unlike the page";
  }
}

}  // namespace
