// Variations, colour replacement, layer conversion, 3D edges and gradients.
#include "libs/zelcore/tests/EnhanceSupport.h"

#include <cstring>

namespace {

using namespace zeltest;

class EnhanceEffectsTest : public ZelTest {};

TEST_F(EnhanceEffectsTest, VariationPlanes) {
  uint8_t plane[256];
  xReCalculateMap(plane, 0, 0, 0, 0, 0);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(plane[i], i);
  // 100 x 2.55 truncates to 254.
  xReCalculateMap(plane, 100, 0, 0, 0, 0);
  EXPECT_EQ(plane[0], 0);
  EXPECT_EQ(plane[1], 128);
  for (int i = 2; i < 256; ++i) ASSERT_EQ(plane[i], 255);
  xReCalculateMap(plane, 0, -100, 0, 0, 0);
  for (int i = 0; i < 255; ++i) ASSERT_EQ(plane[i], 0);
  EXPECT_EQ(plane[255], 128);
  // Midtones lift or lower the middle, brightness shifts after contrast.
  xReCalculateMap(plane, 0, 0, 50, 0, 0);
  EXPECT_GT(plane[128], 128);
  xReCalculateMap(plane, 0, 0, -50, 0, 0);
  EXPECT_LT(plane[128], 128);
  xReCalculateMap(plane, 0, 0, 0, 10, 100);
  EXPECT_EQ(plane[127], 25);
  EXPECT_EQ(plane[128], 255);
  // Values far outside the usual range build a plane without faults.
  xReCalculateMap(plane, -32768, -32768, -32768, 32767, -32768);
  xReCalculateMap(plane, 100, 32767, 32767, -32768, 32767);
}

TEST_F(EnhanceEffectsTest, VariationsThroughTheFrame) {
  Image src = pixelImage(QX_MODE_RGB, 16, 2, [](int32_t x, int32_t) -> Pixel {
    return {9, uint8_t(x * 17), 34, uint8_t(255 - x * 17)};
  });
  int16_t levels[9] = {300, 0, 0, 0, 0, 0, 0, 0, 0};
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemVariations(&dst, src.get(), nullptr, levels, 0, 0, 0, nullptr, 0, 0, nullptr), 0);
  Image out(dst);
  EXPECT_EQ(levels[0], 100);  // lowered in the caller's array
  for (int x = 0; x < 16; ++x) {
    Pixel p = pixelAt(out.get(), x, 1);
    EXPECT_EQ(p[0], 9);
    if (x > 0) {
      EXPECT_EQ(p[1], 255);
    }
    EXPECT_NEAR(p[2], 34, 2);  // the saturation table may move a colour a level or two
    EXPECT_NEAR(p[3], 255 - x * 17, 2);
  }
  // Saturation -100: every colour becomes gray.
  int16_t none[9] = {};
  Image colour = uniformImage(QX_MODE_RGB, 4, 4, {0, 204, 51, 102});
  QX_ZEL_TAG* gray = nullptr;
  ASSERT_EQ(qxQemVariations(&gray, colour.get(), nullptr, none, 0, 0, -100, nullptr, 0, 0, nullptr), 0);
  Image g(gray);
  Pixel p = pixelAt(g.get(), 2, 2);
  EXPECT_EQ(p[1], p[2]);
  EXPECT_EQ(p[2], p[3]);
  EXPECT_EQ(qxQemVariations(&dst, colour.get(), nullptr, nullptr, 0, 0, 0, nullptr, 0, 0, nullptr), 5006);
}

TEST_F(EnhanceEffectsTest, ReplaceColorCounts) {
  // Red at every third pixel of a 10 x 6 image: 20 of them; the mask keeps
  // column 0 (which holds 2 red pixels) out.
  Image src = pixelImage(QX_MODE_ARGB, 10, 6, [](int32_t x, int32_t y) -> Pixel {
    return (y * 10 + x) % 3 == 0 ? Pixel{5, 255, 0, 0} : Pixel{5, 255, 0, 1};
  });
  Image mask = grayImage(10, 6, [](int32_t x, int32_t) { return x == 0 ? 255 : 0; });
  struct Case {
    uint16_t r, g, b;
    QX_ZEL_TAG* mask;
    int32_t count;
  };
  const Case cases[] = {{255, 0, 0, nullptr, 20}, {255, 0, 0, mask.get(), 18}, {255, 0, 1, nullptr, 40},
                        {0, 255, 0, nullptr, 0},  {511, 0, 0, nullptr, 0}};
  for (const Case& c : cases) {
    QX_ZEL_TAG* dst = nullptr;
    int32_t count = -1;
    ASSERT_EQ(qxQemReplaceColor(&dst, src.get(), c.mask, c.r, c.g, c.b, 0x1FF, 0x180, 7, &count, nullptr, 0, 0,
                                nullptr),
              0);
    Image out(dst);
    EXPECT_EQ(count, c.count) << c.r << "," << c.g << "," << c.b;
    int32_t changed = 0;
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 10; ++x) changed += pixelAt(out.get(), x, y) == Pixel{5, 0xFF, 0x80, 7};
    EXPECT_EQ(changed, c.count);
  }
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemReplaceColor(&dst, src.get(), nullptr, 255, 0, 0, 1, 2, 3, nullptr, nullptr, 0, 0, nullptr), 0);
  qxZelRelease(dst);
  Image gray = makeImage(QX_MODE_GRAY256, 4, 4);
  int32_t count = 3;
  dst = nullptr;
  EXPECT_EQ(qxQemReplaceColor(&dst, gray.get(), nullptr, 0, 0, 0, 1, 1, 1, &count, nullptr, 0, 0, nullptr), 5003);
  EXPECT_EQ(dst, nullptr);
}

TEST_F(EnhanceEffectsTest, LayerConversion) {
  Image src = pixelImage(QX_MODE_RGB, 3, 1, [](int32_t x, int32_t) -> Pixel {
    return x == 0 ? Pixel{1, 255, 255, 255} : x == 1 ? Pixel{1, 255, 255, 254} : Pixel{1, 0, 0, 0};
  });
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemReplaceColorForLayer(&dst, src.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  Image out(dst);
  EXPECT_EQ(pixelAt(out.get(), 0, 0), (Pixel{1, 0, 0, 0}));
  EXPECT_EQ(pixelAt(out.get(), 1, 0), (Pixel{1, 255, 255, 255}));
  EXPECT_EQ(pixelAt(out.get(), 2, 0), (Pixel{1, 255, 255, 255}));
}

// One row of 40 pixels of level 100 without a mask, direction 3 (rows,
// unlit side first), size 0: the first pixel +30, the last -60 or the
// reverse when sunken, then the whole image darkens by 40 or 5.
TEST_F(EnhanceEffectsTest, EdgesOnEveryPixelLayout) {
  struct Case {
    int16_t mode;
    uint8_t raised;
    int first, middle, last;
  };
  const Case cases[] = {
      {QX_MODE_RGB, 1, 100 - 30 - 40, 60, 100 + 60 - 40},   {QX_MODE_RGB, 0, 100 + 30 - 5, 95, 100 - 60 - 5},
      {QX_MODE_GRAY256, 1, 100 - 30 - 40, 60, 100 + 60 - 40}, {QX_MODE_RGB48, 1, 100 - 30 - 40, 60, 100 + 60 - 40},
      {QX_MODE_RGB48, 0, 100 + 30 - 5, 95, 100 - 60 - 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.raised);
    Image src = makeImage(c.mode, 40, 2);
    const int32_t bytes = c.mode == QX_MODE_GRAY256 ? 1 : c.mode == QX_MODE_RGB48 ? 6 : 4;
    paintBytes(src.get(), [&](int32_t k, int32_t) {
      if (k >= 40 * bytes) return 0;
      if (bytes == 4) return k % 4 == 0 ? 9 : 100;
      if (bytes == 6) return k % 2 == 0 ? 100 : 33;  // low bytes 33
      return 100;
    });
    QX_ZEL_TAG* dst = nullptr;
    ASSERT_EQ(qxQem3DEffect(&dst, src.get(), nullptr, 3, 0, c.raised, nullptr, 0, 0, nullptr), 0);
    Image out(dst);
    auto row = storedRow(out.get(), 1);
    const int32_t channel = bytes == 4 ? 1 : 0;
    EXPECT_EQ(row[channel], c.first);
    EXPECT_EQ(row[20 * bytes + channel], c.middle);
    EXPECT_EQ(row[39 * bytes + channel], c.last);
    EXPECT_EQ(row[1 * bytes + channel], c.middle);  // a ramp of len/3 = 2 pixels: the second gets 0
    if (bytes == 4) {
      EXPECT_EQ(row[0], 0);  // ramp pixels lose byte 0
      EXPECT_EQ(row[20 * 4], 9);
    }
    if (bytes == 6) {
      EXPECT_EQ(row[1], 33);  // low-order bytes stay
      EXPECT_EQ(row[39 * 6 + 5], 33);
    }
  }
}

TEST_F(EnhanceEffectsTest, EdgeListFollowsTheMask) {
  // Selected run touching both ends and an inner hole: 0 and n - 1 come
  // first, then the inner edges.
  uint8_t m[20];
  std::memset(m, 0, sizeof m);
  for (int i = 8; i < 12; ++i) m[i] = 255;
  std::vector<uint8_t> line(20 * 4 + 8, 100);
  std::vector<int32_t> edges;
  xx3DEffectOpLine(line.data(), m, 20, 3, 0, true, QX_MODE_RGB, edges);
  EXPECT_EQ(edges, (std::vector<int32_t>{0, 19, 8, 13}));
  // A single edge makes no ramp.
  std::memset(m, 255, sizeof m);
  m[0] = 0;
  std::vector<uint8_t> before = line;
  xx3DEffectOpLine(line.data(), m, 20, 3, 0, true, QX_MODE_RGB, edges);
  EXPECT_EQ(edges.size(), 1u);
  EXPECT_EQ(line, before);
}

TEST_F(EnhanceEffectsTest, EdgesDirectionsAndChecks) {
  Image src = uniformImage(QX_MODE_RGB, 40, 40, {0, 100, 100, 100});
  // A code no pass knows (a negative direction) only darkens.
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQem3DEffect(&dst, src.get(), nullptr, 0xFFFF, 0xFFFF, 1, nullptr, 0, 0, nullptr), 0);
  Image none(dst);
  EXPECT_EQ(pixelAt(none.get(), 0, 0), (Pixel{0, 60, 60, 60}));
  // Direction 0: rows then columns; the corner gets both ramps.
  dst = nullptr;
  ASSERT_EQ(qxQem3DEffect(&dst, src.get(), nullptr, 0, 2, 0, nullptr, 0, 0, nullptr), 0);
  Image both(dst);
  EXPECT_EQ(pixelAt(both.get(), 0, 15)[1], 100 - 60 - 5);
  EXPECT_EQ(pixelAt(both.get(), 15, 0)[1], 100 - 60 - 5);
  EXPECT_EQ(pixelAt(both.get(), 0, 0)[1], 0);
  EXPECT_EQ(pixelAt(both.get(), 15, 15)[1], 95);
  Image pal = makeImage(QX_MODE_PAL256, 4, 4);
  Image badMask = makeImage(QX_MODE_GRAY256, 4, 3);
  dst = nullptr;
  EXPECT_EQ(qxQem3DEffect(&dst, nullptr, nullptr, 0, 0, 0, nullptr, 0, 0, nullptr), 5001);
  EXPECT_EQ(qxQem3DEffect(&dst, pal.get(), nullptr, 0, 0, 0, nullptr, 0, 0, nullptr), 5003);
  EXPECT_EQ(qxQem3DEffect(&dst, src.get(), badMask.get(), 0, 0, 0, nullptr, 0, 0, nullptr), 5005);
  EXPECT_EQ(dst, nullptr);
}

TEST_F(EnhanceEffectsTest, GradientShapes) {
  Image black = uniformImage(QX_MODE_RGB, 24, 24, {7, 0, 0, 0});
  uint8_t c1[3] = {200, 0, 100}, c2[3] = {0, 200, 100};
  auto grad = [&](tagPOINT a, tagPOINT b, int16_t shape) {
    QX_ZEL_TAG* dst = nullptr;
    EXPECT_EQ(qxGrad(&dst, black.get(), c1, c2, a, b, 0, shape, 0, nullptr, 0, 0, nullptr), 0);
    return Image(dst);
  };
  // Linear from x = 0 to x = 10: one band a pixel, colour 1 from x = 10 on.
  Image lin = grad({0, 5}, {10, 5}, 2);
  for (int x = 0; x < 24; ++x) {
    const int i = std::min(x, 10);
    const Pixel expected{0, uint8_t((20 * i) / 2), uint8_t((200 - 20 * i) / 2), 50};
    EXPECT_EQ(pixelAt(lin.get(), x, 23), expected) << x;
  }
  // Rectangle of half-size 4 around (10, 10): nested bands on row 10.
  Image rect = grad({10, 10}, {14, 14}, 1);
  const int band[24] = {-1, -1, -1, -1, -1, -1, 0, 1, 2, 3, 3, 2, 1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  for (int x = 0; x < 24; ++x) {
    const int i = std::max(band[x], 0);
    const Pixel expected{0, uint8_t((50 * i) / 2), uint8_t((200 - 50 * i) / 2), 50};
    EXPECT_EQ(pixelAt(rect.get(), x, 10), expected) << x;
  }
  EXPECT_EQ(pixelAt(rect.get(), 10, 20), (Pixel{0, 0, 100, 50}));  // outside: colour 2
  // Circular and rectangle with equal points: colour 2 blended everywhere.
  for (int16_t shape : {0, 1}) {
    Image same = grad({5, 5}, {5, 5}, shape);
    for (auto [x, y] : {std::pair{5, 5}, std::pair{0, 23}, std::pair{23, 23}})
      EXPECT_EQ(pixelAt(same.get(), x, y), (Pixel{0, 0, 100, 50}));
  }
  // Circular: colour 1 is approached at the centre, colour 2 outside the radius.
  Image circle = grad({12, 12}, {12, 2}, 0);
  EXPECT_EQ(pixelAt(circle.get(), 0, 0), (Pixel{0, 0, 100, 50}));
  EXPECT_GT(pixelAt(circle.get(), 12, 12)[1], 80);
  EXPECT_LT(pixelAt(circle.get(), 12, 12)[2], 20);
}

TEST_F(EnhanceEffectsTest, GradientExchangesPointsColoursAndHandles48Bit) {
  Image src = makeImage(QX_MODE_RGB48, 8, 2);
  paintBytes(src.get(), [](int32_t k, int32_t) { return k % 2 == 0 ? 100 : 33; });
  uint8_t c1[3] = {200, 0, 100}, c2[3] = {0, 200, 100};
  QX_ZEL_TAG* dst = nullptr;
  // Point 1 right of point 2: the points and the caller's colours change places.
  ASSERT_EQ(qxGrad(&dst, src.get(), c1, c2, {30, 0}, {0, 0}, 0, 2, 0, nullptr, 0, 0, nullptr), 0);
  Image out(dst);
  EXPECT_EQ(c1[0], 0);
  EXPECT_EQ(c2[0], 200);
  auto row = storedRow(out.get(), 1);
  EXPECT_EQ(row[0], (200 + 100) / 2);  // now colour 2 = the old colour 1 at x = 0
  EXPECT_EQ(row[1], 33);               // low-order bytes stay
  EXPECT_EQ(row[2], (0 + 100) / 2);

  // Hue modes: equal colours with hue rising turn once around the circle.
  Image black = uniformImage(QX_MODE_RGB, 40, 1, {0, 0, 0, 0});
  uint8_t red1[3] = {255, 0, 0}, red2[3] = {255, 0, 0};
  dst = nullptr;
  ASSERT_EQ(qxGrad(&dst, black.get(), red1, red2, {0, 0}, {36, 0}, 1, 2, 0, nullptr, 0, 0, nullptr), 0);
  Image hue(dst);
  Pixel third = pixelAt(hue.get(), 12, 0);  // 120 degrees on: green
  EXPECT_EQ(third[2], 127);
  EXPECT_EQ(third[1], 0);
  EXPECT_EQ(pixelAt(hue.get(), 39, 0), (Pixel{0, 127, 0, 0}));
}

TEST_F(EnhanceEffectsTest, GradientChecksAndAbort) {
  Image src = uniformImage(QX_MODE_RGB, 8, 300, {0, 1, 2, 3});
  Image gray = makeImage(QX_MODE_GRAY256, 8, 8);
  uint8_t c[3] = {1, 2, 3};
  QX_ZEL_TAG* dst = nullptr;
  EXPECT_EQ(qxGrad(&dst, nullptr, c, c, {0, 0}, {1, 1}, 0, 0, 0, nullptr, 0, 0, nullptr), 5001);
  EXPECT_EQ(qxGrad(&dst, gray.get(), c, c, {0, 0}, {1, 1}, 0, 0, 0, nullptr, 0, 0, nullptr), 5003);
  EXPECT_EQ(qxGrad(&dst, src.get(), nullptr, c, {0, 0}, {1, 1}, 0, 0, 0, nullptr, 0, 0, nullptr), 5003);
  StopAfterFirst::calls = 0;
  EXPECT_EQ(qxGrad(&dst, src.get(), c, c, {0, 0}, {1, 1}, 0, 0, 0, StopAfterFirst::proc, 0, 1000, nullptr), 77);
  EXPECT_EQ(dst, nullptr);
  // Far-away points and odd modes run without faults.
  ASSERT_EQ(qxGrad(&dst, src.get(), c, c, {-5000, 40}, {9000, -70}, -4, -7, 0, nullptr, 0, 0, nullptr), 0);
  qxZelRelease(dst);
}

}  // namespace
