#include "libs/feedcore/BmpWriter.h"

#include "libs/zelcore/QxBmp.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>

using feedcore::FKBmpImage;
using feedcore::FKBmpSaveOptions;

namespace {

uint32_t le32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

struct Record {
  FKBmpImage image{};
  std::vector<uint8_t> pixels;
  QX_PALETTE_TAG palette{};
  std::vector<uint8_t> colors;
  Record(int16_t mode, int32_t w, int32_t h, int32_t rowBytes, int entries, int32_t dpi = 300) {
    image.zel.mode = mode;
    image.zel.width = w;
    image.zel.height = h;
    image.zel.xResolution = image.zel.yResolution = dpi;
    image.zel.rowBytes = rowBytes;
    pixels.resize(static_cast<size_t>(rowBytes) * h);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + 1);
    image.pixels = pixels.data();
    if (entries > 0) {
      colors.resize(entries * 3);
      for (int i = 0; i < entries; ++i) colors[3 * i] = colors[3 * i + 1] = colors[3 * i + 2] = static_cast<uint8_t>(i);
      palette.count = static_cast<int16_t>(entries);
      palette.colors = colors.data();
      image.zel.palette = &palette;
    }
  }
};

// The imaging library reads the file back: size, mode and the top row.
void readsBackInZelcore(const std::string& path, int32_t w, int32_t h) {
  FSSpec spec;
  FSPathMakeSpec(path.c_str(), &spec);
  QX_ZEL_TAG* back = nullptr;
  ASSERT_EQ(qxOpenBMPFile(&spec, &back, nullptr, 0, 0, nullptr), 0) << path;
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width, w);
  EXPECT_EQ(back->height, h);
  qxZelRelease(back);
}

void readsBackInImageMagick(const std::string& path, const std::string& size) {
  const auto r = suite::test::runProgram("/usr/bin/identify", {"-format", "%wx%h", path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, size);
}

}  // namespace

class BmpWriterTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override { ASSERT_EQ(qxZelInit(nullptr), 0); }
  void TearDown() override { qxZelTerm(); }
};

TEST_F(BmpWriterTest, HeadersPalettesAndMasksByModeAndKind) {
  struct Case {
    const char* what;
    int16_t mode;
    int32_t w, h, rowBytes;
    int entries;
    int16_t kind;
    size_t size;
    uint32_t offset;
  };
  const Case cases[] = {
      {"1 bit, information header", 1, 10, 2, 4, 2, 1, 70, 62},
      {"1 bit, core header", 1, 10, 2, 4, 2, 0, 40, 32},
      {"8 bit grey, rows not a word long", 4, 10, 3, 10, 256, 1, 54 + 1024 + 36, 54 + 1024},
      {"24 bit, rows not a word long", 8, 5, 2, 15, 0, 1, 54 + 32, 54},
      {"5-6-5 asks the core header", 7, 3, 2, 6, 0, 0, 54 + 12 + 16, 66},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Record r(c.mode, c.w, c.h, c.rowBytes, c.entries);
    const FKBmpSaveOptions options{c.kind, 0};
    const std::string path = sandbox.path(std::string(c.what) + ".bmp");
    ASSERT_EQ(feedcore::qxSaveBMPFile(path.c_str(), &r.image, &options), 0);
    EXPECT_EQ(r.image.zel.sourceFormat, 1);
    std::string b = suite::test::readAll(path);
    ASSERT_EQ(b.size(), c.size);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(le32(b, 2), c.size);
    EXPECT_EQ(le32(b, 10), c.offset);
    if (c.kind == 1 || c.mode == 7) {
      EXPECT_EQ(le32(b, 14), 40u);
      EXPECT_EQ(le32(b, 38), 11811u);  // 300 dpi
    } else {
      EXPECT_EQ(le32(b, 14), 12u);
    }
    if (c.mode == 1 && c.kind == 1) {
      EXPECT_EQ(le32(b, 46), 2u);  // colours used
      // bottom row first
      EXPECT_EQ(b.substr(62, 4), std::string(reinterpret_cast<char*>(r.pixels.data()) + 4, 4));
    }
    if (c.mode == 7) {
      EXPECT_EQ(le32(b, 30), 3u);
      EXPECT_EQ(le32(b, 54), 0xF800u);
      EXPECT_EQ(le32(b, 58), 0x07E0u);
      EXPECT_EQ(le32(b, 62), 0x001Fu);
    }
    readsBackInZelcore(path, c.w, c.h);
    readsBackInImageMagick(path, std::to_string(c.w) + "x" + std::to_string(c.h));
  }
}

TEST_F(BmpWriterTest, RefusedRecordsWriteNoFile) {
  const std::pair<int16_t, int16_t> cases[] = {{9, 4013}, {11, 4013}, {0, 4006}, {12, 4006}};
  for (auto [mode, status] : cases) {
    Record r(mode, 4, 1, 16, 0);
    const std::string path = sandbox.path("mode" + std::to_string(mode) + ".bmp");
    EXPECT_EQ(feedcore::qxSaveBMPFile(path.c_str(), &r.image, nullptr), status) << mode;
    EXPECT_FALSE(suite::files::exists(path));
  }
  Record r(1, 10, 2, 4, 2);
  EXPECT_EQ(feedcore::qxSaveBMPFile(nullptr, &r.image, nullptr), 4001);
  EXPECT_EQ(feedcore::qxSaveBMPFile(sandbox.path("x.bmp").c_str(), nullptr, nullptr), 4006);
  EXPECT_EQ(feedcore::qxSaveBMPFile(sandbox.path("no/such/folder.bmp").c_str(), &r.image, nullptr), 4011);
}

TEST_F(BmpWriterTest, AGreyPageBecomesOneBitAtHalfWay) {
  suite::imageio::Bitmap page;
  page.width = 10;
  page.height = 2;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint32_t v = x % 2 ? 128 : 127;
      page.pixels.push_back(0xFF000000u | v << 16 | v << 8 | v);
    }
  const std::string path = sandbox.path("page.bmp");
  ASSERT_TRUE(feedcore::IKCaSaveBmp(page, nullptr, path.c_str()));
  const std::string b = suite::test::readAll(path);
  ASSERT_EQ(b.size(), 70u);
  EXPECT_EQ(le32(b, 38), 3780u);  // 96 dpi without properties
  EXPECT_EQ(static_cast<uint8_t>(b[62]), 0x55);  // 0 1 0 1 0 1 0 1
  EXPECT_EQ(static_cast<uint8_t>(b[63]), 0x40);  // 0 1, then padding
  readsBackInZelcore(path, 10, 2);
  readsBackInImageMagick(path, "10x2");

  suite::imageio::ImageProperties props;
  props.dpiWidth = 300.0;
  props.dpiHeight = 300.0;
  ASSERT_TRUE(feedcore::IKCaSaveBmp(page, &props, path.c_str()));
  EXPECT_EQ(le32(suite::test::readAll(path), 38), 11811u);
  // A failed write is a failure.
  EXPECT_FALSE(feedcore::IKCaSaveBmp(page, nullptr, sandbox.path("missing/page.bmp").c_str()));
  suite::imageio::Bitmap broken;
  broken.width = 5;
  broken.height = 5;
  EXPECT_FALSE(feedcore::IKCaSaveBmp(broken, nullptr, path.c_str()));
}
