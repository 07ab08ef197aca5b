// The per-row helpers every pixel loop of the library uses.
#include "libs/zelcore/access/Line.h"
#include "libs/zelcore/tests/ImageSupport.h"

#include <random>

using namespace zel;
using namespace zeltest;

namespace {

// Feeds the row helpers small hand-made buffers and compares the results with literal bytes or
// with a plain copy made inside the test. Many buffers are filled with a known pattern first, so
// that a write outside the requested range shows up as well as a wrong value. Success is not
// reported alike: some helpers return 0 and a code such as 2005 on failure, others return 1 and 0.
// The tests share no state, and the random ones use fixed seeds.
TEST(ZelLine, SectRect) {
  struct Case {
    tagRECT a, b;
    int16_t answer;
    tagRECT out;
  } cases[] = {
      {{0, 0, 10, 10}, {10, 10, 20, 20}, 1, {10, 10, 10, 10}},
      {{0, 0, 9, 9}, {10, 0, 20, 9}, 0, {0, 0, 0, 0}},
      {{-5, 2, 5, 8}, {0, 0, 20, 4}, 1, {0, 2, 5, 4}},
      {{0, 0, 9, 9}, {2, 3, 4, 5}, 1, {2, 3, 4, 5}},
  };
  // Edges belong to the rectangle: two that share just the corner (10, 10) intersect there, while
  // 9 against 10 leaves no overlap.
  for (const auto& c : cases) {
    // Filled with 7 so that the zeros expected for an empty result must have been written by the
    // call.
    tagRECT out{7, 7, 7, 7};
    EXPECT_EQ(xSectRect(&c.a, &c.b, &out), c.answer);
    EXPECT_EQ(std::vector<int32_t>({out.left, out.top, out.right, out.bottom}),
              std::vector<int32_t>({c.out.left, c.out.top, c.out.right, c.out.bottom}));
  }
  tagRECT untouched{7, 7, 7, 7};
  // A null input also answers 0 but leaves the output alone, unlike two rectangles that do not
  // meet.
  EXPECT_EQ(xSectRect(nullptr, &cases[0].b, &untouched), 0);
  EXPECT_EQ(untouched.left, 7);
  // The output is optional; the answer comes without it.
  EXPECT_EQ(xSectRect(&cases[0].a, &cases[0].b, nullptr), 1);
}

TEST(ZelLine, ImageModeByPalette) {
  std::vector<uint8_t> colors(256 * 3);
  // The palette points into colors, so later changes to count or to a colour are seen by the next
  // call without building it again.
  QX_PALETTE_TAG pal{16, colors.data()};
  for (int i = 0; i < 256; ++i) colors[3 * i] = colors[3 * i + 1] = colors[3 * i + 2] = static_cast<uint8_t>(i);
  int16_t mode = 0;
  ASSERT_EQ(xGetImageModeByPalette(&pal, &mode), 0);
  EXPECT_EQ(mode, 2);
  pal.count = 256;
  ASSERT_EQ(xGetImageModeByPalette(&pal, &mode), 0);
  EXPECT_EQ(mode, 4);
  // Changes the green byte of entry 200, at offset 601. One entry that is not gray is enough to
  // turn mode 4 into mode 5.
  colors[3 * 200 + 1] = 0;  // one coloured entry
  ASSERT_EQ(xGetImageModeByPalette(&pal, &mode), 0);
  EXPECT_EQ(mode, 5);
  pal.count = 2;
  ASSERT_EQ(xGetImageModeByPalette(&pal, &mode), 0);
  EXPECT_EQ(mode, 1);
  pal.count = 4;
  // A count of 4 fits no mode and gives 4005, while an empty or null palette gives 4002.
  EXPECT_EQ(xGetImageModeByPalette(&pal, &mode), 4005);
  pal.count = 0;
  EXPECT_EQ(xGetImageModeByPalette(&pal, &mode), 4002);
  EXPECT_EQ(xGetImageModeByPalette(nullptr, &mode), 4002);
}

TEST(ZelLine, NibblesPackAndUnpack) {
  const uint8_t values[5] = {1, 2, 3, 4, 15};
  uint8_t packed[3] = {0xAA, 0xAA, 0xAA};
  // The first value goes into the high half: 1 and 2 become 0x12. The fifth value fills just the
  // high half of the last byte, whose low half keeps the A of the fill, hence 0xFA.
  EXPECT_EQ(xCopyLine8To4(values, packed, 5), 1);
  EXPECT_EQ(std::vector<uint8_t>(packed, packed + 3), (std::vector<uint8_t>{0x12, 0x34, 0xFA}));
  uint8_t back[5] = {};
  EXPECT_EQ(xCopyLine4To8(packed, back, 5), 1);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 5), std::vector<uint8_t>(values, values + 5));
  EXPECT_EQ(xCopyLine8To4(nullptr, packed, 5), 0);
}

TEST(ZelLine, PixelValuesOfEveryMode) {
  // Pixel 0 is the highest bit, so this sets pixel 1.
  uint8_t row[24] = {0b01000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  uint8_t pixel[6] = {};
  ASSERT_EQ(xGetLinePixel(1, row, 1, pixel), 0);
  // A set bit is reported as 128, not as 1 or 255.
  EXPECT_EQ(pixel[0], 128);
  ASSERT_EQ(xGetLinePixel(1, row, 0, pixel), 0);
  EXPECT_EQ(pixel[0], 0);
  const uint8_t dark = 127, light = 200;
  // Writing a bit depends on the brightness: 200 sets pixel 7, 127 clears pixel 1, and 0b00000001
  // is left.
  xSetLinePixel(1, row, 7, &light);
  xSetLinePixel(1, row, 1, &dark);
  EXPECT_EQ(row[0], 0b00000001);
  for (int16_t mode : {2, 4, 8, 10, 11}) {
    const int b = bytesPerPixel(mode);
    const uint8_t value[6] = {1, 2, 3, 4, 5, 6};
    uint8_t r[24] = {};
    // Setting a pixel answers 1 for success, whereas reading one answers 0. With b = 4 pixel 2
    // occupies bytes 8 to 11, and byte 12 must stay 0.
    EXPECT_EQ(xSetLinePixel(mode, r, 2, value), 1);
    EXPECT_EQ(r[2 * b], 1);
    EXPECT_EQ(r[2 * b + b - 1], value[b - 1]);
    EXPECT_EQ(r[3 * b], 0);  // the next pixel untouched
    uint8_t got[6] = {};
    ASSERT_EQ(xGetLinePixel(mode, r, 2, got), 0);
    EXPECT_EQ(std::vector<uint8_t>(got, got + b), std::vector<uint8_t>(value, value + b));
  }
  EXPECT_EQ(xGetLinePixel(12, row, 0, pixel), 2003);
  EXPECT_EQ(xGetLinePixel(4, nullptr, 0, pixel), 2005);
}

// Bit ranges against a bit-by-bit copy, at every pair of start offsets.
TEST(ZelLine, BitRangesMatchABitByBitCopy) {
  std::mt19937 random(7);
  std::vector<uint8_t> src(16);
  for (auto& b : src) b = static_cast<uint8_t>(random());
  // Offset 8 is included as a start on a later byte's edge. The furthest bit used is 8 + 67 = 75,
  // well inside the 128 bits of each buffer.
  for (int from = 0; from < 9; ++from)
    for (int to = 0; to < 9; ++to)
      for (int count : {0, 1, 5, 8, 9, 17, 40, 64 + 3}) {
        // The fill has both set and clear bits, so a copy that spoils neighbours in either
        // direction fails.
        std::vector<uint8_t> dst(16, 0x5A), want(16, 0x5A);
        copyBitRange(src.data(), from, dst.data(), to, count);
        for (int i = 0; i < count; ++i) {
          const int s = from + i, d = to + i;
          const bool bit = src[s / 8] & (0x80 >> (s % 8));
          // Sets or clears one bit and keeps the other seven; for d = 3 the mask is 0x10.
          want[d / 8] = static_cast<uint8_t>(bit ? want[d / 8] | (0x80 >> (d % 8)) : want[d / 8] & ~(0x80 >> (d % 8)));
        }
        ASSERT_EQ(dst, want) << from << " -> " << to << " x " << count;
      }
}

// Rows of every length around the four-pixel steps, at every byte offset a
// row may start at, each against the byte-by-byte form, with guard bytes on
// both sides that must come back as they were.
TEST(ZelLine, ColourRecordsAndPixelsMatchAByteByByteCopy) {
  constexpr size_t kGuard = 8;
  constexpr uint8_t kGuardByte = 0xA5;
  std::mt19937 random(11);
  for (int64_t count : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 15, 16, 17, 2601}) {
    for (size_t offset : {0, 1, 3}) {
      const size_t n = static_cast<size_t>(count);
      // The sources end right after the last pixel, so there are no spare bytes for a four-pixel
      // step to read.
      std::vector<uint8_t> records(offset + 4 * n), pixels(offset + 3 * n);
      for (auto& b : records) b = static_cast<uint8_t>(random());
      for (auto& b : pixels) b = static_cast<uint8_t>(random());

      std::vector<uint8_t> packed(kGuard + 3 * n + kGuard, kGuardByte), wantPacked = packed;
      xPackRecordsTo24(records.data() + offset, packed.data() + kGuard, count);
      for (size_t x = 0; x < n; ++x)
        for (size_t c = 0; c < 3; ++c) wantPacked[kGuard + 3 * x + c] = records[offset + 4 * x + 1 + c];
      ASSERT_EQ(packed, wantPacked) << count << " records at " << offset;

      // Different pad values show that byte 0 comes from the argument and is not a constant.
      for (uint8_t pad : {uint8_t{255}, uint8_t{0}, uint8_t{0x3C}}) {
        std::vector<uint8_t> unpacked(kGuard + 4 * n + kGuard, kGuardByte), wantUnpacked = unpacked;
        xUnpack24ToRecords(pixels.data() + offset, unpacked.data() + kGuard, count, pad);
        for (size_t x = 0; x < n; ++x) {
          wantUnpacked[kGuard + 4 * x] = pad;
          for (size_t c = 0; c < 3; ++c) wantUnpacked[kGuard + 4 * x + 1 + c] = pixels[offset + 3 * x + c];
        }
        ASSERT_EQ(unpacked, wantUnpacked) << count << " pixels at " << offset << ", pad " << int{pad};
      }
    }
  }
}

TEST(ZelLine, MaskedRowCopiesBySense) {
  const uint8_t mask[4] = {0, 127, 128, 255};
  // Palette bytes take the source below 128; gray bytes blend.
  uint8_t src[4] = {9, 9, 9, 9}, dst[4] = {1, 1, 1, 1};
  // The mask is a threshold here: 0 and 127 let the source 9 through, 128 and 255 keep the old 1.
  xCopyLine8To8(src, dst, 4, 5, mask);
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 4), (std::vector<uint8_t>{9, 9, 1, 1}));
  uint8_t g[4] = {0, 0, 0, 0};
  const uint8_t white[4] = {255, 255, 255, 255};
  // With white over black the blend gives 255 minus the mask, so mask 127 leaves 128 and mask 128
  // leaves 127.
  xCopyLine8To8(white, g, 4, 4, mask);
  EXPECT_EQ(std::vector<uint8_t>(g, g + 4), (std::vector<uint8_t>{255, 128, 127, 0}));
  // Bits.
  uint8_t bits = 0b00000000;
  const uint8_t ones = 0xFF;
  xCopyLine1To1(&ones, &bits, 4, mask);
  // Pixels 0 and 1 take the source and pixels 2 and 3 are masked out. The low four bits lie past
  // the count and stay 0.
  EXPECT_EQ(bits, 0b11000000);
  // 32-bit: byte 0 stays.
  uint8_t d32[8] = {7, 0, 0, 0, 7, 0, 0, 0};
  const uint8_t s32[8] = {1, 255, 255, 255, 1, 255, 255, 255};
  const uint8_t m2[2] = {0, 255};
  // One mask byte covers a whole 4-byte pixel: the first is copied except for its 7, the second
  // stays as it was.
  xCopyLine32To32(s32, d32, 2, m2);
  EXPECT_EQ(std::vector<uint8_t>(d32, d32 + 8), (std::vector<uint8_t>{7, 255, 255, 255, 7, 0, 0, 0}));
}

TEST(ZelLine, NearestEntriesAndTheColourMap) {
  QX_PALETTE_TAG* pal = nullptr;
  ASSERT_EQ(qxZelCreateStdPal(5, &pal), 0);
  // Black is entries 0, 16 and 232: the later entry wins.
  EXPECT_EQ(xGetElementIndex(0, 0, 0, pal, 256), 232);
  // Limited to the first 16 entries, the search cannot reach 16 or 232, so entry 0 is the answer.
  EXPECT_EQ(xGetElementIndex(0, 0, 0, pal, 16), 0);
  // 16 * 16 * 16 cells, four bits for each colour channel.
  std::vector<uint8_t> map(4096);
  EXPECT_EQ(xBuildMap(pal, map.data()), 1);
  EXPECT_EQ(map[0], 232);
  // The last cell, 4095, stands for the low end of its range, 15 * 16 = 240 per channel, and not
  // for 255.
  EXPECT_EQ(map[15 * 256 + 15 * 16 + 15], xGetElementIndex(240, 240, 240, pal, 256));
  qxZelReleasePal(pal);
  const uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
  uint8_t planes[2] = {};
  // Takes the middle byte of each three-byte pixel: {1, 2, 3} and {4, 5, 6} give 2 and 5.
  EXPECT_EQ(xCopyOnePlaneTo(rgb, planes, 2, 3, 1, 1, 0), 1);
  EXPECT_EQ(planes[0], 2);
  EXPECT_EQ(planes[1], 5);
}

}  // namespace
