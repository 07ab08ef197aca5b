// Neighbourhood filters: border rule, uniform images, masks, the caller's
// kernels, box average, despeckle, progress and refusals.
#include "libs/zelcore/tests/FilterSupport.h"

#include <functional>

namespace {

using namespace zeltest;

// Adds nothing to ZelTest; it gives these tests a suite name of their own.
class FilterTest : public ZelTest {};

using Call = std::function<int16_t(QX_ZEL_TAG**, QX_ZEL_TAG*, QX_ZEL_TAG*)>;

// Nine weights followed by the divisor. The weights add up to the divisor in both tables, 4 + 4 x
// 1 = 8 here and 8 - 4 x 1 = 4 below, and so a uniform image comes out unchanged.
int16_t smoothKernel[10] = {0, 1, 0, 1, 4, 1, 0, 1, 0, 8};
int16_t sharpKernel[10] = {0, -1, 0, -1, 8, -1, 0, -1, 0, 4};

struct Named {
  const char* name;
  Call call;
};

// Brings the filters to one signature so that tests can loop over them. The _VD entries drop the
// mask argument because those functions take none. The names matter beyond messages: the mask test
// picks the entries it skips by name.
std::vector<Named> everyFilter() {
  return {
      {"Smooth", [](auto d, auto s, auto m) { return qxQemSmooth(d, s, m, nullptr, 0, 0, nullptr); }},
      {"SmoothMore", [](auto d, auto s, auto m) { return qxQemSmoothMore(d, s, m, nullptr, 0, 0, nullptr); }},
      {"SmoothEdge", [](auto d, auto s, auto m) { return qxQemSmoothEdge(d, s, m, nullptr, 0, 0, nullptr); }},
      {"Sharpen", [](auto d, auto s, auto m) { return qxQemSharpen(d, s, m, nullptr, 0, 0, nullptr); }},
      {"SharpenMore", [](auto d, auto s, auto m) { return qxQemSharpenMore(d, s, m, nullptr, 0, 0, nullptr); }},
      {"SharpenEdge", [](auto d, auto s, auto m) { return qxQemSharpenEdge(d, s, m, nullptr, 0, 0, nullptr); }},
      {"Smooth_VD", [](auto d, auto s, auto) { return qxQemSmooth_VD(d, s, smoothKernel, nullptr, 0, 0, nullptr); }},
      {"Sharpen_VD", [](auto d, auto s, auto) { return qxQemSharpen_VD(d, s, sharpKernel, nullptr, 0, 0, nullptr); }},
      {"Average1", [](auto d, auto s, auto m) { return qxQemAverage(d, s, m, 1, nullptr, 0, 0, nullptr); }},
      {"Average5", [](auto d, auto s, auto m) { return qxQemAverage(d, s, m, 5, nullptr, 0, 0, nullptr); }},
      {"Average300", [](auto d, auto s, auto m) { return qxQemAverage(d, s, m, 300, nullptr, 0, 0, nullptr); }},
      {"Despeckle", [](auto d, auto s, auto m) { return qxQemDespeckle(d, s, m, 0, nullptr, 0, 0, nullptr); }},
  };
}

TEST_F(FilterTest, UniformImageStaysUniformUnderEveryFilter) {
  // Single rows and columns too: every border rule folds onto the pixel itself.
  const std::pair<int32_t, int32_t> sizes[] = {{7, 5}, {1, 1}, {1, 4}, {6, 1}, {2, 2}};
  for (auto [w, h] : sizes)
    for (int16_t mode : {QX_MODE_GRAY256, QX_MODE_RGB, QX_MODE_ARGB})
      for (uint8_t value : {0, 1, 128, 255})
        for (const auto& f : everyFilter()) {
          Image src = uniformImage(mode, w, h, value);
          // A null destination makes the filter create one, and the Image below takes it over so
          // that it is released on each pass.
          QX_ZEL_TAG* dst = nullptr;
          ASSERT_EQ(f.call(&dst, src.get(), nullptr), 0) << f.name;
          Image owned(dst);
          // Whole stored pixels are compared, so in colour modes byte 0 must come out as 9 as
          // well.
          EXPECT_EQ(readAll(dst), readAll(src.get()))
              << f.name << " " << w << "x" << h << " mode " << mode << " value " << int(value);
        }
}

// A missing neighbour gives its weight to the pixel itself. At column 0 the centre weight grows
// from 4 to 5: (10 + 200 + 70 + 50) / 8 = 41, rounded down. In the corner the row below is
// replaced by the pixel's own row, which again adds 90.
TEST_F(FilterTest, SmoothingFoldsMissingColumnsAndRowsOntoThePixel) {
  Image src = grayImage({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemSmooth(&dst, src.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  Image owned(dst);
  // Column 0, row 1: 1 on row above, 5 on the pixel, 1 on the row below, 1 on column 1.
  EXPECT_EQ(grayAt(dst, 0, 1), (10 + 5 * 40 + 70 + 50) / 8);
  // Row 0 is its own row above: 1 + 4 on itself... (up = row 0).
  EXPECT_EQ(grayAt(dst, 1, 0), (20 + 10 + 4 * 20 + 30 + 50) / 8);
  // Corner: both folds.
  EXPECT_EQ(grayAt(dst, 2, 2), (60 + 80 + 5 * 90 + 90) / 8);

  // With a single column both side neighbours are missing, so the centre weight is 4 + 2 = 6 and
  // the result is 648 / 8 = 81.
  Image narrow = grayImage({{8}, {100}, {40}});
  QX_ZEL_TAG* out = nullptr;
  ASSERT_EQ(qxQemSmooth(&out, narrow.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  Image owned2(out);
  EXPECT_EQ(grayAt(out, 0, 1), (6 * 100 + 8 + 40) / 8);
}

TEST_F(FilterTest, FixedFilterValues) {
  // Sharpen: 1020 or more gives 255, a negative sum 0.
  Image spot = grayImage({{0, 0, 0}, {0, 200, 0}, {0, 0, 0}});
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemSharpen(&dst, spot.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  Image owned(dst);
  // The limit of 1020 is 4 x 255, the point at which a sum divided by 4 no longer fits a byte. The
  // pixel beside the spot sees a bright neighbour and no light of its own, so its sum is negative.
  EXPECT_EQ(grayAt(dst, 1, 1), 255);
  EXPECT_EQ(grayAt(dst, 0, 1), 0);

  // Smooth-edge: |5p - S| of exactly 200 keeps the pixel, 205 smooths it.
  Image edge = grayImage({{0, 0, 0, 0, 0}, {0, 0, 50, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 51, 0, 0}, {0, 0, 0, 0, 0}});
  QX_ZEL_TAG* e = nullptr;
  ASSERT_EQ(qxQemSmoothEdge(&e, edge.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  Image owned2(e);
  EXPECT_EQ(grayAt(e, 2, 1), 50);       // 5 x 50 - 50 = 200
  EXPECT_EQ(grayAt(e, 2, 3), 51 / 5);   // 5 x 51 - 51 = 204
}

// The two images differ by one gray level: a step of 20 leaves the centre at 100, while 21
// sharpens it to 379 / 4 = 94. Had the calm pixel been sharpened it would read (800 - 420) / 4 =
// 95, so the 100 does prove that it was skipped.
TEST_F(FilterTest, SharpenEdgeNeedsANeighbourMoreThanTwentyAway) {
  Image calm = grayImage({{100, 100, 100}, {100, 100, 120}, {100, 100, 100}});
  Image edge = grayImage({{100, 100, 100}, {100, 100, 121}, {100, 100, 100}});
  QX_ZEL_TAG* a = nullptr;
  QX_ZEL_TAG* b = nullptr;
  ASSERT_EQ(qxQemSharpenEdge(&a, calm.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  ASSERT_EQ(qxQemSharpenEdge(&b, edge.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  Image oa(a), ob(b);
  EXPECT_EQ(grayAt(a, 1, 1), 100);
  EXPECT_EQ(grayAt(b, 1, 1), (8 * 100 - 300 - 121) / 4);

  // Colour: a pixel that differs only in red is no edge pixel.
  Image rgb = uniformImage(QX_MODE_RGB, 3, 3, 100);
  std::vector<uint8_t> row = readRow(rgb.get(), 1);
  // Column 2 starts at byte 8, which is byte 0 of that pixel, so red is byte 9. The check below
  // reads byte 5, the red of column 1, whose neighbour now differs by 100 in that channel.
  row[9] = 200;  // red of column 2
  qxZelPutHorLine(rgb.get(), 0, 2, 1, row.data());
  QX_ZEL_TAG* c = nullptr;
  ASSERT_EQ(qxQemSharpenEdge(&c, rgb.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  Image oc(c);
  EXPECT_EQ(readRow(c, 1)[5], 100);
}

// A mask value of 1 is enough to protect a pixel here, unlike in qxZelFill, where values between 0
// and 255 blend.
TEST_F(FilterTest, MaskedPixelsKeepTheSourceValue) {
  Image src = grayImage({{0, 0, 0, 0}, {0, 200, 0, 0}, {0, 0, 0, 0}});
  Image mask = grayImage({{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}});
  for (const auto& f : everyFilter()) {
    const std::string name = f.name;
    // The _VD entries ignore the mask, and a one-pixel average returns its source, so the check
    // that the unmasked result differs from 200 could not hold for them.
    if (name.find("_VD") != std::string::npos || name == "Average1") continue;
    QX_ZEL_TAG* masked = nullptr;
    QX_ZEL_TAG* plain = nullptr;
    ASSERT_EQ(f.call(&masked, src.get(), mask.get()), 0) << name;
    ASSERT_EQ(f.call(&plain, src.get(), nullptr), 0) << name;
    Image a(masked), b(plain);
    EXPECT_EQ(grayAt(masked, 1, 1), 200) << name;
    // Shows that the filter would have changed the pixel, without which the masked check would
    // prove nothing.
    EXPECT_NE(grayAt(plain, 1, 1), 200) << name;
  }
}

// The null check at the end covers all calls: a refusal must not leave a newly made destination
// behind. qxQemSmooth needs a place for the result, whereas the _VD functions accept a null
// destination and work in place.
TEST_F(FilterTest, RefusalsComeBeforeAnythingChanges) {
  Image src = uniformImage(QX_MODE_GRAY256, 4, 4, 9);
  Image wrongMask = uniformImage(QX_MODE_GRAY256, 3, 4, 0);
  Image palette = makeImage(QX_MODE_PAL256, 4, 4);
  QX_ZEL_TAG* dst = nullptr;
  EXPECT_EQ(qxQemSmooth(&dst, nullptr, nullptr, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_IMAGE);
  EXPECT_EQ(qxQemSmooth(&dst, palette.get(), nullptr, nullptr, 0, 0, nullptr), QX_QEM_ERR_BAD_MODE);
  EXPECT_EQ(qxQemSmooth(&dst, src.get(), wrongMask.get(), nullptr, 0, 0, nullptr), QX_QEM_ERR_BAD_MASK);
  EXPECT_EQ(qxQemSmooth(nullptr, src.get(), nullptr, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_IMAGE);
  EXPECT_EQ(qxQemSmooth_VD(&dst, src.get(), nullptr, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_TABLE);
  EXPECT_EQ(dst, nullptr);
}

// zeroColumn has a usable divisor of 4, but its weights 1, 3, 4, 5 and 7 give 1 + 1 - 4 + 1 + 1 =
// 0. Colour smoothing must therefore refuse it, and gray smoothing must accept it.
TEST_F(FilterTest, CallerKernelsWithoutADivisorAreRefused) {
  Image gray = uniformImage(QX_MODE_GRAY256, 4, 4, 9);
  Image rgb = uniformImage(QX_MODE_RGB, 4, 4, 9);
  int16_t noDivisor[10] = {0, 1, 0, 1, 4, 1, 0, 1, 0, 0};
  // The first column of colour smoothing divides by w1 + w3 + w4 + w5 + w7.
  int16_t zeroColumn[10] = {1, 1, 1, 1, -4, 1, 1, 1, 1, 4};
  QX_ZEL_TAG* dst = nullptr;
  EXPECT_EQ(qxQemSmooth_VD(&dst, gray.get(), noDivisor, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_TABLE);
  EXPECT_EQ(qxQemSharpen_VD(&dst, rgb.get(), noDivisor, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_TABLE);
  EXPECT_EQ(qxQemSmooth_VD(&dst, rgb.get(), zeroColumn, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_TABLE);
  EXPECT_EQ(dst, nullptr);
  // Gray smoothing never divides by that sum.
  ASSERT_EQ(qxQemSmooth_VD(&dst, gray.get(), zeroColumn, nullptr, 0, 0, nullptr), 0);
  // This destination has no Image to own it, so it is released by hand.
  qxZelRelease(dst);
}

// The nine weights add up to the divisor 1800, so 459000 / 1800 gives back 255. A sum kept in 16
// bits would yield some other value.
TEST_F(FilterTest, CallerKernelSumsDoNotWrap) {
  // 9 x 200 x 255 = 459000 would wrap in 16 bits.
  int16_t heavy[10] = {200, 200, 200, 200, 200, 200, 200, 200, 200, 1800};
  for (int16_t mode : {QX_MODE_GRAY256, QX_MODE_RGB}) {
    Image src = uniformImage(mode, 5, 3, 255);
    QX_ZEL_TAG* dst = nullptr;
    ASSERT_EQ(qxQemSmooth_VD(&dst, src.get(), heavy, nullptr, 0, 0, nullptr), 0);
    Image a(dst);
    // Cleared so that the second filter makes its own destination; the first one now belongs to a.
    dst = nullptr;
    ASSERT_EQ(qxQemSharpen_VD(&dst, src.get(), heavy, nullptr, 0, 0, nullptr), 0);
    Image b(dst);
    EXPECT_EQ(readAll(a.get()), readAll(src.get()));
    EXPECT_EQ(readAll(b.get()), readAll(src.get()));
  }
}

TEST_F(FilterTest, CallerKernelWithoutDestinationWorksInPlace) {
  Image src = grayImage({{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}});
  // The in-place call overwrites src, so the reference result is computed from a twin with the
  // same pixels.
  Image copy = grayImage({{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}});
  QX_ZEL_TAG* viaDst = nullptr;
  ASSERT_EQ(qxQemSmooth_VD(&viaDst, copy.get(), smoothKernel, nullptr, 0, 0, nullptr), 0);
  Image owned(viaDst);
  ASSERT_EQ(qxQemSmooth_VD(nullptr, src.get(), smoothKernel, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(readAll(src.get()), readAll(viaDst));
  // The sum is 20 + 50 + 240 + 70 + 100 = 480, so the pixel stays at 60. On this even slope the
  // centre check alone says little; the comparison of all rows above carries the test.
  EXPECT_EQ(grayAt(src.get(), 1, 1), (20 + 50 + 4 * 60 + 70 + 100) / 8);
}

TEST_F(FilterTest, SmoothCallerKernelStoresTheLowByteAndColourFirstColumnRule) {
  // w0..w2 row below, w3..w5 own row, w6..w8 row above.
  int16_t k[10] = {0, 2, 0, 0, 1, 3, 0, 1, 0, 1};
  Image src = grayImage({{0, 0, 0}, {0, 100, 0}, {0, 100, 0}});
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemSmooth_VD(&dst, src.get(), k, nullptr, 0, 0, nullptr), 0);
  Image owned(dst);
  // 300 is stored as 300 - 256 = 44, where clamping would give 255.
  EXPECT_EQ(grayAt(dst, 1, 1), (2 * 100 + 100) & 0xFF);  // no clamping

  Image rgb = uniformImage(QX_MODE_RGB, 3, 3, 0);
  auto put = [&](int32_t x, int32_t y, uint8_t v) {
    uint8_t px[4] = {9, v, v, v};
    qxZelPutPixel(rgb.get(), x, y, px);
  };
  put(0, 0, 10), put(0, 1, 20), put(1, 1, 30), put(0, 2, 40);
  // The corner weights of 5 and the divisor 1 are there to be noticed if used. In the first colour
  // column neither counts: (80 + 40 + 90 + 40) / 11 = 250 / 11 = 22.
  int16_t k2[10] = {5, 2, 5, 1, 1, 3, 5, 4, 5, 1};
  QX_ZEL_TAG* c = nullptr;
  ASSERT_EQ(qxQemSmooth_VD(&c, rgb.get(), k2, nullptr, 0, 0, nullptr), 0);
  Image oc(c);
  // (w1 x below + (w3 + w4) x p + w5 x right + w7 x above) / (w1 + w3 + w4 + w5 + w7)
  EXPECT_EQ(readRow(c, 1)[1], (2 * 40 + 2 * 20 + 3 * 30 + 4 * 10) / 11);
}

// A negative size behaves like a window of one pixel and copies the source. An even size leans to
// the left: with size 2, column 1 is (0 + 10) / 2 = 5, and column 0 averages itself with itself.
TEST_F(FilterTest, AverageSizeRules) {
  Image src = grayImage({{0, 10, 20, 30}, {40, 50, 60, 70}});
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemAverage(&dst, src.get(), nullptr, -3, nullptr, 0, 0, nullptr), 0);
  Image same(dst);
  EXPECT_EQ(readAll(dst), readAll(src.get()));
  Image row = grayImage({{0, 10, 20, 30}});
  dst = nullptr;
  ASSERT_EQ(qxQemAverage(&dst, row.get(), nullptr, 2, nullptr, 0, 0, nullptr), 0);
  Image two(dst);
  // Windows cover x - 1 and x (column -1 reads column 0).
  EXPECT_EQ(readRow(dst, 0), (std::vector<uint8_t>{0, 5, 15, 25}));
}

// Both 90s stand out from their surroundings by 80, well over the threshold of 20, but the one in
// the last column is left alone because outer columns are not filtered.
TEST_F(FilterTest, DespeckleReplacesSpecksAndKeepsTheOuterColumns) {
  Image src = grayImage({{10, 10, 10, 10}, {10, 90, 10, 90}, {10, 10, 10, 10}});
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemDespeckle(&dst, src.get(), nullptr, 20, nullptr, 0, 0, nullptr), 0);
  Image owned(dst);
  EXPECT_EQ(grayAt(dst, 1, 1), 10);
  EXPECT_EQ(grayAt(dst, 3, 1), 90);  // last column kept
}

// 8191 pixels of 4 bytes are 32764 bytes, about the most a signed 16-bit offset can reach. The
// speck at column 100 lies below that limit and the one at 8500, byte 34000 onwards, above it;
// both must go.
TEST_F(FilterTest, DespeckleHandlesColourRowsWiderThan8191Pixels) {
  const int32_t w = 9000;
  Image src = uniformImage(QX_MODE_RGB, w, 3, 50);
  std::vector<uint8_t> row = readRow(src.get(), 1);
  for (int32_t x : {100, 8500}) row[static_cast<size_t>(x) * 4 + 2] = 250;
  qxZelPutHorLine(src.get(), 0, w - 1, 1, row.data());
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemDespeckle(&dst, src.get(), nullptr, 30, nullptr, 0, 0, nullptr), 0);
  Image owned(dst);
  auto out = readRow(dst, 1);
  EXPECT_EQ(out[100 * 4 + 2], 50);
  EXPECT_EQ(out[8500 * 4 + 2], 50);
  EXPECT_EQ(out[8500 * 4], 9);  // byte 0 is a channel too, here unchanged
}

// Shared by the callback and the test below, which clears it before the run.
std::vector<int32_t> reports;
int16_t record(int32_t current, int32_t, int32_t, void*) {
  reports.push_back(current);
  return 0;
}
// An answer of 0 lets the filter go on. Any other value stops it and becomes the filter's own
// answer, so 77 can be told from a library error.
int16_t stopAt50(int32_t current, int32_t, int32_t, void*) { return current >= 50 ? 77 : 0; }

TEST_F(FilterTest, ProgressRunsFromStartToEndAndAnAnswerStops) {
  Image src = uniformImage(QX_MODE_GRAY256, 8, 20, 5);
  QX_ZEL_TAG* dst = nullptr;
  reports.clear();
  ASSERT_EQ(qxQemSmooth(&dst, src.get(), nullptr, record, 0, 100, nullptr), 0);
  qxZelRelease(dst);
  // Asserted, not just expected, because front() and back() need a list that is not empty. Three
  // reports mean at least one between the first and the last.
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports.front(), 0);
  EXPECT_EQ(reports.back(), 100);
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));

  dst = nullptr;
  EXPECT_EQ(qxQemSmooth(&dst, src.get(), nullptr, stopAt50, 0, 100, nullptr), 77);
  EXPECT_EQ(dst, nullptr);  // the destination the call made is released
  // dst can be passed on as it is, since the stopped call before left it null.
  EXPECT_EQ(qxQemAverage(&dst, src.get(), nullptr, 3, stopAt50, 0, 100, nullptr), 77);
  EXPECT_EQ(dst, nullptr);
}

}  // namespace
