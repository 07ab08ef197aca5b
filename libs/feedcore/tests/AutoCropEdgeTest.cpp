// The cropping engine's stages: the edge mask, the background statistics,
// the outline and skew routines, the merging arithmetic and bad pages.
#include "libs/feedcore/autocrop/CropMrg.h"
#include "libs/feedcore/autocrop/edge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

std::vector<ACPOINT> block(int x0, int y0, int w, int h) {
  std::vector<ACPOINT> pts;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) pts.push_back({static_cast<short>(x), static_cast<short>(y)});
  return pts;
}

}  // namespace

TEST(AutoCropEdgeTest, AUniformPageHasNoEdgesAndTheSmallestTolerance) {
  std::vector<unsigned char> page(800 * 800, 200);
  ACIMAGEINFO info{800, 800, 800, 300, 8, false};
  std::vector<char> mask(200 * 200, 7);
  ACBACKGROUND back{};
  ASSERT_TRUE(FindEdgeInformation(page.data(), &info, 4, mask.data(), 200, 200, 1, &back));
  EXPECT_TRUE(std::all_of(mask.begin(), mask.end(), [](char c) { return c == 0; }));
  EXPECT_EQ(back.Tolerance, 2);
  EXPECT_EQ(back.LayerInfo.cnt, 198 * 198);
  EXPECT_EQ(back.LayerInfo.MinGrayLevel, 200);
  EXPECT_EQ(back.LayerInfo.MaxGrayLevel, 200);
  // What cannot be read is refused before anything is written.
  std::vector<char> untouched(200 * 200, 7);
  info.PixelBits = 16;
  EXPECT_FALSE(FindEdgeInformation(page.data(), &info, 4, untouched.data(), 200, 200, 1, &back));
  info.PixelBits = 8;
  EXPECT_FALSE(FindEdgeInformation(page.data(), &info, 4, untouched.data(), 201, 200, 1, &back));
  info.WidthByte = 799;
  EXPECT_FALSE(FindEdgeInformation(page.data(), &info, 4, untouched.data(), 200, 200, 1, &back));
  EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](char c) { return c == 7; }));
}

TEST(AutoCropEdgeTest, ADarkCardOnABrightPageIsOutlined) {
  // 1200 x 1200 at 300 dpi (scale 4): a card of 400 x 240 pixels at (400, 480).
  std::vector<unsigned char> page(1200 * 1200 * 3);
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 1200; ++x) {
      const bool card = x >= 400 && x < 800 && y >= 480 && y < 720;
      const unsigned char v = card ? 60 : static_cast<unsigned char>(225 + (x * 7 + y * 13) % 5);
      for (int b = 0; b < 3; ++b) page[(static_cast<size_t>(y) * 1200 + x) * 3 + b] = v;
    }
  ACIMAGEINFO info{1200, 1200, 3600, 300, 24, false};
  std::vector<char> mask(300 * 300);
  ACBACKGROUND back{};
  ASSERT_TRUE(FindEdgeInformation(page.data(), &info, 4, mask.data(), 300, 300, 1, &back));
  const auto at = [&](int x, int y) { return mask[static_cast<size_t>(y) * 300 + x]; };
  EXPECT_EQ(at(100, 150), 2);  // the card's left side
  EXPECT_EQ(at(150, 120), 2);  // its top
  EXPECT_EQ(at(150, 150), 0);  // inside
  EXPECT_EQ(at(30, 30), 0);    // the background
  EXPECT_LE(back.LayerInfo.MinGrayLevel, 225);
  EXPECT_GE(back.LayerInfo.MaxGrayLevel, 225);
}

TEST(AutoCropEdgeTest, ThresholdsAndComponentFilters) {
  // Never reaching a sixteenth on the dark side: that threshold stays 0.
  std::vector<char> lap(100, 0);
  lap[0] = -50;
  lap[1] = 30, lap[2] = 30, lap[3] = 30, lap[4] = 30, lap[5] = 30, lap[6] = 30, lap[7] = 30;
  int minus = 9, plus = 9;
  ASSERT_TRUE(GetThresholdOfLaplacian(lap.data(), 10, 10, 16, &minus, &plus));
  EXPECT_EQ(minus, 0);
  EXPECT_EQ(plus, 30);
  // Edge components of min(W, H) / 20 cells go, one more stays.
  std::vector<char> mask(100 * 100, 0);
  for (int x = 10; x < 15; ++x) mask[20 * 100 + x] = 2;  // 5 cells
  for (int x = 10; x < 16; ++x) mask[40 * 100 + x] = 2;  // 6 cells
  ASSERT_TRUE(RemoveShortEdge(mask.data(), 100, 100, 2, 0));
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 2), 6);
  EXPECT_EQ(mask[40 * 100 + 10], 2);
  // An edge across the whole mask is cut into eight pieces; one starting 3
  // cells in is left whole.
  std::vector<char> wide(80 * 20, 0);
  for (int x = 0; x < 80; ++x) wide[5 * 80 + x] = 2;
  for (int x = 3; x < 80; ++x) wide[12 * 80 + x] = 2;
  ASSERT_TRUE(SplitLongEdge(wide.data(), 80, 20, 2, 0));
  std::vector<int> cuts;
  for (int x = 0; x < 80; ++x)
    if (wide[5 * 80 + x] == 0) cuts.push_back(x);
  EXPECT_EQ(cuts, (std::vector<int>{11, 21, 30, 40, 49, 59, 68}));  // 4 + 76 m / 8, less the pad
  EXPECT_EQ(std::count(wide.begin() + 12 * 80, wide.begin() + 13 * 80, 2), 77);
  // Too few rows to judge the top and bottom bands by.
  std::vector<char> flat(10 * 5, 2);
  EXPECT_FALSE(RemoveEdgeAroundBoundary(flat.data(), 10, 5));
  // A grid smaller than a cell tells nothing.
  EXPECT_EQ(AnalyzeDistributionOfEdge(mask.data(), 100, 100, 10, 4, 2), 0);
}

TEST(AutoCropEdgeTest, NoisePatterns) {
  bool table[512];
  ASSERT_TRUE(CreateNoiseTable(table, 512));
  struct Case {
    long code;
    bool noise;
  };
  // Centre 16; upper-left 256, upper 128, upper-right 64, left 32, right 8,
  // lower-left 4, lower 2, lower-right 1.
  for (const Case& k : {Case{16, true}, Case{16 + 128, true}, Case{16 + 256 + 128, true}, Case{16 + 256 + 128 + 64, true},
                        Case{16 + 128 + 8, false}, Case{16 + 256 + 64, false}, Case{16 + 8 + 1 + 64, true},
                        Case{16 + 256 + 128 + 64 + 8, false}, Case{0, false}}) {
    EXPECT_EQ(table[k.code], k.noise) << k.code;
  }
}

TEST(AutoCropEdgeTest, OutlinesAnglesAndTurningPoints) {
  ACLIMITATION limits{150, 157, 165, 255, 262, 270, 37};
  struct Case {
    const char* name;
    std::vector<ACPOINT> points;
    bool found;
    unsigned char type;
    float angle;
  };
  const std::vector<Case> cases = {
      {"a bar 100 long and 5 thick is a line", block(10, 10, 100, 5), true, 2, 180},
      {"the same bar 6 thick is an area", block(10, 10, 100, 6), true, 4, 180},
      {"a diagonal below 20 gets no angle", block(10, 10, 10, 10), false, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    float angle = -1;
    unsigned char type = 99;
    auto points = k.points;
    EXPECT_EQ(GetSkewedAngleAndTypeByEdgeList(points.data(), static_cast<int>(points.size()), &limits, &angle, &type), k.found);
    EXPECT_EQ(type, k.type);
    EXPECT_FLOAT_EQ(angle, k.angle);
  }
  // A side falling to the right by 3 cells in 100 gives about 1.7 degrees.
  std::vector<int> side(100);
  for (int x = 0; x < 100; ++x) side[x] = 50 + x * 3 / 100;
  float angle = 0;
  int length = 0;
  ASSERT_TRUE(GetSkewedAngleByOutlineOfRegion(side.data(), 100, 'h', true, &angle, &length));
  EXPECT_NEAR(angle, 1.7, 0.2);
  EXPECT_EQ(length, 99);
  // A bend of exactly 5 is no turning point; 6 is.
  std::vector<int> pos(21, 0);
  pos[5] = 5;
  int turn = -1;
  EXPECT_EQ(FindTurningPoint(pos.data(), 0, 20, &turn), 0);
  pos[5] = 6;
  EXPECT_EQ(FindTurningPoint(pos.data(), 0, 20, &turn), 1);
  EXPECT_EQ(turn, 5);
  // Resampled outlines keep the order of first occurrence.
  ACPOINT outline[] = {{5, 7}, {6, 4}, {9, 1}};
  LPACPOINT kept = nullptr;
  int count = 0;
  ASSERT_TRUE(ResamplingPointList(outline, 3, 4, &kept, &count));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(kept[0].x, 4);
  EXPECT_EQ(kept[0].y, 4);
  EXPECT_EQ(kept[1].x, 8);
  EXPECT_EQ(kept[1].y, 0);
  std::free(kept);
}

TEST(AutoCropMergeTest, TheMergingNumbers) {
  // Accumulator targets.
  struct Target {
    float angle, base, grid;
    int index, neighbor;
  };
  for (const Target& k : {Target{175, 0, 10, 17, -1}, Target{176, 0, 10, 17, 1}, Target{185, -15, 1, 20, -1}}) {
    int index = 0, neighbor = 0;
    ASSERT_TRUE(GetTargetAccumulator(k.angle, k.base, 0, k.grid, &index, &neighbor));
    EXPECT_EQ(index, k.index) << k.angle;
    EXPECT_EQ(neighbor, k.neighbor) << k.angle;
  }
  // The coarse ring wraps, the fine stages do not.
  float ring[18];
  std::fill(ring, ring + 18, 1.0f);
  EXPECT_TRUE(UpdateAccumulator(ring, 18, 18, 0.5f, true));
  EXPECT_TRUE(UpdateAccumulator(ring, 18, -1, 0.5f, true));
  EXPECT_FLOAT_EQ(ring[0], 0.5f);
  EXPECT_FLOAT_EQ(ring[17], 0.5f);
  float fine[30];
  std::fill(fine, fine + 30, 1.0f);
  EXPECT_FALSE(UpdateAccumulator(fine, 30, 30, 0.5f, false));
  EXPECT_FALSE(UpdateAccumulator(fine, 30, -1, 0.5f, false));
  // Points on the sides of an axis-parallel rectangle: left and upper sides
  // outside, right and lower inside; three corners are no polygon.
  ACPOINT rect[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  struct Side {
    ACPOINT p;
    bool inside;
  };
  for (Side k : {Side{{5, 5}, true}, Side{{0, 5}, false}, Side{{5, 0}, false}, Side{{10, 5}, true}, Side{{5, 10}, true},
                 Side{{11, 5}, false}}) {
    EXPECT_EQ(PointInPolygon(&k.p, rect, 4), k.inside) << k.p.x << "," << k.p.y;
  }
  ACPOINT centre{5, 5};
  EXPECT_FALSE(PointInPolygon(&centre, rect, 3));
  // Dotted edges.
  struct Dots {
    ACPOINT a, b;
    int per;
    std::vector<ACPOINT> dots;
  };
  const std::vector<Dots> dotted = {
      {{0, 0}, {11, 0}, 18, {}},
      {{0, 0}, {47, 0}, 18, {{23, 0}}},
      {{0, 0}, {240, 0}, 18, {{24, 0}, {48, 0}, {72, 0}, {96, 0}, {120, 0}, {144, 0}, {168, 0}, {192, 0}, {216, 0}}},
  };
  for (const auto& k : dotted) {
    std::vector<ACPOINT> out(64);
    int n = 0;
    ACPOINT a = k.a, b = k.b;
    ASSERT_TRUE(CreatePseudoEdge(out.data(), &n, &a, &b, k.per));
    ASSERT_EQ(n, static_cast<int>(k.dots.size())) << b.x;
    for (int i = 0; i < n; ++i) EXPECT_EQ(out[i].x, k.dots[i].x) << b.x << " dot " << i;
  }
  // Segment junctions with a tolerance.
  ACPOINT p1{0, 0}, p2{10, 0}, q1{12, -5}, q2{12, 5}, at{};
  EXPECT_TRUE(GetJunctionOfTwoLineSegments(&p1, &p2, &q1, &q2, 2, &at));
  EXPECT_EQ(at.x, 12);
  EXPECT_EQ(at.y, 0);
  EXPECT_FALSE(GetJunctionOfTwoLineSegments(&p1, &p2, &q1, &q2, 1, nullptr));
  ACPOINT r1{0, 1}, r2{10, 1};
  EXPECT_FALSE(GetIntersectionOfTwoLines(&p1, &p2, &r1, &r2, &at));  // parallel
}

TEST(AutoCropMergeTest, BadPagesGiveFalseOrNoFrames) {
  LPACRESULT r = CreateBufferForAutoCroppingResult();
  ASSERT_NE(r, nullptr);
  std::vector<unsigned char> pixels(64 * 64 * 3, 200);
  struct Case {
    ACIMAGEINFO info;
    bool ok;
  };
  for (const Case& k : {Case{{64, 64, 64 * 3, 300, 16, false}, false}, Case{{64, 64, 10, 300, 24, false}, false},
                        Case{{40000, 1, 120000, 300, 24, false}, false}, Case{{64, 64, 64 * 3, 0, 24, false}, false},
                        Case{{1, 1, 3, 300, 24, false}, true}, Case{{64, 64, 64 * 3, 300, 24, false}, true},
                        Case{{64, 64, 8, 300, 1, false}, true}}) {
    ACIMAGEINFO info = k.info;
    EXPECT_EQ(AutoCroppingForImageBuffer(pixels.data(), &info, r), k.ok) << info.Width << "x" << info.PixelBits;
    EXPECT_EQ(r->CardCnt, 0);
    EXPECT_EQ(r->ImperfectCnt, 0);
  }
  EXPECT_FALSE(AutoCroppingForImageBuffer(nullptr, nullptr, r));
  DeleteBufferForAutoCroppingResult(r);
}

namespace {

// A grey page with dark rectangles (inclusive pixel boxes) on a light ground.
struct Box {
  int x1, y1, x2, y2;
  unsigned char grey;
};

std::vector<unsigned char> pageWithBoxes(int w, int h, std::initializer_list<Box> boxes) {
  std::vector<unsigned char> page(static_cast<size_t>(w) * h, 230);
  for (const Box& b : boxes)
    for (int y = b.y1; y <= b.y2; ++y)
      for (int x = b.x1; x <= b.x2; ++x) page[static_cast<size_t>(y) * w + x] = b.grey;
  return page;
}

AC_FRAME frameOf(int x1, int y1, int x2, int y2) {
  AC_FRAME f{};
  f.UL = {static_cast<short>(x1), static_cast<short>(y1)};
  f.UR = {static_cast<short>(x2), static_cast<short>(y1)};
  f.LL = {static_cast<short>(x1), static_cast<short>(y2)};
  f.LR = {static_cast<short>(x2), static_cast<short>(y2)};
  f.Style = 2;
  return f;
}

ACBACKGROUND lightGround() {
  ACBACKGROUND back{};
  back.LayerInfo.MinGrayLevel = 225;
  back.LayerInfo.MaxGrayLevel = 235;
  return back;
}

}  // namespace

TEST(AutoCropBorderTest, EveryBorderLandsOnItsEdgeFromEitherSide) {
  // A card covering pixels 200..829 x 300..1349: its frame corners are at
  // 200, 830 and 300, 1350. The coarse frame is off by up to one working
  // pixel (4 page pixels) either way; every refined corner must be within a
  // pixel of the truth, on the bottom and right as on the top and left.
  const int W = 1100, H = 1700;
  auto page = pageWithBoxes(W, H, {{200, 300, 829, 1349, 60}});
  ACIMAGEINFO info{W, H, W, 300, 8, false};
  ACBACKGROUND back = lightGround();
  struct Case {
    int dx1, dy1, dx2, dy2;  // coarse frame minus truth
  };
  for (const Case& k : {Case{0, 0, 0, 0}, Case{-4, -4, 4, 4}, Case{4, 4, -4, -4}, Case{-3, 2, 3, -2}, Case{2, -3, -1, 3}}) {
    AC_FRAME f = frameOf(200 + k.dx1, 300 + k.dy1, 830 + k.dx2, 1350 + k.dy2);
    ASSERT_TRUE(FindExactBorderAccordingToOriginalImage(page.data(), &info, &f, 1, 75, &back));
    SCOPED_TRACE(::testing::Message() << k.dx1 << " " << k.dy1 << " " << k.dx2 << " " << k.dy2);
    EXPECT_NEAR(f.UL.x, 200, 1);
    EXPECT_NEAR(f.UL.y, 300, 1);
    EXPECT_NEAR(f.UR.x, 830, 1);
    EXPECT_NEAR(f.UR.y, 300, 1);
    EXPECT_NEAR(f.LL.x, 200, 1);
    EXPECT_NEAR(f.LL.y, 1350, 1);
    EXPECT_NEAR(f.LR.x, 830, 1);
    EXPECT_NEAR(f.LR.y, 1350, 1);
  }
  // A frame without the refinable style is left as it is.
  AC_FRAME other = frameOf(196, 296, 834, 1354);
  other.Style = 4;
  ASSERT_TRUE(FindExactBorderAccordingToOriginalImage(page.data(), &info, &other, 1, 75, &back));
  EXPECT_EQ(other.UL.x, 196);
  EXPECT_EQ(other.LR.y, 1354);
}

TEST(AutoCropBorderTest, TwoCardsSixtyPixelsApartKeepTheirBordersApart) {
  // A dark card left of a pale one set 30 px lower, 60 px between them
  // (pixels 730..789). Each coarse frame reaches 6 px into the gap, and the
  // pale card's left search band (75 px either way) holds the dark card's
  // stronger edge: only the dark card's corners keep that border on its own
  // edge.
  const int W = 1520, H = 1250;
  auto page = pageWithBoxes(W, H, {{100, 130, 729, 1179, 40}, {790, 100, 1419, 1149, 150}});
  ACIMAGEINFO info{W, H, W, 300, 8, false};
  ACBACKGROUND back = lightGround();
  for (bool darkFirst : {true, false}) {
    SCOPED_TRACE(darkFirst ? "dark card first" : "pale card first");
    AC_FRAME dark = frameOf(96, 126, 736, 1182), pale = frameOf(784, 96, 1424, 1152);
    AC_FRAME frames[2] = {darkFirst ? dark : pale, darkFirst ? pale : dark};
    ASSERT_TRUE(FindExactBorderAccordingToOriginalImage(page.data(), &info, frames, 2, 75, &back));
    const AC_FRAME& d = frames[darkFirst ? 0 : 1];
    const AC_FRAME& p = frames[darkFirst ? 1 : 0];
    EXPECT_NEAR(d.UR.x, 730, 1);
    EXPECT_NEAR(d.LR.x, 730, 1);
    EXPECT_NEAR(p.UL.x, 790, 1);
    EXPECT_NEAR(p.LL.x, 790, 1);
    EXPECT_NEAR(d.UL.x, 100, 1);
    EXPECT_NEAR(p.UR.x, 1420, 1);
  }
}

TEST(AutoCropMergeTest, MergesPastThreeHundredMembersAreRefused) {
  // Members are region numbers; the refusals come before any region is read.
  std::vector<AC_REGION_REC> regions(AC_MAX_REGION_MEMBER + 2);
  struct Case {
    int first, second;
    bool merged;
  };
  for (const Case& k : {Case{150, 150, true}, Case{150, 151, false}, Case{299, 1, true}, Case{300, 1, false},
                        Case{1, 300, false}}) {
    SCOPED_TRACE(::testing::Message() << k.first << " + " << k.second);
    auto g0 = std::make_unique<AC_GROUP_REC>(), g1 = std::make_unique<AC_GROUP_REC>();
    InitialGroupInfo(g0.get());
    InitialGroupInfo(g1.get());
    g0->RegionCnt = k.first, g1->RegionCnt = k.second;
    for (int i = 0; i < k.first; ++i) g0->RegionMember[i] = i;
    for (int i = 0; i < k.second; ++i) g1->RegionMember[i] = 1000 + i;
    g0->PixelCnt = 10, g1->PixelCnt = 5;
    g0->PhyCoord = {0, 0, 10, 10}, g1->PhyCoord = {12, 0, 20, 10};
    if (k.second < AC_MAX_REGION_MEMBER) g1->RegionMember[k.second] = -7;  // beyond its count: never copied
    EXPECT_EQ(MergeTwoGroups(g0.get(), g1.get()), k.merged);
    EXPECT_EQ(g0->RegionCnt, k.merged ? k.first + k.second : k.first);
    EXPECT_EQ(g0->PixelCnt, k.merged ? 15 : 10);
    if (k.merged) {
      EXPECT_EQ(g0->RegionMember[k.first + k.second - 1], 1000 + k.second - 1);
    } else {
      float alpha = -1;
      EXPECT_FALSE(ShouldBeMerge(g0.get(), g1.get(), 1000, 1000, 50, regions.data(), &alpha));
    }
  }
}

TEST(AutoCropMergeTest, TheGroupsEdgeListGrowsWithEveryPseudoDot) {
  // A region carrying 5,000 dotted-edge points, added three times: the
  // group's list holds all 15,000 plus the four extremes and the dots
  // between them.
  std::vector<ACPOINT> edge = block(0, 0, 200, 2), pseudo(5000);
  for (int i = 0; i < 5000; ++i) pseudo[i] = {static_cast<short>(i % 200), static_cast<short>(i / 200)};
  AC_REGION_REC r{};
  r.EdgeList = edge.data(), r.EdgeCnt = static_cast<int>(edge.size());
  r.PseudoList = pseudo.data(), r.PseudoCnt = 5000;
  r.PhyCoord = {0, 0, 199, 1};
  auto g = std::make_unique<AC_GROUP_REC>();
  InitialGroupInfo(g.get());
  g->EdgeList = nullptr, g->EdgeCnt = g->MbrEdgeCnt = 0;
  for (int round = 1; round <= 3; ++round) {
    ASSERT_TRUE(UpdateGroupInfomation(g.get(), &r, true));
    EXPECT_EQ(g->MbrEdgeCnt, 5000 * round);
    EXPECT_GT(g->EdgeCnt, g->MbrEdgeCnt + 4);
    EXPECT_EQ(g->EdgeList[g->MbrEdgeCnt - 1].x, pseudo[4999].x);
  }
  std::free(g->EdgeList);
}
