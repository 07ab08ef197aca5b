// The canvas's tools by mouse: lines, strokes and highlights kept in image
// units and placed for later zooms, turns and flips; clicks without a drag;
// selections written at the page's resolution; the hand tool; the tables of
// the orientation rules.
#include "apps/vistrel/core/canvas/VtAnnotationObjects.h"
#include "apps/vistrel/core/canvas/VtSelectObject.h"
#include "apps/vistrel/core/canvas/tests/CanvasTestSupport.h"
#include "tools/testkit/Sandbox.h"

#include <filesystem>

using namespace vtcanvas;

namespace {

class VtCanvasToolsTest : public suite::test::SandboxTest {
 protected:
  // A 1200 x 800 page in a 1000 x 700 view: zoom 980 / 1200.
  void SetUp() override {
    const std::string path = sandbox.path("page.png");
    ASSERT_TRUE(suite::imageio::writeImage(path, drawn(1200, 800, [](int x, int y) {
      return 0xFF000000u | static_cast<std::uint32_t>((x / 5) << 16 | (y / 4) << 8 | 0x80);
    })));
    page = path;
    canvas.page.loadImageFile(page, false);
    canvas.view().setSelectTempDir(sandbox.path("temp/SelectedImage"));
  }
  void drag(int tool, const std::vector<VtPoint>& points) {
    VtImageView& v = canvas.view();
    v.setCurrentMouseTool(tool);
    v.mouseDown(points.front(), 1);
    for (std::size_t i = 1; i < points.size(); ++i) v.mouseDragged(points[i]);
    v.mouseUp(points.back());
  }
  template <class T>
  std::shared_ptr<T> last(VtListKind k) {
    const auto& items = canvas.view().list(k).items;
    return items.empty() ? nullptr : std::dynamic_pointer_cast<T>(items.back());
  }
  std::string page;
  Canvas canvas;
};

void expectNear(VtPoint a, VtPoint b, double tolerance = 1e-3) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

}  // namespace

TEST_F(VtCanvasToolsTest, LinesStrokesAndHighlightsAreKeptInImageUnitsWithTheirUndoRecords) {
  VtImageView& v = canvas.view();
  const double z = v.zoomValue();
  ASSERT_NEAR(z, 980.0 / 1200, 1e-9);
  // Freehand through five points: one red line of width 3, its points the pointer / zoom.
  const std::vector<VtPoint> path = {{100, 100}, {150, 120}, {200, 160}, {260, 170}, {300, 240}};
  drag(kVtToolFreehand, path);
  ASSERT_EQ(v.vtCurveLineListCount(), 1);
  auto line = last<AnnotationLineObject>(VtListKind::curveLine);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->lineColor(), kVtRed);
  EXPECT_EQ(line->objLineWidth(), 3);
  ASSERT_EQ(line->pointListCount(), 4);  // the press adds none; each drag one
  for (int i = 0; i < 4; ++i) expectNear(line->pointOfLineObject(i), vtPoint(path[i + 1].x / z, path[i + 1].y / z));
  EXPECT_EQ(v.undoStack().back(), kVtCurveLineAddedStep);
  // Drawn where it was drawn, 3 x zoom wide.
  auto marks = v.drawing();
  ASSERT_EQ(marks.size(), 1u);
  expectNear(marks[0].points[0], path[1]);
  EXPECT_NEAR(marks[0].width, 3 * z, 1e-5);

  // A straight line drawn right to left: the start has the smaller x.
  drag(kVtToolStraightLine, {{500, 300}, {480, 300}, {400, 320}, {300, 350}});
  auto sline = last<AnnotationLineObject>(VtListKind::sLine);
  ASSERT_TRUE(sline);
  EXPECT_LT(sline->pointOfSLineObject(0).x, sline->pointOfSLineObject(1).x);
  expectNear(sline->pointOfSLineObject(0), vtPoint(300 / z, 350 / z));
  expectNear(sline->pointOfSLineObject(1), vtPoint(480 / z, 300 / z));  // the first drag, not the press

  // A highlight dragged up-left is the down-right rectangle.
  drag(kVtToolHighlighter, {{400, 400}, {350, 380}, {300, 350}});
  drag(kVtToolHighlighter, {{300, 350}, {350, 380}, {400, 400}});
  const auto& h = v.list(VtListKind::highlight).items;
  ASSERT_EQ(h.size(), 2u);
  const VtRect a = std::dynamic_pointer_cast<AnnotationHighlightTool>(h[0])->currentObjectRect();
  const VtRect b = std::dynamic_pointer_cast<AnnotationHighlightTool>(h[1])->currentObjectRect();
  EXPECT_EQ(a, b);
  EXPECT_NEAR(a.width, 100 / z, 1e-3);
  EXPECT_NEAR(a.height, 50 / z, 1e-3);

  // Clicks without a drag: nothing for the eraser and the lines, a zero-size highlight with its record.
  const int steps = v.undoStackCount();
  for (int tool : {kVtToolEraser, kVtToolFreehand, kVtToolStraightLine}) drag(tool, {{50, 50}});
  EXPECT_EQ(v.undoStackCount(), steps);
  EXPECT_EQ(v.vtEraserListCount(), 0);
  EXPECT_EQ(v.vtCurveLineListCount(), 1);
  EXPECT_EQ(v.vtSLineListCount(), 1);
  drag(kVtToolHighlighter, {{50, 50}});
  EXPECT_EQ(v.undoStackCount(), steps + 1);
  EXPECT_EQ(v.vtHighlighterListCount(), 3);
  EXPECT_EQ(last<AnnotationHighlightTool>(VtListKind::highlight)->currentObjectRect().width, 0);

  // An eraser stroke; then every addition undone and redone.
  drag(kVtToolEraser, {{10, 10}, {20, 20}, {30, 10}});
  EXPECT_EQ(v.vtEraserListCount(), 1);
  const std::size_t marksBefore = v.drawing().size();
  const int all = v.undoStackCount();
  for (int i = 0; i < all; ++i) v.undoManager().undo();
  EXPECT_EQ(v.vtEraserListCount() + v.vtCurveLineListCount() + v.vtSLineListCount() + v.vtHighlighterListCount(), 0);
  EXPECT_TRUE(v.drawing().empty());
  for (int i = 0; i < all; ++i) v.undoManager().redo();
  EXPECT_EQ(v.drawing().size(), marksBefore);
  EXPECT_EQ(v.vtHighlighterListCount(), 3);
  // The eraser stroke, three highlights, then the freehand line.
  ASSERT_EQ(v.drawing()[4].points.size(), 4u);
  expectNear(v.drawing()[4].points[0], path[1]);
}

TEST_F(VtCanvasToolsTest, DrawnGeometryFollowsLaterTurnsFlipsAndZooms) {
  VtImageView& v = canvas.view();
  v.applyFilterToImage(0, kVtFilterZoom);  // zoom 1
  drag(kVtToolStraightLine, {{100, 200}, {100, 200}, {300, 250}});
  const auto at = [&] { return v.drawing().back().points; };
  EXPECT_EQ(at()[0], (VtPoint{100, 200}));
  // Turned 90: (W - y, x) with W the turned page's width (800).
  v.processTheWholeImage(kVtImageRotateLeft);
  EXPECT_EQ(v.vtCurrentImageSize(), (VtSize{800, 1200}));
  EXPECT_EQ(at()[0], (VtPoint{800 - 200, 100}));
  EXPECT_EQ(at()[1], (VtPoint{800 - 250, 300}));
  // Then flipped horizontally: mirrored.
  v.processTheWholeImage(kVtImageFlipH);
  EXPECT_EQ(at()[0], (VtPoint{200, 100}));
  v.processTheWholeImage(kVtImageFlipH);
  v.processTheWholeImage(kVtImageRotateRight);
  // At zoom 2, twice as long and wide.
  v.applyFilterToImage(1, kVtFilterZoom);
  EXPECT_EQ(at()[0], (VtPoint{200, 400}));
  EXPECT_EQ(at()[1], (VtPoint{600, 500}));
  EXPECT_EQ(v.drawing().back().width, 6);
  // A line made while the page was flipped is drawn unmirrored while it stays flipped.
  v.processTheWholeImage(kVtImageFlipH);
  drag(kVtToolStraightLine, {{10, 10}, {10, 10}, {40, 10}});
  EXPECT_EQ(at()[0], (VtPoint{10, 10}));
  v.processTheWholeImage(kVtImageFlipH);
  EXPECT_EQ(at()[0].x, static_cast<float>(v.vtCurrentImageSize().width - 10));
}

TEST_F(VtCanvasToolsTest, TheOrientationTables) {
  for (auto [angle, code] : {std::pair{45.0f, 0}, {360.0f, 0}, {-360.0f, 0}, {-180.0f, 3}, {270.0f, 2}, {-270.0f, 1}, {90.0f, 1}})
    EXPECT_EQ(vtQuarterTurnCode(angle), code) << angle;
  // A rectangle recorded at a quarter turn (code 1), shown at 0 on a 600 x 800 canvas.
  Canvas small;
  const std::string path = sandbox.path("600x800.png");
  ASSERT_TRUE(suite::imageio::writeImage(path, uniform(600, 800, 0xFFFFFFFFu)));
  small.page.vtScrollView().setFrameSize({2000, 2000});
  small.page.loadImageFile(path, false);
  ASSERT_EQ(small.view().vtCurrentImageSize(), (VtSize{600, 800}));
  EXPECT_EQ(small.view().adjustTheRightRectWhenRotate(1, {10, 20, 30, 40}), (VtRect{20, 760, 40, 30}));
  EXPECT_EQ(small.view().adjustTheRightRectWhenRotate(0, {10, 20, 30, 40}), (VtRect{10, 20, 30, 40}));
  EXPECT_EQ(small.view().adjustTheRightRectWhenRotate(3, {10, 20, 30, 40}), (VtRect{560, 740, 30, 40}));
  EXPECT_EQ(small.view().adjustTheRightPointWhenRotate(2, vtPoint(10, 20)), vtPoint(580, 10));
  // The line objects' own rules.
  AnnotationLineObject l;
  EXPECT_EQ(l.linePointObjectRectangle(), VtRect{});
  l.addPointToSLineObject(vtPoint(5, 5), 0);
  EXPECT_EQ(l.pointOfSLineObject(0), VtPoint{});
  l.addPointToLineObject(vtPoint(10, 20));
  l.addPointToLineObject(vtPoint(30, 5));
  l.markObjectPosition(0, 0);
  l.markObjectPosition(10, 0);
  EXPECT_EQ(l.deltaX(), 10);
  EXPECT_EQ(l.linePointObjectRectangle(), (VtRect{20, 5, 20, 15}));
  l.markObjectPosition(0, 0);
  EXPECT_EQ(l.deltaX(), 0);
  EXPECT_EQ(l.slinePointList().size(), 2u);
}

TEST_F(VtCanvasToolsTest, SelectionsAreWrittenAtThePagesResolutionUnderFreeNames) {
  VtImageView& v = canvas.view();
  const double z = v.zoomValue();
  drag(kVtToolSelection, {{100, 100}, {200, 150}, {300, 200}});
  EXPECT_TRUE(v.isSelectionToOCR());
  // The same tool again keeps the rectangle; a second selection elsewhere.
  v.setCurrentMouseTool(kVtToolSelection);
  EXPECT_TRUE(v.isSelectionToOCR());
  const auto first = std::dynamic_pointer_cast<SelectObject>(v.list(VtListKind::select).items.at(0));
  // A press outside drops the unchanged first selection (its file stays).
  drag(kVtToolSelection, {{400, 300}, {450, 350}, {500, 400}});
  ASSERT_EQ(v.vtSelectListCount(), 1);
  const auto second = std::dynamic_pointer_cast<SelectObject>(v.list(VtListKind::select).items.at(0));
  EXPECT_EQ(std::filesystem::path(first->imagePath()).filename(), "SelectedImage.jpg");
  EXPECT_EQ(std::filesystem::path(second->imagePath()).filename(), "SelectedImage-1.jpg");
  EXPECT_TRUE(std::filesystem::exists(first->imagePath()));
  auto source = suite::imageio::ImageSource::open(first->imagePath());
  ASSERT_TRUE(source);
  const auto props = source->properties(0);
  // 200 x 100 canvas points at zoom 0.817: 245 x 122 page pixels.
  EXPECT_NEAR(props->pixelWidth, 200 / z, 1);
  EXPECT_NEAR(props->pixelHeight, 100 / z, 1);
  EXPECT_NEAR(first->originalObjectRect().x, 100 / z, 1e-3);
  // Another tool removes the rectangle.
  v.setCurrentMouseTool(kVtToolHand);
  EXPECT_FALSE(v.isSelectionToOCR());
  // A temporary folder that cannot be made (a file stands in its place): the
  // selection is kept, its file not written (logged).
  sandbox.write("blocker", "x");
  v.setSelectTempDir(sandbox.path("blocker/SelectedImage"));
  drag(kVtToolSelection, {{10, 10}, {60, 60}});
  EXPECT_EQ(v.vtSelectListCount(), 1);
  const auto third = std::dynamic_pointer_cast<SelectObject>(v.list(VtListKind::select).items.at(0));
  EXPECT_EQ(third->imagePath(), sandbox.path("blocker/SelectedImage.jpg"));
  EXPECT_FALSE(std::filesystem::exists(third->imagePath()));
  EXPECT_EQ(third->processedImage().width, 0);
}

TEST_F(VtCanvasToolsTest, DragsPastEveryEdgeAndTheHandTool) {
  VtImageView& v = canvas.view();
  const VtSize f = v.frameSize();
  drag(kVtToolSelection, {{50, 50}, {-500, 5000}});
  const VtRect r = v.vtCurrentSelectionRect();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 50);
  EXPECT_EQ(r.width, 50);
  EXPECT_NEAR(r.height, f.height - 50, 1e-3);
  // At zoom 11 the hand tool scrolls; at the fit zoom (the page smaller than the view) it does not.
  const VtPoint before = canvas.page.vtScrollView().clipOrigin();
  v.setCurrentMouseTool(kVtToolArrow);
  v.mouseDown({100, 100}, 1);
  v.mouseDragged({90, 100}, -10, 0);
  v.mouseUp({90, 100});
  EXPECT_EQ(canvas.page.vtScrollView().clipOrigin(), before);
  v.applyFilterToImage(10, kVtFilterZoom);
  const VtPoint start = canvas.page.vtScrollView().clipOrigin();
  v.mouseDown({100, 100}, 1);
  v.mouseDragged({90, 100}, -10, 0);
  EXPECT_EQ(canvas.page.vtScrollView().clipOrigin().x, start.x + 10);
  // A stroke of 100,000 points at zoom 0.04 and a click at zoom 11: kept, drawn.
  v.applyFilterToImage(-10, kVtFilterZoom);
  v.setCurrentMouseTool(kVtToolFreehand);
  v.mouseDown({1, 1}, 1);
  for (int i = 0; i < 100000; ++i) v.mouseDragged(vtPoint(i % 40, (i / 40) % 30));
  v.mouseUp({0, 0});
  EXPECT_EQ(last<AnnotationLineObject>(VtListKind::curveLine)->pointListCount(), 100000);
  EXPECT_EQ(v.drawing().back().points.size(), 100000u);
}

TEST_F(VtCanvasToolsTest, AMovedSelectionIsPartOfACropAtThePagesResolution) {
  // A flat page at zoom 1 (a view larger than the page).
  Canvas flat(2000, 2000);
  const std::string path = sandbox.path("flat.png");
  ASSERT_TRUE(suite::imageio::writeImage(path, uniform(400, 300, 0xFF204060u)));
  flat.page.loadImageFile(path, false);
  VtImageView& v = flat.view();
  v.setSelectTempDir(sandbox.path("temp/SelectedImage"));
  v.setCurrentMouseTool(kVtToolSelection);
  v.mouseDown({10, 10}, 1);
  v.mouseDragged({60, 60});
  v.mouseUp({60, 60});
  v.receiveToolbarAction(kVtImageInvert);
  // Moved right by 100 points.
  v.mouseDown({30, 30}, 1);
  v.mouseDragged({130, 30});
  v.mouseUp({130, 30});
  const Bitmap whole = v.croppedImage(true, {0, 0, 400, 300});
  ASSERT_EQ(whole.width, 400);
  // Canvas (30, 30) is row 300 - 30 from the top: the cut-out place is white, the moved picture inverted.
  EXPECT_EQ(whole.pixels[static_cast<std::size_t>(269 * 400 + 30)], 0xFFFFFFFFu);
  const std::uint32_t moved = whole.pixels[static_cast<std::size_t>(269 * 400 + 135)];
  EXPECT_NEAR(red(moved), 255 - 0x20, 4);
  EXPECT_NEAR(blue(moved), 255 - 0x60, 4);
  EXPECT_EQ(whole.pixels[static_cast<std::size_t>(100 * 400 + 300)], 0xFF204060u);
}

TEST_F(VtCanvasToolsTest, ASelectionFollowsAPageTurnedAfterItAndItsOwnTurns) {
  Canvas flat(2000, 2000);
  const std::string path = sandbox.path("flat600.png");
  ASSERT_TRUE(suite::imageio::writeImage(path, uniform(600, 800, 0xFF204060u)));
  flat.page.loadImageFile(path, false);
  VtImageView& v = flat.view();
  v.setSelectTempDir(sandbox.path("temp/SelectedImage"));
  v.setCurrentMouseTool(kVtToolSelection);
  v.mouseDown({10, 20}, 1);
  v.mouseDragged({40, 60});
  v.mouseUp({40, 60});
  auto picture = [&] {
    for (const VtCanvasMark& m : v.drawing())
      if (m.kind == VtCanvasMark::picture) return m.rect;
    return VtRect{};
  };
  EXPECT_EQ(picture(), (VtRect{10, 20, 30, 40}));
  // The page turned left afterwards: the +90 row, on the turned 800 x 600 canvas.
  v.processTheWholeImage(kVtImageRotateLeft);
  EXPECT_EQ(picture(), (VtRect{800 - 20 - 40, 10, 40, 30}));
  v.processTheWholeImage(kVtImageRotateRight);
  // Its own quarter turn: turned about its centre, outline too.
  v.setCurrentSelectionRect({10, 20, 30, 40});
  v.receiveToolbarAction(kVtImageRotateLeft);
  EXPECT_EQ(picture(), (VtRect{10 + 15 - 20, 20 + 20 - 15, 40, 30}));
  EXPECT_EQ(v.drawing().back().rect, (VtRect{5, 25, 40, 30}));
}
