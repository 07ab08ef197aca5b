// Painting tools: brushes and hatch patterns, pen and smudge nibs, strokes,
// outlines of masks, airbrush sprays and texts.
#include "libs/zelcore/effect/Random.h"
#include "libs/zelcore/tests/FilterSupport.h"
#include "platform/quickdraw/Text.h"

#include <memory>

namespace {

using namespace zeltest;

// Gives the painting tests a suite name of their own, while set-up and tear-down stay those of
// ZelTest.
class PaintTest : public ZelTest {};

// Pens go back through qxPenRelease, not delete. The unique_ptr matters because a failed ASSERT
// leaves the test at once and would skip a release written at its end.
struct PenDeleter {
  void operator()(QX_PEN_TAG* p) const { qxPenRelease(p); }
};
using Pen = std::unique_ptr<QX_PEN_TAG, PenDeleter>;

// The usual paper of these tests: 255 is untouched and 0 is ink, so one gray value tells whether a
// pixel was painted.
Image whiteGray(int32_t w, int32_t h) { return uniformImage(QX_MODE_GRAY256, w, h, 255); }

TEST_F(PaintTest, HorizontalHatchPaintsTheLastRowOfEachEightInTheForeColour) {
  // Fore 0, back 200 and paper 255 are three different values, so each pixel shows whether it took
  // the fore colour, took the back colour or was left alone.
  QX_BRUSH_TAG* brush = qxBrushCreate(0, 0, 0, 0, 200, 200, 200);
  Image img = whiteGray(4, 10);
  // Right and bottom belong to the rectangle: 0 to 7 covers eight rows, one full period of the
  // pattern, and rows 8 and 9 must stay 255.
  tagRECT r{0, 0, 3, 7};
  ASSERT_EQ(qxBrushPaintRect(brush, img.get(), &r), 0);
  for (int32_t y = 0; y < 10; ++y)
    EXPECT_EQ(grayAt(img.get(), 2, y), y == 7 ? 0 : y < 7 ? 200 : 255) << y;
  // Vertical lines: bit 7 - 7 of each row, so column 7 (and 15, ...) is fore.
  qxBrushSetPattern(brush, 1);
  // Sixteen columns hold two periods of the pattern, so the fore colour has to show up at column 7
  // and again at 15.
  Image wide = whiteGray(16, 1);
  tagRECT row{0, 0, 15, 0};
  ASSERT_EQ(qxBrushPaintRect(brush, wide.get(), &row), 0);
  auto values = readRow(wide.get(), 0);
  for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(values[x], x % 8 == 7 ? 0 : 200) << x;
  qxBrushRelease(brush);
}

TEST_F(PaintTest, BrushAccessorsAndRefusals) {
  uint8_t r = 1, g = 1, b = 1;
  uint16_t pattern = 0;
  EXPECT_EQ(qxBrushSetForeColor(nullptr, 1, 2, 3), QX_PAINT_ERR_NO_BRUSH);
  EXPECT_EQ(qxBrushGetPattern(nullptr, &pattern), QX_PAINT_ERR_NO_BRUSH);
  // Six different colour values, so a getter that mixed up fore and back, or two channels, would
  // be noticed: back red is 4, fore green is 2.
  QX_BRUSH_TAG* brush = qxBrushCreate(3, 1, 2, 3, 4, 5, 6);
  // A null output is skipped and the others are still filled in; callers may ask for just the
  // channels they want.
  EXPECT_EQ(qxBrushGetBackColor(brush, &r, nullptr, &b), 0);
  EXPECT_EQ(r, 4);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(qxBrushGetForeColor(brush, nullptr, &g, nullptr), 0);
  EXPECT_EQ(g, 2);
  Image img = whiteGray(6, 6);
  // Right 2 lies left of 4, which counts as an empty rectangle. Equal edges would not, as they
  // span one pixel.
  tagRECT backwards{4, 0, 2, 3};
  EXPECT_EQ(qxBrushPaintOval(brush, img.get(), &backwards), QX_PAINT_ERR_EMPTY_RECT);
  // A missing rectangle is answered with the brush code, not with the one for empty rectangles.
  EXPECT_EQ(qxBrushPaintRect(brush, img.get(), nullptr), QX_PAINT_ERR_NO_BRUSH);
  // Both the image and the rectangle are bad here, and the image's code wins; callers see that
  // order of checks.
  EXPECT_EQ(qxBrushPaintRect(brush, nullptr, &backwards), QX_PAINT_ERR_NO_IMAGE);
  // A refused call must not have painted anything, so the image still equals a fresh white one.
  EXPECT_EQ(readAll(img.get()), readAll(whiteGray(6, 6).get()));
  // A mask has to be a gray image. An RGB mask and a null one share the airbrush code, although a
  // brush is at work.
  Image rgbMask = uniformImage(QX_MODE_RGB, 6, 6, 0);
  EXPECT_EQ(qxBrushPaintMask(brush, img.get(), rgbMask.get()), QX_PAINT_ERR_NO_AIRBRUSH);
  EXPECT_EQ(qxBrushPaintMask(brush, img.get(), nullptr), QX_PAINT_ERR_NO_AIRBRUSH);
  qxBrushRelease(brush);
  qxBrushRelease(nullptr);
}

TEST_F(PaintTest, OvalFillsTheInscribedEllipseAndMaskFillsItsZeros) {
  // The back colour equals the paper, so a pixel that took it would read as unpainted and fail the
  // checks for 0.
  QX_BRUSH_TAG* brush = qxBrushCreate(6, 0, 0, 0, 255, 255, 255);
  Image img = whiteGray(11, 11);
  // Eleven pixels each way put the centre at (5, 5). The ellipse touches the middle of the sides,
  // such as (0, 5) and (5, 10), and leaves the corners free.
  tagRECT r{0, 0, 10, 10};
  ASSERT_EQ(qxBrushPaintOval(brush, img.get(), &r), 0);
  EXPECT_EQ(grayAt(img.get(), 5, 5), 0);
  EXPECT_EQ(grayAt(img.get(), 0, 5), 0);
  EXPECT_EQ(grayAt(img.get(), 5, 10), 0);
  EXPECT_EQ(grayAt(img.get(), 0, 0), 255);
  EXPECT_EQ(grayAt(img.get(), 10, 10), 255);

  Image target = whiteGray(3, 2);
  // The 9 is there to show that a brush needs exactly 0 in the mask: a value near 0 is treated
  // like 255 and its pixel stays white.
  Image mask = grayImage({{0, 255, 0}, {255, 0, 9}});
  ASSERT_EQ(qxBrushPaintMask(brush, target.get(), mask.get()), 0);
  EXPECT_EQ(readAll(target.get()), (std::vector<std::vector<uint8_t>>{{0, 255, 0}, {255, 0, 255}}));
  qxBrushRelease(brush);
}

TEST_F(PaintTest, PenSizesAreOddAndSmallPensTakeTheCircle) {
  // An even size is raised to the next odd one, 4 to 5, so that the nib has a middle pixel to
  // centre on the stroke.
  Pen four(qxPenCreate(4, 0, 0, 0, 0, 0));
  ASSERT_TRUE(four);
  EXPECT_EQ(four->size, 5);
  ASSERT_NE(four->nib, nullptr);
  EXPECT_EQ(four->nib->width, 5);
  // A pen of one pixel carries no nib image, so code that reads nib must check it for null first.
  Pen one(qxPenCreate(1, 1, 50, 0, 0, 0));
  EXPECT_EQ(one->size, 1);
  EXPECT_EQ(one->nib, nullptr);
  // At size 9 the requested shape 3 is replaced by 0, while at size 21 below shape 4 is kept.
  Pen nine(qxPenCreate(9, 3, 0, 0, 0, 0));
  EXPECT_EQ(nine->shape, 0);
  EXPECT_EQ(nine->size, 9);
  Pen big(qxPenCreate(21, 4, 0, 0, 0, 0));
  EXPECT_EQ(big->shape, 4);
  // For this shape the final size is taken from the nib, so the test compares the two and does not
  // fix a number.
  Pen turned(qxPenCreate(21, 3, 0, 0, 0, 0));
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->size, turned->nib->width);
}

TEST_F(PaintTest, FallOffZeroGivesAHardDisc) {
  Pen pen(qxPenCreate(9, 0, 0, 0, 0, 0));
  auto nib = readAll(pen->nib);
  int painted = 0;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const uint8_t v = nib[y][x];
      EXPECT_TRUE(v == 0 || v == 255) << x << "," << y;
      EXPECT_EQ(v, nib[8 - y][x]);  // symmetric
      EXPECT_EQ(v, nib[y][8 - x]);
      const int dx = x - 4, dy = y - 4;
      // Only pixels within radius 3 of the centre (4, 4) must be ink: (7, 4) gives 9 and is
      // checked, (7, 5) gives 10 and may be either value. This leaves the exact rim of the disc
      // open.
      if (dx * dx + dy * dy <= 9) {
        EXPECT_EQ(v, 0) << x << "," << y;  // well inside
      }
      painted += v == 0;
    }
  // The corner stays empty but the middle of the left side is painted, so the disc reaches the
  // edge of its nib without filling the square.
  EXPECT_EQ(nib[0][0], 255);
  EXPECT_EQ(nib[4][0], 0);
  EXPECT_LT(painted, 81);
}

TEST_F(PaintTest, FallOffHundredFadesFromTheCentreToTheOuterRing) {
  Pen pen(qxPenCreate(9, 0, 100, 0, 0, 0));
  auto nib = readAll(pen->nib);
  // With half size 4 there are 5 steps of 51 each. The outer ring gets 255 - 51 = 204, not 255, so
  // it still paints faintly.
  const int steps = 4 + 1;  // h - 0 + 1 with h = 4
  EXPECT_EQ(nib[4][4], 0);
  EXPECT_EQ(nib[4][0], static_cast<int>(255 - 255.0 / steps));
  // Lower values paint more strongly: one pixel from the centre must be darker than three pixels
  // from it.
  EXPECT_LT(nib[4][3], nib[4][1]);
  // Half size 2 gives 3 steps, so the outer ring is 255 - 85 = 170. The corner has that value too,
  // which means the rings of this shape are square.
  Pen square(qxPenCreate(5, 1, 100, 0, 0, 0));
  auto s = readAll(square->nib);
  EXPECT_EQ(s[0][0], static_cast<int>(255 - 255.0 / 3));
  EXPECT_EQ(s[2][2], 0);
}

TEST_F(PaintTest, OnePixelPenStrokesContinueFromTheirEnd) {
  Pen pen(qxPenCreate(1, 0, 0, 0, 0, 0));
  Image img = whiteGray(5, 4);
  ASSERT_EQ(qxPenMoveTo(pen.get(), 0, 1), 0);
  ASSERT_EQ(qxPenLineTo(pen.get(), img.get(), 2, 1), 0);
  ASSERT_EQ(qxPenLineTo(pen.get(), img.get(), 4, 1), 0);
  // The pixels would look the same if the second line had started at 0 again; the stored position
  // is what shows that a line moves the pen to its end.
  EXPECT_EQ(pen->x, 4);
  EXPECT_EQ(readAll(img.get()), (std::vector<std::vector<uint8_t>>{
                                    {255, 255, 255, 255, 255}, {0, 0, 0, 0, 0}, {255, 255, 255, 255, 255}, {255, 255, 255, 255, 255}}));
  EXPECT_EQ(qxPenLineTo(nullptr, img.get(), 1, 1), QX_PAINT_ERR_NO_PEN);
  EXPECT_EQ(qxPenLineTo(pen.get(), nullptr, 1, 1), QX_PAINT_ERR_NO_IMAGE);
  EXPECT_EQ(qxPenMoveTo(nullptr, 1, 1), QX_PAINT_ERR_NO_PEN);
}

TEST_F(PaintTest, WidePenStampsItsNibAroundEachPoint) {
  Pen pen(qxPenCreate(3, 1, 0, 10, 20, 30));
  Image img = uniformImage(QX_MODE_RGB, 7, 5, 255);
  qxPenMoveTo(pen.get(), 2, 2);
  ASSERT_EQ(qxPenLineTo(pen.get(), img.get(), 4, 2), 0);
  auto rows = readAll(img.get());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      // The nib reaches one pixel around each point. Centres from x = 2 to 4 on row 2 therefore
      // paint columns 1 to 5 and rows 1 to 3.
      const bool inside = y >= 1 && y <= 3 && x >= 1 && x <= 5;
      // An RGB pixel takes four bytes with the colour from byte 1 on, so +1 is red and +3 is blue.
      EXPECT_EQ(rows[y][x * 4 + 1], inside ? 10 : 255) << x << "," << y;
      EXPECT_EQ(rows[y][x * 4 + 3], inside ? 30 : 255) << x << "," << y;
    }
}

TEST_F(PaintTest, FrameMaskStampsTheBorderNotTheInterior) {
  Pen pen(qxPenCreate(1, 0, 0, 0, 0, 0));
  Image mask = whiteGray(7, 6);
  tagRECT r{1, 1, 5, 4};
  // Fore and back are both 0, so the rectangle becomes solid mask whatever the pattern does.
  QX_BRUSH_TAG* fill = qxBrushCreate(6, 0, 0, 0, 0, 0, 0);
  qxBrushPaintRect(fill, mask.get(), &r);
  qxBrushRelease(fill);
  Image img = whiteGray(7, 6);
  ASSERT_EQ(qxPenFrameMask(pen.get(), img.get(), mask.get()), 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x) {
      const bool inRect = x >= 1 && x <= 5 && y >= 1 && y <= 4;
      // The outline runs on the outermost selected pixels, not around them. Of the 5 by 4 block,
      // columns 2 to 4 of rows 2 and 3 stay white.
      const bool border = inRect && (x == 1 || x == 5 || y == 1 || y == 4);
      EXPECT_EQ(grayAt(img.get(), x, y), border ? 0 : 255) << x << "," << y;
    }
  Image rgb = uniformImage(QX_MODE_RGB, 7, 6, 0);
  EXPECT_EQ(qxPenFrameMask(pen.get(), img.get(), rgb.get()), QX_PAINT_ERR_NO_AIRBRUSH);
  // A null pen gets the airbrush code here, whereas qxPenLineTo answers the same mistake with the
  // pen code.
  EXPECT_EQ(qxPenFrameMask(nullptr, img.get(), mask.get()), QX_PAINT_ERR_NO_AIRBRUSH);
}

TEST_F(PaintTest, RegionsArePaintedAndFramedLikeTheirMasks) {
  RgnHandle region = NewRgn();
  // QuickDraw leaves right and bottom out of a rectangle, so 6 and 5 here describe the same block
  // as a tagRECT ending at 5 and 4.
  SetRectRgn(region, 1, 1, 6, 5);  // columns 1..5, rows 1..4
  QX_BRUSH_TAG* brush = qxBrushCreate(6, 0, 0, 0, 0, 0, 0);
  Image filled = whiteGray(8, 6);
  ASSERT_EQ(qxBrushPaintRgn(brush, filled.get(), region), 0);
  Pen pen(qxPenCreate(1, 0, 0, 0, 0, 0));
  Image framed = whiteGray(8, 6);
  ASSERT_EQ(qxPenFrameRgn(pen.get(), framed.get(), region), 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inRect = x >= 1 && x <= 5 && y >= 1 && y <= 4;
      const bool border = inRect && (x == 1 || x == 5 || y == 1 || y == 4);
      EXPECT_EQ(grayAt(filled.get(), x, y), inRect ? 0 : 255) << x << "," << y;
      EXPECT_EQ(grayAt(framed.get(), x, y), border ? 0 : 255) << x << "," << y;
    }
  EXPECT_EQ(qxPenFrameRgn(pen.get(), framed.get(), nullptr), QX_PAINT_ERR_NO_AIRBRUSH);
  EXPECT_EQ(qxBrushPaintRgn(nullptr, filled.get(), region), QX_PAINT_ERR_NO_BRUSH);
  EXPECT_EQ(qxBrushPaintRgn(brush, nullptr, region), QX_PAINT_ERR_NO_IMAGE);
  qxBrushRelease(brush);
  // The region still belongs to the caller after painting and framing, and is disposed of here
  // once.
  DisposeRgn(region);
}

TEST_F(PaintTest, FrameRectAndOvalDrawOutlines) {
  Pen pen(qxPenCreate(1, 0, 0, 0, 0, 0));
  Image img = whiteGray(8, 8);
  tagRECT r{1, 1, 5, 5};
  ASSERT_EQ(qxPenFrameRect(pen.get(), img.get(), &r), 0);
  EXPECT_EQ(grayAt(img.get(), 1, 1), 0);
  EXPECT_EQ(grayAt(img.get(), 3, 1), 0);
  EXPECT_EQ(grayAt(img.get(), 3, 5), 0);
  EXPECT_EQ(grayAt(img.get(), 3, 3), 255);
  EXPECT_EQ(qxPenFrameRect(pen.get(), img.get(), nullptr), QX_PAINT_ERR_NO_PEN);
  Image oval = whiteGray(9, 9);
  tagRECT o{0, 0, 8, 8};
  ASSERT_EQ(qxPenFrameOval(pen.get(), oval.get(), &o), 0);
  EXPECT_EQ(grayAt(oval.get(), 4, 4), 255);
  EXPECT_EQ(grayAt(oval.get(), 8, 4), 0);
  EXPECT_EQ(grayAt(oval.get(), 4, 0), 0);
  // Right 1 is less than left 5, so the oval is refused as empty, as with the brush.
  tagRECT empty{5, 0, 1, 8};
  EXPECT_EQ(qxPenFrameOval(pen.get(), oval.get(), &empty), QX_PAINT_ERR_EMPTY_RECT);
  EXPECT_EQ(qxPenFrameOval(pen.get(), nullptr, &o), QX_PAINT_ERR_NO_IMAGE);
}

TEST_F(PaintTest, SmudgeDragsPixelsAlongTheStroke) {
  QX_FINGER_TAG* smudge = qxSmudgeCreate(2, 0, 0);
  ASSERT_NE(smudge, nullptr);
  EXPECT_EQ(smudge->size, 5);
  // Columns 0 and 1 are dark and the rest white, so any darkening further right must have been
  // carried there by the stroke.
  Image img = grayImage({{0, 0, 255, 255, 255, 255, 255, 255, 255, 255},
                         {0, 0, 255, 255, 255, 255, 255, 255, 255, 255},
                         {0, 0, 255, 255, 255, 255, 255, 255, 255, 255},
                         {0, 0, 255, 255, 255, 255, 255, 255, 255, 255},
                         {0, 0, 255, 255, 255, 255, 255, 255, 255, 255}});
  auto before = readAll(img.get());
  ASSERT_EQ(qxSmudgeMoveTo(smudge, 1, 2), 0);
  ASSERT_EQ(qxSmudgeLineTo(smudge, img.get(), 1, 2), 0);  // a point onto itself
  EXPECT_EQ(readAll(img.get()), before);
  ASSERT_EQ(qxSmudgeLineTo(smudge, img.get(), 5, 2), 0);
  EXPECT_LT(grayAt(img.get(), 4, 2), 255);  // dark pixels dragged right
  // A nib of size 5 that stops at x = 5 reaches column 7 at most, so column 9 must keep its white.
  EXPECT_EQ(grayAt(img.get(), 9, 2), 255);
  EXPECT_EQ(smudge->x, 5);
  EXPECT_EQ(qxSmudgeMoveTo(nullptr, 0, 0), QX_PAINT_ERR_NO_SMUDGE);
  EXPECT_EQ(qxSmudgeLineTo(nullptr, img.get(), 0, 0), QX_PAINT_ERR_NO_SMUDGE);
  qxSmudgeRelease(smudge);
}

TEST_F(PaintTest, AirbrushSpraysInsideItsShapeReproducibly) {
  // The level is the nib's mask value: 0 percent paints fully, 100 not at all.
  QX_AIRBRUSH_TAG* solid = qxAirBrushCreate(8, 1, 0, 1, 0, 0, 0);
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(solid->size, 9);
  Image img = whiteGray(20, 20);
  qxAirBrushMoveTo(solid, 10, 10);
  // Unlike the smudge, an airbrush line that ends where it starts still sprays once.
  ASSERT_EQ(qxAirBrushLineTo(solid, img.get(), 10, 10), 0);
  EXPECT_EQ(grayAt(img.get(), 10, 10), 0);
  EXPECT_EQ(grayAt(img.get(), 0, 0), 255);
  qxAirBrushRelease(solid);
  // Point (3, 3) lies outside the first spray, which covers 6 to 14, so white there now means that
  // this airbrush left no ink.
  QX_AIRBRUSH_TAG* clear = qxAirBrushCreate(8, 1, 100, 1, 0, 0, 0);
  qxAirBrushMoveTo(clear, 3, 3);
  qxAirBrushLineTo(clear, img.get(), 3, 3);
  EXPECT_EQ(grayAt(img.get(), 3, 3), 255);
  qxAirBrushRelease(clear);

  // The dots are drawn when the airbrush is created, so the seed has to be set again before each
  // creation to get equal nibs.
  zel::rnd::seed(11);
  QX_AIRBRUSH_TAG* a = qxAirBrushCreate(15, 0, 50, 0, 0, 0, 0);
  zel::rnd::seed(11);
  QX_AIRBRUSH_TAG* b = qxAirBrushCreate(15, 0, 50, 0, 0, 0, 0);
  auto dots = readAll(a->nib);
  EXPECT_EQ(dots, readAll(b->nib));
  int sprayed = 0;
  for (const auto& row : dots)
    for (uint8_t v : row) {
      // At 50 percent a dot has the value 255 x 50 / 100 = 127.5, cut to 127; the pixels between
      // the dots keep 255.
      EXPECT_TRUE(v == 255 || v == 127) << int(v);
      sprayed += v == 127;
    }
  EXPECT_GT(sprayed, 0);
  EXPECT_LT(sprayed, 15 * 15);
  EXPECT_EQ(dots[0][0], 255);  // outside the circle
  qxAirBrushRelease(a);
  qxAirBrushRelease(b);
  EXPECT_EQ(qxAirBrushLineTo(nullptr, img.get(), 0, 0), QX_PAINT_ERR_NO_AIRBRUSH);
  EXPECT_EQ(qxAirBrushMoveTo(nullptr, 0, 0), QX_PAINT_ERR_NO_AIRBRUSH);
  // Size 0 is raised to 1, and as with the pen there is then no nib image.
  QX_AIRBRUSH_TAG* one = qxAirBrushCreate(0, 0, 50, 0, 0, 0, 0);
  EXPECT_EQ(one->size, 1);
  EXPECT_EQ(one->nib, nullptr);
  qxAirBrushRelease(one);
}

TEST_F(PaintTest, TextDrawPaintsOnlyWhereTheCoverageIsZero) {
  auto* text = new QX_TEXT_TAG{nullptr, 10, 20, 30};
  Image cov = grayImage({{0, 255}, {255, 0}});
  // release() hands the image over to the text; otherwise the Image would free it a second time
  // when it goes out of scope.
  text->coverage = cov.release();
  Image img = uniformImage(QX_MODE_RGB, 4, 3, 200);
  ASSERT_EQ(qxTextDraw(text, img.get(), 1, 1), 0);
  auto rows = readAll(img.get());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      // The zeros at (0, 0) and (1, 1) of the coverage land at (1, 1) and (2, 2), because the text
      // is drawn at (1, 1).
      const bool ink = (x == 1 && y == 1) || (x == 2 && y == 2);
      EXPECT_EQ(rows[y][x * 4 + 1], ink ? 10 : 200) << x << "," << y;
      EXPECT_EQ(rows[y][x * 4 + 3], ink ? 30 : 200) << x << "," << y;
    }
  EXPECT_EQ(qxTextDraw(nullptr, img.get(), 0, 0), QX_PAINT_ERR_NO_TEXT);
  qxTextRelease(text);
  qxTextRelease(nullptr);
}

TEST_F(PaintTest, TextCoverageLiesInsideItsBounds) {
  const char word[] = "Hxgj";
  QX_TEXT_TAG* text = qxTextCreate(word, 4, qd::helvetica, 0, 1, 24, 0, 0, 0);
  ASSERT_NE(text, nullptr);
  QX_ZEL_TAG* cov = text->coverage;
  // The style must describe the same text as the call above, but its fields come in another order:
  // the size is second here and follows the two style numbers there.
  const qd::TextStyle style{qd::helvetica, 24, 0, 1};
  const int32_t width = qd::textWidth(style, "Hxgj");
  const qd::FontInfo info = qd::fontInfo(style);
  EXPECT_EQ(cov->width, width);
  EXPECT_EQ(cov->height, 24 + info.ascent + info.descent);
  // The same text drawn with a margin: all its ink falls where the coverage
  // image lies, and the coverage marks ink (and only 0 or 255).
  const int32_t margin = 20;
  // The margin on all four sides leaves room for ink that would fall outside the coverage, so that
  // it can be counted and not clipped away.
  auto world = qd::GWorld::create(width + 2 * margin, cov->height + 2 * margin);
  world->eraseRect(world->bounds());
  // The text is placed by its baseline. Going down by the ascent puts the coverage's top-left
  // corner at (margin, margin).
  qd::drawText(*world, style, margin, margin + info.ascent, "Hxgj");
  int inkOutside = 0, covered = 0;
  for (int32_t y = 0; y < world->height(); ++y)
    for (int32_t x = 0; x < world->width(); ++x) {
      const uint32_t p = world->pixel(x, y);
      // Brightness in whole percent weights of red, green and blue: a gray of 128 gives exactly
      // 128 and is not dark, 127 is.
      const bool dark = (30 * ((p >> 16) & 255) + 59 * ((p >> 8) & 255) + 11 * (p & 255)) / 100 < 128;
      if (!dark) continue;
      const int32_t cx = x - margin, cy = y - margin;
      if (cx < 0 || cy < 0 || cx >= cov->width || cy >= cov->height) {
        ++inkOutside;
      } else {
        EXPECT_EQ(grayAt(cov, cx, cy), 0) << cx << "," << cy;
      }
    }
  for (const auto& row : readAll(cov))
    for (uint8_t v : row) {
      EXPECT_TRUE(v == 0 || v == 255);
      covered += v == 0;
    }
  EXPECT_EQ(inkOutside, 0);
  EXPECT_GT(covered, 20);
  // Painted in red onto white, the ink lands at (x, y) and nowhere else.
  text->red = 255;
  Image img = uniformImage(QX_MODE_RGB, cov->width + 10, cov->height + 10, 255);
  ASSERT_EQ(qxTextDraw(text, img.get(), 5, 5), 0);
  int red = 0;
  for (int32_t y = 0; y < img->height; ++y) {
    auto row = readRow(img.get(), y);
    for (int32_t x = 0; x < img->width; ++x)
      if (row[x * 4 + 2] == 0) {
        // Red ink on white leaves the red byte at 255, so a green byte of 0 is what tells ink from
        // paper.
        ++red;
        EXPECT_EQ(grayAt(cov, x - 5, y - 5), 0);
      }
  }
  // Each red pixel lies on a zero of the coverage, and the counts agree, so no covered pixel was
  // left out.
  EXPECT_EQ(red, covered);
  qxTextRelease(text);
  // Null text with a length of 3 still gives a text with a coverage image. Size 0 is taken as 12,
  // as the expected height shows.
  QX_TEXT_TAG* empty = qxTextCreate(nullptr, 3, 0, 0, 0, 0, 0, 0, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->coverage->height, 12 + qd::fontInfo(qd::TextStyle{0, 12, 0, 0}).ascent +
                                         qd::fontInfo(qd::TextStyle{0, 12, 0, 0}).descent);
  qxTextRelease(empty);
}

}  // namespace
