// The thumbnail grid without the toolkit: placement, scaling with its largest
// scale, scrolling a cell into view, the visible range, hit tests, selection
// by mouse and keys, and the rename name check, over a recording host.
#include "apps/dossimo/browser/DsFileNameCheck.h"
#include "apps/dossimo/browser/DsThumbnailViewModel.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct RecordingHost : DsThumbnailViewHost {
  std::vector<DsSourceItemPtr> selected;
  int selectNone = 0, opened = 0, menus = 0, edits = 0, scrolls = 0, lineScrolls = 0;
  double sliderMax = 0, sliderValue = 0, lineScroll = 0;
  DsPoint scrolled;
  // Cells are opaque only in their middle (picture); their border is transparent.
  bool transparentBorder = false;
  const DsThumbnailViewModel* model = nullptr;

  void selectOneItem(const DsSourceItemPtr& item) override { selected.push_back(item); }
  void selectNoneItems() override { ++selectNone; }
  void doubleClickToOpen() override { ++opened; }
  void rightMouseDownMenu() override { ++menus; }
  void editItemIndex(int) override { ++edits; }
  void updateScaleSlideMaxValue(double v) override { sliderMax = v; }
  void updateScaleSlideValue(double v) override { sliderValue = v; }
  void setVerticalLineScroll(double p) override {
    lineScroll = p;
    ++lineScrolls;
  }
  void scrolledTo(DsPoint p) override {
    scrolled = p;
    ++scrolls;
  }
  bool cellIsOpaqueAt(int index, DsPoint p) const override {
    if (!transparentBorder) return true;
    const DsRect f = model->cellFrame(index).insetBy(20, 20);
    return DsRectContainsPoint(f, p.x, p.y);
  }
};

std::vector<DsSourceItemPtr> makeItems(int n) {
  std::vector<DsSourceItemPtr> items;
  for (int i = 0; i < n; ++i) items.push_back(std::make_shared<DsSourceItem>("/lib/p" + std::to_string(i) + ".jpg"));
  return items;
}

struct Grid {
  RecordingHost host;
  DsThumbnailViewModel model{host};
  Grid(int count, double width, DsRect visible, double pane = 0) {
    host.model = &model;
    model.setViewWidth(width);
    model.setPaneHeight(pane);
    model.setVisibleRect(visible);
    model.restructCellsWithItems(makeItems(count));
  }
  DsPoint centreOf(int i) const {
    const DsRect f = model.cellFrame(i);
    return {f.x + f.width / 2, f.y + f.height / 2};
  }
};

TEST(DsThumbnailViewModelTest, PlacementTable) {
  const struct {
    double width;
    int count;
    double pane;
    int columns;
    double gap;
    double height;
  } rows[] = {
      {800, 11, 0, 5, 100.0 / 6, 496},   // 3 rows of 160 + 16
      {800, 11, 900, 5, 100.0 / 6, 900},  // raised to the pane
      {800, 0, 0, 5, 100.0 / 6, 16},      // empty
      {800, 0, 300, 5, 100.0 / 6, 300},   // empty, raised to the pane
      {100, 3, 0, 1, -20, 496},           // narrower than a cell: one column overhanging
      {156, 2, 0, 1, 8, 336},             // exactly one cell plus 16
  };
  for (const auto& r : rows) {
    DsThumbnailLayout layout(r.width, Ds_THUMBNAIL_CELL_BASE_SIZE, r.count);
    layout.adjustBound({0, 0, r.width, r.pane});
    SCOPED_TRACE(&r - rows);
    EXPECT_EQ(layout.columns(), r.columns);
    EXPECT_DOUBLE_EQ(layout.frame().height, r.height);
    EXPECT_NEAR(layout.itemRectAtIndex(0).x, r.gap, 1e-9);
    if (r.count > 1 && r.columns > 1) {
      EXPECT_NEAR(layout.itemRectAtIndex(1).x, 2 * r.gap + 140, 1e-9);
    }
    if (r.count > 0) {
      // The first row's top 8 below the frame's top, in the turned-over grid too.
      EXPECT_DOUBLE_EQ(layout.itemRectAtIndex(0).y, 8);
      EXPECT_DOUBLE_EQ(layout.flippedItemRect(0).maxY(), r.height - 8);
    }
  }
  // The eleventh cell starts the third row, first column.
  DsThumbnailLayout layout(800, Ds_THUMBNAIL_CELL_BASE_SIZE, 11);
  EXPECT_EQ(layout.itemRectAtIndex(10), (DsRect{100.0 / 6, 328, 140, 160}));
}

TEST(DsThumbnailViewModelTest, DegenerateCellsAndWidthsNeverDivideByZero) {
  for (const DsSize size : {DsSize{0, 0}, DsSize{-5, 3}, DsSize{NAN, NAN}, DsSize{0.2, 0.2}}) {
    DsThumbnailLayout layout(800, size, 50);
    EXPECT_GE(layout.itemSize().width, 1);
    EXPECT_GE(layout.itemSize().height, 1);
    EXPECT_GE(layout.columns(), 1);
    EXPECT_TRUE(std::isfinite(layout.frame().height));
    EXPECT_TRUE(std::isfinite(layout.itemRectAtIndex(49).x));
  }
  DsThumbnailLayout layout(NAN, Ds_THUMBNAIL_CELL_BASE_SIZE, 3);
  EXPECT_EQ(layout.columns(), 1);
}

TEST(DsThumbnailViewModelTest, ScalingTable) {
  const struct {
    double scale;
    DsSize cell;
  } rows[] = {{1.0, {140, 160}}, {1.5, {210, 240}}, {1.37, {191, 219}}, {0.5, {70, 80}}};
  Grid g(30, 800, {0, 0, 700, 480});
  g.model.updateScaleRange({700, 480});
  for (const auto& r : rows) {
    g.model.scaleCell(r.scale);
    EXPECT_EQ(g.model.cellSize(), r.cell) << r.scale;
    EXPECT_FALSE(g.model.isFitToPage());
    EXPECT_EQ(g.host.lineScroll, 100);
  }
  // The same scale twice: nothing happens the second time.
  const int scrolls = g.host.scrolls, lineScrolls = g.host.lineScrolls;
  g.model.scaleCell(0.5);
  EXPECT_EQ(g.host.scrolls, scrolls);
  EXPECT_EQ(g.host.lineScrolls, lineScrolls);
}

TEST(DsThumbnailViewModelTest, LargestScaleAndFitToPage) {
  Grid g(30, 700, {0, 0, 700, 480});
  g.model.scaleCell(1.2);
  g.model.updateScaleRange({700, 480});
  EXPECT_DOUBLE_EQ(g.model.maxScale(), 3.0);
  EXPECT_DOUBLE_EQ(g.host.sliderMax, 3.0);
  EXPECT_FALSE(g.model.isFitToPage());
  g.model.scaleCell(3.0);
  EXPECT_TRUE(g.model.isFitToPage());
  EXPECT_EQ(g.model.cellSize(), (DsSize{684, 464}));
  EXPECT_EQ(g.host.lineScroll, 480);  // a line scroll is a page

  // Growing the window keeps fit-to-page with the new largest scale.
  g.model.resize(1000, {1000, 800});
  EXPECT_TRUE(g.model.isFitToPage());
  EXPECT_DOUBLE_EQ(g.model.maxScale(), 5.0);
  EXPECT_DOUBLE_EQ(g.host.sliderValue, 5.0);
  EXPECT_EQ(g.model.cellSize(), (DsSize{984, 784}));

  // Shrinking below the current scale's cell enters fit-to-page.
  Grid s(30, 800, {0, 0, 800, 600});
  s.model.scaleCell(2.0);
  s.model.resize(300, {300, 300});
  EXPECT_TRUE(s.model.isFitToPage());
  EXPECT_EQ(s.model.cellSize(), (DsSize{284, 284}));

  // A visible area smaller than one base cell: the largest scale stays at the
  // slider's minimum and cells keep at least 1 x 1.
  Grid t(30, 10, {0, 0, 10, 10});
  t.model.scaleCell(1.0);
  t.model.resize(10, {10, 10});
  EXPECT_DOUBLE_EQ(t.model.maxScale(), Ds_SLIDER_MIN_VALUE);
  EXPECT_TRUE(t.model.isFitToPage());
  EXPECT_GE(t.model.cellSize().width, 1);
  EXPECT_GE(t.model.cellSize().height, 1);
  const auto [first, count] = t.model.getUpdateRegion(t.model.visibleRect().y);
  EXPECT_GE(first, 0);
  EXPECT_GE(count, 1);
  EXPECT_LE(first + count, 30);
}

TEST(DsThumbnailViewModelTest, ScrollingACellIntoView) {
  // 800 x 496 grid of 11 cells; 800 x 200 visible at the top (y-up: 296..496).
  const struct {
    bool fit;
    int cell;
    double expectedY;
  } rows[] = {
      {false, 10, 8},   // below: its bottom edge at the visible bottom
      {false, 0, 296},  // visible already: nothing
      {false, 99, 296}, // no such cell: ignored
      {false, -1, 296},
  };
  for (const auto& r : rows) {
    Grid g(11, 800, {0, 296, 800, 200});
    g.model.scrollItemToVisible(r.cell);
    EXPECT_DOUBLE_EQ(g.model.visibleRect().y, r.expectedY) << r.cell;
  }
  // Fit-to-page: one cell fills the area, a cell below ends 8 lower.
  Grid g(5, 300, {0, 0, 300, 300});
  g.model.updateScaleRange({300, 300});  // largest 1.875
  g.model.scaleCell(g.model.maxScale());
  ASSERT_TRUE(g.model.isFitToPage());
  g.model.scrollViewToTop();
  const double top = g.model.visibleRect().y;
  g.model.scrollItemToVisible(2);
  EXPECT_DOUBLE_EQ(g.model.visibleRect().y, g.model.cellFrame(2).y - 8);
  EXPECT_LT(g.model.visibleRect().y, top);
  // A cell above: its top edge at the visible top, 8 higher in fit-to-page.
  g.model.scrollItemToVisible(0);
  EXPECT_DOUBLE_EQ(g.model.visibleRect().maxY(), std::min(g.model.frame().height, g.model.cellFrame(0).maxY() + 8));
}

TEST(DsThumbnailViewModelTest, VisibleRangeAndScrollToTop) {
  Grid g(23, 800, {0, 0, 800, 400});  // 5 rows: height 816
  ASSERT_DOUBLE_EQ(g.model.frame().height, 816);
  g.model.scrollViewToTop();
  EXPECT_DOUBLE_EQ(g.host.scrolled.y, 416);
  // Top 400 points: rows 0, 1 and part of 2 -> cells 0..14.
  EXPECT_EQ(g.model.getUpdateRegion(416), (std::pair<int, int>{0, 15}));
  // Bottom: rows 3, 4 and part of 2 (the last row is short) -> 10..22.
  EXPECT_EQ(g.model.getUpdateRegion(0), (std::pair<int, int>{10, 13}));
  // A grid no higher than the scroll view does not scroll to the top.
  Grid small(3, 800, {0, 0, 800, 400}, 400);
  small.model.scrollViewToTop();
  EXPECT_EQ(small.host.scrolls, 0);
  Grid empty(0, 800, {0, 0, 800, 400});
  EXPECT_EQ(empty.model.getUpdateRegion(0), (std::pair<int, int>{0, 0}));
}

TEST(DsThumbnailViewModelTest, ParserReportsForARebuiltGridAreIgnored) {
  Grid g(3, 800, {0, 0, 800, 400});
  const DsSourceItem* old = g.model.items()[1].get();
  EXPECT_EQ(g.model.cellIndexForUpdate(1, old), 1);
  g.model.restructCellsWithItems(makeItems(3));
  EXPECT_EQ(g.model.cellIndexForUpdate(1, old), -1);
  EXPECT_EQ(g.model.cellIndexForUpdate(3, nullptr), -1);
  EXPECT_EQ(g.model.cellIndexForUpdate(-1, nullptr), -1);
}

TEST(DsThumbnailViewModelTest, MouseTable) {
  enum Where { Centre, Border, Nowhere };
  const struct {
    const char* name;
    Where where;
    DsModifierKeys keys;
    int clicks;
    bool preselected;
    bool expectSelected;
    int expectMouseItem;
    int expectOpened;
  } rows[] = {
      {"click selects", Centre, {}, 1, false, true, 3, 0},
      {"transparent part hits nothing", Border, {}, 1, false, false, -1, 0},
      {"shift toggles on", Centre, {true, false, false}, 1, false, true, 3, 0},
      {"shift toggles off", Centre, {true, false, false}, 1, true, false, 3, 0},
      {"command double click never opens", Centre, {false, true, false}, 2, true, false, 3, 0},
      {"double click opens", Centre, {}, 2, false, true, 3, 1},
      {"empty space deselects", Nowhere, {}, 1, true, false, -1, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Grid g(11, 800, {0, 0, 800, 496});
    g.host.transparentBorder = true;
    if (r.preselected) g.model.items()[3]->setSelected(true);
    DsPoint p = g.centreOf(3);
    if (r.where == Border) p.y = g.model.cellFrame(3).maxY() - 2;
    if (r.where == Nowhere) p = {2, 2};
    g.model.mouseDown(p, r.keys, r.clicks);
    EXPECT_EQ(g.model.items()[3]->isSelected(), r.expectSelected);
    EXPECT_EQ(g.model.mouseItem(), r.expectMouseItem);
    EXPECT_EQ(g.host.opened, r.expectOpened);
  }
}

// Rename edits the clicked cell while it is selected, else the first selected one.
TEST(DsThumbnailViewModelTest, MouseItemIndexForRename) {
  const struct {
    int clicked;  // -1: no click
    std::vector<int> selectedAfter;
    int expected;
  } rows[] = {
      {-1, {}, -1}, {3, {3}, 3}, {-1, {7, 2}, 2}, {3, {7}, 7}, {3, {}, -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(&r - rows);
    Grid g(11, 800, {0, 0, 800, 496});
    if (r.clicked >= 0) g.model.mouseDown(g.centreOf(r.clicked), {}, 1);
    for (const auto& item : g.model.items()) item->setSelected(false);
    for (int i : r.selectedAfter) g.model.items()[i]->setSelected(true);
    EXPECT_EQ(g.model.mouseItemIndex(), r.expected);
  }
}

TEST(DsThumbnailViewModelTest, RubberBandFromATransparentPartAndRightClickThere) {
  Grid g(11, 800, {0, 0, 800, 496});
  g.host.transparentBorder = true;
  const DsRect f3 = g.model.cellFrame(3);
  const DsPoint border{f3.x + 5, f3.maxY() - 5};
  g.model.mouseDown(border, {}, 1);
  EXPECT_EQ(g.model.mouseItem(), -1);
  // Dragging down and right over cells 3, 4, 8 and 9.
  const DsRect f9 = g.model.cellFrame(9);
  EXPECT_FALSE(g.model.mouseDragged({f9.x + 30, f9.maxY() - 30}));
  EXPECT_EQ(g.model.selectedCells(), (std::vector<int>{3, 4, 8, 9}));
  EXPECT_GT(g.model.selectionRect().width, 0);
  g.model.mouseUp();
  EXPECT_EQ(g.model.selectionRect(), DsRect{});

  // A right-click on the same transparent spot selects the cell and shows the menu.
  Grid r(11, 800, {0, 0, 800, 496});
  r.host.transparentBorder = true;
  r.model.rightMouseDown(border);
  EXPECT_EQ(r.model.selectedCells(), std::vector<int>{3});
  EXPECT_EQ(r.host.menus, 1);
  // A press on a cell drags the selection instead of a rubber band.
  r.model.mouseDown(r.centreOf(3), {}, 1);
  EXPECT_TRUE(r.model.mouseDragged({0, 0}));
}

TEST(DsThumbnailViewModelTest, ArrowKeysTable) {
  // 11 cells in 5 columns: 0-4, 5-9, 10. With nothing selected the move
  // starts from cell 0 (right, down) or the last cell (left, up).
  enum Key { Right, Left, Up, Down };
  const struct {
    int start;  // -1: nothing selected
    Key key;
    int expected;  // -1: selection unchanged
  } rows[] = {
      {-1, Right, 1}, {-1, Down, 5}, {-1, Left, -1}, {-1, Up, 5}, {0, Right, 1},  {4, Right, -1},
      {5, Left, -1},  {1, Down, 6},  {6, Up, 1},     {2, Up, -1},  {6, Down, -1}, {10, Left, -1},
      {9, Left, 8},   {0, Down, 5},  {5, Down, 10},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(&r - rows);
    Grid g(11, 800, {0, 0, 800, 496});
    if (r.start >= 0) g.model.items()[r.start]->setSelected(true);
    switch (r.key) {
      case Right: g.model.moveRight(); break;
      case Left: g.model.moveLeft(); break;
      case Up: g.model.moveUp(); break;
      case Down: g.model.moveDown(); break;
    }
    const std::vector<int> expected =
        r.expected >= 0 ? std::vector<int>{r.expected} : (r.start >= 0 ? std::vector<int>{r.start} : std::vector<int>{});
    EXPECT_EQ(g.model.selectedCells(), expected);
  }
  Grid empty(0, 800, {0, 0, 800, 496});
  empty.model.moveRight();
  EXPECT_EQ(empty.host.selectNone, 0);
}

TEST(DsThumbnailViewModelTest, NewNameChecksAndLength) {
  const struct {
    const char* name;
    DsNewNameVerdict verdict;
  } rows[] = {{"", DsNewNameVerdict::Empty},
              {".hidden", DsNewNameVerdict::LeadingDot},
              {"a:b", DsNewNameVerdict::Colon},
              {"scan 1.pdf", DsNewNameVerdict::Accept},
              {"a/b", DsNewNameVerdict::Accept}};
  for (const auto& r : rows) EXPECT_EQ(DsCheckNewFileName(r.name), r.verdict) << r.name;

  std::string e;
  for (int i = 0; i < 200; ++i) e += "\xC3\xA9";  // é
  EXPECT_TRUE(DsLimitFileNameLength(e));
  EXPECT_EQ(e.size(), 254u);  // 127 whole characters
  std::string ascii(300, 'a');
  EXPECT_TRUE(DsLimitFileNameLength(ascii));
  EXPECT_EQ(ascii.size(), 255u);
  std::string euro = "a";  // 1 + 3k bytes: the cut falls inside a character
  for (int i = 0; i < 100; ++i) euro += "\xE2\x82\xAC";
  DsLimitFileNameLength(euro);
  EXPECT_EQ(euro.size(), 253u);
  std::string bad(300, '\x80');  // not UTF-8 at all: cut plainly
  DsLimitFileNameLength(bad);
  EXPECT_EQ(bad.size(), 255u);
  std::string shortName = "short";
  EXPECT_FALSE(DsLimitFileNameLength(shortName));
}

TEST(DsThumbnailViewModelTest, DropTargetQuarters) {
  // Cells 0-4 in the first row; x offsets are quarters of cell 2.
  enum { Before = 1, Stack = 2, After = 3 };
  const struct {
    const char* name;
    std::vector<int> selected;
    double quarter;  // where across cell 2 the pointer is, 0..1
    DragLinePostion previous;
    int expectIndex;
    int expectPosition;
  } rows[] = {
      {"first quarter: before", {0}, 0.1, {}, 2, Before},
      {"last quarter: after", {0}, 0.9, {}, 2, After},
      {"third quarter of an unselected cell: stack", {0}, 0.6, {}, 2, Stack},
      {"second quarter keeps the target", {0}, 0.4, {4, After, {}}, 4, After},
      {"third quarter of a selected cell that is not the last: no change", {2}, 0.6, {}, -1, 0},
      {"a selected cell that is not the last: no change", {2}, 0.1, {}, -1, 0},
      {"everything selected: no target", {0, 1, 2, 3, 4}, 0.1, {}, -1, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Grid g(5, 800, {0, 0, 800, 496});
    for (int i : r.selected) g.model.items()[i]->setSelected(true);
    if (r.previous.atItemIndex >= 0) {
      const DsRect f = g.model.cellFrame(r.previous.atItemIndex);
      g.model.getDragRectForDragItem({f.x + f.width * 0.9, f.y + 10});
    }
    const DsRect f = g.model.cellFrame(2);
    g.model.getDragRectForDragItem({f.x + f.width * r.quarter, f.y + f.height / 2});
    EXPECT_EQ(g.model.dragPos().atItemIndex, r.expectIndex);
    EXPECT_EQ(g.model.dragPos().atPostion, r.expectPosition);
    const DsRect expectedRect = r.expectPosition == Stack    ? f
                                : r.expectPosition == Before ? DsRect{f.x, f.y, 0, f.height}
                                                             : g.model.dragPos().atRect;
    EXPECT_EQ(g.model.dragPos().atRect, expectedRect);
  }
  // The last cell may be selected and still take an "after" target; mouse-up clears it.
  Grid g(5, 800, {0, 0, 800, 496});
  g.model.items()[4]->setSelected(true);
  const DsRect last = g.model.cellFrame(4);
  g.model.getDragRectForDragItem({last.x + last.width * 0.9, last.y + 5});
  EXPECT_EQ(g.model.dragPos().atPostion, 3);
  g.model.mouseUp();
  EXPECT_EQ(g.model.dragPos(), DragLinePostion{});
}

class DsThumbnailDropTest : public suite::test::SandboxTest {};

TEST_F(DsThumbnailDropTest, ValidationAndTheAskedChange) {
  const std::string library = sandbox.path("library");
  sandbox.write("library/keep.jpg", "x");
  const std::string here = sandbox.write("incoming/a.jpg", "x");
  const std::string readOnly = sandbox.write("incoming/locked.jpg", "x");
  ::chmod(readOnly.c_str(), 0444);
  const std::string vanished = sandbox.path("incoming/gone.jpg");
  sandbox.write("incoming/.hidden.jpg", "x");
  // Another file system: only its folder is looked at, nothing is written there.
  struct stat a{}, b{};
  std::string elsewhere = "/dev/shm/x.jpg";
  if (::stat("/dev/shm", &a) != 0 || ::stat(library.c_str(), &b) != 0 || a.st_dev == b.st_dev) elsewhere = "/proc/x.jpg";

  using D = DsDropInfo;
  const struct {
    const char* name;
    D drop;
    int expected;
  } rows[] = {
      {"same file system moves", D{false, false, {here}, DsDragOperationEvery}, DsDragOperationMove},
      {"another file system copies", D{false, false, {elsewhere}, DsDragOperationEvery}, DsDragOperationCopy},
      {"an application is refused", D{false, false, {here, sandbox.path("incoming/Tool.app")}, DsDragOperationEvery},
       DsDragOperationNone},
      {"a hidden file is refused", D{false, false, {sandbox.path("incoming/.hidden.jpg")}, DsDragOperationEvery},
       DsDragOperationNone},
      {"a folder is refused", D{false, false, {sandbox.path("incoming")}, DsDragOperationEvery}, DsDragOperationNone},
      {"the palette is refused", D{true, false, {here}, DsDragOperationEvery}, DsDragOperationNone},
      {"a copy-only source copies", D{false, false, {here}, DsDragOperationCopy}, DsDragOperationCopy},
      {"a mask without copy copies", D{false, false, {here}, DsDragOperationMove}, DsDragOperationCopy},
      {"own cells move", D{false, true, {}, DsDragOperationEvery}, DsDragOperationMove},
      {"no files from elsewhere: refused", D{false, false, {}, DsDragOperationEvery}, DsDragOperationNone},
  };
  for (const auto& r : rows) EXPECT_EQ(DsValidateDrop(r.drop, library), r.expected) << r.name;

  const DragLinePostion after{2, 3, {}}, stack{2, 2, {}}, none{};
  using A = DsDropAction;
  const struct {
    const char* name;
    D drop;
    int operation;
    DragLinePostion target;
    A expected;
  } actions[] = {
      {"own cells after 2", D{false, true, {}, DsDragOperationEvery}, DsDragOperationMove, after, {A::Reorder, 3, false}},
      {"own cells stacked, copied", D{false, true, {}, DsDragOperationEvery}, DsDragOperationCopy, stack,
       {A::StackOwn, 2, true}},
      {"own cells without a target", D{false, true, {}, DsDragOperationEvery}, DsDragOperationMove, none, {}},
      {"files inserted without a target", D{false, false, {here}, DsDragOperationEvery}, DsDragOperationMove, none,
       {A::Insert, -1, false}},
      {"files stacked", D{false, false, {here}, DsDragOperationEvery}, DsDragOperationCopy, stack,
       {A::StackInsert, 2, true}},
      {"a vanished file is not moved", D{false, false, {here, vanished}, DsDragOperationEvery}, DsDragOperationMove,
       after, {A::RefusedNotWritable, -1, false}},
      {"a vanished file may be asked to copy", D{false, false, {vanished}, DsDragOperationEvery}, DsDragOperationCopy,
       after, {A::Insert, 3, true}},
      {"refused drops ask nothing", D{false, false, {here}, DsDragOperationEvery}, DsDragOperationNone, after, {}},
  };
  for (const auto& r : actions) EXPECT_EQ(DsDropActionFor(r.drop, r.operation, r.target), r.expected) << r.name;
  // Read-only files are refused unless copied (root may write anything).
  if (::geteuid() != 0) {
    EXPECT_EQ(DsDropActionFor(D{false, false, {readOnly}, DsDragOperationEvery}, DsDragOperationMove, after).kind,
              A::RefusedNotWritable);
  }
  EXPECT_EQ(DsDropActionFor(D{false, false, {readOnly}, DsDragOperationEvery}, DsDragOperationCopy, after).kind,
            A::Insert);
}

}  // namespace
