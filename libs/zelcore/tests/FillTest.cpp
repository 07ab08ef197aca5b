// Colour values, fills through masks, rectangles and ellipses.
#include "libs/zelcore/tests/ImageSupport.h"

using namespace zeltest;

namespace {

// The first `bytes` bytes of every row.
std::vector<std::vector<uint8_t>> pixelBytes(QX_ZEL_TAG* image) {
  // Cuts the rows from allRows down to the bytes that hold pixels, so bytes stored past the last
  // pixel cannot upset a comparison.
  auto rows = allRows(image);
  // Bits are rounded up to whole bytes: 20 pixels of 1 bit give (20 + 7) / 8 = 3 bytes, and the
  // last byte still holds 4 bits that belong to no pixel.
  const size_t bytes = (size_t(image->width) * [&] {
    uint16_t b = 0;
    qxZelGetBitCountByType(image->mode, &b);
    return b;
  }() + 7) / 8;
  for (auto& r : rows) r.resize(bytes);
  return rows;
}

// A picture of the gray image: '#' for 0, '.' for anything else.
std::vector<std::string> drawing(QX_ZEL_TAG* image) {
  // Takes byte x of the stored row as pixel x, so the image must have one byte per pixel; the
  // callers below pass mode 4. A new mode-4 image draws as all '.', which is why the tests paint
  // with 0.
  std::vector<std::string> out;
  for (int32_t y = 0; y < image->height; ++y) {
    auto row = storedRow(image, y);
    std::string s;
    for (int32_t x = 0; x < image->width; ++x) s += row[x] == 0 ? '#' : '.';
    out.push_back(s);
  }
  return out;
}

// The expected grays fit weights of 30, 59 and 11 percent: (10, 20, 30) gives (300 + 1180 + 330) /
// 100 = 18. Mode 2 divides the same weighted sum by 1600, so pure red gives 7650 / 1600 = 4.
TEST_F(ZelTest, ColourToPixelValueByMode) {
  struct Case {
    int16_t mode;
    uint8_t r, g, b;
    std::vector<uint8_t> value;  // after a start of 0xEE bytes
  } cases[] = {
      {1, 200, 200, 200, {128}},
      {1, 100, 100, 100, {0}},
      {2, 255, 0, 0, {4}},  // 7650 / 1600
      {4, 10, 20, 30, {18}},
      {11, 10, 20, 30, {18, 0xEE}},
      {5, 0, 0, 0, {0}},  // black is entries 0, 16 and 232: the first one
      {5, 255, 0, 0, {12}},
      {3, 200, 200, 200, {7}},
      {8, 1, 2, 3, {0, 1, 2, 3}},
      {9, 1, 2, 3, {0, 1, 2, 3}},
      {10, 1, 2, 3, {1, 0xEE, 2, 0xEE, 3, 0xEE}},
  };
  for (const auto& c : cases) {
    Image image = makeImage(c.mode, 2, 2);
    // The 0xEE start shows which bytes the call leaves alone. Mode 11 sets the first of its two
    // bytes, and mode 10 sets bytes 0, 2 and 4 of six.
    std::vector<uint8_t> value(c.value.size(), 0xEE);
    ASSERT_EQ(qxZelColorToRawData(image.get(), c.r, c.g, c.b, value.data()), 0);
    EXPECT_EQ(value, c.value) << "mode " << c.mode;
  }
  Image image = makeImage(5, 2, 2);
  uint8_t index = 0;
  // Black sits at several entries of this palette, and the two lookups settle the tie differently:
  // qxZelColorToRawData gave entry 0 above, this one gives 232. Swapping one for the other would
  // change stored pixels but not their colour.
  EXPECT_EQ(qxZelGetElementIndex(image->palette, 0, 0, 0, &index), 0);
  EXPECT_EQ(index, 232);  // the later entry on ties
  EXPECT_EQ(qxZelGetElementIndex(image->palette, 255, 0, 0, &index), 0);
  EXPECT_EQ(index, 12);
  uint8_t value[6];
  EXPECT_EQ(qxZelColorToRawData(nullptr, 0, 0, 0, value), 2002);
  EXPECT_EQ(qxZelColorToRawData(image.get(), 0, 0, 0, nullptr), 2005);
  // The palette is taken away just for the 2009 answer and put back afterwards, so that the record
  // is whole again when the image goes out of scope.
  QX_PALETTE_TAG* keep = image->palette;
  image->palette = nullptr;
  EXPECT_EQ(qxZelColorToRawData(image.get(), 0, 0, 0, value), 2009);
  image->palette = keep;
}

// A colour is matched against the palette, not mapped to a fixed bit. With white at entry 0 and
// black at entry 1, a black fill sets the bits; with the standard order it clears them.
TEST_F(ZelTest, BilevelFillFollowsThePaletteOrder) {
  uint8_t inverted[6] = {255, 255, 255, 0, 0, 0};
  QX_PALETTE_TAG pal{2, inverted};
  Image image = makeImage(1, 20, 3, &pal);
  ASSERT_EQ(qxZelFill(image.get(), 0, 0, 0, nullptr), 0);
  // 20 pixels end in the middle of the third byte, yet 0xFF is expected there: the fill also sets
  // the 4 bits after the last pixel.
  for (const auto& row : pixelBytes(image.get())) EXPECT_EQ(row, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
  Image standard = makeImage(1, 20, 3);
  ASSERT_EQ(qxZelFill(standard.get(), 0, 0, 0, nullptr), 0);
  for (const auto& row : pixelBytes(standard.get())) EXPECT_EQ(row, (std::vector<uint8_t>{0, 0, 0}));
}

// The gray is (3000 + 7670 + 1540) / 100 = 122, and mode 2 stores 12210 / 1600 = 7. In modes 10
// and 11 a fill writes the value into both bytes of a sample, unlike qxZelColorToRawData, which
// leaves the second byte as it was.
TEST_F(ZelTest, PlainFillsOfEveryMode) {
  // (100, 130, 140): gray 122.
  struct Case {
    int16_t mode;
    std::vector<uint8_t> pixel;
  } cases[] = {
      {2, {7}},  {3, {8}},  {4, {122}}, {5, {109}}, {8, {0, 100, 130, 140}}, {9, {0, 100, 130, 140}},
      {10, {100, 100, 130, 130, 140, 140}}, {11, {122, 122}},
  };
  for (const auto& c : cases) {
    Image image = makeImage(c.mode, 5, 40);
    ASSERT_EQ(qxZelFill(image.get(), 100, 130, 140, nullptr), 0);
    std::vector<uint8_t> want;
    for (int i = 0; i < 5; ++i) want.insert(want.end(), c.pixel.begin(), c.pixel.end());
    for (const auto& row : pixelBytes(image.get())) ASSERT_EQ(row, want) << "mode " << c.mode;
  }
}

// Through a mask of all 0 a fill equals the plain fill; through all 255 it
// changes nothing; a mask of another size or mode is refused.
TEST_F(ZelTest, MaskedFillsKeepTheMaskSense) {
  for (int16_t mode : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    const int32_t w = 40, h = 300;
    // The pattern depends on the position alone, so each call builds the same image. That is why
    // the bytes saved from protectedAll can also be compared with untouched further down.
    auto painted = [&] {
      Image image = makeImage(mode, w, h);
      paintBytes(image.get(), [](int k, int y) { return (k * 5 + y) % 13; });
      return image;
    };
    Image plain = painted(), selected = painted(), protectedAll = painted();
    const auto before = pixelBytes(protectedAll.get());
    // The second mask is used as created, which relies on a new mode-4 image being 255 throughout;
    // the first has to be filled with 0 before use.
    Image zeros = makeImage(4, w, h), full = makeImage(4, w, h);
    ASSERT_EQ(qxZelFill(zeros.get(), 0, 0, 0, nullptr), 0);
    ASSERT_EQ(qxZelFill(plain.get(), 200, 30, 90, nullptr), 0);
    ASSERT_EQ(qxZelFill(selected.get(), 200, 30, 90, zeros.get()), 0);
    ASSERT_EQ(qxZelFill(protectedAll.get(), 200, 30, 90, full.get()), 0);
    // Mode 10 is left out of this one comparison; the full mask and the refusals are checked for
    // it too.
    if (mode != 10) {
      EXPECT_EQ(pixelBytes(selected.get()), pixelBytes(plain.get()));
    }
    EXPECT_EQ(pixelBytes(protectedAll.get()), before);

    // One mask is a single row short and the other has the right size but mode 8. Both must be
    // refused before a pixel is written, which the last comparison checks.
    Image small = makeImage(4, w, h - 1), wrongMode = makeImage(8, w, h);
    Image untouched = painted();
    EXPECT_EQ(qxZelFill(untouched.get(), 0, 0, 0, small.get()), 2019);
    EXPECT_EQ(qxZelFill(untouched.get(), 0, 0, 0, wrongMode.get()), 2019);
    EXPECT_EQ(pixelBytes(untouched.get()), before);
  }
  EXPECT_EQ(qxZelFill(nullptr, 0, 0, 0, nullptr), 2002);
}

// A mask value m weighs the new colour by (255 - m) / 255. At 128 over black that is 200 x 127 /
// 255 = 99, rounded down, with 49 and 127 for the other channels. Byte 0 is not blended: it
// becomes 0 in both pixels that are painted and stays 9 where the mask is 255.
TEST_F(ZelTest, MaskValuesBetweenBlend) {
  Image image = makeImage(8, 3, 1);
  setStoredRow(image.get(), 0, {9, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0});
  Image mask = makeImage(4, 3, 1);
  setStoredRow(mask.get(), 0, {0, 128, 255, 0});
  ASSERT_EQ(qxZelFill(image.get(), 200, 100, 255, mask.get()), 0);
  EXPECT_EQ(storedRow(image.get(), 0), (std::vector<uint8_t>{0, 200, 100, 255, 0, 99, 49, 127, 9, 0, 0, 0}));
  Image gray = makeImage(4, 3, 1);
  setStoredRow(gray.get(), 0, {0, 0, 0, 0});
  ASSERT_EQ(qxZelFill(gray.get(), 200, 200, 200, mask.get()), 0);
  EXPECT_EQ(storedRow(gray.get(), 0), (std::vector<uint8_t>{200, 99, 0, 0}));
}

// Right and bottom belong to the rectangle, so {1, 1, 2, 2} covers four pixels. Positions outside
// are moved to the nearest border pixel, not cut off: {8, 8, 9, 9} in a 6 x 4 image still paints
// the corner (5, 3).
TEST_F(ZelTest, FillRectWritesBorderPixelsForOutsidePositions) {
  struct Case {
    tagRECT rect;
    std::vector<std::string> picture;
  } cases[] = {
      {{1, 1, 2, 2}, {"......", ".##...", ".##...", "......"}},
      {{-5, 2, 1, 3}, {"......", "......", "##....", "##...."}},
      {{8, 8, 9, 9}, {"......", "......", "......", ".....#"}},
      {{3, 0, 2, 3}, {"......", "......", "......", "......"}},  // right below left: nothing
  };
  uint8_t black = 0;
  for (const auto& c : cases) {
    Image image = makeImage(4, 6, 4);
    tagRECT rect = c.rect;
    ASSERT_EQ(qxZelFillRect(image.get(), &rect, &black), 0);
    EXPECT_EQ(drawing(image.get()), c.picture);
  }
  Image image = makeImage(4, 6, 4);
  // Without a rectangle the whole image is filled.
  ASSERT_EQ(qxZelFillRect(image.get(), nullptr, &black), 0);
  EXPECT_EQ(drawing(image.get()), (std::vector<std::string>(4, "######")));
}

// The answer does not tell whether pixels were painted: the single row answers 1 and is drawn, the
// empty rectangle answers 1 and is not. The last row or column of the rectangle stays free, so 0
// to 5 paints 0 to 4.
TEST_F(ZelTest, InscribedEllipses) {
  uint8_t black = 0;
  struct Case {
    tagRECT rect;
    int16_t answer;
    std::vector<std::string> picture;
  } cases[] = {
      {{0, 0, 0, 5}, 0, {"#.....", "#.....", "#.....", "#.....", "#.....", "......"}},  // one column
      {{0, 0, 5, 0}, 1, {"#####.", "......", "......", "......", "......", "......"}},  // one row
      {{2, 2, 1, 4}, 1, {"......", "......", "......", "......", "......", "......"}},  // empty
  };
  for (const auto& c : cases) {
    Image image = makeImage(4, 6, 6);
    tagRECT rect = c.rect;
    EXPECT_EQ(qxZelFillCircle(image.get(), &rect, &black), c.answer);
    EXPECT_EQ(drawing(image.get()), c.picture);
  }
  // An 11 x 11 rectangle: the disc lies in its columns 0 to 9 and rows 0 to 9.
  Image image = makeImage(4, 12, 12);
  tagRECT rect{0, 0, 10, 10};
  EXPECT_EQ(qxZelFillCircle(image.get(), &rect, &black), 0);
  // The disc is ten rows high, but its widest rows, 3 to 6, span columns 1 to 8.
  EXPECT_EQ(drawing(image.get()), (std::vector<std::string>{
                                      "....##......", "...####.....", "..######....", ".########...", ".########...",
                                      ".########...", ".########...", "..######....", "...####.....", "....##......",
                                      "............", "............"}));
}

TEST_F(ZelTest, EllipsesByCentreLengthAndAngle) {
  uint8_t black = 0;
  Image image = makeImage(4, 16, 10);
  EXPECT_EQ(qxZelFillEllipse(image.get(), 8, 5, 12, 50, 30, &black), 2013);
  EXPECT_EQ(qxZelFillEllipse(image.get(), 8, 5, 0, 50, 0, &black), 0);
  // Covers both calls above: the refused angle of 30 degrees and the accepted length 0 leave the
  // image blank.
  EXPECT_EQ(drawing(image.get()), (std::vector<std::string>(10, std::string(16, '.'))));
  EXPECT_EQ(qxZelFillEllipse(image.get(), 8, 5, 12, 50, 0, &black), 0);
  EXPECT_EQ(drawing(image.get()), (std::vector<std::string>{
                                      "................", "................", "......####......", "....########....",
                                      "...##########...", "...##########...", "....########....", "......####......",
                                      "................", "................"}));
  // The two diagonals mirror each other.
  Image a = makeImage(4, 16, 16), b = makeImage(4, 16, 16);
  ASSERT_EQ(qxZelFillEllipse(a.get(), 8, 8, 12, 50, 45, &black), 0);
  ASSERT_EQ(qxZelFillEllipse(b.get(), 8, 8, 12, 50, 135, &black), 0);
  auto pa = drawing(a.get()), pb = drawing(b.get());
  EXPECT_EQ(pa[4], "....#####.......");
  EXPECT_EQ(pa[12], "........#####...");
  // Reversing a row sends column x to 15 - x, and dropping one character from each side then pairs
  // column x of one image with column 16 - x of the other. This mirrors about the centre column 8;
  // column 0 has no partner.
  for (int y = 0; y < 16; ++y) {
    std::string mirrored(pb[y].rbegin(), pb[y].rend());
    EXPECT_EQ(mirrored.substr(0, 15), pa[y].substr(1)) << "row " << y;
  }
}

}  // namespace
