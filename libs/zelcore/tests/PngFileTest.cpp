// PNG files: every colour type and bit depth decodes to ImageMagick's
// reference, the modes made and reported, alpha through the linked mask,
// pHYs in both directions, thumbnails, and what the writer makes of each mode.

#include "libs/zelcore/QxMem.h"
#include "libs/zelcore/QxPng.h"
#include "libs/zelcore/tests/CodecSupport.h"

namespace zeltest {
namespace {

class PngFileTest : public ZelTest {};

// Takes four bytes as a big-endian number, so 00 00 0B 13 gives 2835. Without the uint8_t casts a
// signed char of 0x80 or more would spread its sign over the higher bytes. at + 3 must lie inside
// b.
uint32_t be32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint8_t(b[at + 3]);
}

// IHDR depth and colour type, the PLTE entry count and the pHYs values of a file.
struct Chunks {
  // -1 stands for a chunk that was not met, which keeps a missing IHDR or pHYs apart from a stored
  // 0.
  int depth = -1, colorType = -1, interlace = -1, paletteEntries = 0;
  uint32_t physX = 0, physY = 0;
  int physUnit = -1;
};
Chunks chunksOf(const std::string& path) {
  const std::string b = fileBytes(path);
  Chunks c;
  // The walk starts behind the 8-byte signature. The condition covers a chunk's length and type
  // but not its data, so the file has to be whole.
  for (size_t at = 8; at + 8 <= b.size();) {
    const uint32_t length = be32(b, at);
    const std::string type = b.substr(at + 4, 4);
    if (type == "IHDR") {
      // Chunk data begins 8 bytes in. IHDR opens with width and height, 4 bytes each, which puts
      // the depth at 16, the colour type at 17 and, past two more bytes, the interlace flag at 20.
      c.depth = uint8_t(b[at + 16]);
      c.colorType = uint8_t(b[at + 17]);
      c.interlace = uint8_t(b[at + 20]);
    } else if (type == "PLTE") {
      c.paletteEntries = int(length / 3);
    } else if (type == "pHYs") {
      c.physX = be32(b, at + 8);
      c.physY = be32(b, at + 12);
      c.physUnit = uint8_t(b[at + 16]);
    }
    // 12 is length, type and CRC together, none of which the length field counts. An IHDR of 13
    // bytes moves on by 25, from 8 to 33.
    at += 12 + length;
  }
  return c;
}

// The record's mode need not be the reported one: pal1 opens as a bilevel record and pal2 as a
// 256-colour one, yet both are reported as 3. Sixteen-bit files come down to the 8-bit modes.
TEST_F(PngFileTest, EveryColourTypeAndDepthDecodesToTheReference) {
  const struct {
    const char* name;
    int16_t mode;      // of the record
    uint16_t infoMode; // reported by the information reader
  } cases[] = {
      {"gray1", QX_MODE_BILEVEL, 1},       {"gray2", QX_MODE_GRAY16LEVEL, 2}, {"gray4", QX_MODE_GRAY16LEVEL, 2},
      {"gray8", QX_MODE_GRAY256, 4},       {"gray16", QX_MODE_GRAY256, 4},    {"rgb8", QX_MODE_RGB, 8},
      {"rgb16", QX_MODE_RGB, 8},           {"pal1", QX_MODE_BILEVEL, 3},      {"pal2", QX_MODE_PAL256, 3},
      {"pal4", QX_MODE_PAL16, 3},          {"pal8", QX_MODE_PAL256, 5},       {"graya8", QX_MODE_GRAY256, 4},
      {"graya16", QX_MODE_GRAY256, 4},     {"rgba8", QX_MODE_ARGB, 8},        {"rgba16", QX_MODE_ARGB, 8},
      {"rgb8-interlaced", QX_MODE_RGB, 8}, {"pal4-interlaced", QX_MODE_PAL16, 3},
      {"rgba8-interlaced", QX_MODE_ARGB, 8},
  };
  for (const auto& c : cases) {
    const std::string path = fixturePath(std::string("png/") + c.name + ".png");
    Image image = openWith(qxOpenPNGFile, path);
    ASSERT_TRUE(image) << c.name;
    EXPECT_EQ(image->mode, c.mode) << c.name;
    EXPECT_EQ(image->sourceFormat, QX_FILE_PNG) << c.name;
    EXPECT_EQ(image->xResolution, 72) << c.name;
    const Rgb want = readPpm(fixturePath(std::string("png/") + c.name + ".ppm"));
    const uint8_t all[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(firstDifference(rgbOf(image.get()), want, all), -1) << c.name;
    // A mask is linked just for the ARGB mode; graya8 and graya16 are expected to open as grey
    // records without one.
    EXPECT_EQ(image->maskLink != nullptr, c.mode == QX_MODE_ARGB) << c.name;

    FSSpec spec = specOf(path);
    QX_IMAGE_INFO_TAG info{};
    ASSERT_EQ(qxGetPNGInfo(&spec, &info), 0) << c.name;
    EXPECT_EQ(info.mode, c.infoMode) << c.name;
    EXPECT_EQ(info.width, 23);
    EXPECT_EQ(info.height, 13);
    // The dispatcher reads PNG through the same reader.
    Image viaCalls = openWith(qxOpenFile, path);
    ASSERT_TRUE(viaCalls);
    EXPECT_EQ(viaCalls->mode, c.mode);
  }
}

TEST_F(PngFileTest, AlphaTravelsThroughTheLinkedMask) {
  Image image = openWith(qxOpenPNGFile, fixturePath("png/rgba8.png"));
  ASSERT_TRUE(image && image->maskLink);
  const Rgb alpha = readPpm(fixturePath("png/rgba8-alpha.ppm"));
  bool sawOpaque = false, sawClear = false;
  for (int32_t y = 0; y < image->height; ++y) {
    const auto row = storedRow(image.get(), y), mask = storedRow(image->maskLink, y);
    for (int32_t x = 0; x < image->width; ++x) {
      const uint8_t a = alpha.pixels[(size_t(y) * alpha.width + x) * 3];
      ASSERT_EQ(row[4 * x], a) << x << "," << y;
      // The stored pixel carries the alpha in its first byte and the mask holds the complement:
      // alpha 255 is 0 in the mask, alpha 0 is 255.
      ASSERT_EQ(mask[x], 255 - a) << x << "," << y;
      sawOpaque |= a == 255;
      sawClear |= a == 0;
    }
  }
  EXPECT_TRUE(sawOpaque && sawClear);

  // Written again as RGB with alpha; alpha, colours and mask come back unchanged.
  const std::string path = sandbox.path("again.png");
  FSSpec spec = specOf(path);
  ASSERT_EQ(qxSavePNGFile(&spec, image.get(), nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(chunksOf(path).colorType, 6);
  Image back = openWith(qxOpenPNGFile, path);
  ASSERT_TRUE(back && back->maskLink);
  EXPECT_EQ(allRows(back.get()), allRows(image.get()));
  EXPECT_EQ(allRows(back->maskLink), allRows(image->maskLink));

  // Without its mask the record is plain RGB.
  qxZelRelease(image->maskLink);
  // The link has to go along with the mask, because the writer would otherwise follow a pointer to
  // a released record.
  image->maskLink = nullptr;
  ASSERT_EQ(qxSavePNGFile(&spec, image.get(), nullptr, 0, 0, nullptr), 0);
  // The record's mode is still ARGB here, so the writer goes by the mask link when it picks colour
  // type 6 or 2.
  EXPECT_EQ(chunksOf(path).colorType, 2);
}

TEST_F(PngFileTest, PhysInBothDirections) {
  FSSpec spec = specOf(fixturePath("png/phys-2835.png"));
  QX_IMAGE_INFO_TAG info{};
  ASSERT_EQ(qxGetPNGInfo(&spec, &info), 0);
  EXPECT_EQ(info.xResolution, 72u);  // 2835 / 39.37 + 0.5 = 72.5
  Image image = openWith(qxOpenPNGFile, spec.path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->yResolution, 72);

  const std::string path = sandbox.path("dpi.png");
  FSSpec out = specOf(path);
  image->yResolution = 300;
  ASSERT_EQ(qxSaveFile(&out, image.get(), QX_FILE_PNG, nullptr, nullptr, 0, 0, nullptr), 0);
  const Chunks c = chunksOf(path);
  EXPECT_EQ(c.physUnit, 1);
  EXPECT_EQ(c.physX, 2834u);   // 72 x 39.37 = 2834.64
  EXPECT_EQ(c.physY, 11811u);  // 300 x 39.37
  Image back = openWith(qxOpenPNGFile, path);
  // Dropping the fraction of 2834.64 on writing costs nothing on the way back: 2834 / 39.37 + 0.5
  // = 72.48, cut to 72.
  EXPECT_EQ(back->xResolution, 72);
  EXPECT_EQ(back->yResolution, 300);
}

// Grey records of 16 and 256 levels go out as palette files (colour type 3) with a full PLTE,
// while bilevel and 16-bit grey use colour type 0 without one. A fresh ARGB record is written like
// RGB.
TEST_F(PngFileTest, WhatTheWriterMakesOfEachMode) {
  const struct {
    int16_t mode;
    int colorType, depth, entries;
  } cases[] = {
      {QX_MODE_BILEVEL, 0, 1, 0},  {QX_MODE_GRAY16LEVEL, 3, 4, 16}, {QX_MODE_PAL16, 3, 4, 16},
      {QX_MODE_GRAY256, 3, 8, 256}, {QX_MODE_PAL256, 3, 8, 256},     {QX_MODE_RGB, 2, 8, 0},
      {QX_MODE_ARGB, 2, 8, 0},     {QX_MODE_RGB48, 2, 16, 0},       {QX_MODE_GRAY16BIT, 0, 16, 0},
  };
  for (const auto& c : cases) {
    Image image = makeImage(c.mode, 13, 7);
    // The sixteen-colour modes hold indexes, so painted values must stay below 16: k = 5, y = 2
    // gives 61 % 16 = 13.
    const int levels = c.mode == QX_MODE_GRAY16LEVEL || c.mode == QX_MODE_PAL16 ? 16 : 256;
    paintBytes(image.get(), [&](int k, int y) { return (k * 11 + y * 3) % levels; });
    const std::string path = sandbox.path("m.png");
    FSSpec spec = specOf(path);
    ASSERT_EQ(qxSavePNGFile(&spec, image.get(), nullptr, 0, 0, nullptr), 0) << c.mode;
    const Chunks ch = chunksOf(path);
    EXPECT_EQ(ch.colorType, c.colorType) << c.mode;
    EXPECT_EQ(ch.depth, c.depth) << c.mode;
    EXPECT_EQ(ch.interlace, 0);
    EXPECT_EQ(ch.paletteEntries, c.entries) << c.mode;
    // Read back, the colours are the record's.
    Image back = openWith(qxOpenPNGFile, path);
    ASSERT_TRUE(back) << c.mode;
    const uint8_t high[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(firstDifference(rgbOf(back.get()), rgbOf(image.get()), high), -1) << c.mode;
  }
  // A 4-bit palette file opens with one pixel a byte, the left pixel from the high bits.
  Image pal = openWith(qxOpenPNGFile, fixturePath("png/pal4.png"));
  for (int32_t y = 0; y < pal->height; ++y) {
    const auto row = storedRow(pal.get(), y);
    // Two pixels left packed in one byte would show here, for instance 3 and 5 as 0x35 = 53.
    for (int32_t x = 0; x < pal->width; ++x) ASSERT_LT(row[x], 16);
  }
  // A 1-bit palette file keeps its two entries.
  Image bilevel = openWith(qxOpenPNGFile, fixturePath("png/pal1.png"));
  EXPECT_EQ(bilevel->palette->count, 2);
}

TEST_F(PngFileTest, WriterRefusalsAndFailures) {
  const std::string keep = sandbox.write("keep.png", "old");
  FSSpec spec = specOf(keep);
  EXPECT_EQ(qxSavePNGFile(&spec, nullptr, nullptr, 0, 0, nullptr), 1);
  // The null record has to be refused before the target is opened for writing, or the old contents
  // would be lost.
  EXPECT_EQ(fileBytes(keep), "old");
  Image big = makeImage(QX_MODE_RGB, 300, 300);
  // The raw pixels come to 270,000 bytes. The pattern must still take more than 3000 after
  // compression, or the save under the limit would succeed.
  paintBytes(big.get(), [](int k, int y) { return (k * 131 + y * 71) ^ (k * y); });
  FSSpec out = specOf(sandbox.path("full.png"));
  {
    FileSizeLimit limit(3000);
    EXPECT_EQ(qxSavePNGFile(&out, big.get(), nullptr, 0, 0, nullptr), 1);
  }
  EXPECT_FALSE(std::filesystem::exists(sandbox.path("full.png")));
  FSSpec missing = specOf(sandbox.path("none.png"));
  QX_ZEL_TAG* raw = nullptr;
  EXPECT_EQ(qxOpenPNGFile(&missing, &raw, nullptr, 0, 0, nullptr), 1);
  QX_IMAGE_INFO_TAG info{};
  EXPECT_EQ(qxGetPNGInfo(&missing, &info), 1);
}

// The picture is fitted into the box with its proportions kept, fractions dropped, a side of at
// least 1 and no enlargement. 3 x 900 in 10 x 10 would be 0.03 wide and gets 1; 23 x 13 in 10 x 10
// would be 5.65 high and gets 5; in 100 x 100 it stays 23 x 13.
TEST_F(PngFileTest, Thumbnails) {
  const struct {
    const char* file;
    int32_t askW, askH, w, h;
  } cases[] = {
      {"large-1200x800.png", 120, 120, 120, 80}, {"large-1200x800.png", 60, 200, 60, 40},
      {"tall-3x900.png", 10, 10, 1, 10},         {"rgb8.png", 100, 100, 23, 13},
      {"rgba8.png", 10, 10, 10, 5},              {"rgba8-interlaced.png", 10, 10, 10, 5},
  };
  for (const auto& c : cases) {
    FSSpec spec = specOf(fixturePath(std::string("png/") + c.file));
    QX_ZEL_TAG* raw = nullptr;
    ASSERT_EQ(qxGetThumbnailFromFile(&spec, &raw, c.askW, c.askH), 0) << c.file;
    Image t(raw);
    EXPECT_EQ(t->width, c.w) << c.file;
    EXPECT_EQ(t->height, c.h) << c.file;
    EXPECT_EQ(t->sourceFormat, QX_FILE_PNG) << c.file;
    EXPECT_EQ(t->maskLink != nullptr, t->mode == QX_MODE_ARGB) << c.file;
  }
  // Decimation picks the file's own pixels: the top-left pixel of the full image.
  Image full = openWith(qxOpenPNGFile, fixturePath("png/pal4.png"));
  FSSpec spec = specOf(fixturePath("png/pal4.png"));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxGetThumbnailFromPNGFile(&spec, &raw, 11, 11), 0);
  Image t(raw);
  // The mode survives because indexes are picked and not blended; the mean of two palette indexes
  // would name an unrelated colour.
  EXPECT_EQ(t->mode, QX_MODE_PAL16);
  EXPECT_EQ(storedRow(t.get(), 0)[0], storedRow(full.get(), 0)[0]);
  EXPECT_EQ(qxGetThumbnailFromPNGFile(&spec, nullptr, 5, 5), 0);
}

TEST_F(PngFileTest, ProgressRunsFromStartToEnd) {
  ProgressLog log;
  FSSpec spec = specOf(fixturePath("png/rgb8.png"));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenPNGFile(&spec, &raw, ProgressLog::record, 0, 50, reinterpret_cast<char*>(&log)), 0);
  Image image(raw);
  ASSERT_GE(log.positions.size(), 3u);
  EXPECT_EQ(log.positions.front(), 0);
  EXPECT_EQ(log.positions.back(), 50);
  EXPECT_TRUE(std::is_sorted(log.positions.begin(), log.positions.end()));
}

TEST_F(PngFileTest, DamagedDataReleasesWhatWasMade) {
  std::string bytes = fileBytes(fixturePath("png/rgba8.png"));
  const uint32_t freeBefore = blockCounts(qxMemGetDiskFreeBlockCount);
  // 20 bytes end inside IHDR, right after the width; the last cut takes away the 12 bytes of IEND
  // and 8 before them.
  for (size_t cut : {size_t(20), bytes.size() / 2, bytes.size() - 20}) {
    FSSpec spec = specOf(sandbox.write("cut.png", bytes.substr(0, cut)));
    QX_ZEL_TAG* raw = nullptr;
    EXPECT_EQ(qxOpenPNGFile(&spec, &raw, nullptr, 0, 0, nullptr), 1) << cut;
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(qxGetThumbnailFromPNGFile(&spec, &raw, 5, 5), 1) << cut;
    EXPECT_EQ(raw, nullptr);
  }
  // The first count is taken before the first damaged open, so a block kept by one of the six
  // failed calls would show as a difference.
  EXPECT_EQ(blockCounts(qxMemGetDiskFreeBlockCount), freeBefore);
}

}  // namespace
}  // namespace zeltest
