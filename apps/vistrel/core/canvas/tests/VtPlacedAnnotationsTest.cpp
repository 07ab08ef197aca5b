// The placed kinds: their histories stepped by the undo codes, stamps placed
// from the catalogue (pictures at their own size centred on the click, texts
// with their placeholders expanded, in a 160 x 50 box whatever the zoom),
// pictures that cannot be read, sticky notes made through their dialog, and
// the in-place text editor's growth and commit rules.
#include "apps/vistrel/core/canvas/VtPlacedAnnotations.h"
#include "apps/vistrel/core/canvas/VtStickyNoteDialogController.h"
#include "apps/vistrel/core/canvas/VtTextMeasure.h"
#include "apps/vistrel/core/canvas/tests/CanvasTestSupport.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "tools/testkit/Sandbox.h"

#include <filesystem>
#include <fstream>

using namespace vtcanvas;

namespace {

// Each test gets its own settings folder, stamp database, white page and canvas view. The view
// reaches the outside world through the host callbacks set in SetUp, so a test steers it by
// changing the fields below: `panel` stands for the colour panel, `answer` for the user in front
// of the note dialog, and `canvas.storedZoom` for the zoom kept with the file. Input goes in as
// mouse events in view coordinates, and results are read back from the annotation lists, the undo
// stack and the drawn marks.
class VtPlacedAnnotationsTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    settings = sandbox.path("settings");
    std::filesystem::create_directories(settings);
    // The catalogue is copied into the sandbox and the database manager is then opened on that
    // folder, so stamps a test adds go to the copy and the shared fixture stays as it was.
    std::filesystem::copy_file(suite::test::fixture("apps/vistrel/resources/preDef/StampList.plist"),
                               settings + "/StampList.plist");
    db = std::make_unique<VtDBManager>(settings, false);
    const std::string page = sandbox.path("page.png");
    // A fatal failure here leaves SetUp before the host is installed, and the test framework then
    // skips the test body, so no test runs on a half-built canvas.
    ASSERT_TRUE(suite::imageio::writeImage(page, uniform(1200, 800, 0xFFFFFFFFu)));
    canvas.page.loadImageFile(page, false);
    VtImageViewHost host;
    host.currentFileZoomValue = [this] { return canvas.storedZoom; };
    host.setCurrentFileZoomValue = [this](double z) { canvas.storedZoom = z; };
    host.setColorPanelColor = [this](const VtColor& c) { panel = c; };
    host.colorPanelColor = [this] { return panel; };
    host.vtDBMgr = [this] { return db.get(); };
    // A fixed clock, so expanded stamp texts can be compared exactly. Either letter case works:
    // "%d" and "%D" give the date, "%t" and "%T" the time. The extra ++i skips the letter after
    // the percent sign. Any other percent sign, including one at the very end, is copied
    // unchanged.
    host.timeAndDateStrings = [](const std::string& s) {
      std::string out;
      for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 1 < s.size() && (s[i + 1] == 'd' || s[i + 1] == 'D')) out += "2010-02-05", ++i;
        else if (s[i] == '%' && i + 1 < s.size() && (s[i + 1] == 't' || s[i + 1] == 'T')) out += "14:03:07", ++i;
        else out += s[i];
      }
      return out;
    };
    host.runStickyNoteDialog = [this](VtStickyNoteDialogController& d) {
      ++dialogs;
      // With no answer set the dialog returns untouched; calling an empty std::function would
      // throw. The count above goes up either way, so a test can tell that the dialog was opened
      // even when no note came of it.
      if (answer) answer(d);
    };
    canvas.view().setHost(std::move(host));
  }
  // Turns a zoom factor into the slider value the zoom filter takes. From 1 upwards the slider is
  // the factor less 1, and below 1 each tenth is a whole unit: 2 becomes 1, 1 becomes 0, and 0.5
  // becomes -5.
  void zoom(double z) { canvas.view().applyFilterToImage(z >= 1 ? z - 1 : (z - 1) * 10, kVtFilterZoom); }
  // The catalogue position of the stamp numbered `stampIndex`.
  int positionOf(int stampIndex) {
    // The view selects a stamp by its place in this list, not by its stamp number, so tests look
    // the place up after adding their stamps. A number that isn't in the catalogue gives -1, a
    // position that places nothing.
    const auto ids = db->wholeRecIDList();
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (db->fieldStampTableStampIndex(ids[i]) == stampIndex) return static_cast<int>(i);
    return -1;
  }
  void click(int tool, VtPoint p) {
    // The tool is set before the press because changing it has effects of its own: an open text
    // editor is committed or dropped at that moment.
    canvas.view().setCurrentMouseTool(tool);
    canvas.view().mouseDown(p, 1);
    canvas.view().mouseUp(p);
  }
  std::string settings;
  std::unique_ptr<VtDBManager> db;
  Canvas canvas;
  VtColor panel = kVtBlack;
  int dialogs = 0;
  // Stays in force for every later dialog until it is replaced, so a test that opens several must
  // set it before each click that needs another reply.
  std::function<void(VtStickyNoteDialogController&)> answer;
};

std::vector<VtCanvasMark> marksOf(const VtImageView& v, VtCanvasMark::Kind kind) {
  std::vector<VtCanvasMark> out;
  // Keeps the drawing order, so index 0 is the first mark of that kind to be drawn.
  for (const VtCanvasMark& m : v.drawing())
    if (m.kind == kind) out.push_back(m);
  return out;
}

// Uses non-fatal checks, so all four numbers are reported when a rectangle is wrong and the
// calling test carries on.
void vtPlacedAnnotationsExpectRect(const VtRect& r, double x, double y, double w, double h, double tolerance = 1e-6) {
  EXPECT_NEAR(r.x, x, tolerance);
  EXPECT_NEAR(r.y, y, tolerance);
  EXPECT_NEAR(r.width, w, tolerance);
  EXPECT_NEAR(r.height, h, tolerance);
}

}  // namespace

// Every object keeps separate histories, and the undo code chooses which of them moves: 12 the
// note's rectangle, 13 its text, 15 the stamp's rectangle, 17 the text object's rectangle, 18 its
// rectangle and text together. These checks work on bare objects, without a view or an undo
// manager.
TEST(VtPlacedHistories, EachCodeStepsItsOwnHistoryAndTheFirstEntryStays) {
  AnnotationStickyNoteObject note;
  note.setOriginalStickyNoteRect({1, 2, 3, 4});
  note.setCurrentObjNoteContent("old");
  note.addStickyNoteRectToList({5, 6, 7, 8});
  note.setCurrentObjNoteContent("new");
  note.undoStep(13);  // the text only
  EXPECT_EQ(note.currentObjNoteContent(), "old");
  vtPlacedAnnotationsExpectRect(note.currentStickyNoteRect(), 5, 6, 7, 8);
  note.undoStep(12);
  vtPlacedAnnotationsExpectRect(note.currentStickyNoteRect(), 1, 2, 3, 4);
  note.undoStep(12);  // the first rectangle never leaves
  note.undoStep(13);
  vtPlacedAnnotationsExpectRect(note.currentStickyNoteRect(), 1, 2, 3, 4);
  EXPECT_EQ(note.currentObjNoteContent(), "old");
  // One redo each is enough to come back. Had the refused undos above pushed a duplicate of the
  // first entry onto the redo side, these would return {1, 2, 3, 4} and "old" instead.
  note.redoStep(12), note.redoStep(13);
  vtPlacedAnnotationsExpectRect(note.currentStickyNoteRect(), 5, 6, 7, 8);
  EXPECT_EQ(note.currentObjNoteContent(), "new");

  // A commit into a text added a rectangle and a text: code 18 steps both, 17 the rectangle.
  AnnotationTextObject text;
  text.setObjTextContent("a");
  text.addRectToTextObjRectList({10, 10, 5, 5});
  text.addRectToTextObjRectList({20, 20, 5, 5});
  text.setObjTextContent("b");
  text.undoStep(18);
  EXPECT_EQ(text.objTextContent(), "a");
  vtPlacedAnnotationsExpectRect(text.currentTextObjRect(), 10, 10, 5, 5);
  text.redoStep(18);
  EXPECT_EQ(text.objTextContent(), "b");
  // Code 17 leaves the text history alone: the rectangle goes back from {20, 20, 5, 5} to {10, 10,
  // 5, 5} while the text remains "b".
  text.undoStep(17);
  EXPECT_EQ(text.objTextContent(), "b");
  vtPlacedAnnotationsExpectRect(text.currentTextObjRect(), 10, 10, 5, 5);
  // The argument is a size, not a rectangle: it replaces the width and height of the current entry
  // and keeps its origin at 10, 10.
  text.setCurrentTextObjRect({40, 12});
  vtPlacedAnnotationsExpectRect(text.currentTextObjRect(), 10, 10, 40, 12);

  AnnotationStampObject stamp;
  stamp.setOriginalStampRect({0, 0, 160, 50});
  stamp.addStampRectToList({5, 5, 160, 50});
  stamp.undoStep(15);
  stamp.emptyRedoHistory();
  // With the redo history emptied this does nothing, so the first rectangle is still the current
  // one.
  stamp.redoStep(15);
  vtPlacedAnnotationsExpectRect(stamp.currentStampRect(), 0, 0, 160, 50);
}

// Clicks are in view units and stored rectangles in image units. At zoom 2 the click at 200, 300
// is image point 100, 150; centring a 120 x 80 picture there puts its origin at 100 - 60 = 40 and
// 150 - 40 = 110. Drawing multiplies by the zoom again, giving 80, 220, 240, 160.
TEST_F(VtPlacedAnnotationsTest, APictureStampIsCentredOnTheClickAtItsOwnSizeAndScaledWhenDrawn) {
  const std::string picture = sandbox.path("pic.png");
  ASSERT_TRUE(suite::imageio::writeImage(picture, uniform(120, 80, 0xFF0000FFu)));
  ASSERT_GT(db->addCustomImageStamp("Blue", 68, picture), 0);
  zoom(2);
  ASSERT_NEAR(canvas.view().zoomValue(), 2, 1e-9);
  canvas.view().setSelectedStampIndex(positionOf(68));
  click(kVtToolStamp, {200, 300});
  ASSERT_EQ(canvas.view().vtStampListCount(), 1);
  auto s = std::dynamic_pointer_cast<AnnotationStampObject>(canvas.view().list(VtListKind::stamp).items[0]);
  vtPlacedAnnotationsExpectRect(s->currentStampRect(), 40, 110, 120, 80);
  // The original rectangle keeps the default 160 x 50 box with its origin at the click; only the
  // current rectangle takes the picture's size.
  vtPlacedAnnotationsExpectRect(s->originalStampRect(), 100, 150, 160, 50);
  EXPECT_EQ(s->stampIndex(), 68);
  EXPECT_EQ(s->stampType(), 0);
  EXPECT_EQ(s->isJpStamp(), 0);
  EXPECT_EQ(canvas.view().undoStack().back(), kVtStampAddedStep);
  const auto pictures = marksOf(canvas.view(), VtCanvasMark::picture);
  ASSERT_EQ(pictures.size(), 1u);
  vtPlacedAnnotationsExpectRect(pictures[0].rect, 80, 220, 240, 160);
}

// Unlike a picture, a text stamp has the origin of its box at the click. At zoom 0.5 the click at
// 100, 100 is image point 200, 200, and the 160 x 50 box is drawn as 80 x 25 at 100, 100.
TEST_F(VtPlacedAnnotationsTest, ATextStampExpandsItsPlaceholdersOnceInABoxOfImageUnits) {
  ASSERT_GT(db->addCustomTextStamp("Checked", 68, "Checked %d %T", {"Serif", 14.6}, {0, 0.5, 0, 0.3}), 0);
  zoom(0.5);
  canvas.view().setSelectedStampIndex(positionOf(68));
  click(kVtToolStamp, {100, 100});
  auto s = std::dynamic_pointer_cast<AnnotationStampObject>(canvas.view().list(VtListKind::stamp).items.at(0));
  EXPECT_EQ(s->stampText(), "Checked 2010-02-05 14:03:07");
  EXPECT_EQ(s->stampType(), 1);
  // The fraction is cut off, not rounded: 14.6 becomes 14.
  EXPECT_EQ(s->stampTextFont(), (VtFont{"Serif", 14}));  // whole points
  // The stored alpha of 0.3 is dropped and the text is fully opaque; the other three components
  // are kept.
  EXPECT_EQ(s->stampTextColor(), (VtColor{0, 0.5, 0, 1}));
  vtPlacedAnnotationsExpectRect(s->currentStampRect(), 200, 200, 160, 50);
  const auto texts = marksOf(canvas.view(), VtCanvasMark::text);
  ASSERT_EQ(texts.size(), 1u);
  vtPlacedAnnotationsExpectRect(texts[0].rect, 100, 100, 80, 25);
  EXPECT_EQ(texts[0].font.size, 14);  // not scaled by the zoom
  EXPECT_TRUE(texts[0].wrap);
}

// Covers a position below the list and one far beyond it. The step count matters as much as the
// empty list, since a recorded step with no stamp behind it would give the user an undo that
// changes nothing.
TEST_F(VtPlacedAnnotationsTest, APositionNamingNoRowPlacesNothingAndRecordsNothing) {
  for (int position : {-1, 100000}) {
    canvas.view().setSelectedStampIndex(position);
    const int steps = canvas.view().undoStackCount();
    click(kVtToolStamp, {50, 50});
    EXPECT_EQ(canvas.view().vtStampListCount(), 0) << position;
    EXPECT_EQ(canvas.view().undoStackCount(), steps) << position;
  }
}

TEST_F(VtPlacedAnnotationsTest, PicturesThatCannotBeReadGiveAnEmptyBoxAtTheClick) {
  // A PNG whose header claims 40000 x 40000.
  std::string huge("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x9c\x40\0\0\x9c\x40\x08\x02\0\0\0", 29);
  huge += std::string(4, '\0');
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"missing.png", ""}, {"text.png", "not a picture"}, {"huge.png", huge}, {"empty.jpg", std::string()}};
  for (const auto& c : cases) {
    const std::string path = sandbox.path(c.name);
    // The missing file is the one case never written to disk; empty.jpg exists but has no bytes,
    // so the two reach the reader as different failures.
    if (std::string(c.name) != "missing.png") sandbox.write(c.name, c.bytes);
    AnnotationStampObject s;
    s.setOriginalStampRect({30, 40, 160, 50});
    EXPECT_FALSE(s.setStampImage(path)) << c.name;
    EXPECT_EQ(s.stampImage(), nullptr) << c.name;
    // A failed load keeps the origin and collapses the 160 x 50 box to nothing, so no
    // default-sized frame is left standing for a picture that isn't there.
    vtPlacedAnnotationsExpectRect(s.currentStampRect(), 30, 40, 0, 0);
  }
}

// Runs three dialogs in a row at zoom 2, which sets the expected numbers: the click at 300, 200
// becomes image point 150, 100, and the stored 160 x 50 box is drawn as 320 x 100.
TEST_F(VtPlacedAnnotationsTest, StickyNotesTakeTheDialogsTextFontAndColoursOrNothingOnCancel) {
  zoom(2);
  // Cancel: no note, no step.
  answer = [](VtStickyNoteDialogController& d) {
    d.textDidChange("ignored");
    d.stickyNoteOKOrCancel(false);
  };
  const int steps = canvas.view().undoStackCount();
  click(kVtToolStickyNote, {300, 200});
  EXPECT_EQ(canvas.view().vtStickyNoteListCount(), 0);
  EXPECT_EQ(canvas.view().undoStackCount(), steps);
  EXPECT_EQ(dialogs, 1);

  // OK: a 160 x 50 box at the click in image units, drawn twice as large, the text at its own size.
  answer = [](VtStickyNoteDialogController& d) {
    d.textDidChange("Call Bob");
    d.stickyNoteOKOrCancel(true);
  };
  click(kVtToolStickyNote, {300, 200});
  ASSERT_EQ(canvas.view().vtStickyNoteListCount(), 1);
  auto note = std::dynamic_pointer_cast<AnnotationStickyNoteObject>(canvas.view().list(VtListKind::stickyNote).items[0]);
  vtPlacedAnnotationsExpectRect(note->currentStickyNoteRect(), 150, 100, 160, 50);
  EXPECT_EQ(note->currentObjNoteContent(), "Call Bob");
  EXPECT_EQ(note->bgColor(), kVtWhite);
  EXPECT_EQ(canvas.view().undoStack().back(), kVtStickyNoteAddedStep);
  const auto fills = marksOf(canvas.view(), VtCanvasMark::filledRect);
  ASSERT_EQ(fills.size(), 1u);
  vtPlacedAnnotationsExpectRect(fills[0].rect, 300, 200, 320, 100);
  const auto texts = marksOf(canvas.view(), VtCanvasMark::text);
  ASSERT_EQ(texts.size(), 1u);
  // The drawn font equals the stored one although the zoom is 2, so only the box grows on screen,
  // not the letters.
  EXPECT_EQ(texts[0].font, note->textFont());

  // Auto-size: two lines are two lines high, divided by the zoom.
  answer = [](VtStickyNoteDialogController& d) {
    d.setAutoSize(true);
    d.textDidChange("first line\nsecond");
    d.stickyNoteOKOrCancel(true);
  };
  click(kVtToolStickyNote, {10, 10});
  auto two = std::dynamic_pointer_cast<AnnotationStickyNoteObject>(canvas.view().list(VtListKind::stickyNote).items[1]);
  const double line = vtLineHeight(two->textFont());
  // Guards the two checks below: if the font measured as nothing, they would compare zero with
  // zero and pass.
  ASSERT_GT(line, 5);
  // Note text isn't scaled when drawn, so an auto-sized box must be divided by the zoom to fit it
  // on screen. Two lines measure 2 * line, are stored as that over 2, and are drawn at 2 * line
  // again.
  EXPECT_NEAR(two->currentStickyNoteRect().height, 2 * line / 2, 1e-6);
  EXPECT_NEAR(two->currentStickyNoteRect().width, vtTextSize("first line", two->textFont()).width / 2, 1e-6);
}

// Text and fill share one colour panel, which the dialog reaches through a getter and a setter. It
// reads the panel when the text changes or OK is pressed, and the fill button decides which of the
// two colours that reading sets. Changing `colourPanel` directly plays the user's pick.
TEST_F(VtPlacedAnnotationsTest, TheNoteDialogsOnePanelSetsTheFillOnlyAfterTheFillButton) {
  VtFontPanel fonts;
  VtColor colourPanel = kVtBlack;
  VtStickyNoteDialogController d(fonts, [&] { return colourPanel; }, [&](const VtColor& c) { colourPanel = c; });
  d.setStickyNoteTextFieldColor(kVtBlack);
  d.setStickyNoteBGColor(kVtWhite);
  d.showStickyNoteDialog();
  // A colour picked while the fill button is not pressed is the text's.
  colourPanel = kVtRed;
  d.textDidChange("x");
  EXPECT_EQ(d.stickyNoteTextColor(), kVtRed);
  // The fill button shows the fill; the next pick sets it and the panel goes back to the text colour.
  d.changeStickNoteBGColor();
  EXPECT_EQ(colourPanel, kVtWhite);
  colourPanel = kVtGreen;
  d.textDidChange("x");
  EXPECT_EQ(d.stickyNoteBGColor(), kVtGreen);
  EXPECT_EQ(d.stickyNoteTextColor(), kVtRed);
  EXPECT_EQ(colourPanel, kVtRed);
  // The fill button is released by a single pick, so the next colour read from the panel belongs
  // to the text again.
  EXPECT_FALSE(d.toSetBGColor());
  // The fill button then OK untouched: the fill is what the panel showed (the previous fill).
  d.changeStickNoteBGColor();
  // Pressing the button loaded green, the current fill, into the panel, so reading it back at OK
  // changes nothing. Had the panel still held the text's red, OK would have painted the fill red.
  d.stickyNoteOKOrCancel(true);
  EXPECT_EQ(d.stickyNoteBGColor(), kVtGreen);
  // A font picked in the panel is the dialog's font at OK.
  fonts.pick({"Serif", 20});
  d.stickyNoteOKOrCancel(true);
  EXPECT_EQ(d.stickyNoteTextFont(), (VtFont{"Serif", 20}));
}

// Each Return adds 15 to the height and takes 15 off y, so y + height stays at 415 and the edge at
// that end doesn't move. Two returns from y 400 and height 15 give y 370 and height 45. Return is
// sent as \r and delete as \x7f.
TEST(VtTextObjectRules, ReturnGrowsDownByALineDeleteAfterALineFeedTakesItBack) {
  struct Case {
    const char* name;
    std::u32string keys;
    double y, height;
  } cases[] = {
      {"two returns", U"ab\r\r", 370, 45},
      {"return then delete of the line feed", U"ab\r\x7f", 400, 15},
      {"a lone line feed keeps its height", U"\r\x7f", 385, 30},
      {"typing only", U"Hello", 400, 15},
      {"Hello Return World", U"Hello\rWorld", 385, 30},
  };
  const VtFont font{"Sans", 12};
  for (const Case& c : cases) {
    TextObject t({100, 400, 100, 15});
    t.setFont(font);
    t.type(c.keys);
    EXPECT_EQ(t.frame().y, c.y) << c.name;
    EXPECT_EQ(t.frame().height, c.height) << c.name;
    // The width follows the text rather than the frame it started with: the 100 given above is
    // replaced by the measured text plus the margin.
    EXPECT_NEAR(t.frame().width, vtTextSize(t.text(), font).width + TextObject::kWidthMargin, 1e-9) << c.name;
  }
}

// Follows one editor after another through the view. Pressing with the text tool opens an editor,
// and whatever ends it, another press or a tool change, either stores its text as one undo step or
// drops it if it is empty.
TEST_F(VtPlacedAnnotationsTest, TextsAreCommittedByTheNextClickOrToolAndEmptyEditorsMakeNothing) {
  VtImageView& v = canvas.view();
  zoom(1);
  v.setCurrentMouseTool(kVtToolText);
  v.mouseDown({100, 400}, 1);
  ASSERT_NE(v.vtTextField(), nullptr);
  // At zoom 1 view and image units agree, so the frame can be compared with the click directly.
  vtPlacedAnnotationsExpectRect(v.vtTextField()->frame(), 100, 400, 100, 15);
  v.vtTextField()->type(U"Hello\rWorld");
  EXPECT_EQ(v.vtTextField()->frame().y, 385);
  EXPECT_EQ(v.vtTextField()->frame().height, 30);
  // The next click commits it and opens the next editor.
  v.mouseDown({500, 500}, 1);
  ASSERT_EQ(v.vtTextAnnotationListCount(), 1);
  auto t = std::dynamic_pointer_cast<AnnotationTextObject>(v.list(VtListKind::text).items[0]);
  // The typed \r is stored as a line feed.
  EXPECT_EQ(t->objTextContent(), "Hello\nWorld");
  EXPECT_EQ(t->currentTextObjRect().x, 100);
  EXPECT_EQ(t->currentTextObjRect().y, 385);
  EXPECT_EQ(v.undoStack().back(), kVtTextAddedStep);
  // Nothing typed: nothing made, no step, at the next click or a tool change.
  const int steps = v.undoStackCount();
  // The press drops the empty editor left open at 500, 500 and opens another, which the tool
  // change then drops in turn, so both ways out are tried with nothing typed.
  v.mouseDown({600, 100}, 1);
  v.setCurrentMouseTool(kVtToolHand);
  EXPECT_EQ(v.vtTextAnnotationListCount(), 1);
  EXPECT_EQ(v.undoStackCount(), steps);
  EXPECT_EQ(v.vtTextField(), nullptr);
  // Drawn with the font scaled by the zoom; stored at its own size.
  zoom(2);
  const auto texts = marksOf(v, VtCanvasMark::text);
  ASSERT_EQ(texts.size(), 1u);
  // Text annotations scale their font with the zoom, whereas stamp and note texts keep theirs.
  EXPECT_EQ(texts[0].font.size, 2 * t->textFont().size);
  EXPECT_EQ(texts[0].rect.x, 200);
}

TEST_F(VtPlacedAnnotationsTest, NoteAndTextContentsOfAHundredKilobytesOrOutsideTheBasicPlaneAreKept) {
  VtImageView& v = canvas.view();
  std::string big(100 * 1024, 'x');
  // Puts a line feed after every 80 characters, which makes 1264 full lines and a last one of 16.
  for (std::size_t i = 80; i < big.size(); i += 81) big[i] = '\n';
  const std::string astral = "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E";  // outside the Basic Multilingual Plane
  for (const std::string& content : {big, astral}) {
    // Captures the loop's string by reference, which holds because the click that uses it comes in
    // the same pass.
    answer = [&](VtStickyNoteDialogController& d) {
      d.setAutoSize(true);
      d.textDidChange(content);
      d.stickyNoteOKOrCancel(true);
    };
    click(kVtToolStickyNote, {20, 20});
    auto note = std::dynamic_pointer_cast<AnnotationStickyNoteObject>(v.list(VtListKind::stickyNote).items.back());
    EXPECT_EQ(note->currentObjNoteContent(), content);
    EXPECT_GT(note->currentStickyNoteRect().height, 0);
    v.setCurrentMouseTool(kVtToolText);
    v.mouseDown({40, 40}, 1);
    v.vtTextField()->setText(content);
    v.setCurrentMouseTool(kVtToolHand);
    auto t = std::dynamic_pointer_cast<AnnotationTextObject>(v.list(VtListKind::text).items.back());
    EXPECT_EQ(t->objTextContent(), content);
    EXPECT_FALSE(v.drawing().empty());
  }
  // Deleting the last character of an astral text takes the whole character.
  TextObject t({0, 0, 10, 15});
  t.setText(astral);
  // Delete must remove a whole code point: the last one takes four bytes in UTF-8, so removing
  // less would leave a broken sequence behind. The first character and the space remain.
  t.type(U"\x7f");
  EXPECT_EQ(t.text(), "\xF0\x9F\x98\x80 ");
}

namespace {

// Every annotation of the canvas as text: kind, geometry and content in list order.
std::string signature(VtImageView& v) {
  std::string s;
  auto rect = [](const VtRect& r) {
    char b[128];
    std::snprintf(b, sizeof b, "(%.3f %.3f %.3f %.3f)", r.x, r.y, r.width, r.height);
    return std::string(b);
  };
  for (const auto& o : v.list(VtListKind::highlight).items)
    s += "H" + rect(std::dynamic_pointer_cast<AnnotationHighlightTool>(o)->currentObjectRect());
  for (const auto& o : v.list(VtListKind::curveLine).items)
    s += "F" + rect(std::dynamic_pointer_cast<AnnotationLineObject>(o)->linePointObjectRectangle());
  for (const auto& o : v.list(VtListKind::sLine).items) {
    auto l = std::dynamic_pointer_cast<AnnotationLineObject>(o);
    const VtPoint a = l->pointOfSLineObject(0), b = l->pointOfSLineObject(1);
    // Not a rectangle: the two end points are packed into its four fields, so a moved end shows up
    // in the string.
    s += "L" + rect({a.x, a.y, b.x, b.y});
  }
  for (const auto& o : v.list(VtListKind::stamp).items) {
    auto t = std::dynamic_pointer_cast<AnnotationStampObject>(o);
    s += "S" + rect(t->currentStampRect()) + t->stampText();
  }
  for (const auto& o : v.list(VtListKind::stickyNote).items) {
    auto n = std::dynamic_pointer_cast<AnnotationStickyNoteObject>(o);
    s += "N" + rect(n->currentStickyNoteRect()) + n->currentObjNoteContent();
  }
  for (const auto& o : v.list(VtListKind::text).items) {
    auto t = std::dynamic_pointer_cast<AnnotationTextObject>(o);
    s += "T" + rect(t->currentTextObjRect()) + t->objTextContent();
  }
  return s;
}

}  // namespace

// Plays forty user gestures at zoom 1, where the coordinates below are image units, then undoes
// all of them and redoes all of them. Later gestures aim at where earlier ones left things, so
// changing one position can make a later grab miss. Signatures and pictures are taken at the start
// and at the end and compared after each direction.
TEST_F(VtPlacedAnnotationsTest, FortyMixedStepsOverAllKindsUndoToTheStartAndRedoToTheEnd) {
  VtImageView& v = canvas.view();
  // A page with something to see, so that the slider step and the crop show.
  const std::string page = sandbox.path("pattern.png");
  ASSERT_TRUE(suite::imageio::writeImage(page, drawn(800, 600, [](int x, int y) {
    // Dividing keeps each colour inside its own byte: x / 4 stays below 200 for 800 columns and y
    // / 3 below 200 for 600 rows, so no channel spills into its neighbour.
    return 0xFF000000u | static_cast<std::uint32_t>((x / 4) << 16 | (y / 3) << 8 | 0x60);
  })));
  canvas.page.loadImageFile(page, false);
  zoom(1);
  ASSERT_TRUE(suite::imageio::writeImage(sandbox.path("pic.png"), uniform(40, 30, 0xFF0000FFu)));
  ASSERT_GT(db->addCustomImageStamp("Pic", 68, sandbox.path("pic.png")), 0);
  ASSERT_GT(db->addCustomTextStamp("Txt", 69, "stamp", {"Sans", 12}, kVtBlack), 0);
  const std::string start = signature(v);
  const Bitmap startPicture = canvas.whole();
  int steps = 0;
  // Counts one step per gesture however many move events it has, so a drag that recorded each
  // movement would show up in the totals.
  auto drag = [&](int tool, VtPoint a, VtPoint b) {
    v.setCurrentMouseTool(tool);
    v.mouseDown(a, 1);
    v.mouseDragged(vtPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
    v.mouseDragged(b);
    v.mouseUp(b);
    ++steps;
  };
  auto place = [&](int tool, VtPoint p) {
    click(tool, p);
    ++steps;
  };
  auto note = [&](const std::string& text, VtPoint p) {
    answer = [text](VtStickyNoteDialogController& d) {
      d.textDidChange(text);
      d.stickyNoteOKOrCancel(true);
    };
    place(kVtToolStickyNote, p);
  };
  auto type = [&](VtPoint p, const std::u32string& keys) {
    v.setCurrentMouseTool(kVtToolText);
    v.mouseDown(p, 1);
    v.vtTextField()->type(keys);
    v.setCurrentMouseTool(kVtToolHand);
    ++steps;
  };
  // Only selects, and adds nothing to `steps` because a plain click must not record a step.
  auto select = [&](VtPoint p) {
    v.setCurrentMouseTool(kVtToolHand);
    v.mouseDown(p, 1);
    v.mouseUp(p);
  };
  auto remove = [&](VtPoint p) {
    select(p);
    // A failure here leaves only this lambda, before the step is counted, so the later check for
    // 40 steps is what stops the test.
    ASSERT_GE(v.vtSelectedAnnoObjectIndex(), 0);
    v.deleteSelectedAnnotation();
    ++steps;
  };
  drag(kVtToolHighlighter, {100, 100}, {200, 160});        // 1
  drag(kVtToolFreehand, {300, 100}, {360, 180});           // 2
  drag(kVtToolStraightLine, {400, 300}, {550, 300});       // 3
  v.setSelectedStampIndex(positionOf(68));
  place(kVtToolStamp, {500, 500});                          // 4
  note("first note", {50, 400});                            // 5
  type({600, 200}, U"typed\rtext");                          // 6
  drag(kVtToolHand, {150, 130}, {170, 140});                // 7 highlight moved
  // Step 7 moved the highlight by 20, 10, so it now spans 120 to 220 across; x = 219 is just
  // inside the right edge, and the drag resizes it rather than moving it.
  drag(kVtToolHand, {219, 150}, {239, 150});                // 8 resized by its right edge
  drag(kVtToolHand, {330, 140}, {320, 120});                // 9 freehand moved
  drag(kVtToolHand, {550, 300}, {560, 320});                // 10 a line end
  drag(kVtToolHand, {500, 500}, {510, 490});                // 11 stamp moved
  // The 40 x 30 picture was centred on 500, 500 and then moved by 10, -10, so its right edge is at
  // 530 and this grabs it one unit inside.
  drag(kVtToolHand, {529, 490}, {549, 490});                // 12 stamp resized
  drag(kVtToolHand, {100, 420}, {110, 430});                // 13 note moved
  drag(kVtToolHand, {219, 450}, {239, 450});                // 14 note resized
  select({120, 440});
  answer = [](VtStickyNoteDialogController& d) {
    d.textDidChange("edited note");
    d.stickyNoteOKOrCancel(true);
  };
  // The second argument is the click count: a double click on the selected note opens the dialog
  // again and edits this note instead of making a new one.
  v.mouseDown({120, 440}, 2);                               // 15 note edited
  ++steps;
  drag(kVtToolHand, {605, 190}, {615, 180});                // 16 text moved
  select({615, 180});
  v.mouseDown({615, 180}, 2);
  ASSERT_NE(v.vtTextField(), nullptr);
  // The three deletes remove "ext" from "typed\ntext", and typing "xt!" makes it "typed\ntxt!".
  // The line feed isn't touched, so the line count stays at two.
  v.vtTextField()->type(U"\x7f\x7f\x7fxt!");
  v.mouseDown({700, 50}, 1);                                // 17 text edited, committed by a click
  ++steps;
  v.applyFilterToImage(0.2, kVtFilterBrightness);
  // The filter call and this one together make a single step, so `steps` goes up once for both.
  v.markImageProcessStatus();                               // 18 a slider step
  ++steps;
  v.setSelectedStampIndex(positionOf(69));
  place(kVtToolStamp, {300, 450});                          // 19 a text stamp
  drag(kVtToolHighlighter, {20, 20}, {60, 60});             // 20
  remove({512, 492});                                       // 21 the picture stamp deleted
  note("second", {650, 400});                               // 22
  drag(kVtToolStraightLine, {50, 250}, {50, 350});          // 23 upright
  drag(kVtToolHand, {50, 300}, {80, 300});                  // 24 moved whole
  remove({40, 40});                                         // 25 highlight deleted
  type({200, 550}, U"another");                             // 26
  remove({205, 552});                                       // 27 text deleted
  drag(kVtToolFreehand, {600, 500}, {700, 560});            // 28
  drag(kVtToolHand, {650, 530}, {640, 520});                // 29
  drag(kVtToolHand, {660, 420}, {680, 400});                // 30 second note moved
  // A crop: the page replaced by a cut of it, undoable as one step.
  const std::string cut = sandbox.path("cut.png");
  ASSERT_TRUE(suite::imageio::writeImage(cut, drawn(400, 300, [](int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>((x / 2) << 8 | (y / 2));
  })));
  // Loading with true records the replacement as a step; the pattern page was loaded with false
  // and is the state that undoing ends at.
  canvas.page.loadImageFile(cut, true);                     // 31
  ++steps;
  drag(kVtToolHighlighter, {10, 10}, {50, 50});             // 32
  drag(kVtToolFreehand, {100, 100}, {150, 150});            // 33
  // Step 19 left the text stamp selected, so the picture stamp has to be chosen again.
  v.setSelectedStampIndex(positionOf(68));
  place(kVtToolStamp, {200, 200});                          // 34
  note("after the crop", {300, 250});                       // 35
  type({50, 200}, U"late");                                 // 36
  drag(kVtToolHand, {30, 30}, {40, 45});                    // 37
  drag(kVtToolHand, {200, 200}, {210, 190});                // 38
  remove({305, 255});                                       // 39
  drag(kVtToolStraightLine, {20, 280}, {300, 280});         // 40
  ASSERT_EQ(steps, 40);
  // The stack must agree with the hand count, so a gesture that records nothing, or two steps for
  // one, is noticed before any undoing starts.
  EXPECT_EQ(v.undoStackCount(), 40);
  const std::string final = signature(v);
  const Bitmap finalPicture = canvas.whole();
  RecordProperty("undoSteps", v.undoStackCount());

  int undone = 0;
  v.setSelectedIndexToNegative();
  while (v.undoManager().canUndo()) {
    // The selection is an index, negative for none, and undoing an added object shortens the list
    // it refers to, so it is cleared before each step.
    v.setSelectedIndexToNegative();
    v.undoManager().undo();
    ++undone;
  }
  EXPECT_EQ(undone, 40);
  EXPECT_EQ(signature(v), start);
  // The picture covers what the signature leaves out, such as the brightness step and the crop. A
  // difference of 1 is allowed for rounding.
  EXPECT_LE(maxDifference(canvas.whole(), startPicture), 1);
  int redone = 0;
  while (v.undoManager().canRedo()) {
    v.undoManager().redo();
    ++redone;
  }
  EXPECT_EQ(redone, 40);
  EXPECT_EQ(signature(v), final);
  EXPECT_LE(maxDifference(canvas.whole(), finalPicture), 1);
}

// The exact comparison of sizes works because both names resolve to the same installed family at
// the same size. The doubled size is only compared within 0.1, since glyph measures need not scale
// exactly.
TEST(VtTextMeasureRules, AMissingFontFallsBackToTheSystemFaceAtTheStoredSize) {
  const VtFont missing{"No Such Font Anywhere", 20}, system{kVtSystemFontName, 20};
  const VtSize a = vtTextSize("Hello", missing), b = vtTextSize("Hello", system);
  EXPECT_GT(a.width, 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(vtInstalledFamily(missing), vtInstalledFamily(system));
  // The size is kept: twice the size, about twice the width and height.
  const VtSize c = vtTextSize("Hello", {"No Such Font Anywhere", 40});
  EXPECT_NEAR(c.width / a.width, 2, 0.1);
  EXPECT_NEAR(c.height / a.height, 2, 0.1);
  // Lines: the widest line and one line height each; nothing for nothing.
  const VtSize two = vtTextSize("a\nlonger line", system);
  // The width is that of the widest line alone, not the sum of the lines, while the height adds up
  // one line height for each.
  EXPECT_EQ(two.width, vtTextSize("longer line", system).width);
  EXPECT_NEAR(two.height, 2 * vtLineHeight(system), 1e-9);
  EXPECT_EQ(vtTextSize("", system), VtSize{});
  // Damaged sizes measure nothing rather than fail.
  for (double size : {0.0, -3.0, std::nan(""), 1e9}) EXPECT_GE(vtTextSize("x", {"Sans", size}).width, 0) << size;
}
