// The scan path's own writers: every page shape in every format read back by
// the image library, and writes that fail part way.
#include "libs/feedcore/FKPageWriter.h"
#include "platform/imageio/ImageIO.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

}  // namespace
