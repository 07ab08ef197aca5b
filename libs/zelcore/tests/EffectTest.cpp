// Relief, edge, contour, solarise, fragment, noise, diffusion, mosaic and
// tile effects, and the library's own random numbers.
#include "libs/zelcore/effect/Random.h"
#include "libs/zelcore/tests/FilterSupport.h"

#include <cstdlib>

namespace {

using namespace zeltest;

// Gives each test the same starting point for the library's random numbers, so that results do not
// depend on which tests ran before.
class EffectTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zel::rnd::seed(1);
  }
};

// Runs an effect into a new destination, which the test owns.
template <typename F>
Image run(F f, int16_t expected = 0) {
  // The effect receives the address of a null pointer, as a caller without a destination would
  // pass it. The status check does not stop the test, so after a failure the returned Image may
  // hold null.
  QX_ZEL_TAG* dst = nullptr;
  EXPECT_EQ(f(&dst), expected);
  return Image(dst);
}

std::vector<uint8_t> pixelOf(QX_ZEL_TAG* img, int32_t x, int32_t y) {
  auto row = readRow(img, y);
  // Assumes four bytes per pixel, so it suits the colour modes and not gray images. Byte 0 is not
  // a colour; red, green and blue are at 1, 2 and 3.
  return {row.begin() + x * 4, row.begin() + x * 4 + 4};
}

void putRgb(QX_ZEL_TAG* img, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) {
  // Byte 0 gets the fixed value 9, and the colours follow in the order that pixelOf returns.
  uint8_t px[4] = {9, r, g, b};
  qxZelPutPixel(img, x, y, px);
}

TEST_F(EffectTest, TheLibrarysGeneratorFollowsTheCLibrarySequence) {
  for (unsigned seed : {1u, 12345u}) {
    std::srand(seed);
    zel::rnd::seed(seed);
    // ASSERT rather than EXPECT: once one number differs the later ones very likely do too, and
    // 2000 messages would not help.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(zel::rnd::next(), std::rand()) << seed << " " << i;
  }
  // Draws elsewhere in the process do not move it.
  zel::rnd::seed(5);
  const int32_t first = zel::rnd::next();
  zel::rnd::seed(5);
  // Reseeding and drawing from the C library between the seed and the draw shows that the two
  // generators keep separate state. Both compared values are the first after seed 5.
  std::srand(99);
  (void)std::rand();
  EXPECT_EQ(zel::rnd::next(), first);
}

TEST_F(EffectTest, EmbossOnAUniformImageGivesTheBaseColour) {
  uint8_t c1[3] = {10, 20, 30}, c2[3] = {40, 50, 60};
  Image gray = uniformImage(QX_MODE_GRAY256, 5, 4, 77);
  Image rgb = uniformImage(QX_MODE_RGB, 5, 4, 77);
  // On a flat image the differences are zero and the base colour is left. The flag 1 selects c2
  // and 0 selects c1. A gray image takes the middle component, here 50.
  auto g = run([&](auto d) { return qxQemEmboss(d, gray.get(), nullptr, 2, 3, c1, c2, 1, nullptr, 0, 0, nullptr); });
  EXPECT_EQ(grayAt(g.get(), 4, 3), 50);
  auto noColour =
      run([&](auto d) { return qxQemEmboss(d, gray.get(), nullptr, 2, 3, nullptr, c2, 0, nullptr, 0, 0, nullptr); });
  // Without a colour the base is 0, 0, 255, as the RGB check below shows. Its middle component is
  // 0, hence black on gray.
  EXPECT_EQ(grayAt(noColour.get(), 0, 0), 0);
  auto c = run([&](auto d) { return qxQemEmboss(d, rgb.get(), nullptr, 0, 3, c1, c2, 0, nullptr, 0, 0, nullptr); });
  EXPECT_EQ(pixelOf(c.get(), 2, 2), (std::vector<uint8_t>{9, 10, 20, 30}));
  auto blue =
      run([&](auto d) { return qxQemEmboss(d, rgb.get(), nullptr, 0, 3, nullptr, nullptr, 0, nullptr, 0, 0, nullptr); });
  EXPECT_EQ(pixelOf(blue.get(), 4, 3), (std::vector<uint8_t>{9, 0, 0, 255}));
}

TEST_F(EffectTest, EmbossDirectionsAndAmountsByMagnitude) {
  Image src = grayImage({{0, 10, 30, 60}, {5, 20, 45, 90}, {7, 33, 50, 120}});
  uint8_t c[3] = {0, 128, 0};
  auto at = [&](int16_t direction, int16_t amount) {
    // The temporary Image lives until the end of the full expression, so readAll has copied the
    // pixels before the result is released.
    return readAll(
        run([&](auto d) { return qxQemEmboss(d, src.get(), nullptr, direction, amount, c, c, 0, nullptr, 0, 0, nullptr); })
            .get());
  };
  // Direction 11 wraps to 3, since 11 - 8 = 3. For -5 the sign is dropped, giving 5; a plain
  // modulo 8 would give 3, and the next check would catch it.
  EXPECT_EQ(at(11, 1), at(3, 1));
  EXPECT_EQ(at(-5, 1), at(5, 1));
  EXPECT_EQ(at(1, -3), at(1, 3));
  // Direction 3: b = (x - 1, y), a = (x + 1, y).
  EXPECT_EQ(at(3, 1)[1][1], 128 + 5 - 45);
}

TEST_F(EffectTest, EmbossClampsLargeAmountsWithoutWrapping) {
  Image src = grayImage({{0, 0, 255, 255}});
  uint8_t c[3] = {0, 128, 0};
  // 200 x 255 leaves the 16-bit range; the value must still clamp to 255.
  auto img = run([&](auto d) { return qxQemEmboss(d, src.get(), nullptr, 7, 200, c, c, 0, nullptr, 0, 0, nullptr); });
  // Direction 7 is the reverse of 3. The middle columns see 255 - 0, so 128 + 200 x 255 = 51128,
  // which clamps to 255; wrapped to 16 bits it would be -14408 and come out as 0. The outer
  // columns see equal neighbours and keep the base 128.
  EXPECT_EQ(readRow(img.get(), 0), (std::vector<uint8_t>{128, 255, 255, 128}));
  auto neg = run([&](auto d) { return qxQemEmboss(d, src.get(), nullptr, 3, 200, c, c, 0, nullptr, 0, 0, nullptr); });
  // The opposite sign: 128 - 51000 = -50872 clamps to 0, where a wrapped value of 14664 would give
  // 255.
  EXPECT_EQ(readRow(neg.get(), 0), (std::vector<uint8_t>{128, 0, 0, 128}));
}

TEST_F(EffectTest, EmbossColourTakesTheLargestDifferenceTiesPositive) {
  Image src = uniformImage(QX_MODE_RGB, 3, 1, 100);
  putRgb(src.get(), 2, 0, 110, 90, 100);  // b - a at column 1, direction 7: (+10, -10, 0)
  uint8_t c[3] = {100, 100, 100};
  // One difference is chosen for the whole pixel and added to all three channels. With +10 and -10
  // equally large the positive one wins, so 100 becomes 110.
  auto tie = run([&](auto d) { return qxQemEmboss(d, src.get(), nullptr, 7, 1, c, c, 0, nullptr, 0, 0, nullptr); });
  EXPECT_EQ(pixelOf(tie.get(), 1, 0), (std::vector<uint8_t>{9, 110, 110, 110}));
  putRgb(src.get(), 2, 0, 109, 90, 100);  // (+9, -10, 0)
  // Now -10 is larger in magnitude than +9, so all three channels drop to 90, including red, which
  // itself had risen.
  auto neg = run([&](auto d) { return qxQemEmboss(d, src.get(), nullptr, 7, 1, c, c, 0, nullptr, 0, 0, nullptr); });
  EXPECT_EQ(pixelOf(neg.get(), 1, 0), (std::vector<uint8_t>{9, 90, 90, 90}));
}

TEST_F(EffectTest, FindEdgeUniformWhiteAndStrongEdgesBlack) {
  Image flat = uniformImage(QX_MODE_GRAY256, 4, 4, 60);
  auto f = run([&](auto d) { return qxQemFindEdge(d, flat.get(), nullptr, nullptr, 0, 0, nullptr); });
  for (const auto& row : readAll(f.get()))
    for (uint8_t v : row) EXPECT_EQ(v, 255);
  Image step = grayImage({{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}});
  auto e = run([&](auto d) { return qxQemFindEdge(d, step.get(), nullptr, nullptr, 0, 0, nullptr); });
  // The response is subtracted from white: 255 - 765 clamps to 0. Column 0 sees no change among
  // its neighbours and stays 255.
  EXPECT_EQ(grayAt(e.get(), 1, 1), 0);  // g1 = 3 x 255
  EXPECT_EQ(grayAt(e.get(), 0, 1), 255);
}

TEST_F(EffectTest, FindEdgeColourTakesEveryChannelFromOneMask) {
  // Red changes left to right (g1), green top to bottom; green's sum is larger.
  Image src = uniformImage(QX_MODE_RGB, 3, 3, 0);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) putRgb(src.get(), x, y, x == 0 ? 40 : 0, y == 0 ? 200 : 0, 0);
  auto e = run([&](auto d) { return qxQemFindEdge(d, src.get(), nullptr, nullptr, 0, 0, nullptr); });
  auto px = pixelOf(e.get(), 1, 1);
  // g4 has the largest sum (red 80 + green 600); red takes g4's 80, though
  // g1 alone gives red a larger response (120).
  EXPECT_EQ(px[2], 0);
  // 255 - 80 = 175. If red chose its own strongest mask, the result would be 255 - 120 = 135.
  // Green's 600 clamps to 0 in the check above.
  EXPECT_EQ(px[1], 255 - 80);
}

TEST_F(EffectTest, TraceContourOutlinesAndClampsItsLevel) {
  Image src = grayImage({{200, 200, 200}, {200, 10, 200}, {200, 200, 200}});
  auto t = run([&](auto d) { return qxQemTraceContour(d, src.get(), nullptr, 100, 1, nullptr, 0, 0, nullptr); });
  // The ring of 200 and the centre of 10 lie on opposite sides of level 100. Only the centre is
  // drawn, so the outline falls on one side of the boundary and is one pixel wide.
  EXPECT_EQ(readAll(t.get()), (std::vector<std::vector<uint8_t>>{{255, 255, 255}, {255, 0, 255}, {255, 255, 255}}));
  Image flat = uniformImage(QX_MODE_RGB, 3, 3, 90);
  auto u = run([&](auto d) { return qxQemTraceContour(d, flat.get(), nullptr, 50, 0, nullptr, 0, 0, nullptr); });
  EXPECT_EQ(pixelOf(u.get(), 1, 1), (std::vector<uint8_t>{9, 255, 255, 255}));
  auto high = readAll(run([&](auto d) { return qxQemTraceContour(d, src.get(), nullptr, 300, 0, nullptr, 0, 0, nullptr); }).get());
  auto at255 = readAll(run([&](auto d) { return qxQemTraceContour(d, src.get(), nullptr, 255, 0, nullptr, 0, 0, nullptr); }).get());
  auto low = readAll(run([&](auto d) { return qxQemTraceContour(d, src.get(), nullptr, -7, 0, nullptr, 0, 0, nullptr); }).get());
  auto at0 = readAll(run([&](auto d) { return qxQemTraceContour(d, src.get(), nullptr, 0, 0, nullptr, 0, 0, nullptr); }).get());
  // Levels outside 0 to 255 behave like the nearest limit: 300 as 255 and -7 as 0.
  EXPECT_EQ(high, at255);
  EXPECT_EQ(low, at0);
}

TEST_F(EffectTest, SolarizeInvertsTheBrightHalfInEveryColumn) {
  Image src = grayImage({{127, 128, 255}});
  auto s = run([&](auto d) { return qxQemSolarize(d, src.get(), nullptr, nullptr, 0, 0, nullptr); });
  // Values from 128 up become 255 - v, so 128 gives 127 and 255 gives 0, while 127 stays. The last
  // column is part of the check, as an edge the loop must reach.
  EXPECT_EQ(readRow(s.get(), 0), (std::vector<uint8_t>{127, 127, 0}));
  Image mask = grayImage({{0, 0, 5}});
  auto m = run([&](auto d) { return qxQemSolarize(d, src.get(), mask.get(), nullptr, 0, 0, nullptr); });
  // Mask value 0 lets the effect through. The 5 over column 2 keeps the source's 255, so a mask
  // value need not be 255 to protect a pixel.
  EXPECT_EQ(readRow(m.get(), 0), (std::vector<uint8_t>{127, 127, 255}));
}

TEST_F(EffectTest, FragmentOffsetsAreLimitedByTheImage) {
  Image src = grayImage({{0, 10, 20, 30, 40}});
  auto f = run([&](auto d) { return qxQemFragment(d, src.get(), nullptr, 16, nullptr, 0, 0, nullptr); });
  // dx = 5 / 2 = 2: column 0 takes column 2 only, column 2 the mean of 0 and 4.
  EXPECT_EQ(readRow(f.get(), 0), (std::vector<uint8_t>{20, 30, 20, 10, 20}));
  auto zero = run([&](auto d) { return qxQemFragment(d, src.get(), nullptr, 0, nullptr, 0, 0, nullptr); });
  auto one = run([&](auto d) { return qxQemFragment(d, src.get(), nullptr, 1, nullptr, 0, 0, nullptr); });
  // Offset 0 is raised to 1 and does not give a copy.
  EXPECT_EQ(readAll(zero.get()), readAll(one.get()));
  // Vertical pass: row 0 is the mean of itself and row dy.
  Image col = grayImage({{0}, {40}, {80}, {120}});
  auto v = run([&](auto d) { return qxQemFragment(d, col.get(), nullptr, 1, nullptr, 0, 0, nullptr); });
  // The rows differ from the columns at the edges, where the pixel itself stands in for the absent
  // neighbour: (0 + 40) / 2 = 20 here and (80 + 120) / 2 = 100 in row 3. Row 1 gives (0 + 80) / 2
  // = 40.
  EXPECT_EQ(grayAt(v.get(), 0, 0), 20);
  EXPECT_EQ(grayAt(v.get(), 0, 1), 40);
  EXPECT_EQ(grayAt(v.get(), 0, 3), 100);
}

TEST_F(EffectTest, NoiseIsReproducibleNeverDarkensAndZeroCopies) {
  Image src = grayImage({{10, 50, 90, 130, 170, 210, 250, 30}, {0, 0, 0, 0, 0, 0, 0, 0}, {200, 200, 200, 200, 200, 200, 200, 200}});
  zel::rnd::seed(42);
  auto a = run([&](auto d) { return qxQemAddNoise(d, src.get(), nullptr, 60, 50, nullptr, 0, 0, nullptr); });
  // Seeded again because the first run has used up numbers; without this the second run would
  // continue the sequence and differ.
  zel::rnd::seed(42);
  auto b = run([&](auto d) { return qxQemAddNoise(d, src.get(), nullptr, 60, 50, nullptr, 0, 0, nullptr); });
  EXPECT_EQ(readAll(a.get()), readAll(b.get()));
  auto before = readAll(src.get()), after = readAll(a.get());
  int changed = 0;
  for (size_t y = 0; y < before.size(); ++y)
    for (size_t x = 0; x < before[y].size(); ++x) {
      EXPECT_GE(after[y][x], before[y][x]);
      changed += after[y][x] != before[y][x];
    }
  // A run that changed nothing would pass the checks above, so at least one pixel has to be
  // brighter.
  EXPECT_GT(changed, 0);
  auto none = run([&](auto d) { return qxQemAddNoise(d, src.get(), nullptr, 0, 50, nullptr, 0, 0, nullptr); });
  EXPECT_EQ(readAll(none.get()), before);
}

TEST_F(EffectTest, NoiseBeyondAHundredEnds) {
  Image src = uniformImage(QX_MODE_RGB, 16, 4, 100);
  auto n = run([&](auto d) { return qxQemAddNoise(d, src.get(), nullptr, 250, 300, nullptr, 0, 0, nullptr); });
  // The main point is that the call returns at all with both amounts above 100. The loop starts at
  // 1 in steps of 4 and so looks at the red bytes, which may not fall below 100.
  for (const auto& row : readAll(n.get()))
    for (size_t i = 1; i < row.size(); i += 4) EXPECT_GE(row[i], 100);
}

TEST_F(EffectTest, DiffuseKeepsTheOuterColumnsAndNeverLooksLeft) {
  // Every column is unique; column x may only take from columns x and x + 1.
  Image src = grayImage({{1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, {21, 22, 23, 24, 25, 26}});
  auto d = run([&](auto out) { return qxQemDiffuse(out, src.get(), nullptr, nullptr, 0, 0, nullptr); });
  auto rows = readAll(d.get());
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(rows[y][0], grayAt(src.get(), 0, y));
    EXPECT_EQ(rows[y][5], grayAt(src.get(), 5, y));
    // The last digit tells the source column: x + 1 stands for column x and x + 2 for column x +
    // 1. A 24 at column 2 of row 0 passes, as the check does not limit the row it came from.
    for (int x = 1; x < 5; ++x) EXPECT_TRUE(rows[y][x] % 10 == x + 1 || rows[y][x] % 10 == x + 2) << x << "," << y;
  }
}

TEST_F(EffectTest, MosaicFillsBlocksWithTheirMeans) {
  Image src = grayImage({{0, 10, 100, 101}, {20, 30, 102, 103}, {50, 50, 7, 7}});
  // The block size counts by magnitude, so -2 makes 2 x 2 blocks. The means round down: (0 + 10 +
  // 20 + 30) / 4 = 15 and 406 / 4 = 101.5, stored as 101.
  auto m = run([&](auto d) { return qxQemMosaic(d, src.get(), nullptr, -2, nullptr, 0, 0, nullptr); });
  // The last band's missing row repeats row 2.
  EXPECT_EQ(readAll(m.get()),
            (std::vector<std::vector<uint8_t>>{{15, 15, 101, 101}, {15, 15, 101, 101}, {50, 50, 7, 7}}));
  auto one = run([&](auto d) { return qxQemMosaic(d, src.get(), nullptr, 1, nullptr, 0, 0, nullptr); });
  EXPECT_EQ(readAll(one.get()), readAll(src.get()));
  // Larger than the image: last row and column repeat. 5 x 5 samples:
  // rows 0, 1, 2, 2, 2; columns 0, 1, 2, 3, 3.
  auto big = run([&](auto d) { return qxQemMosaic(d, src.get(), nullptr, 5, nullptr, 0, 0, nullptr); });
  // The rows add up to 312, 358 and 3 x 121 = 363, together 1033, and 1033 / 25 gives 41. The
  // factors 2 and 3 count the repeated last column and last row.
  const int sum = (0 + 10 + 100 + 2 * 101) + (20 + 30 + 102 + 2 * 103) + 3 * (50 + 50 + 7 + 2 * 7);
  EXPECT_EQ(grayAt(big.get(), 3, 2), sum / 25);
  // Size 0 copies the source, so no division by an empty block takes place.
  auto copy = run([&](auto d) { return qxQemMosaic(d, src.get(), nullptr, 0, nullptr, 0, 0, nullptr); });
  EXPECT_EQ(readAll(copy.get()), readAll(src.get()));
}

TEST_F(EffectTest, TileRefusesWhatItCannotDraw) {
  Image src = uniformImage(QX_MODE_RGB, 8, 8, 50);
  uint8_t c[3] = {1, 2, 3};
  QX_ZEL_TAG* dst = nullptr;
  // The fill choice decides which colour is needed: 0 fails without the first and 1 without the
  // second. The sizes 0 and -3 are refused too; a negative size is not taken by magnitude as the
  // mosaic does.
  EXPECT_EQ(qxQemTile(&dst, src.get(), 0, 0, 4, nullptr, c, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_TABLE);
  EXPECT_EQ(qxQemTile(&dst, src.get(), 1, 0, 4, c, nullptr, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_TABLE);
  EXPECT_EQ(qxQemTile(&dst, src.get(), 0, 0, 0, c, c, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_TABLE);
  EXPECT_EQ(qxQemTile(&dst, src.get(), 0, 0, -3, c, c, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_TABLE);
  EXPECT_EQ(qxQemTile(nullptr, src.get(), 0, 0, 4, c, c, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_IMAGE);
  // The same pointer went through the four refusals that received it, so none of them left an
  // image behind.
  EXPECT_EQ(dst, nullptr);
}

TEST_F(EffectTest, TilesInPlaceLeaveOnePixelGaps) {
  Image src = grayImage({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
  uint8_t c[3] = {200, 200, 200};
  auto t = run([&](auto d) { return qxQemTile(d, src.get(), 0, 0, 2, c, c, nullptr, 0, 0, nullptr); });
  // With size 2 and no shift each tile draws one pixel, its upper left, at its own place: 1, 3, 9
  // and 11 survive. The last row and column of each tile show the fill 200.
  EXPECT_EQ(readAll(t.get()),
            (std::vector<std::vector<uint8_t>>{{1, 200, 3, 200}, {200, 200, 200, 200}, {9, 200, 11, 200}, {200, 200, 200, 200}}));
  // Fill choice 2 leaves the source in the gaps, so it needs no colours, and unshifted tiles give
  // back the source unchanged.
  auto keep = run([&](auto d) { return qxQemTile(d, src.get(), 2, 0, 2, nullptr, nullptr, nullptr, 0, 0, nullptr); });
  EXPECT_EQ(readAll(keep.get()), readAll(src.get()));
  // Tiles of size 1 have nothing left to draw after the one-pixel gap, so the whole image is fill,
  // whatever the shift.
  auto ones = run([&](auto d) { return qxQemTile(d, src.get(), 0, 50, 1, c, c, nullptr, 0, 0, nullptr); });
  for (const auto& row : readAll(ones.get()))
    for (uint8_t v : row) EXPECT_EQ(v, 200);
  zel::rnd::seed(3);
  auto moved = readAll(run([&](auto d) { return qxQemTile(d, src.get(), 0, 100, 2, c, c, nullptr, 0, 0, nullptr); }).get());
  // The shifts come from the library's generator, so the same seed must give the same picture. The
  // test does not demand that the tiles moved.
  zel::rnd::seed(3);
  auto again = readAll(run([&](auto d) { return qxQemTile(d, src.get(), 0, 100, 2, c, c, nullptr, 0, 0, nullptr); }).get());
  EXPECT_EQ(moved, again);
}

TEST_F(EffectTest, EveryEffectChecksItsArguments) {
  Image src = uniformImage(QX_MODE_GRAY256, 4, 4, 9);
  // A mask has to be 8-bit gray. This RGB image is refused as a mask, yet serves as an ordinary
  // source in the mosaic call below.
  Image badMask = uniformImage(QX_MODE_RGB, 4, 4, 0);
  QX_ZEL_TAG* dst = nullptr;
  EXPECT_EQ(qxQemSolarize(&dst, nullptr, nullptr, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_IMAGE);
  EXPECT_EQ(qxQemFindEdge(&dst, src.get(), badMask.get(), nullptr, 0, 0, nullptr), QX_QEM_ERR_BAD_MASK);
  EXPECT_EQ(qxQemTraceContour(&dst, src.get(), badMask.get(), 5, 0, nullptr, 0, 0, nullptr), QX_QEM_ERR_BAD_MASK);
  EXPECT_EQ(qxQemMosaic(&dst, badMask.get(), src.get(), 3, nullptr, 0, 0, nullptr), 0);  // RGB source, gray mask: fine
  qxZelRelease(dst);
  // The mosaic succeeded and left a record here. It is released and the pointer cleared, because
  // the last check needs to start from null.
  dst = nullptr;
  EXPECT_EQ(qxQemDiffuse(nullptr, src.get(), nullptr, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_IMAGE);
  // The progress callback stops the work with 9 once the reported value passes 10 on the scale
  // from 0 to 100. The effect must return that same number and hand back no partly finished image.
  EXPECT_EQ(qxQemEmboss(&dst, src.get(), nullptr, 0, 1, nullptr, nullptr, 0,
                        [](int32_t current, int32_t, int32_t, void*) -> int16_t { return current > 10 ? 9 : 0; }, 0,
                        100, nullptr),
            9);
  EXPECT_EQ(dst, nullptr);
}

}  // namespace
