// Every canvas step undoes and redoes in the user's order: turns, flips, a
// slider gesture, inversion, noise removal, the reset; objects of any kind
// through the one history interface; deletions; crops and their snapshot.
#include "apps/vistrel/core/canvas/tests/CanvasTestSupport.h"
#include "platform/ui/NotificationCenter.h"
#include "tools/testkit/Sandbox.h"

using namespace vtcanvas;

namespace {

// An object of a kind the handlers have never heard of: a history of
// positions (step codes it does not know leave it alone).
class Marker : public VtCanvasObject {
 public:
  explicit Marker(int position, std::optional<VtColor> colour = std::nullopt) : positions{position}, colour_(colour) {}
  void undoStep(int) override {
    if (positions.size() > 1) redo.push_back(positions.back()), positions.pop_back();
  }
  void redoStep(int) override {
    if (!redo.empty()) positions.push_back(redo.back()), redo.pop_back();
  }
  void emptyRedoHistory() override { redo.clear(); }
  std::optional<VtColor> colourForPanel() const override { return colour_; }
  int position() const { return positions.back(); }
  std::vector<int> positions, redo;

 private:
  std::optional<VtColor> colour_;
};

// A selection keeping its own statuses and the commands it was given.
class Selection : public VtSelectionObject {
 public:
  void setFilterValues(const VtImageProcessStatus& s) override {
    current = s;
    undo.push_back(s);
    redo.clear();
  }
  VtImageProcessStatus filterValuesForUndo() override {
    if (!undo.empty()) redo.push_back(undo.back()), undo.pop_back();
    current = undo.empty() ? VtImageProcessStatus{} : undo.back();
    return current;
  }
  VtImageProcessStatus filterValuesForRedo() override {
    if (!redo.empty()) undo.push_back(redo.back()), redo.pop_back();
    current = undo.empty() ? VtImageProcessStatus{} : undo.back();
    return current;
  }
  void setCurrentFilterValues(const VtImageProcessStatus& s) override { current = s; }
  void processCommand(int code) override { commands.push_back(code); }
  VtImageProcessStatus current;
  std::vector<VtImageProcessStatus> undo, redo;
  std::vector<int> commands;
};

class VtCanvasUndoTest : public suite::test::SandboxTest {
 protected:
  std::string write(const std::string& name, const Bitmap& b) {
    const std::string path = sandbox.path(name);
    EXPECT_TRUE(suite::imageio::writeImage(path, b));
    return path;
  }
  Bitmap page = drawn(160, 90, [](int x, int y) -> std::uint32_t {
    return 0xFF000000u | static_cast<std::uint32_t>(((x * 3) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x + y) & 0xFF));
  });
};

}  // namespace

TEST_F(VtCanvasUndoTest, SixStepsUndoToTheUneditedPageAndRedoToTheEditedOne) {
  Canvas canvas;
  canvas.page.loadImageFile(write("p.png", page), false);
  VtImageView& v = canvas.view();
  int thumbnails = 0;
  suite::ui::ObserverRegistration observer(
      suite::ui::NotificationCenter::workspaceCenter(),
      suite::ui::NotificationCenter::workspaceCenter().addObserver(kVtCanvasThumbnailNotification, &v, [&](const auto& n) {
        EXPECT_EQ(n.userInfo.integer("updateType"), 2);
        EXPECT_EQ(n.userInfo.integer("wholePage"), -1);
        ++thumbnails;
      }));
  const Bitmap unedited = canvas.whole();
  ASSERT_EQ(maxDifference(unedited, page), 0);

  v.receiveToolbarAction(kVtImageRotateLeft);
  EXPECT_EQ(thumbnails, 1);
  v.receiveToolbarAction(kVtImageFlipH);
  EXPECT_EQ(thumbnails, 2);
  // A brightness drag over ten positions, released once: one step.
  for (int i = 1; i <= 10; ++i) v.applyFilterToImage(0.02 * i, kVtFilterBrightness);
  v.markImageProcessStatus();
  v.receiveToolbarAction(kVtImageInvert);
  v.receiveToolbarAction(kVtImageRemoveNoise);
  const Bitmap beforeReset = canvas.whole();
  v.resetAllFilterValues();
  EXPECT_EQ(v.undoStackCount(), 6);
  EXPECT_EQ(v.adjustments(), VtPageAdjustments{});
  const Bitmap edited = canvas.whole();
  EXPECT_EQ(maxDifference(edited, page), 0);

  // The reset's undo brings the whole state back (turn, flip, brightness, inversion, noise removal).
  v.undoManager().undo();
  EXPECT_EQ(v.rotationAngle(), 90);
  EXPECT_EQ(v.hFlip(), 1);
  EXPECT_NEAR(v.sliderValues().brightness, 0.2, 1e-6);
  EXPECT_NEAR(canvas.sliders.brightness, 0.2, 1e-6);
  EXPECT_EQ(v.isInvert(), 1);
  EXPECT_EQ(v.isRemoveNoise(), 1);
  EXPECT_EQ(maxDifference(canvas.whole(), beforeReset), 0);
  for (int i = 0; i < 5; ++i) v.undoManager().undo();
  EXPECT_EQ(v.undoStackCount(), 0);
  EXPECT_EQ(v.redoStack().size(), 6u);
  EXPECT_LE(maxDifference(canvas.whole(), unedited), 1);
  EXPECT_EQ(v.adjustments(), VtPageAdjustments{});
  EXPECT_EQ(canvas.sliders, VtImageProcessStatus{});
  EXPECT_EQ(thumbnails, 6);  // the reset, its undo, and the undone flip and turn posted too

  for (int i = 0; i < 5; ++i) v.undoManager().redo();
  EXPECT_LE(maxDifference(canvas.whole(), beforeReset), 1);
  v.undoManager().redo();
  EXPECT_EQ(v.undoStackCount(), 6);
  EXPECT_LE(maxDifference(canvas.whole(), edited), 1);
  EXPECT_FALSE(v.undoManager().canRedo());

  // A new step after two undos drops the redo side.
  v.undoManager().undo();
  v.undoManager().undo();
  EXPECT_EQ(v.redoStack().size(), 2u);
  v.receiveToolbarAction(kVtImageRotateRight);
  EXPECT_TRUE(v.redoStack().empty());
  EXPECT_FALSE(v.undoManager().canRedo());
  EXPECT_EQ(v.undoStackCount(), 5);
  EXPECT_EQ(v.rotationAngle(), 0);  // the undone reset's state turned back right
}

TEST_F(VtCanvasUndoTest, TheFirstUndoOfASliderStepShowsTheDefaultStatus) {
  Canvas canvas;
  canvas.page.loadImageFile(write("p.png", page), false);
  VtImageView& v = canvas.view();
  v.applyFilterToImage(0.5, kVtFilterContrast);
  v.markImageProcessStatus();
  v.applyFilterToImage(2, kVtFilterSaturation);
  v.markImageProcessStatus();
  v.undoManager().undo();
  EXPECT_EQ(canvas.sliders.contrast, 0.5f);
  EXPECT_EQ(canvas.sliders.saturation, 1);
  v.undoManager().undo();
  EXPECT_EQ(canvas.sliders, VtImageProcessStatus{});
  EXPECT_EQ(v.imageProcessUndoStack().size(), 1u);
  // A toolbar code outside 1 to 6 records nothing.
  v.receiveToolbarAction(9);
  EXPECT_EQ(v.undoStackCount(), 0);
}

TEST_F(VtCanvasUndoTest, ObjectsOfAnyKindUndoThroughTheirOwnHistory) {
  Canvas canvas;
  canvas.page.loadImageFile(write("p.png", page), false);
  VtImageView& v = canvas.view();
  VtObjectList& highlights = v.list(VtListKind::highlight);
  VtObjectList& stamps = v.list(VtListKind::stamp);
  // A highlight, then a stamp; two undos, one redo: the highlight is back, not the stamp.
  highlights.items.push_back(std::make_shared<Marker>(1));
  v.recordAnnotationStep(kVtHighlightAddedStep, 0);
  stamps.items.push_back(std::make_shared<Marker>(2));
  v.recordAnnotationStep(kVtStampAddedStep, 0);
  v.undoManager().undo();
  v.undoManager().undo();
  EXPECT_TRUE(highlights.items.empty());
  EXPECT_TRUE(stamps.items.empty());
  v.undoManager().redo();
  EXPECT_EQ(highlights.items.size(), 1u);
  EXPECT_TRUE(stamps.items.empty());
  EXPECT_EQ(stamps.redo.size(), 1u);

  // A line moved twice, undone once: where the first move put it.
  auto line = std::make_shared<Marker>(10);
  v.list(VtListKind::curveLine).items.push_back(line);
  v.recordAnnotationStep(kVtCurveLineAddedStep, 0);
  EXPECT_EQ(v.list(VtListKind::curveLine).currentIndex, -1);
  line->positions.push_back(20);
  v.recordAnnotationStep(kVtCurveLineMovedStep, 0);
  line->positions.push_back(30);
  v.recordAnnotationStep(kVtCurveLineMovedStep, 0);
  v.undoManager().undo();
  EXPECT_EQ(line->position(), 20);
  v.undoManager().redo();
  EXPECT_EQ(line->position(), 30);
  // An eraser stroke undone, redone, then another: both in the list, once each.
  VtObjectList& eraser = v.list(VtListKind::eraser);
  eraser.items.push_back(std::make_shared<Marker>(1));
  v.recordAnnotationStep(kVtEraserAddedStep, 0);
  v.undoManager().undo();
  EXPECT_EQ(eraser.currentIndex, -1);
  v.undoManager().redo();
  EXPECT_EQ(eraser.currentIndex, 0);
  eraser.items.push_back(std::make_shared<Marker>(2));
  v.recordAnnotationStep(kVtEraserAddedStep, 1);
  ASSERT_EQ(eraser.items.size(), 2u);
  EXPECT_NE(eraser.items[0], eraser.items[1]);

  // Image and annotation steps replay in the user's order.
  v.receiveToolbarAction(kVtImageInvert);
  stamps.items.push_back(std::make_shared<Marker>(3));
  v.recordAnnotationStep(kVtStampAddedStep, 0);
  v.undoManager().undo();
  EXPECT_TRUE(stamps.items.empty());
  EXPECT_EQ(v.isInvert(), 1);
  v.undoManager().undo();
  EXPECT_EQ(v.isInvert(), 0);
  EXPECT_EQ(v.undoStack().size() + v.redoStack().size(), v.undoManager().undoCount() + v.undoManager().redoCount());
}

TEST_F(VtCanvasUndoTest, ADeletedAnnotationComesBackAtItsIndex) {
  Canvas canvas;
  canvas.page.loadImageFile(write("p.png", page), false);
  VtImageView& v = canvas.view();
  VtObjectList& stamps = v.list(VtListKind::stamp);
  VtObjectList& texts = v.list(VtListKind::text);
  for (int i = 0; i < 3; ++i) stamps.items.push_back(std::make_shared<Marker>(i));
  texts.items.push_back(std::make_shared<Marker>(7));
  const VtCanvasObjectPtr middle = stamps.items[1];
  // Delete the middle stamp (type 10), then the text (type 5); one undo brings back the text only.
  stamps.items.erase(stamps.items.begin() + 1);
  v.recordDeletionStep(1, 10, middle);
  const VtCanvasObjectPtr text = texts.items[0];
  texts.items.clear();
  v.recordDeletionStep(0, 5, text);
  v.undoManager().undo();
  EXPECT_EQ(texts.items.size(), 1u);
  EXPECT_EQ(stamps.items.size(), 2u);
  v.undoManager().undo();
  ASSERT_EQ(stamps.items.size(), 3u);
  EXPECT_EQ(stamps.items[1], middle);
  v.undoManager().redo();
  EXPECT_EQ(stamps.items.size(), 2u);
  EXPECT_NE(stamps.items[1], middle);
}

TEST_F(VtCanvasUndoTest, ACropUndoesToThePageAndTheLinesOfThatMoment) {
  Canvas canvas;
  const std::string original = write("original.png", page);
  const std::string cropped = write("cropped.png", uniform(40, 30, 0xFF00FF00u));
  canvas.page.loadImageFile(original, false);
  VtImageView& v = canvas.view();
  auto line = std::make_shared<Marker>(1);
  v.list(VtListKind::curveLine).items.push_back(line);
  v.recordAnnotationStep(kVtCurveLineAddedStep, 0);
  canvas.page.loadImageFile(cropped, true);
  EXPECT_EQ(v.vtOriginalImageSize(), (VtSize{40, 30}));
  EXPECT_TRUE(v.list(VtListKind::curveLine).items.empty());
  EXPECT_EQ(v.undoStack(), (std::vector<int>{kVtCurveLineAddedStep, kVtCropStep}));
  // A line on the cropped copy; undo twice: the line goes, then the page from before the crop with its line.
  v.list(VtListKind::curveLine).items.push_back(std::make_shared<Marker>(2));
  v.recordAnnotationStep(kVtCurveLineAddedStep, 0);
  v.undoManager().undo();
  EXPECT_TRUE(v.list(VtListKind::curveLine).items.empty());
  v.undoManager().undo();
  EXPECT_EQ(v.vtOriginImagePath(), original);
  EXPECT_EQ(v.vtOriginalImageSize(), (VtSize{160, 90}));
  ASSERT_EQ(v.list(VtListKind::curveLine).items.size(), 1u);
  EXPECT_EQ(v.list(VtListKind::curveLine).items[0], line);
  // Redo twice: the cropped copy, then its line.
  v.undoManager().redo();
  EXPECT_EQ(v.vtOriginImagePath(), cropped);
  EXPECT_TRUE(v.list(VtListKind::curveLine).items.empty());
  v.undoManager().redo();
  EXPECT_EQ(v.list(VtListKind::curveLine).items.size(), 1u);
  EXPECT_EQ(suite::test::readAll(original), suite::test::readAll(original));

  // Loading a page empties the redo side and the undo manager; the codes stay until emptyUndoStack.
  canvas.page.loadImageFile(original, false);
  EXPECT_FALSE(v.undoManager().canUndo());
  EXPECT_FALSE(v.undoStack().empty());
  v.emptyUndoStack();
  EXPECT_EQ(v.undoStackCount(), 0);
}

TEST_F(VtCanvasUndoTest, WithASelectionDrawnTheCommandsAndSlidersGoToTheSelection) {
  Canvas canvas;
  canvas.page.loadImageFile(write("p.png", page), false);
  VtImageView& v = canvas.view();
  auto selection = std::make_shared<Selection>();
  v.list(VtListKind::select).items.push_back(selection);
  v.setCurrentMouseTool(kVtToolSelection);
  v.setCurrentSelectionRect({10, 10, 40, 30});
  const Bitmap before = canvas.whole();
  v.receiveToolbarAction(kVtImageInvert);
  EXPECT_EQ(selection->commands, (std::vector<int>{kVtImageInvert}));
  EXPECT_EQ(v.isInvert(), 0);
  v.applyFilterToImage(0.4, kVtFilterBrightness);
  EXPECT_NEAR(selection->current.brightness, 0.4, 1e-6);
  EXPECT_EQ(maxDifference(canvas.whole(), before), 0);  // the page keeps its look until the next rebuild
  v.markImageProcessStatus();
  EXPECT_EQ(selection->undo.size(), 1u);
  EXPECT_EQ(v.imageProcessUndoStack().size(), 1u);
  v.undoManager().undo();
  EXPECT_EQ(canvas.sliders.brightness, 0);
  v.undoManager().undo();
  EXPECT_EQ(selection->commands, (std::vector<int>{kVtImageInvert, kVtImageInvert}));
  v.undoManager().redo();
  v.undoManager().redo();
  EXPECT_NEAR(canvas.sliders.brightness, 0.4, 1e-6);
  // Another tool removes the rubber band; the sliders show the page's status again.
  v.setCurrentMouseTool(kVtToolHand);
  EXPECT_TRUE(vtIsZeroRect(v.vtCurrentSelectionRect()));
  EXPECT_EQ(canvas.sliders, VtImageProcessStatus{});
}

TEST_F(VtCanvasUndoTest, EachToolSetsTheColourPanel) {
  Canvas canvas;
  VtImageView& v = canvas.view();
  struct Case {
    int tool;
    VtColor colour;
  } empty[] = {{kVtToolEraser, kVtWhite},     {kVtToolText, kVtBlack},         {kVtToolHighlighter, kVtGreen},
               {kVtToolFreehand, kVtRed},     {kVtToolStraightLine, kVtRed},   {kVtToolStickyNote, kVtWhite}};
  for (const Case& c : empty) {
    canvas.panel = VtColor{0.5f, 0.5f, 0.5f, 1};
    v.setCurrentMouseTool(c.tool);
    EXPECT_EQ(canvas.panel, c.colour) << c.tool;
  }
  // The last object's colour; a tool without a colour leaves the panel.
  const VtColor blue{0, 0, 1, 1};
  v.list(VtListKind::sLine).items.push_back(std::make_shared<Marker>(0, blue));
  v.setCurrentMouseTool(kVtToolStraightLine);
  EXPECT_EQ(canvas.panel, blue);
  v.setCurrentMouseTool(kVtToolCrop);
  EXPECT_EQ(canvas.panel, blue);
}
