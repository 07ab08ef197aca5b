// Fit and cover sizes, their placements, and the rounded shapes.
#include "libs/nicescaling/DsNiceScaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct SizeCase {
  DsSize picture, box, expected;
};

TEST(DsNiceScalingTest, FitSizes) {
  const SizeCase cases[] = {
      {{100, 50}, {200, 200}, {100, 50}},   // never enlarged
      {{400, 200}, {200, 200}, {200, 100}},
      {{200, 400}, {200, 200}, {100, 200}},
      {{200, 100}, {200, 200}, {200, 100}},  // one side equal: fitted (unchanged here)
      {{400, 400}, {200, 100}, {100, 100}},
      // Pictures without area have no size, whatever the box.
      {{0, 0}, {200, 200}, {0, 0}},
      {{0, 50}, {200, 200}, {0, 0}},
      {{50, 0}, {10, 10}, {0, 0}},
      {{-5, 20}, {10, 10}, {0, 0}},
      {{kNaN, 20}, {10, 10}, {0, 0}},
      // A box without area leaves nothing to draw.
      {{400, 200}, {0, 0}, {0, 0}},
      {{400, 200}, {0, 100}, {0, 0}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture.width) + "x" + std::to_string(c.picture.height) + " into " +
                 std::to_string(c.box.width) + "x" + std::to_string(c.box.height));
    EXPECT_EQ(scaledSizeToFitSize(c.picture, c.box), c.expected);
  }
}

TEST(DsNiceScalingTest, CoverSizes) {
  const SizeCase cases[] = {
      {{100, 50}, {10, 80}, {160, 80}},
      {{100, 50}, {500, 40}, {100, 50}},  // only heights count
      {{100, 50}, {500, 50}, {100, 50}},
      {{0, 50}, {10, 80}, {0, 0}},
      {{100, 0}, {10, 80}, {0, 0}},
  };
  for (const SizeCase& c : cases) EXPECT_EQ(scaledSizeToCoverSize(c.picture, c.box), c.expected);
}

TEST(DsNiceScalingTest, PlacementsInTheResult) {
  EXPECT_EQ(fittedPictureRect({400, 200}, {200, 200}), (DsRect{0, 50, 200, 100}));
  EXPECT_EQ(fittedPictureRect({0, 0}, {200, 200}), (DsRect{100, 100, 0, 0}));
  // A 100 x 50 picture covering a 10 x 80 box is 160 x 80: d = (-150, 0).
  const struct {
    int alignment;
    DsRect expected;
  } cover[] = {
      {DsImageAlignCenter, {-75, 0, 160, 80}},    {DsImageAlignTop, {-75, 0, 160, 80}},
      {DsImageAlignTopRight, {-150, 0, 160, 80}}, {DsImageAlignLeft, {0, 0, 160, 80}},
      {DsImageAlignRight, {-150, 0, 160, 80}},    {DsImageAlignBottomLeft, {0, 0, 160, 80}},
      {42, {0, 0, 160, 80}},
  };
  for (const auto& c : cover) EXPECT_EQ(coverPictureRect({100, 50}, {10, 80}, c.alignment), c.expected) << c.alignment;
  // A box lower than the picture leaves it as it is: d = (100, -10).
  EXPECT_EQ(coverPictureRect({100, 50}, {200, 40}, DsImageAlignTop), (DsRect{50, -10, 100, 50}));
  EXPECT_EQ(coverPictureRect({100, 50}, {200, 40}, DsImageAlignBottomRight), (DsRect{100, 0, 100, 50}));
}

TEST(DsNiceScalingTest, RoundedRectangleRadiusAndArcs) {
  EXPECT_EQ(roundRectRadius({0, 0, 20, 10}, 6), 5);
  EXPECT_EQ(roundRectRadius({0, 0, 20, 10}, 0), 0);
  EXPECT_EQ(roundRectRadius({0, 0, 20, 10}, -3), 0);
  EXPECT_EQ(roundRectRadius({0, 0, 0, 10}, 6), 0);

  const DsPath path = bezierPathWithRoundRectInRect({10, 20, 20, 10}, 6);
  ASSERT_EQ(path.size(), 5u);
  const DsPoint centres[] = {{15, 25}, {25, 25}, {25, 25}, {15, 25}};
  const double starts[] = {180, 270, 0, 90};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(path[i].kind, DsPathElement::arc);
    EXPECT_EQ(path[i].point, centres[i]);
    EXPECT_EQ(path[i].radius, 5);
    EXPECT_EQ(path[i].startAngle, starts[i]);
    EXPECT_EQ(path[i].endAngle, starts[i] + 90);
  }
  EXPECT_EQ(path[4].kind, DsPathElement::close);

  const DsPath capsule = bezierPathWithCappedBoxInRect({0, 0, 40, 10});
  ASSERT_EQ(capsule.size(), 7u);
  EXPECT_EQ(capsule[0].point, (DsPoint{5, 10}));
  EXPECT_EQ(capsule[2].point, (DsPoint{35, 5}));
  EXPECT_TRUE(capsule[2].clockwise);
  EXPECT_EQ(capsule[5].point, (DsPoint{5, 5}));
}

TEST(DsNiceScalingTest, CornerMaskRoundsOnlyItsCorners) {
  // 0x11: the two left corners rounded, the right ones the rectangle's own points.
  const DsPath left = bezierPathWithRoundRectInRect({0, 0, 40, 20}, 6, 0x11);
  ASSERT_EQ(left.size(), 5u);
  EXPECT_EQ(left[0].kind, DsPathElement::arc);
  EXPECT_EQ(left[0].point, (DsPoint{6, 6}));
  EXPECT_EQ(left[0].startAngle, 180);
  EXPECT_EQ(left[1].kind, DsPathElement::lineTo);
  EXPECT_EQ(left[1].point, (DsPoint{40, 0}));
  EXPECT_EQ(left[2].point, (DsPoint{40, 20}));
  EXPECT_EQ(left[3].kind, DsPathElement::arc);
  EXPECT_EQ(left[3].point, (DsPoint{6, 14}));
  EXPECT_EQ(left[3].startAngle, 90);
  // No corner rounded: a plain rectangle starting with a move.
  const DsPath square = bezierPathWithRoundRectInRect({1, 2, 10, 10}, 6, 0);
  ASSERT_EQ(square.size(), 5u);
  EXPECT_EQ(square[0].kind, DsPathElement::moveTo);
  EXPECT_EQ(square[0].point, (DsPoint{1, 2}));
  EXPECT_EQ(square[3].point, (DsPoint{1, 12}));
  // Every corner: the same arcs as the plain rounded rectangle, radius capped at half the side.
  EXPECT_EQ(bezierPathWithRoundRectInRect({10, 20, 20, 10}, 6, DsCornerAll), bezierPathWithRoundRectInRect({10, 20, 20, 10}, 6));
}

TEST(DsNiceScalingTest, StripCellsFitTheirThumbnails) {
  // The viewer's page cells: 300 x 25 into 102 x 102 gives 102 x 8.5; 300 x 60 gives 102 x 20.4.
  const DsSize thin = scaledSizeToFitSize({300, 25}, {102, 102});
  EXPECT_DOUBLE_EQ(thin.width, 102);
  EXPECT_DOUBLE_EQ(thin.height, 8.5);
  const DsSize s = scaledSizeToFitSize({300, 60}, {102, 102});
  EXPECT_DOUBLE_EQ(s.width, 102);
  EXPECT_DOUBLE_EQ(s.height, 20.4);
}

}  // namespace
