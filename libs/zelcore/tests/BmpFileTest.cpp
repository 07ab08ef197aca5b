// Bitmap files: files made by other tools decode to what ImageMagick sees,
// records of every writable mode survive a round trip, thumbnails and the
// information record follow the file.

#include "libs/zelcore/tests/FileSupport.h"

#include <cstring>

namespace zeltest {
namespace {

class BmpFileTest : public ZelTest {};

struct DecodeCase {
  const char* name;
  int16_t mode;
  bool exactGreen565;  // 5-6-5 samples keep only their top bits
};

class BmpFixtureTest : public BmpFileTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(BmpFixtureTest, DecodesLikeTheReference) {
  const DecodeCase& c = GetParam();
  const std::string path = fixturePath(std::string("bmp/") + c.name + ".bmp");
  FSSpec spec = specOf(path);
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenFile(&spec, &raw, nullptr, 0, 100, nullptr), 0) << c.name;
  Image image(raw);
  EXPECT_EQ(image->mode, c.mode) << c.name;
  EXPECT_EQ(image->sourceFormat, QX_FILE_BMP);
  const Rgb reference = readPpm(fixturePath(std::string("bmp/") + c.name + ".ppm"));
  const uint8_t all[3] = {0xFF, 0xFF, 0xFF}, top565[3] = {0xF8, 0xFC, 0xF8};
  EXPECT_EQ(firstDifference(rgbOf(image.get()), reference, c.exactGreen565 ? top565 : all), -1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Files, BmpFixtureTest,
                         ::testing::Values(DecodeCase{"rle8", 5, false}, DecodeCase{"rle4", 3, false},
                                           DecodeCase{"topdown-24", 8, false}, DecodeCase{"rgb565", 7, true},
                                           DecodeCase{"v3-24", 8, false}, DecodeCase{"v3-gray8", 4, false},
                                           DecodeCase{"v5-pal4", 3, false}, DecodeCase{"v5-pal8", 5, false},
                                           DecodeCase{"v5-32", 9, false}, DecodeCase{"netpbm-24", 8, false},
                                           DecodeCase{"netpbm-os2", 8, false}, DecodeCase{"netpbm-1bit", 1, false},
                                           DecodeCase{"netpbm-4bit", 3, false}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// A record of each writable mode with a pattern in its stored bytes.
Image patterned(int16_t mode, int32_t w, int32_t h) {
  Image image = makeImage(mode, w, h);
  paintBytes(image.get(), [&](int k, int y) {
    const int v = (k * 37 + y * 11) & 0xFF;
    if (mode == 2 || mode == 3) return v & 0x0F;
    if (mode >= 6 && mode <= 8 && k % 4 == 0) return 0;
    return v;
  });
  return image;
}

TEST_F(BmpFileTest, RoundTripOfModesOneToEight) {
  for (int16_t mode = 1; mode <= 8; ++mode) {
    for (int16_t option : {0, 1}) {
      Image image = patterned(mode, 29, 7);
      image->xResolution = 300;
      image->yResolution = 150;
      const std::string path = sandbox.path("m" + std::to_string(mode) + "-" + std::to_string(option) + ".bmp");
      FSSpec spec = specOf(path);
      QX_SAVE_OPTION_TAG options{};
      options.option = option;
      ASSERT_EQ(qxSaveFile(&spec, image.get(), QX_FILE_BMP, &options, nullptr, 0, 0, nullptr), 0) << mode;
      QX_ZEL_TAG* raw = nullptr;
      ASSERT_EQ(qxOpenFile(&spec, &raw, nullptr, 0, 0, nullptr), 0) << mode;
      Image back(raw);
      const Rgb expected = rgbOf(image.get());
      uint8_t mask[3] = {0xFF, 0xFF, 0xFF};
      if (mode == 6) mask[0] = mask[1] = mask[2] = 0xF8;
      if (mode == 7) mask[0] = mask[2] = 0xF8, mask[1] = 0xFC;
      EXPECT_EQ(firstDifference(rgbOf(back.get()), expected, mask), -1) << "mode " << mode << " option " << option;
      const bool coreHeader = option == 0 && mode != 6 && mode != 7;
      const std::string bytes = fileBytes(path);
      EXPECT_EQ(uint8_t(bytes[14]), coreHeader ? 12 : 40) << mode;
      if (!coreHeader) {
        EXPECT_EQ(back->xResolution, 300);
        EXPECT_EQ(back->yResolution, 150);
      }
      uint32_t size;
      std::memcpy(&size, bytes.data() + 2, 4);
      EXPECT_EQ(size, bytes.size());
      EXPECT_EQ(image->sourceFormat, QX_FILE_BMP);
    }
  }
}

TEST_F(BmpFileTest, SixteenBitLayouts) {
  // A mode-7 record is written with bit fields and the 5-6-5 masks and reads back as mode 7.
  Image image = patterned(7, 5, 3);
  FSSpec spec = specOf(sandbox.path("565.bmp"));
  ASSERT_EQ(qxSaveBMPFile(&spec, image.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  const std::string bytes = fileBytes(spec.path);
  EXPECT_EQ(uint8_t(bytes[30]), 3);
  EXPECT_EQ(uint8_t(bytes[54 + 4]), 0xE0);
  EXPECT_EQ(uint8_t(bytes[54 + 5]), 0x07);
  QX_IMAGE_INFO_TAG info{};
  ASSERT_EQ(qxGetFileInfo(&spec, &info), 0);
  EXPECT_EQ(info.mode, 7);

  // A 16-bit file without bit fields is 5-5-5.
  std::string plain = bytes;
  plain[30] = 0;
  FSSpec spec555 = specOf(sandbox.write("555.bmp", plain));
  ASSERT_EQ(qxGetFileInfo(&spec555, &info), 0);
  EXPECT_EQ(info.mode, 6);
}

TEST_F(BmpFileTest, InformationRecord) {
  FSSpec spec = specOf(fixturePath("bmp/topdown-24.bmp"));
  QX_IMAGE_INFO_TAG info{};
  ASSERT_EQ(qxGetFileInfo(&spec, &info), 0);
  EXPECT_EQ(info.format, QX_FILE_BMP);
  EXPECT_EQ(info.mode, 8);
  EXPECT_EQ(info.width, 37);
  EXPECT_EQ(info.height, 19);  // positive although stored negative
  // RLE4 files are read but not described.
  FSSpec rle4 = specOf(fixturePath("bmp/rle4.bmp"));
  EXPECT_EQ(qxGetFileInfo(&rle4, &info), QX_FILE_ERR_UNSUPPORTED);
  EXPECT_EQ(info.format, QX_FILE_BMP);
}

TEST_F(BmpFileTest, RefusedModesLeaveTheFileAlone) {
  const std::string path = sandbox.write("keep.bmp", "old contents");
  FSSpec spec = specOf(path);
  for (int16_t mode : {9, 10, 11}) {
    Image image = makeImage(mode, 4, 4);
    EXPECT_EQ(qxSaveFile(&spec, image.get(), QX_FILE_BMP, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_UNSUPPORTED);
  }
  EXPECT_EQ(fileBytes(path), "old contents");
  EXPECT_EQ(qxSaveBMPFile(&spec, nullptr, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_BAD_IMAGE);
  EXPECT_EQ(qxSaveBMPFile(nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_NULL_SPEC);
}

TEST_F(BmpFileTest, WriteFailureIsReported) {
  // A disk that fills up during the write: the save must not be reported done.
  Image image = patterned(8, 200, 200);
  FSSpec spec = specOf(sandbox.path("full.bmp"));
  {
    FileSizeLimit limit(1000);
    EXPECT_EQ(qxSaveBMPFile(&spec, image.get(), nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_WRITE);
  }
}

struct ThumbCase {
  int32_t askW, askH;
};

// The size rule: the request clamped to the file, one scale for both sides.
std::pair<int32_t, int32_t> expectedThumb(int32_t w, int32_t h, int32_t askW, int32_t askH) {
  askW = std::min(askW, w);
  askH = std::min(askH, h);
  const float scale = std::min(float(askW) / float(w), float(askH) / float(h));
  return {int32_t(float(w) * scale), int32_t(float(h) * scale)};
}

TEST_F(BmpFileTest, ThumbnailSizes) {
  // Files of 37 x 19: in proportion, never larger than the file.
  const ThumbCase cases[] = {{10, 10}, {100, 100}, {37, 5}, {18, 19}, {37, 19}, {1000, 3}};
  for (const char* name : {"bmp/v3-24.bmp", "bmp/topdown-24.bmp", "bmp/rle8.bmp", "bmp/rle4.bmp", "bmp/netpbm-1bit.bmp"}) {
    FSSpec spec = specOf(fixturePath(name));
    for (const ThumbCase& c : cases) {
      QX_ZEL_TAG* raw = nullptr;
      ASSERT_EQ(qxGetThumbnailFromFile(&spec, &raw, c.askW, c.askH), 0) << name;
      Image thumb(raw);
      const auto [w, h] = expectedThumb(37, 19, c.askW, c.askH);
      EXPECT_EQ(thumb->width, w) << name << " " << c.askW << "x" << c.askH;
      EXPECT_EQ(thumb->height, h) << name << " " << c.askW << "x" << c.askH;
      // Spot checks of the rule: no enlargement, proportion kept.
      if (c.askW >= 37 && c.askH >= 19) {
        EXPECT_EQ(std::make_pair(thumb->width, thumb->height), std::make_pair(37, 19));
      }
      EXPECT_EQ(thumb->sourceFormat, QX_FILE_BMP);
    }
  }
}

TEST_F(BmpFileTest, ThumbnailPicksTheDecimatedPixels) {
  // 10 x 10 gray ramp (value 10 y + x) to 4 x 4: columns and rows 0, 2, 5, 7.
  Image image = makeImage(QX_MODE_GRAY256, 10, 10);
  paintBytes(image.get(), [](int k, int y) { return k < 10 ? 10 * y + k : 0; });
  FSSpec spec = specOf(sandbox.path("ramp.bmp"));
  ASSERT_EQ(qxSaveBMPFile(&spec, image.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxGetThumbnailFromBMPFile(&spec, &raw, 4, 4), 0);
  Image thumb(raw);
  // Bottom-up file: the row map counts from the last row up.
  const int rows[] = {2, 4, 7, 9};
  const int cols[] = {0, 2, 5, 7};
  for (int y = 0; y < 4; ++y) {
    const auto row = storedRow(thumb.get(), y);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(row[x], 10 * rows[y] + cols[x]) << x << "," << y;
  }
}

TEST_F(BmpFileTest, ProgressRunsFromStartToEnd) {
  std::vector<int32_t> seen;
  auto proc = [](int32_t current, int32_t, int32_t, void* user) -> int16_t {
    static_cast<std::vector<int32_t>*>(user)->push_back(current);
    return 0;
  };
  FSSpec spec = specOf(fixturePath("bmp/v3-24.bmp"));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenBMPFile(&spec, &raw, proc, 0, 100, reinterpret_cast<char*>(&seen)), 0);
  Image image(raw);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 100);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(BmpFileTest, ImageHeaderLargerThanFortyBytesKeepsItsPalette) {
  // A V5 (124-byte) header: the palette follows the whole header.
  FSSpec spec = specOf(fixturePath("bmp/v5-pal8.bmp"));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenBMPFile(&spec, &raw, nullptr, 0, 0, nullptr), 0);
  Image image(raw);
  const std::string bytes = fileBytes(spec.path);
  const auto* entry = reinterpret_cast<const uint8_t*>(bytes.data() + 14 + 124);
  EXPECT_EQ(image->palette->colors[0], entry[2]);
  EXPECT_EQ(image->palette->colors[1], entry[1]);
  EXPECT_EQ(image->palette->colors[2], entry[0]);
}

TEST_F(BmpFileTest, FortyEightBitRowsBecomeBigEndianSamples) {
  // One pixel of little-endian blue 0x0102, green 0x0304, red 0x0506.
  std::string f(14 + 40, '\0');
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
  f[0] = 'B';
  f[1] = 'M';
  put32(10, 54);
  put32(14, 40);
  put32(18, 1);
  put32(22, 1);
  f[26] = 1;
  f[28] = 48;
  f += std::string("\x02\x01\x04\x03\x06\x05\0\0", 8);
  put32(2, static_cast<uint32_t>(f.size()));
  FSSpec spec = specOf(sandbox.write("48.bmp", f));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenBMPFile(&spec, &raw, nullptr, 0, 0, nullptr), 0);
  Image image(raw);
  EXPECT_EQ(image->mode, QX_MODE_RGB48);
  const auto row = storedRow(image.get(), 0);
  EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + 6), (std::vector<uint8_t>{5, 6, 3, 4, 1, 2}));
}

}  // namespace
}  // namespace zeltest

namespace zeltest {
namespace {

// A bottom-up run-length file of the given depth (8 or 4), width and height
// with a gray palette and the given stream.
std::string rleFile(int bits, int32_t w, int32_t h, const std::string& stream) {
  const int entries = 1 << bits;
  std::string f(54, '\0');
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
  f[0] = 'B';
  f[1] = 'M';
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  f[26] = 1;
  f[28] = char(bits);
  put32(30, bits == 8 ? 1 : 2);
  for (int i = 0; i < entries; ++i) {
    const char v = char(i * 255 / (entries - 1));
    f += std::string{v, v, v, 0};
  }
  put32(10, uint32_t(f.size()));
  f += stream;
  put32(2, uint32_t(f.size()));
  return f;
}

TEST_F(BmpFileTest, RunLengthEscapes) {
  // RLE8, 6 x 3: row 2 (first stored) = 7 7 7, delta (2, 1) skips to row 1
  // column 5, then 9, end of line, an odd absolute run 1 2 3 with its pad
  // byte, end of bitmap.
  const std::string stream("\x03\x07\x00\x02\x02\x01\x01\x09\x00\x00\x00\x03\x01\x02\x03\x00\x00\x01", 18);
  FSSpec spec = specOf(sandbox.write("rle8.bmp", rleFile(8, 6, 3, stream)));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenBMPFile(&spec, &raw, nullptr, 0, 0, nullptr), 0);
  Image image(raw);
  auto row = [&](int y) {
    const auto r = storedRow(image.get(), y);
    return std::vector<uint8_t>(r.begin(), r.begin() + 6);
  };
  EXPECT_EQ(row(2), (std::vector<uint8_t>{7, 7, 7, 0, 0, 0}));  // the delta's skipped pixels are 0
  EXPECT_EQ(row(1), (std::vector<uint8_t>{0, 0, 0, 0, 0, 9}));
  EXPECT_EQ(row(0), (std::vector<uint8_t>{1, 2, 3, 0, 0, 0}));

  // RLE4, 5 x 1: an absolute run of 3 pixels is 2 bytes with no pad byte,
  // then an encoded run of 2 alternating nibbles.
  const std::string stream4("\x00\x03\x12\x30\x02\xAB\x00\x01", 8);
  FSSpec spec4 = specOf(sandbox.write("rle4.bmp", rleFile(4, 5, 1, stream4)));
  ASSERT_EQ(qxOpenBMPFile(&spec4, &raw, nullptr, 0, 0, nullptr), 0);
  Image image4(raw);
  const auto r = storedRow(image4.get(), 0);
  EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 5), (std::vector<uint8_t>{1, 2, 3, 10, 11}));
}

}  // namespace
}  // namespace zeltest
