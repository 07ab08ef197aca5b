/*
 * Runs the table extraction on drawn pages and checks what it finds: lines, long lines, check
 * boxes, frames and skew. Table calls the extraction in its constructor, keeps the return value
 * for the test to check, and frees the lists at the end. Positions and lengths are compared with
 * small tolerances because thinning moves strokes by a pixel or so, while counts are exact in most
 * tests. The choice of the long-line threshold is also tested alone, on lines that carry little
 * more than a length.
 */
#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "apps/dossimo/capture/forms/TableLines.h"
#include "apps/dossimo/capture/forms/tests/Bitmap.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using forms::test::Bitmap;

// The table of a page, freed when it goes away.
struct Table {
  DC_TABLE t{};
  int result = 0;
  // `t` is zeroed before the call, so the destructor can free it after a refused page too.
  Table(const Bitmap& page, int resolution) {
    result = GetTableInformation(page.bits.data(), page.rowBytes, page.height, resolution, &t);
  }
  ~Table() { FreeDcTableBuffer(&t); }
};

TEST(TableLines, BlankPageHasThePageSizeAndNothingElse) {
  Bitmap page(850, 1100);
  Table table(page, 100);
  ASSERT_EQ(table.result, 1);
  EXPECT_EQ(table.t.bExist, 1);
  // 850 pixels need 107 bytes a row, and the table counts all 856 pixels of those bytes.
  EXPECT_EQ(table.t.Width, 856);  // 8 x rowBytes
  EXPECT_EQ(table.t.Height, 1100);
  EXPECT_EQ(table.t.SkewAngle, 0.0f);
  EXPECT_EQ(table.t.HorLineCnt + table.t.VerLineCnt + table.t.ChkBoxCnt + table.t.FrameCnt, 0);
  EXPECT_EQ(table.t.HorGpsCnt + table.t.VerGpsCnt, 0);
  EXPECT_EQ(table.t.lpHorLine, nullptr);
}

TEST(TableLines, OddSizesGiveAnEmptyTableOrAreRefused) {
  struct Case {
    int width, height, result;
    bool empty;
  };
  // The width is held in 16 signed bits. 32760 pixels take 4095 bytes and fit, while 32761 need a
  // 4096th byte, which makes 32768, one more than the largest value.
  for (Case c : std::vector<Case>{
           {1, 1, 1, true}, {300, 4, 1, true}, {13, 40, 1, false}, {32760, 6, 1, false}, {32761, 6, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Bitmap page(c.width, c.height);
    page.fill(0, 0, c.width, c.height);
    Table table(page, 300);
    EXPECT_EQ(table.result, c.result);
    if (c.result) {
      EXPECT_EQ(table.t.bExist, 1);
      EXPECT_EQ(table.t.Height, c.height);
    }
    if (c.empty) {
      EXPECT_EQ(table.t.HorLineCnt + table.t.VerLineCnt, 0);
    }
  }
  // No columns at all: an empty table.
  std::vector<uint8_t> row(1, 0xFF);
  DC_TABLE none{};
  // With no bytes per row there is nothing to read, and the call still succeeds with a width of 0.
  EXPECT_EQ(GetTableInformation(row.data(), 0, 300, 300, &none), 1);
  EXPECT_EQ(none.Width, 0);
  // Too high: refused before anything is allocated.
  DC_TABLE t{};
  // The buffer holds a single byte, so a height of 32768 has to be refused before any row is read.
  EXPECT_EQ(GetTableInformation(row.data(), 1, 32768, 300, &t), 0);
  EXPECT_EQ(GetTableInformation(nullptr, 1, 1, 300, &t), 0);
  EXPECT_EQ(GetTableInformation(row.data(), 1, 1, 300, nullptr), 0);
}

TEST(TableLines, SmallBoxBecomesACheckBoxAndLeavesTheLists) {
  Bitmap page(400, 300);
  // The sides span 39 pixels, so the diagonal is about 55, under the check box maximum of 60 at
  // this resolution. The box's length field holds that diagonal.
  page.box(100, 100, 40, 40, 2);
  page.fill(20, 250, 360, 2);  // a long line that stays
  Table table(page, 300);
  ASSERT_EQ(table.result, 1);
  ASSERT_EQ(table.t.ChkBoxCnt, 1);
  const DC_RECTANGLE& box = table.t.lpChkBox[0];
  EXPECT_NEAR(box.x1, 100, 3);
  EXPECT_NEAR(box.y1, 100, 3);
  EXPECT_NEAR(box.x2, 139, 3);
  EXPECT_NEAR(box.y2, 139, 3);
  // The upper half of the length serves as a mark during extraction and must be clear in the
  // result.
  EXPECT_EQ(box.length >> 16, 0);
  EXPECT_NEAR(box.length, 55, 4);
  // The four sides of the box have left the line lists, so only the long ruling remains.
  EXPECT_EQ(table.t.HorLineCnt, 1);
  EXPECT_EQ(table.t.VerLineCnt, 0);
  EXPECT_EQ(table.t.MaxChkBoxSize, 60);
}

TEST(TableLines, LargerBoxBecomesAFrameAndKeepsItsLines) {
  Bitmap page(500, 400);
  // The diagonal of about 223 is well over the check box limit, so the box becomes a frame. Unlike
  // a check box, it leaves its two horizontal and two vertical sides in the lists.
  page.box(100, 100, 200, 100, 2);
  Table table(page, 300);
  ASSERT_EQ(table.result, 1);
  EXPECT_EQ(table.t.ChkBoxCnt, 0);
  ASSERT_EQ(table.t.FrameCnt, 1);
  EXPECT_EQ(table.t.HorLineCnt, 2);
  EXPECT_EQ(table.t.VerLineCnt, 2);
  const DC_FRAME& f = table.t.lpFrame[0];
  EXPECT_NEAR(f.topStart.x, 100, 3);
  EXPECT_NEAR(f.bottomEnd.y, 199, 3);
  EXPECT_NEAR(f.diagonal, 223, 4);
  EXPECT_EQ(table.t.MinFrameSize, 75);
  // The marks of used lines are gone again.
  for (int i = 0; i < table.t.HorLineCnt; ++i) EXPECT_EQ(table.t.lpHorLine[i].length >> 16, 0);
}

TEST(TableLines, ShortStrokeStaysOnlyWhenItCrossesTwoLines) {
  struct Case {
    const char* name;
    std::function<void(Bitmap&)> draw;
    int verticals;
  };
  // The rulings lie at rows 150 and 230. The first stroke covers rows 100 to 199 and meets only
  // one of them, the second covers 130 to 249 and meets both, and the third is just 15 pixels
  // long.
  const std::vector<Case> cases = {
      {"stroke crossing one line", [](Bitmap& b) { b.fill(200, 100, 2, 100); }, 0},
      {"stroke crossing two lines", [](Bitmap& b) { b.fill(200, 130, 2, 120); }, 1},
      {"stroke shorter than a third of the limit", [](Bitmap& b) { b.fill(200, 140, 2, 15); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap page(600, 400);
    page.fill(50, 150, 500, 2);
    page.fill(50, 230, 500, 2);
    c.draw(page);
    Table table(page, 300);
    ASSERT_EQ(table.result, 1);
    EXPECT_EQ(table.t.VerLineCnt, c.verticals);
    EXPECT_EQ(table.t.HorLineCnt, 2);
  }
}

// Sets the length and a matching end point; everything else stays 0, so all lines start at the
// origin.
DC_LINE lineOf(int length) {
  DC_LINE l{};
  l.length = length;
  l.x2 = l.dx2 = static_cast<int16_t>(length);
  return l;
}

TEST(TableLines, LongLineThresholdFallsInTheGapBetweenFamilies) {
  struct Case {
    const char* name;
    std::vector<int> lengths;
    int lo, hi;  // the threshold lies in [lo, hi]
  };
  auto family = [](int count, int length) { return std::vector<int>(size_t(count), length); };
  auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Without a second family there is no gap to find, and the base of 600 comes back unchanged.
  // With lengths of 800 and 2000 any threshold from 801 to 2000 separates them, so the test
  // accepts the whole range.
  const std::vector<Case> cases = {
      {"no line over the base", family(5, 500), 600, 600},
      {"one family", family(12, 1500), 600, 600},
      {"two families, 15 long lines", join(family(8, 800), family(15, 2000)), 801, 2000},
      {"two families, 25 long lines", join(family(8, 800), family(25, 2000)), 801, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DC_LINE> lines;
    for (int l : c.lengths) lines.push_back(lineOf(l));
    const int t = GetSuitableLengthOfTableLineGPS(lines.data(), int(lines.size()), 600);
    EXPECT_GE(t, c.lo);
    EXPECT_LE(t, c.hi);
  }
}

TEST(TableLines, LongLinesAreSelectedIntoTheirOwnLists) {
  Bitmap page(1200, 1000);
  // The rows go from 50 to 820 in steps of 70, and the two verticals cover rows 50 to 821, so they
  // close the sides of the long family.
  for (int i = 0; i < 12; ++i) page.fill(50, 50 + 70 * i, 1100, 2);  // long family
  for (int i = 0; i < 5; ++i) page.fill(100, 900 + 15 * i, 300, 2);  // short family
  page.fill(50, 50, 2, 772);
  page.fill(1148, 50, 2, 772);
  // The short lines of 300 are already over this base, so only a threshold raised into the gap
  // below 1100 leaves them out of the long list.
  Table table(page, 100);  // base 2R = 200
  ASSERT_EQ(table.result, 1);
  EXPECT_EQ(table.t.HorLineCnt, 17);
  EXPECT_EQ(table.t.HorGpsCnt, 12);
  EXPECT_GT(table.t.MinHorGpsLen, 300);
  EXPECT_LE(table.t.MinHorGpsLen, 1100);
  int32_t volume = 0;
  for (int i = 0; i < table.t.HorGpsCnt; ++i) volume += table.t.lpHorGps[i].length;
  // The stored volume has to cover the selected lines only, not all 17.
  EXPECT_EQ(volume, table.t.HorGpsVolume);
  EXPECT_EQ(table.t.VerGpsCnt, 2);
}

// A ruled grid turned by `degrees` about the page's middle.
Bitmap turnedGrid(double degrees, int lineLength, bool verticals = true) {
  Bitmap page(1800, 1400);
  const double t = degrees * M_PI / 180, c = std::cos(t), s = std::sin(t);
  const double cx = 900, cy = 700;
  // Rotates a point about the page's middle. As y grows downward, a positive angle lowers the
  // right end of a horizontal line, and the tests expect a positive skew for it.
  auto turn = [&](double x, double y, double& ox, double& oy) {
    ox = cx + (x - cx) * c - (y - cy) * s;
    oy = cy + (x - cx) * s + (y - cy) * c;
  };
  auto draw = [&](double x1, double y1, double x2, double y2) {
    double a, b, d, e;
    turn(x1, y1, a, b);
    turn(x2, y2, d, e);
    page.line(a, b, d, e, 3);
  };
  for (int i = 0; i < 8; ++i) draw(300, 300 + 100 * i, 300 + lineLength, 300 + 100 * i);
  // Without verticals the page holds nothing but the eight parallel strokes.
  for (int i = 0; verticals && i < 4; ++i) draw(300 + 300 * i, 300, 300 + 300 * i, 1000);
  return page;
}

TEST(TableLines, SkewIsMeasuredAndTakenOutOfTheEndpoints) {
  for (double degrees : {2.0, -1.5, 0.0}) {
    SCOPED_TRACE(degrees);
    Table table(turnedGrid(degrees, 1200), 300);
    ASSERT_EQ(table.result, 1);
    // The skew comes in tenths of a degree (a float, hence the small margin).
    EXPECT_NEAR(table.t.SkewAngle, degrees, 0.1001);
    // At least 8 and not exactly 8, so extra pieces of a slanted line do not fail the test.
    ASSERT_GE(table.t.HorLineCnt, 8);
    // Level within 2 pixels beyond what the skew's own rounding leaves over the line's length.
    const double residual = std::fabs(table.t.SkewAngle - degrees) * M_PI / 180;
    for (int i = 0; i < table.t.HorLineCnt; ++i) {
      const DC_LINE& l = table.t.lpHorLine[i];
      EXPECT_LE(std::abs(l.dy1 - l.dy2), 2 + std::tan(residual) * (l.dx2 - l.dx1)) << "line " << i;
    }
  }
}

TEST(TableLines, OnlyShortLinesGiveNoSkew) {
  // Lines of fewer than 3 x (R' >> 3) = 111 points at 300 dpi.
  Table table(turnedGrid(2.0, 100, false), 300);
  ASSERT_EQ(table.result, 1);
  EXPECT_EQ(table.t.SkewAngle, 0.0f);
}

}  // namespace
