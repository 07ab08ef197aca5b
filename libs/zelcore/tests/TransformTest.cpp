// Geometric transforms: quarter turns and mirrors against a per-pixel
// reference for every pixel size, free rotation, rescales, the quadrilateral
// mapping, the negative, and the linked masks that follow them.
#include "libs/zelcore/tests/ImageSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

using zeltest::Image;
using zeltest::makeImage;

// Checks image transforms by reading single pixels back and comparing them with a position, value
// or second image worked out apart from the code under test. transformPixelAt zero-fills eight
// bytes, so pixels of different depths compare as whole arrays, and it folds mode 1 to 0 or 1.
// kTransformCases pairs each turn and mirror with a formula for where a pixel lands; the
// parameterised test, the angle test and the mask test share that table. Results arrive through a
// raw pointer that is wrapped in an Image once the call has succeeded. Paging tests restart the
// library with three block slots before they make their pictures.
std::array<uint8_t, 8> transformPixelAt(QX_ZEL_TAG* image, int32_t x, int32_t y) {
  std::array<uint8_t, 8> p{};
  EXPECT_EQ(qxZelGetPixel(image, x, y, p.data()), 0);
  if (image->mode == 1) p[0] = p[0] ? 1 : 0;
  return p;
}

// The fixed seed makes the rand sequence repeat, so two pictures of the same shape get the same
// contents. The paged rotation test relies on this to compare its two passes.
void transformFillRandom(QX_ZEL_TAG* image, unsigned seed) {
  std::srand(seed);
  zeltest::paintBytes(image, [](int, int) { return std::rand() & 0xFF; });
}

// Size and mode are compared first, which also keeps the loop inside both pictures. Resolution,
// palette, row padding and masks play no part, so a test that cares about those must check them
// itself.
bool samePixels(QX_ZEL_TAG* a, QX_ZEL_TAG* b) {
  if (a->width != b->width || a->height != b->height || a->mode != b->mode) return false;
  for (int32_t y = 0; y < a->height; ++y)
    for (int32_t x = 0; x < a->width; ++x)
      if (transformPixelAt(a, x, y) != transformPixelAt(b, x, y)) return false;
  return true;
}

using Transform = int16_t (*)(QX_ZEL_TAG*, QX_ZEL_TAG**);
struct Case {
  const char* name;
  Transform run;
  // True for the quarter turns: the result is h wide and w high, and the x and y resolutions trade
  // places too.
  bool swaps;
  // Where source pixel (x, y) of a w x h image lands.
  std::function<std::pair<int, int>(int, int, int, int)> to;
};

// The order is part of the contract: TurnTest picks entries by index 0 to 4, and the angle test
// names 0, 1 and 2 as right, left and half. For a 37 x 23 source turned right, (0, 0) lands at
// (22, 0) and (36, 22) at (0, 36). A new entry needs a wider Range below.
const Case kTransformCases[] = {
    {"right", [](QX_ZEL_TAG* s, QX_ZEL_TAG** r) { return qxLpmRotateImageRight(s, r, nullptr, 0, 0, nullptr); }, true,
     [](int x, int y, int, int h) { return std::pair{h - 1 - y, x}; }},
    {"left", [](QX_ZEL_TAG* s, QX_ZEL_TAG** r) { return qxLpmRotateImageLeft(s, r, nullptr, 0, 0, nullptr); }, true,
     [](int x, int y, int w, int) { return std::pair{y, w - 1 - x}; }},
    {"half", [](QX_ZEL_TAG* s, QX_ZEL_TAG** r) { return qxLpmRotateImage180(s, r, nullptr, 0, 0, nullptr); }, false,
     [](int x, int y, int w, int h) { return std::pair{w - 1 - x, h - 1 - y}; }},
    {"mirrorH", [](QX_ZEL_TAG* s, QX_ZEL_TAG** r) { return qxLpmMirrorHorizontal(s, r, 0, nullptr, 0, 0, nullptr); },
     false, [](int x, int y, int w, int) { return std::pair{w - 1 - x, y}; }},
    {"mirrorV", [](QX_ZEL_TAG* s, QX_ZEL_TAG** r) { return qxLpmMirrorVertical(s, r, 0, nullptr, 0, 0, nullptr); },
     false, [](int x, int y, int, int h) { return std::pair{x, h - 1 - y}; }},
};

class TransformTest : public zeltest::ZelTest {};

// The parameter is a pair: pixel mode, then index into kTransformCases.
class TurnTest : public zeltest::ZelTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

// 37 x 23 is chosen so that sides differ, which exposes a missed swap, and so that neither is a
// multiple of 8, which leaves one-bit rows ending in a partly used byte.
TEST_P(TurnTest, EveryPixelLandsWhereItShould) {
  const auto [mode, which] = GetParam();
  const Case& c = kTransformCases[which];
  Image src = makeImage(static_cast<int16_t>(mode), 37, 23);
  // Unequal resolutions, since a quarter turn that forgot to swap them would go unseen with equal
  // ones.
  src->xResolution = 300, src->yResolution = 150;
  transformFillRandom(src.get(), 7);
  QX_ZEL_TAG* out = nullptr;
  ASSERT_EQ(c.run(src.get(), &out), 0) << c.name;
  Image result(out);
  ASSERT_EQ(result->width, c.swaps ? 23 : 37);
  ASSERT_EQ(result->height, c.swaps ? 37 : 23);
  EXPECT_EQ(result->xResolution, c.swaps ? 150 : 300);
  EXPECT_EQ(result->yResolution, c.swaps ? 300 : 150);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      // The formula maps source positions one-to-one onto a result of the same area, so walking
      // the source also covers each result pixel once.
      auto [tx, ty] = c.to(x, y, 37, 23);
      ASSERT_EQ(transformPixelAt(src.get(), x, y), transformPixelAt(result.get(), tx, ty)) << c.name << " at " << x << "," << y;
    }
}

// Five modes times five table entries give 25 runs.
INSTANTIATE_TEST_SUITE_P(Modes, TurnTest,
                         ::testing::Combine(::testing::Values(1, 4, 8, 10, 11), ::testing::Range(0, 5)));

// A case small enough to check by hand: the rows 1 2 3 and 4 5 6 become 4 1, 5 2 and 6 3. The
// fourth byte of each stored row lies beyond the three pixels.
TEST_F(TransformTest, SmallImageTurnedRight) {
  Image src = makeImage(QX_MODE_GRAY256, 3, 2);
  src->xResolution = 200, src->yResolution = 100;
  zeltest::setStoredRow(src.get(), 0, {1, 2, 3, 0});
  zeltest::setStoredRow(src.get(), 1, {4, 5, 6, 0});
  QX_ZEL_TAG* out = nullptr;
  ASSERT_EQ(qxLpmRotateImageRight(src.get(), &out, nullptr, 0, 0, nullptr), 0);
  Image r(out);
  EXPECT_EQ(r->width, 2);
  EXPECT_EQ(r->height, 3);
  EXPECT_EQ(r->xResolution, 100);
  EXPECT_EQ(r->yResolution, 200);
  EXPECT_EQ(transformPixelAt(r.get(), 1, 0)[0], 1);  // top-left ends top-right
  EXPECT_EQ(transformPixelAt(r.get(), 0, 0)[0], 4);
  EXPECT_EQ(transformPixelAt(r.get(), 0, 2)[0], 6);
}

// A mirror is its own inverse, so the second pass must restore the source for both axes.
TEST_F(TransformTest, MirroringTwiceGivesTheSource) {
  for (int16_t mode : {1, 2, 5, 9, 10, 11}) {
    Image src = makeImage(mode, 29, 11);
    transformFillRandom(src.get(), mode);
    QX_ZEL_TAG *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    ASSERT_EQ(qxLpmMirrorHorizontal(src.get(), &a, 0, nullptr, 0, 0, nullptr), 0);
    ASSERT_EQ(qxLpmMirrorHorizontal(a, &b, 0, nullptr, 0, 0, nullptr), 0);
    ASSERT_EQ(qxLpmMirrorVertical(src.get(), &c, 0, nullptr, 0, 0, nullptr), 0);
    ASSERT_EQ(qxLpmMirrorVertical(c, &d, 0, nullptr, 0, 0, nullptr), 0);
    Image ia(a), ib(b), ic(c), id(d);
    EXPECT_TRUE(samePixels(src.get(), ib.get())) << mode;
    EXPECT_TRUE(samePixels(src.get(), id.get())) << mode;
    // A mirror that merely copied would pass both round trips; this catches it, as random rows of
    // 29 pixels are not symmetric.
    EXPECT_FALSE(samePixels(src.get(), ia.get())) << mode;
  }
}

// The picture needs more blocks than there are slots, so the turns have to swap blocks in and out
// while they read one picture and write another.
TEST_F(TransformTest, QuarterTurnsWhileBlocksArePaged) {
  restartWithSlots(3);
  Image src = makeImage(QX_MODE_RGB, 300, 500);  // 5 blocks
  transformFillRandom(src.get(), 3);
  QX_ZEL_TAG *r = nullptr, *back = nullptr;
  ASSERT_EQ(qxLpmRotateImageRight(src.get(), &r, nullptr, 0, 0, nullptr), 0);
  ASSERT_EQ(qxLpmRotateImageLeft(r, &back, nullptr, 0, 0, nullptr), 0);
  Image ir(r), ib(back);
  EXPECT_TRUE(samePixels(src.get(), ib.get()));
  // Two turns with matching errors could cancel out in the round trip, so two opposite corners
  // also pin the direction: with h = 500, (0, 0) goes to (499, 0) and (299, 499) to (0, 299).
  EXPECT_EQ(transformPixelAt(src.get(), 0, 0), transformPixelAt(ir.get(), 499, 0));
  EXPECT_EQ(transformPixelAt(src.get(), 299, 499), transformPixelAt(ir.get(), 0, 299));
}

// Multiples of 90 degrees, including negative ones and those past a full circle, must give exactly
// what the dedicated turns give, with no resampling.
TEST_F(TransformTest, AnglesReduceToTurnsAndCopies) {
  Image src = makeImage(QX_MODE_GRAY256, 5, 3);
  transformFillRandom(src.get(), 11);
  // Positive angles turn right: 450 is 360 + 90, hence the right turn, while -90 and 270 are both
  // the left turn.
  struct {
    int16_t angle;
    Transform same;
  } table[] = {{-90, kTransformCases[1].run}, {450, kTransformCases[0].run}, {-180, kTransformCases[2].run}, {270, kTransformCases[1].run}};
  for (auto& t : table) {
    QX_ZEL_TAG *a = nullptr, *b = nullptr;
    // (2.5, 1.5) is the middle of the 5 x 3 picture.
    ASSERT_EQ(qxLpmRotateImage(src.get(), &a, 2.5f, 1.5f, t.angle, 0, 0, 0, nullptr, 0, 0, nullptr), 0);
    ASSERT_EQ(t.same(src.get(), &b), 0);
    Image ia(a), ib(b);
    EXPECT_TRUE(samePixels(ia.get(), ib.get())) << t.angle;
  }
  QX_ZEL_TAG* copy = nullptr;
  // A full circle leaves nothing to turn, so the result must equal the source pixel for pixel.
  ASSERT_EQ(qxLpmRotateImage(src.get(), &copy, 2.5f, 1.5f, 360, 0, 0, 0, nullptr, 0, 0, nullptr), 0);
  Image ic(copy);
  EXPECT_TRUE(samePixels(src.get(), ic.get()));
}

TEST_F(TransformTest, FreeRotationHasTheTurnedSizeAndFilledCorners) {
  Image src = makeImage(QX_MODE_GRAY256, 100, 60);
  ASSERT_EQ(qxZelFill(src.get(), 0, 0, 0, nullptr), 0);
  QX_ZEL_TAG* out = nullptr;
  ASSERT_EQ(qxLpmRotateImage(src.get(), &out, 50.0f, 30.0f, 45, 255, 255, 255, nullptr, 0, 0, nullptr), 0);
  Image r(out);
  // At 45 degrees sine and cosine are both 0.7071, so both sides of the bounding box are 160 *
  // 0.7071 + 1 = 114.1, cut to 114. The checks allow one pixel of rounding either way.
  const int expected = static_cast<int>((100 + 60) * 0.7071f + 1);
  EXPECT_NEAR(r->width, expected, 1);
  EXPECT_NEAR(r->height, expected, 1);
  // The corners of the bounding box lie outside the turned rectangle and must show the white fill,
  // while the centre must still be black.
  for (auto [x, y] : {std::pair{0, 0}, {r->width - 1, 0}, {0, r->height - 1}, {r->width - 1, r->height - 1}})
    EXPECT_EQ(transformPixelAt(r.get(), x, y)[0], 255) << x << "," << y;
  EXPECT_EQ(transformPixelAt(r.get(), r->width / 2, r->height / 2)[0], 0);
}

TEST_F(TransformTest, SmallAngleLeavesNoHoleInsideThePicture) {
  for (int16_t mode : {QX_MODE_BILEVEL, QX_MODE_GRAY256, QX_MODE_RGB, QX_MODE_RGB48}) {
    Image src = makeImage(mode, 400, 300);
    ASSERT_EQ(qxZelFill(src.get(), 0, 0, 0, nullptr), 0);
    // Black is read back from the picture because its stored bytes depend on the pixel mode.
    const auto black = transformPixelAt(src.get(), 0, 0);
    QX_ZEL_TAG* out = nullptr;
    ASSERT_EQ(qxLpmRotateImage(src.get(), &out, 200.0f, 150.0f, 3, 255, 255, 255, nullptr, 0, 0, nullptr), 0);
    Image r(out);
    // The turned picture covers the central region completely.
    int holes = 0;
    // At three degrees the slanted edges reach about 400 * sin 3 = 21 pixels down and 300 * sin 3
    // = 16 across, so a margin of 40 keeps the scan inside the turned picture. A pixel there that
    // is not black was skipped by the rotation.
    for (int y = 40; y < r->height - 40; ++y)
      for (int x = 40; x < r->width - 40; ++x) holes += transformPixelAt(r.get(), x, y) != black;
    EXPECT_EQ(holes, 0) << mode;
    // The bottom left corner is outside the picture, which shows that the fill colour was really
    // used.
    EXPECT_NE(transformPixelAt(r.get(), 0, r->height - 1), black) << mode;
  }
}

TEST_F(TransformTest, FreeRotationAtAnyAngleAndOfTinyImages) {
  Image src = makeImage(QX_MODE_GRAY256, 60, 40);
  ASSERT_EQ(qxZelFill(src.get(), 0, 0, 0, nullptr), 0);
  // The angles sit close to the quarter turns on both sides and include a negative one and 1000,
  // which reduces to 280. None is a multiple of 90, so none can be answered by a plain turn.
  for (int16_t angle : {1, 45, 89, 91, 135, 179, 181, 225, 269, 271, 315, 359, -30, 1000}) {
    QX_ZEL_TAG* out = nullptr;
    ASSERT_EQ(qxLpmRotateImage(src.get(), &out, 30.0f, 20.0f, angle, 255, 255, 255, nullptr, 0, 0, nullptr), 0) << angle;
    Image r(out);
    EXPECT_EQ(transformPixelAt(r.get(), r->width / 2, r->height / 2)[0], 0) << angle;
  }
  // Tiny pictures turn into the bounding box of their turned rectangle and
  // keep their ink.
  for (auto [w, h] : {std::pair{1, 1}, {1, 9}, {9, 1}}) {
    Image tiny = makeImage(QX_MODE_BILEVEL, w, h);
    ASSERT_EQ(qxZelFill(tiny.get(), 0, 0, 0, nullptr), 0);
    const auto black = transformPixelAt(tiny.get(), 0, 0);
    QX_ZEL_TAG* out = nullptr;
    ASSERT_EQ(qxLpmRotateImage(tiny.get(), &out, w / 2.0f, h / 2.0f, 33, 255, 255, 255, nullptr, 0, 0, nullptr), 0);
    Image r(out);
    ASSERT_NE(r.get(), nullptr);
    const double c = std::cos(33 * M_PI / 180), s = std::sin(33 * M_PI / 180);
    // For 9 x 1 at 33 degrees the width is 9 * 0.839 + 0.545 + 1 = 9.09, cut to 9, and the height
    // 9 * 0.545 + 0.839 + 1 = 6.74, cut to 6.
    EXPECT_NEAR(r->width, static_cast<int>(w * c + h * s + 1), 1) << w << "x" << h;
    EXPECT_NEAR(r->height, static_cast<int>(w * s + h * c + 1), 1) << w << "x" << h;
    EXPECT_EQ(r->mode, QX_MODE_BILEVEL);
    int inked = 0;
    for (int y = 0; y < r->height; ++y)
      for (int x = 0; x < r->width; ++x) inked += transformPixelAt(r.get(), x, y) == black;
    // A one-pixel line must keep at least as many black pixels as it is long, so it cannot vanish
    // between samples; the next check demands that some background remains too.
    EXPECT_GE(inked, std::max(w, h)) << w << "x" << h;
    EXPECT_LT(inked, r->width * r->height) << w << "x" << h;
  }
}

// The same rotation with RAM for every block and with three block slots.
TEST_F(TransformTest, FreeRotationWhileBlocksArePaged) {
  std::vector<std::vector<uint8_t>> results[2];
  for (int pass = 0; pass < 2; ++pass) {
    // The restart happens between passes, when the pictures of the first pass have already gone
    // out of scope.
    if (pass) restartWithSlots(3);
    Image src = makeImage(QX_MODE_RGB, 300, 500);  // 5 blocks
    transformFillRandom(src.get(), 21);
    QX_ZEL_TAG* out = nullptr;
    ASSERT_EQ(qxLpmRotateImage(src.get(), &out, 150.0f, 250.0f, -7, 1, 2, 3, nullptr, 0, 0, nullptr), 0);
    Image r(out);
    // The rows are copied out as bytes because r ends with the pass, and the comparison needs both
    // passes.
    results[pass] = zeltest::allRows(r.get());
  }
  EXPECT_EQ(results[0], results[1]);
}

TEST_F(TransformTest, MasksFollowEveryTransform) {
  Image src = makeImage(QX_MODE_RGB, 20, 10);
  transformFillRandom(src.get(), 5);
  QX_ZEL_TAG* mask = nullptr;
  ASSERT_EQ(qxZelCreate(&mask, QX_MODE_GRAY256, 20, 10, 72, 72, nullptr), 0);
  // From here the mask hangs on src, and unlike the other pictures it gets no Image of its own.
  src->maskLink = mask;
  transformFillRandom(mask, 6);
  for (const Case& c : kTransformCases) {
    QX_ZEL_TAG *out = nullptr, *alone = nullptr;
    ASSERT_EQ(c.run(src.get(), &out), 0);
    // Transforming the mask by itself gives the reference: the mask linked to the result must
    // match it pixel for pixel.
    ASSERT_EQ(c.run(mask, &alone), 0);
    Image r(out), a(alone);
    ASSERT_NE(r->maskLink, nullptr) << c.name;
    EXPECT_TRUE(samePixels(r->maskLink, a.get())) << c.name;
  }
  QX_ZEL_TAG* turned = nullptr;
  ASSERT_EQ(qxLpmRotateImage(src.get(), &turned, 10.0f, 5.0f, 30, 0, 0, 0, nullptr, 0, 0, nullptr), 0);
  Image t(turned);
  ASSERT_NE(t->maskLink, nullptr);
  // After a free rotation only the size is compared, since the mask must cover the same enlarged
  // box as its picture.
  EXPECT_EQ(t->maskLink->width, t->width);
  EXPECT_EQ(t->maskLink->height, t->height);

  Image small = makeImage(QX_MODE_RGB, 7, 3);
  ASSERT_EQ(_qxLpmRescaleImage(src.get(), small.get(), 2, nullptr, 0, 0, nullptr), 0);
  ASSERT_NE(small->maskLink, nullptr);
  // The mask is rescaled to the size of the target but keeps its own grey mode, although the
  // pictures are RGB.
  EXPECT_EQ(small->maskLink->width, 7);
  EXPECT_EQ(small->maskLink->mode, QX_MODE_GRAY256);

  QX_ZEL_TAG* inverted = nullptr;
  ASSERT_EQ(qxLpmInvert(src.get(), &inverted, 1, nullptr, 0, 0, nullptr), 0);
  Image inv(inverted);
  ASSERT_NE(inv->maskLink, nullptr);
  EXPECT_TRUE(samePixels(inv->maskLink, mask));  // copied, not inverted
}

// Averaging equal values must give back that exact value. 255 and 0 stand at the ends of the
// range, where rounding in the weights would overflow or drift.
TEST_F(TransformTest, SmoothRescaleKeepsUniformValues) {
  for (int16_t mode : {QX_MODE_GRAY256, QX_MODE_RGB, QX_MODE_GRAY16BIT}) {
    for (uint8_t value : {255, 254, 0, 128}) {
      Image src = makeImage(mode, 17, 13);
      // RGB pixels take four stored bytes, and the first of each four is left at 0.
      zeltest::paintBytes(src.get(), [&](int k, int) { return mode == QX_MODE_RGB && k % 4 == 0 ? 0 : value; });
      // For 16-bit grey this repaints the rows, so that the first byte of each pixel holds the
      // value and the second is 0.
      if (mode == QX_MODE_GRAY16BIT) zeltest::paintBytes(src.get(), [&](int k, int) { return k % 2 ? 0 : value; });
      // One target enlarges and one shrinks, and neither is a whole multiple of 17 x 13, so source
      // pixels are shared between neighbours with fractional weights.
      for (auto [w, h] : {std::pair{40, 31}, {11, 9}}) {
        Image dst = makeImage(mode, w, h);
        ASSERT_EQ(_qxLpmRescaleImage(src.get(), dst.get(), 2, nullptr, 0, 0, nullptr), 0);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) ASSERT_EQ(transformPixelAt(dst.get(), x, y)[mode == QX_MODE_RGB ? 2 : 0], value);
      }
    }
  }
}

TEST_F(TransformTest, SmoothRescaleByWholeFactorsAveragesBlocks) {
  Image src = makeImage(QX_MODE_GRAY256, 6, 6);
  // Each 3 x 3 block holds a base plus 0, 1 and 2 across, so its mean is base + 1. The bases 0,
  // 90, 30 and 120 give the 1, 91, 31 and 121 expected below; bytes past the sixth column are set
  // to 0.
  zeltest::paintBytes(src.get(), [](int k, int y) { return k < 6 ? (k / 3) * 90 + (y / 3) * 30 + (k % 3) : 0; });
  Image dst = makeImage(QX_MODE_GRAY256, 2, 2);
  int calls = 0;
  auto count = [](int32_t, int32_t, int32_t, void* user) -> int16_t {
    ++*static_cast<int*>(user);
    return 0;
  };
  // The callback counts through its user pointer and answers 0 to go on. A rescale this small is
  // expected to finish without calling it.
  ASSERT_EQ(_qxLpmRescaleImage(src.get(), dst.get(), 2, count, 0, 100, reinterpret_cast<char*>(&calls)), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(transformPixelAt(dst.get(), 0, 0)[0], 1);
  EXPECT_EQ(transformPixelAt(dst.get(), 1, 0)[0], 91);
  EXPECT_EQ(transformPixelAt(dst.get(), 0, 1)[0], 31);
  EXPECT_EQ(transformPixelAt(dst.get(), 1, 1)[0], 121);
}

TEST_F(TransformTest, NearestRescaleAndSameSizeCopy) {
  Image src = makeImage(QX_MODE_GRAY256, 4, 2);
  zeltest::setStoredRow(src.get(), 0, {10, 20, 30, 40});
  zeltest::setStoredRow(src.get(), 1, {50, 60, 70, 80});
  Image half = makeImage(QX_MODE_GRAY256, 2, 1);
  ASSERT_EQ(qxLpmRescaleImage(src.get(), half.get(), nullptr, 0, 0, nullptr), 0);
  // Halving takes columns 0 and 2 of the top row. An averaging rescale would give 35 here, the
  // mean of 10, 20, 50 and 60.
  EXPECT_EQ(transformPixelAt(half.get(), 0, 0)[0], 10);
  EXPECT_EQ(transformPixelAt(half.get(), 1, 0)[0], 30);
  Image same = makeImage(QX_MODE_GRAY256, 4, 2);
  // With equal sizes even the smooth setting must copy exactly.
  ASSERT_EQ(_qxLpmRescaleImage(src.get(), same.get(), 2, nullptr, 0, 0, nullptr), 0);
  EXPECT_TRUE(samePixels(src.get(), same.get()));
  Image bits = makeImage(QX_MODE_BILEVEL, 9, 3), wide = makeImage(QX_MODE_BILEVEL, 18, 6);
  transformFillRandom(bits.get(), 9);
  // One-bit pixels cannot hold an average, so doubling repeats each source pixel as a 2 x 2 block:
  // result column 17 comes from column 8.
  ASSERT_EQ(_qxLpmRescaleImage(bits.get(), wide.get(), 2, nullptr, 0, 0, nullptr), 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 18; ++x) ASSERT_EQ(transformPixelAt(wide.get(), x, y), transformPixelAt(bits.get(), x / 2, y / 2));
}

TEST_F(TransformTest, TransformsRefuseMissingRecords) {
  Image src = makeImage(QX_MODE_GRAY256, 4, 4), other = makeImage(QX_MODE_RGB, 4, 4);
  QX_ZEL_TAG* out = nullptr;
  EXPECT_EQ(qxLpmRotateImageRight(nullptr, &out, nullptr, 0, 0, nullptr), 7000);
  EXPECT_EQ(qxLpmRotateImageRight(src.get(), nullptr, nullptr, 0, 0, nullptr), 7000);
  EXPECT_EQ(qxLpmRotateImage(nullptr, &out, 1, 1, 10, 0, 0, 0, nullptr, 0, 0, nullptr), 7000);
  EXPECT_EQ(qxLpmRescaleImage(src.get(), nullptr, nullptr, 0, 0, nullptr), 7000);
  // Both records exist here, but their modes differ, and a rescale does not convert between modes.
  EXPECT_EQ(_qxLpmRescaleImage(src.get(), other.get(), 2, nullptr, 0, 0, nullptr), 7000);
  // Absent corners have their own code, 7002, apart from the 7000 for an absent picture.
  EXPECT_EQ(qxLpmSlantImage(src.get(), &out, nullptr, nullptr, 0, 0, nullptr), 7002);
  EXPECT_EQ(qxLpmInvert(nullptr, &out, 1, nullptr, 0, 0, nullptr), 7000);
  // The refused calls must leave the output pointer as it was, so a caller has nothing to release.
  EXPECT_EQ(out, nullptr);
}

TEST_F(TransformTest, SlantOntoTheSourceRectangleReproducesItTopRowIncluded) {
  Image src = makeImage(QX_MODE_GRAY256, 12, 8);
  // Neighbouring columns differ by 10, so a result shifted sideways by one pixel falls well
  // outside the tolerance of 1, which is there for interpolation rounding.
  zeltest::paintBytes(src.get(), [](int k, int y) { return k * 10 + y; });
  // Corners run clockwise from the top left and name the last pixel itself, so 11 and 7 describe a
  // 12 x 8 picture.
  tagPOINT corners[4] = {{0, 0}, {11, 0}, {11, 7}, {0, 7}};
  QX_ZEL_TAG* out = nullptr;
  ASSERT_EQ(qxLpmSlantImage(src.get(), &out, corners, nullptr, 0, 0, nullptr), 0);
  Image r(out);
  ASSERT_EQ(r->width, 12);
  ASSERT_EQ(r->height, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_NEAR(transformPixelAt(r.get(), x, y)[0], x * 10 + y, 1) << x << "," << y;
}

TEST_F(TransformTest, SlantStopsWhenProgressAsks) {
  Image src = makeImage(QX_MODE_RGB, 12, 40);
  tagPOINT corners[4] = {{0, 0}, {30, 5}, {25, 60}, {2, 50}};
  // Answers 0 on the first step and 77 once progress has moved; a nonzero answer ends the work and
  // becomes the return value.
  auto stop = [](int32_t current, int32_t start, int32_t, void*) -> int16_t { return current > start ? 77 : 0; };
  QX_ZEL_TAG* out = nullptr;
  EXPECT_EQ(qxLpmSlantImage(src.get(), &out, corners, stop, 0, 100, nullptr), 77);
  // A stopped slant still hands out its picture, which the caller must release. It has its full
  // size: x runs from 0 to 30 and y from 0 to 60, both ends included.
  Image r(out);
  EXPECT_EQ(r->width, 31);
  EXPECT_EQ(r->height, 61);
}

TEST_F(TransformTest, NegativeByPaletteAndByPixels) {
  Image gray = makeImage(QX_MODE_GRAY256, 3, 1);
  zeltest::setStoredRow(gray.get(), 0, {0, 100, 255, 0});
  QX_ZEL_TAG* out = nullptr;
  ASSERT_EQ(qxLpmInvert(gray.get(), &out, 0, nullptr, 0, 0, nullptr), 0);
  Image byPalette(out);
  // With 0 as the third argument the pixel indexes stay as they are and the negative is made in
  // the palette, where each entry becomes 255 minus its old value.
  for (int x = 0; x < 3; ++x) EXPECT_EQ(transformPixelAt(byPalette.get(), x, 0), transformPixelAt(gray.get(), x, 0));
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(byPalette->palette->colors[3 * i], 255 - gray->palette->colors[3 * i]);
  // With 1 the pixels themselves change. Reusing out is fine because byPalette already holds the
  // first result.
  ASSERT_EQ(qxLpmInvert(gray.get(), &out, 1, nullptr, 0, 0, nullptr), 0);
  Image byPixels(out);
  uint8_t rgb[3];
  ASSERT_EQ(qxZelGetPixelRGB(byPixels.get(), 0, 0, rgb), 0);
  EXPECT_EQ(rgb[0], 240);  // nearest to (240, 240, 240) on the 16-level grid
  Image rgbImage = makeImage(QX_MODE_ARGB, 2, 1);
  // This mode has no palette to turn round, so even with 0 the pixels are inverted. The first byte
  // of each four is kept: 7, 10, 20, 30 becomes 7, 245, 235, 225.
  zeltest::setStoredRow(rgbImage.get(), 0, {7, 10, 20, 30, 9, 255, 0, 128});
  ASSERT_EQ(qxLpmInvert(rgbImage.get(), &out, 0, nullptr, 0, 0, nullptr), 0);
  Image inv(out);
  EXPECT_EQ(zeltest::storedRow(inv.get(), 0), (std::vector<uint8_t>{7, 245, 235, 225, 9, 0, 255, 127}));
}

}  // namespace
