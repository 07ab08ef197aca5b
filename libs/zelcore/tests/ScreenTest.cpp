// Drawing records into ports: sizes and scaling by blocks and by tiles,
// masks, gamma and the statuses.

#include "libs/zelcore/QxScreen.h"
#include "libs/zelcore/screen/Screen.h"
#include "libs/zelcore/tests/FileSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace zeltest {
namespace {

class ScreenTest : public ZelTest {};

// Packs the record's pixel as 0x00RRGGBB. The top byte stays 0, which is why world pixels are
// masked with 0xFFFFFF before they are compared with it.
uint32_t rgbAt(QX_ZEL_TAG* image, int32_t x, int32_t y) {
  uint8_t c[3];
  qxZelGetPixelRGB(image, x, y, c);
  return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
}

// Fills the stored rows by byte index k, not by pixel. In the four-byte modes 8 and 9 the byte in
// front of each colour stays 0. The term k >> 8 is needed because 29 * 256 is a multiple of 256:
// without it a row would repeat after 256 bytes, and a part drawn that far off would look right.
Image pattern(int16_t mode, int32_t w, int32_t h) {
  Image image = makeImage(mode, w, h);
  paintBytes(image.get(), [&](int32_t k, int32_t y) {
    if ((mode == 8 || mode == 9) && k % 4 == 0) return 0;
    return (k * 29 + y * 13 + (k >> 8)) & 0xFF;
  });
  return image;
}

// Every pixel of the world is the image's pixel at (x / scale, y / scale).
void expectScaled(const qd::GWorld& world, QX_ZEL_TAG* image, int scale) {
  // Integer division gives the nearest-pixel rule: at scale 2, world columns 6 and 7 both show
  // image column 3. A failed ASSERT leaves only this helper, so the calling test runs on.
  for (int32_t y = 0; y < world.height(); ++y)
    for (int32_t x = 0; x < world.width(); ++x)
      ASSERT_EQ(world.pixel(x, y) & 0xFFFFFF, rgbAt(image, x / scale, y / scale)) << x << "," << y;
}

// The first part passes no rectangles at all, which has to mean the whole image at the port's
// origin, one pixel to one. Width 37 is not a multiple of 8, so a bilevel row ends inside a byte.
TEST_F(ScreenTest, WholeImageAtItsOwnSizeAndClampedSource) {
  for (int16_t mode : {1, 2, 3, 4, 5, 8, 9}) {
    SCOPED_TRACE(mode);
    Image image = pattern(mode, 37, 11);
    auto world = qd::GWorld::create(37, 11);
    ASSERT_EQ(qxScrShowImage(image.get(), qd::portOf(world.get()), nullptr, nullptr, nullptr), 0);
    expectScaled(*world, image.get(), 1);
  }
  Image image = pattern(9, 20, 10);
  auto world = qd::GWorld::create(40, 30);
  // A source reaching 10 pixels past every side is clamped to the image: the
  // destination of the same size holds the image shifted by nothing.
  tagRECT source{-10, -10, 30, 20}, destination{0, 0, 40, 30};
  // The clamped source is 20 x 10 but still fills the whole 40 x 30 destination, twice as wide and
  // three times as high. So world pixel (39, 29) shows image pixel (39 * 20 / 40, 29 * 10 / 30) =
  // (19, 9).
  ASSERT_EQ(qxScrShowImage(image.get(), qd::portOf(world.get()), &destination, &source, nullptr), 0);
  EXPECT_EQ(world->pixel(0, 0) & 0xFFFFFF, rgbAt(image.get(), 0, 0));
  EXPECT_EQ(world->pixel(39, 29) & 0xFFFFFF, rgbAt(image.get(), 19, 9));
}

TEST_F(ScreenTest, DoublingHasNoSeamsBetweenBlocks) {
  // 4000 bytes a row: 32 rows a block, so 100 rows are four blocks.
  Image image = pattern(9, 1000, 100);
  // The check keeps the test meaningful: with a single block there would be no seam to look at.
  // With 32 rows a block the joins lie at image rows 32, 64 and 96, which are world rows 64, 128
  // and 192.
  ASSERT_GT(image->blockCount, 3);
  auto world = qd::GWorld::create(2000, 200);
  tagRECT destination{0, 0, 2000, 200};
  ASSERT_EQ(qxScrShowImage(image.get(), qd::portOf(world.get()), &destination, nullptr, nullptr), 0);
  expectScaled(*world, image.get(), 2);

  // Blocks that must first be read back from the temp files draw the same.
  restartWithSlots(2);
  // Made after the restart, so that its four blocks have to share the two slots while they are
  // painted and drawn.
  Image paged = pattern(9, 1000, 100);
  auto again = qd::GWorld::create(2000, 200);
  ASSERT_EQ(qxScrShowImage(paged.get(), qd::portOf(again.get()), &destination, nullptr, nullptr), 0);
  expectScaled(*again, paged.get(), 2);
}

TEST_F(ScreenTest, WideImagesByTilesEqualTheBlockPath) {
  Image image = pattern(9, 5000, 40);
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    auto tiles = qd::GWorld::create(5000 * scale, 40 * scale);
    auto blocks = qd::GWorld::create(5000 * scale, 40 * scale);
    const tagRECT destination{0, 0, 5000 * scale, 40 * scale};
    // The exported call takes the tile path for this width.
    ASSERT_EQ(qxScrShowImage(image.get(), qd::portOf(tiles.get()), const_cast<tagRECT*>(&destination), nullptr,
                             nullptr),
              0);
    // Names the block path outright, where the exported call would pick tiles for this width, so
    // the same picture is drawn once by each path.
    ASSERT_EQ(zel::screen::showImage(image.get(), *blocks, &destination, nullptr, nullptr, zel::screen::Way::blocks),
              0);
    // Compares whole rows, four bytes a pixel, so the top byte that expectScaled masks off must
    // agree between the paths too. The comparison with the image afterwards is still needed: two
    // paths wrong in the same way would pass this one.
    for (int32_t y = 0; y < blocks->height(); ++y)
      ASSERT_EQ(std::memcmp(tiles->row(y), blocks->row(y), size_t(blocks->width()) * 4), 0) << y;
    expectScaled(*tiles, image.get(), scale);
  }
  // A palette image by tiles too.
  Image pal = pattern(5, 4500, 3);
  auto world = qd::GWorld::create(4500, 3);
  ASSERT_EQ(qxScrShowImage(pal.get(), qd::portOf(world.get()), nullptr, nullptr, nullptr), 0);
  expectScaled(*world, pal.get(), 1);
}

// Gamma is set by a call of its own and not passed to the drawing call, so each draw below depends
// on the last qxScrBaseEnableGamma before it. The values are for red, green and blue: 10 leaves a
// channel alone, 5 lightens it and 20 darkens it.
TEST_F(ScreenTest, GammaChangesOnlyDirectModes) {
  Image direct = pattern(9, 16, 4);
  Image palette = pattern(5, 16, 4);
  auto draw = [](QX_ZEL_TAG* image) {
    auto world = qd::GWorld::create(16, 4);
    EXPECT_EQ(qxScrShowImage(image, qd::portOf(world.get()), nullptr, nullptr, nullptr), 0);
    return world;
  };
  ASSERT_EQ(qxScrBaseEnableGamma(1, 10, 10, 10), 0);
  auto same = draw(direct.get());
  expectScaled(*same, direct.get(), 1);
  ASSERT_EQ(qxScrBaseEnableGamma(1, 5, 10, 20), 0);
  auto corrected = draw(direct.get());
  int brighter = 0, darker = 0;
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      // `before` comes from rgbAt with a zero top byte, so its red needs no mask, while the
      // world's pixel may carry something above red. The comparisons allow equality because 0 and
      // 255 stay where they are under any gamma.
      const uint32_t before = rgbAt(direct.get(), x, y), after = corrected->pixel(x, y);
      const int r0 = before >> 16, r1 = after >> 16 & 0xFF, g0 = before >> 8 & 0xFF, g1 = after >> 8 & 0xFF;
      const int b0 = before & 0xFF, b1 = after & 0xFF;
      EXPECT_GE(r1, r0);
      EXPECT_EQ(g1, g0);
      EXPECT_LE(b1, b0);
      brighter += r1 > r0, darker += b1 < b0;
    }
  // The comparisons above would also pass if gamma did nothing, so about half of the 64 pixels
  // must really have changed in red and in blue.
  EXPECT_GT(brighter, 30);
  EXPECT_GT(darker, 30);
  auto untouched = draw(palette.get());
  expectScaled(*untouched, palette.get(), 1);
  ASSERT_EQ(qxScrBaseEnableGamma(0, 5, 10, 20), 0);
  auto off = draw(direct.get());
  expectScaled(*off, direct.get(), 1);
}

// A map holds 256 entries of three bytes, one column each for red, green and blue, so value v of
// channel c is looked up at colors[3 * v + c]. The second map is built with the limits 1 and 79 to
// show that 0 and 200 are brought to them.
TEST_F(ScreenTest, GammaMapValues) {
  QX_PALETTE_TAG* map = nullptr;
  ASSERT_EQ(zel::screen::xCreateGammaMap(10, 0, 200, &map), 0);
  ASSERT_EQ(map->count, 256);
  QX_PALETTE_TAG* edges = nullptr;
  ASSERT_EQ(zel::screen::xCreateGammaMap(10, 1, 79, &edges), 0);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(map->colors[3 * i], i);  // 10 is the identity
    EXPECT_EQ(map->colors[3 * i + 1], edges->colors[3 * i + 1]);  // 0 acts as 1
    EXPECT_EQ(map->colors[3 * i + 2], edges->colors[3 * i + 2]);  // 200 acts as 79
  }
  // A value of 1 means the exponent 0.1, and the result is cut to a whole number, not rounded: 128
  // becomes 238. The exponent goes through float first, so the expected number is computed from
  // the same slightly inexact 0.1.
  EXPECT_EQ(edges->colors[3 * 128 + 1], static_cast<uint8_t>(255.0 * std::pow(128 / 255.0, static_cast<double>(0.1f))));
  // Two pixels of four bytes. The filter clears byte 0 of a pixel, here 7 to 0, and sends the
  // other three through their own columns: red 10 stays 10 by the identity column, green 20 takes
  // entry 20 of the second column.
  uint8_t row[8] = {7, 10, 20, 30, 9, 255, 0, 128};
  zel::screen::xFilterLine(row, 2, map);
  EXPECT_EQ(row[0], 0);
  EXPECT_EQ(row[1], 10);
  EXPECT_EQ(row[2], edges->colors[3 * 20 + 1]);
  EXPECT_EQ(zel::screen::xFilterLine(nullptr, 2, map), 0);
  qxZelReleasePal(map);
  qxZelReleasePal(edges);
  EXPECT_EQ(zel::screen::xCreateGammaMap(5, 5, 5, nullptr), 0);
}

TEST_F(ScreenTest, MasksAndTheLinkedMask) {
  Image image = pattern(9, 8, 2);
  Image mask = makeImage(4, 8, 2);  // all 255: nothing drawn
  Image other = makeImage(4, 8, 2);
  auto row = storedRow(other.get(), 0);
  // A mask value of 0 lets the pixel be drawn and 255 hides it. Only pixel 3 of row 0 is opened;
  // its neighbour keeps the white of a fresh world.
  row[3] = 0;
  setStoredRow(other.get(), 0, row);
  auto world = qd::GWorld::create(8, 2);
  ASSERT_EQ(qxScrShowImage(image.get(), qd::portOf(world.get()), nullptr, nullptr, other.get()), 0);
  EXPECT_EQ(world->pixel(3, 0) & 0xFFFFFF, rgbAt(image.get(), 3, 0));
  EXPECT_EQ(world->pixel(2, 0) & 0xFFFFFF, 0xFFFFFFu);
  // The linked mask wins over the one passed.
  image->maskLink = mask.release();
  // The image now holds the linked mask, which hides everything. A fresh world is needed because
  // pixel 3 was already drawn in the first one.
  auto again = qd::GWorld::create(8, 2);
  ASSERT_EQ(qxScrShowImage(image.get(), qd::portOf(again.get()), nullptr, nullptr, other.get()), 0);
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(again->pixel(x, 0) & 0xFFFFFF, 0xFFFFFFu);
  // The tile path honours masks too.
  Image wide = pattern(9, 4200, 2);
  Image wideMask = makeImage(4, 4200, 2);
  auto mrow = storedRow(wideMask.get(), 1);
  mrow[4100] = 0;
  setStoredRow(wideMask.get(), 1, mrow);
  auto wideWorld = qd::GWorld::create(4200, 2);
  ASSERT_EQ(qxScrShowImage(wide.get(), qd::portOf(wideWorld.get()), nullptr, nullptr, wideMask.get()), 0);
  EXPECT_EQ(wideWorld->pixel(4100, 1) & 0xFFFFFF, rgbAt(wide.get(), 4100, 1));
  EXPECT_EQ(wideWorld->pixel(4099, 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ScreenTest, SixteenBitModesShowTheirHighBytes) {
  Image rgb48 = makeImage(10, 3, 1);
  // Each sample is two bytes with the high one first, so the first pixel's samples 0x1234, 0x5678
  // and 0x9ABC show as 0x12, 0x56 and 0x9A.
  setStoredRow(rgb48.get(), 0, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0, 0, 0, 0x80, 0x01, 0, 0, 0, 0, 0, 0});
  auto world = qd::GWorld::create(3, 1);
  ASSERT_EQ(qxScrShowImage(rgb48.get(), qd::portOf(world.get()), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(world->pixel(0, 0) & 0xFFFFFF, 0x12569Au);
  EXPECT_EQ(world->pixel(1, 0) & 0xFFFFFF, 0xFF0080u);
  Image grey16 = makeImage(11, 2, 1);
  setStoredRow(grey16.get(), 0, {0x40, 0xFF, 0xC0, 0x00});
  ASSERT_EQ(qxScrShowImage(grey16.get(), qd::portOf(world.get()), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(world->pixel(0, 0) & 0xFFFFFF, rgbAt(grey16.get(), 0, 0));
  // Checked against a plain number as well, since rgbAt could agree with the screen while both
  // took the wrong byte. 0x40FF shows as 0x40: the low byte is dropped without rounding up.
  EXPECT_EQ((world->pixel(0, 0) >> 8) & 0xFF, 0x40u);
}

TEST_F(ScreenTest, Statuses) {
  Image image = pattern(9, 4, 4);
  Image notMask = makeImage(5, 4, 4);
  auto world = qd::GWorld::create(4, 4);
  EXPECT_EQ(qxScrShowImage(image.get(), nullptr, nullptr, nullptr, nullptr), QX_SCR_ERR_NO_PORT);
  EXPECT_EQ(qxScrShowImage(nullptr, qd::portOf(world.get()), nullptr, nullptr, nullptr), QX_SCR_ERR_NO_BLOCKS);
  // The rejected mask has the image's own size, so it is its mode, 5 and not 4, that brings the
  // status.
  EXPECT_EQ(qxScrShowImage(image.get(), qd::portOf(world.get()), nullptr, nullptr, notMask.get()),
            QX_SCR_ERR_BAD_MASK);
  // Empty or outside source rectangles draw nothing and succeed.
  tagRECT outside{10, 10, 20, 20};
  EXPECT_EQ(qxScrShowImage(image.get(), qd::portOf(world.get()), nullptr, &outside, nullptr), 0);
  EXPECT_EQ(world->pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  QdRect a{0, 0, 10, 10}, out{};
  tagRECT b{5, 5, 20, 20}, far{30, 30, 40, 40};
  EXPECT_EQ(zel::screen::xSectRect(&a, &b, &out), 1);
  EXPECT_EQ(out.top, 5);
  EXPECT_EQ(out.right, 10);
  // Rectangles that do not meet give 0, and the output is still written: its bottom becomes -1, so
  // the old result of the first call does not linger there.
  EXPECT_EQ(zel::screen::xSectRect(&a, &far, &out), 0);
  EXPECT_EQ(out.bottom, -1);
  EXPECT_EQ(zel::screen::xSectRect(nullptr, &far, &out), 0);
}

}  // namespace
}  // namespace zeltest
