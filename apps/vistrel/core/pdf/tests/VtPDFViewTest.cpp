#include "apps/vistrel/core/pdf/VtPDFPageController.h"
#include "apps/vistrel/core/pdf/VtPDFView.h"
#include "platform/pdf/tests/PagePdf.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NotificationCenter.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pdf = suite::pdf;
using pdf::test::pagePdf;
using pdf::test::TestPage;

namespace {

TEST(VtPDFGeometryTest, RectPlusScaleIsTheWholeRectangleRoundTheInputWidened) {
  struct Case {
    VtPDFRect in;
    double s;
    VtPDFRect out;
  } cases[] = {
      {{10, 20, 30, 40}, 0, {10, 20, 30, 40}},
      {{10.5, 20.2, 30, 40}, 1, {9, 19, 33, 43}},
      {{-0.5, -0.5, 1, 1}, 2, {-3, -3, 6, 6}},
      {{3.9, 4.1, 0.2, 0.2}, 0.5, {2.5, 3.5, 3, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(RectPlusScale(c.in, c.s), c.out) << c.in.x << "," << c.in.y;
}

// Each turn shows the box's corners at the corners of the page as drawn:
// the overlays land on the page for every turn, 180 degrees included.
TEST(VtPDFGeometryTest, OverlaysLandOnThePageForEveryTurn) {
  struct Case {
    int rotation;
    // Where the box's bottom-left and top-right corners show (view points).
    VtPDFPoint bottomLeft, topRight;
  } cases[] = {
      {0, {5, 7 + 100}, {5 + 150, 7}},
      {90, {5, 7}, {5 + 100, 7 + 150}},
      {180, {5 + 150, 7}, {5, 7 + 100}},
      {270, {5 + 100, 7 + 150}, {5, 7}},
  };
  for (const Case& c : cases) {
    VtPageGeometry g;
    g.box = {20, 30, 300, 200};
    g.rotation = c.rotation;
    g.scale = 0.5;
    g.origin = {5, 7};
    EXPECT_EQ(g.toView(VtPDFPoint{20, 30}), c.bottomLeft) << c.rotation;
    EXPECT_EQ(g.toView(VtPDFPoint{320, 230}), c.topRight) << c.rotation;
    const VtPDFPoint back = g.toPage(g.toView(VtPDFPoint{100, 60}));
    EXPECT_NEAR(back.x, 100, 1e-9) << c.rotation;
    EXPECT_NEAR(back.y, 60, 1e-9) << c.rotation;
    // The whole box covers exactly the page as shown.
    EXPECT_EQ(g.toView(g.box), g.rectInView()) << c.rotation;
  }
}

TEST(VtPDFViewTest, ResizeFollowsTheCornerThatShowsBottomRightForEachTurn) {
  const VtPDFRect was{100, 200, 50, 40};
  struct Case {
    int rotation;
    VtPDFRect handle, resized;
  } cases[] = {
      {0, {142, 200, 8, 8}, {100, 195, 60, 45}},
      {90, {142, 232, 8, 8}, {100, 200, 60, 35}},
      {180, {100, 232, 8, 8}, {110, 200, 40, 35}},
      {270, {100, 200, 8, 8}, {110, 195, 40, 45}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VtPDFView::resizeHandle(was, c.rotation), c.handle) << c.rotation;
    EXPECT_EQ(VtPDFView::resizedRect(was, 10, -5, c.rotation), c.resized) << c.rotation;
  }
  // Shrunk past nothing: the empty rectangle.
  EXPECT_EQ(VtPDFView::resizedRect(was, -80, 0, 0), VtPDFRect{});
}

TEST(VtPDFViewTest, ScalesMapOntoTheZoomSlider) {
  struct Case {
    double scale, slider;
  } cases[] = {{0.5, -5}, {1.0, 0}, {2.0, 1}, {3.0, 2}, {0.1, -9}};
  for (const Case& c : cases) EXPECT_NEAR(VtPDFView::sliderValueForScale(c.scale), c.slider, 1e-9) << c.scale;
}

class VtPDFViewDocTest : public suite::test::SandboxTest {
 protected:
  void open(const std::vector<TestPage>& pages) {
    page.vtPDFView().setAreaSize(800, 600);
    ASSERT_TRUE(page.loadPDFFile(sandbox.write("doc.pdf", pagePdf(pages))));
    view().userName = [] { return std::string("Ann Example"); };
    view().dateDescription = [] { return std::string("2026-12-18 03:04:05 +0000"); };
  }
  VtPDFView& view() { return page.vtPDFView(); }
  VtPDFPoint at(double x, double y) { return view().geometry().toView(VtPDFPoint{x, y}); }
  void click(double x, double y, int clicks = 1) {
    view().mouseDown(at(x, y), clicks);
    view().mouseUp(at(x, y));
  }
  void drag(VtPDFPoint from, VtPDFPoint to) {
    view().mouseDown(at(from.x, from.y));
    const int steps = 5;
    for (int i = 1; i <= steps; ++i)
      view().mouseDragged(at(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
    view().mouseUp(at(to.x, to.y));
  }
  std::vector<pdf::AnnotationInfo> annots(pdf::AnnotationKind kind) {
    std::vector<pdf::AnnotationInfo> out;
    for (auto& a : page.pdfDocument()->annotations(view().currentPageIndex()))
      if (a.kind == kind) out.push_back(a);
    return out;
  }
  VtPDFPageController page;
};

TEST_F(VtPDFViewDocTest, TheThreeAnnotationToolsMakeTheirAnnotations) {
  open({{"Alpha", 400, 300}});
  // Circle: a drag; a release without a drag makes nothing.
  view().setAddOnceFlag(kVtPDFToolCircle);
  click(50, 50);
  EXPECT_TRUE(annots(pdf::AnnotationKind::circle).empty());
  EXPECT_FALSE(page.whetherThePDFChanged());
  drag({100, 100}, {180, 150});
  auto circles = annots(pdf::AnnotationKind::circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_NEAR(circles[0].rect.x, 100, 1e-6);
  EXPECT_NEAR(circles[0].rect.y, 100, 1e-6);
  EXPECT_NEAR(circles[0].rect.width, 80, 1e-6);
  EXPECT_NEAR(circles[0].rect.height, 50, 1e-6);
  EXPECT_EQ(circles[0].color, (pdf::Color{1, 0, 0}));
  EXPECT_EQ(circles[0].borderWidth, 2);
  EXPECT_TRUE(page.whetherThePDFChanged());
  // Note: a click; 23 x 23, yellow, the name, a blank, 19 date characters and a line feed.
  view().setAddOnceFlag(kVtPDFToolNote);
  click(300, 250);
  auto notes = annots(pdf::AnnotationKind::text);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].rect, (VtPDFRect{300, 250, 23, 23}));
  EXPECT_EQ(notes[0].color, (pdf::Color{1, 1, 0}));
  EXPECT_EQ(notes[0].contents, "Ann Example 2026-12-18 03:04:05\n");
  // Its panel is made at the next drawing and shown on a double click.
  EXPECT_TRUE(view().textAnnoSettingList().empty());
  view().drawPage();
  ASSERT_EQ(view().textAnnoSettingList().size(), 1u);
  EXPECT_FALSE(view().textAnnoSettingList()[0]->isPanelShown());
  view().setAddOnceFlag(kVtPDFToolText);
  click(310, 260, 2);
  EXPECT_TRUE(view().textAnnoSettingList()[0]->isPanelShown());
  EXPECT_TRUE(view().textAnnoSettingList()[0]->isEditable());
  // Free text: a click, then a double click opens the set-value window with its text.
  view().setAddOnceFlag(kVtPDFToolFreeText);
  click(20, 20);
  auto frees = annots(pdf::AnnotationKind::freeText);
  ASSERT_EQ(frees.size(), 1u);
  EXPECT_EQ(frees[0].rect, (VtPDFRect{20, 20, 200, 80}));
  EXPECT_EQ(frees[0].contents, "Double-click here to edit text.");
  std::vector<std::string> shown;
  page.runSetValueWindow = [&](const std::string& text) {
    shown.push_back(text);
    page.setValWindowOkOrButton(false, "Ignored");
  };
  view().setAddOnceFlag(kVtPDFToolText);
  click(60, 60, 2);
  EXPECT_EQ(shown, std::vector<std::string>{"Double-click here to edit text."});
  EXPECT_EQ(annots(pdf::AnnotationKind::freeText)[0].contents, "Double-click here to edit text.") << "Cancel";
  page.setThePDFChanged(false);
  page.runSetValueWindow = [&](const std::string&) { page.setValWindowOkOrButton(true, "Hello"); };
  click(60, 60, 2);
  EXPECT_EQ(annots(pdf::AnnotationKind::freeText)[0].contents, "Hello");
  EXPECT_TRUE(page.whetherThePDFChanged()) << "an edited text is a change";
}

TEST_F(VtPDFViewDocTest, TheSetValueWindowEditsALinksAddressAndATextFieldsValue) {
  open({{"Alpha", 400, 300, "0", "",
         {"<< /Type /Annot /Subtype /Link /Rect [20 20 120 40] /A << /S /URI /URI (https://example.org/) >> >>",
          "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (old) /Rect [200 20 300 40] >>",
          "<< /Type /Annot /Subtype /Square /Rect [200 200 260 260] >>"}}});
  struct Case {
    VtPDFPoint at;
    bool ok;
    const char* typed;
    std::vector<std::string> shown;
    std::string uri, value;
    bool changed;
  } cases[] = {
      {{50, 30}, false, "https://ignored/", {"https://example.org/"}, "https://example.org/", "old", false},
      {{50, 30}, true, "https://example.com/new", {"https://example.org/"}, "https://example.com/new", "old", true},
      {{250, 30}, true, "new value", {"old"}, "https://example.com/new", "new value", true},
      {{230, 230}, true, "square", {}, "https://example.com/new", "new value", false},  // no window for other kinds
  };
  for (const Case& c : cases) {
    std::vector<std::string> shown;
    page.runSetValueWindow = [&](const std::string& text) {
      shown.push_back(text);
      page.setValWindowOkOrButton(c.ok, c.typed);
    };
    page.setThePDFChanged(false);
    click(c.at.x, c.at.y, 2);
    EXPECT_EQ(shown, c.shown) << c.typed;
    auto links = annots(pdf::AnnotationKind::link);
    auto fields = annots(pdf::AnnotationKind::textField);
    ASSERT_EQ(links.size(), 1u);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(links[0].uri, c.uri) << c.typed;
    EXPECT_EQ(fields[0].fieldValue, c.value) << c.typed;
    EXPECT_EQ(page.whetherThePDFChanged(), c.changed) << c.typed;
  }
}

TEST_F(VtPDFViewDocTest, MovingAndResizingMarkTheDocumentChangedAndStayOnThePage) {
  open({{"Alpha", 400, 300}});
  const auto id = page.pdfDocument()->addAnnotation(0, {pdf::AnnotationKind::circle, {100, 100, 80, 50}, {1, 0, 0}, 2, ""});
  page.setThePDFChanged(false);
  // Moved by (+30, -20).
  drag({120, 120}, {150, 100});
  EXPECT_EQ(page.pdfDocument()->annotation(0, id)->rect, (VtPDFRect{130, 80, 80, 50}));
  EXPECT_TRUE(page.whetherThePDFChanged());
  // Dragged off the page: back where it was when selected.
  drag({140, 90}, {140, 390});
  EXPECT_EQ(page.pdfDocument()->annotation(0, id)->rect, (VtPDFRect{130, 80, 80, 50}));
  // Resized by its handle (bottom right on an unturned page).
  page.setThePDFChanged(false);
  drag({208, 82}, {228, 72});
  EXPECT_EQ(page.pdfDocument()->annotation(0, id)->rect, (VtPDFRect{130, 70, 100, 60}));
  EXPECT_TRUE(page.whetherThePDFChanged());
  // A press outside the page does nothing.
  view().mouseDown(at(-50, -50));
  EXPECT_FALSE(view().mouseDownLocInCurrentPage());
}

TEST_F(VtPDFViewDocTest, DeletingANoteRemovesItsPanelAndMarksTheChange) {
  open({{"Alpha", 400, 300}});
  view().setAddOnceFlag(kVtPDFToolNote);
  click(100, 100);
  click(200, 100);
  view().drawPage();
  ASSERT_EQ(view().textAnnoSettingList().size(), 2u);
  page.setThePDFChanged(false);
  view().setAddOnceFlag(kVtPDFToolText);
  click(105, 105);
  ASSERT_TRUE(view().vtActivedAnnotation());
  EXPECT_FALSE(view().validateMenuItem("delete:")) << "the menu item stays off";
  EXPECT_TRUE(view().keyDown(VtPDFView::kDeleteCharacter));
  EXPECT_EQ(annots(pdf::AnnotationKind::text).size(), 1u);
  EXPECT_TRUE(annots(pdf::AnnotationKind::popup).size() == 1u) << "its pop-up went with it";
  EXPECT_EQ(view().textAnnoSettingList().size(), 1u);
  EXPECT_TRUE(page.whetherThePDFChanged());
  EXPECT_FALSE(view().keyDown('a'));
}

TEST_F(VtPDFViewDocTest, NotePanelsEditTheirNotes) {
  open({{"Alpha", 400, 300}});
  view().setAddOnceFlag(kVtPDFToolNote);
  click(100, 100);
  view().drawPage();
  ASSERT_EQ(view().textAnnoSettingList().size(), 1u);
  page.setThePDFChanged(false);
  view().textAnnoSettingList()[0]->textDidChange("Edited in the panel");
  EXPECT_EQ(annots(pdf::AnnotationKind::text)[0].contents, "Edited in the panel");
  EXPECT_TRUE(page.whetherThePDFChanged());
  view().textAnnoSettingList()[0]->doubleClicked();
  EXPECT_EQ(view().vtActivedAnnotation(), annots(pdf::AnnotationKind::text)[0].id);
  view().dropTextAnnotationAndSettingList();
  EXPECT_TRUE(view().textAnnoSettingList().empty());
  view().drawPage();
  EXPECT_EQ(view().textAnnoSettingList().size(), 1u);
}

TEST_F(VtPDFViewDocTest, RotationAsksAndTellsTheStrip) {
  open({{"Alpha"}, {"Beta", 400, 250}, {"Gamma"}});
  std::vector<suite::plist::Dict> told;
  auto& center = suite::ui::NotificationCenter::workspaceCenter();
  suite::ui::ObserverRegistration r(center, center.addObserver(kVtNavbarUpdateThumbnailNotification, nullptr,
                                                                [&](const auto& n) { told.push_back(n.userInfo); }));
  struct Case {
    int answer, direction;
    std::vector<int> turns;
    int wholePage;
  } cases[] = {
      {suite::ui::NSAlertAlternateReturn, 0, {0, 0, 0}, 0},
      {suite::ui::NSAlertDefaultReturn, 0, {270, 270, 270}, 1},
      {suite::ui::NSAlertOtherReturn, 1, {0, 270, 270}, -1},
  };
  for (const Case& c : cases) {
    told.clear();
    page.setThePDFChanged(false);
    view().askRotation = [&] { return c.answer; };
    view().setRotateStates(c.direction);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(page.pdfDocument()->rotation(i), c.turns[static_cast<std::size_t>(i)]);
    if (c.wholePage == 0) {
      EXPECT_TRUE(told.empty());
      EXPECT_FALSE(page.whetherThePDFChanged());
    } else {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].integer("updateType"), 1);
      EXPECT_EQ(told[0].integer("wholePage"), c.wholePage);
      EXPECT_TRUE(page.whetherThePDFChanged());
    }
  }
}

TEST_F(VtPDFViewDocTest, TheDispatcherNavigatesTurnsAndChoosesTools) {
  open({{"A"}, {"B"}, {"C"}, {"D"}});
  view().askRotation = [] { return suite::ui::NSAlertOtherReturn; };
  struct Case {
    int kind, tag, page, tool, turn;
  } cases[] = {
      {kVtPDFActionGoToPage, 2, 2, 0, 0},  {kVtPDFActionNextPage, 0, 3, 0, 0}, {kVtPDFActionNextPage, 0, 3, 0, 0},
      {kVtPDFActionNextPage, 1, 2, 0, 0},  {kVtPDFActionHistory, 0, 3, 0, 0},  {kVtPDFActionHistory, 0, 2, 0, 0},
      {kVtPDFActionHistory, 1, 3, 0, 0},   {kVtPDFActionGoToPage, 9, 3, 0, 0}, {kVtPDFActionTool, 3, 3, 3, 0},
      {kVtPDFActionRotate, 1, 3, 3, 90},   {4, 1, 3, 3, 90},
  };
  for (const Case& c : cases) {
    page.handleActionsFromToolBarOrMenu(c.kind, c.tag);
    EXPECT_EQ(view().currentPageIndex(), c.page) << c.kind << "/" << c.tag;
    EXPECT_EQ(view().annotationType(), c.tool) << c.kind << "/" << c.tag;
    EXPECT_EQ(page.pdfDocument()->rotation(3), c.turn) << c.kind << "/" << c.tag;
  }
}

TEST_F(VtPDFViewDocTest, TheHandToolScrollsAPageLargerThanTheArea) {
  open({{"Large", 1600, 1200}});
  view().setScaleFactor(1.0);
  view().setAddOnceFlag(kVtPDFToolHand);
  std::vector<VtPDFCursor> cursors;
  view().setCursor = [&](VtPDFCursor c) { cursors.push_back(c); };
  view().scrollTo({400, 300});
  // The page follows the mouse: dragged 100 left and 50 up, the view shows what lay right and below.
  const VtPDFPoint from{400, 300};
  view().mouseDown(from);
  view().mouseDragged({300, 250});
  view().mouseUp({300, 250});
  EXPECT_EQ(view().scrollOrigin(), (VtPDFPoint{500, 350}));
  EXPECT_EQ(cursors.back(), VtPDFCursor::openHand);
  // Never beyond the page.
  view().mouseDown({100, 100});
  view().mouseDragged({-5000, -5000});
  EXPECT_EQ(view().scrollOrigin(), (VtPDFPoint{1600 - 800, 1200 - 600}));
  EXPECT_TRUE(page.pdfDocument()->annotations(0).empty());
}

TEST_F(VtPDFViewDocTest, OnATurnedPageTheSelectionFrameCoversTheAnnotationAsShown) {
  open({{"Alpha", 400, 300, "180"}});
  const auto id = page.pdfDocument()->addAnnotation(0, {pdf::AnnotationKind::square, {50, 60, 100, 40}, {0, 0, 0}, 2, ""});
  view().setActiveAnnotation(id);
  const auto overlay = view().drawPage();
  ASSERT_TRUE(overlay.selection && overlay.handle);
  const VtPageGeometry g = view().geometry();
  // Turned half round, the annotation shows at the page's opposite corner.
  const VtPDFRect shown = g.toView(*overlay.selection);
  const VtPDFRect page = g.rectInView();
  EXPECT_NEAR(shown.x - page.x, (400 - 150) * g.scale, 1e-6);
  EXPECT_NEAR(shown.y - page.y, (60) * g.scale, 1e-6);
  // The handle is the corner that shows bottom right.
  const VtPDFRect handle = g.toView(*overlay.handle);
  EXPECT_NEAR(handle.x + handle.width, shown.x + shown.width, 1e-6);
  EXPECT_NEAR(handle.y + handle.height, shown.y + shown.height, 1e-6);
}

}  // namespace
