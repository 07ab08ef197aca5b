// Masked copies with their linked masks, composites, object masks and the magic wand.
#include "libs/zelcore/tests/ImageSupport.h"

using namespace zeltest;

namespace {

// Pixels of a varied pattern; RGB pixels with byte 0 at 0, as images have them.
Image ramp(int16_t mode, int32_t w, int32_t h, int salt = 0) {
  Image image = makeImage(mode, w, h);
  const bool rgb = mode >= 6 && mode <= 8;
  paintBytes(image.get(), [salt, rgb](int k, int y) { return rgb && k % 4 == 0 ? 0 : (k * 3 + y * 7 + salt) & 255; });
  return image;
}

// A picture of a gray image: '#' for 0, '.' for anything else.
std::vector<std::string> maskDrawing(QX_ZEL_TAG* image) {
  std::vector<std::string> out;
  for (int32_t y = 0; y < image->height; ++y) {
    auto row = storedRow(image, y);
    std::string s;
    for (int32_t x = 0; x < image->width; ++x) s += row[x] == 0 ? '#' : '.';
    out.push_back(s);
  }
  return out;
}

// The values of a gray image, row by row.
std::vector<std::string> drawRows(QX_ZEL_TAG* image) {
  std::vector<std::string> out;
  for (int32_t y = 0; y < image->height; ++y) {
    auto row = storedRow(image, y);
    std::string s;
    for (int32_t x = 0; x < image->width; ++x) s += (x ? " " : "") + std::to_string(row[x]);
    out.push_back(s);
  }
  return out;
}

Image maskOf(int32_t w, int32_t h, uint8_t value) {
  Image mask = makeImage(4, w, h);
  paintBytes(mask.get(), [value](int, int) { return value; });
  return mask;
}

TEST_F(ZelTest, CopyMaskRefusesWhatCannotBeCopied) {
  Image src = ramp(8, 10, 10), dst = ramp(8, 10, 10, 1), gray = ramp(4, 10, 10);
  Image smallMask = maskOf(9, 10, 0), rgbMask = ramp(8, 10, 10);
  tagRECT zero{0, 0, 0, 0}, upside{5, 5, 4, 9}, beyond{20, 0, 30, 9};
  tagPOINT far{10, 0};
  struct Case {
    const char* what;
    int16_t got, want;
  } cases[] = {
      {"rectangle of zeros", qxZelCopyMask(dst.get(), src.get(), nullptr, &zero, nullptr, nullptr, 0, 0, nullptr), 2018},
      {"right below left", qxZelCopyMask(dst.get(), src.get(), nullptr, &upside, nullptr, nullptr, 0, 0, nullptr), 2018},
      {"rectangle past the source", qxZelCopyMask(dst.get(), src.get(), nullptr, &beyond, nullptr, nullptr, 0, 0, nullptr), 2018},
      {"point past the destination", qxZelCopyMask(dst.get(), src.get(), &far, nullptr, nullptr, nullptr, 0, 0, nullptr), 2018},
      {"modes differ", qxZelCopyMask(gray.get(), src.get(), nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), 2017},
      {"mask of another size", qxZelCopyMask(dst.get(), src.get(), nullptr, nullptr, smallMask.get(), nullptr, 0, 0, nullptr), 2019},
      {"mask of another mode", qxZelCopyMask(dst.get(), src.get(), nullptr, nullptr, rgbMask.get(), nullptr, 0, 0, nullptr), 2019},
      {"no destination", qxZelCopyMask(nullptr, src.get(), nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), 2002},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(allRows(dst.get()), allRows(ramp(8, 10, 10, 1).get()));
}

TEST_F(ZelTest, CopyMaskPlacesTheRectangle) {
  Image src = ramp(4, 8, 8);
  struct Case {
    tagPOINT point;
    tagRECT rect;
    int srcX, srcY, dstX, dstY, w, h;  // the block that moves
  } cases[] = {
      {{-3, -3}, {0, 0, 7, 7}, 3, 3, 0, 0, 5, 5},  // the source from (3, 3) on at the top-left
      {{4, 5}, {0, 0, 7, 7}, 0, 0, 4, 5, 4, 3},    // cut at the destination's end
      {{1, 1}, {2, 3, 4, 4}, 2, 3, 1, 1, 3, 2},
  };
  for (const auto& c : cases) {
    Image dst = maskOf(8, 8, 250);
    tagPOINT point = c.point;
    tagRECT rect = c.rect;
    ASSERT_EQ(qxZelCopyMask(dst.get(), src.get(), &point, &rect, nullptr, nullptr, 0, 0, nullptr), 0);
    auto srcRows = allRows(src.get()), dstRows = allRows(dst.get());
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool moved = x >= c.dstX && x < c.dstX + c.w && y >= c.dstY && y < c.dstY + c.h;
        const uint8_t want = moved ? srcRows[y - c.dstY + c.srcY][x - c.dstX + c.srcX] : 250;
        ASSERT_EQ(dstRows[y][x], want) << x << "," << y << " point " << c.point.x << "," << c.point.y;
      }
  }
}

// Rows at the edges of a block band, and a band-by-band progress.
TEST_F(ZelTest, CopyMaskWorksByBandsOfTheSource) {
  Image src = ramp(8, 3000, 40), dst = makeImage(8, 3000, 40);  // 10 rows a block
  tagRECT lastOfBlock{0, 9, 2999, 9};
  ASSERT_EQ(qxZelCopyMask(dst.get(), src.get(), nullptr, &lastOfBlock, nullptr, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(storedRow(dst.get(), 0), storedRow(src.get(), 9));
  EXPECT_EQ(storedRow(dst.get(), 1), storedRow(makeImage(8, 3000, 1).get(), 0));

  static std::vector<int32_t> reports;
  reports.clear();
  auto proc = [](int32_t current, int32_t, int32_t, void*) -> int16_t {
    reports.push_back(current);
    return 1;  // ignored
  };
  tagRECT rows5to34{0, 5, 2999, 34};  // 4 bands: 0 to 9, 10 to 19, 20 to 29, 30 to 39
  ASSERT_EQ(qxZelCopyMask(dst.get(), src.get(), nullptr, &rows5to34, nullptr, proc, 0, 99, nullptr), 0);
  EXPECT_EQ(reports, (std::vector<int32_t>{0, 25, 50, 75, 99, 99}));
  EXPECT_EQ(storedRow(dst.get(), 29), storedRow(src.get(), 34));
}

// Through a mask of all 255 the destination stays; through all 0 the copy is
// a plain copy; values between blend, palette pixels switch at 128.
TEST_F(ZelTest, CopyMaskKeepsTheMaskSense) {
  for (int16_t mode : {1, 4, 5, 8, 10, 11}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Image src = ramp(mode, 24, 30), plain = ramp(mode, 24, 30, 100), viaZero = ramp(mode, 24, 30, 100),
          viaFull = ramp(mode, 24, 30, 100);
    const auto before = allRows(viaFull.get());
    Image zeros = maskOf(24, 30, 0), full = maskOf(24, 30, 255);
    ASSERT_EQ(qxZelCopyMask(plain.get(), src.get(), nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), 0);
    ASSERT_EQ(qxZelCopyMask(viaZero.get(), src.get(), nullptr, nullptr, zeros.get(), nullptr, 0, 0, nullptr), 0);
    ASSERT_EQ(qxZelCopyMask(viaFull.get(), src.get(), nullptr, nullptr, full.get(), nullptr, 0, 0, nullptr), 0);
    EXPECT_TRUE(allRows(viaFull.get()) == before);
    if (mode == 10 || mode == 11) continue;  // only the first byte of each sample is taken through a mask
    EXPECT_TRUE(allRows(viaZero.get()) == allRows(plain.get()));
  }
  Image src = maskOf(3, 1, 200), dst = maskOf(3, 1, 0), mask = makeImage(4, 3, 1);
  setStoredRow(mask.get(), 0, {0, 51, 255, 0});
  ASSERT_EQ(qxZelCopyMask(dst.get(), src.get(), nullptr, nullptr, mask.get(), nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(storedRow(dst.get(), 0)[0], 200);
  EXPECT_EQ(storedRow(dst.get(), 0)[1], 160);  // (0 x 51 + 200 x 204) / 255
  EXPECT_EQ(storedRow(dst.get(), 0)[2], 0);
}

TEST_F(ZelTest, CopyMaskCarriesTheLinkedMasks) {
  // Only the source has one: the destination gets one of its own size, 0
  // (selected) outside the copied area and the source's values inside.
  Image src = ramp(8, 4, 4), dst = makeImage(8, 6, 6);
  Image link = maskOf(4, 4, 77);
  src->maskLink = link.release();
  tagPOINT at{2, 1};
  ASSERT_EQ(qxZelCopyMask(dst.get(), src.get(), &at, nullptr, nullptr, nullptr, 0, 0, nullptr), 0);
  ASSERT_NE(dst->maskLink, nullptr);
  EXPECT_EQ(dst->maskLink->width, 6);
  EXPECT_EQ(dst->maskLink->height, 6);
  for (int y = 0; y < 6; ++y) {
    auto row = storedRow(dst->maskLink, y);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(row[x], x >= 2 && y >= 1 && y <= 4 ? 77 : 0) << x << "," << y;
  }
  // Both have one: the source's link is copied into the destination's.
  Image other = ramp(8, 4, 4, 9);
  Image otherLink = maskOf(4, 4, 5);
  other->maskLink = otherLink.release();
  ASSERT_EQ(qxZelCopyMask(dst.get(), other.get(), nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(storedRow(dst->maskLink, 0)[0], 5);
  EXPECT_EQ(storedRow(dst->maskLink, 1)[5], 77);
  // Only the destination has one: the copied area becomes selected.
  Image plain = ramp(8, 2, 2);
  tagPOINT corner{4, 4};
  ASSERT_EQ(qxZelCopyMask(dst.get(), plain.get(), &corner, nullptr, nullptr, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(storedRow(dst->maskLink, 4)[4], 0);
  EXPECT_EQ(storedRow(dst->maskLink, 4)[3], 77);
  // A refused copy leaves the links alone.
  Image gray = ramp(4, 2, 2);
  Image grayLink = maskOf(2, 2, 1);
  gray->maskLink = grayLink.release();
  Image bare = ramp(8, 3, 3);
  EXPECT_EQ(qxZelCopyMask(bare.get(), gray.get(), nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), 2017);
  EXPECT_EQ(bare->maskLink, nullptr);
}

TEST_F(ZelTest, CompositeByTransparency) {
  // Transparency 0, no mask: every non-white source pixel copied, white skipped.
  Image src = makeImage(8, 3, 1), dst = makeImage(8, 3, 1);
  setStoredRow(src.get(), 0, {0, 10, 20, 30, 0, 255, 255, 255, 0, 255, 255, 0});
  setStoredRow(dst.get(), 0, {9, 1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9});
  ASSERT_EQ(qxCompositeByTransparency(dst.get(), src.get(), nullptr, nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(storedRow(dst.get(), 0), (std::vector<uint8_t>{9, 10, 20, 30, 9, 4, 5, 6, 9, 255, 255, 0}));
  // Half transparent gray with a mask: t' = min(255, m + t).
  Image g = makeImage(4, 4, 1), d = makeImage(4, 4, 1), m = makeImage(4, 4, 1);
  setStoredRow(g.get(), 0, {200, 200, 255, 200});
  setStoredRow(d.get(), 0, {100, 100, 100, 100});
  setStoredRow(m.get(), 0, {0, 100, 0, 200});
  ASSERT_EQ(qxCompositeByTransparency(d.get(), g.get(), m.get(), nullptr, nullptr, 100, 0), 0);
  // 200 x 155/255 + 100 x 100/255 = 160.78; t' 200: 200 x 55/255 + 100 x 200/255 = 121.56; white blends too.
  EXPECT_EQ(storedRow(d.get(), 0), (std::vector<uint8_t>{160, 121, 194, 100}));
  // Alternate rows, at a point, clipped by the destination.
  Image s2 = maskOf(4, 4, 0), d2 = maskOf(3, 5, 50);
  tagPOINT at{1, 1};
  ASSERT_EQ(qxCompositeByTransparency(d2.get(), s2.get(), nullptr, nullptr, &at, 0, 1), 0);
  EXPECT_EQ(drawRows(d2.get()), (std::vector<std::string>{"50 50 50", "50 0 0", "50 50 50", "50 0 0", "50 50 50"}));
  Image pal = makeImage(5, 4, 4), pal2 = makeImage(5, 4, 4);
  EXPECT_EQ(qxCompositeByTransparency(pal2.get(), pal.get(), nullptr, nullptr, nullptr, 0, 0), 2003);
  EXPECT_EQ(qxCompositeByTransparency(d2.get(), src.get(), nullptr, nullptr, nullptr, 0, 0), 2017);
  tagPOINT away{5, 5};
  EXPECT_EQ(qxCompositeByTransparency(d2.get(), s2.get(), nullptr, nullptr, &away, 0, 0), 2008);
  Image wrongMask = maskOf(3, 4, 0);
  EXPECT_EQ(qxCompositeByTransparency(d2.get(), s2.get(), wrongMask.get(), nullptr, nullptr, 0, 0), 2019);
}

TEST_F(ZelTest, ObjectMaskSelectsNonWhitePixels) {
  Image rgb = makeImage(9, 3, 2);
  setStoredRow(rgb.get(), 0, {7, 255, 255, 255, 7, 254, 255, 255, 7, 0, 0, 0});
  QX_ZEL_TAG* mask = nullptr;
  ASSERT_EQ(qxObjectToMask(rgb.get(), &mask), 0);
  Image owned(mask);
  EXPECT_EQ(mask->mode, 4);
  auto first = storedRow(mask, 0);
  EXPECT_EQ(std::vector<uint8_t>(first.begin(), first.begin() + 3), (std::vector<uint8_t>{255, 0, 0}));
  EXPECT_EQ(storedRow(mask, 1)[0], 255);  // a new image is white

  QX_ZEL_TAG* grayMask = nullptr;
  Image gray = ramp(4, 3, 3);
  ASSERT_EQ(qxObjectToMask(gray.get(), &grayMask), 0);
  Image ownedGray(grayMask);
  EXPECT_EQ(storedRow(grayMask, 0)[0], 255);

  QX_ZEL_TAG* deepMask = nullptr;
  Image deep = makeImage(10, 3, 3);
  EXPECT_EQ(qxObjectToMask(deep.get(), &deepMask), 2002);  // still handed over, all 255
  Image ownedDeep(deepMask);
  ASSERT_NE(deepMask, nullptr);
  EXPECT_EQ(storedRow(deepMask, 2)[2], 255);

  QX_ZEL_TAG* none = reinterpret_cast<QX_ZEL_TAG*>(0x1);
  Image bits = makeImage(1, 3, 3);
  EXPECT_EQ(qxObjectToMask(bits.get(), &none), 2002);
  EXPECT_EQ(qxObjectToMask(rgb.get(), nullptr), 2002);
}

TEST_F(ZelTest, MagicWandFollowsFourConnectedColours) {
  // Uniform: everything. Checkerboard: the seed alone (diagonals do not connect).
  Image uniform = makeImage(8, 7, 5);
  QX_ZEL_TAG* mask = nullptr;
  ASSERT_EQ(qxMagicWand(uniform.get(), 3, 2, 0, &mask), 0);
  Image all(mask);
  EXPECT_EQ(mask->xResolution, 72);
  EXPECT_EQ(maskDrawing(mask), (std::vector<std::string>(5, "#######")));

  Image board = makeImage(4, 6, 6);
  paintBytes(board.get(), [](int k, int y) { return (k + y) % 2 ? 255 : 0; });
  ASSERT_EQ(qxMagicWand(board.get(), 2, 2, 0, &mask), 0);
  Image one(mask);
  EXPECT_EQ(maskDrawing(mask), (std::vector<std::string>{"......", "......", "..#...", "......", "......", "......"}));

  // A U shape is filled around its bend; the tolerance box is per channel.
  Image u = makeImage(4, 7, 5);
  const std::vector<std::string> shape = {"#.###.#", "#.#.#.#", "#.#.#.#", "#...#.#", "#####.#"};
  paintBytes(u.get(), [&](int k, int y) { return k < 7 && shape[y][k] == '.' ? 100 + (k + y) % 3 : 0; });
  ASSERT_EQ(qxMagicWand(u.get(), 1, 0, 2, &mask), 0);
  Image filled(mask);
  EXPECT_EQ(maskDrawing(mask), (std::vector<std::string>{".#.....", ".#.#...", ".#.#...", ".###...", "......."}));
  ASSERT_EQ(qxMagicWand(u.get(), 1, 0, 0, &mask), 0);  // (1, 1) is 102, no longer in reach of 101
  Image narrower(mask);
  EXPECT_EQ(maskDrawing(mask), (std::vector<std::string>{".#.....", ".......", ".......", ".......", "......."}));

  // A seed outside selects nothing.
  ASSERT_EQ(qxMagicWand(u.get(), -1, 0, 255, &mask), 0);
  Image outside(mask);
  EXPECT_EQ(maskDrawing(mask), (std::vector<std::string>(5, ".......")));
  EXPECT_EQ(qxMagicWand(u.get(), 0, 0, 0, nullptr), 2005);
}

// When the block memory cannot serve them, the mask makers answer its code
// and hand over no mask, instead of a success without one.
TEST_F(ZelTest, MaskMakersReportFailuresWithoutAMask) {
  QX_ZEL_TAG* rgb = nullptr;
  ASSERT_EQ(qxZelCreate(&rgb, 8, 10, 10, 72, 72, nullptr), 0);
  ASSERT_EQ(qxZelTerm(), 0);
  QX_ZEL_TAG* mask = reinterpret_cast<QX_ZEL_TAG*>(0x1);
  EXPECT_EQ(qxObjectToMask(rgb, &mask), 1003);
  EXPECT_EQ(mask, nullptr);
  mask = reinterpret_cast<QX_ZEL_TAG*>(0x1);
  EXPECT_EQ(qxMagicWand(rgb, 1, 1, 0, &mask), 1003);
  EXPECT_EQ(mask, nullptr);
  qxZelRelease(rgb);
  ASSERT_EQ(qxZelInit(nullptr), 0);
}

// The masked copy and the wand read the right rows while blocks are paged.
TEST_F(ZelTest, MaskOperationsWhileBlocksArePaged) {
  restartWithSlots(3);
  const int32_t w = 2000, h = 300;  // mode 8: 16 rows a block, 19 blocks each
  Image src = ramp(8, w, h), dst = ramp(8, w, h, 50), reference = ramp(8, w, h, 50);
  Image mask = makeImage(4, w, h);
  paintBytes(mask.get(), [](int k, int y) { return (k / 7 + y) % 2 ? 255 : 0; });
  ASSERT_EQ(qxZelCopyMask(dst.get(), src.get(), nullptr, nullptr, mask.get(), nullptr, 0, 0, nullptr), 0);
  for (int32_t y = 0; y < h; y += 13) {
    auto s = storedRow(src.get(), y), d = storedRow(dst.get(), y), r = storedRow(reference.get(), y);
    for (int32_t x = 0; x < w; x += 3)
      ASSERT_EQ(d[4 * x + 2], (x / 7 + y) % 2 ? r[4 * x + 2] : s[4 * x + 2]) << x << "," << y;
  }
  Image frame = makeImage(8, w, h);
  tagRECT bar{0, 100, w - 1, 100};
  uint8_t black[4] = {0, 0, 0, 0};
  ASSERT_EQ(qxZelFillRect(frame.get(), &bar, black), 0);
  QX_ZEL_TAG* made = nullptr;
  ASSERT_EQ(qxMagicWand(frame.get(), 5, 5, 0, &made), 0);
  Image selected(made);
  EXPECT_EQ(storedRow(made, 99)[w - 1], 0);
  EXPECT_EQ(storedRow(made, 100)[0], 255);
  EXPECT_EQ(storedRow(made, 101)[0], 255);
  EXPECT_EQ(storedRow(made, h - 1)[w / 2], 255);
}

}  // namespace
