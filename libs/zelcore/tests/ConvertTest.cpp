// Colour-mode conversion: the exact gray formula, every pair of modes, the
// refusals, the checks made before any row is written, error diffusion,
// ordered dither, the standard palette map and the gray threshold.
#include "libs/zelcore/access/Line.h"
#include "libs/zelcore/convert/Tcm.h"
#include "libs/zelcore/tests/ImageSupport.h"

#include <cstdlib>
#include <filesystem>

namespace {

using zeltest::Image;
using zeltest::makeImage;

// Checks colour-mode conversion by comparing stored bytes with values worked out in the test or
// with a reference rule. Most tests make a source and a destination record of equal size, paint
// the source, run qxTcmConvertImg and read rows back. The destination's mode picks the target,
// while the method argument picks how colours are matched: 0 by map or formula, 2 by error
// diffusion, 3 by ordered dither, 4 by keeping the bytes. Refusal tests take a copy of the
// destination first and compare it afterwards. The palette map, the dither matrix and the separate
// gray threshold call are also tested on their own.
class ConvertTest : public zeltest::ZelTest {};

// Seeding on each call makes the bytes repeatable from run to run. The mask limits them for modes
// whose stored byte is an index below 16.
void fillRandom(QX_ZEL_TAG* image, unsigned seed, int mask = 0xFF) {
  std::srand(seed);
  zeltest::paintBytes(image, [&](int, int) { return std::rand() & mask; });
}

// Counts set pixels in a rectangle whose right and bottom edges are excluded. Bits run from the
// high end of each byte: x = 9 is byte 1, shifted right by 6.
int bitCount(QX_ZEL_TAG* image, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    auto row = zeltest::storedRow(image, y);
    for (int x = x0; x < x1; ++x) n += (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  return n;
}

TEST_F(ConvertTest, RgbToGrayIsTheExactWeightedSum) {
  Image src = makeImage(QX_MODE_RGB, 61, 17), dst = makeImage(QX_MODE_GRAY256, 61, 17);
  fillRandom(src.get(), 1);
  ASSERT_EQ(qxTcmConvertImg(dst.get(), src.get(), 0, 0, nullptr, 0, 0, nullptr), 0);
  for (int y = 0; y < 17; ++y) {
    auto s = zeltest::storedRow(src.get(), y), d = zeltest::storedRow(dst.get(), y);
    // RGB pixels take four bytes, the first of which is not part of the colour. The division
    // truncates: (200, 100, 50) gives 12450 / 100 = 124, not 125.
    for (int x = 0; x < 61; ++x)
      ASSERT_EQ(d[x], (30 * s[4 * x + 1] + 59 * s[4 * x + 2] + 11 * s[4 * x + 3]) / 100) << x << "," << y;
  }
}

TEST_F(ConvertTest, ConversionWhileBlocksArePaged) {
  // The restart comes before the images are made, so that both live under the two-slot limit. The
  // source alone needs 300 * 4 * 500 = 600000 bytes of pixels.
  restartWithSlots(2);
  Image src = makeImage(QX_MODE_RGB, 300, 500), dst = makeImage(QX_MODE_GRAY256, 300, 500);
  fillRandom(src.get(), 8);
  ASSERT_EQ(qxTcmConvertImg(dst.get(), src.get(), 0, 0, nullptr, 0, 0, nullptr), 0);
  // A step of 37 samples 14 rows spread from 0 to 481, enough to touch distant parts of both
  // images.
  for (int y = 0; y < 500; y += 37) {
    auto s = zeltest::storedRow(src.get(), y), d = zeltest::storedRow(dst.get(), y);
    for (int x = 0; x < 300; ++x)
      ASSERT_EQ(d[x], (30 * s[4 * x + 1] + 59 * s[4 * x + 2] + 11 * s[4 * x + 3]) / 100) << x << "," << y;
  }
}

// Every pair of the eleven modes with every requested method: the statuses
// the pair table gives, and no write outside the records.
TEST_F(ConvertTest, EveryPairOfModesConverts) {
  for (int16_t s = 1; s <= 11; ++s) {
    Image src = makeImage(s, 13, 5);
    // Modes 2 and 3 store one index per byte and have 16 levels or colours, so larger random bytes
    // would not be valid pixels.
    fillRandom(src.get(), s, s == 2 || s == 3 ? 0x0F : 0xFF);
    for (int16_t d = 1; d <= 11; ++d) {
      for (int method : {0, 1, 2, 3, 4, 5, 6, 7}) {
        // A new destination for each method keeps one conversion's output out of the next.
        Image dst = makeImage(d, 13, 5);
        const int16_t st = qxTcmConvertImg(dst.get(), src.get(), QX_CVT_METHOD(method, 2), 1, nullptr, 0, 0, nullptr);
        // Equal modes give 6001 and the two 16-bit layouts cannot be turned into each other, 6003;
        // the method has no influence on either refusal.
        const int16_t expected = s == d ? 6001 : ((s == 6 && d == 7) || (s == 7 && d == 6)) ? 6003 : 0;
        ASSERT_EQ(st, expected) << s << " -> " << d << " method " << method;
      }
    }
  }
}

TEST_F(ConvertTest, RefusalsLeaveTheDestinationUntouched) {
  Image src = makeImage(QX_MODE_RGB, 8, 4), dst = makeImage(QX_MODE_GRAY256, 8, 4);
  fillRandom(src.get(), 2);
  // This copy is compared at the very end, after the refused call with a null source has been
  // given the same destination.
  auto before = zeltest::allRows(dst.get());
  Image same = makeImage(QX_MODE_RGB, 8, 4);
  EXPECT_EQ(qxTcmConvertImg(same.get(), src.get(), 0, 0, nullptr, 0, 0, nullptr), 6001);
  Image r565 = makeImage(QX_MODE_RGB565, 8, 4), r555 = makeImage(QX_MODE_RGB555, 8, 4);
  EXPECT_EQ(qxTcmConvertImg(r565.get(), r555.get(), 0, 0, nullptr, 0, 0, nullptr), 6003);
  // Sizes that differ would make the row loop write past the destination.
  Image narrow = makeImage(QX_MODE_GRAY256, 4, 4), shorter = makeImage(QX_MODE_GRAY256, 8, 3);
  // The narrow destination is the risky one: its rows hold 4 pixels where the source has 8. Its
  // bytes are compared to show that the size check comes before the first row.
  auto narrowBefore = zeltest::allRows(narrow.get());
  EXPECT_EQ(qxTcmConvertImg(narrow.get(), src.get(), 0, 0, nullptr, 0, 0, nullptr), 6003);
  EXPECT_EQ(qxTcmConvertImg(shorter.get(), src.get(), 0, 0, nullptr, 0, 0, nullptr), 6003);
  EXPECT_EQ(zeltest::allRows(narrow.get()), narrowBefore);
  EXPECT_EQ(qxTcmConvertImg(nullptr, src.get(), 0, 0, nullptr, 0, 0, nullptr), 6003);
  EXPECT_EQ(qxTcmConvertImg(dst.get(), nullptr, 0, 0, nullptr, 0, 0, nullptr), 6003);
  // An unknown dither pattern or matrix size is refused, nothing written.
  Image bits = makeImage(QX_MODE_BILEVEL, 8, 4);
  auto bitsBefore = zeltest::allRows(bits.get());
  EXPECT_EQ(qxTcmConvertImg(bits.get(), src.get(), QX_CVT_METHOD(3, 6), 8, nullptr, 0, 0, nullptr), 6003);
  EXPECT_EQ(qxTcmConvertImg(bits.get(), src.get(), QX_CVT_METHOD(3, 0), 5, nullptr, 0, 0, nullptr), 6003);
  EXPECT_EQ(zeltest::allRows(bits.get()), bitsBefore);
  EXPECT_EQ(zeltest::allRows(dst.get()), before);
}

TEST_F(ConvertTest, KeepValuesNeverWritesMoreThanADestinationRow) {
  // RGB rows are four times as long as the bilevel rows they are kept into.
  Image src = makeImage(QX_MODE_RGB, 40, 3), dst = makeImage(QX_MODE_BILEVEL, 40, 3);
  fillRandom(src.get(), 4);
  ASSERT_EQ(qxTcmConvertImg(dst.get(), src.get(), 4, 0, nullptr, 0, 0, nullptr), 0);
  auto s = zeltest::storedRow(src.get(), 1), d = zeltest::storedRow(dst.get(), 1);
  // The comparison runs over the length of the destination row, so it asks for the leading source
  // bytes, copied without any colour conversion.
  EXPECT_TRUE(std::equal(d.begin(), d.end(), s.begin()));
}

TEST_F(ConvertTest, GrayHalfDiffusedToBilevelSetsAboutHalf) {
  Image src = makeImage(QX_MODE_GRAY256, 96, 96), dst = makeImage(QX_MODE_BILEVEL, 96, 96);
  zeltest::paintBytes(src.get(), [](int, int) { return 128; });
  ASSERT_EQ(qxTcmConvertImg(dst.get(), src.get(), 2, 0, nullptr, 0, 0, nullptr), 0);
  const double all = bitCount(dst.get(), 0, 0, 96, 96) / (96.0 * 96.0);
  // Gray 128 is 128 / 255 = 0.502 of full scale. Because the target is one half, the test holds
  // whichever palette entry is the white one.
  EXPECT_NEAR(all, 0.5, 0.03);
  // The 32 x 32 blocks show that the dots are spread evenly; a picture with one solid half would
  // pass the overall count alone.
  for (int by = 0; by < 96; by += 32)
    for (int bx = 0; bx < 96; bx += 32) EXPECT_NEAR(bitCount(dst.get(), bx, by, bx + 32, by + 32) / 1024.0, 0.5, 0.06);
}

TEST_F(ConvertTest, ErrorDiffusionIntoAnOwnPaletteMapsExactColoursExactly) {
  QX_PALETTE_TAG* pal = nullptr;
  ASSERT_EQ(qxZelCreatePal(&pal), 0);
  pal->count = 16;
  // Only red tells the entries apart, so a wrong index can come only from the red channel.
  for (int i = 0; i < 16; ++i) pal->colors[3 * i] = static_cast<uint8_t>(i * 17), pal->colors[3 * i + 1] = 3, pal->colors[3 * i + 2] = 200;
  Image dst = makeImage(QX_MODE_PAL16, 16, 4, pal);
  // The destination is used after this release, so it cannot depend on the test's own hold on the
  // palette.
  qxZelReleasePal(pal);
  Image src = makeImage(QX_MODE_RGB, 16, 4);
  // Pixel x is given red x * 17, green 3 and blue 200, which is palette entry x. An exact match
  // leaves no error to pass on, so each row must read 0 to 15 without disturbance from its
  // neighbours.
  zeltest::paintBytes(src.get(), [](int k, int) { return k % 4 == 1 ? (k / 4) * 17 : k % 4 == 2 ? 3 : k % 4 == 3 ? 200 : 0; });
  ASSERT_EQ(qxTcmConvertImg(dst.get(), src.get(), 2, 0, nullptr, 0, 0, nullptr), 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(zeltest::storedRow(dst.get(), y)[x], x) << x << "," << y;
}

TEST_F(ConvertTest, PaletteImagesExpandToRgb) {
  Image src = makeImage(QX_MODE_PAL16, 16, 1), dst = makeImage(QX_MODE_RGB, 16, 1);
  zeltest::paintBytes(src.get(), [](int k, int) { return k & 15; });
  ASSERT_EQ(qxTcmConvertImg(dst.get(), src.get(), 0, 0, nullptr, 0, 0, nullptr), 0);
  auto d = zeltest::storedRow(dst.get(), 0);
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(d[4 * x], 0);
    EXPECT_EQ(std::vector<uint8_t>(d.begin() + 4 * x + 1, d.begin() + 4 * x + 4),
              std::vector<uint8_t>(src->palette->colors + 3 * x, src->palette->colors + 3 * x + 3));
  }
  Image bits = makeImage(QX_MODE_BILEVEL, 9, 1), wide = makeImage(QX_MODE_RGB48, 9, 1);
  // 0xA5 is 10100101 and the ninth pixel is the top bit of 0x80, so the row crosses into a second
  // byte.
  zeltest::setStoredRow(bits.get(), 0, {0xA5, 0x80, 0, 0});
  ASSERT_EQ(qxTcmConvertImg(wide.get(), bits.get(), 0, 0, nullptr, 0, 0, nullptr), 0);
  auto w = zeltest::storedRow(wide.get(), 0);
  for (int x = 0; x < 9; ++x) {
    uint8_t rgb[3];
    zel::paletteColour(bits->palette, x == 8 ? 1 : (0xA5 >> (7 - x)) & 1, rgb);
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(w[6 * x + 2 * k] == 0 || w[6 * x + 2 * k] == 255);
      // Each 48-bit sample is two bytes with the high one first. The 8-bit palette value goes into
      // the high byte and the low byte stays 0, so white is stored as 0xFF00.
      EXPECT_EQ(w[6 * x + 2 * k], rgb[k]);
      EXPECT_EQ(w[6 * x + 2 * k + 1], 0);
    }
  }
}

TEST_F(ConvertTest, BilevelToGrayWithRequestFiveWritesNothing) {
  Image src = makeImage(QX_MODE_BILEVEL, 8, 2), dst = makeImage(QX_MODE_GRAY256, 8, 2);
  zeltest::paintBytes(src.get(), [](int, int) { return 0; });
  // The fill of 77 is neither black nor white, so any written pixel would be visible.
  zeltest::paintBytes(dst.get(), [](int, int) { return 77; });
  std::vector<int32_t> calls;
  auto record = [](int32_t current, int32_t, int32_t, void* user) -> int16_t {
    static_cast<std::vector<int32_t>*>(user)->push_back(current);
    return 0;
  };
  ASSERT_EQ(qxTcmConvertImg(dst.get(), src.get(), 5, 0, record, 10, 20, reinterpret_cast<char*>(&calls)), 0);
  ASSERT_GE(calls.size(), 2u);
  // The call succeeds and still reports its full progress range, from 10 to 20, although no pixel
  // changes.
  EXPECT_EQ(calls.front(), 10);
  EXPECT_EQ(calls.back(), 20);
  EXPECT_EQ(zeltest::storedRow(dst.get(), 1)[3], 77);
}

TEST_F(ConvertTest, ProgressCanStopAConversion) {
  Image src = makeImage(QX_MODE_RGB, 8, 50), dst = makeImage(QX_MODE_GRAY256, 8, 50);
  zeltest::paintBytes(src.get(), [](int, int) { return 0; });
  // The callback stops the work once progress passes 20 of 100, well before the last of the 50
  // rows. Its value 42 becomes the status of the call.
  auto stop = [](int32_t current, int32_t start, int32_t, void*) -> int16_t { return current > start + 20 ? 42 : 0; };
  EXPECT_EQ(qxTcmConvertImg(dst.get(), src.get(), 0, 0, stop, 0, 100, nullptr), 42);
  EXPECT_EQ(zeltest::storedRow(dst.get(), 0)[0], 0);      // converted
  // This relies on new records starting out filled with 0xFF, as the converted black rows hold 0.
  EXPECT_EQ(zeltest::storedRow(dst.get(), 49)[0], 0xFF);  // left as it was
}

TEST_F(ConvertTest, StandardPaletteMapIsInstalledAndMatchesTheNearestRule) {
  for (int16_t mode : {1, 2, 3, 4, 5}) {
    std::vector<uint8_t> map(4096), expected(4096);
    // Reading and building a map both return 1 for success, the reverse of the calls around them,
    // which return 0.
    ASSERT_EQ(qxTcmReadStdPaletteMap(map.data(), mode), 1) << mode;
    QX_PALETTE_TAG* pal = nullptr;
    ASSERT_EQ(qxZelCreateStdPal(mode, &pal), 0);
    std::vector<uint8_t> grid(4096 * 3);
    for (int i = 0; i < 4096; ++i)
      grid[3 * i] = 17 * (i >> 8), grid[3 * i + 1] = 17 * ((i >> 4) & 15), grid[3 * i + 2] = 17 * (i & 15);
    // The map has one entry for each combination of the top four bits of red, green and blue, in
    // that order. Cell 0x592 stands for the colour (0x55, 0x99, 0x22), since each digit is
    // multiplied by 17. The stored map must agree with a nearest-colour search over these cells.
    qxTcmCreatePaletteMap(pal->count, pal->colors, 4096, grid.data(), expected.data());
    qxZelReleasePal(pal);
    EXPECT_EQ(map, expected) << mode;
  }
  // Two RGB colours in one cell convert to the same index under the map method.
  Image src = makeImage(QX_MODE_RGB, 2, 1), dst = makeImage(QX_MODE_PAL256, 2, 1);
  // Dropping the low four bits puts both pixels, (0x50, 0x90, 0x20) and (0x5F, 0x9F, 0x2F), in
  // cell 0x592.
  zeltest::setStoredRow(src.get(), 0, {0, 0x50, 0x90, 0x20, 0, 0x5F, 0x9F, 0x2F});
  ASSERT_EQ(qxTcmConvertImg(dst.get(), src.get(), 0, 0, nullptr, 0, 0, nullptr), 0);
  auto d = zeltest::storedRow(dst.get(), 0);
  EXPECT_EQ(d[0], d[1]);
}

TEST_F(ConvertTest, MissingPaletteMapFailsBeforeAnyRow) {
  ::setenv("SUITE_PREFIX", (sandbox.home() + "/emptyprefix").c_str(), 1);
  std::vector<uint8_t> map(4096);
  // The checks from here on do not end the test early, so the environment variable is removed
  // again and later tests find their maps.
  EXPECT_EQ(qxTcmReadStdPaletteMap(map.data(), 3), 0);
  Image src = makeImage(QX_MODE_RGB, 8, 2), dst = makeImage(QX_MODE_PAL16, 8, 2);
  zeltest::paintBytes(src.get(), [](int, int) { return 0; });
  auto before = zeltest::allRows(dst.get());
  EXPECT_EQ(qxTcmConvertImg(dst.get(), src.get(), 0, 0, nullptr, 0, 0, nullptr), 6003);
  // Error diffusion needs the map as well, so it fails in the same way as the plain method.
  EXPECT_EQ(qxTcmConvertImg(dst.get(), src.get(), 2, 0, nullptr, 0, 0, nullptr), 6003);
  EXPECT_EQ(zeltest::allRows(dst.get()), before);
  ::unsetenv("SUITE_PREFIX");
}

TEST_F(ConvertTest, PaletteMapIdentityAndTies) {
  const uint8_t a[6] = {1, 2, 3, 4, 5, 6};
  uint8_t map[4] = {9, 9, 9, 9};
  // The destination colours come first and the source colours second; the map gets one destination
  // index per source colour.
  EXPECT_EQ(qxTcmCreatePaletteMap(2, a, 2, a, map), 1);
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[1], 1);
  const uint8_t dst[6] = {0, 0, 0, 20, 0, 0}, src[3] = {10, 0, 0};
  EXPECT_EQ(qxTcmCreatePaletteMap(2, dst, 1, src, map), 1);
  EXPECT_EQ(map[0], 0);  // equal distance: the lower index
}

TEST_F(ConvertTest, OrderedDitherOfBlackAndWhite) {
  struct {
    int16_t mode;
    uint8_t value;
    uint8_t expected;
  } table[] = {{QX_MODE_PAL16, 0, 0}, {QX_MODE_PAL16, 255, 15}, {QX_MODE_PAL256, 255, 231}, {QX_MODE_PAL256, 0, 16}};
  for (auto& t : table) {
    for (int16_t size : {0, 1}) {
      Image src = makeImage(QX_MODE_RGB, 9, 9), dst = makeImage(t.mode, 9, 9);
      zeltest::paintBytes(src.get(), [&](int k, int) { return k % 4 ? t.value : 0; });
      // Pure black and pure white must come out as a single index at each position, so no
      // threshold in the matrix may push an extreme value to another colour.
      ASSERT_EQ(qxTcmConvertImg(dst.get(), src.get(), QX_CVT_METHOD(3, 1), size, nullptr, 0, 0, nullptr), 0);
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(zeltest::storedRow(dst.get(), y)[x], t.expected) << int(t.mode);
    }
  }
}

TEST_F(ConvertTest, ThresholdMatrixOfPatternOne) {
  zel::tcm::TCM t;
  t.sourceBits = 32;
  t.destinationCount = 16;
  t.pattern = 1;
  t.matrixSize = 8;
  ASSERT_EQ(zel::tcm::xTcmSetDitherFunc(t), 1);
  EXPECT_EQ(std::vector<uint8_t>(t.matrix, t.matrix + 8), (std::vector<uint8_t>{2, 10, 22, 38, 58, 82, 110, 142}));
  // Only the destination count changes, so the second call has to refill the matrix left by the
  // first.
  t.destinationCount = 256;
  ASSERT_EQ(zel::tcm::xTcmSetDitherFunc(t), 1);
  // The division truncates: 3264 / 65 = 50.
  EXPECT_EQ(t.matrix[63], (51 * 63 + 51) / 65);
}

TEST_F(ConvertTest, GrayToBilevelByThreshold) {
  Image src = makeImage(QX_MODE_GRAY256, 11, 3), dst = makeImage(QX_MODE_BILEVEL, 11, 3);
  zeltest::paintBytes(src.get(), [](int k, int) { return k * 20; });
  // Entry 0 black: set where gray > threshold (all with threshold 0).
  dst->palette->colors[0] = dst->palette->colors[1] = dst->palette->colors[2] = 0;
  ASSERT_EQ(qxConvertGrayToBW(dst.get(), src.get(), 0, nullptr, 0, 0, nullptr), 0);
  // 33 is all of the 11 x 3 pixels, including column 0 with gray 0. Threshold 0 therefore sets
  // each pixel, not just those above it.
  EXPECT_EQ(bitCount(dst.get(), 0, 0, 11, 3), 33);
  ASSERT_EQ(qxConvertGrayToBW(dst.get(), src.get(), 100, nullptr, 0, 0, nullptr), 0);
  // Gray 100 equals the threshold and is not counted. The destination still holds the set bits of
  // the previous call, so the darker pixels have to be cleared explicitly.
  EXPECT_EQ(bitCount(dst.get(), 0, 0, 11, 1), 5);  // 120 .. 200
  // Entry 0 white: cleared where gray < threshold (all with 255).
  dst->palette->colors[0] = dst->palette->colors[1] = dst->palette->colors[2] = 255;
  ASSERT_EQ(qxConvertGrayToBW(dst.get(), src.get(), 255, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(bitCount(dst.get(), 0, 0, 11, 3), 0);
  Image pal = makeImage(QX_MODE_PAL16, 11, 3), other = makeImage(QX_MODE_BILEVEL, 10, 3);
  // A source that is not 8-bit gray and a destination of another width share one status.
  EXPECT_EQ(qxConvertGrayToBW(dst.get(), pal.get(), 0, nullptr, 0, 0, nullptr), 4021);
  EXPECT_EQ(qxConvertGrayToBW(other.get(), src.get(), 0, nullptr, 0, 0, nullptr), 4021);
  auto stop = [](int32_t, int32_t, int32_t, void*) -> int16_t { return 1; };
  Image tall = makeImage(QX_MODE_GRAY256, 4, 300), tallBits = makeImage(QX_MODE_BILEVEL, 4, 300);
  // A stop here gives the fixed status 9001, not the callback's own value 1, unlike
  // qxTcmConvertImg.
  EXPECT_EQ(qxConvertGrayToBW(tallBits.get(), tall.get(), 0, stop, 0, 100, nullptr), 9001);
}

}  // namespace
