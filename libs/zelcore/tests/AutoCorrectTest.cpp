// Automatic exposure, focus, automatic enhancement and colour-cast removal.
#include "libs/zelcore/tests/EnhanceSupport.h"

#include <cstdlib>

namespace {

using namespace zeltest;

class AutoCorrectTest : public ZelTest {};

// Holds for one-byte modes: a pixel is one byte there, so cutting the stored row to the width
// leaves the pixels and drops whatever follows the last one.
std::vector<uint8_t> grayValues(QX_ZEL_TAG* image, int32_t y) {
  auto row = storedRow(image, y);
  row.resize(static_cast<size_t>(image->width));
  return row;
}

// Saturation here is 100 * (max - min) / (max + min) of the sampled colour. For 126, 74, 74 that
// is 52 / 200 = 26, refused; for 125, 75, 75 it is 50 / 200 = 25, accepted. A sample without any
// tint gets the same 5100 as one that is too strong.
TEST_F(AutoCorrectTest, TintRemovalAcceptsOnlySlightlyTintedSamples) {
  struct Case {
    Pixel sample;
    int16_t status;
  };
  const Case cases[] = {
      {{0, 120, 120, 120}, 5100},  // gray: nothing to remove
      {{0, 200, 50, 50}, 5100},    // strongly coloured
      {{0, 126, 74, 74}, 5100},    // saturation 26
      {{0, 125, 75, 75}, 0},       // saturation 25
      {{0, 130, 120, 120}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.sample[1]));
    // The sample point (4, 3) is the centre, as far as possible from the black and the white
    // corner, so the sampled surroundings hold one colour. The corners are there to show that
    // black and white come through unchanged.
    Image src = pixelImage(QX_MODE_RGB, 9, 7, [&](int32_t x, int32_t y) -> Pixel {
      if (x == 0 && y == 0) return {0, 0, 0, 0};
      if (x == 8 && y == 6) return {0, 255, 255, 255};
      return c.sample;
    });
    QX_ZEL_TAG* dst = nullptr;
    ASSERT_EQ(qxQemColorTintRemove(&dst, src.get(), nullptr, 4, 3, nullptr, 0, 0, nullptr), c.status);
    if (c.status) {
      EXPECT_EQ(dst, nullptr);  // the destination it made is gone
      continue;
    }
    // From here the wrapper owns the destination, which is why no release follows. The refused
    // cases leave the loop earlier, with nothing to own.
    Image out(dst);
    const int32_t mx = std::max({c.sample[1], c.sample[2], c.sample[3]});
    const int32_t mn = std::min({c.sample[1], c.sample[2], c.sample[3]});
    // The tinted pixel keeps its lightness and loses its colour: half of max + min, rounded up.
    // 125 and 75 give 201 >> 1 = 100, and 130 and 120 give 251 >> 1 = 125.
    const uint8_t gray = static_cast<uint8_t>((mx + mn + 1) >> 1);
    EXPECT_EQ(pixelAt(out.get(), 4, 3), (Pixel{0, gray, gray, gray}));
    EXPECT_EQ(pixelAt(out.get(), 0, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(out.get(), 8, 6), (Pixel{0, 255, 255, 255}));
  }
}

TEST_F(AutoCorrectTest, TintRemovalChecks) {
  Image rgb = uniformImage(QX_MODE_RGB, 5, 5, {0, 130, 120, 120});
  Image gray = makeImage(QX_MODE_GRAY256, 5, 5);
  Image badMask = makeImage(QX_MODE_GRAY256, 5, 4);
  QX_ZEL_TAG* dst = nullptr;
  EXPECT_EQ(qxQemColorTintRemove(&dst, nullptr, nullptr, 1, 1, nullptr, 0, 0, nullptr), 5001);
  // This call breaks two rules, a mask one row short and a gray image. The answer 5005 shows that
  // the mask is checked before the mode; the same image without a mask gives 5003.
  EXPECT_EQ(qxQemColorTintRemove(&dst, gray.get(), badMask.get(), 1, 1, nullptr, 0, 0, nullptr), 5005);
  EXPECT_EQ(qxQemColorTintRemove(&dst, gray.get(), nullptr, 1, 1, nullptr, 0, 0, nullptr), 5003);
  // Sample coordinates count from 0, so 5 is the first one outside a 5 x 5 image, across here and
  // down in the next call.
  EXPECT_EQ(qxQemColorTintRemove(&dst, rgb.get(), nullptr, 5, 1, nullptr, 0, 0, nullptr), 5006);
  EXPECT_EQ(qxQemColorTintRemove(&dst, rgb.get(), nullptr, 1, 5, nullptr, 0, 0, nullptr), 5006);
  EXPECT_EQ(dst, nullptr);
  // A corner sample averages only the pixels inside; in place without a
  // destination.
  ASSERT_EQ(qxQemColorTintRemove(nullptr, rgb.get(), nullptr, 0, 0, nullptr, 0, 0, nullptr), 0);
  // The pixel read is the corner opposite the sample, so the correction reached the whole image
  // and not just the sampled spot.
  EXPECT_EQ(pixelAt(rgb.get(), 4, 4), (Pixel{0, 125, 125, 125}));
}

// The expected values follow from the mean of the four direct neighbours. At focus 100 a pixel
// moves away from that mean by twice the difference; at -100 it becomes the mean. For (1, 1) the
// mean is (200 + 140 + 100 + 100) / 4 = 135, which gives 100 - 2 * 35 = 30 when sharpening and 135
// when softening. The bump has mean 100, hence 140 + 2 * 40 = 220, or 100.
TEST_F(AutoCorrectTest, FocusSharpensSoftensAndKeepsOuterColumns) {
  struct Case {
    int16_t focus;
    uint8_t bump, beside, above, edge;
  };
  // A 140 bump at (2, 1) and a 200 at the left edge (0, 1) on 100.
  const Case cases[] = {{0, 140, 100, 100, 200}, {100, 220, 30, 80, 200}, {-100, 100, 135, 110, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    Image src = grayImage(5, 3, [](int32_t x, int32_t y) {
      if (y == 1 && x == 2) return 140;
      if (y == 1 && x == 0) return 200;
      return 100;
    });
    QX_ZEL_TAG* dst = nullptr;
    ASSERT_EQ(qxQemImageFocus(&dst, src.get(), nullptr, c.focus, nullptr, 0, 0, nullptr), 0);
    Image out(dst);
    auto row1 = grayValues(out.get(), 1);
    EXPECT_EQ(row1[2], c.bump);
    EXPECT_EQ(row1[1], c.beside);
    // The outer column has no left neighbour and is copied, so 200 is expected at every focus
    // value.
    EXPECT_EQ(row1[0], c.edge);
    EXPECT_EQ(grayValues(out.get(), 0)[2], c.above);  // row 0's row above is itself
  }
}

TEST_F(AutoCorrectTest, FocusHonoursMaskAndFiltersEveryByteOfRgb) {
  Image src = pixelImage(QX_MODE_RGB, 4, 3, [](int32_t x, int32_t y) -> Pixel {
    return x == 1 && y == 1 ? Pixel{140, 140, 140, 140} : Pixel{100, 100, 100, 100};
  });
  // A mask value of 0 selects a pixel and any other value protects it. Column 2 is chosen because
  // it lies next to the bump and is not an outer column: unmasked, (2, 1) would have mean 110 and
  // become 100 - 2 * 10 = 80.
  Image mask = grayImage(4, 3, [](int32_t x, int32_t) { return x == 2 ? 1 : 0; });
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemImageFocus(&dst, src.get(), mask.get(), 100, nullptr, 0, 0, nullptr), 0);
  Image out(dst);
  // Byte 0 is sharpened like the three colour bytes, so all four go from 140 to 220.
  EXPECT_EQ(pixelAt(out.get(), 1, 1), (Pixel{220, 220, 220, 220}));
  EXPECT_EQ(pixelAt(out.get(), 2, 1), (Pixel{100, 100, 100, 100}));  // not selected
}

TEST_F(AutoCorrectTest, FocusAbortReleasesTheDestinationItMade) {
  Image src = grayImage(8, 50, [](int32_t x, int32_t y) { return (x * 31 + y * 7) % 256; });
  QX_ZEL_TAG* dst = nullptr;
  // The counter is static and outlives each test, so it must be cleared before every run that uses
  // the callback. Otherwise the stop would depend on which tests ran before.
  StopAfterFirst::calls = 0;
  // The callback's own value comes back as the status. The 50 rows give the filter work to do
  // between reports, so that it is stopped with its destination already made.
  EXPECT_EQ(qxQemImageFocus(&dst, src.get(), nullptr, 50, StopAfterFirst::proc, 0, 1000, nullptr), 77);
  EXPECT_EQ(dst, nullptr);
  // One- and two-row images run with start and end reports.
  for (int32_t h : {1, 2}) {
    Image tiny = grayImage(3, h, [](int32_t, int32_t) { return 9; });
    StopAfterFirst::calls = 0;
    ASSERT_EQ(qxQemImageFocus(&dst, tiny.get(), nullptr, 50, nullptr, 0, 100, nullptr), 0);
    qxZelRelease(dst);
    // The pointer still names the released image. It must be null again before the next round, so
    // that the call makes a new destination instead of writing through it.
    dst = nullptr;
  }
}

TEST_F(AutoCorrectTest, ExposureStretchesANarrowRange) {
  // Levels 100..150, strength 0: only the stretch acts.
  Image src = grayImage(51, 4, [](int32_t x, int32_t) { return 100 + x; });
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemAutoExposure(&dst, src.get(), 1, 0.0f, nullptr, 0, 0, nullptr), 0);
  Image out(dst);
  auto row = grayValues(out.get(), 2);
  // The input range 100 to 150 is spread linearly over 20 to 234, which is 214 / 50 = 4.28 levels
  // per step. The middle level 125 lands on 20 + 25 * 4.28 = 127.
  EXPECT_EQ(row[0], 20);
  EXPECT_EQ(row[25], 127);
  EXPECT_EQ(row[50], 234);
}

TEST_F(AutoCorrectTest, ExposureOfAWideRangeAtStrengthZeroKeepsLevels) {
  Image src = grayImage(256, 2, [](int32_t x, int32_t) { return x; });
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemAutoExposure(&dst, src.get(), 1, 0.0f, nullptr, 0, 0, nullptr), 0);
  Image out(dst);
  auto row = grayValues(out.get(), 1);
  // Each column holds its own number as level, so the index is also the expected value. Levels 253
  // and 254 are left unchecked, and 255 is expected to lose one level.
  for (int v = 0; v <= 252; ++v) ASSERT_EQ(row[v], v);
  EXPECT_EQ(row[255], 254);

  // Colour: gray stays gray, colours keep their hue; byte 0 becomes 0.
  Image rgb = pixelImage(QX_MODE_ARGB, 256, 3, [](int32_t x, int32_t y) -> Pixel {
    // One coloured pixel in an otherwise gray ramp hardly alters the histogram, so the levels are
    // mapped much as in the gray case above.
    if (y == 1 && x == 10) return {77, 200, 100, 50};
    return {77, uint8_t(x), uint8_t(x), uint8_t(x)};
  });
  QX_ZEL_TAG* cd = nullptr;
  ASSERT_EQ(qxQemAutoExposure(&cd, rgb.get(), 1, 0.0f, nullptr, 0, 0, nullptr), 0);
  Image cout(cd);
  EXPECT_EQ(pixelAt(cout.get(), 100, 0), (Pixel{0, 100, 100, 100}));
  Pixel p = pixelAt(cout.get(), 10, 1);
  EXPECT_EQ(p[0], 0);
  // Colours may drift by up to 3 levels, while the gray pixel above has to match exactly.
  EXPECT_NEAR(p[1], 200, 3);
  EXPECT_NEAR(p[2], 100, 3);
  EXPECT_NEAR(p[3], 50, 3);
}

TEST_F(AutoCorrectTest, ExposureStrengthFlattensTheHistogram) {
  // Most pixels dark, a few spread over the range.
  Image src = grayImage(256, 10, [](int32_t x, int32_t y) { return y == 0 ? x : 10 + x / 16; });
  QX_ZEL_TAG* weak = nullptr;
  QX_ZEL_TAG* strong = nullptr;
  ASSERT_EQ(qxQemAutoExposure(&weak, src.get(), 1, 0.0f, nullptr, 0, 0, nullptr), 0);
  ASSERT_EQ(qxQemAutoExposure(&strong, src.get(), 1, 1.0f, nullptr, 0, 0, nullptr), 0);
  Image w(weak), s(strong);
  auto a = grayValues(w.get(), 5), b = grayValues(s.get(), 5);
  // Row 5 is one of the crowded rows, going from level 10 to 25 in the source. Its two ends must
  // lie more than twice as far apart at full strength as at strength 0.
  EXPECT_GT(b[255] - b[0], (a[255] - a[0]) * 2);  // the crowded levels spread apart
}

TEST_F(AutoCorrectTest, EnhancementIsExposureThenFocus) {
  Image src = pixelImage(QX_MODE_RGB, 20, 12, [](int32_t x, int32_t y) -> Pixel {
    // The channels reach at most 117, 114 and 121, so none of the casts wraps.
    return {0, uint8_t(60 + x * 3), uint8_t(70 + y * 4), uint8_t(90 + (x ^ y))};
  });
  QX_ZEL_TAG* both = nullptr;
  ASSERT_EQ(qxQemAutoEnhancement(&both, src.get(), 0.8f, 40, nullptr, 0, 0, nullptr), 0);
  QX_ZEL_TAG* exposed = nullptr;
  ASSERT_EQ(qxQemAutoExposure(&exposed, src.get(), 1, 0.8f, nullptr, 0, 0, nullptr), 0);
  // A null destination makes the focus work in place on the exposed image. Strength and focus must
  // equal those of the combined call, because the results are compared byte for byte.
  ASSERT_EQ(qxQemImageFocus(nullptr, exposed, nullptr, 40, nullptr, 0, 0, nullptr), 0);
  Image a(both), b(exposed);
  EXPECT_EQ(allRows(a.get()), allRows(b.get()));
}

TEST_F(AutoCorrectTest, ModesRefused) {
  QX_ZEL_TAG* dst = nullptr;
  // One shared null pointer serves all these calls. The check at the end therefore covers each of
  // them: a refused mode must not leave a destination behind.
  for (int16_t mode : {QX_MODE_PAL256, QX_MODE_RGB48, QX_MODE_GRAY16BIT, QX_MODE_BILEVEL}) {
    Image img = makeImage(mode, 4, 4);
    EXPECT_EQ(qxQemAutoExposure(&dst, img.get(), 0, 0, nullptr, 0, 0, nullptr), 5003);
    EXPECT_EQ(qxQemAutoEnhancement(&dst, img.get(), 0, 0, nullptr, 0, 0, nullptr), 5003);
    EXPECT_EQ(qxQemImageFocus(&dst, img.get(), nullptr, 10, nullptr, 0, 0, nullptr), 5003);
  }
  EXPECT_EQ(qxQemAutoExposure(&dst, nullptr, 0, 0, nullptr, 0, 0, nullptr), 5001);
  EXPECT_EQ(dst, nullptr);
}

}  // namespace
