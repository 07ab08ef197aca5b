// Row, column and pixel access; wrap-around and resampled rows; rectangle copies.
#include "libs/zelcore/tests/ImageSupport.h"

#include "libs/zelcore/QxMem.h"
#include "libs/zelcore/core/Record.h"

#include <algorithm>
#include <random>

using namespace zeltest;

namespace {

// A 6 x 4 gray image whose pixel (x, y) is 10 y + x.
Image grayRamp() {
  Image image = makeImage(4, 6, 4);
  paintBytes(image.get(), [](int k, int y) { return 10 * y + k; });
  return image;
}

struct GetCase {
  int32_t x1, x2;
  std::vector<uint8_t> expected;  // buffer after the call, starting as 0xEE
};

TEST_F(ZelTest, GetHorLineCopiesOnlyColumnsInsideTheImage) {
  Image image = grayRamp();
  const GetCase cases[] = {
      {-2, 2, {0xEE, 0xEE, 20, 21, 22}},     // positions 0 and 1 untouched
      {4, 8, {24, 25, 0xEE, 0xEE, 0xEE}},    // past the right end
      {-3, -1, {0xEE, 0xEE, 0xEE}},          // wholly left of the image
      {0, 5, {20, 21, 22, 23, 24, 25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + ".." + std::to_string(c.x2));
    std::vector<uint8_t> buffer(c.expected.size(), 0xEE);
    ASSERT_EQ(qxZelGetHorLine(image.get(), c.x1, c.x2, 2, buffer.data()), 0);
    EXPECT_EQ(buffer, c.expected);
  }
}

struct PutCase {
  int32_t x1, x2, y;
  int32_t row;                    // the row written
  std::vector<uint8_t> expected;  // that row afterwards
};

TEST_F(ZelTest, PutHorLineClampsTheSegmentAndTheRowIntoTheImage) {
  const std::vector<uint8_t> buffer = {1, 2, 3, 4, 5, 6, 7, 8};
  const PutCase cases[] = {
      {-2, 2, 1, 1, {1, 2, 3, 13, 14, 15}},   // buffer pixels 0 to 2 at columns 0 to 2
      {0, 1, 4 + 5, 3, {1, 2, 32, 33, 34, 35}},  // y = height + 5 writes the last row
      {0, 1, -7, 0, {1, 2, 2, 3, 4, 5}},       // above the image: the first row
      {4, 20, 2, 2, {20, 21, 22, 23, 1, 2}},   // cut at the right end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + ".." + std::to_string(c.x2) + " y " + std::to_string(c.y));
    Image image = grayRamp();
    ASSERT_EQ(qxZelPutHorLine(image.get(), c.x1, c.x2, c.y, const_cast<uint8_t*>(buffer.data())), 0);
    auto row = storedRow(image.get(), c.row);
    EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + 6), c.expected);
  }
}

TEST_F(ZelTest, BilevelSegmentsKeepTheirBitPositions) {
  Image image = makeImage(1, 20, 2);
  setStoredRow(image.get(), 0, {0b10110011, 0b01010101, 0b11110000, 0});
  // Pixels 3 to 12 into a buffer from bit 0; bits after the segment stay.
  std::vector<uint8_t> buffer = {0x00, 0x3F};
  ASSERT_EQ(qxZelGetHorLine(image.get(), 3, 12, 0, buffer.data()), 0);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{0b10011010, 0b10111111}));
  // x1 = -2: the first two bits of the buffer are left as they were.
  buffer = {0xC0, 0x00};
  ASSERT_EQ(qxZelGetHorLine(image.get(), -2, 5, 0, buffer.data()), 0);
  EXPECT_EQ(buffer[0], 0b11101100);
  // Written back at column 7 of row 1, which was white: only bits 7 to 16 change.
  std::vector<uint8_t> seg = {0b10011010, 0b10000000};
  ASSERT_EQ(qxZelPutHorLine(image.get(), 7, 16, 1, seg.data()), 0);
  auto row = storedRow(image.get(), 1);
  EXPECT_EQ(row[0], 0xFF);
  EXPECT_EQ(row[1], 0b00110101);
  EXPECT_EQ(row[2], 0b01111111);
  // Single pixels: a byte whose top bit is the pixel.
  uint8_t pixel = 0;
  ASSERT_EQ(qxZelGetPixel(image.get(), 2, 0, &pixel), 0);
  EXPECT_EQ(pixel & 0x80, 0x80);
  ASSERT_EQ(qxZelGetPixel(image.get(), 1, 0, &pixel), 0);
  EXPECT_EQ(pixel & 0x80, 0);
}

TEST_F(ZelTest, AccessRefusesBadArgumentsWithTheirStatus) {
  Image image = grayRamp();
  QX_ZEL_TAG noBlocks = *image;
  noBlocks.blockTable = nullptr;
  QX_ZEL_TAG badMode = *image;
  badMode.mode = 12;
  uint8_t buffer[64] = {};
  struct Case {
    const char* what;
    int16_t status;
  } cases[] = {
      {"null record", qxZelGetHorLine(nullptr, 0, 1, 0, buffer)},
      {"no blocks", qxZelPutHorLine(&noBlocks, 0, 1, 0, buffer)},
      {"null buffer", qxZelGetHorLine(image.get(), 0, 1, 0, nullptr)},
      {"bad mode", qxZelGetHorLine(&badMode, 0, 1, 0, buffer)},
      {"row below", qxZelGetHorLine(image.get(), 0, 1, 4, buffer)},
      {"row above", qxZelGetHorLine(image.get(), 0, 1, -1, buffer)},
      {"column outside", qxZelGetVerLine(image.get(), 0, 1, 6, buffer)},
      {"column upside down", qxZelPutVerLine(image.get(), 3, 2, 0, buffer)},
      {"true row from width", qxZelGetTrueHorLine(image.get(), 6, 9, 0, buffer)},
      {"true column clipped empty", qxZelGetTrueVerLine(image.get(), 4, 9, 0, buffer)},
      {"wrap off", qxZelGetWarpHorLine(image.get(), 0, 3, 0, buffer)},
      {"wrap larger than the image", qxZelEnableWarp(image.get(), 1, 7, 0)},
      {"negative wrap", qxZelEnableWarp(image.get(), 1, 0, -1)},
      {"rescale of an empty segment", qxZelGetRescaleHorLine(image.get(), 3, 2, 0, 4, buffer, 0)},
      {"colour of no record", qxZelGetPixelRGB(nullptr, 0, 0, buffer)},
  };
  const int16_t expected[] = {2002, 2002, 2005, 2003, 2008, 2008, 2008, 2008, 2008, 2008, 2017, 2008, 2008, 2008, 2013};
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].status, expected[i]) << cases[i].what;
  EXPECT_EQ(image->wrapFlag, 0);
}

TEST_F(ZelTest, ColumnsReadAndWriteOnePixelPerRow) {
  Image image = grayRamp();
  std::vector<uint8_t> column(6, 0xEE);
  ASSERT_EQ(qxZelGetVerLine(image.get(), -1, 4, 3, column.data()), 0);
  EXPECT_EQ(column, (std::vector<uint8_t>{0xEE, 3, 13, 23, 33, 0xEE}));
  std::vector<uint8_t> values = {90, 91, 92, 93};
  ASSERT_EQ(qxZelPutVerLine(image.get(), 2, 5, 0, values.data()), 0);  // rows 4, 5 skipped
  EXPECT_EQ(storedRow(image.get(), 1)[0], 10);
  EXPECT_EQ(storedRow(image.get(), 2)[0], 90);
  EXPECT_EQ(storedRow(image.get(), 3)[0], 91);

  Image bits = makeImage(1, 3, 10);
  std::vector<uint8_t> pattern = {0b10100000, 0b01000000};
  ASSERT_EQ(qxZelPutVerLine(bits.get(), 0, 9, 1, pattern.data()), 0);
  std::vector<uint8_t> back = {0, 0};
  ASSERT_EQ(qxZelGetVerLine(bits.get(), 0, 9, 1, back.data()), 0);
  EXPECT_EQ(back, pattern);
}

struct TrueCase {
  int16_t mode;
  std::vector<uint8_t> stored;     // pixels 0 to 2 of row 0 in stored form
  std::vector<uint8_t> packedOut;  // qxZelGetTrueHorLine of 0..2 into a buffer of 0xAB
};

TEST_F(ZelTest, TrueFormOfEachMode) {
  const TrueCase cases[] = {
      {3, {1, 2, 3}, {0x12, 0x3B, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB}},  // low nibble of byte 1 kept
      {2, {15, 0, 7}, {0xF0, 0x7B, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB}},
      {8, {0, 10, 20, 30, 0, 1, 2, 3, 0, 4, 5, 6}, {10, 20, 30, 1, 2, 3, 4, 5, 6}},
      {4, {7, 8, 9}, {7, 8, 9, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB}},
      {11, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 0xAB, 0xAB, 0xAB}},
      {6, {0, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9}, {0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    Image image = makeImage(c.mode, 3, 2);
    std::vector<uint8_t> row = storedRow(image.get(), 0);
    std::copy(c.stored.begin(), c.stored.end(), row.begin());
    setStoredRow(image.get(), 0, row);
    std::vector<uint8_t> buffer(9, 0xAB);
    ASSERT_EQ(qxZelGetTrueHorLine(image.get(), -4, 2, 0, buffer.data()), 0);
    EXPECT_EQ(buffer, c.packedOut);
    if (c.mode == 6) continue;  // moves nothing
    // Back into row 1 (white): the same stored pixels, byte 0 of RGB zeroed.
    ASSERT_EQ(qxZelPutTrueHorLine(image.get(), 0, 2, 1, buffer.data()), 0);
    auto back = storedRow(image.get(), 1);
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + c.stored.size()), c.stored);
    // The column forms agree with the row forms on a transposed layout.
    Image column = makeImage(c.mode, 2, 3);
    ASSERT_EQ(qxZelPutTrueVerLine(column.get(), 0, 2, 1, buffer.data()), 0);
    std::vector<uint8_t> down(9, 0xAB);
    ASSERT_EQ(qxZelGetTrueVerLine(column.get(), -1, 5, 1, down.data()), 0);
    EXPECT_EQ(down, c.packedOut);
  }
}

TEST_F(ZelTest, WrapReadsRepeatTheTopLeftTile) {
  Image image = makeImage(4, 6, 6);
  paintBytes(image.get(), [](int k, int y) { return 10 * y + k; });
  ASSERT_EQ(qxZelEnableWarp(image.get(), 1, 4, 4), 0);
  struct Case {
    int32_t from, to, at;
    std::vector<uint8_t> expected;
  } rows[] = {
      {-1, 4, -1, {33, 30, 31, 32, 33, 30}},  // pixels 3, 0, 1, 2, 3, 0 of row 3
      {-9, -6, 5, {13, 10, 11, 12}},          // row 5 wraps to row 1
      {8, 9, 4, {0, 1}},
  };
  for (const auto& c : rows) {
    std::vector<uint8_t> buffer(c.expected.size());
    ASSERT_EQ(qxZelGetWarpHorLine(image.get(), c.from, c.to, c.at, buffer.data()), 0);
    EXPECT_EQ(buffer, c.expected) << c.from << " row " << c.at;
  }
  std::vector<uint8_t> column(6);
  ASSERT_EQ(qxZelGetWarpVerLine(image.get(), -1, 4, -1, column.data()), 0);
  EXPECT_EQ(column, (std::vector<uint8_t>{33, 3, 13, 23, 33, 3}));

  // Size 0 means the whole image; off again answers 2017.
  ASSERT_EQ(qxZelEnableWarp(image.get(), 1, 0, 0), 0);
  EXPECT_EQ(image->wrapWidth, 6);
  std::vector<uint8_t> whole(3);
  ASSERT_EQ(qxZelGetWarpHorLine(image.get(), 5, 7, 6, whole.data()), 0);
  EXPECT_EQ(whole, (std::vector<uint8_t>{5, 0, 1}));
  ASSERT_EQ(qxZelEnableWarp(image.get(), 0, 0, 0), 0);
  EXPECT_EQ(qxZelGetWarpHorLine(image.get(), 0, 1, 0, whole.data()), 2017);
  EXPECT_EQ(qxZelGetWarpVerLine(image.get(), 0, 1, 0, whole.data()), 2017);

  Image bits = makeImage(1, 8, 1);
  setStoredRow(bits.get(), 0, {0b10010000, 0, 0, 0});
  ASSERT_EQ(qxZelEnableWarp(bits.get(), 1, 3, 0), 0);
  std::vector<uint8_t> b = {0, 0};
  ASSERT_EQ(qxZelGetWarpHorLine(bits.get(), -1, 8, 0, b.data()), 0);  // tile 1 0 0 from column -1 on
  EXPECT_EQ(b, (std::vector<uint8_t>{0b01001001, 0b00000000}));
}

TEST_F(ZelTest, RescaledRows) {
  Image gray = makeImage(4, 4, 1);
  setStoredRow(gray.get(), 0, {0, 100, 200, 250});
  struct Case {
    int32_t width;
    uint8_t linear;
    std::vector<uint8_t> expected;
  } cases[] = {
      {8, 0, {0, 0, 100, 100, 200, 200, 250, 250}},
      {2, 0, {0, 200}},
      {8, 1, {0, 50, 100, 150, 200, 225, 250, 250}},  // the last pixel is its own partner
      {3, 1, {0, 133, 233}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(c.width);
    ASSERT_EQ(qxZelGetRescaleHorLine(gray.get(), 0, 3, 0, c.width, out.data(), c.linear), 0);
    EXPECT_EQ(out, c.expected) << c.width << " linear " << int(c.linear);
  }
  // 32-bit rows always interpolate R, G, B and keep byte 0 of the buffer.
  Image rgb = makeImage(8, 2, 1);
  setStoredRow(rgb.get(), 0, {0, 0, 100, 200, 0, 100, 0, 100});
  std::vector<uint8_t> out(16, 0x77);
  ASSERT_EQ(qxZelGetRescaleHorLine(rgb.get(), 0, 1, 0, 4, out.data(), 0), 0);
  EXPECT_EQ(out, (std::vector<uint8_t>{0x77, 0, 100, 200, 0x77, 50, 50, 150, 0x77, 100, 0, 100, 0x77, 100, 0, 100}));
  // Bilevel: nearest pixel, bit by bit.
  Image bits = makeImage(1, 4, 1);
  setStoredRow(bits.get(), 0, {0b10100000, 0, 0, 0});
  std::vector<uint8_t> b = {0};
  ASSERT_EQ(qxZelGetRescaleHorLine(bits.get(), 0, 3, 0, 8, b.data(), 0), 0);
  EXPECT_EQ(b[0], 0b11001100);
  // A segment reaching outside reads zeros there (16-bit samples, nearest).
  Image wide = makeImage(11, 2, 1);
  setStoredRow(wide.get(), 0, {0x12, 0x34, 0x56, 0x78});
  std::vector<uint8_t> w(8, 0xEE);
  ASSERT_EQ(qxZelGetRescaleHorLine(wide.get(), -1, 2, 0, 4, w.data(), 0), 0);
  EXPECT_EQ(w, (std::vector<uint8_t>{0, 0, 0x12, 0x34, 0x56, 0x78, 0, 0}));
}

TEST_F(ZelTest, PixelColours) {
  Image bits = makeImage(1, 8, 1);
  setStoredRow(bits.get(), 0, {0b10000000, 0, 0, 0});
  uint8_t rgb[3] = {1, 1, 1};
  ASSERT_EQ(qxZelGetPixelRGB(bits.get(), 0, 0, rgb), 0);
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{255, 255, 255}));
  ASSERT_EQ(qxZelGetPixelRGB(bits.get(), 1, 0, rgb), 0);
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{0, 0, 0}));

  Image pal = makeImage(3, 4, 1);
  setStoredRow(pal.get(), 0, {12, 9, 7, 15});
  std::vector<uint8_t> line(3 * 6, 0xEE);
  ASSERT_EQ(qxZelGet24bitHorLine(pal.get(), -1, 4, 0, line.data()), 0);
  // Outside the image a pixel reads as zero bytes: palette entry 0.
  EXPECT_EQ(line, (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 0, 255, 0xC0, 0xC0, 0xC0, 255, 255, 255, 0, 0, 0}));

  Image deep = makeImage(10, 1, 1);
  setStoredRow(deep.get(), 0, {1, 2, 3, 4, 5, 6, 0, 0});
  ASSERT_EQ(qxZelGetPixelRGB(deep.get(), 0, 0, rgb), 0);
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{1, 3, 5}));
  Image argb = makeImage(9, 1, 1);
  setStoredRow(argb.get(), 0, {9, 7, 8, 6});
  ASSERT_EQ(qxZelGetPixelRGB(argb.get(), 0, 0, rgb), 0);
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{7, 8, 6}));
}

struct CopyCase {
  tagRECT rect;
  tagPOINT offset;
  std::vector<std::string> expected;  // destination rows; '.' untouched, else 'a' + source column + 10 row
};

// Source 8 x 8 gray with pixel (x, y) = 10 y + x; destination 5 x 5 of 200.
TEST_F(ZelTest, CopyRectPlacesAndCutsTheRectangle) {
  const CopyCase cases[] = {
      {{2, 2, 5, 5}, {-2, -2}, {"22 23 24 25 .", "32 33 34 35 .", "42 43 44 45 .", "52 53 54 55 .", ". . . . ."}},
      {{0, 0, 7, 7}, {3, 3}, {". . . . .", ". . . . .", ". . . . .", ". . . 0 1", ". . . 10 11"}},
      // Left of and above the destination is cut, not smeared over its border.
      {{0, 0, 2, 2}, {-2, -1}, {"12 . . . .", "22 . . . .", ". . . . .", ". . . . .", ". . . . ."}},
  };
  for (const auto& c : cases) {
    Image src = makeImage(4, 8, 8);
    paintBytes(src.get(), [](int k, int y) { return 10 * y + k; });
    Image dst = makeImage(4, 5, 5);
    paintBytes(dst.get(), [](int, int) { return 200; });
    tagRECT rect = c.rect;
    tagPOINT offset = c.offset;
    ASSERT_EQ(qxZelCopyRect(src.get(), dst.get(), &rect, &offset), 0);
    for (int y = 0; y < 5; ++y) {
      auto row = storedRow(dst.get(), y);
      std::string text;
      for (int x = 0; x < 5; ++x) text += (x ? " " : "") + (row[x] == 200 ? std::string(".") : std::to_string(row[x]));
      EXPECT_EQ(text, c.expected[y]) << "row " << y << " of rect " << c.rect.left << "," << c.rect.top;
    }
  }
  Image a = makeImage(4, 4, 4), b = makeImage(8, 4, 4);
  tagRECT outside{10, 10, 12, 12};
  EXPECT_EQ(qxZelCopyRect(a.get(), b.get(), nullptr, nullptr), 2002);
  EXPECT_EQ(qxZelCopyRect(a.get(), a.get(), &outside, nullptr), 2013);
}

TEST_F(ZelTest, BilevelCopyRectAtAnOddBitOffset) {
  Image src = makeImage(1, 16, 1);
  setStoredRow(src.get(), 0, {0b11001010, 0b11110000, 0, 0});
  Image dst = makeImage(1, 16, 1);
  setStoredRow(dst.get(), 0, {0, 0, 0, 0});
  tagRECT rect{1, 0, 9, 0};
  tagPOINT offset{4, 0};
  ASSERT_EQ(qxZelCopyRect(src.get(), dst.get(), &rect, &offset), 0);
  auto row = storedRow(dst.get(), 0);
  EXPECT_EQ(row[0], 0b00000100);  // columns 5 to 13 get source columns 1 to 9
  EXPECT_EQ(row[1], 0b10101100);
}

// Rows read and written correctly while blocks move between RAM and the temp files.
// Rows written through PutHorLine land in new blocks that are made white
// only where nothing is written over them. Whatever the order and extent
// of the writes, reads and pagings between them, every byte of every block
// (row padding and the block's tail included) is what a block made white
// first and then written holds.
TEST_F(ZelTest, BlocksWrittenByRowsHoldWhatWhiteBlocksWrittenSoHold) {
  constexpr int32_t kBlockBytes = QX_BLOCK_SIZE;
  enum class Order { down, up, everyOther, segments, readBetween };
  struct Case {
    int16_t mode;
    int32_t width, height;
    Order order;
    int slots;  // 0: the default budget
  };
  const Case cases[] = {
      {4, 1, 5, Order::down, 0},           {4, 13, 40000, Order::down, 0},     {4, 2603, 120, Order::everyOther, 0},
      {4, 2603, 120, Order::up, 0},        {4, 2603, 120, Order::segments, 0}, {4, 2601, 200, Order::readBetween, 0},
      {8, 3, 11000, Order::down, 0},       {8, 1021, 300, Order::segments, 2}, {8, 1021, 300, Order::everyOther, 1},
      {8, 2601, 90, Order::readBetween, 1}, {11, 7, 9000, Order::up, 2},       {10, 5, 4500, Order::segments, 0},
      {9, 333, 401, Order::down, 1},
  };
  for (const Case& c : cases) {
    if (c.slots > 0) restartWithSlots(c.slots);
    Image image = makeImage(c.mode, c.width, c.height);
    QX_ZEL_TAG* record = image.get();
    const int32_t pixelBytes = zel::bitsPerPixel(c.mode) / 8;
    const int32_t rowBytes = record->rowBytes, rowsPerBlock = record->rowsPerBlock;
    std::vector<uint8_t> expected(static_cast<size_t>(record->blockCount) * kBlockBytes, 0xFF);
    std::mt19937 random(static_cast<unsigned>(c.width * 31 + c.height));
    std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * pixelBytes), read(pixels.size() + 16);
    auto put = [&](int32_t y, int32_t x1, int32_t x2) {
      if (x2 < x1) std::swap(x1, x2);
      for (uint8_t& b : pixels) b = static_cast<uint8_t>(random());
      ASSERT_EQ(qxZelPutHorLine(record, x1, x2, y, pixels.data()), 0);
      const size_t at = static_cast<size_t>(y / rowsPerBlock) * kBlockBytes +
                        static_cast<size_t>(y % rowsPerBlock) * rowBytes + static_cast<size_t>(x1) * pixelBytes;
      std::copy(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(x2 - x1 + 1) * pixelBytes,
                expected.begin() + static_cast<std::ptrdiff_t>(at));
    };
    const int32_t last = c.width - 1;
    for (int32_t i = 0; i < c.height; ++i) {
      switch (c.order) {
        case Order::down: put(i, 0, last); break;
        case Order::up: put(c.height - 1 - i, 0, last); break;
        case Order::everyOther:
          if (i % 2 == 0) put(i, 0, last);
          break;
        case Order::segments:
          // Segments inside the row, from its start, to its end, and one
          // row written twice, the second time over part of the first.
          put(i, i % 3 == 0 ? 0 : std::min(i % 7, last), i % 5 == 0 ? last : last - std::min(i % 4, last));
          if (i % 11 == 0) put(i, last / 2, last);
          break;
        case Order::readBetween:
          put(i, 0, last);
          if (i % 3 == 2 && i + 1 < c.height) {
            // The next row, not yet written, read before it is.
            ASSERT_EQ(qxZelGetHorLine(record, 0, last, i + 1, read.data()), 0);
            EXPECT_TRUE(std::all_of(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(pixels.size()),
                                    [](uint8_t b) { return b == 0xFF; }))
                << "mode " << c.mode << ", row " << i + 1;
          }
          break;
      }
    }
    for (int32_t b = 0; b < record->blockCount; ++b) {
      std::vector<uint8_t> bytes(kBlockBytes);
      ASSERT_EQ(qxMemGetBlock(record->blockTable[b], 0, kBlockBytes, bytes.data()), 0);
      ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(b) * kBlockBytes))
          << "mode " << c.mode << ", " << c.width << " x " << c.height << ", order " << static_cast<int>(c.order)
          << ", slots " << c.slots << ": block " << b;
    }
    image.reset();
    if (c.slots > 0) restartWithSlots(0);
  }
}

TEST_F(ZelTest, RowAccessWhileBlocksArePaged) {
  restartWithSlots(2);
  const int32_t w = 3000, h = 400;  // mode 8: 10 rows a block, 40 blocks
  Image a = makeImage(8, w, h), b = makeImage(8, w, h);
  auto value = [](int32_t x, int32_t y) { return static_cast<uint8_t>((x * 7 + y * 13) & 255); };
  std::vector<uint8_t> triples(3 * w);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) triples[3 * x] = value(x, y), triples[3 * x + 1] = 1, triples[3 * x + 2] = 2;
    ASSERT_EQ(qxZelPutTrueHorLine(a.get(), 0, w - 1, y, triples.data()), 0);
  }
  ASSERT_EQ(qxZelCopyRect(a.get(), b.get(), nullptr, nullptr), 0);
  // Columns read across every block, interleaved with rows of the other image.
  std::vector<uint8_t> column(4 * h), row(4 * w);
  for (int32_t x : {0, 1234, w - 1}) {
    ASSERT_EQ(qxZelGetVerLine(b.get(), 0, h - 1, x, column.data()), 0);
    ASSERT_EQ(qxZelGetHorLine(a.get(), 0, w - 1, h - 1 - x % h, row.data()), 0);
    for (int32_t y = 0; y < h; ++y) ASSERT_EQ(column[4 * y + 1], value(x, y)) << x << "," << y;
    EXPECT_EQ(row[4 * x + 1], value(x, h - 1 - x % h));
  }
  for (int32_t y = h - 1; y >= 0; y -= 37) {
    ASSERT_EQ(qxZelGetTrueHorLine(b.get(), 0, w - 1, y, triples.data()), 0);
    for (int32_t x = 0; x < w; x += 101) ASSERT_EQ(triples[3 * x], value(x, y));
  }
  EXPECT_GT(blockCounts(qxMemGetDiskBlockCount), blockCounts(qxMemGetMemBlockCount));
}

}  // namespace
