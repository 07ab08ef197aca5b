// Enhancement frame, HLS model, contrast/brightness, tone and levels maps.
#include "libs/zelcore/enhance/Frame.h"
#include "libs/zelcore/tests/ZelTestSupport.h"

#include <vector>

namespace {

using zeltest::ZelTest;

// Builds small images row by row, runs the enhancement calls on them and compares the bytes,
// return codes and caller's arrays that come back. Most RGB sources are ramps whose channels
// follow from x and y, so a test can work out the expected value of a pixel from its position. The
// map builders and the HLS conversions are also called directly, without an image. Images are
// plain pointers: a test releases its sources and destinations itself, while a mask hung on an
// image's maskLink goes with that image. A destination pointer starts out null or holds an image
// the call may reuse or replace.
QX_ZEL_TAG* rgbRamp(int32_t w, int32_t h) {
  QX_ZEL_TAG* img = nullptr;
  EXPECT_EQ(qxZelCreate(&img, QX_MODE_RGB, w, h, 72, 72, nullptr), 0);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // A constant 7 in byte 0 makes a stray write to it visible. The colour casts wrap, so in an
      // image 2000 wide red starts again at 0 when x reaches 256.
      row[x * 4] = 7;
      row[x * 4 + 1] = static_cast<uint8_t>(x);
      row[x * 4 + 2] = static_cast<uint8_t>(255 - x);
      row[x * 4 + 3] = static_cast<uint8_t>(y);
    }
    EXPECT_EQ(qxZelPutHorLine(img, 0, w - 1, y, row.data()), 0);
  }
  return img;
}

std::vector<uint8_t> rowOfImage(QX_ZEL_TAG* img, int32_t y) {
  // Six bytes a pixel is enough for the 48-bit layout as well. Bytes the image does not fill stay
  // 0, so rows of two images of equal width and mode can be compared as whole vectors.
  std::vector<uint8_t> row(static_cast<size_t>(img->width) * 6 + 8);
  EXPECT_EQ(qxZelGetHorLine(img, 0, img->width - 1, y, row.data()), 0);
  return row;
}

class EnhanceTest : public ZelTest {};

TEST_F(EnhanceTest, ContrastHundredThresholdsAt128) {
  // With 256 columns every level occurs once in red and, reversed, once in green. At x = 127 red
  // 127 goes to 0 while green 128 goes to 255; at x = 128 the two change roles.
  QX_ZEL_TAG* src = rgbRamp(256, 2);
  QX_ZEL_TAG* dst = nullptr;
  int16_t v[6] = {100, 100, 100, 0, 0, 0};
  ASSERT_EQ(qxQemCBEnhancement(&dst, src, v, nullptr, nullptr, 0, 0, nullptr), 0);
  auto row = rowOfImage(dst, 1);
  for (int x = 0; x < 256; ++x) {
    EXPECT_EQ(row[x * 4 + 1], x < 128 ? 0 : 255) << x;
    EXPECT_EQ(row[x * 4 + 2], (255 - x) < 128 ? 0 : 255) << x;
    EXPECT_EQ(row[x * 4], 7);  // byte 0 untouched
  }
  qxZelRelease(dst);
  qxZelRelease(src);
}

TEST_F(EnhanceTest, ContrastMapsAndClampInCallersArray) {
  uint8_t map[768];
  // The first three values are the contrast of red, green and blue, the last three their
  // brightness. The map is three planes of 256 bytes in the same order, so a contrast set for red
  // alone must leave green's plane at identity.
  int16_t minus[6] = {-100, 0, 0, 0, 0, 0};
  xxReCalculateMap_CB(minus, map);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(map[i], 127);
    EXPECT_EQ(map[256 + i], i);
  }
  int16_t bright[6] = {0, 0, 0, 50, -50, 0};
  xxReCalculateMap_CB(bright, map);
  // Brightness is added and the sum held to 0..255: 10 + 50 = 60, 250 + 50 = 300 becomes 255, and
  // in green 10 - 50 = -40 becomes 0.
  EXPECT_EQ(map[10], 60);
  EXPECT_EQ(map[250], 255);
  EXPECT_EQ(map[256 + 10], 0);

  QX_ZEL_TAG* src = rgbRamp(4, 4);
  QX_ZEL_TAG* dst = nullptr;
  // Both groups are limited to -100..100, and the limited values are written back, so a caller
  // sees its own array change.
  int16_t v[6] = {300, -300, 5, 101, -101, 0};
  ASSERT_EQ(qxQemCBEnhancement(&dst, src, v, nullptr, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(v[0], 100);
  EXPECT_EQ(v[1], -100);
  EXPECT_EQ(v[3], 100);
  EXPECT_EQ(v[4], -100);
  qxZelRelease(dst);
  qxZelRelease(src);
}

TEST_F(EnhanceTest, PaletteImageChangesOnlyItsPalette) {
  QX_ZEL_TAG* src = nullptr;
  ASSERT_EQ(qxZelCreate(&src, QX_MODE_PAL256, 16, 3, 72, 72, nullptr), 0);
  ASSERT_NE(src->palette, nullptr);
  // Entry i holds gray level i, so a changed entry shows directly what the map did to that level.
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) src->palette->colors[i * 3 + c] = static_cast<uint8_t>(i);
  src->palette->count = 256;
  std::vector<uint8_t> row(16);
  for (int x = 0; x < 16; ++x) row[x] = static_cast<uint8_t>(x * 16);
  for (int y = 0; y < 3; ++y) ASSERT_EQ(qxZelPutHorLine(src, 0, 15, y, row.data()), 0);
  QX_ZEL_TAG* mask = nullptr;  // ignored on the palette path
  ASSERT_EQ(qxZelCreate(&mask, QX_MODE_GRAY256, 16, 3, 72, 72, nullptr), 0);
  QX_ZEL_TAG* dst = nullptr;
  int16_t v[6] = {100, 100, 100, 0, 0, 0};
  ASSERT_EQ(qxQemCBEnhancement(&dst, src, v, mask, nullptr, 0, 0, nullptr), 0);
  for (int y = 0; y < 3; ++y) {
    auto out = rowOfImage(dst, y);
    // The pixels are indexes, not colours. Sending them through the map would make them point at
    // other entries, so they have to come out as they went in.
    for (int x = 0; x < 16; ++x) EXPECT_EQ(out[x], x * 16);
  }
  // The same threshold as on RGB pixels, now applied to entries: 127 falls to 0 and 128 rises to
  // 255. The destination needs a palette of its own, or the source's entry 127 would change too.
  EXPECT_EQ(dst->palette->colors[127 * 3], 0);
  EXPECT_EQ(dst->palette->colors[128 * 3 + 2], 255);
  EXPECT_EQ(src->palette->colors[127 * 3], 127);  // source untouched
  qxZelRelease(mask);
  qxZelRelease(dst);
  qxZelRelease(src);
}

TEST_F(EnhanceTest, MaskSelectsOnlyZeroBytes) {
  QX_ZEL_TAG* src = rgbRamp(3, 1);
  QX_ZEL_TAG* mask = nullptr;
  ASSERT_EQ(qxZelCreate(&mask, QX_MODE_GRAY256, 3, 1, 72, 72, nullptr), 0);
  // The value 1 is there to show that the mask is not a blend or a threshold at the middle: 0
  // means process, and even the smallest other value protects the pixel.
  uint8_t m[3] = {0, 1, 255};
  ASSERT_EQ(qxZelPutHorLine(mask, 0, 2, 0, m), 0);
  uint8_t map[768];
  // The & 255 starts the inversion again in each of the three planes. A processed red 1 would
  // become 254, so the 1 found at x = 1 proves the pixel was skipped.
  for (int i = 0; i < 768; ++i) map[i] = static_cast<uint8_t>(255 - (i & 255));
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemTone(&dst, src, map, mask, nullptr, 0, 0, nullptr), 0);
  auto out = rowOfImage(dst, 0);
  EXPECT_EQ(out[1], 255);  // x 0 inverted
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[5], 1);    // x 1 kept
  EXPECT_EQ(out[9], 2);    // x 2 kept
  // A mask of another size fails before the destination is touched.
  QX_ZEL_TAG* small = nullptr;
  ASSERT_EQ(qxZelCreate(&small, QX_MODE_GRAY256, 2, 1, 72, 72, nullptr), 0);
  // The image from the call before is still in dst. After a refused call it has to remain valid
  // and the caller's, since it is released below.
  QX_ZEL_TAG* before = dst;
  EXPECT_EQ(qxQemTone(&dst, src, map, small, nullptr, 0, 0, nullptr), QX_QEM_ERR_BAD_MASK);
  EXPECT_EQ(dst, before);
  qxZelRelease(small);
  qxZelRelease(mask);
  qxZelRelease(dst);
  qxZelRelease(src);
}

TEST_F(EnhanceTest, DestinationReusedOrReplacedAndOldMaskReleased) {
  QX_ZEL_TAG* src = rgbRamp(8, 8);
  QX_ZEL_TAG* link = nullptr;
  ASSERT_EQ(qxZelCreate(&link, QX_MODE_GRAY256, 8, 8, 72, 72, nullptr), 0);
  // From here on link belongs to src and oldMask, likewise, to dst; the test releases neither of
  // them by itself.
  src->maskLink = link;
  QX_ZEL_TAG* dst = rgbRamp(8, 8);
  QX_ZEL_TAG* oldMask = nullptr;
  ASSERT_EQ(qxZelCreate(&oldMask, QX_MODE_GRAY256, 8, 8, 72, 72, nullptr), 0);
  dst->maskLink = oldMask;
  QX_ZEL_TAG* keep = dst;
  uint8_t map[768] = {};
  ASSERT_EQ(qxQemTone(&dst, src, map, nullptr, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(dst, keep);
  ASSERT_NE(dst->maskLink, nullptr);
  EXPECT_NE(dst->maskLink, oldMask);  // replaced; the old one was released (leak checkers see it)
  // The destination gets a mask of its own. Sharing link would have it released twice, once with
  // each image.
  EXPECT_NE(dst->maskLink, link);

  // The call writes a new pointer into other, so a copy of the old pointer kept elsewhere would
  // dangle after it.
  QX_ZEL_TAG* other = rgbRamp(4, 8);  // wrong width: released and replaced
  ASSERT_EQ(qxQemTone(&other, src, map, nullptr, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(other->width, 8);
  qxZelRelease(other);
  qxZelRelease(dst);
  qxZelRelease(src);
}

TEST_F(EnhanceTest, ChecksInOrder) {
  QX_ZEL_TAG* src = rgbRamp(4, 4);
  QX_ZEL_TAG* dst = nullptr;
  int16_t v[6] = {};
  uint8_t map[768] = {};
  EXPECT_EQ(qxQemCBEnhancement(&dst, nullptr, v, nullptr, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_IMAGE);
  EXPECT_EQ(qxQemCBEnhancement(&dst, src, nullptr, nullptr, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_PARAMS);
  EXPECT_EQ(qxQemTone(&dst, src, nullptr, nullptr, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_TABLE);
  QX_ZEL_TAG* bw = nullptr;
  ASSERT_EQ(qxZelCreate(&bw, QX_MODE_BILEVEL, 4, 4, 72, 72, nullptr), 0);
  EXPECT_EQ(qxQemCBEnhancement(&dst, bw, v, nullptr, nullptr, 0, 0, nullptr), QX_QEM_ERR_BAD_MODE);
  EXPECT_EQ(qxQemTone(&dst, bw, map, nullptr, nullptr, 0, 0, nullptr), QX_QEM_ERR_BAD_MODE);
  // Input 0..255 mapped to output 0..255 with gamma 1 is the identity, so the successful call
  // below must return the source's bytes.
  int16_t a[4] = {}, b[4] = {255, 255, 255, 255};
  uint16_t c[4] = {}, d[4] = {255, 255, 255, 255};
  float g[4] = {1, 1, 1, 1};
  // This call and the next differ only in the first level array. The null arguments on either side
  // of it are accepted in both.
  EXPECT_EQ(qxQemDensity(&dst, src, nullptr, nullptr, nullptr, b, c, d, g, 0, nullptr, 0, 0, nullptr),
            QX_QEM_ERR_NO_TABLE);
  EXPECT_EQ(qxQemDensity(&dst, src, nullptr, a, nullptr, b, c, d, g, 0, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(dst->width, 4);
  EXPECT_EQ(rowOfImage(dst, 3), rowOfImage(src, 3));  // identity levels
  qxZelRelease(bw);
  qxZelRelease(dst);
  qxZelRelease(src);
}

TEST_F(EnhanceTest, DensityCurvesAndClampedLevels) {
  uint8_t map[768];
  // With a last argument of 0, element 0 serves all three planes; with 1, elements 1 to 3 serve
  // red, green and blue. Element 0 has its black point 200 above its white point 100, so 50 gets
  // 10 and 150 gets 240.
  int16_t inB[4] = {200, -50, 0, 0}, inW[4] = {100, 400, 255, 255};
  uint16_t outB[4] = {10, 0, 0, 0}, outW[4] = {240, 999, 255, 255};
  float g[4] = {1, 1, 2, 1};
  // inLow above inHigh: no curve; above inHigh outHigh, the rest outLow.
  xReCalculateMap_Density(map, inB, inW, outB, outW, g, 0);
  EXPECT_EQ(map[50], 10);
  EXPECT_EQ(map[150], 240);
  EXPECT_EQ(map[255], 240);
  EXPECT_EQ(map[512 + 150], 240);
  // Levels outside 0..255 are clamped (would index outside the plane).
  xReCalculateMap_Density(map, inB, inW, outB, outW, g, 1);
  // Red now uses element 1: -50 and 400 are limited to 0 and 255, and the output limit 999 to 255,
  // which leaves an identity plane.
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[255], 255);
  EXPECT_EQ(map[128], 128);
  EXPECT_EQ(map[256 + 128], 64);  // gamma 2: 256 * 0.25
}

int16_t stopAtSecond(int32_t current, int32_t start, int32_t, void* user) {
  auto* calls = static_cast<std::vector<int32_t>*>(user);
  calls->push_back(current);
  // The first report carries the start value and must pass, so the stop comes while work is under
  // way and a destination already exists.
  return (current != start && calls->size() >= 2) ? 77 : 0;
}

int16_t recordAll(int32_t current, int32_t, int32_t, void* user) {
  static_cast<std::vector<int32_t>*>(user)->push_back(current);
  return 0;
}

TEST_F(EnhanceTest, ProgressStartFirstEndLastAndAbortReleasesCreatedDestination) {
  // A row takes 8000 bytes and the image 1.6 million, enough for at least one report between the
  // first and the last.
  QX_ZEL_TAG* src = rgbRamp(2000, 200);  // several blocks
  uint8_t map[768] = {};
  std::vector<int32_t> calls;
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemTone(&dst, src, map, nullptr, recordAll, 10, 90, reinterpret_cast<char*>(&calls)), 0);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), 10);
  EXPECT_EQ(calls.back(), 90);
  qxZelRelease(dst);
  // Starting from null makes the call create the destination itself. On a stop it has to release
  // that image and leave the pointer null, and the procedure's 77 comes back as the result.
  dst = nullptr;
  calls.clear();
  EXPECT_EQ(qxQemTone(&dst, src, map, nullptr, stopAtSecond, 10, 90, reinterpret_cast<char*>(&calls)), 77);
  EXPECT_EQ(dst, nullptr);
  qxZelRelease(src);
}

TEST_F(EnhanceTest, HlsModelFixedPoints) {
  struct Case { uint8_t r, g, b; int16_t h, l, s; };
  // Hue is in degrees, lightness 0..255, saturation 0..100, and grays get hue and saturation 0.
  // Lightness rounds: 255 / 2 = 127.5 gives 128. Saturation truncates: for (200, 100, 100) it is
  // 100 / (510 - 300) = 47.6 percent, giving 47.
  const Case cases[] = {
      {255, 0, 0, 0, 128, 100},    {0, 255, 0, 120, 128, 100}, {0, 0, 255, 240, 128, 100},
      {128, 128, 128, 0, 128, 0},  {255, 255, 255, 0, 255, 0}, {0, 0, 0, 0, 0, 0},
      {255, 255, 0, 60, 128, 100}, {200, 100, 100, 0, 150, 47},
  };
  for (const auto& c : cases) {
    int16_t h, l, s;
    xUtilRGBToHLS(c.r, c.g, c.b, &h, &l, &s);
    EXPECT_EQ(h, c.h) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_EQ(l, c.l);
    EXPECT_EQ(s, c.s);
  }
  uint8_t r, g, b;
  xUtilHLSToRGB(0, 128, 100, &r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
  // The upper value is 32 x 1.25 = 40 and the lower 2 x 32 - 40 = 24; at hue 0 red takes the
  // upper, green and blue the lower.
  xUtilHLSToRGB(0, 32, 25, &r, &g, &b);  // red-eye's quarter of pure red
  EXPECT_EQ(r, 40);
  EXPECT_EQ(g, 24);
  EXPECT_EQ(b, 24);
  // Hue 100 lies on the flat part, which returns the second value, here 300 limited to 255. Hue
  // -330 wraps to 30, halfway up the first slope from 0 to 60, which gives 30.
  EXPECT_EQ(xxUtilFoleyVanDam8(0, 300, 100), 255);
  EXPECT_EQ(xxUtilFoleyVanDam8(0, 60, -330), 30);
}

}  // namespace

namespace {

class RedEyeTest : public zeltest::ZelTest {};

TEST_F(RedEyeTest, PureRedDarkensToAQuarterOthersKept) {
  QX_ZEL_TAG* src = nullptr;
  ASSERT_EQ(qxZelCreate(&src, QX_MODE_RGB, 4, 1, 72, 72, nullptr), 0);
  // Four pixels of four bytes, byte 0 first, so the red of pixel n is at n x 4 + 1.
  uint8_t row[16] = {0, 255, 0, 0, 0, 0, 255, 0, 0, 90, 90, 90, 0, 255, 128, 0};  // red, green, gray, orange-red
  ASSERT_EQ(qxZelPutHorLine(src, 0, 3, 0, row), 0);
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemRemoveRedEyeClr(&dst, src, nullptr, 0, 0, nullptr), 0);
  uint8_t out[16];
  ASSERT_EQ(qxZelGetHorLine(dst, 0, 3, 0, out), 0);
  EXPECT_EQ(out[1], 40);  // H 0, L 128 → 32, S 100 → 25
  EXPECT_EQ(out[2], 24);
  EXPECT_EQ(out[3], 24);
  EXPECT_EQ(out[6], 255);  // green is not red
  EXPECT_EQ(out[9], 90);   // gray untouched
  EXPECT_LT(out[13], 255);  // hue 30: factor 0.25 as well
  QX_ZEL_TAG* gray = nullptr;
  ASSERT_EQ(qxZelCreate(&gray, QX_MODE_GRAY256, 2, 2, 72, 72, nullptr), 0);
  // The finished dst is passed to a call that must refuse the gray image, and it is still released
  // below as the caller's.
  EXPECT_EQ(qxQemRemoveRedEyeClr(&dst, gray, nullptr, 0, 0, nullptr), QX_QEM_ERR_BAD_MODE);
  qxZelRelease(gray);
  qxZelRelease(dst);
  qxZelRelease(src);
}

}  // namespace
