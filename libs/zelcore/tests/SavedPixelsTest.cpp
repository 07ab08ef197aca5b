// Files read and saved again in another format show the same picture: each
// source is made here (bytes written by the test, or libtiff's own writer),
// read by the imaging library, saved, and both files are read back by the
// system's image library (ImageMagick), whose pixels must equal the source's.
// The cases are the ones that once went wrong: a min-is-white page stored as
// its negative, opaque 32-bit pictures saved fully transparent, colour masks
// ignored, 5-bit channels topping out at 248, colour maps one step short.

#include "libs/zelcore/tests/FileSupport.h"
#include "platform/imageio/ImageIO.h"

#include <cstring>
#include <functional>
#include <tiffio.h>

namespace zeltest {
namespace {

// 0xAARRGGBB, as the system's image library hands them out.
using Pixels = std::vector<uint32_t>;

constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
constexpr uint32_t opaque(uint32_t r, uint32_t g, uint32_t b) { return argb(255, r, g, b); }

constexpr int kWidth = 13;  // not a multiple of 8, 16 or 32: row padding shows
constexpr int kHeight = 5;

uint8_t widen5(uint32_t v) { return static_cast<uint8_t>(v << 3 | v >> 2); }
uint8_t widen6(uint32_t v) { return static_cast<uint8_t>(v << 2 | v >> 4); }

// ---- sources ---------------------------------------------------------------

struct Source {
  std::string name;  // file name in the sandbox
  std::string bytes; // empty: `write` makes the file
  std::function<void(const std::string&)> write;
  Pixels pixels;     // what the file shows
  // The file defines alpha. The system library takes the spare byte of a
  // 32-bit bitmap without masks for alpha too, which the format does not
  // define (it is 0 in such files); only colours are compared there.
  bool alphaInFile = false;
};

std::string bmpFile(int bits, uint32_t compression, int headerSize, const std::string& afterHeader,
                    const std::string& rows) {
  std::string f(14 + headerSize, '\0');
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
  f[0] = 'B';
  f[1] = 'M';
  put32(14, static_cast<uint32_t>(headerSize));
  put32(18, kWidth);
  put32(22, kHeight);
  f[26] = 1;
  f[28] = static_cast<char>(bits);
  put32(30, compression);
  put32(38, 11811);  // 300 dpi
  put32(42, 11811);
  f += afterHeader;
  put32(10, static_cast<uint32_t>(f.size()));
  f += rows;
  put32(2, static_cast<uint32_t>(f.size()));
  return f;
}

// Bottom-up rows of `bytesPerPixel`, padded to 4 bytes, each pixel from `pixel(x, y)`.
std::string bmpRows(int bytesPerPixel, const std::function<uint32_t(int, int)>& pixel) {
  std::string rows;
  const int rowBytes = (kWidth * bytesPerPixel + 3) / 4 * 4;
  for (int y = kHeight - 1; y >= 0; --y) {
    std::string row(static_cast<size_t>(rowBytes), '\0');
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t v = pixel(x, y);
      std::memcpy(&row[static_cast<size_t>(x * bytesPerPixel)], &v, static_cast<size_t>(bytesPerPixel));
    }
    rows += row;
  }
  return rows;
}

uint8_t channel(int x, int y, int k) { return static_cast<uint8_t>((x * 41 + y * 67 + k * 90) % 256); }

// A 32-bit file without masks: blue, green, red and a byte that is 0.
Source bmp32Plain() {
  Source s{"plain32.bmp", {}, {}, {}};
  s.bytes = bmpFile(32, 0, 40, {}, bmpRows(4, [](int x, int y) {
                      return uint32_t{channel(x, y, 0)} << 16 | uint32_t{channel(x, y, 1)} << 8 | channel(x, y, 2);
                    }));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) s.pixels.push_back(opaque(channel(x, y, 0), channel(x, y, 1), channel(x, y, 2)));
  return s;
}

// A 32-bit file whose masks put red lowest and alpha highest (R, G, B, A in
// memory), in a 108-byte header; the alpha varies.
Source bmp32Masked() {
  Source s{"masked32.bmp", {}, {}, {}, true};
  std::string header(108 - 40, '\0');
  const uint32_t masks[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
  std::memcpy(header.data(), masks, sizeof masks);
  header[16] = 'B';  // colour space 'sRGB', stored backwards
  header[17] = 'G';
  header[18] = 'R';
  header[19] = 's';
  auto alphaOf = [](int x, int y) { return static_cast<uint8_t>((x + y) % 3 == 0 ? 255 : (x + y) % 3 == 1 ? 128 : 40); };
  std::string f = bmpFile(32, 3, 108, {}, bmpRows(4, [&](int x, int y) {
                            return uint32_t{alphaOf(x, y)} << 24 | uint32_t{channel(x, y, 2)} << 16 |
                                   uint32_t{channel(x, y, 1)} << 8 | channel(x, y, 0);
                          }));
  std::memcpy(&f[54], header.data(), header.size());
  s.bytes = f;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      s.pixels.push_back(argb(alphaOf(x, y), channel(x, y, 0), channel(x, y, 1), channel(x, y, 2)));
  return s;
}

// 16-bit files: 5-5-5 without masks, 5-6-5 with them. The first pixel of every
// row is full white, whose channels must read 255.
Source bmp16(bool rgb565) {
  Source s{rgb565 ? "565.bmp" : "555.bmp", {}, {}, {}};
  auto value = [](int x, int y, int k, int max) { return x == 0 ? max : (x * 7 + y * 3 + k * 11) % (max + 1); };
  std::string masks;
  if (rgb565) {
    const uint32_t m[3] = {0xF800, 0x07E0, 0x001F};
    masks.assign(reinterpret_cast<const char*>(m), sizeof m);
  }
  s.bytes = bmpFile(16, rgb565 ? 3 : 0, 40, masks, bmpRows(2, [&](int x, int y) {
                      return rgb565 ? uint32_t(value(x, y, 0, 31) << 11 | value(x, y, 1, 63) << 5 | value(x, y, 2, 31))
                                    : uint32_t(value(x, y, 0, 31) << 10 | value(x, y, 1, 31) << 5 | value(x, y, 2, 31));
                    }));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      s.pixels.push_back(opaque(widen5(uint32_t(value(x, y, 0, 31))),
                                rgb565 ? widen6(uint32_t(value(x, y, 1, 63))) : widen5(uint32_t(value(x, y, 1, 31))),
                                widen5(uint32_t(value(x, y, 2, 31)))));
  return s;
}

bool inkAt(int x, int y) { return (x * 3 + y * 5) % 7 < 3 || x == kWidth - 1; }

// A 1-bit page whose value 0 is white, as scanners write fax pages.
Source minIsWhiteTiff() {
  Source s{"miniswhite.tif", {}, {}, {}};
  s.write = [](const std::string& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t{kWidth});
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t{kHeight});
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t{1});
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t{1});
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    for (int y = 0; y < kHeight; ++y) {
      uint8_t row[(kWidth + 7) / 8] = {};
      for (int x = 0; x < kWidth; ++x)
        if (inkAt(x, y)) row[x / 8] = static_cast<uint8_t>(row[x / 8] | 0x80 >> (x % 8));
      ASSERT_EQ(TIFFWriteScanline(tif, row, static_cast<uint32_t>(y), 0), 1);
    }
    TIFFClose(tif);
  };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) s.pixels.push_back(inkAt(x, y) ? opaque(0, 0, 0) : opaque(255, 255, 255));
  return s;
}

// An 8-bit palette page whose colours reach full intensity.
Source paletteTiff() {
  Source s{"palette.tif", {}, {}, {}};
  static const uint8_t colours[4][3] = {{255, 255, 255}, {255, 0, 0}, {0, 128, 255}, {1, 254, 0}};
  s.write = [](const std::string& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t{kWidth});
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t{kHeight});
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t{8});
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t{1});
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    std::vector<uint16_t> map(3 * 256, 0);
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 3; ++c) map[static_cast<size_t>(c * 256 + i)] = static_cast<uint16_t>(colours[i][c] * 257);
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
    for (int y = 0; y < kHeight; ++y) {
      uint8_t row[kWidth];
      for (int x = 0; x < kWidth; ++x) row[x] = static_cast<uint8_t>((x + y) % 4);
      ASSERT_EQ(TIFFWriteScanline(tif, row, static_cast<uint32_t>(y), 0), 1);
    }
    TIFFClose(tif);
  };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* c = colours[(x + y) % 4];
      s.pixels.push_back(opaque(c[0], c[1], c[2]));
    }
  return s;
}

// ---- the table -------------------------------------------------------------

struct Case {
  const char* label;
  Source (*source)();
  int16_t format;       // saved as
  const char* extension;
  bool keepsAlpha;      // the saved format carries the source's alpha
};

Source bmp555() { return bmp16(false); }
Source bmp565() { return bmp16(true); }

const Case kCases[] = {
    {"MinIsWhitePageToPng", minIsWhiteTiff, QX_FILE_PNG, "png", false},
    {"MinIsWhitePageToBmp", minIsWhiteTiff, QX_FILE_BMP, "bmp", false},
    {"Plain32BitBmpToTiff", bmp32Plain, QX_FILE_TIFF, "tif", true},
    {"Plain32BitBmpToPcx", bmp32Plain, QX_FILE_PCX, "pcx", true},
    {"Masked32BitBmpToTiff", bmp32Masked, QX_FILE_TIFF, "tif", true},
    {"Masked32BitBmpToPng", bmp32Masked, QX_FILE_PNG, "png", false},
    {"Rgb555BmpToPng", bmp555, QX_FILE_PNG, "png", false},
    {"Rgb565BmpToTiff", bmp565, QX_FILE_TIFF, "tif", false},
    {"PaletteTiffToTiff", paletteTiff, QX_FILE_TIFF, "tif", false},
};

class SavedPixelsTest : public ZelTest, public ::testing::WithParamInterface<Case> {};
class SavedFileTest : public ZelTest {};

Pixels savedReadBack(const std::string& path, bool withAlpha) {
  suite::imageio::Error error;
  auto source = suite::imageio::ImageSource::open(path, &error);
  EXPECT_TRUE(source) << path << ": " << error.message;
  if (!source) return {};
  auto bitmap = source->image(0, &error);
  EXPECT_TRUE(bitmap) << path << ": " << error.message;
  if (!bitmap) return {};
  EXPECT_EQ(bitmap->width, kWidth) << path;
  EXPECT_EQ(bitmap->height, kHeight) << path;
  Pixels out = bitmap->pixels;
  if (!withAlpha)
    for (uint32_t& p : out) p |= 0xFF000000;
  return out;
}

TEST_P(SavedPixelsTest, SystemReaderSeesTheSourcePicture) {
  const Case& c = GetParam();
  const Source source = c.source();
  const std::string in = sandbox.path(source.name);
  if (source.write) source.write(in);
  else sandbox.write(source.name, source.bytes);
  ASSERT_EQ(savedReadBack(in, source.alphaInFile), source.pixels) << "the source is not the picture the test means";

  FSSpec inSpec = specOf(in);
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenFile(&inSpec, &raw, nullptr, 0, 0, nullptr), 0);
  Image image(raw);
  const std::string out = sandbox.path(std::string("saved.") + c.extension);
  FSSpec outSpec = specOf(out);
  ASSERT_EQ(qxSaveFile(&outSpec, image.get(), c.format, nullptr, nullptr, 0, 0, nullptr), 0);

  Pixels expected = source.pixels;
  if (!c.keepsAlpha)
    for (uint32_t& p : expected) p |= 0xFF000000;
  const Pixels seen = savedReadBack(out, c.keepsAlpha);
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i)
    ASSERT_EQ(seen[i], expected[i]) << std::hex << "pixel " << std::dec << i % kWidth << "," << i / kWidth;
}

INSTANTIATE_TEST_SUITE_P(Faults, SavedPixelsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A TIFF page with alpha says so: its fourth sample is marked as alpha.
TEST_F(SavedFileTest, AlphaPageCarriesItsExtraSample) {
  sandbox.write("a.bmp", bmp32Plain().bytes);
  FSSpec spec = specOf(sandbox.path("a.bmp"));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenFile(&spec, &raw, nullptr, 0, 0, nullptr), 0);
  Image image(raw);
  FSSpec out = specOf(sandbox.path("a.tif"));
  ASSERT_EQ(qxSaveFile(&out, image.get(), QX_FILE_TIFF, nullptr, nullptr, 0, 0, nullptr), 0);
  TIFF* tif = TIFFOpen(sandbox.path("a.tif").c_str(), "r");
  ASSERT_NE(tif, nullptr);
  uint16_t samples = 0, count = 0;
  uint16_t* kinds = nullptr;
  TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  EXPECT_EQ(samples, 4);
  ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(kinds[0], EXTRASAMPLE_UNASSALPHA);
  TIFFClose(tif);
}

// Codings the reader does not decode are refused, by every entry point,
// never decoded as plain rows.
TEST_F(SavedFileTest, BitmapCodingsNotReadAreRefused) {
  struct Refused {
    const char* label;
    int bits;
    uint32_t compression;
    int headerSize;
  };
  const Refused cases[] = {
      {"jpeg", 24, 4, 40},        {"png", 32, 5, 40},         {"huffman", 1, 3, 64},
      {"bitfields24", 24, 3, 40}, {"rle8on24", 24, 1, 40},    {"unknown", 8, 0x1000, 40},
  };
  for (const Refused& r : cases) {
    const int paletteBytes = r.bits <= 8 ? 4 << r.bits : 0;
    const std::string pixels(static_cast<size_t>((kWidth * r.bits + 31) / 32 * 4 * kHeight), '\x55');
    std::string header(static_cast<size_t>(paletteBytes + r.headerSize - 40), '\0');
    const std::string f = bmpFile(r.bits, r.compression, 40, header, pixels);
    std::string file = f;
    const uint32_t size = static_cast<uint32_t>(r.headerSize);
    std::memcpy(&file[14], &size, 4);
    const std::string path = sandbox.write(std::string(r.label) + ".bmp", file);
    FSSpec spec = specOf(path);
    QX_ZEL_TAG* raw = nullptr;
    EXPECT_EQ(qxOpenBMPFile(&spec, &raw, nullptr, 0, 0, nullptr), QX_FILE_ERR_UNSUPPORTED) << r.label;
    EXPECT_EQ(raw, nullptr) << r.label;
    QX_IMAGE_INFO_TAG info{};
    EXPECT_EQ(qxGetBmpInfo(&spec, &info), QX_FILE_ERR_UNSUPPORTED) << r.label;
    QX_ZEL_TAG* thumb = nullptr;
    EXPECT_EQ(qxGetThumbnailFromBMPFile(&spec, &thumb, 4, 4), QX_FILE_ERR_UNSUPPORTED) << r.label;
    EXPECT_EQ(thumb, nullptr) << r.label;
    qxZelRelease(raw);
    qxZelRelease(thumb);
  }
}

}  // namespace
}  // namespace zeltest
