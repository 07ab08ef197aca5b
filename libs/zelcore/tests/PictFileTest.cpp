// PICT files: netpbm's pictures decode to the images they were made from,
// records survive a round trip through both the drawn and the direct path,
// the writer's layout, picture-handle inspection, and damaged pixel data.

#include "libs/zelcore/pict/Pict.h"
#include "libs/zelcore/tests/FileSupport.h"

#include <cstring>

namespace zeltest {
namespace {

// Checks the PICT reader and writer by round trips, by reading saved bytes at fixed offsets and by
// patching them. A file is 512 bytes of preamble followed by the picture, so offsets are written
// as 512 plus a position in the picture, and picture handles are made from what follows the
// preamble. Resolution matters throughout: a picture of 600 dpi has its rows read directly, while
// those of 599 or 72 are drawn. Tests that need one particular reader therefore set the resolution
// before saving.
class PictFileTest : public ZelTest {};

uint16_t pictBe16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) << 8 | uint8_t(b[at + 1])); }
// Overwrites two bytes in place, high byte first; the string does not grow, so both must already
// exist.
void put16(std::string& b, size_t at, uint16_t v) { b[at] = char(v >> 8), b[at + 1] = char(v); }

const uint8_t kAll[3] = {0xFF, 0xFF, 0xFF};

class PictFixtureTest : public PictFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PictFixtureTest, DecodesLikeNetpbm) {
  FSSpec spec = specOf(fixturePath(std::string("pict/") + GetParam() + ".pict"));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenFile(&spec, &raw, nullptr, 0, 0, nullptr), 0);
  Image image(raw);
  EXPECT_EQ(image->sourceFormat, QX_FILE_PICT);
  const Rgb reference = readPpm(fixturePath(std::string("pict/") + GetParam() + ".ppm"));
  EXPECT_EQ(firstDifference(rgbOf(image.get()), reference, kAll), -1);
  QX_IMAGE_INFO_TAG info{};
  ASSERT_EQ(qxGetFileInfo(&spec, &info), 0);
  EXPECT_EQ(info.width, reference.width);
  EXPECT_EQ(info.height, reference.height);
  EXPECT_EQ(info.xResolution, 72u);
}

INSTANTIATE_TEST_SUITE_P(Files, PictFixtureTest, ::testing::Values("madras", "small", "wide"));

// The values go up by 37 per byte and 11 per row. Modes 2 and 3 keep only the low four bits, and
// pixels of four bytes get a zero first byte, since only their colours are compared. The palette
// stays as makeImage set it, which may repeat colours.
Image pictPatterned(int16_t mode, int32_t w, int32_t h) {
  Image image = makeImage(mode, w, h);
  paintBytes(image.get(), [&](int k, int y) {
    const int v = (k * 37 + y * 11) & 0xFF;
    if (mode == 2 || mode == 3) return v & 0x0F;
    if (mode >= 6 && k % 4 == 0) return 0;
    return v;
  });
  return image;
}

// Changes the resolution of the caller's record before saving. ASSERT macros need a function
// returning void, so failures are only recorded here and the result may be empty; the caller has
// to test it before use.
Image saveAndOpen(QX_ZEL_TAG* image, const std::string& path, int32_t dpi) {
  image->xResolution = image->yResolution = dpi;
  FSSpec spec = specOf(path);
  EXPECT_EQ(qxSaveFile(&spec, image, QX_FILE_PICT, nullptr, nullptr, 0, 0, nullptr), 0);
  QX_ZEL_TAG* raw = nullptr;
  EXPECT_EQ(qxOpenFile(&spec, &raw, nullptr, 0, 0, nullptr), 0);
  return Image(raw);
}

TEST_F(PictFileTest, RoundTripThroughBothPaths) {
  for (int16_t mode : {1, 2, 3, 4, 5, 8, 9}) {
    // The widths cover the ways a row is stored: very short rows are not packed, and rows of more
    // than 250 bytes carry a two-byte packed length instead of one byte.
    for (int32_t width : {1, 10, 77, 300}) {
      // 599 and 600 lie on either side of the switch from drawing to direct reading.
      for (int32_t dpi : {72, 599, 600}) {
        Image image = pictPatterned(mode, width, 6);
        const std::string name = "m" + std::to_string(mode) + "-" + std::to_string(width) + "-" + std::to_string(dpi);
        Image back = saveAndOpen(image.get(), sandbox.path(name + ".pict"), dpi);
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(firstDifference(rgbOf(back.get()), rgbOf(image.get()), kAll), -1) << name;
        EXPECT_EQ(back->xResolution, dpi) << name;
        // Modes 2 and 3 are compared by colour only; the mode they come back with is left open.
        // Mode 8 returns as 9.
        if (mode == 1 || mode == 5 || mode == 4) {
          EXPECT_EQ(back->mode, mode) << name;
        }
        if (mode == 8 || mode == 9) {
          EXPECT_EQ(back->mode, 9) << name;
        }
        // Drawn pictures come back as colours, so a palette with repeated
        // colours may give other indexes; the direct path keeps them.
        if (mode == 5 && dpi == 600) {
          for (int32_t y = 0; y < 6; ++y) {
            auto a = storedRow(back.get(), y), b = storedRow(image.get(), y);
            // Drops the row padding, which need not match.
            a.resize(size_t(width)), b.resize(size_t(width));
            EXPECT_EQ(a, b) << name;
          }
        }
      }
    }
  }
}

TEST_F(PictFileTest, BilevelPictureLayout) {
  Image image = pictPatterned(1, 10, 10);
  image->xResolution = image->yResolution = 72;
  FSSpec spec = specOf(sandbox.path("bw.pict"));
  ASSERT_EQ(qxSavePICTFile(&spec, image.get(), nullptr), 0);
  const std::string b = fileBytes(spec.path);
  // The picture's own size field leaves out the preamble. The 124 bytes are 52 before the opcode,
  // 2 for it, 2 for rowBytes, 8 for the bounds, 18 for two rectangles and the transfer mode, 10
  // unpacked rows of 4 bytes and 2 for the end opcode.
  EXPECT_EQ(pictBe16(b, 512), 124);
  EXPECT_EQ(b.size(), 512u + 124u);
  EXPECT_EQ(pictBe16(b, 512 + 52), 0x0090);
  EXPECT_EQ(pictBe16(b, 512 + 54), 4);
  // Rows are inverted: the stored palette starts with black.
  std::vector<uint8_t> first = storedRow(image.get(), 0);
  // The first row follows rowBytes and bounds (10 bytes), then source rectangle, destination
  // rectangle and mode (18 bytes).
  EXPECT_EQ(uint8_t(b[512 + 54 + 10 + 18]), uint8_t(~first[0]));
  EXPECT_EQ(pictBe16(b, b.size() - 2), 0x00FF);
  // Saving also marks the caller's record with the format it was written in.
  EXPECT_EQ(image->sourceFormat, QX_FILE_PICT);
}

TEST_F(PictFileTest, PixelOpcodeLayouts) {
  struct Case {
    int16_t mode;
    int32_t width;
    uint16_t opcode, rowBytes;
  };
  // The top bit of rowBytes marks a pixel map, and the rest is the row length: 100 pixels of one
  // byte give 0x8064, 70 of four bytes give 280, and three 4-bit pixels round up to 2 bytes. That
  // last row is too short to pack, so its opcode is 0x90 instead of 0x98.
  for (const Case& c : {Case{5, 100, 0x98, 0x8064}, Case{5, 300, 0x98, 0x8000 | 300}, Case{9, 1, 0x9A, 0x8004},
                        Case{3, 3, 0x90, 0x8002}, Case{8, 70, 0x9A, 0x8000 | 280}}) {
    Image image = pictPatterned(c.mode, c.width, 3);
    FSSpec spec = specOf(sandbox.path("layout.pict"));
    ASSERT_EQ(qxSavePICTFile(&spec, image.get(), nullptr), 0);
    const std::string b = fileBytes(spec.path);
    EXPECT_EQ(pictBe16(b, 512 + 52), c.opcode) << c.mode << " " << c.width;
    // Opcode 0x9A puts a four-byte base address before rowBytes, which moves the field.
    EXPECT_EQ(pictBe16(b, 512 + 54 + (c.opcode == 0x9A ? 4 : 0)), c.rowBytes) << c.mode << " " << c.width;
    if (c.mode == 5) {
      // The colour table follows the 46-byte pixel map. Its size field comes after a 4-byte seed
      // and 2 bytes of flags, and holds the last index, so 256 colours are stored as 255.
      EXPECT_EQ(pictBe16(b, 512 + 54 + 46 + 6), 255);
    }
  }
  // Modes 10 and 11 are refused before anything is touched.
  const std::string path = sandbox.write("keep.pict", "old");
  FSSpec keep = specOf(path);
  Image gray16 = makeImage(11, 4, 4);
  EXPECT_EQ(qxSaveFile(&keep, gray16.get(), QX_FILE_PICT, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_BAD_DEPTH);
  EXPECT_EQ(fileBytes(path), "old");
  // Here the image has a refused mode as well, so the null spec is seen first.
  EXPECT_EQ(qxSavePICTFile(nullptr, gray16.get(), nullptr), QX_PICT_ERR_NULL_SPEC);
  EXPECT_EQ(qxSavePICTFile(&keep, nullptr, nullptr), QX_FILE_ERR_BAD_IMAGE);
}

// Offset of the destination rectangle of the single pixel opcode of a
// mode-5 picture that we wrote.
size_t dstRectOffset() { return 512 + 54 + 46 + 8 + 256 * 8 + 8; }

TEST_F(PictFileTest, ResolutionChoosesThePath) {
  // The drawn path honours the destination rectangle, the direct path reads
  // the rows as they are: halve the rectangle and see which one ran.
  for (int32_t dpi : {599, 600}) {
    Image image = pictPatterned(5, 40, 4);
    image->xResolution = image->yResolution = dpi;
    FSSpec spec = specOf(sandbox.path("dpi.pict"));
    ASSERT_EQ(qxSavePICTFile(&spec, image.get(), nullptr), 0);
    std::string b = fileBytes(spec.path);
    // A rectangle is stored as top, left, bottom, right, so its right edge is 6 bytes in. Reading
    // 40 first proves that the computed offset still fits the layout before it is patched to 20.
    ASSERT_EQ(pictBe16(b, dstRectOffset() + 6), 40);
    put16(b, dstRectOffset() + 6, 20);
    FSSpec half = specOf(sandbox.write("half.pict", b));
    QX_ZEL_TAG* raw = nullptr;
    ASSERT_EQ(qxOpenSimplePICTFile(&half, &raw), 0);
    Image back(raw);
    const bool same = firstDifference(rgbOf(back.get()), rgbOf(image.get()), kAll) == -1;
    EXPECT_EQ(same, dpi == 600) << dpi;
  }
}

TEST_F(PictFileTest, InformationModes) {
  struct Case {
    int16_t mode;
    uint16_t info;
  };
  // Information is derived from the stored pixels, not from the mode that was saved: 2 is reported
  // as 3, and 8 as 9.
  for (const Case& c : {Case{1, 1}, Case{2, 3}, Case{3, 3}, Case{4, 4}, Case{5, 5}, Case{8, 9}, Case{9, 9}}) {
    Image image = pictPatterned(c.mode, 12, 3);
    FSSpec spec = specOf(sandbox.path("info.pict"));
    ASSERT_EQ(qxSavePICTFile(&spec, image.get(), nullptr), 0);
    QX_IMAGE_INFO_TAG info{};
    ASSERT_EQ(qxGetFileInfo(&spec, &info), 0);
    EXPECT_EQ(info.mode, c.info) << c.mode;
    EXPECT_EQ(info.width, 12);
    EXPECT_EQ(info.height, 3);
  }
}

// A version-1 picture: frame 0,0,8,8, a painted rectangle, the end.
std::string versionOne() {
  std::string p(512, '\0');
  // The opcodes of version 1 take one byte: 0x11 0x01 is the version, 0x31 paints the rectangle
  // (2, 2, 6, 6) and 0xFF ends the picture.
  const uint8_t body[] = {0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0x11, 0x01, 0x31, 0, 2, 0, 2, 0, 6, 0, 6, 0xFF};
  p.append(reinterpret_cast<const char*>(body), sizeof body);
  return p;
}

// A version-2 picture of vector drawing only.
std::string vectorsOnly() {
  std::string p(512, '\0');
  // Opcodes are two bytes here. After the version and a header with 72 dpi, 0x001A sets the
  // foreground to full green, 0x0031 paints rows 0 to 3 over the whole width and 0x00FF ends the
  // picture.
  const uint8_t body[] = {0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00, 0xFF, 0xFE, 0, 0,
                          0, 72, 0, 0, 0, 72, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 0, 0, 0,
                          0x00, 0x1A, 0, 0, 0xFF, 0xFF, 0, 0, 0x00, 0x31, 0, 0, 0, 0, 0, 4, 0, 8, 0x00, 0xFF};
  p.append(reinterpret_cast<const char*>(body), sizeof body);
  return p;
}

TEST_F(PictFileTest, DrawnPictures) {
  FSSpec v1 = specOf(sandbox.write("v1.pict", versionOne()));
  QX_IMAGE_INFO_TAG info{};
  ASSERT_EQ(qxGetFileInfo(&v1, &info), 0);
  EXPECT_EQ(info.mode, 1);
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenFile(&v1, &raw, nullptr, 0, 0, nullptr), 0);
  Image bw(raw);
  EXPECT_EQ(bw->mode, 1);
  uint8_t rgb[3];
  // (3, 3) is inside the painted rectangle and black; (7, 7) is outside it and keeps the white
  // background.
  ASSERT_EQ(qxZelGetPixelRGB(bw.get(), 3, 3, rgb), 0);
  EXPECT_EQ(rgb[0], 0);
  ASSERT_EQ(qxZelGetPixelRGB(bw.get(), 7, 7, rgb), 0);
  EXPECT_EQ(rgb[0], 255);

  FSSpec vec = specOf(sandbox.write("vec.pict", vectorsOnly()));
  ASSERT_EQ(qxGetFileInfo(&vec, &info), 0);
  // With no pixel map to go by, information gives 8, although the drawn record opens as mode 9.
  EXPECT_EQ(info.mode, 8);
  ASSERT_EQ(qxOpenFile(&vec, &raw, nullptr, 0, 0, nullptr), 0);
  Image colour(raw);
  EXPECT_EQ(colour->mode, 9);
  ASSERT_EQ(qxZelGetPixelRGB(colour.get(), 1, 1, rgb), 0);
  EXPECT_EQ(rgb[1], 255);
  EXPECT_EQ(rgb[0], 0);
  // Row 6 lies below the painted rows 0 to 3, so it stays white.
  ASSERT_EQ(qxZelGetPixelRGB(colour.get(), 1, 6, rgb), 0);
  EXPECT_EQ(rgb[0], 255);
}

TEST_F(PictFileTest, DamagedPixelData) {
  Image image = pictPatterned(5, 40, 4);
  image->xResolution = image->yResolution = 600;
  FSSpec spec = specOf(sandbox.path("good.pict"));
  ASSERT_EQ(qxSavePICTFile(&spec, image.get(), nullptr), 0);
  const std::string good = fileBytes(spec.path);
  const size_t header = 512 + 54;  // rowBytes of the pixel map
  struct Case {
    const char* name;
    size_t at;
    uint16_t value;
    int16_t status;
  };
  // The size field holds the last index, so 256 means 257 colours and 0 means one. Offset 8 is the
  // right edge of the bounds; setting it to 0 makes it equal to the left edge. Offset 28 is the
  // bit depth of a pixel.
  const Case cases[] = {
      {"colour table of 257", header + 46 + 6, 256, QX_PICT_ERR_COLOR_TABLE},
      {"colour table of 1", header + 46 + 6, 0, QX_PICT_ERR_COLOR_TABLE},
      {"bounds width 0", header + 8, 0, QX_FILE_ERR_DAMAGED},
      {"pixel size 3", header + 28, 3, QX_FILE_ERR_UNSUPPORTED},
  };
  for (const Case& c : cases) {
    std::string b = good;
    put16(b, c.at, c.value);
    FSSpec bad = specOf(sandbox.write("bad.pict", b));
    QX_ZEL_TAG* raw = nullptr;
    EXPECT_EQ(qxOpenSimplePICTFile(&bad, &raw), c.status) << c.name;
    EXPECT_EQ(raw, nullptr);
    QX_IMAGE_INFO_TAG info{};
    EXPECT_EQ(qxGetPICTInfo(&bad, &info), c.status) << c.name;
  }
  // A packed row whose count runs past the row buffers (direct path), and
  // the same row drawn (player): both refused with a status.
  for (int32_t dpi : {600, 72}) {
    std::string b = good;
    // The first packed row comes after the destination rectangle (8 bytes) and the transfer mode
    // (2 bytes), and starts with its one-byte length.
    const size_t firstRow = dstRectOffset() + 8 + 2;
    b[firstRow] = char(0xFF);
    b.resize(firstRow + 1);
    // The length byte now claims 255 bytes but only 200 follow. Each 0x7F also asks for 128
    // literal bytes, while a row has room for 40.
    b += std::string(200, '\x7F');
    put16(b, 512 + 16, uint16_t(dpi)), put16(b, 512 + 20, uint16_t(dpi));
    FSSpec bad = specOf(sandbox.write("rows.pict", b));
    QX_ZEL_TAG* raw = nullptr;
    const int16_t st = qxOpenSimplePICTFile(&bad, &raw);
    EXPECT_EQ(st, QX_FILE_ERR_DAMAGED) << dpi;
    qxZelRelease(raw);
  }
}

TEST_F(PictFileTest, PictureHandles) {
  Image pal = pictPatterned(5, 20, 3), rgb = pictPatterned(9, 20, 3);
  pal->xResolution = 150, pal->yResolution = 300;
  FSSpec a = specOf(sandbox.path("a.pict")), b = specOf(sandbox.path("b.pict"));
  ASSERT_EQ(qxSavePICTFile(&a, pal.get(), nullptr), 0);
  ASSERT_EQ(qxSavePICTFile(&b, rgb.get(), nullptr), 0);
  // A picture handle holds the picture without the 512-byte preamble.
  auto handleOf = [](const std::string& bytes) { return NewHandleWithData(bytes.data() + 512, bytes.size() - 512); };
  PicHandle ha = handleOf(fileBytes(a.path)), hb = handleOf(fileBytes(b.path));
  PictInfo info{};
  ASSERT_EQ(qxGetPicHandleInfo(ha, &info), 0);
  EXPECT_EQ(info.depth, 8);
  // Resolutions are 16.16 fixed-point numbers, so 150 dpi is 150 * 65536 = 9830400.
  EXPECT_EQ(info.hRes, 150 << 16);
  EXPECT_EQ(info.vRes, 300 << 16);
  EXPECT_EQ(info.sourceRect.right, 20);
  EXPECT_EQ(info.sourceRect.bottom, 3);
  ASSERT_EQ(qxGetPicHandleInfo(hb, &info), 0);
  EXPECT_EQ(info.depth, 32);
  QX_PALETTE_TAG* p = qxGetPicHandlePalette(ha);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 256);
  EXPECT_EQ(0, std::memcmp(p->colors, pal->palette->colors, 768));
  // The caller owns the returned palette and has to release it.
  qxZelReleasePal(p);
  EXPECT_EQ(qxGetPicHandlePalette(hb), nullptr);
  EXPECT_EQ(qxGetPicHandleInfo(nullptr, &info), QX_PICT_ERR_NULL_HANDLE);
  EXPECT_EQ(qxGetPicHandleInfo(ha, nullptr), QX_PICT_ERR_NULL_HANDLE);
  const std::string v1 = versionOne();
  PicHandle h1 = handleOf(v1);
  // Handle inspection refuses version 1, although such a picture can be opened as a file.
  EXPECT_EQ(qxGetPicHandleInfo(h1, &info), QX_FILE_ERR_UNSUPPORTED);
  EXPECT_EQ(qxGetPicHandlePalette(h1), nullptr);
  // Every cut of a picture handle answers without reading past it.
  const std::string whole = fileBytes(a.path).substr(512);
  // The prefixes have 0, 7, 14 and so on bytes, so the cuts fall inside fields as well as between
  // them. The status is ignored because a long enough prefix may still hold what is asked for.
  for (size_t n = 0; n < whole.size(); n += 7) {
    PicHandle cut = NewHandleWithData(whole.data(), n);
    PictInfo i{};
    qxGetPicHandleInfo(cut, &i);
    qxZelReleasePal(qxGetPicHandlePalette(cut));
    DisposeHandle(cut);
  }
  DisposeHandle(ha), DisposeHandle(hb), DisposeHandle(h1);
}

TEST_F(PictFileTest, RowHelpers) {
  // 0x1B is 00 01 10 11 in binary, so the leftmost pixel comes from the top two bits.
  const uint8_t two[] = {0x1B};
  uint8_t out[8] = {};
  zel::pict::xCopyLine2To8(two, out, 4);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0, 1, 2, 3}));
  // 0x7C00 has all five red bits set. They are shifted up by three, so 31 becomes 248 and not 255,
  // and the first output byte stays zero.
  const uint8_t red[] = {0x7C, 0x00};
  zel::pict::xCopyLine16To32(red, out, 1);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0, 248, 0, 0}));
  QX_PALETTE_TAG* p = nullptr;
  ASSERT_EQ(qxZelCreatePal(&p), 0);
  int16_t mode = 0;
  p->count = 4;
  // Gives each of the four entries equal components: 0, 80, 160 and 240.
  for (int i = 0; i < 12; ++i) p->colors[i] = uint8_t(i / 3 * 80);
  EXPECT_EQ(zel::pict::xGetImageModeByPalette(p, &mode), 0);
  EXPECT_EQ(mode, 2);
  p->count = 7;
  EXPECT_EQ(zel::pict::xGetImageModeByPalette(p, &mode), 4005);
  qxZelReleasePal(p);
}

}  // namespace
}  // namespace zeltest
