// TIFF files: writing each mode with its tags and reading it back, appending
// pages, the layouts libtiff can deliver (compressions, tiles, planes, YCbCr,
// L*a*b*, CMYK), thumbnails, damaged files and libtiff's messages.
#include "libs/zelcore/QxTiff.h"
#include "libs/zelcore/tests/FileSupport.h"
#include "libs/zelcore/tiff/TiffColor.h"
#include "libs/zelcore/tiff/TiffHandle.h"

#include <cmath>
#include <fcntl.h>
#include <tiffio.h>

namespace zeltest {
namespace {

// Fixture files are written with libtiff's own writer; its messages go to a
// handler that keeps the test output clean.
struct Tif {
  // Stays null when libtiff cannot open the path; the constructor reports nothing, so callers that
  // depend on the file check it. For a file being written, the destructor's TIFFClose also flushes
  // what is pending. That is why tests put a Tif in its own block before they read the file.
  TIFF* tif = nullptr;
  explicit Tif(const std::string& path, const char* mode = "w") { tif = TIFFOpen(path.c_str(), mode); }
  ~Tif() {
    if (tif) TIFFClose(tif);
  }
};

// The pixels are kept in one form, whatever layout the page asks for: `data` stays contiguous even
// when `planar` asks for separate planes, and writePage pulls the samples apart. So the same data
// can be written in two layouts and compared after reading.
struct Page {
  uint32_t width = 0, height = 0;
  uint16_t bits = 8, samples = 1, photometric = PHOTOMETRIC_MINISBLACK, compression = COMPRESSION_NONE;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint32_t tile = 0;          // tile side (multiple of 16), 0 for strips
  uint32_t rowsPerStrip = 0;  // 0: libtiff's default
  std::vector<uint8_t> data;  // contiguous samples, row after row (ScanlineSize bytes a row)
};

// Rows are rounded up to whole bytes: 75 pixels of 1 bit take 10 bytes, 75 of 4 bits take 38. The
// product is formed in 64 bits so that a wide page does not overflow it.
uint64_t rowBytes(const Page& p) { return (uint64_t{p.width} * p.samples * p.bits + 7) / 8; }

// Writes one page in the page's layout (strips or tiles, either planar config).
void writePage(TIFF* tif, const Page& p) {
  // The tags come before any pixels because libtiff derives strip, tile and row sizes from them. A
  // failed ASSERT in here ends only this helper, not the test that called it.
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, p.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, p.samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.photometric);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, p.compression);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, p.planar);
  // The fourth sample is declared as associated alpha because libtiff's RGBA reader hands such
  // colours out as stored. With unassociated alpha it multiplies them by the alpha, and the exact
  // comparison with libtiffRgb would not hold.
  if (p.samples == 4 && p.photometric == PHOTOMETRIC_RGB) {
    uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  // The JPEG settings exist only once the compression tag has selected that codec, so they must
  // follow it.
  if (p.compression == COMPRESSION_JPEG) TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
  // Lets the rows be handed over as RGB, leaving the conversion to YCbCr to the JPEG codec.
  if (p.photometric == PHOTOMETRIC_YCBCR && p.compression == COMPRESSION_JPEG)
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  const uint64_t rb = rowBytes(p);
  const bool separate = p.planar == PLANARCONFIG_SEPARATE && p.samples > 1;
  // Bytes in a sample; 0 for depths under 8, where sampleOf cannot address a single sample and
  // rows are copied as whole bytes instead. For 8-bit RGB 75 pixels wide, sample 1 of pixel (2, 1)
  // lies at 1 * 225 + (2 * 3 + 1) = 232.
  const uint32_t sb = p.bits / 8;
  auto sampleOf = [&](uint32_t x, uint32_t y, uint32_t s) { return p.data.data() + y * rb + (uint64_t{x} * p.samples + s) * sb; };
  if (p.tile) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, p.tile);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, p.tile);
    // Asked for only after the tile tags are set. With separate planes the size is that of one
    // sample's tile, otherwise that of all samples together.
    std::vector<uint8_t> tile(TIFFTileSize64(tif), 0);
    for (uint32_t y0 = 0; y0 < p.height; y0 += p.tile)
      for (uint32_t x0 = 0; x0 < p.width; x0 += p.tile)
        for (uint32_t s = 0; s < (separate ? p.samples : 1u); ++s) {
          // Tiles at the right and bottom edges are stored at full size though the page fills only
          // part of them. Clearing first keeps the previous tile's pixels out of the unused part.
          std::fill(tile.begin(), tile.end(), 0);
          for (uint32_t r = 0; r < p.tile && y0 + r < p.height; ++r)
            for (uint32_t c = 0; c < p.tile && x0 + c < p.width; ++c) {
              if (separate) std::memcpy(tile.data() + (uint64_t{r} * p.tile + c) * sb, sampleOf(x0 + c, y0 + r, s), sb);
              else if (p.bits >= 8)
                std::memcpy(tile.data() + (uint64_t{r} * p.tile + c) * p.samples * sb, sampleOf(x0 + c, y0 + r, 0), p.samples * sb);
            }
          if (p.bits < 8)  // bit-packed rows: whole bytes from x0 on (x0 is a multiple of 16)
            for (uint32_t r = 0; r < p.tile && y0 + r < p.height; ++r) {
              // The copy is cut where the page's row ends. For a 1-bit page 75 pixels wide in
              // tiles of 32, a tile row is 4 bytes and a page row 10; the tile at x0 = 64 starts
              // at byte 8, so only 2 bytes are copied.
              const uint64_t tileRow = (uint64_t{p.tile} * p.bits + 7) / 8, off = uint64_t{x0} * p.bits / 8;
              std::memcpy(tile.data() + r * tileRow, p.data.data() + (y0 + r) * rb + off, std::min(tileRow, rb - off));
            }
          ASSERT_GE(TIFFWriteTile(tif, tile.data(), x0, y0, 0, static_cast<uint16_t>(s)), 0);
        }
  } else {
    // Set last of the tags: TIFFDefaultStripSize works from the row size, which depends on width,
    // depth, samples and planar layout.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, p.rowsPerStrip ? p.rowsPerStrip : TIFFDefaultStripSize(tif, 0));
    std::vector<uint8_t> row(rb + 16);
    // With separate planes all rows of one sample are written before the next sample begins, since
    // each plane has strips of its own and a compressed strip has to be filled row after row.
    for (uint32_t s = 0; s < (separate ? p.samples : 1u); ++s)
      for (uint32_t y = 0; y < p.height; ++y) {
        if (separate)
          for (uint32_t x = 0; x < p.width; ++x) std::memcpy(row.data() + uint64_t{x} * sb, sampleOf(x, y, s), sb);
        else std::memcpy(row.data(), p.data.data() + y * rb, rb);
        ASSERT_GE(TIFFWriteScanline(tif, row.data(), y, static_cast<uint16_t>(s)), 0);
      }
  }
  // Ends the page and leaves the handle ready for another, so calling writePage twice on one
  // handle makes a two-page file.
  ASSERT_TRUE(TIFFWriteDirectory(tif));
}

void writeFile(const std::string& path, const Page& p) {
  Tif t(path);
  ASSERT_NE(t.tif, nullptr);
  writePage(t.tif, p);
}

// A smooth, busy test picture of any layout.
Page picture(uint32_t w, uint32_t h, uint16_t bits, uint16_t samples, uint16_t photometric) {
  // Every byte follows from its place alone, so two calls with the same arguments give the same
  // picture. From 8 bits up, x is the pixel and s the byte within it: 8-bit RGB pixel (1, 0) is 3,
  // 53, 103. Below 8 bits whole bytes are made; a 1-bit page mixes 0x0F and 0xF0 and changes them
  // by row, so shifts by a byte or a row show.
  Page p;
  p.width = w;
  p.height = h;
  p.bits = bits;
  p.samples = samples;
  p.photometric = photometric;
  p.data.assign(rowBytes(p) * h, 0);
  for (uint32_t y = 0; y < h; ++y)
    for (uint64_t k = 0; k < rowBytes(p); ++k) {
      const uint64_t x = bits >= 8 ? k / (samples * bits / 8) : k * 8;
      const uint64_t s = bits >= 8 ? k % (samples * bits / 8) : 0;
      p.data[y * rowBytes(p) + k] = static_cast<uint8_t>(bits == 1 ? ((x / 8 + y / 5) % 3 ? 0x0F : 0xF0) ^ (y * 37)
                                                                   : (x * 3 + y * 2 + s * 50) & 0xFF);
    }
  return p;
}

// libtiff's own RGBA reading of a page, as R, G, B rows.
Rgb libtiffRgb(const std::string& path, uint16_t dir = 0) {
  Rgb out;
  Tif t(path, "r");
  // A file that cannot be opened or read gives an empty Rgb with width 0, which callers check
  // before they compare with it.
  if (!t.tif) return out;
  TIFFSetDirectory(t.tif, dir);
  uint32_t w = 0, h = 0;
  TIFFGetField(t.tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(t.tif, TIFFTAG_IMAGELENGTH, &h);
  std::vector<uint32_t> raster(uint64_t{w} * h);
  // The top-left orientation is asked for because libtiff's plain call puts the bottom row first.
  // The final 0 tells it to carry on after a decoding error.
  if (!TIFFReadRGBAImageOriented(t.tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) return out;
  out.width = static_cast<int32_t>(w);
  out.height = static_cast<int32_t>(h);
  for (uint32_t v : raster) {
    out.pixels.push_back(static_cast<uint8_t>(TIFFGetR(v)));
    out.pixels.push_back(static_cast<uint8_t>(TIFFGetG(v)));
    out.pixels.push_back(static_cast<uint8_t>(TIFFGetB(v)));
  }
  return out;
}

int maxDifference(const Rgb& a, const Rgb& b) {
  // A size mismatch returns 1000, more than two bytes can differ by, so it fails any tolerance
  // used here.
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return 1000;
  int worst = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
  return worst;
}

// The stored rows cut to the bytes that hold pixels (row padding is the
// record's own business).
std::vector<std::vector<uint8_t>> pixelRows(QX_ZEL_TAG* image) {
  // Bytes in a pixel, indexed by mode. Mode 1 is worked out apart because it packs eight pixels in
  // a byte; modes 2 and 3 hold a whole byte for each 4-bit index.
  static constexpr int kBytes[] = {0, 0, 1, 1, 1, 1, 4, 4, 4, 4, 6, 2};
  const size_t used = image->mode == 1 ? (size_t(image->width) + 7) / 8 : size_t(image->width) * kBytes[image->mode];
  auto rows = allRows(image);
  for (auto& r : rows) {
    r.resize(used);
    // Clears the bits after the last pixel. For width 37 five bits of the last byte count: 0xFF00
    // >> 5 is 0x7F8, whose low byte 0xF8 keeps the upper five.
    if (image->mode == 1 && image->width % 8) r.back() = static_cast<uint8_t>(r.back() & (0xFF00 >> (image->width % 8)));
  }
  return rows;
}

class TiffFileTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    // The fixtures' writer is libtiff's name-based one; keep its chatter out.
    oldError_ = TIFFSetErrorHandler(nullptr);
    oldWarning_ = TIFFSetWarningHandler(nullptr);
  }
  void TearDown() override {
    TIFFSetErrorHandler(oldError_);
    TIFFSetWarningHandler(oldWarning_);
    ZelTest::TearDown();
  }

  std::string path(const std::string& name) { return sandbox.path(name); }

  // Opens the file's first page, or page `page` counted from 0 when it is not negative. Without a
  // `status` pointer a non-zero status fails the test here; with one the caller judges it. After a
  // failure the returned Image may be empty, so it has to be tested before use.
  Image open(const std::string& p, int16_t* status = nullptr, int16_t page = -1) {
    FSSpec spec = specOf(p);
    QX_ZEL_TAG* image = nullptr;
    const int16_t st = page < 0 ? qxOpenTiffFile(&spec, &image, nullptr, 0, 100, nullptr)
                                : qxTiffGetIndexPage(&spec, &image, nullptr, 0, 100, nullptr, page);
    if (status) *status = st;
    else EXPECT_EQ(st, 0) << p;
    return Image(image);
  }

  TIFFErrorHandler oldError_ = nullptr, oldWarning_ = nullptr;
};

// An image of the mode with every stored byte a function of its place.
Image tiffPatterned(int16_t mode, int32_t w, int32_t h, QX_PALETTE_TAG* palette = nullptr) {
  Image image = makeImage(mode, w, h, palette);
  paintBytes(image.get(), [&](int32_t k, int32_t y) {
    switch (mode) {
      // These modes hold 4-bit palette indexes, one in a byte. Values above 15 could not come back
      // from a file with 4 bits a sample.
      case 2: case 3: return (k + y) & 15;
      // The file stores only three samples of such a pixel, yet pixelRows compares all four bytes.
      // Byte 0 therefore has to be the 255 that reading puts there. Mode 9 takes the default
      // branch, because its fourth sample is saved.
      case 6: case 8: return k % 4 == 0 ? 255 : (k * 7 + y * 3) & 255;  // byte 0 is not kept by the file
      default: return (k * 7 + y * 3 + k / 5) & 255;
    }
  });
  if (mode == 1 || mode == 4 || mode == 5 || mode == 11 || mode == 2 || mode == 3) {
    // the last byte of a bilevel row carries padding bits the file keeps too
  }
  return image;
}

// What a saved page of the mode must say about itself: depth, samples per pixel, photometric
// meaning, and whether it has a colour map.
struct TagCase {
  int16_t mode;
  uint16_t bits, samples, photometric;
  bool colorMap;
};

TEST_F(TiffFileTest, SavedModesCarryTheirTagsAndReadBackIdentical) {
  const TagCase cases[] = {
      {1, 1, 1, PHOTOMETRIC_MINISBLACK, false}, {2, 4, 1, PHOTOMETRIC_PALETTE, true},
      {3, 4, 1, PHOTOMETRIC_PALETTE, true},     {4, 8, 1, PHOTOMETRIC_MINISBLACK, false},
      {5, 8, 1, PHOTOMETRIC_PALETTE, true},     {8, 8, 3, PHOTOMETRIC_RGB, false},
      {9, 8, 4, PHOTOMETRIC_RGB, false},        {10, 16, 3, PHOTOMETRIC_RGB, false},
      {11, 16, 1, PHOTOMETRIC_MINISBLACK, false},
  };
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.mode);
    Image image = tiffPatterned(c.mode, 37, 23);
    // Two different values, so that exchanged resolutions would show.
    image->xResolution = 300;
    image->yResolution = 200;
    const std::string file = path("mode" + std::to_string(c.mode) + ".tif");
    FSSpec spec = specOf(file);
    ASSERT_EQ(qxSaveFile(&spec, image.get(), QX_FILE_TIFF, nullptr, nullptr, 0, 0, nullptr), 0);
    {
      Tif t(file, "r");
      ASSERT_NE(t.tif, nullptr);
      uint16_t bits = 0, samples = 0, photometric = 0, compression = 0, planar = 0, orientation = 0, unit = 0;
      float xres = 0, yres = 0;
      uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
      TIFFGetField(t.tif, TIFFTAG_BITSPERSAMPLE, &bits);
      TIFFGetField(t.tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
      TIFFGetField(t.tif, TIFFTAG_PHOTOMETRIC, &photometric);
      TIFFGetField(t.tif, TIFFTAG_COMPRESSION, &compression);
      TIFFGetField(t.tif, TIFFTAG_PLANARCONFIG, &planar);
      TIFFGetField(t.tif, TIFFTAG_ORIENTATION, &orientation);
      TIFFGetField(t.tif, TIFFTAG_XRESOLUTION, &xres);
      TIFFGetField(t.tif, TIFFTAG_YRESOLUTION, &yres);
      EXPECT_EQ(bits, c.bits);
      EXPECT_EQ(samples, c.samples);
      EXPECT_EQ(photometric, c.photometric);
      EXPECT_EQ(compression, COMPRESSION_NONE);
      EXPECT_EQ(planar, PLANARCONFIG_CONTIG);
      EXPECT_EQ(orientation, ORIENTATION_TOPLEFT);
      EXPECT_FLOAT_EQ(xres, 300.0F);
      EXPECT_FLOAT_EQ(yres, 200.0F);
      // TIFFGetField reports only tags that are in the file, without filling in defaults, so this
      // shows that no unit was written.
      EXPECT_FALSE(TIFFGetField(t.tif, TIFFTAG_RESOLUTIONUNIT, &unit));
      EXPECT_EQ(TIFFGetField(t.tif, TIFFTAG_COLORMAP, &r, &g, &b) != 0, c.colorMap);
      if (c.colorMap) {
        // Colour maps hold 16-bit values, and multiplying by 257 repeats the byte: 0x12 becomes
        // 0x1212 and 255 becomes 65535. Entry 1's red is byte 3 of the record's palette.
        EXPECT_EQ(r[1], image->palette->colors[3] * 257);
      }
      // Only the four-sample page says what its fourth sample is: alpha.
      uint16_t extra = 0;
      uint16_t* extraKinds = nullptr;
      const bool hasExtra = TIFFGetField(t.tif, TIFFTAG_EXTRASAMPLES, &extra, &extraKinds) != 0;
      EXPECT_EQ(hasExtra, c.mode == QX_MODE_ARGB);
      if (hasExtra) {
        ASSERT_EQ(extra, 1);
        EXPECT_EQ(extraKinds[0], EXTRASAMPLE_UNASSALPHA);
      }
    }
    int16_t status = -1;
    Image back = open(file, &status);
    ASSERT_EQ(status, 0);
    // Mode 2 comes back as a 16-entry palette image: mode 3 with the same values.
    EXPECT_EQ(back->mode, c.mode == 2 ? 3 : c.mode);
    EXPECT_EQ(back->sourceFormat, QX_FILE_TIFF);
    EXPECT_EQ(back->xResolution, 300);
    EXPECT_EQ(back->yResolution, 200);
    EXPECT_EQ(pixelRows(back.get()), pixelRows(image.get()));
    // Equal stored bytes are not enough for palette modes: the colours are compared too, so a
    // palette changed on the way would show.
    EXPECT_EQ(rgbOf(back.get()).pixels, rgbOf(image.get()).pixels);
  }
}

TEST_F(TiffFileTest, BilevelPhotometricFollowsPaletteEntryZero) {
  struct Case {
    uint8_t entry0[3];
    uint16_t photometric;
  };
  // Black as entry 0 needs no colour map, nor does white, which is said by the min-is-white tag.
  // Red is neither, so the page must become a palette page to keep its colour.
  const Case cases[] = {{{0, 0, 0}, PHOTOMETRIC_MINISBLACK}, {{255, 255, 255}, PHOTOMETRIC_MINISWHITE},
                        {{255, 0, 0}, PHOTOMETRIC_PALETTE}};
  for (const Case& c : cases) {
    uint8_t colors[768] = {};
    std::memcpy(colors, c.entry0, 3);
    // Entry 1 is grey built from the opposite of entry 0's red: white after black, black after
    // white, and black after red.
    colors[3] = colors[4] = colors[5] = static_cast<uint8_t>(255 - c.entry0[0]);
    QX_PALETTE_TAG palette{2, colors};
    Image image = tiffPatterned(1, 20, 9, &palette);
    const std::string file = path("bilevel.tif");
    FSSpec spec = specOf(file);
    ASSERT_EQ(qxSaveTiffFile(&spec, image.get(), nullptr), 0);
    {
      Tif t(file, "r");
      uint16_t photometric = 0, *r = nullptr, *g = nullptr, *b = nullptr;
      TIFFGetField(t.tif, TIFFTAG_PHOTOMETRIC, &photometric);
      EXPECT_EQ(photometric, c.photometric);
      if (c.photometric == PHOTOMETRIC_PALETTE) {
        ASSERT_TRUE(TIFFGetField(t.tif, TIFFTAG_COLORMAP, &r, &g, &b));
        EXPECT_EQ(r[0], 65535);  // 255 in full 16-bit range
      }
    }
    Image back = open(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mode, 1);
    EXPECT_EQ(pixelRows(back.get()), pixelRows(image.get()));
    EXPECT_EQ(rgbOf(back.get()).pixels, rgbOf(image.get()).pixels) << int(c.photometric);
  }
}

TEST_F(TiffFileTest, CompressionByteOrderAndRefusals) {
  Image bilevel = tiffPatterned(1, 200, 50);
  Image grey = tiffPatterned(4, 20, 5);
  QX_SAVE_OPTION_TAG options{};
  options.compression = COMPRESSION_CCITTFAX4;
  const std::string g4 = path("g4.tif");
  FSSpec spec = specOf(g4);
  ASSERT_EQ(qxSaveTiffFile(&spec, bilevel.get(), &options), 0);
  {
    Tif t(g4, "r");
    uint16_t compression = 0;
    TIFFGetField(t.tif, TIFFTAG_COMPRESSION, &compression);
    EXPECT_EQ(compression, COMPRESSION_CCITTFAX4);
  }
  EXPECT_EQ(pixelRows(open(g4).get()), pixelRows(bilevel.get()));

  const std::string refused = path("refused.tif");
  spec = specOf(refused);
  // Group 4 codes only bilevel pages, so an 8-bit grey page is refused, and no file may be left
  // under the name.
  EXPECT_EQ(qxSaveTiffFile(&spec, grey.get(), &options), QX_MEM_ERR_FILE_GROW);
  EXPECT_FALSE(std::filesystem::exists(refused));
  options.compression = COMPRESSION_LZW;
  EXPECT_EQ(qxSaveTiffFile(&spec, bilevel.get(), &options), QX_MEM_ERR_FILE_GROW);
  EXPECT_FALSE(std::filesystem::exists(refused));
  // Appending refuses without deleting anything.
  EXPECT_EQ(qxAppendTiffFile(&spec, grey.get(), &options), QX_FILE_ERR_UNSUPPORTED);
  EXPECT_FALSE(std::filesystem::exists(refused));

  // Option 1 asks for a little-endian file and 2 for a big-endian one; a TIFF file states its
  // order in its first two bytes. The pixels read back must not depend on it.
  for (auto [option, magic] : {std::pair{1, "II"}, std::pair{2, "MM"}}) {
    QX_SAVE_OPTION_TAG order{};
    order.option = static_cast<int16_t>(option);
    order.compression = COMPRESSION_NONE;
    const std::string file = path("order.tif");
    spec = specOf(file);
    ASSERT_EQ(qxSaveTiffFile(&spec, grey.get(), &order), 0);
    EXPECT_EQ(fileBytes(file).substr(0, 2), magic);
    EXPECT_EQ(pixelRows(open(file).get()), pixelRows(grey.get()));
  }
}

// A saved page is the very file libtiff writes of its rows scanline by
// scanline with the same tags: strips of several rows and a short last one,
// strips of one row, either byte order, samples of 1 to 16 bits.
TEST_F(TiffFileTest, SavedPagesAreTheFilesLibtiffWritesRowByRow) {
  // The sizes are chosen around strips: 700 short rows need several, while 3000 pixels of three
  // samples make 9000 bytes in a single row. Modes 10 and 11 are written big-endian so that the
  // swapping of 16-bit samples is covered.
  const struct {
    int16_t mode;
    int32_t width, height;
    int16_t order;  // 0 the host's, 1 little-endian, 2 big-endian
  } cases[] = {{1, 100, 700, 0},  {1, 13, 40, 2},  {2, 61, 400, 0}, {4, 37, 500, 0}, {4, 37, 500, 2},
               {5, 40, 300, 1},   {8, 3000, 3, 0}, {8, 203, 77, 2}, {9, 50, 300, 0}, {10, 20, 100, 2},
               {11, 37, 300, 2}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.width << " x " << c.height << ", order " << c.order);
    Image image = tiffPatterned(c.mode, c.width, c.height);
    const std::string saved = path("saved" + std::to_string(n) + ".tif"),
                      rows = path("rows" + std::to_string(n) + ".tif");
    ++n;
    QX_SAVE_OPTION_TAG options{};
    options.option = c.order;
    options.compression = COMPRESSION_NONE;
    FSSpec spec = specOf(saved);
    ASSERT_EQ(qxSaveTiffFile(&spec, image.get(), &options), 0);
    {
      Tif in(saved, "r");
      ASSERT_NE(in.tif, nullptr);
      // In libtiff's modes the b of \"wb\" means big-endian, not binary, and l means
      // little-endian. The copy has to use the saved file's order, or not even the headers would
      // match.
      Tif out(rows, c.order == 2 ? "wb" : c.order == 1 ? "wl" : "w");
      ASSERT_NE(out.tif, nullptr);
      uint32_t width = 0, height = 0, rowsPerStrip = 0;
      uint16_t bits = 0, samples = 0, photometric = 0, compression = 0, planar = 0, orientation = 0;
      float xres = 0, yres = 0;
      TIFFGetField(in.tif, TIFFTAG_IMAGEWIDTH, &width);
      TIFFGetField(in.tif, TIFFTAG_IMAGELENGTH, &height);
      TIFFGetField(in.tif, TIFFTAG_BITSPERSAMPLE, &bits);
      TIFFGetField(in.tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
      TIFFGetField(in.tif, TIFFTAG_PHOTOMETRIC, &photometric);
      TIFFGetField(in.tif, TIFFTAG_COMPRESSION, &compression);
      TIFFGetField(in.tif, TIFFTAG_PLANARCONFIG, &planar);
      TIFFGetField(in.tif, TIFFTAG_ORIENTATION, &orientation);
      TIFFGetField(in.tif, TIFFTAG_XRESOLUTION, &xres);
      TIFFGetField(in.tif, TIFFTAG_YRESOLUTION, &yres);
      TIFFGetField(in.tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
      TIFFSetField(out.tif, TIFFTAG_IMAGEWIDTH, width);
      TIFFSetField(out.tif, TIFFTAG_IMAGELENGTH, height);
      TIFFSetField(out.tif, TIFFTAG_ORIENTATION, orientation);
      TIFFSetField(out.tif, TIFFTAG_COMPRESSION, compression);
      TIFFSetField(out.tif, TIFFTAG_SAMPLESPERPIXEL, samples);
      TIFFSetField(out.tif, TIFFTAG_BITSPERSAMPLE, bits);
      TIFFSetField(out.tif, TIFFTAG_PLANARCONFIG, planar);
      TIFFSetField(out.tif, TIFFTAG_PHOTOMETRIC, photometric);
      uint16_t extra = 0;
      uint16_t* extraKinds = nullptr;
      if (TIFFGetField(in.tif, TIFFTAG_EXTRASAMPLES, &extra, &extraKinds))
        TIFFSetField(out.tif, TIFFTAG_EXTRASAMPLES, extra, extraKinds);
      TIFFSetField(out.tif, TIFFTAG_XRESOLUTION, xres);
      TIFFSetField(out.tif, TIFFTAG_YRESOLUTION, yres);
      // Copied from the saved file and not chosen anew, since strips cut at other rows would give
      // other offsets and another directory.
      TIFFSetField(out.tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
      uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
      // The colour map comes after the depth because libtiff takes 1 << bits values from each of
      // the three pointers.
      if (TIFFGetField(in.tif, TIFFTAG_COLORMAP, &red, &green, &blue))
        TIFFSetField(out.tif, TIFFTAG_COLORMAP, red, green, blue);
      std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(in.tif)) + 16);
      for (uint32_t y = 0; y < height; ++y) {
        // Reading turns 16-bit samples into host order and writing turns them back into the
        // file's, so the row can be passed on untouched.
        ASSERT_GE(TIFFReadScanline(in.tif, row.data(), y, 0), 0);
        ASSERT_GE(TIFFWriteScanline(out.tif, row.data(), y, 0), 0);
      }
      ASSERT_TRUE(TIFFWriteDirectory(out.tif));
    }
    // Read only after the block above has closed both handles, when the copy is complete on disk.
    const std::string expected = fileBytes(rows), got = fileBytes(saved);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "the files first differ at byte "
                                 << std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first -
                                        got.begin();
    // The copy was made from the saved file's own rows, so equal files prove the layout but not
    // the picture. This compares the pixels with the image that was saved.
    EXPECT_EQ(pixelRows(open(saved).get()), pixelRows(image.get()));
  }
}

TEST_F(TiffFileTest, AppendedPagesComeBackInOrder) {
  const std::string file = path("stack.tif");
  FSSpec spec = specOf(file);
  // The four pages differ in mode and in size, so pages delivered in the wrong order cannot pass
  // for one another.
  std::vector<Image> pages;
  pages.push_back(tiffPatterned(1, 64, 40));
  pages.push_back(tiffPatterned(4, 30, 20));
  pages.push_back(tiffPatterned(8, 25, 15));
  pages.push_back(tiffPatterned(10, 12, 7));
  ASSERT_EQ(qxSaveFile(&spec, pages[0].get(), QX_FILE_TIFF, nullptr, nullptr, 0, 0, nullptr), 0);
  for (size_t i = 1; i < pages.size(); ++i)
    ASSERT_EQ(qxAppendFile(&spec, pages[i].get(), QX_FILE_TIFF, nullptr, nullptr, 0, 0, nullptr), 0);
  uint16_t count = 0;
  ASSERT_EQ(qxGetFilePageNum(&spec, &count), 0);
  EXPECT_EQ(count, 4);
  for (int16_t i = 0; i < 4; ++i) {
    QX_ZEL_TAG* raw = nullptr;
    ASSERT_EQ(qxOpenFileIndexPage(&spec, &raw, nullptr, 0, 0, nullptr, i), 0);
    Image page(raw);
    EXPECT_EQ(page->mode, pages[i]->mode);
    EXPECT_EQ(page->sourceFormat, QX_FILE_TIFF);
    EXPECT_EQ(pixelRows(page.get()), pixelRows(pages[i].get())) << i;
  }
  // A page past the last one is an error, not the first page.
  QX_ZEL_TAG* raw = nullptr;
  // Pages count from 0, so 4 is the first index past a file of four.
  EXPECT_EQ(qxOpenFileIndexPage(&spec, &raw, nullptr, 0, 0, nullptr, 4), QX_TIFF_ERR_NO_PAGE);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(qxTiffGetIndexPage(&spec, &raw, nullptr, 0, 0, nullptr, -2), QX_TIFF_ERR_NO_PAGE);
  EXPECT_EQ(raw, nullptr);
  // The thumbnail is of the first page.
  ASSERT_EQ(qxGetThumbnailFromFile(&spec, &raw, 16, 16), 0);
  Image thumb(raw);
  // The first page is 64 x 40. Fitting it into 16 x 16 divides both sides by 4 and gives 16 x 10,
  // and the thumbnail stays bilevel like the page.
  EXPECT_EQ(thumb->mode, 1);
  EXPECT_EQ(thumb->width, 16);
  EXPECT_EQ(thumb->height, 10);

  // Appending to a missing file makes a one-page file.
  const std::string fresh = path("fresh.tif");
  spec = specOf(fresh);
  ASSERT_EQ(qxAppendTiffFile(&spec, pages[2].get(), nullptr), 0);
  ASSERT_EQ(qxTiffGetPageNumber(&spec, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(pixelRows(open(fresh).get()), pixelRows(pages[2].get()));
}

TEST_F(TiffFileTest, AppendingToSomethingElseIsRefused) {
  const std::string file = path("notes.tif");
  { std::ofstream(file) << "this is not a TIFF file at all"; }
  FSSpec spec = specOf(file);
  Image image = tiffPatterned(4, 5, 5);
  // The existing file is not TIFF, so nothing can be appended to it. Its bytes are compared
  // afterwards because opening it for writing must not empty it.
  EXPECT_EQ(qxAppendTiffFile(&spec, image.get(), nullptr), QX_FILE_ERR_OPEN_WRITE);
  EXPECT_EQ(fileBytes(file), "this is not a TIFF file at all");
}

// One layout of the same picture, read back equal to what was written.
struct LayoutCase {
  const char* name;
  uint16_t bits, samples, photometric, compression, planar;
  uint32_t tile;
};

TEST_F(TiffFileTest, CompressionsTilesAndPlanesDecodeEqual) {
  const LayoutCase cases[] = {
      {"bilevel none", 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 1, 0},
      {"bilevel packbits", 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS, 1, 0},
      {"bilevel g3", 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_CCITTFAX3, 1, 0},
      {"bilevel g4", 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_CCITTFAX4, 1, 0},
      {"bilevel g4 tiles", 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_CCITTFAX4, 1, 32},
      {"bilevel lzw", 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 1, 0},
      {"grey lzw", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 1, 0},
      {"grey zip tiles", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, 1, 16},
      {"grey4 packbits", 4, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS, 1, 0},
      {"grey4 tiles", 4, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 1, 16},
      {"grey16 zip", 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, 1, 0},
      {"grey16 tiles", 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 1, 16},
      {"rgb lzw", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 1, 0},
      {"rgb zip", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, 1, 0},
      {"rgb packbits", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_PACKBITS, 1, 0},
      {"rgb tiles", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 1, 32},
      {"rgb planes", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 2, 0},
      {"rgb planes tiles", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, 2, 16},
      {"rgba planes", 8, 4, PHOTOMETRIC_RGB, COMPRESSION_NONE, 2, 0},
      {"rgba planes tiles", 8, 4, PHOTOMETRIC_RGB, COMPRESSION_NONE, 2, 16},
      {"rgb48 lzw", 16, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 1, 0},
      {"rgb48 planes", 16, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, 2, 0},
      {"rgb48 tiles", 16, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, 1, 16},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // 75 x 41 is no multiple of 8, 16 or 32: 1-bit rows end inside a byte, and the tiles along the
    // right and bottom edges are only partly filled.
    Page reference = picture(75, 41, c.bits, c.samples, c.photometric);
    writeFile(path("plain.tif"), reference);
    Page p = reference;
    p.compression = c.compression;
    p.planar = c.planar;
    p.tile = c.tile;
    // Strips of 8 rows cut the 41 rows into six, the last holding a single row. Tiled pages do not
    // use the value.
    p.rowsPerStrip = 8;
    writeFile(path("layout.tif"), p);
    Image plain = open(path("plain.tif"));
    int16_t status = -1;
    Image layout = open(path("layout.tif"), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(pixelRows(layout.get()), pixelRows(plain.get()));
    // The plain file itself against libtiff's sample order.
    if (c.bits == 8 && c.samples >= 3) {
      // The two files read the same way above could still both have their samples in the wrong
      // order. libtiff's own RGBA reading settles that, with no difference allowed.
      const Rgb ours = rgbOf(plain.get());
      EXPECT_EQ(maxDifference(ours, libtiffRgb(path("plain.tif"))), 0);
    }
    // 16-bit samples are stored high byte first.
    if (c.bits == 16) {
      // libtiff takes 16-bit samples from the writer in host order, so the value is formed with
      // the host's order here and split into the bytes the record should hold.
      uint16_t first;
      std::memcpy(&first, reference.data.data(), 2);
      EXPECT_EQ(storedRow(plain.get(), 0)[0], first >> 8);
      EXPECT_EQ(storedRow(plain.get(), 0)[1], first & 0xFF);
    }
  }
}

TEST_F(TiffFileTest, ColourSpacesMatchLibtiffsRgba) {
  struct Case {
    const char* name;
    uint16_t bits, samples, photometric, compression, planar;
    uint32_t tile;
    // The mode the page should open as: YCbCr and CMYK pages give four-byte pixels of mode 9,
    // L*a*b* and JPEG-coded RGB give mode 8.
    int16_t mode;
    int tolerance;
  };
  const Case cases[] = {
      {"ycbcr jpeg strips", 8, 3, PHOTOMETRIC_YCBCR, COMPRESSION_JPEG, 1, 0, 9, 2},
      {"ycbcr jpeg tiles", 8, 3, PHOTOMETRIC_YCBCR, COMPRESSION_JPEG, 1, 16, 9, 2},
      {"rgb jpeg", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_JPEG, 1, 0, 8, 0},
      {"lab strips", 8, 3, PHOTOMETRIC_CIELAB, COMPRESSION_NONE, 1, 0, 8, 1},
      {"lab tiles", 8, 3, PHOTOMETRIC_CIELAB, COMPRESSION_LZW, 1, 16, 8, 1},
      {"cmyk", 8, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_LZW, 1, 0, 9, 1},
      {"cmyk tiles", 8, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_NONE, 1, 16, 9, 1},
      {"cmyk planes", 8, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_NONE, 2, 0, 9, 1},
      {"ycbcr planes", 8, 3, PHOTOMETRIC_YCBCR, COMPRESSION_NONE, 2, 0, 9, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page p = picture(70, 37, c.bits, c.samples, c.photometric);
    p.compression = c.compression;
    p.planar = c.planar;
    p.tile = c.tile;
    p.rowsPerStrip = 16;
    if (c.photometric == PHOTOMETRIC_YCBCR && c.compression != COMPRESSION_JPEG) {
      // Uncompressed YCbCr with no subsampling.
      Tif t(path("colour.tif"));
      // Without this tag a YCbCr page counts as subsampled 2 x 2, and the full-size planes written
      // here would be misread.
      TIFFSetField(t.tif, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
      writePage(t.tif, p);
    } else {
      writeFile(path("colour.tif"), p);
    }
    const Rgb expected = libtiffRgb(path("colour.tif"));
    // Makes a fixture that libtiff itself cannot read fail here, instead of as a colour difference
    // further down.
    ASSERT_GT(expected.width, 0);
    int16_t status = -1;
    Image image = open(path("colour.tif"), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(image->mode, c.mode);
    EXPECT_LE(maxDifference(rgbOf(image.get()), expected), c.tolerance);
  }
}

TEST_F(TiffFileTest, SubsampledYCbCrStripsMatchLibtiff) {
  // 2x2 subsampled data units written raw: 37 x 21 pixels.
  const uint32_t w = 37, h = 21;
  // Rounded up, since the units at the edges cover pixels beyond the page: 37 x 21 pixels take 19
  // x 11 units.
  const uint32_t unitsX = (w + 1) / 2, unitsY = (h + 1) / 2;
  std::vector<uint8_t> units;
  for (uint32_t uy = 0; uy < unitsY; ++uy)
    for (uint32_t ux = 0; ux < unitsX; ++ux) {
      // A unit is four luma values followed by one Cb and one Cr, so the strip is 19 * 11 * 6 =
      // 1254 bytes. The largest luma is 169, and no value leaves the byte range, so the picture
      // has no jumps from wrapping.
      for (int k = 0; k < 4; ++k) units.push_back(static_cast<uint8_t>(40 + ux * 4 + uy * 3 + k * 9));
      units.push_back(static_cast<uint8_t>(100 + ux * 3));
      units.push_back(static_cast<uint8_t>(160 - uy * 4));
    }
  {
    Tif t(path("ycbcr22.tif"));
    TIFFSetField(t.tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t.tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t.tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t.tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t.tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(t.tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    TIFFSetField(t.tif, TIFFTAG_ROWSPERSTRIP, h);
    TIFFSetField(t.tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The units are passed as a whole strip because they are already in the file's subsampled
    // order. The directory is written when the Tif closes at the end of the block.
    ASSERT_GE(TIFFWriteEncodedStrip(t.tif, 0, units.data(), static_cast<tmsize_t>(units.size())), 0);
  }
  const Rgb expected = libtiffRgb(path("ycbcr22.tif"));
  ASSERT_EQ(expected.width, int32_t(w));
  Image image = open(path("ycbcr22.tif"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->mode, 9);
  EXPECT_LE(maxDifference(rgbOf(image.get()), expected), 1);
}

TEST_F(TiffFileTest, LayoutsWithoutADecoderAreRefused) {
  struct Case {
    const char* name;
    uint16_t bits, samples, photometric, planar;
    uint32_t tile;
  };
  const Case cases[] = {
      {"cmyk of 3 samples", 8, 3, PHOTOMETRIC_SEPARATED, 1, 0},
      {"lab planes", 8, 3, PHOTOMETRIC_CIELAB, 2, 0},
      {"5-bit cmyk", 5, 4, PHOTOMETRIC_SEPARATED, 1, 0},
      {"tiled 16-bit lab", 16, 3, PHOTOMETRIC_CIELAB, 1, 16},
      {"grey with alpha", 8, 2, PHOTOMETRIC_MINISBLACK, 1, 0},
      {"transparency mask", 1, 1, PHOTOMETRIC_MASK, 1, 0},
      {"icc lab", 8, 3, PHOTOMETRIC_ICCLAB, 1, 0},
      {"itu lab", 8, 3, PHOTOMETRIC_ITULAB, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page p = picture(20, 10, c.bits, c.samples, c.photometric);
    p.planar = c.planar;
    p.tile = c.tile;
    writeFile(path("odd.tif"), p);
    FSSpec spec = specOf(path("odd.tif"));
    QX_ZEL_TAG* image = nullptr;
    // All three ways in must agree on the refusal, and the two that make an image must leave the
    // pointer null.
    EXPECT_EQ(qxOpenTiffFile(&spec, &image, nullptr, 0, 0, nullptr), QX_FILE_ERR_UNSUPPORTED);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(qxGetThumbnailFromTIFFFile(&spec, &image, 10, 10), QX_FILE_ERR_UNSUPPORTED);
    EXPECT_EQ(image, nullptr);
    QX_IMAGE_INFO_TAG info{};
    EXPECT_EQ(qxGetTiffInfo(&spec, &info), QX_FILE_ERR_UNSUPPORTED);
    // The refusal concerns the pixels only: the sizes read from the directory are still filled in.
    EXPECT_EQ(info.width, 20);
  }
}

TEST_F(TiffFileTest, InformationResolutionAndPalette) {
  Page p = picture(30, 10, 8, 1, PHOTOMETRIC_PALETTE);
  {
    Tif t(path("pal.tif"));
    // Must come before the colour map, whose length libtiff takes from the depth: 256 values a
    // channel for 8 bits. Set later, the map would be taken with the wrong length.
    TIFFSetField(t.tif, TIFFTAG_BITSPERSAMPLE, 8);  // the colour map's size follows the depth
    std::vector<uint16_t> map(3 * 256, 0x1234);
    TIFFSetField(t.tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
    TIFFSetField(t.tif, TIFFTAG_XRESOLUTION, 118.11F);
    TIFFSetField(t.tif, TIFFTAG_YRESOLUTION, 0.0F);
    TIFFSetField(t.tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
    writePage(t.tif, p);
  }
  FSSpec spec = specOf(path("pal.tif"));
  QX_IMAGE_INFO_TAG info{};
  ASSERT_EQ(qxGetFileInfo(&spec, &info), 0);
  EXPECT_EQ(info.mode, 5);
  EXPECT_EQ(info.width, 30);
  EXPECT_EQ(info.height, 10);
  // 118.11 pixels per centimetre times 2.54 is 299.9994, and the fraction is cut off. The vertical
  // resolution of 0 is no usable value and is reported as 72.
  EXPECT_EQ(info.xResolution, 299u);
  EXPECT_EQ(info.yResolution, 72u);
  EXPECT_EQ(info.format, QX_FILE_TIFF);
  Image image = open(path("pal.tif"));
  ASSERT_TRUE(image && image->palette);
  // The file's 16-bit colour 0x1234 keeps its high byte. The next check takes the last byte of the
  // last entry, blue of colour 255, so the whole map must have been read.
  EXPECT_EQ(image->palette->colors[0], 0x12);
  EXPECT_EQ(image->palette->colors[3 * 255 + 2], 0x12);
}

TEST_F(TiffFileTest, WhiteIsZeroPagesReadAsTheirNegativePalette) {
  Page p = picture(40, 12, 1, 1, PHOTOMETRIC_MINISWHITE);
  writeFile(path("miniswhite.tif"), p);
  Page q = p;
  q.photometric = PHOTOMETRIC_MINISBLACK;
  // Inverting the bits and the photometric tag together leaves the picture as it was. At 40 pixels
  // a row fills exactly five bytes, so no padding bits are inverted with it.
  for (auto& b : q.data) b = static_cast<uint8_t>(~b);
  writeFile(path("minisblack.tif"), q);
  Image white = open(path("miniswhite.tif"));
  Image black = open(path("minisblack.tif"));
  ASSERT_TRUE(white && black);
  EXPECT_EQ(white->mode, 1);
  // The same picture either way.
  EXPECT_EQ(rgbOf(white.get()).pixels, rgbOf(black.get()).pixels);
  FSSpec spec = specOf(path("miniswhite.tif"));
  QX_ZEL_TAG* raw = nullptr;
  // The 40 x 12 page already fits into 40 x 40, so the thumbnail keeps its size and can be
  // compared pixel for pixel.
  ASSERT_EQ(qxGetThumbnailFromTIFFFile(&spec, &raw, 40, 40), 0);
  Image thumb(raw);
  EXPECT_EQ(rgbOf(thumb.get()).pixels, rgbOf(black.get()).pixels);
}

TEST_F(TiffFileTest, ThumbnailSizes) {
  struct Case {
    uint32_t w, h;
    int32_t askW, askH, tw, th;
    uint32_t tile;
  };
  // The larger reduction rules both sides: 2000 x 1000 into 200 x 200 is divided by 10. At 10000 x
  // 10 into 100 x 100 the height would be 0.1 and is held at 1. A page smaller than the request is
  // not enlarged.
  const Case cases[] = {{2000, 1000, 200, 200, 200, 100, 0},
                        {10000, 10, 100, 100, 100, 1, 0},
                        {100, 50, 400, 400, 100, 50, 0},
                        {1000, 700, 100, 100, 100, 70, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Page p = picture(c.w, c.h, 8, 1, PHOTOMETRIC_MINISBLACK);
    p.compression = COMPRESSION_LZW;
    p.tile = c.tile;
    writeFile(path("big.tif"), p);
    FSSpec spec = specOf(path("big.tif"));
    QX_ZEL_TAG* raw = nullptr;
    ASSERT_EQ(qxGetThumbnailFromFile(&spec, &raw, c.askW, c.askH), 0);
    Image thumb(raw);
    EXPECT_EQ(thumb->width, c.tw);
    EXPECT_EQ(thumb->height, c.th);
    EXPECT_EQ(thumb->mode, 4);
    EXPECT_EQ(thumb->sourceFormat, QX_FILE_TIFF);
    // Nearest pixels of the page.
    const uint32_t sx = static_cast<uint32_t>(float(c.tw - 1) * float(c.w) / float(c.tw));
    const uint32_t sy = static_cast<uint32_t>(float(c.th - 1) * float(c.h) / float(c.th));
    EXPECT_EQ(storedRow(thumb.get(), c.th - 1)[c.tw - 1], p.data[uint64_t{sy} * c.w + sx]);
  }
}

TEST_F(TiffFileTest, DamagedFilesGiveAStatus) {
  Page p = picture(300, 200, 8, 3, PHOTOMETRIC_RGB);
  p.compression = COMPRESSION_LZW;
  p.rowsPerStrip = 10;
  writeFile(path("good.tif"), p);
  const std::string good = fileBytes(path("good.tif"));
  std::vector<std::pair<std::string, std::string>> damaged;
  // A cut at 4 splits the 8-byte header, 8 leaves the header alone, and the later cuts lose more
  // or less of the data and of what follows it.
  for (size_t cut : {size_t{4}, size_t{8}, size_t{100}, good.size() / 2, good.size() - 10})
    damaged.emplace_back("truncated " + std::to_string(cut), good.substr(0, cut));
  {  // first directory offset past the end
    std::string d = good;
    // Bytes 4 to 7 hold the offset of the first directory. In a little-endian file this makes it
    // at least 0xFFFFFF, over 16 million, while the page's raw pixels are only 180000 bytes.
    d[4] = d[5] = d[6] = static_cast<char>(0xFF);
    damaged.emplace_back("directory past end", d);
  }
  for (int seed = 0; seed < 40; ++seed) {  // scrambled bytes in the directory and data
    std::string d = good;
    // A small shift-and-xor generator with fixed starting values, so the same damaged files are
    // made on each run and a failure can be repeated from its seed number.
    uint32_t x = 2463534242u + seed * 7919u;
    for (int k = 0; k < 12; ++k) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      // The first 8 bytes are left alone, so the file is still recognised as TIFF and the damage
      // reaches the code behind the header check.
      d[8 + x % (d.size() - 8)] = static_cast<char>(x >> 24);
    }
    damaged.emplace_back("scrambled " + std::to_string(seed), d);
  }
  // A header declaring a 30000 x 4000000000 page with no data.
  {
    Tif t(path("huge.tif"));
    TIFFSetField(t.tif, TIFFTAG_IMAGEWIDTH, 30000u);
    // 4000000000 fits an unsigned 32-bit field but not a signed one, and the page would take about
    // 120 TB at a byte a pixel.
    TIFFSetField(t.tif, TIFFTAG_IMAGELENGTH, 4000000000u);
    TIFFSetField(t.tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t.tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t.tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t.tif, TIFFTAG_ROWSPERSTRIP, 4000000000u);
    TIFFSetField(t.tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    uint8_t b = 0;
    // Stores the single byte as it is, without the encoder, so the file has a strip entry but
    // nothing like the data its sizes promise.
    TIFFWriteRawStrip(t.tif, 0, &b, 1);
  }
  damaged.emplace_back("huge", fileBytes(path("huge.tif")));
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    const std::string file = path("damaged.tif");
    { std::ofstream(file, std::ios::binary) << bytes; }
    FSSpec spec = specOf(file);
    QX_ZEL_TAG* image = nullptr;
    const int16_t st = qxOpenFile(&spec, &image, nullptr, 0, 0, nullptr);
    // Status and pointer must agree: an image exactly when the status is 0. Which damaged files
    // open is left free.
    EXPECT_TRUE(st == 0 ? image != nullptr : image == nullptr) << st;
    if (st == 0) {
      // The damaged pages that do open must keep the original's width. The huge page is 30000
      // wide, so it cannot pass here and has to be refused.
      EXPECT_EQ(rgbOf(image).width, 300);
    }
    qxZelRelease(image);
    // Cleared because the pointer still names the released image, and the null check after the
    // thumbnail call would otherwise see that old value.
    image = nullptr;
    const int16_t thumb = qxGetThumbnailFromTIFFFile(&spec, &image, 50, 50);
    EXPECT_TRUE(thumb == 0 ? image != nullptr : image == nullptr) << thumb;
    qxZelRelease(image);
    QX_IMAGE_INFO_TAG info{};
    // The statuses of this call and of the page count are not checked; the calls only have to
    // return on damaged input.
    qxGetTiffInfo(&spec, &info);
    uint16_t pages = 0;
    qxTiffGetPageNumber(&spec, &pages);
  }
}

TEST_F(TiffFileTest, StripThatCannotBeDecodedIsReported) {
  Page p = picture(64, 40, 8, 1, PHOTOMETRIC_MINISBLACK);
  // 40 rows in strips of 10 make the four strips that the patching below counts on.
  p.rowsPerStrip = 10;
  writeFile(path("strips.tif"), p);
  // Point the third strip's offset past the end of the file (a little-endian
  // file: the StripOffsets entry holds the offset of its 4 LONG values).
  std::string bytes = fileBytes(path("strips.tif"));
  auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, bytes.data() + at, 4); return v; };
  auto u16 = [&](size_t at) { uint16_t v; std::memcpy(&v, bytes.data() + at, 2); return v; };
  ASSERT_EQ(bytes.substr(0, 2), "II");
  // The directory's offset stands at byte 4. At that offset come a 16-bit count and then entries
  // of 12 bytes: tag, type, a 32-bit count at byte 4 and the value at byte 8.
  const uint32_t ifd = u32(4);
  bool patched = false;
  for (uint16_t i = 0; i < u16(ifd); ++i) {
    const size_t entry = ifd + 2 + 12 * size_t{i};
    if (u16(entry) == TIFFTAG_STRIPOFFSETS) {
      ASSERT_EQ(u32(entry + 4), 4u);
      const uint32_t moved = 10000000;
      // Four offsets of 4 bytes do not fit in the entry's 4-byte value field, so it points to
      // them. Adding 8 skips two of them and reaches the third. The new offset of 10000000 is far
      // past a file with 2560 bytes of pixels.
      std::memcpy(bytes.data() + u32(entry + 8) + 8, &moved, 4);
      patched = true;
    }
  }
  ASSERT_TRUE(patched);
  { std::ofstream(path("strips.tif"), std::ios::binary) << bytes; }
  int16_t status = 0;
  Image image = open(path("strips.tif"), &status);
  // The first two strips are still readable, but a page with one unreadable strip gives an error
  // and no image, not a picture with a gap.
  EXPECT_EQ(status, QX_FILE_ERR_READ);
  EXPECT_FALSE(image);
}

TEST_F(TiffFileTest, LibtiffMessagesStayQuiet) {
  // Restore libtiff's printing handlers: our handles must not use them.
  TIFFSetErrorHandler(oldError_);
  TIFFSetWarningHandler(oldWarning_);
  // Only 18 bytes long: 8 of header and 10 more, too few for the 2-byte count and 12-byte entry of
  // even the smallest directory.
  const std::string file = path("broken.tif");
  { std::ofstream(file, std::ios::binary) << std::string("II*\0\x08\0\0\0\x01\0\x00\x01\x03\0\x01\0\0\0", 18); }
  // Text already buffered must go to the real stderr before descriptor 2 is pointed at the file,
  // or it would be counted as output of the calls below.
  fflush(stderr);
  const int saved = ::dup(2);
  const std::string errPath = path("stderr.txt");
  const int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, 2);
  FSSpec spec = specOf(file);
  QX_ZEL_TAG* image = nullptr;
  // Results are only stored while stderr is redirected and are checked after it is restored, so
  // nothing the test itself prints can land in the file.
  const int16_t st = qxOpenTiffFile(&spec, &image, nullptr, 0, 0, nullptr);
  // Warnings libtiff raises without naming its handle stay quiet too.
  FSSpec bogus = specOf(fixturePath("damaged/tiff-strip-counts-zero.tif"));
  QX_ZEL_TAG* read = nullptr;
  qxOpenTiffFile(&bogus, &read, nullptr, 0, 0, nullptr);
  qxZelRelease(read);
  zel::tiff::TiffFile handle = zel::tiff::qxTiffOpenSpec(&spec, "r");
  const bool opened = static_cast<bool>(handle);
  // Flushed again before descriptor 2 is switched back, so that anything still buffered reaches
  // the file and is noticed.
  fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(fd);
  EXPECT_NE(st, 0);
  EXPECT_EQ(image, nullptr);
  EXPECT_FALSE(opened);
  EXPECT_EQ(fileBytes(errPath), "");
  // Messages of an open handle are kept with it.
  Page p = picture(10, 10, 8, 1, PHOTOMETRIC_MINISBLACK);
  writeFile(path("ok.tif"), p);
  FSSpec ok = specOf(path("ok.tif"));
  zel::tiff::TiffFile h = zel::tiff::qxTiffOpenSpec(&ok, "r");
  ASSERT_TRUE(h);
  std::vector<uint8_t> row(64);
  // Calls libtiff directly on the library's handle with row 50 of a 10-row page. The message
  // libtiff raises must arrive in that handle's own messages.
  EXPECT_LT(TIFFReadScanline(h.get(), row.data(), 50, 0), 0);  // past the last row
  EXPECT_GE(h.messages().errors, 1);
  EXPECT_FALSE(h.messages().lastError.empty());
}

TEST_F(TiffFileTest, OpeningBySpecTakesOnlyKnownModes) {
  FSSpec spec = specOf(path("spec.tif"));
  EXPECT_FALSE(zel::tiff::qxTiffOpenSpec(&spec, "r"));  // missing
  // The mode is checked too: an unknown letter, an empty mode and a null spec each give an empty
  // handle.
  EXPECT_FALSE(zel::tiff::qxTiffOpenSpec(&spec, "x"));
  EXPECT_FALSE(zel::tiff::qxTiffOpenSpec(&spec, ""));
  EXPECT_FALSE(zel::tiff::qxTiffOpenSpec(nullptr, "r"));
  {
    zel::tiff::TiffFile w = zel::tiff::qxTiffOpenSpec(&spec, "wl");
    ASSERT_TRUE(w);
  }
  EXPECT_TRUE(std::filesystem::exists(path("spec.tif")));
}

// A file written through qxTiffOpenSpec's handle is the file libtiff writes
// through its own file procedures, byte for byte, however libtiff goes through
// it: strips one after another, a strip longer than the runs the handle keeps
// back, compressed strips of every length, a second page, a directory read back
// and written again after a tag changed, pages appended to a file; and the
// file's size, its end and its bytes are libtiff's own to ask for while a page
// is half written.
TEST_F(TiffFileTest, FilesWrittenThroughOurHandleAreLibtiffsOwnByteForByte) {
  // What happens beyond writing the one page: another page on the same handle, a tag changed in
  // the finished directory, or questions to the file procedures in the middle of the page.
  enum class Then { Nothing, SecondPage, TagChanged, AskedHalfway };
  struct Case {
    const char* name;
    Page page;
    const char* mode;
    bool onAFile;  // the mode's pages go after a page written before
    Then then;
  };
  constexpr uint32_t kOneStrip = 300;  // rows: 1.26 MB of colour in one strip
  Page oneStrip = picture(1400, kOneStrip, 8, 3, PHOTOMETRIC_RGB);
  oneStrip.rowsPerStrip = kOneStrip;
  Page lzw = picture(333, 97, 8, 3, PHOTOMETRIC_RGB);
  lzw.compression = COMPRESSION_LZW;
  const Case cases[] = {
      {"colour strips", picture(640, 480, 8, 3, PHOTOMETRIC_RGB), "w", false, Then::Nothing},
      {"one long strip", oneStrip, "w", false, Then::Nothing},
      {"LZW strips", lzw, "w", false, Then::Nothing},
      {"two pages", picture(517, 211, 8, 1, PHOTOMETRIC_MINISBLACK), "w", false, Then::SecondPage},
      {"a tag changed after the page", picture(517, 211, 8, 1, PHOTOMETRIC_MINISBLACK), "w", false, Then::TagChanged},
      {"big-endian", picture(203, 77, 8, 3, PHOTOMETRIC_RGB), "wb", false, Then::SecondPage},
      {"appended", picture(1001, 333, 1, 1, PHOTOMETRIC_MINISWHITE), "a", true, Then::Nothing},
      {"appended, one long strip", oneStrip, "a", true, Then::SecondPage},
      {"asked halfway", picture(640, 480, 8, 3, PHOTOMETRIC_RGB), "w", false, Then::AskedHalfway},
      {"appended, asked halfway", picture(640, 480, 8, 3, PHOTOMETRIC_RGB), "a", true, Then::AskedHalfway},
  };
  // `before` is the page already in the file in the appending cases. `second` is narrow and tall,
  // 1500 rows of 99 bytes, so it follows the first page with many short rows.
  const Page before = picture(64, 48, 8, 3, PHOTOMETRIC_RGB), second = picture(99, 1500, 8, 1, PHOTOMETRIC_MINISBLACK);
  // What the file procedures answer halfway through a page: its size, its
  // end, the bytes there (none) and the file's first bytes, then back to
  // where libtiff was.
  auto asked = [](TIFF* tif) {
    // The file procedures and their client data are taken from the TIFF handle, so the same
    // questions go to libtiff's own procedures for one file and to the library's for the other.
    const thandle_t h = TIFFClientdata(tif);
    const toff_t at = TIFFGetSeekProc(tif)(h, 0, SEEK_CUR);
    std::string answers = std::to_string(TIFFGetSizeProc(tif)(h)) + " " + std::to_string(at) + " " +
                          std::to_string(TIFFGetSeekProc(tif)(h, 0, SEEK_END)) + " ";
    char bytes[16] = {};
    answers += std::to_string(TIFFGetReadProc(tif)(h, bytes, sizeof bytes)) + " ";
    // The read before this one stood at the end and should give 0 bytes; going back to the start
    // shows whether bytes already written can be read. A failed read returns -1, which is raised
    // to 0 before it becomes a string length.
    TIFFGetSeekProc(tif)(h, 0, SEEK_SET);
    answers +=
        std::string(bytes, static_cast<size_t>(std::max<tmsize_t>(TIFFGetReadProc(tif)(h, bytes, sizeof bytes), 0)));
    // Puts the position back where libtiff left it, so that the rest of the page is written as if
    // nothing had been asked.
    TIFFGetSeekProc(tif)(h, at, SEEK_SET);
    return answers;
  };
  std::string plainAnswers, specAnswers;
  auto write = [&](TIFF* tif, const Case& c, std::string& answers) {
    // Written out here instead of through writePage because the questions must fall between two
    // rows: at 480 rows, after row 239 and before row 240.
    if (c.then == Then::AskedHalfway) {
      const Page& p = c.page;
      TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
      TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, p.bits);
      TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, p.samples);
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.photometric);
      TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
      for (uint32_t y = 0; y < p.height; ++y) {
        if (y == p.height / 2) answers = asked(tif);
        std::vector<uint8_t> row(p.data.begin() + static_cast<std::ptrdiff_t>(y * rowBytes(p)),
                                 p.data.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes(p)));
        ASSERT_GE(TIFFWriteScanline(tif, row.data(), y, 0), 0);
      }
      ASSERT_TRUE(TIFFWriteDirectory(tif));
      return;
    }
    writePage(tif, c.page);
    if (c.then == Then::SecondPage) writePage(tif, second);
    if (c.then == Then::TagChanged) {
      // Going back to page 0 makes libtiff read from the file it is still writing, so bytes held
      // back by the handle must be found there.
      ASSERT_TRUE(TIFFSetDirectory(tif, 0));
      TIFFSetField(tif, TIFFTAG_ARTIST, "an artist named after the page was written");
      // The added text makes the directory longer than its old place, so it is written anew at the
      // end of the file and the link to it is changed.
      ASSERT_TRUE(TIFFRewriteDirectory(tif));
    }
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string plain = path("plain" + std::to_string(n) + ".tif"),
                      spec = path("spec" + std::to_string(n) + ".tif");
    ++n;
    if (c.onAFile) {
      writeFile(plain, before);
      writeFile(spec, before);
      // Both files must start out equal, or a difference after the appending could have come from
      // the first page.
      ASSERT_EQ(fileBytes(plain), fileBytes(spec));
    }
    {
      Tif t(plain, c.mode);
      ASSERT_NE(t.tif, nullptr);
      write(t.tif, c, plainAnswers);
    }
    {
      FSSpec fs = specOf(spec);
      zel::tiff::TiffFile file = zel::tiff::qxTiffOpenSpec(&fs, c.mode);
      ASSERT_TRUE(file);
      write(file.get(), c, specAnswers);
      // Closed by hand and not by the destructor, so that a failure in the last writes is seen and
      // the messages can still be looked at.
      EXPECT_TRUE(file.close());
      EXPECT_EQ(file.messages().errors, 0) << file.messages().lastError;
    }
    EXPECT_EQ(specAnswers, plainAnswers);
    const std::string expected = fileBytes(plain), got = fileBytes(spec);
    // Guards against two files that are equal because both are empty or cut short. A quarter of
    // the raw size leaves room for the LZW case.
    EXPECT_GT(expected.size(), rowBytes(c.page) * c.page.height / 4);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "the files first differ at byte "
                                 << std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first -
                                        got.begin();
  }
}

TEST(TiffColourTest, CmykFormula) {
  // Four pixels: no ink, full magenta and yellow, full black over some colour, and a mixture.
  const uint8_t cmyk[] = {0, 0, 0, 0, 0, 255, 255, 0, 10, 20, 30, 255, 128, 64, 0, 100};
  uint8_t out[16] = {};
  out[0] = 0x5A;
  zel::tiff::xCvtCMYK32ToARGB(cmyk, out, 4);
  EXPECT_EQ(out[0], 0x5A);  // byte 0 untouched
  EXPECT_EQ((std::vector<uint8_t>(out + 1, out + 4)), (std::vector<uint8_t>{255, 255, 255}));
  EXPECT_EQ((std::vector<uint8_t>(out + 5, out + 8)), (std::vector<uint8_t>{255, 0, 0}));
  EXPECT_EQ((std::vector<uint8_t>(out + 9, out + 12)), (std::vector<uint8_t>{0, 0, 0}));
  // Each colour is (255 - ink) * (255 - black) / 255 in whole numbers. Cyan 128 with black 100
  // gives 127 * 155 / 255 = 77 for red, and magenta 64 gives 191 * 155 / 255 = 116 for green.
  EXPECT_EQ(out[13], 127 * 155 / 255);
  EXPECT_EQ(out[14], 191 * 155 / 255);
  // 16-bit samples in host order: the high byte counts.
  uint16_t cmyk16[4] = {0x80FF, 0, 0, 0};
  uint8_t out16[6] = {};
  zel::tiff::xCvtCMYK64ToRGB48(reinterpret_cast<uint8_t*>(cmyk16), out16, 1);
  // Cyan 0x80FF counts as 0x80, that is 128, so red is 255 - 128 = 127.
  EXPECT_EQ(out16[0], 127);
  EXPECT_EQ(out16[2], 255);
}

TEST(TiffColourTest, SubsampledUnitsAreWalkedAndClipped) {
  // 2x2 units over 5 x 3 pixels: 2 rows of 3 units, 36 bytes.
  std::vector<uint64_t> memory(4096, 0);
  // libtiff puts its lookup tables directly behind this structure, so the memory must be much
  // larger than the structure itself. The 32768 bytes leave room for them, and uint64_t elements
  // give the alignment.
  auto* ycbcr = reinterpret_cast<TIFFYCbCrToRGB*>(memory.data());
  float coefficients[3] = {0.299F, 0.587F, 0.114F};
  float refBlackWhite[6] = {0, 255, 128, 255, 128, 255};
  ASSERT_GE(TIFFYCbCrToRGBInit(ycbcr, coefficients, refBlackWhite), 0);
  std::vector<uint8_t> units(36);
  for (int u = 0; u < 6; ++u) {
    // Unit u holds the lumas 40u, 40u + 10, 40u + 20 and 40u + 30, so each value tells its unit
    // and its place in it. The largest is 230 and fits a byte.
    for (int k = 0; k < 4; ++k) units[6 * u + k] = static_cast<uint8_t>(40 * u + 10 * k);
    units[6 * u + 4] = units[6 * u + 5] = 128;
  }
  // 60 bytes for the 15 pixels and 8 more as a guard. All start as 7, so a write past the block
  // shows at byte 60.
  std::vector<uint8_t> out(5 * 3 * 4 + 8, 7);
  zel::tiff::xPutYCbCr(ycbcr, 2, 2, units.data(), units.size(), out.data(), 5, 3);
  // Grey (Cb = Cr = 128): R = G = B = luma. Pixel (4, 2) is unit 5's first luma.
  EXPECT_EQ(out[(2 * 5 + 4) * 4], 255);
  // Pixel (4, 2) lies in unit column 2 and unit row 1, which is unit 1 * 3 + 2 = 5, whose first
  // luma is 40 * 5 = 200. The rest of that unit falls outside the 5 x 3 pixels and is dropped.
  EXPECT_EQ(out[(2 * 5 + 4) * 4 + 1], 200);
  EXPECT_EQ(out[(1 * 5 + 1) * 4 + 2], 30);  // unit 0, luma 3
  EXPECT_EQ(out[60], 7);                     // nothing written past the block
}

}  // namespace
}  // namespace zeltest
