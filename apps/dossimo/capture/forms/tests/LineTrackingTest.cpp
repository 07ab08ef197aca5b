/*
 * Draws rulings on small bitmaps and checks that they come out as the right number of tracked
 * lines. The helper runs the steps in the order they depend on: expand the bits to one byte per
 * pixel, thin the strokes, track them, then join pieces separated by small gaps. Other tests call
 * the thinning tables, the thinning itself and the segment comparison directly. Most bitmaps sit
 * right at a limit, so a change by one pixel in the code shows up.
 */
#include "apps/dossimo/capture/forms/LineTracking.h"
#include "apps/dossimo/capture/forms/Thinning.h"
#include "apps/dossimo/capture/forms/tests/Bitmap.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

using forms::test::Bitmap;

constexpr int kResolution = 300;
constexpr int kMinimum = kResolution >> 3;  // 37 pixels at 300 dpi

// Thins, tracks and merges the page as the table extraction does.
std::vector<TRACK_LINE> track(const Bitmap& page) {
  // The working image is as wide as the padded bitmap row, which can be more than the width the
  // page was created with.
  const int width = 8 * page.rowBytes;
  std::vector<uint8_t> working(size_t(width) * page.height);
  PrepareExpandedImageBuffer(page.bits.data(), page.rowBytes, page.height, working.data(), width);
  EXPECT_EQ(Thinning(working.data(), 0, 0, width, page.height, width, page.height, 100, 1), 1);
  // LineTracking allocates the list itself and reports its capacity, so it starts as null and is
  // released here with OCR_free.
  TRACK_LINE* lines = nullptr;
  int capacity = 0;
  int count = LineTracking(working.data(), width, page.height, kMinimum, &lines, &capacity);
  EXPECT_GE(count, 0);
  // Joining happens in place: a line taken into another stays in the array with a count of 0,
  // which is why the loop below filters on it.
  Recheck_Lines_Should_Be_Connected(lines, count, 7);
  std::vector<TRACK_LINE> live;
  for (int i = 0; i < count; ++i)
    if (lines[i].count != 0) live.push_back(lines[i]);
  OCR_free(lines);
  return live;
}

TEST(ThinningTables, HoldTheDocumentedCodes) {
  const uint8_t* edge = CreateEdgeTable();
  const uint8_t* redundant = CreateRedundancyTable();
  // The sums over all codes catch a changed entry that the single lookups do not touch.
  EXPECT_EQ(std::accumulate(edge, edge + NBR_CODES, 0), 40);
  EXPECT_EQ(std::accumulate(redundant, redundant + NBR_CODES, 0), 44);
  // An inner staircase corner: the pixel with its right and lower neighbours set.
  EXPECT_EQ(redundant[NBR_SELF | NBR_RIGHT | NBR_DOWN | NBR_LOWER_LEFT], 1);
  // With only left and right set, a walk around the pixel goes from blank to ink twice.
  EXPECT_EQ(CreateT01Table()[NBR_LEFT | NBR_RIGHT], 2);
  // Code 511 has all nine bits set, and the centre is not counted among the neighbours.
  EXPECT_EQ(CreateCountOf8NeighborTable()[511], 8);
  // The middle of a one-pixel line is no edge pixel, so thinning keeps it.
  EXPECT_EQ(edge[NBR_SELF | NBR_LEFT | NBR_RIGHT], 0);
}

// For cases without lines the direction is 0 and is not looked at.
struct TrackCase {
  const char* name;
  std::function<void(Bitmap&)> draw;
  int lines;
  int direction;  // of the first line
};

TEST(LineTracking, FollowsMergesAndDropsAsSpecified) {
  // A line must be longer than the minimum: 38 pixels stay and 37 are dropped. Gaps are measured
  // from the last pixel to the next first one: a piece from 20 ends at 119, so one starting at 126
  // is 7 away and joins, while 127 is 8 away and does not.
  const std::vector<TrackCase> cases = {
      {"blank page", [](Bitmap&) {}, 0, 0},
      {"ruling one pixel longer than the minimum", [](Bitmap& b) { b.fill(50, 60, kMinimum + 1, 1); }, 1,
       LINE_HORIZONTAL},
      {"ruling exactly the minimum", [](Bitmap& b) { b.fill(50, 60, kMinimum, 1); }, 0, 0},
      {"vertical ruling", [](Bitmap& b) { b.fill(80, 20, 1, 150); }, 1, LINE_VERTICAL},
      {"one pixel dented by a row", [](Bitmap& b) {
         b.fill(20, 60, 100, 1);
         b.fill(120, 61, 1, 1);
         b.fill(121, 60, 100, 1);
       }, 1, LINE_HORIZONTAL},
      {"one-pixel gap whose sides are a row apart", [](Bitmap& b) {
         b.fill(20, 60, 100, 1);
         b.fill(121, 61, 100, 1);
       }, 1, LINE_HORIZONTAL},
      {"pieces 7 pixels apart merge", [](Bitmap& b) {
         b.fill(20, 60, 100, 1);
         b.fill(126, 60, 100, 1);
       }, 1, LINE_HORIZONTAL},
      {"pieces 8 pixels apart stay two", [](Bitmap& b) {
         b.fill(20, 60, 100, 1);
         b.fill(127, 60, 100, 1);
       }, 2, LINE_HORIZONTAL},
      {"a cross gives one line each way", [](Bitmap& b) {
         b.fill(20, 80, 200, 3);
         b.fill(100, 10, 3, 160);
       }, 2, LINE_HORIZONTAL},
  };
  for (const TrackCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap page(256, 180);
    c.draw(page);
    std::vector<TRACK_LINE> lines = track(page);
    ASSERT_EQ(int(lines.size()), c.lines);
    if (c.lines > 0) {
      EXPECT_EQ(lines[0].direction, c.direction);
    }
  }
}

TEST(LineTracking, ThickBarThinsToOneLineAtItsMiddle) {
  Bitmap page(1100, 40);
  // Thinning may also wear down the ends, so the length is only required to exceed 980 of the 1000
  // pixels.
  page.fill(50, 17, 1000, 5);  // rows 17 .. 21, middle 19
  std::vector<TRACK_LINE> lines = track(page);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].direction, LINE_HORIZONTAL);
  EXPECT_NEAR(lines[0].sy, 19, 1);
  EXPECT_NEAR(lines[0].ey, 19, 1);
  EXPECT_GT(lines[0].ex - lines[0].sx, 980);
}

TEST(LineTracking, MergedGapKeepsBothEnds) {
  // The pieces cover 20 to 119 and 126 to 225, so the joined line has to run from 20 to 225.
  Bitmap page(256, 100);
  page.fill(20, 50, 100, 1);
  page.fill(126, 50, 100, 1);
  std::vector<TRACK_LINE> lines = track(page);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].sx, 20);
  EXPECT_EQ(lines[0].ex, 225);
  EXPECT_EQ(lines[0].sy, 50);
}

TEST(LineTracking, SameSegmentNeedsOneDirectionAndALine) {
  // The two segments lie on the same row with a gap of 105 - 100 = 5, inside the limit of 7.
  TRACK_LINE a{10, 50, 100, 50, 50, 0, 91, LINE_HORIZONTAL};
  TRACK_LINE b{105, 50, 200, 50, 50, 0, 96, LINE_HORIZONTAL};
  EXPECT_EQ(BeSameLineSegment(&a, &b, 7, 6), 1);
  EXPECT_EQ(BeSameLineSegment(&b, &a, 7, 6), 1);  // order does not matter
  TRACK_LINE off = b;
  off.sy = off.ey = 70;  // 20 pixels off the line
  EXPECT_EQ(BeSameLineSegment(&a, &off, 7, 6), 0);
  TRACK_LINE v = b;
  v.direction = LINE_VERTICAL;
  EXPECT_EQ(BeSameLineSegment(&a, &v, 7, 6), 0);
  TRACK_LINE dot{10, 50, 10, 50, 50, 0, 1, LINE_HORIZONTAL};
  EXPECT_EQ(BeSameLineSegment(&dot, &dot, 7, 6), 0);  // no length: nothing to measure against
}

TEST(Thinning, TinyImagesAreLeftBlank) {
  // A solid image of side 5 keeps one pixel and smaller ones keep none, but the call still returns
  // 1: too small is not a failure.
  for (int side : {1, 2, 4, 5}) {
    SCOPED_TRACE(side);
    std::vector<uint8_t> image(size_t(side) * side, 1);
    EXPECT_EQ(Thinning(image.data(), 0, 0, side, side, side, side, 100, 1), 1);
    EXPECT_EQ(std::count(image.begin(), image.end(), 1), side == 5 ? 1 : 0);
  }
}

TEST(Thinning, TilesThinEachPart) {
  Bitmap page(200, 200);
  // With two parts each way, the bars at rows 40 and 140 fall into different halves of the page,
  // and each runs across the middle where the parts meet.
  page.fill(20, 40, 160, 4);
  page.fill(20, 140, 160, 4);
  const int width = 8 * page.rowBytes;
  std::vector<uint8_t> one(size_t(width) * page.height), four;
  PrepareExpandedImageBuffer(page.bits.data(), page.rowBytes, page.height, one.data(), width);
  four = one;
  ASSERT_EQ(Thinning(one.data(), 0, 0, width, page.height, width, page.height, 0, 1), 1);
  ASSERT_EQ(Thinning(four.data(), 0, 0, width, page.height, width, page.height, 0, 2), 1);
  // Each bar ends one pixel thick either way.
  for (const auto* image : {&one, &four})
    for (int x = 30; x < 170; x += 20) {
      int inked = 0;
      for (int y = 0; y < page.height; ++y) inked += (*image)[size_t(y) * width + x];
      // Pixels are 0 or 1, so the column sum counts one row for each of the two bars.
      EXPECT_EQ(inked, 2) << "column " << x;
    }
}

}  // namespace
