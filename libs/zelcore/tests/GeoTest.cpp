// Matrices, point paths, the inside-ellipse test and point stacks.
#include "libs/zelcore/tests/ImageSupport.h"

using namespace zeltest;

namespace {

// Copies the first count points into pairs, which can be compared and printed by the test macros.
std::vector<std::pair<int, int>> pointsOf(const tagPtList& list) {
  std::vector<std::pair<int, int>> out;
  for (int32_t i = 0; i < list.count; ++i) out.emplace_back(list.points[i].x, list.points[i].y);
  return out;
}

// Matrices are 3 x 3, row after row, with the cosine in m[0] and the sine in m[3]. Angles are
// whole degrees taken modulo 360, so -90 equals 270 and 721 equals 1.
TEST(ZelGeo, RotationMatricesAreExactAtQuarterTurns) {
  float m[9], n[9];
  ASSERT_EQ(qxGeoBuildRatMat(m, 90), 1);
  EXPECT_EQ(std::vector<float>(m, m + 9), (std::vector<float>{0, -1, 0, 1, 0, 0, 0, 0, 1}));
  for (auto [a, b] : {std::pair<int16_t, int16_t>{-90, 270}, {450, 90}, {-360, 0}, {721, 1}}) {
    qxGeoBuildRatMat(m, a);
    qxGeoBuildRatMat(n, b);
    EXPECT_EQ(std::vector<float>(m, m + 9), std::vector<float>(n, n + 9)) << a << " vs " << b;
  }
  qxGeoBuildRatMat(m, 1);
  // The entries carry four decimals, cut and not rounded: the sine of one degree is 0.01745,
  // stored as 0.0174. Switching to a full-precision sine would fail here.
  EXPECT_FLOAT_EQ(m[0], 0.9998f);
  EXPECT_FLOAT_EQ(m[3], 0.0174f);
  float v[3] = {2, 3, 1}, out[3];
  qxGeoBuildRatMat(m, 90);
  // The vector is the point (2, 3) with a trailing 1. A quarter turn sends (x, y) to (-y, x),
  // hence (-3, 2).
  ASSERT_EQ(qxGeoMatMul(m, v, out), 1);
  EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{-3, 2, 1}));
  ASSERT_EQ(qxGeoBuildScaMat(m, 2, 0.5f), 1);
  qxGeoMatMul(m, v, out);
  EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{4, 1.5f, 1}));
  EXPECT_EQ(qxGeoMatAdd(m, m, n), 1);
  EXPECT_EQ(n[8], 2);
  EXPECT_EQ(qxGeoMatMul(nullptr, v, out), 0);
  EXPECT_EQ(qxGeoBuildRatMat(nullptr, 0), 0);
}

// Paths move one unit along one axis at a time, so (3, -2) takes 3 + 2 steps and has 6 points,
// both ends included.
TEST(ZelGeo, LinePaths) {
  struct Case {
    int32_t dx, dy;
    std::vector<std::pair<int, int>> points;
  } cases[] = {
      {3, -2, {{0, 0}, {1, 0}, {1, -1}, {2, -1}, {2, -2}, {3, -2}}},
      {0, 2, {{0, 0}, {0, 1}, {0, 2}}},  // a vertical line stays in its column to its end
      {0, -3, {{0, 0}, {0, -1}, {0, -2}, {0, -3}}},
      {2, 2, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}}},  // on a tie the step is horizontal
      {-2, 0, {{0, 0}, {-1, 0}, {-2, 0}}},
      {0, 0, {{0, 0}}},
  };
  for (const auto& c : cases) {
    tagPtList* list = qxGeoCreatePtList(c.dx, c.dy);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(pointsOf(*list), c.points) << c.dx << "," << c.dy;
    // qxGeoBuildLine writes into memory the caller provides, so the buffer must already hold |dx|
    // + |dy| + 1 points; the call sets the count. Lists from qxGeoCreatePtList are allocated and
    // go back through qxGeoFree.
    std::vector<tagPOINT> buffer(c.points.size());
    tagPtList mine{0, buffer.data()};
    EXPECT_EQ(qxGeoBuildLine(c.dx, c.dy, &mine), 1);
    EXPECT_EQ(pointsOf(mine), c.points);
    qxGeoFree(list);
  }
  // Every path: |dx| + |dy| + 1 points, unit steps toward the end, which it reaches.
  for (int32_t dx = -6; dx <= 6; ++dx)
    for (int32_t dy = -6; dy <= 6; ++dy) {
      tagPtList* list = qxGeoCreatePtList(dx, dy);
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->count, std::abs(dx) + std::abs(dy) + 1);
      EXPECT_EQ(list->points[list->count - 1].x, dx) << dx << "," << dy;
      EXPECT_EQ(list->points[list->count - 1].y, dy) << dx << "," << dy;
      for (int32_t k = 1; k < list->count; ++k) {
        const int32_t sx = list->points[k].x - list->points[k - 1].x, sy = list->points[k].y - list->points[k - 1].y;
        EXPECT_EQ(std::abs(sx) + std::abs(sy), 1) << dx << "," << dy << " step " << k;
        // A step may stand still on an axis, but if it moves it must have the sign of the whole
        // displacement, so a path cannot step back.
        EXPECT_TRUE(sx == 0 || (sx > 0) == (dx > 0)) << dx << "," << dy << " step " << k;
        EXPECT_TRUE(sy == 0 || (sy > 0) == (dy > 0)) << dx << "," << dy << " step " << k;
      }
      qxGeoFree(list);
    }
  qxGeoFree(nullptr);
}

// A ring has 4 x (a + b) points, starts at (a, 0) and goes towards positive y first. Flat rings
// pass through some points twice, as (1, 0) here. The largest ring below needs 4 x 8 = 32 points,
// which fits the buffer of 64.
TEST(ZelGeo, EllipseRings) {
  std::vector<tagPOINT> buffer(64);
  tagPtList list{0, buffer.data()};
  ASSERT_EQ(qxGeoBuildEllipse(2, 1, &list), 1);
  EXPECT_EQ(pointsOf(list), (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0},
                                                               {-2, 0}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}}));
  // Every ring with both half-axes at least 1 is closed and 4-connected.
  for (auto [a, b] : {std::pair{3, 3}, {5, 2}, {1, 4}, {7, 1}}) {
    ASSERT_EQ(qxGeoBuildEllipse(a, b, &list), 1);
    ASSERT_EQ(list.count, 4 * (a + b));
    for (int i = 0; i < list.count; ++i) {
      // The modulo pairs the last point with the first, which is what checks that the ring is
      // closed.
      const tagPOINT p = list.points[i], q = list.points[(i + 1) % list.count];
      EXPECT_LE(std::abs(p.x - q.x) + std::abs(p.y - q.y), 1) << a << "," << b << " at " << i;
    }
  }
  tagPtList none{-1, nullptr};
  std::vector<tagPOINT> one(1);
  // The count starts at -1 so that the 0 expected below must have been written by the call.
  tagPtList empty{-1, one.data()};
  EXPECT_EQ(qxGeoBuildEllipse(0, 0, &empty), 1);
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(qxGeoBuildEllipse(1, 1, &none), 0);
}

// The arguments are the point, the two half-axes and the turn in degrees. The edge counts as
// inside: (3, 0) is in, (4, 0) is not. At 45 degrees (2, 2) lies 2.83 along the long half-axis of
// 3, while (2, -2) lies across it.
TEST(ZelGeo, InsideEllipse) {
  struct Case {
    int32_t x, y, a, b, degrees;
    int16_t inside;
  } cases[] = {
      {3, 0, 3, 2, 0, 1},  {4, 0, 3, 2, 0, 0},  {0, 3, 3, 2, 90, 1}, {0, 3, 3, 2, 0, 0},
      {0, -2, 3, 2, 180, 1}, {3, 0, 3, 2, 270, 0}, {2, 2, 3, 1, 45, 1}, {2, -2, 3, 1, 45, 0},
      {2, -2, 3, 1, -45, 1}, {0, 3, 3, 2, 450, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qxGeoIsInEllipse(c.x, c.y, c.a, c.b, c.degrees), c.inside)
        << c.x << "," << c.y << " in " << c.a << "x" << c.b << " at " << c.degrees;
  // The square of 100000 is 10^10, too large for 32 bits, and the product of two such squares
  // would not fit 64 bits either.
  EXPECT_EQ(qxGeoIsInEllipse(100000, 0, 100000, 100000, 0), 1);  // no overflow
}

TEST(ZelGeo, FourSampleBlendAndSmallHelpers) {
  // Just the fractions of the position count: at a whole position the third sample is returned,
  // and halfway on both axes the result is the mean, 100 / 4 = 25.
  EXPECT_EQ(qxGeoAmend(3.0f, 7.0f, 10, 20, 30, 40), 30);
  EXPECT_EQ(qxGeoAmend(0.5f, 0.5f, 10, 20, 30, 40), 25);
  EXPECT_EQ(qxGeoAbs(-5), 5);
  EXPECT_EQ(qxGeoAbs(5), 5);
  for (int i = 0; i < 100; ++i) {
    const int32_t r = qxGeoRand(-3, 4);
    EXPECT_GE(r, -3);
    EXPECT_LE(r, 4);
  }
  EXPECT_EQ(qxGeoRand(7, 7), 7);
  EXPECT_EQ(qxGeoRand(0, -1), 0);  // an empty range divides by nothing
}

// The capacity is not a number of points: 2048 points fill 16384, which is 8 for each, and the
// next push adds another 16384.
TEST(ZelGeo, PointStackGrowsInSteps) {
  tagPtStack* stack = qxPtStackCreateInstance();
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->capacity, 16384);
  tagPOINT p{};
  EXPECT_EQ(qxPtStackPop(stack, &p), 0);
  for (int i = 0; i < 2048; ++i) ASSERT_EQ(qxPtStackPush(stack, tagPOINT{i, -i}), 1);
  EXPECT_EQ(stack->capacity, 16384);
  ASSERT_EQ(qxPtStackPush(stack, tagPOINT{2048, -2048}), 1);
  EXPECT_EQ(stack->capacity, 32768);
  // Popping everything in reverse order shows that the points pushed before the growth survived
  // it.
  for (int i = 2048; i >= 0; --i) {
    ASSERT_EQ(qxPtStackPop(stack, &p), 1);
    ASSERT_EQ(p.x, i);
    ASSERT_EQ(p.y, -i);
  }
  EXPECT_EQ(qxPtStackPop(stack, &p), 0);
  EXPECT_EQ(qxPtStackReleaseInstance(stack), 1);
  EXPECT_EQ(qxPtStackReleaseInstance(nullptr), 0);
}

}  // namespace
