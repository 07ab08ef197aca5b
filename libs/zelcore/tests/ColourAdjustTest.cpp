// Saturation, tints, range-wise HSL changes, change hue, colour temperature.
#include "libs/zelcore/tests/EnhanceSupport.h"

#include <cmath>
#include <functional>

namespace {

using namespace zeltest;

// Checks colour adjustments by the exact bytes they give, both in the lookup tables they build and
// in whole images. Image tests mostly go through one helper, which makes a small uniform RGB
// picture, lets the adjustment create the destination and hands back one pixel as a leading byte,
// red, green and blue. Table tests fill a local buffer and read it directly. The closing tests run
// the adjustments through one list of calls for refusals, masks and palettes, then stop one
// halfway; a refused or stopped call has to leave the destination pointer null.
class ColourAdjustTest : public ZelTest {};

// The destination starts null, so the adjustment has to create it. The pixel read back is (1, 1),
// in the second row, so a call that handled just the first row would show. When no image comes
// back the result is an empty Pixel, and the caller's comparison fails instead of reading through
// null.
Pixel through(std::function<int16_t(QX_ZEL_TAG**, QX_ZEL_TAG*)> call, Pixel p) {
  Image src = uniformImage(QX_MODE_RGB, 3, 2, p);
  QX_ZEL_TAG* dst = nullptr;
  EXPECT_EQ(call(&dst, src.get()), 0);
  Image out(dst);
  return out ? pixelAt(out.get(), 1, 1) : Pixel{};
}

TEST_F(ColourAdjustTest, SaturationEnds) {
  auto sat = [](int16_t amount) {
    return [amount](QX_ZEL_TAG** d, QX_ZEL_TAG* s) {
      return qxQemSaturation(d, s, amount, nullptr, nullptr, 0, 0, nullptr);
    };
  };
  // (200, 100, 50): H 20, L 125, S 60.
  EXPECT_EQ(through(sat(-100), {9, 200, 100, 50}), (Pixel{9, 125, 125, 125}));
  EXPECT_EQ(through(sat(-300), {9, 200, 100, 50}), (Pixel{9, 125, 125, 125}));  // clamped to -100
  uint8_t r, g, b;
  // L 125 with S 120 percent spreads the channels by 125 * 1.2 = 150 to either side: red would
  // reach 275 and blue -25, hence the clamping. The expected pixel comes from the HLS routine
  // itself, so this checks the doubling and not the colour formula.
  xUtilHLSToRGB(20, 125, 120, &r, &g, &b);  // S doubled, channels clamped
  EXPECT_EQ(through(sat(100), {9, 200, 100, 50}), (Pixel{9, r, g, b}));
  EXPECT_EQ(through(sat(100), {9, 80, 80, 80}), (Pixel{9, 80, 80, 80}));  // gray kept
}

TEST_F(ColourAdjustTest, TintTables) {
  struct Case {
    int16_t tint;
    double gamma;  // 0: identity
  };
  const Case cases[] = {{0, 0}, {100, 2.0}, {-100, 0.5}, {300, 2.0}, {-32768, 0.5}, {32767, 2.0}};
  for (const Case& c : cases) {
    // Green stays 0 in each case, so a tint that leaked from one channel into its neighbours would
    // show up at once.
    const int16_t tint[3] = {c.tint, 0, c.tint};
    uint8_t table[768];
    xxTableColorTint(tint, table);
    for (int v = 0; v < 256; ++v) {
      int expected = v;
      // The ends 0 and 255 stay fixed. For v = 64, gamma 2.0 gives 255 * sqrt(64 / 255) + 0.5 =
      // 128.2, stored as 128; gamma 0.5 squares the fraction instead and gives 16.
      if (c.gamma != 0 && v > 0 && v < 255) expected = static_cast<int>(255 * std::pow(v / 255.0, 1 / c.gamma) + 0.5);
      // A tolerance of 0 asks for the exact integer. The table is interleaved: the three channels
      // of level v sit at 3 * v, 3 * v + 1 and 3 * v + 2.
      ASSERT_NEAR(table[3 * v], expected, 0) << c.tint << " at " << v;
      ASSERT_EQ(table[3 * v + 1], v);  // green tint 0
      ASSERT_EQ(table[3 * v + 2], table[3 * v]);
    }
  }
  // Positive brightens, negative darkens.
  const int16_t up[3] = {40, -40, 0};
  uint8_t table[768];
  xxTableColorTint(up, table);
  EXPECT_GT(table[3 * 128], 128);
  EXPECT_LT(table[3 * 128 + 1], 128);
}

TEST_F(ColourAdjustTest, TintFromHueAndSaturation) {
  struct Case {
    uint16_t hue;
    float saturation;
    int16_t r, g, b;
  };
  // With saturation 0 the hue must not matter, which is why 0 and 200 both expect no tint. At hue
  // 0 green and blue are pulled down equally while red rises.
  const Case cases[] = {{0, 0.0f, 0, 0, 0}, {200, 0.0f, 0, 0, 0}, {0, 0.3f, 60, -29, -29}};
  for (const Case& c : cases) {
    int16_t t[3];
    xColorTintFromHS(c.hue, c.saturation, t);
    EXPECT_EQ(t[0], c.r) << c.hue;
    EXPECT_EQ(t[1], c.g) << c.hue;
    EXPECT_EQ(t[2], c.b) << c.hue;
  }
  int16_t t[3];
  xColorTintFromHS(400, 0.9f, t);  // beyond a turn and beyond the 8-bit code: still tints
  // The array starts uninitialised, so the call has to fill all three entries; the test fixes
  // their range, not their values.
  for (int16_t v : t) {
    EXPECT_GE(v, -100);
    EXPECT_LE(v, 100);
  }
  // Saturation 0 leaves the image as it is.
  Pixel p = through([](QX_ZEL_TAG** d, QX_ZEL_TAG* s) {
    return qxQemColorTintAddByHS(d, s, 90, 0.0f, nullptr, nullptr, 0, 0, nullptr);
  }, {3, 10, 128, 250});
  EXPECT_EQ(p, (Pixel{3, 10, 128, 250}));
}

TEST_F(ColourAdjustTest, HslRangesBlendAndGrayGridPointsStay) {
  int16_t hue[7] = {}, light[7] = {};
  // Slot 0 of each array is the master value that acts on all hues, and slot 1 belongs to red.
  int16_t redOnly[7] = {0, -100, 0, 0, 0, 0, 0};
  int16_t masterHalf[7] = {-50, 0, 0, 0, 0, 0, 0};
  HSL_ENHANCE ranges{hue, redOnly, light, nullptr};
  HSL_ENHANCE master{hue, masterHalf, light, nullptr};
  // Hue 30 lies halfway between red and yellow: half the red value.
  uint8_t a[3] = {255, 128, 0}, b[3] = {255, 128, 0};
  // Both calls change their colour in place. Red at -100 with weight one half is -50, the same as
  // the master at -50, so the two results must agree.
  xHSLEPartialPixSatEnhance8(&ranges, &a[0], &a[1], &a[2]);
  xHSLEPartialPixSatEnhance8(&master, &b[0], &b[1], &b[2]);
  EXPECT_EQ(std::vector<uint8_t>(a, a + 3), std::vector<uint8_t>(b, b + 3));
  // Without this, two calls that did nothing would also compare equal.
  EXPECT_NE(a[0], 255);

  std::vector<uint8_t> table(kColourTableBytes);
  int16_t strong[7] = {60, 0, 0, 0, 0, 0, 0};
  HSL_ENHANCE shift{strong, redOnly, light, nullptr};
  xxTableColorTintHSL(&shift, table.data());
  for (int i = 0; i < 16; ++i) {
    // The table holds 16 x 16 x 16 colours in steps of 17, with red varying fastest and blue
    // slowest. Equal indexes pick the gray diagonal, which has no hue to shift and no saturation
    // to reduce.
    const uint8_t* p = &table[((i * 16 + i) * 16 + i) * 3];
    EXPECT_EQ(p[0], i * 17);
    EXPECT_EQ(p[2], i * 17);
  }
  // Grid colours come back exactly; a colour near a gray grid point moves.
  uint8_t r = 34, g = 51, bl = 255;
  // The lookup overwrites its inputs. 34, 51 and 255 are 2, 3 and 15 steps of 17, so the colour
  // falls exactly on a grid point and the stored entry must come back unmixed.
  xxxHSLFindeValueFromMap(table.data(), &r, &g, &bl);
  const uint8_t* grid = &table[((15 * 16 + 3) * 16 + 2) * 3];
  EXPECT_EQ(r, grid[0]);
  EXPECT_EQ(g, grid[1]);
  EXPECT_EQ(bl, grid[2]);
  uint8_t nr = 70, ng = 68, nb = 68;
  xxxHSLFindeValueFromMap(table.data(), &nr, &ng, &nb);
  EXPECT_FALSE(nr == 70 && ng == 68 && nb == 68);
}

TEST_F(ColourAdjustTest, HslEnhancementThroughTheFrame) {
  int16_t values[21] = {};
  // The 21 values are three groups of seven: hue from 0, saturation from 7, lightness from 14,
  // each led by its master value.
  values[14] = 50;  // master lightness
  Pixel p = through([&](QX_ZEL_TAG** d, QX_ZEL_TAG* s) {
    return qxQemHSLEnhancement(d, s, values, nullptr, nullptr, 0, 0, nullptr);
  }, {0, 255, 0, 0});
  EXPECT_EQ(p, (Pixel{0, 255, 128, 128}));  // red halfway to white
  Image src = uniformImage(QX_MODE_RGB, 2, 2, {0, 1, 2, 3});
  QX_ZEL_TAG* dst = nullptr;
  EXPECT_EQ(qxQemHSLEnhancement(&dst, src.get(), nullptr, nullptr, nullptr, 0, 0, nullptr), 5006);
  EXPECT_EQ(dst, nullptr);
}

TEST_F(ColourAdjustTest, ChangeHue) {
  uint8_t red[3] = {255, 0, 0};
  uint8_t pale[3] = {200, 100, 100};
  auto change = [](uint8_t* colour, int16_t withSat) {
    return [colour, withSat](QX_ZEL_TAG** d, QX_ZEL_TAG* s) {
      // The mask comes before the target colour here, whereas the other adjustments take it after
      // their values.
      return qxQemChangeHue(d, s, nullptr, colour, withSat, nullptr, 0, 0, nullptr);
    };
  };
  // Blue keeps its own full saturation and lightness and takes only the hue of the target, which
  // gives pure red.
  EXPECT_EQ(through(change(red, 0), {0, 0, 0, 255}), (Pixel{0, 255, 0, 0}));
  const Pixel gray = through(change(red, 0), {0, 102, 102, 102});
  EXPECT_TRUE(gray[1] == gray[2] && gray[2] == gray[3]);
  // One level of slack allows for rounding on the way to hue, lightness and saturation and back.
  EXPECT_NEAR(gray[1], 102, 1);
  // With its saturation the target tints gray too.
  const Pixel tinted = through(change(pale, 1), {0, 102, 102, 102});
  EXPECT_GT(tinted[1], tinted[2]);
  EXPECT_EQ(tinted[2], tinted[3]);
  Image src = uniformImage(QX_MODE_RGB, 2, 2, {0, 1, 2, 3});
  QX_ZEL_TAG* dst = nullptr;
  EXPECT_EQ(qxQemChangeHue(&dst, src.get(), nullptr, nullptr, 0, nullptr, 0, 0, nullptr), 5006);
}

TEST_F(ColourAdjustTest, ColourTemperaturePlanes) {
  uint8_t map[768];
  xxTableColorTemperature(5000, 5000, map);
  // Equal source and target temperatures change nothing. Unlike the tint table this map is planar:
  // 256 red bytes, then 256 green, then 256 blue.
  for (int i = 0; i < 768; ++i) ASSERT_EQ(map[i], i % 256);
  // Beyond the table's ends the nearest end acts.
  uint8_t low[768], end[768];
  xxTableColorTemperature(500, 6500, low);
  xxTableColorTemperature(1000, 6500, end);
  EXPECT_EQ(std::vector<uint8_t>(low, low + 768), std::vector<uint8_t>(end, end + 768));
  // Above the table (up to the field's 65535 K) the last row acts, never the first.
  uint8_t high[768], last[768];
  xxTableColorTemperature(25000, 6500, last);
  // 32768 is the first value that turns negative when held in a signed 16-bit integer, which would
  // then select the wrong end of the table.
  for (uint16_t kelvin : {uint16_t(32768), uint16_t(40000), uint16_t(65535)}) {
    xxTableColorTemperature(kelvin, 6500, high);
    EXPECT_EQ(std::vector<uint8_t>(high, high + 768), std::vector<uint8_t>(last, last + 768)) << kelvin;
  }
  // The two ends have to differ, or the comparisons above could not tell which row was used.
  EXPECT_NE(std::vector<uint8_t>(last, last + 768), std::vector<uint8_t>(end, end + 768));
  // Toward a lower temperature the light turns warmer: blue drops below red.
  xxTableColorTemperature(6500, 3000, map);
  EXPECT_GT(map[128], map[512 + 128]);
  xxTableColorTemperature(3000, 6500, map);
  EXPECT_LT(map[128], map[512 + 128]);
}

// Every adjustment: modes 3 and 5 through the palette, 8 and 9 by rows,
// others refused; the order of the checks.
TEST_F(ColourAdjustTest, ModesAndChecks) {
  int16_t values[21] = {};
  // Slot 7 is the master saturation, so the HSL call in the list turns its colours gray.
  values[7] = -100;
  uint8_t blue[3] = {0, 0, 255};
  using Call = std::function<int16_t(QX_ZEL_TAG**, QX_ZEL_TAG*, QX_ZEL_TAG*)>;
  const std::vector<Call> calls = {
      [](QX_ZEL_TAG** d, QX_ZEL_TAG* s, QX_ZEL_TAG* m) { return qxQemSaturation(d, s, -100, m, nullptr, 0, 0, nullptr); },
      [](QX_ZEL_TAG** d, QX_ZEL_TAG* s, QX_ZEL_TAG* m) {
        return qxQemColorTintAddByRGB(d, s, -50, 0, 50, m, nullptr, 0, 0, nullptr);
      },
      [](QX_ZEL_TAG** d, QX_ZEL_TAG* s, QX_ZEL_TAG* m) {
        return qxQemColorTintAddByHS(d, s, 120, 0.3f, m, nullptr, 0, 0, nullptr);
      },
      [&](QX_ZEL_TAG** d, QX_ZEL_TAG* s, QX_ZEL_TAG* m) {
        return qxQemHSLEnhancement(d, s, values, m, nullptr, 0, 0, nullptr);
      },
      [&](QX_ZEL_TAG** d, QX_ZEL_TAG* s, QX_ZEL_TAG* m) {
        return qxQemChangeHue(d, s, m, blue, 0, nullptr, 0, 0, nullptr);
      },
      [](QX_ZEL_TAG** d, QX_ZEL_TAG* s, QX_ZEL_TAG* m) {
        return qxQemLightAdjustment(d, s, 6500, 3000, m, nullptr, 0, 0, nullptr);
      },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    QX_ZEL_TAG* dst = nullptr;
    EXPECT_EQ(calls[i](&dst, nullptr, nullptr), 5001);
    for (int16_t mode : {QX_MODE_BILEVEL, QX_MODE_GRAY16LEVEL, QX_MODE_GRAY256, QX_MODE_RGB48, QX_MODE_GRAY16BIT}) {
      Image other = makeImage(mode, 4, 4);
      EXPECT_EQ(calls[i](&dst, other.get(), nullptr), 5003) << mode;
    }
    Image rgb = uniformImage(QX_MODE_RGB, 4, 4, {5, 200, 60, 30});
    Image badMask = makeImage(QX_MODE_GRAY256, 3, 4);
    EXPECT_EQ(calls[i](&dst, rgb.get(), badMask.get()), 5005);
    // The call below reuses this pointer and relies on it being null to get a new image.
    EXPECT_EQ(dst, nullptr);

    // A mask byte of 1 keeps its pixel; byte 0 selects.
    Image mask = grayImage(4, 4, [](int32_t x, int32_t) { return x == 0 ? 0 : 1; });
    ASSERT_EQ(calls[i](&dst, rgb.get(), mask.get()), 0);
    Image out(dst);
    EXPECT_NE(pixelAt(out.get(), 0, 2), (Pixel{5, 200, 60, 30}));
    EXPECT_EQ(pixelAt(out.get(), 1, 2), (Pixel{5, 200, 60, 30}));
    // The leading byte survives even in a pixel whose colour was changed.
    EXPECT_EQ(pixelAt(out.get(), 0, 2)[0], 5);

    // Palette image: the palette changes, the indexes do not.
    Image pal = makeImage(QX_MODE_PAL256, 4, 2);
    ASSERT_NE(pal->palette, nullptr);
    uint8_t* colours = pal->palette->colors;
    colours[0] = 200, colours[1] = 60, colours[2] = 30;
    paintBytes(pal.get(), [](int32_t k, int32_t) { return k % 2; });
    QX_ZEL_TAG* pd = nullptr;
    ASSERT_EQ(calls[i](&pd, pal.get(), nullptr), 0);
    Image pout(pd);
    EXPECT_EQ(storedRow(pout.get(), 1)[0], 0);
    EXPECT_EQ(storedRow(pout.get(), 1)[1], 1);
    const uint8_t* changed = pout->palette->colors;
    EXPECT_FALSE(changed[0] == 200 && changed[1] == 60 && changed[2] == 30);
    EXPECT_EQ(colours[0], 200);  // the source palette stays
  }
}

TEST_F(ColourAdjustTest, AbortReleasesTheDestinationItMade) {
  Image src = uniformImage(QX_MODE_RGB, 8, 600, {0, 10, 20, 30});
  QX_ZEL_TAG* dst = nullptr;
  // The counter is static and outlives a test, so it is reset before the call.
  StopAfterFirst::calls = 0;
  // The callback's own value, 77, comes back as the status.
  EXPECT_EQ(qxQemSaturation(&dst, src.get(), 50, nullptr, StopAfterFirst::proc, 0, 100, nullptr), 77);
  EXPECT_EQ(dst, nullptr);
}

}  // namespace
