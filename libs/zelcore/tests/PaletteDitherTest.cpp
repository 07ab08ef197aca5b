// Optimised palettes: the spread of one busy cell, the reduction of an image
// using every cell, and the conversion into mode 5 that installs the palette.
#include "libs/zelcore/tests/ImageSupport.h"

#include <set>

namespace {

using zeltest::Image;
using zeltest::makeImage;

// Runs the palette builder on images painted byte by byte and compares the resulting entries as
// colour triples. The painter gets a byte index k and a row y, so in four-byte RGB pixels k % 4 ==
// 0 is the leading byte, left at zero. One test pins the whole table for a single colour, the
// other checks the properties of a heavily reduced table and then expects conversion to install
// the same one.
class CustomPaletteTest : public zeltest::ZelTest {};

struct PaletteFree {
  void operator()(QX_PALETTE_TAG* p) const { qxZelReleasePal(p); }
};
using Palette = std::unique_ptr<QX_PALETTE_TAG, PaletteFree>;

std::vector<std::array<int, 3>> entries(const QX_PALETTE_TAG* p) {
  std::vector<std::array<int, 3>> v;
  for (int i = 0; i < p->count; ++i) v.push_back({p->colors[3 * i], p->colors[3 * i + 1], p->colors[3 * i + 2]});
  return v;
}

const std::vector<std::array<int, 3>> kFixed = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0}, {128, 128, 0}, {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0}, {255, 255, 0}, {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

TEST_F(CustomPaletteTest, UniformGrayGivesTheFixedColoursAndShadesAroundItsCell) {
  Image src = makeImage(QX_MODE_RGB, 20, 10);
  zeltest::paintBytes(src.get(), [](int k, int) { return k % 4 ? 100 : 0; });
  Palette pal(qxTcmCreateCustomPalette(src.get()));
  ASSERT_TRUE(pal);
  ASSERT_EQ(pal->count, 256);
  std::vector<std::array<int, 3>> expected = kFixed;
  // Level 100 lies in the 32-wide cell 96 to 127. The table holds 16 fixed colours, 36 shades and
  // the exact gray, 53 in all, so 203 whites pad it to 256.
  for (int g = 92; g <= 127; ++g) expected.push_back({g, g, g});
  expected.push_back({100, 100, 100});
  while (expected.size() < 256) expected.push_back({255, 255, 255});
  EXPECT_EQ(entries(pal.get()), expected);
  // 48-bit and 16-bit gray sources read the high-order bytes.
  Image wide = makeImage(QX_MODE_RGB48, 5, 5), gray = makeImage(QX_MODE_GRAY16BIT, 5, 5);
  // Even bytes hold 100 and odd ones 7, so a reader taking the low-order byte would find gray 7.
  zeltest::paintBytes(wide.get(), [](int k, int) { return k % 2 ? 7 : 100; });
  zeltest::paintBytes(gray.get(), [](int k, int) { return k % 2 ? 7 : 100; });
  Palette p48(qxTcmCreateCustomPalette(wide.get())), p16(qxTcmCreateCustomPalette(gray.get()));
  ASSERT_TRUE(p48 && p16);
  EXPECT_EQ(entries(p48.get()), expected);
  EXPECT_EQ(entries(p16.get()), expected);
  Image pal8 = makeImage(QX_MODE_PAL256, 4, 4);
  EXPECT_EQ(qxTcmCreateCustomPalette(pal8.get()), nullptr);
}

TEST_F(CustomPaletteTest, AnImageUsingEveryCellIsReducedAndTheReductionEnds) {
  // Every 8x8x8 cell occupied, with uneven counts.
  Image src = makeImage(QX_MODE_RGB, 512, 8);
  zeltest::paintBytes(src.get(), [](int k, int y) {
    // Cell 83 splits into levels 1, 2 and 3, painted as 36, 72 and 109; each falls into a
    // different 32-wide step.
    const int x = k / 4, cell = (x + y * 37) % 512;
    const int level[3] = {cell / 64, (cell / 8) % 8, cell % 8};
    return k % 4 ? std::min(255, level[k % 4 - 1] * 255 / 7) : 0;
  });
  Palette pal(qxTcmCreateCustomPalette(src.get()));
  ASSERT_TRUE(pal);
  auto e = entries(pal.get());
  EXPECT_TRUE(std::equal(kFixed.begin(), kFixed.end(), e.begin()));
  // The fixed entries are skipped so that they cannot help reach the count.
  std::set<std::array<int, 3>> distinct(e.begin() + 16, e.end());
  EXPECT_GT(distinct.size(), 100u);
  // Converting into mode 5 with request 1 installs this palette.
  Image dst = makeImage(QX_MODE_PAL256, 512, 8);
  ASSERT_EQ(qxTcmConvertImg(dst.get(), src.get(), 1, 0, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(entries(dst->palette), e);
}

}  // namespace
