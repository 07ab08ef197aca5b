// The window layout's rules as tables: both collapse tables, the divider
// limits, the 300-point rule, the palette band and where the window opens.
#include "apps/dossimo/browser/DsWindowLayout.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using H = DsTreePaneHeights;
constexpr double O = 50;  // any open height

TEST(DsWindowLayoutTest, DoubleClickOnADividerTogglesItsPane) {
  const H stored{100, 300, 150};  // Q, F, L
  const struct {
    int divider;
    H current;
    H expected;
  } rows[] = {
      {0, {O, O, O}, {400, 0, 150}},  {0, {O, O, 0}, {550, 0, 0}},   {0, {O, 0, O}, {100, 300, 150}},
      {0, {O, 0, 0}, {100, 450, 0}},  {1, {O, O, O}, {100, 450, 0}},  {1, {O, 0, O}, {550, 0, 0}},
      {1, {O, O, 0}, {100, 300, 150}}, {1, {O, 0, 0}, {400, 0, 150}}, {2, {1, 2, 3}, {1, 2, 3}},
      {-1, {1, 2, 3}, {1, 2, 3}},
  };
  for (const auto& r : rows) {
    DsWindowLayout layout;
    layout.remembered = stored;
    layout.currentSplitViewDividerIndex = r.divider;
    EXPECT_EQ(layout.hideOrShowSplitView(r.current), r.expected) << "divider " << r.divider << " row "
                                                                 << (&r - rows);
  }
}

TEST(DsWindowLayoutTest, ARememberedHeightOfZeroOpensAtItsDefault) {
  DsWindowLayout layout;
  layout.remembered = {100, 0, 0};
  layout.currentSplitViewDividerIndex = 0;
  // Folder pane closed, filter closed: the folder pane opens with 600 + 200.
  EXPECT_EQ(layout.hideOrShowSplitView({O, 0, 0}), (H{100, 800, 0}));
  EXPECT_EQ(layout.remembered, (H{100, 600, 200}));
  layout.remembered = {100, 0, 0};
  EXPECT_EQ(layout.hideOrShowSplitView({O, 0, O}), (H{100, 600, 200}));
  // Twice on divider 0 from all open: folder closed, then the stored heights again.
  layout.remembered = {100, 300, 150};
  const H once = layout.hideOrShowSplitView({100, 300, 150});
  EXPECT_EQ(once, (H{400, 0, 150}));
  EXPECT_EQ(layout.hideOrShowSplitView(once), (H{100, 300, 150}));
}

TEST(DsWindowLayoutTest, ThePaneSwitchUnderTheTreeColumn) {
  DsWindowLayout layout;
  layout.remembered = {100, 300, 150};
  EXPECT_EQ(layout.bottomSegments(true, true), (H{550, 0, 0}));
  EXPECT_EQ(layout.bottomSegments(true, false), (H{400, 0, 150}));
  EXPECT_EQ(layout.bottomSegments(false, true), (H{100, 450, 0}));
  EXPECT_EQ(layout.bottomSegments(false, false), (H{100, 300, 150}));
}

TEST(DsWindowLayoutTest, DividerLimitsAndTheReportedDivider) {
  DsWindowLayout layout;
  const struct {
    DsSplit split;
    double proposed;
    int divider;
    double min, max, position;
  } rows[] = {
      {DsSplit::main, 0, 0, 120, -300, 0},
      {DsSplit::main, 1000, 0, 1120, 700, 1000},
      {DsSplit::left, 40, 0, 40, 40 + 600, 40},
      {DsSplit::left, 200, 1, 200, 200 + 600, 201},  // divider 1 lands one point further
      {DsSplit::other, 70, 1, 0, 0, 71},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(layout.constrainMinCoordinate(r.split, r.proposed, r.divider), r.min);
    EXPECT_EQ(layout.constrainMaxCoordinate(r.split, r.proposed, r.divider, 600), r.max);
    EXPECT_EQ(layout.constrainSplitPosition(r.split, r.proposed, r.divider), r.position);
    EXPECT_EQ(layout.currentSplitViewDividerIndex, r.divider);
  }
}

TEST(DsWindowLayoutTest, TheRightColumnKeepsThreeHundredPoints) {
  const DsSize current{1000, 700};
  const struct {
    double right;
    DsSize proposed, expected;
  } rows[] = {
      {300, {990, 700}, {1000, 700}},   // shrinking at exactly 300 is refused
      {300, {1000, 650}, {1000, 700}},  // so is any change that does not widen
      {300, {1010, 650}, {1010, 650}},  // widening is allowed
      {250, {900, 700}, {1000, 700}},
      {301, {990, 700}, {990, 700}},
  };
  for (const auto& r : rows) EXPECT_EQ(DsWindowLayout::windowWillResize(r.right, current, r.proposed), r.expected);
}

TEST(DsWindowLayoutTest, PaletteBand) {
  using R = DsWindowLayout::RightColumn;
  EXPECT_EQ(DsWindowLayout::paletteFrames(700, true), (R{530, 170}));
  EXPECT_EQ(DsWindowLayout::paletteFrames(700, false), (R{700, 0}));
  // Hidden, the window resized, shown again: 170 whatever happened meanwhile.
  EXPECT_EQ(DsWindowLayout::paletteFrames(420, false), (R{420, 0}));
  EXPECT_EQ(DsWindowLayout::paletteFrames(420, true), (R{250, 170}));
  EXPECT_EQ(DsWindowLayout::paletteFrames(100, true), (R{0, 170}));
  EXPECT_EQ(DsWindowLayout::paletteFrames(std::numeric_limits<double>::quiet_NaN(), true), (R{0, 170}));
}

TEST(DsWindowLayoutTest, WhereTheWindowOpens) {
  const std::vector<DsRect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    DsRect stored, expected;
  } rows[] = {
      {{0, 0, 0, 0}, {0, 0, 1920, 1080}},                 // width 0: the whole primary screen
      {{100, 100, 800, 0}, {0, 0, 1920, 1080}},
      {{100, 100, 800, 600}, {100, 100, 800, 600}},
      {{2000, 50, 800, 600}, {2000, 50, 800, 600}},       // on the second screen
      {{2000, 50, 5000, 5000}, {2000, 50, 1280, 1024}},   // no larger than its screen
      {{5000, 3000, 800, 600}, {0, 0, 800, 600}},         // a screen that was removed
      {{-4000, 100, 800, 600}, {0, 0, 800, 600}},
      {{nan, 100, 800, 600}, {0, 0, 1920, 1080}},
  };
  for (const auto& r : rows) EXPECT_EQ(DsWindowLayout::placeWindowFrame(r.stored, screens), r.expected);
  EXPECT_EQ(DsWindowLayout::placeWindowFrame({0, 0, 0, 0}, {}), (DsRect{0, 0, 1024, 768}));
}

}  // namespace
