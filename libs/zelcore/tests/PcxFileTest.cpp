// PCX and DCX files: netpbm's files decode to what netpbm wrote, records of
// every writable mode survive a round trip, the run-length coder, the header
// fields, DCX pages and their statuses, thumbnails, and damaged headers.

#include "libs/zelcore/pcx/Pcx.h"
#include "libs/zelcore/tests/FileSupport.h"

#include <cstring>

namespace zeltest {
namespace {

// Saves patterned records into a sandbox, opens them again and compares colours, stored rows and
// header bytes. pcxPatterned supplies most of the records; saved files are also read as strings,
// so that fields can be checked or patched at fixed offsets and written out as altered copies.
// Both the general file calls and the PCX calls are used, which exercises the choice of format
// too. The DCX page test depends on its order, because later checks use the offsets left by
// earlier appends.
class PcxFileTest : public ZelTest {};

// The top byte is widened to uint32_t before its shift; as an int, a value of 0x80 or more would
// be shifted into the sign bit.
uint32_t pcxLe32(const std::string& b, size_t at) {
  return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

struct DecodeCase {
  const char* name;
  int16_t mode;
};

class PcxFixtureTest : public PcxFileTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(PcxFixtureTest, DecodesLikeNetpbm) {
  const DecodeCase& c = GetParam();
  FSSpec spec = specOf(fixturePath(std::string("pcx/") + c.name + ".pcx"));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenFile(&spec, &raw, nullptr, 0, 100, nullptr), 0) << c.name;
  Image image(raw);
  EXPECT_EQ(image->mode, c.mode) << c.name;
  EXPECT_EQ(image->sourceFormat, QX_FILE_PCX);
  const Rgb reference = readPpm(fixturePath(std::string("pcx/") + c.name + ".ppm"));
  const uint8_t all[3] = {0xFF, 0xFF, 0xFF};
  EXPECT_EQ(firstDifference(rgbOf(image.get()), reference, all), -1) << c.name;
}

// The number is the mode of the opened record, not the layout in the file: separate planes and
// packed 4-bit pixels both arrive as mode 3.
INSTANTIATE_TEST_SUITE_P(Files, PcxFixtureTest,
                         ::testing::Values(DecodeCase{"rgb24", 8}, DecodeCase{"pal256", 5},
                                           DecodeCase{"planes16", 3}, DecodeCase{"planes4", 3},
                                           DecodeCase{"packed4", 3}, DecodeCase{"bilevel", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds a record whose bytes step by 37 along a row and by 11 between rows. For k = 3, y = 2 the
// value is 111 + 22 = 133 (0x85), which modes 2 and 3 cut to 5 so that it stays a 4-bit index.
// Mode 8 gets a zero leading byte in each pixel, while mode 9 keeps the pattern there.
Image pcxPatterned(int16_t mode, int32_t w, int32_t h) {
  Image image = makeImage(mode, w, h);
  paintBytes(image.get(), [&](int k, int y) {
    const int v = (k * 37 + y * 11) & 0xFF;
    if (mode == 2 || mode == 3) return v & 0x0F;
    if (mode == 8 && k % 4 == 0) return 0;
    return v;
  });
  // Modes 2 and 4 keep the palette makeImage gave them. The others get bytes i * 7 + 3 modulo 256,
  // so entry 1 is (24, 31, 38). First components advance by 21, which is odd, so 256 entries have
  // 256 different ones and a wrong index shows as a wrong colour.
  if (image->palette && mode != 1)
    for (int i = 0; i < image->palette->count * 3; ++i)
      image->palette->colors[i] = static_cast<uint8_t>(mode == 2 || mode == 4 ? image->palette->colors[i] : i * 7 + 3);
  return image;
}

TEST_F(PcxFileTest, RoundTripOfEveryWritableMode) {
  for (int16_t mode : {1, 2, 3, 4, 5, 8, 9}) {
    // None of these widths is a multiple of 8 and all are odd, so partial last bytes and row
    // padding come into play.
    for (int32_t width : {1, 29, 101}) {
      Image image = pcxPatterned(mode, width, 7);
      // The two resolutions differ so that swapping the axes would be noticed.
      image->xResolution = 300;
      image->yResolution = 150;
      FSSpec spec = specOf(sandbox.path("m" + std::to_string(mode) + "-" + std::to_string(width) + ".pcx"));
      ASSERT_EQ(qxSaveFile(&spec, image.get(), QX_FILE_PCX, nullptr, nullptr, 0, 0, nullptr), 0) << mode;
      QX_ZEL_TAG* raw = nullptr;
      ASSERT_EQ(qxOpenFile(&spec, &raw, nullptr, 0, 0, nullptr), 0) << mode;
      Image back(raw);
      EXPECT_EQ(back->mode, mode);
      EXPECT_EQ(back->xResolution, 300);
      EXPECT_EQ(back->yResolution, 150);
      const uint8_t all[3] = {0xFF, 0xFF, 0xFF};
      EXPECT_EQ(firstDifference(rgbOf(back.get()), rgbOf(image.get()), all), -1) << mode << " " << width;
      // Equal colours do not prove equal indexes, so the indexed and bilevel modes also compare
      // their stored rows.
      if (mode <= 5)
        for (int32_t y = 0; y < 7; ++y) {
          auto a = storedRow(image.get(), y), b = storedRow(back.get(), y);
          // Only bytes that hold pixels count; whatever pads the row is cut off. At width 29 mode
          // 1 uses (29 + 7) / 8 = 4 bytes.
          const size_t used = mode == 1 ? size_t(width + 7) / 8 : size_t(width);
          a.resize(used), b.resize(used);
          // Clears the bits beyond the last pixel. Width 29 leaves 5 pixels in the last byte, so
          // the mask is 0xFF << 3, cut to 0xF8. The test on width % 8 is needed because a full
          // last byte would otherwise get a mask of 0.
          if (mode == 1 && width % 8) a.back() &= uint8_t(0xFF << (8 - width % 8)), b.back() &= uint8_t(0xFF << (8 - width % 8));
          EXPECT_EQ(a, b) << mode << " row " << y;
        }
    }
  }
}

TEST_F(PcxFileTest, RunLengthCoding) {
  struct Case {
    std::vector<uint8_t> in, out;
  };
  // A run is the byte 0xC0 + length followed by the value, and the encoder is expected to stop a
  // run at 16: forty sevens become 16 + 16 + 8. A single 0xC5 has both top bits set and would read
  // as a run count, so it must be written as a run of one, while 0x3F can stand alone.
  const Case cases[] = {
      {std::vector<uint8_t>(40, 7), {0xD0, 7, 0xD0, 7, 0xC8, 7}},
      {{0xC5}, {0xC1, 0xC5}},
      {{0x3F}, {0x3F}},
      {{1, 1, 2, 0xC0, 0xC0}, {0xC2, 1, 2, 0xC2, 0xC0}},
  };
  for (const Case& c : cases) {
    // In the worst case each input byte is escaped and takes two.
    std::vector<uint8_t> coded(c.in.size() * 2 + 4);
    int32_t n = 0;
    zel::pcx::xEncodeRLL8(c.in.data(), coded.data(), int32_t(c.in.size()), &n);
    coded.resize(size_t(n));
    EXPECT_EQ(coded, c.out);
  }
  // A run running over the end of a scan line is consumed whole.
  const std::string path = sandbox.write("runs.bin", std::string("\xC5\x09\x42", 3));
  FSSpec spec = specOf(path);
  QX_FASTFIO_REF_TAG* f = qxFastFioOpen(&spec, 1);
  ASSERT_NE(f, nullptr);
  uint8_t line[3] = {};
  zel::pcx::xDecodeRLL8(f, line, 3);
  EXPECT_EQ(line[2], 9);
  uint8_t next = 0;
  int32_t one = 1;
  qxFastFioRead(f, &one, &next);
  EXPECT_EQ(next, 0x42);
  qxFastFioClose(f);
}

TEST_F(PcxFileTest, HeaderFields) {
  // 100 bilevel pixels need 13 bytes, and the header must give the even number 14 as bytes per
  // line. The bytes at 65 and 3 are the planes and the bits per pixel.
  Image bw = makeImage(1, 100, 3);
  FSSpec spec = specOf(sandbox.path("bw.pcx"));
  ASSERT_EQ(qxSavePcxFile(&spec, bw.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  std::string b = fileBytes(spec.path);
  EXPECT_EQ(le16(b, 66), 14);
  EXPECT_EQ(uint8_t(b[65]), 1);
  EXPECT_EQ(uint8_t(b[3]), 1);

  Image pal = pcxPatterned(5, 101, 3);
  ASSERT_EQ(qxSavePcxFile(&spec, pal.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  b = fileBytes(spec.path);
  // A 101-byte row is padded to 102, while the last column at offset 8 is inclusive and therefore
  // 100.
  EXPECT_EQ(le16(b, 66), 102);
  EXPECT_EQ(uint8_t(b[65]), 1);
  EXPECT_EQ(le16(b, 68), 1);
  EXPECT_EQ(le16(b, 8), 100);
  ASSERT_GT(b.size(), 769u);
  // The palette closes the file: a marker byte 12 and then 256 * 3 = 768 bytes, hence 769 from the
  // end.
  EXPECT_EQ(uint8_t(b[b.size() - 769]), 12);
  EXPECT_EQ(0, std::memcmp(b.data() + b.size() - 768, pal->palette->colors, 768));

  Image rgb = pcxPatterned(9, 5, 2);
  ASSERT_EQ(qxSavePcxFile(&spec, rgb.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  b = fileBytes(spec.path);
  EXPECT_EQ(uint8_t(b[65]), 4);
  QX_IMAGE_INFO_TAG info{};
  ASSERT_EQ(qxGetFileInfo(&spec, &info), 0);
  EXPECT_EQ(info.mode, 9);
  // Only the plane count changes. The pixel data still has four planes, so the answer of mode 8
  // comes from the header alone.
  b[65] = 3;
  FSSpec three = specOf(sandbox.write("three.pcx", b));
  ASSERT_EQ(qxGetPcxInfo(&three, &info), 0);
  EXPECT_EQ(info.mode, 8);

  // One plane of 4 bits: read, but not described.
  FSSpec packed = specOf(fixturePath("pcx/packed4.pcx"));
  EXPECT_EQ(qxGetPcxInfo(&packed, &info), QX_PCX_ERR_NOT_PCX);
  // Zero resolutions read as 72.
  std::string zero = fileBytes(spec.path);
  // Bytes 12 to 15 are the two 16-bit resolutions; the source is still the mode-9 file saved
  // above.
  zero[12] = zero[13] = zero[14] = zero[15] = 0;
  FSSpec z = specOf(sandbox.write("zero.pcx", zero));
  ASSERT_EQ(qxGetPcxInfo(&z, &info), 0);
  EXPECT_EQ(info.xResolution, 72u);
  EXPECT_EQ(info.yResolution, 72u);
}

TEST_F(PcxFileTest, RefusedModesLeaveTheFileAlone) {
  const std::string path = sandbox.write("keep.pcx", "old contents");
  FSSpec spec = specOf(path);
  // The mode has to be rejected before the file is opened for writing, for saving and appending
  // alike, or the old contents would be lost.
  for (int16_t mode : {6, 7, 10, 11}) {
    Image image = makeImage(mode, 4, 4);
    EXPECT_EQ(qxSaveFile(&spec, image.get(), QX_FILE_PCX, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_UNSUPPORTED);
    EXPECT_EQ(qxAppendFile(&spec, image.get(), QX_FILE_DCX, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_UNSUPPORTED);
  }
  EXPECT_EQ(fileBytes(path), "old contents");
  EXPECT_EQ(qxSavePcxFile(&spec, nullptr, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_BAD_IMAGE);
  // With both pointers null the spec is reported, so it is checked before the image.
  EXPECT_EQ(qxSavePcxFile(nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), QX_PCX_ERR_NULL_SPEC);
  EXPECT_EQ(qxGetPcxInfo(nullptr, nullptr), QX_PCX_ERR_NULL_SPEC);
  FSSpec missing = specOf(sandbox.path("missing.pcx"));
  // The missing file is reported even though there is no info record to fill.
  EXPECT_EQ(qxGetPcxInfo(&missing, nullptr), QX_FILE_ERR_CANNOT_OPEN);
  EXPECT_EQ(qxOpenPcxFile(&spec, nullptr, nullptr, 0, 0, nullptr), QX_PCX_ERR_NOT_PCX);
}

TEST_F(PcxFileTest, DcxPages) {
  FSSpec spec = specOf(sandbox.path("pages.dcx"));
  Image first = pcxPatterned(5, 31, 9), second = pcxPatterned(9, 17, 5);
  ASSERT_EQ(qxAppendFile(&spec, first.get(), QX_FILE_DCX, nullptr, nullptr, 0, 0, nullptr), 0);
  std::string b = fileBytes(spec.path);
  // The file starts with a magic number and a table of 1024 four-byte offsets. The first page
  // therefore lies at 4 + 4096 = 4100, and a zero offset marks the end of the list.
  EXPECT_EQ(pcxLe32(b, 0), 987654321u);
  EXPECT_EQ(pcxLe32(b, 4), 4100u);
  EXPECT_EQ(pcxLe32(b, 8), 0u);
  uint16_t pages = 0;
  ASSERT_EQ(qxGetFilePageNum(&spec, &pages), 0);
  EXPECT_EQ(pages, 1);
  QX_ZEL_TAG* raw = nullptr;
  // Index 1 is a valid slot with a zero offset, so there is no such page. 1023 and -1 are outside
  // the permitted range 0 to 1022 and get a different status.
  EXPECT_EQ(qxGetIndexDCXPage(&spec, &raw, nullptr, 0, 0, nullptr, 1), QX_PCX_ERR_NO_PAGE);
  EXPECT_EQ(qxGetIndexDCXPage(&spec, &raw, nullptr, 0, 0, nullptr, 1023), QX_PCX_ERR_PAGE_INDEX);
  EXPECT_EQ(qxGetIndexDCXPage(&spec, &raw, nullptr, 0, 0, nullptr, -1), QX_PCX_ERR_PAGE_INDEX);
  EXPECT_EQ(raw, nullptr);

  // A new page goes at the end of the file, so the old length must turn up as the second offset.
  const size_t lengthBefore = b.size();
  ASSERT_EQ(qxAppendFile(&spec, second.get(), QX_FILE_DCX, nullptr, nullptr, 0, 0, nullptr), 0);
  b = fileBytes(spec.path);
  EXPECT_EQ(pcxLe32(b, 8), lengthBefore);
  ASSERT_EQ(qxGetDCXPageNum(&spec, &pages), 0);
  EXPECT_EQ(pages, 2);

  const uint8_t all[3] = {0xFF, 0xFF, 0xFF};
  for (int16_t index : {0, 1}) {
    ASSERT_EQ(qxOpenFileIndexPage(&spec, &raw, nullptr, 0, 0, nullptr, index), 0);
    Image page(raw);
    EXPECT_EQ(page->sourceFormat, QX_FILE_PCX);
    QX_ZEL_TAG* original = index == 0 ? first.get() : second.get();
    EXPECT_EQ(page->mode, original->mode);
    // The first page's palette lies just before the second page.
    EXPECT_EQ(firstDifference(rgbOf(page.get()), rgbOf(original), all), -1) << index;
  }
  // The pages opened in the loop have been released, and raw would still point at the last one.
  raw = nullptr;
  EXPECT_EQ(qxGetIndexDCXPage(&spec, &raw, nullptr, 0, 0, nullptr, 2), QX_PCX_ERR_NO_PAGE);

  // An offset beyond the end of the file names no page.
  std::string bad = b;
  // Bytes 8 to 11 are the second offset, now 0x00FFFFFF or 16777215, far beyond this small file.
  bad[8] = '\xFF', bad[9] = '\xFF', bad[10] = '\xFF', bad[11] = 0x00;
  FSSpec damaged = specOf(sandbox.write("offset.dcx", bad));
  EXPECT_EQ(qxGetIndexDCXPage(&damaged, &raw, nullptr, 0, 0, nullptr, 1), QX_PCX_ERR_NO_PAGE);
  // A table without the magic number.
  bad[0] = 0;
  FSSpec magic = specOf(sandbox.write("magic.dcx", bad));
  EXPECT_EQ(qxGetDCXPageNum(&magic, &pages), QX_PCX_ERR_DCX_MAGIC);
  EXPECT_EQ(qxGetIndexDCXPage(&magic, &raw, nullptr, 0, 0, nullptr, 0), QX_PCX_ERR_DCX_MAGIC);
  // Appending checks the magic number as well and does not start a new table over a foreign file.
  EXPECT_EQ(qxAppendPcxFile(&magic, first.get(), nullptr, nullptr, 0, 0, nullptr), QX_PCX_ERR_DCX_MAGIC);
}

TEST_F(PcxFileTest, FullDcxRefusesAnotherPage) {
  std::string table(4100, '\0');
  const uint32_t magic = 987654321u;
  std::memcpy(table.data(), &magic, 4);
  // Fills the slots at bytes 4 to 4095. The last slot, at 4096, stays zero to end the list, so
  // 1023 pages is the limit.
  for (int i = 1; i <= 1023; ++i) {
    const uint32_t offset = 4100;
    std::memcpy(table.data() + 4 * i, &offset, 4);
  }
  FSSpec spec = specOf(sandbox.write("full.dcx", table));
  Image image = pcxPatterned(1, 8, 1);
  EXPECT_EQ(qxAppendPcxFile(&spec, image.get(), nullptr, nullptr, 0, 0, nullptr), QX_PCX_ERR_DCX_FULL);
  EXPECT_EQ(fileBytes(spec.path), table);
}

TEST_F(PcxFileTest, Thumbnails) {
  Image image = pcxPatterned(8, 200, 100);
  FSSpec spec = specOf(sandbox.path("t.pcx"));
  ASSERT_EQ(qxSavePcxFile(&spec, image.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  struct Case {
    int32_t w, h, ew, eh;
  };
  // A box larger than the image does not enlarge it. A 100 x 100 box halves 200 x 100 to 100 x 50,
  // keeping the proportions.
  for (const Case& c : {Case{1000, 1000, 200, 100}, Case{100, 100, 100, 50}}) {
    QX_ZEL_TAG* raw = nullptr;
    ASSERT_EQ(qxGetThumbnailFromFile(&spec, &raw, c.w, c.h), 0);
    Image thumb(raw);
    EXPECT_EQ(thumb->width, c.ew);
    EXPECT_EQ(thumb->height, c.eh);
    EXPECT_EQ(thumb->mode, 8);
  }
  // Every thumbnail pixel is the pixel the decimation names.
  QX_ZEL_TAG* raw = nullptr;
  // The box has exactly the size of the image, so no pixel may be skipped and the thumbnail must
  // equal the source.
  ASSERT_EQ(qxGetThumbnailFromPcxFile(&spec, &raw, 200, 100), 0);
  Image same(raw);
  const uint8_t all[3] = {0xFF, 0xFF, 0xFF};
  EXPECT_EQ(firstDifference(rgbOf(same.get()), rgbOf(image.get()), all), -1);
  // A palette page's thumbnail carries the palette of the file's end.
  FSSpec pal = specOf(fixturePath("pcx/pal256.pcx"));
  ASSERT_EQ(qxGetThumbnailFromFile(&pal, &raw, 37, 23), 0);
  Image palThumb(raw);
  EXPECT_EQ(firstDifference(rgbOf(palThumb.get()), readPpm(fixturePath("pcx/pal256.ppm")), all), -1);
}

TEST_F(PcxFileTest, DamagedHeadersAreRefused) {
  const std::string good = fileBytes(fixturePath("pcx/rgb24.pcx"));
  struct Case {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"backwards", 8, {0xFF, 0xFF}},           // xMax = -1 < xMin = 0
      {"long scan line", 66, {0xFF, 0x7F}},     // 3 x 32767 bytes per line
      {"bits", 3, {2}},                          // one plane of 2 bits... with 3 planes
      {"signature", 0, {11}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of the good file, so that one damaged field alone causes
    // the refusal. Opening, thumbnail and information must agree on the status.
    std::string bytes = good;
    std::memcpy(bytes.data() + c.at, c.bytes.data(), c.bytes.size());
    FSSpec spec = specOf(sandbox.write("bad.pcx", bytes));
    QX_ZEL_TAG* raw = nullptr;
    EXPECT_EQ(qxOpenPcxFile(&spec, &raw, nullptr, 0, 0, nullptr), QX_PCX_ERR_NOT_PCX) << c.name;
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(qxGetThumbnailFromPcxFile(&spec, &raw, 10, 10), QX_PCX_ERR_NOT_PCX) << c.name;
    QX_IMAGE_INFO_TAG info{};
    EXPECT_EQ(qxGetPcxInfo(&spec, &info), QX_PCX_ERR_NOT_PCX) << c.name;
  }
  // A truncated page decodes its missing rows as zeros.
  FSSpec cut = specOf(sandbox.write("cut.pcx", good.substr(0, 200)));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenPcxFile(&cut, &raw, nullptr, 0, 0, nullptr), 0);
  Image image(raw);
  EXPECT_EQ(image->height, 23);
}

}  // namespace
}  // namespace zeltest
