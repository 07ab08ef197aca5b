// The window controller, the navigation bar and its strips without a
// toolkit: kinds, switching, results, zoom, the 'OCRU' and 'VtOP' requests,
// the strips' clicks, scrolling and page reordering, the open-with list.
#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/Panels.h"
#include "tools/testkit/QtApplication.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <filesystem>

namespace ev = suite::events;
using suite::ui::NotificationCenter;

namespace {

// The window on screen, as calls recorded.
class RecordingView : public VtWindowView {
 public:
  std::vector<std::string> tabs;
  std::string path;
  double slider = 0;
  bool zoomHidden = false;
  double tabLeft = 0, tabWidth = 0;
  double butView = 0;
  bool buttonsHidden = true, up = false, down = false;
  // The container is 320 high, so a list of more than five files overflows the strip and brings up
  // the page buttons. Tests that need scrolling rely on this value, and it is subtracted from the
  // strip's height to find the top position.
  double mainHeight = 5 * 64;  // five file cells
  double extensionHeight = 600;
  void selectTabViewItem(const std::string& id) override { tabs.push_back(id); }
  void setPathField(const std::string& t) override { path = t; }
  void setZoomSliderValue(double v) override { slider = v; }
  void setZoomControlsHidden(bool h) override { zoomHidden = h; }
  void setTabViewFrame(double l, double w) override {
    tabLeft = l;
    tabWidth = w;
  }
  // The content area's right edge for the layout: the tab view takes what the strips leave, so a
  // left edge of 205 gives a width of 1150 - 205 = 945.
  double contentWidth() const override { return 1150; }
  void setButViewWidth(double w) override { butView = w; }
  void setPageButtonsHidden(bool h) override { buttonsHidden = h; }
  // Both flags arrive in one call, which lets a test read the two ends of the scrolling range
  // together after a press.
  void setPageButtonsEnabled(bool u, bool d) override {
    up = u;
    down = d;
  }
  double mainNavContainerHeight() const override { return mainHeight; }
  double extensionContainerHeight() const override { return extensionHeight; }
};

// Writes a multi-page picture whose pages differ in width and colour: page i is 40 + 10 * i wide,
// so four pages are 40, 50, 60 and 70 wide. The fatal assertion at the end leaves only this
// helper, not the calling test, which then goes on with no usable file.
void writeTiff(const std::string& path, int pages) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::vector<suite::imageio::Bitmap> images;
  for (int i = 0; i < pages; ++i) {
    suite::imageio::Bitmap b;
    b.width = 40 + 10 * i;
    b.height = 30;
    // The page number goes into the lowest colour byte as i * 60, which fits a byte up to i = 4.
    // The top byte stays 0xFF, so the pixels are opaque.
    b.pixels.assign(static_cast<std::size_t>(b.width * b.height), 0xFF000000u | static_cast<std::uint32_t>(i * 60));
    images.push_back(std::move(b));
  }
  suite::imageio::WriteOptions o;
  ASSERT_TRUE(suite::imageio::writeImages(path, images, o));
}

// Writes a PDF of plain numbered pages. The painter is declared after the writer and is therefore
// destroyed first, ending the drawing before the writer goes, so the file is complete when the
// helper returns.
void writePdf(const std::string& path, int pages) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  QPdfWriter pdf(QString::fromStdString(path));
  QPainter p(&pdf);
  for (int i = 0; i < pages; ++i) {
    // The writer starts with its first page already open. Asking for a new page at i = 0 too would
    // leave a blank page in front and put the page counts out by one.
    if (i) pdf.newPage();
    p.drawText(QPointF(200, 400), QString("page %1").arg(i + 1));
  }
}

// Fixture with one real window controller over a recording view. The surroundings a toolkit would
// supply are lambdas that write into the members at the end, so a test acts through clicks or
// controller calls and then compares those records.
class VtWindowTest : public suite::test::SandboxTest {
 protected:
  // Drawing text with QPainter needs fonts, and Qt requires a QGuiApplication for them. It is
  // created before the first test of the suite because the PDF helper depends on it.
  static void SetUpTestSuite() {
    suite::test::ensureApplication<QGuiApplication>();
  }
  // The view and the callbacks are put in place before awakeFromNib, so whatever start-up calls
  // finds them set. The lambdas capture the fixture and read its members when called, which is why
  // a test can change a member such as mayContinue later and see the effect.
  VtWindowTest() {
    window.accept = [](const std::string&) { return true; };
    window.systemLanguageID = [] { return 5; };
    window.setView(&view);
    window.contentChanged = [this](int kind) { menuKinds.push_back(kind); };
    VtPageSeams& p = window.pages();
    p.loadImageFile = [this](const std::string& f, bool) { loaded.push_back("image:" + f); };
    p.loadPDFFile = [this](const std::string& f) { loaded.push_back("pdf:" + f); };
    p.loadTextFile = [this](const std::string& f) { loaded.push_back("text:" + f); };
    p.removeAllToolbarItems = [this] { ++toolbarEmptied; };
    // Stands for the zoom that would fit the page. A test sets fitting first and then presses the
    // fit button.
    p.deltaToZoomInZoomOut = [this] { return fitting; };
    p.setMultiTiffOrderChanged = [this](bool c) { orderChanged = c; };
    p.whetherToContinue = [this] { return mayContinue; };
    nav().sendToHelper = [this](const ev::AppleEvent& e) { sent.push_back(e); };
    // Records the request and returns a made-up path; no file is written. Page 2 of four.tif
    // becomes four.tif.page2.tiff, which a test can look for in the request that follows.
    nav().imagePage = [this](const std::string& f, int page) {
      extracted.emplace_back(f, page);
      return f + ".page" + std::to_string(page) + ".tiff";
    };
    window.awakeFromNib();
  }
  VtNavBarController& nav() { return *window.vtNavBarController(); }
  VtMainNavView& files() { return nav().vtMainNavView(); }
  VtExtensionNavView& pages() { return nav().vtExtenstionNavView(); }
  // By default the file holds the single letter x, so it is no valid picture or PDF. That is
  // enough where only the name counts; tests that need real pages use the two writers above.
  std::string file(const std::string& name, const std::string& bytes = "x") { return sandbox.write("docs/" + name, bytes); }
  // A click in the middle of a cell.
  void clickFile(int i) {
    const DsRect r = VtMainNavView::cellRectAt(i, files().stripHeight());
    files().mouseDown(r.x + r.width / 2, r.y + r.height / 2);
  }
  // The result holds for the pages listed at the time of the call. After clicking another file it
  // must be asked for again, because the strip's height follows the number of pages.
  DsPoint pageCentre(int i) {
    const DsRect r = VtExtensionNavView::cellRectAt(i, pages().stripHeight());
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  // Used in a member initialiser below, so that the directory exists before the window controller
  // is built on it. It is static because the fixture is still under construction at that point.
  static std::string folder(const std::string& path) {
    std::filesystem::create_directories(path);
    return path;
  }
  // Has to stay above the window: members are initialised in the order of their declaration, and
  // the window's initialiser reads this path.
  std::string settings = folder(sandbox.path("settings"));
  RecordingView view;
  VtWindowController window{settings, false};
  std::vector<int> menuKinds;
  std::vector<std::string> loaded;
  std::vector<ev::AppleEvent> sent;
  std::vector<std::pair<std::string, int>> extracted;
  int toolbarEmptied = 0;
  double fitting = 1;
  bool orderChanged = false;
  bool mayContinue = true;
};

TEST_F(VtWindowTest, KindsDecideThePageAndFileZeroIsShown) {
  struct Case {
    const char* name;
    int kind;
    const char* tab;
  };
  // The files have the same content, so the name alone tells them apart. The mixed spellings PDF
  // and Txt check that the ending is matched regardless of case, and notes.doc that a word
  // processor file goes to the text page.
  const Case cases[] = {{"a.PDF", 1, kVtPDFPage},   {"b.Txt", 3, kVtOCRPage},     {"c.png", 2, kVtImagePage},
                        {"d.tiff", 2, kVtImagePage}, {"notes.doc", 3, kVtOCRPage}, {"scan.jp2", 2, kVtImagePage}};
  for (const Case& c : cases) {
    const std::string path = file(c.name);
    // A fresh list of one file per case, so index 0 is the file under test and the kind of the
    // previous case must be replaced.
    window.buildVtFileList({path}, false, 3);
    EXPECT_EQ(window.decideTheFileType(0), c.kind) << c.name;
    EXPECT_EQ(window.currentFileType(), c.kind) << c.name;
    EXPECT_EQ(window.selectedTab(), c.tab) << c.name;
    EXPECT_EQ(view.path, path) << c.name;
    EXPECT_EQ(menuKinds.back(), c.kind) << c.name;
    // The text page hides the zoom controls.
    EXPECT_EQ(view.zoomHidden, c.kind == kVtKindText) << c.name;
  }
  // Pages stay created once their kind has been shown; moving on to another kind does not take
  // them away.
  EXPECT_TRUE(window.pageCreated(kVtPDFPage) && window.pageCreated(kVtImagePage) && window.pageCreated(kVtOCRPage));
  // The list has one entry by now, so index 9 is out of range and yields the none kind instead of
  // reading past the end.
  EXPECT_EQ(window.decideTheFileType(9), kVtKindNone);
}

TEST_F(VtWindowTest, ASecondListReplacesTheFirstAndAnEmptyOneChangesNothingOnScreen) {
  const std::string a = file("a.png"), b = file("b.pdf"), c = file("c.txt");
  // The last argument is the language, and -1 means that none was given. The controller then takes
  // the system's, here 5, and also stores it in the settings file.
  window.buildVtFileList({a, b}, false, -1);
  EXPECT_EQ(window.languageID(), 5);  // the system's
  suite::plist::Value stored;
  // The fatal form is needed because the next line dereferences the dictionary that this read
  // fills in.
  ASSERT_EQ(suite::plist::readFile(settings + "/VistrelSetting.plist", stored), suite::plist::Status::ok);
  EXPECT_EQ(stored.get<suite::plist::Dict>()->integer("ocrLanguage"), 5);
  // A zoom of -1 marks a file for which no zoom has been set yet. The list has one entry for each
  // file.
  EXPECT_EQ(window.fileZoomValueList(), (std::vector<double>{-1, -1}));
  // Moves away from file 0 first; otherwise the return to index 0 with the next list would prove
  // nothing.
  clickFile(1);
  EXPECT_EQ(window.currentFileIndex(), 1);
  window.buildVtFileList({c, a}, false, 7);
  EXPECT_EQ(toolbarEmptied, 2);  // at start and for the second list
  EXPECT_EQ(window.currentFileIndex(), 0);
  EXPECT_EQ(view.path, c);
  EXPECT_EQ(files().itemCellList().size(), 2u);
  EXPECT_EQ(files().selectedItemIndex(), 0);
  // Every file refused: the list and the window stay as they were.
  window.accept = [](const std::string&) { return false; };
  // The count before the refused list. Comparing it afterwards shows that the file on screen was
  // not loaded a second time.
  const std::size_t loads = loaded.size();
  window.buildVtFileList({a}, false, 7);
  EXPECT_EQ(window.fileList(), (std::vector<std::string>{c, a}));
  EXPECT_EQ(loaded.size(), loads);
  EXPECT_EQ(view.path, c);
}

TEST_F(VtWindowTest, ZoomIsKeptPerFileAndTheSliderFollowsIt) {
  window.buildVtFileList({file("a.png"), file("b.png")}, false, 2);
  struct Case {
    double zoom, slider;
  };
  // The slider is 0 at full size and has two scales. From 1 upwards it is zoom - 1, so 2.5 gives
  // 1.5; below 1 it is (zoom - 1) * 10, so 0.5 gives -5 and 0.1 gives -9.
  for (const Case& c : {Case{2.5, 1.5}, Case{0.5, -5}, Case{1, 0}, Case{0.1, -9}}) {
    window.setCurrentFileZoomValue(c.zoom);
    EXPECT_NEAR(view.slider, c.slider, 1e-9) << c.zoom;
  }
  EXPECT_DOUBLE_EQ(window.currentFileZoomValue(), 0.1);
  clickFile(1);
  // The second file has had no zoom set, so it still reports -1 and does not take over the 0.1 of
  // the first.
  EXPECT_DOUBLE_EQ(window.currentFileZoomValue(), -1);
  fitting = 0.8;
  window.windowBottomButtonAction(VtWindowController::fitToWButton);
  // The fit button takes the zoom from the callback: 0.8 is below 1, so the slider goes to (0.8 -
  // 1) * 10 = -2.
  EXPECT_NEAR(view.slider, -2, 1e-9);
  // One press goes straight from -2 to 10, and the zoom-out button from there to -10. These
  // buttons jump to the ends and do not step.
  window.windowBottomButtonAction(VtWindowController::zoomInButton);
  EXPECT_EQ(view.slider, 10);
  window.windowBottomButtonAction(VtWindowController::zoomOutButton);
  EXPECT_EQ(view.slider, -10);
}

TEST_F(VtWindowTest, AResultIsShownWhenStoredElseTheViewersRequestGoesOut) {
  const std::string png = file("scan.png"), tif = sandbox.path("docs/four.tif");
  writeTiff(tif, 4);
  window.buildVtFileList({tif, png}, false, 4);
  // The second file is shown so that the file index in the request, 1, can be told from the page
  // index, 0.
  clickFile(1);
  ASSERT_EQ(window.currentFileIndex(), 1);
  // No stored result: the request for the shown file, one answer to come, the panel up.
  window.switchToOCRPageForOCRResult();
  ASSERT_EQ(sent.size(), 1u);
  // The request is a list whose items count from 1: main application's behalf, file index, flags,
  // page index, language, selection, and last the paths. The helper reads them by position, so
  // neither order nor types may change.
  const ev::Descriptor* d = sent[0].directObject();
  EXPECT_EQ(sent[0].eventID, ev::fourCC("OCRU"));
  EXPECT_EQ(d->boolAt(1), false);
  EXPECT_EQ(d->int32At(2), 1);
  // A viewer's own request has no flags for separate files, and this fixed text fills their place
  // in the list.
  EXPECT_EQ(d->textAt(3), "NO OCR LIST");
  EXPECT_EQ(d->int32At(4), 0);
  EXPECT_EQ(d->int32At(5), 4);
  EXPECT_EQ(d->boolAt(6), false);
  EXPECT_EQ(d->item(7)->textList(), std::vector<std::string>{png});
  EXPECT_EQ(window.remainedOCRFileCount(), 1);
  EXPECT_TRUE(window.isOCRProcessingPanelShown());
  // The answer: the result page, the path field, the database row.
  const std::string result = sandbox.write("results/scan.rtf", "{\\rtf1 hi}");
  // The same method with a path takes in an answer: it shows the result and stores it for the file
  // and page on screen. Called without one, it looks for a stored result and sends a request if
  // there is none.
  window.switchToOCRPageForOCRResult(result);
  EXPECT_EQ(window.selectedTab(), kVtOCRPage);
  EXPECT_EQ(view.path, result);
  EXPECT_TRUE(window.isCurrentOCRResultView());
  // A database row belongs to a file together with a page index. A picture with one page uses page
  // 0, and a negative id means there is no row.
  const int32_t id = window.vtDBMgr()->fileIDInObjectTable(png, 0);
  ASSERT_GE(id, 0);
  EXPECT_EQ(window.vtDBMgr()->fieldOCRResultPath(id), result);
  EXPECT_FALSE(window.vtDBMgr()->fieldModifiedDate(id).empty());
  // Back to the page; asking again shows the stored result and sends nothing.
  window.switchToOriginalFileOfOCRResult();
  EXPECT_EQ(window.selectedTab(), kVtImagePage);
  EXPECT_FALSE(window.isCurrentOCRResultView());
  window.switchToOCRPageForOCRResult();
  // Still the one request from the start of the test, so the second call was answered from the
  // database.
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(view.path, result);
  // A vanished result counts as none.
  std::filesystem::remove(result);
  // The row is still in the database here. The check therefore has to look at the disk as well, or
  // the window would try to show a file that is gone.
  EXPECT_FALSE(window.isOCRResultExists());
  // Page 3 of the TIFF: the extracted page goes with item 4 = 2.
  window.switchToOriginalFileOfOCRResult();
  clickFile(0);
  // Taken after the click on the TIFF, since only then does the page strip hold its four pages.
  // Index 2 is the third page.
  const DsPoint third = pageCentre(2);
  pages().mouseDown(third.x, third.y);
  window.switchToOCRPageForOCRResult();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].directObject()->int32At(4), 2);
  // One extraction in the whole test: the single-page picture earlier was sent under its own path,
  // and only the TIFF page needed a file of its own.
  EXPECT_EQ(extracted, (std::vector<std::pair<std::string, int>>{{tif, 2}}));
  EXPECT_EQ(sent[1].directObject()->item(7)->textList(), std::vector<std::string>{tif + ".page2.tiff"});
}

TEST_F(VtWindowTest, RequestsOnTheMainApplicationsBehalfCountTheirYs) {
  const std::vector<std::string> list = {file("1.png"), file("2.png"), file("3.png")};
  window.buildVtFileList(list, false, 2);
  struct Case {
    const char* flags;
    int count;
    bool panel;
  };
  // The number of answers to wait for is the number of Y flags, so YNY gives 2. With NNN the event
  // still goes out, but nothing is awaited and the panel stays closed.
  for (const Case& c : {Case{"YNY", 2, true}, Case{"NNN", 0, false}, Case{"YYY", 3, true}}) {
    // Closes the panel left by the previous case; without this the NNN case would find the one
    // opened by YNY.
    window.closeOCRProcessingPanel();
    sent.clear();
    nav().sendFileToocrrunner(list, true, std::string(c.flags), 9, false);
    ASSERT_EQ(sent.size(), 1u) << c.flags;
    const ev::Descriptor* d = sent[0].directObject();
    // The same first item that was false in the viewer's own request. A true boolean reads as 1
    // when asked for as an integer.
    EXPECT_EQ(d->int32At(1), 1);
    // No file index applies to a request for a whole list, so -1 stands in its place.
    EXPECT_EQ(d->int32At(2), -1);
    EXPECT_EQ(d->textAt(3), c.flags);
    EXPECT_EQ(d->int32At(4), 0);
    // The language passed with the call goes out, not the 2 with which the window was opened.
    EXPECT_EQ(d->int32At(5), 9);
    EXPECT_EQ(d->item(7)->textList(), list);
    EXPECT_EQ(window.remainedOCRFileCount(), c.count) << c.flags;
    EXPECT_EQ(window.isOCRProcessingPanelShown(), c.panel) << c.flags;
  }
  // A selection: its own image, item 6 true, the strips' indexes.
  sent.clear();
  const std::string selection = sandbox.path("selection.jpg");
  // A selection travels as a picture of its own. The path is only passed on, so no file has to
  // exist for it here.
  nav().sendFileToocrrunner({selection}, false, std::nullopt, 2, true);
  EXPECT_EQ(sent[0].directObject()->boolAt(6), true);
  EXPECT_EQ(sent[0].directObject()->item(7)->textList(), std::vector<std::string>{selection});
}

TEST_F(VtWindowTest, FileStripClicksScrollingAndPageButtons) {
  std::vector<std::string> list;
  for (int i = 0; i < 8; ++i) list.push_back(file("f" + std::to_string(i) + ".png"));
  window.buildVtFileList(list, false, 2);
  // Eight cells in a container of five: buttons shown, up disabled, down enabled.
  EXPECT_FALSE(view.buttonsHidden);
  EXPECT_FALSE(view.up);
  EXPECT_TRUE(view.down);
  // Each cell is 64 high and the strip adds 8, which makes 520. With 320 visible, 200 remain to be
  // scrolled.
  EXPECT_EQ(files().stripHeight(), 8 * 64 + 8);
  int presses = 0;
  // The limit of 20 ends the loop if the button were never disabled, so a mistake shows as a
  // failed expectation and not as a test that hangs.
  while (view.down && presses < 20) {
    nav().pageDownUpAction(false);
    ++presses;
  }
  EXPECT_FALSE(view.down);
  EXPECT_TRUE(view.up);
  EXPECT_LE(presses, 3);
  // A click on the shown file toggles its page strip and resizes the content, without reloading.
  std::vector<bool> hidden;
  NotificationCenter& c = NotificationCenter::workspaceCenter();
  // The registration is declared after the vector its callback writes to, and locals are destroyed
  // in reverse order, so the callback's target outlives it.
  suite::ui::ObserverRegistration r(c, c.addObserver(kVtAdjustTabViewNotification, nullptr, [&](const auto& n) {
    hidden.push_back(n.userInfo.boolean("isExtensionHidden"));
  }));
  // Three presses undo the scrolling above, as the way down took no more than three.
  nav().pageDownUpAction(true);
  nav().pageDownUpAction(true);
  nav().pageDownUpAction(true);
  const std::size_t loads = loaded.size();
  clickFile(0);
  // The strip is open when the list is first shown, so the first click hides it and posts one
  // notification saying so.
  EXPECT_EQ(hidden, std::vector<bool>{true});
  EXPECT_EQ(pages().containerWidth(), 0);
  // With the page strip hidden the tab view starts at 73. Showing it again moves that edge 132 to
  // the right, to 205, and the width becomes 945.
  EXPECT_EQ(view.tabLeft, 73);
  EXPECT_EQ(view.butView, 72);
  EXPECT_EQ(loaded.size(), loads);
  clickFile(0);
  EXPECT_EQ(view.tabLeft, 205);
  EXPECT_EQ(view.tabWidth, 945);
  // Another file when the window says not to continue: nothing changes.
  mayContinue = false;
  clickFile(2);
  EXPECT_EQ(files().selectedItemIndex(), 0);
  EXPECT_EQ(window.currentFileIndex(), 0);
  mayContinue = true;
  clickFile(2);
  EXPECT_EQ(window.currentFileIndex(), 2);
  // One file at a time has its page strip open, so choosing another must clear the mark on the
  // cell that had it.
  EXPECT_FALSE(files().itemCellList()[0].isExtended);
  EXPECT_TRUE(files().itemCellList()[2].isExtended);
  // A click between cells does nothing.
  EXPECT_FALSE(files().mouseDown(2, files().stripHeight() - 2));
}

TEST_F(VtWindowTest, PagesAreReorderedByDraggingAndTheFileStaysUntouched) {
  const std::string tif = sandbox.path("docs/four.tif");
  writeTiff(tif, 4);
  const std::string before = suite::test::readAll(tif);
  window.buildVtFileList({tif}, false, 2);
  ASSERT_EQ(pages().extensionThumbListCount(), 4);
  // The three calls have separate parts: pressing picks the page, dragging moves the drop line,
  // and letting go carries out the move.
  auto drag = [&](int from, DsPoint to) {
    const DsPoint f = pageCentre(from);
    pages().mouseDown(f.x, f.y);
    pages().mouseDragged(to.x, to.y);
    pages().mouseUp();
  };
  // Collects the numbers shown under the thumbnails. They count positions, so they read 1 to 4
  // after a move as well, while the order list tells which original page is where.
  auto numbers = [&] {
    std::vector<int> n;
    for (const auto& c : pages().extensionThumbList()) n.push_back(c.cellIndex);
    return n;
  };
  // Page 1 onto position 2: pages 2, 1, 3, 4.
  drag(0, pageCentre(2));
  // The order holds zero-based original page numbers. The line falls in the gap before cell 2;
  // taking page 0 out shifts that gap to position 1, hence 1, 0, 2, 3.
  EXPECT_EQ(pages().realMultiTtffOrder(), (std::vector<int>{1, 0, 2, 3}));
  EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(orderChanged);
  // Reordering changes only the order in memory and raises the flag; the bytes on disk must be the
  // same as before.
  EXPECT_EQ(suite::test::readAll(tif), before);
  // Just after itself: nothing.
  const int selected = pages().selectedItemIndex();
  // The gap in front of the next cell is where the page already is, so the move must leave the
  // order as it was.
  drag(selected, pageCentre(selected + 1));
  EXPECT_EQ(pages().realMultiTtffOrder(), (std::vector<int>{1, 0, 2, 3}));
  // Over the last cell, then below it: to the end.
  const DsRect last = VtExtensionNavView::cellRectAt(3, pages().stripHeight());
  const DsPoint from = pageCentre(selected);
  pages().mouseDown(from.x, from.y);
  // The first point is inside the last cell and the second is 30 below its lower edge, since
  // heights grow upwards. The drop line must follow the second.
  pages().mouseDragged(last.x + 10, last.y + 20);
  pages().mouseDragged(last.x + 10, last.y - 30);
  ASSERT_TRUE(pages().dropLine().has_value());
  EXPECT_EQ(pages().dropLine()->y, last.y - VtExtensionNavView::kDropLineBelow);
  pages().mouseUp();
  // Original page 0 leaves position 1 and goes to the end: 1, 0, 2, 3 becomes 1, 2, 3, 0.
  EXPECT_EQ(pages().realMultiTtffOrder(), (std::vector<int>{1, 2, 3, 0}));
  // No drop position may survive the end of a drag, or the next one could begin with an old
  // target.
  EXPECT_EQ(pages().droppedItemIndex(), -1);
}

TEST_F(VtWindowTest, ContextMenuOnlyForImagePagesAndTheOpenWithList) {
  const std::string pdf = sandbox.path("docs/three.pdf"), png = sandbox.path("docs/p.png");
  writePdf(pdf, 3);
  writeTiff(png, 1);
  window.buildVtFileList({pdf, png}, false, 6);
  ASSERT_EQ(pages().extensionThumbListCount(), 3);
  const DsPoint p = pageCentre(0);
  // The strip does show the PDF's pages, and the click does hit one; the menu is withheld because
  // of the kind of file.
  EXPECT_FALSE(pages().rightMouseDown(p.x, p.y).has_value());
  clickFile(1);
  const DsPoint q = pageCentre(0);
  const auto menu = pages().rightMouseDown(q.x, q.y);
  ASSERT_TRUE(menu.has_value());
  ASSERT_EQ(menu->size(), 6u);
  EXPECT_EQ((*menu)[0].tag, 0);
  EXPECT_TRUE((*menu)[0].checked);      // the page is shown
  EXPECT_FALSE((*menu)[3].enabled);     // Preview only while a result is shown
  EXPECT_TRUE((*menu)[5].submenu);
  EXPECT_FALSE(pages().rightMouseDown(q.x, -50).has_value());  // not on a cell

  // Open-with: default, separator, the rest by title regardless of case, equal titles once, separator, Other.
  VtOpenWithList::Applications apps;
  apps.forFile = [](const std::string&) {
    return std::vector<std::string>{"/a/zeta.desktop", "/a/Writer.desktop", "/b/writer2.desktop", "/a/alpha.desktop",
                                    "/a/TextEdit.desktop"};
  };
  apps.defaultFor = [](const std::string&) { return std::optional<std::string>("/a/TextEdit.desktop"); };
  // Names are given for the two writers alone. For the others the empty answer makes the list use
  // the file name without its ending, as in alpha and zeta.
  apps.displayName = [](const std::string& a) {
    if (a.find("writer") != std::string::npos || a.find("Writer") != std::string::npos) return std::string("Writer");
    return std::string();
  };
  apps.version = [](const std::string& a) { return a.find("riter") != std::string::npos ? std::string("7.4") : std::string(); };
  pages().applications = apps;
  const auto& list = pages().viewTextWithMenu();
  std::vector<std::string> titles;
  for (const auto& e : list) titles.push_back(e.appNameForTitle);
  // Both writers come out as Writer (7.4) and are merged into one entry, keeping the first path
  // given. TextEdit is the default and so appears at the top and not again among the rest.
  EXPECT_EQ(titles, (std::vector<std::string>{"TextEdit", "--", "alpha", "Writer (7.4)", "zeta", "--", suite::ui::localizedString("Other")}));
  // TextEdit with a stored result opens it; another application asks the helper with flag 1.
  std::vector<std::pair<std::string, std::string>> opened;
  window.openWithApplication = [&](const std::string& f, const std::string& a) { opened.emplace_back(f, a); };
  // The stored result is a bundle: a directory with the text inside. The database holds the
  // directory's path, and that is what gets opened.
  const std::string result = sandbox.write("results/p.rtfd/TXT.rtf", "{\\rtf1 x}");
  window.setOriginalFileAndOCRResultToDB(sandbox.path("results/p.rtfd"), png, 0);
  // Entries are addressed by their place in the list with separators counted: TextEdit is 0, the
  // separator 1, alpha 2 and Writer 3.
  pages().openWithMenuActions(0);
  EXPECT_EQ(opened, (std::vector<std::pair<std::string, std::string>>{{sandbox.path("results/p.rtfd"), "/a/TextEdit.desktop"}}));
  EXPECT_TRUE(sent.empty());
  pages().openWithMenuActions(3);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].eventID, ev::fourCC("VtOP"));
  // The items are, in order, the language 6 given with the list, the flag, the file, the
  // application and the page index. The application is the first of the two writers.
  const ev::Descriptor* d = sent[0].directObject();
  EXPECT_EQ(d->int32At(1), 6);
  EXPECT_EQ(d->int32At(2), 1);
  EXPECT_EQ(d->textAt(3), png);
  EXPECT_EQ(d->textAt(4), "/a/Writer.desktop");
  EXPECT_EQ(d->int32At(5), 0);
  // Separators do nothing; no answer from the desktop leaves the list empty.
  pages().openWithMenuActions(1);
  EXPECT_EQ(sent.size(), 1u);
  apps.forFile = [](const std::string&) { return std::vector<std::string>{}; };
  pages().applications = apps;
  EXPECT_TRUE(pages().viewTextWithMenu().empty());
}

TEST_F(VtWindowTest, ThumbnailsOfRealFiles) {
  const std::string tif = sandbox.path("docs/three.tif"), pdf = sandbox.path("docs/two.pdf");
  writeTiff(tif, 3);
  writePdf(pdf, 2);
  // The last argument limits the work to the first page: the same three-page file gives three
  // pictures without it and one with it.
  EXPECT_EQ(createThumbnailAtPath(tif, 102, false).size(), 3u);
  EXPECT_EQ(createThumbnailAtPath(tif, 102, true).size(), 1u);
  const auto pdfPages = createThumbnailAtPath(pdf, 102, false);
  ASSERT_EQ(pdfPages.size(), 2u);
  // The size passed in bounds the longer side, and the other follows from the page's proportions.
  EXPECT_EQ(std::max(pdfPages[0]->width, pdfPages[0]->height), 102);
  const auto rtf = createThumbnailAtPath(file("n.RTF", "{\\rtf1 a}"), 56, true);
  ASSERT_EQ(rtf.size(), 1u);
  // Text files are not drawn; they get a fixed icon, marked as such, whose side does not depend on
  // the size asked for.
  EXPECT_TRUE(rtf[0]->icon);
  EXPECT_EQ(rtf[0]->width, kVtTextIconSide);
  const auto broken = createThumbnailAtPath(file("broken.pdf", "%PDF-1.4 nothing"), 102, false);
  // An unreadable PDF still yields one icon, so it has something to show. A missing file, tested
  // below, yields an empty list.
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_TRUE(broken[0]->icon);
  EXPECT_EQ(broken[0]->width, kVtEmptyPDFIconSide);
  EXPECT_TRUE(createThumbnailAtPath(sandbox.path("docs/gone.png"), 56, true).empty());
  // A file that vanishes before its thumbnail is made leaves its cell without a picture.
  const std::string gone = file("gone.png");
  window.buildVtFileList({gone, tif}, false, 2);
  // The cell is kept although there is no picture for it. Leaving it out would shift the cells
  // that follow against the file list.
  EXPECT_FALSE(files().itemCellList()[0].cellImage);
  EXPECT_TRUE(files().itemCellList()[1].cellImage);
}

TEST_F(VtWindowTest, LongListsAndNamesThatAreNotUTF8AreListed) {
  // Five thousand paths, most gone: every one gets its cell, the strip scrolls to the first.
  std::vector<std::string> list;
  for (int i = 0; i < 5000; ++i) list.push_back(sandbox.path("gone/" + std::to_string(i) + ".png"));
  // Bytes that form no valid UTF-8 must reach the file system unchanged. A round trip through a
  // Unicode string would replace them, and the file would no longer be found.
  const std::string odd = sandbox.path("docs/\xff\xfe name.tif");
  writeTiff(odd, 2);
  list[4999] = odd;
  window.buildVtFileList(list, false, 2);
  ASSERT_EQ(files().itemCellList().size(), 5000u);
  EXPECT_EQ(files().stripHeight(), 5000.0 * 64 + 8);
  // The strip is 320008 high, so showing its top means a visible position of 320008 - 320 =
  // 319688. Position 0 would be the last file.
  EXPECT_EQ(files().visibleY(), files().stripHeight() - view.mainHeight);
  EXPECT_FALSE(view.buttonsHidden);
  // The last one, named in bytes that are not UTF-8, shows its pages and its path as given.
  files().setSpecifiedSelectedItemToVisible(4999);
  // The visible position is the height of the lower edge of the area shown, here brought to the
  // last cell's own lower edge.
  EXPECT_EQ(files().visibleY(), VtMainNavView::cellRectAt(4999, files().stripHeight()).y);
  files().setContainerHeight(view.mainHeight);
  const DsRect last = VtMainNavView::cellRectAt(4999, files().stripHeight());
  files().mouseDown(last.x + 5, last.y + 5);
  EXPECT_EQ(window.currentFileIndex(), 4999);
  EXPECT_EQ(view.path, odd);
  EXPECT_EQ(pages().extensionThumbListCount(), 2);
  EXPECT_TRUE(files().itemCellList()[4999].cellImage);
}

TEST_F(VtWindowTest, ThumbnailsAreRenewedAfterATurn) {
  const std::string tif = sandbox.path("docs/three.tif"), pdf = sandbox.path("docs/two.pdf");
  writeTiff(tif, 3);
  writePdf(pdf, 2);
  window.buildVtFileList({tif, pdf}, false, 2);
  auto turned = std::make_shared<VtImage>();
  turned->width = 7;
  turned->height = 9;
  // One value for each pixel: 7 * 9 = 63. The odd size also keeps it from being mistaken for a
  // thumbnail made from the file.
  turned->pixels.assign(63, 0xFF00FF00u);
  nav().canvasThumbnail = [&] { return turned; };
  // Sends the update as a notification, the way it reaches the bar. Type 2 takes the picture from
  // the image canvas and type 1 renders PDF pages.
  auto post = [](int type, int whole) {
    suite::plist::Dict info;
    info.set("updateType", suite::plist::Value(type));
    info.set("wholePage", suite::plist::Value(whole));
    NotificationCenter::workspaceCenter().post(kVtNavbarUpdateThumbnail, nullptr, std::move(info));
  };
  // The image canvas's picture goes to the selected page and, for page 0, to the file's cell.
  post(2, -1);
  // Compares shared pointers, so it checks that this very object was put in the cell and not
  // merely one that looks alike.
  EXPECT_EQ(pages().extensionThumbList()[0].thumbImage, turned);
  EXPECT_EQ(files().itemCellList()[0].cellImage, turned);
  const DsPoint second = pageCentre(1);
  pages().mouseDown(second.x, second.y);
  // A copy with equal pixels but another address, which lets the pointer comparisons below tell
  // the two apart.
  auto other = std::make_shared<VtImage>(*turned);
  nav().canvasThumbnail = [&] { return other; };
  post(2, -1);
  EXPECT_EQ(pages().extensionThumbList()[1].thumbImage, other);
  // The file's cell shows page 0, so an update for the second page must leave it alone.
  EXPECT_EQ(files().itemCellList()[0].cellImage, turned);
  // Every page of a PDF, page 0 also to the file's cell; unknown types do nothing.
  clickFile(1);
  int pageCount = 2;
  window.pages().pdfPageCount = [&] { return pageCount; };
  std::vector<int> rendered;
  nav().pdfPageThumbnail = [&](int page) {
    rendered.push_back(page);
    return turned;
  };
  post(1, 1);
  EXPECT_EQ(rendered, (std::vector<int>{0, 1}));
  EXPECT_EQ(files().itemCellList()[1].cellImage, turned);
  // Type 7 is unknown, and the count of rendered pages stays at two.
  post(7, 1);
  EXPECT_EQ(rendered.size(), 2u);
}

TEST_F(VtWindowTest, DeleteKeysGoToTheCanvas) {
  int deleted = 0;
  window.pages().deleteSelectedAnnotation = [&] { ++deleted; };
  // 127 is the ASCII delete character and 0xF728 the code AppKit uses for forward delete. The
  // result tells whether the key was used, so other keys can go on to someone else.
  EXPECT_TRUE(window.keyDown(127));
  EXPECT_TRUE(window.keyDown(0xF728));
  EXPECT_FALSE(window.keyDown('a'));
  EXPECT_FALSE(window.keyDown(0));
  EXPECT_EQ(deleted, 2);
}

}  // namespace

namespace {

TEST_F(VtWindowTest, TheToolbarFollowsTheKindAndAChangeIsRememberedAcrossARestart) {
  VtToolbarController& t = window.toolbar();
  // The three lists are filled explicitly, which makes the expectations independent of any stored
  // choice.
  t.vtImagePageToolbarItems = VtToolbarController::decideToolbarItems(true, kVtKindImage, false);
  t.vtPDFPageToolbarItems = VtToolbarController::decideToolbarItems(true, kVtKindPDF, false);
  t.vtOCRPageToolbarItems = VtToolbarController::decideToolbarItems(true, kVtKindText, false);
  const std::string png = file("a.png"), pdf = file("b.pdf");
  window.buildVtFileList({png, pdf}, false, 2);
  EXPECT_EQ(t.items(), t.vtImagePageToolbarItems);
  // Merging needs more than one file: it is enabled here with two and disabled for the single-file
  // window below.
  EXPECT_TRUE(window.validateToolbarItem("Merge"));
  EXPECT_FALSE(window.validateToolbarItem("NextPage")) << "no PDF page";
  ASSERT_TRUE(t.removeItem("RotateL"));
  // A copy taken after the removal. Switching kinds replaces the live items, so they could not
  // serve as the reference later.
  std::vector<std::string> expected = t.items();
  clickFile(1);
  // The removal touched only the picture's list. The PDF keeps its own, and returning to the
  // picture brings the shortened one back.
  EXPECT_EQ(t.items(), t.vtPDFPageToolbarItems);
  clickFile(0);
  EXPECT_EQ(t.items(), expected);
  window.saveCustomToolbarItems();
  // Gives up the first window's database before a second controller is opened on the same settings
  // folder.
  window.closeVtDBManager();

  VtWindowController again{settings, false};
  again.accept = [](const std::string&) { return true; };
  again.systemLanguageID = [] { return 5; };
  again.awakeFromNib();
  again.buildVtFileList({png}, false, 2);
  EXPECT_EQ(again.toolbar().items(), expected);
  EXPECT_FALSE(again.validateToolbarItem("Merge")) << "one file";
  EXPECT_EQ(again.toolbar().vtPDFPageToolbarItems, t.vtPDFPageToolbarItems);
}

}  // namespace

namespace {

TEST_F(VtWindowTest, ToolbarOperationsReachTheShownPage) {
  std::vector<int> codes;
  std::vector<std::pair<int, int>> commands;
  std::vector<double> scales;
  std::vector<std::pair<double, int>> filters;
  bool mayRemove = false;
  int pdfPage = 2, fieldRefreshes = 0;
  VtPageSeams& p = window.pages();
  p.receiveToolbarAction = [&](int code) { codes.push_back(code); };
  p.needRemoveAnnotations = [&] { return mayRemove; };
  p.handleActionsFromToolBarOrMenu = [&](int command, int tag) { commands.emplace_back(command, tag); };
  p.setPDFPageIndexField = [&] { ++fieldRefreshes; };
  p.currentPDFIndex = [&] { return pdfPage; };
  p.pdfPageCount = [] { return 12; };
  p.setZoomScales = [&](double s) { scales.push_back(s); };
  p.applyFilterToImage = [&](double v, int type) { filters.emplace_back(v, type); };
  window.buildVtFileList({file("a.png"), file("b.pdf")}, false, 2);
  ASSERT_EQ(window.currentFileType(), kVtKindImage);

  // Declining to remove the stored annotations leaves image and flag alone.
  window.setCurrentFileChanged(false);
  window.rotateLeftOrRight(1);
  window.flipImage(0);
  EXPECT_TRUE(codes.empty());
  EXPECT_FALSE(window.currentFileChanged());
  window.invertImage();  // never asks
  EXPECT_EQ(codes, (std::vector<int>{kVtImageInvert}));
  EXPECT_TRUE(window.currentFileChanged());
  mayRemove = true;
  window.rotateLeftOrRight(1);
  window.rotateLeftOrRight(0);
  window.flipImage(1);
  window.removeImageNoise();
  // The leading 1 is the earlier inversion. Then rotating gives 5 for argument 1 and 4 for
  // argument 0, flipping with 1 gives 3, and noise removal gives 6.
  EXPECT_EQ(codes, (std::vector<int>{1, 5, 4, 3, 6}));

  window.setCurrentFileChanged(false);
  window.changeSliderValue(kVtFilterZoom, 2);
  EXPECT_FALSE(window.currentFileChanged()) << "zooming changes nothing in the file";
  window.changeSliderValue(kVtFilterHue, 0.3);
  EXPECT_TRUE(window.currentFileChanged());
  // For a picture the zoom slider goes through the same filter call as the colours; only the
  // changed flag treats it differently.
  EXPECT_EQ(filters, (std::vector<std::pair<double, int>>{{2, kVtFilterZoom}, {0.3, kVtFilterHue}}));

  clickFile(1);
  ASSERT_EQ(window.currentFileType(), kVtKindPDF);
  // Showing the PDF may itself have sent commands or refreshed the field, so both records are
  // emptied before counting.
  commands.clear();
  fieldRefreshes = 0;
  window.rotateLeftOrRight(1);
  window.forwardOrBackward(0);
  window.nextOrPreviousPage(1);
  window.switchToPageIndex(7);
  // The pairs are command and argument. The user's page 7 is passed on as index 6, because pages
  // are counted from 0 inside.
  EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{3, 1}, {1, 0}, {2, 1}, {5, 6}}));
  EXPECT_EQ(fieldRefreshes, 3);
  // The index 2 is shown as page 3. The fake page does not react to the commands, so the text
  // stays there in spite of the page changes above.
  EXPECT_EQ(window.pdfPageIndexText(), "3/12");
  for (double v : {-10.0, -5.0, 3.0}) window.changeSliderValue(kVtFilterZoom, v);
  // The slider turned back into a scale: -5 gives 1 - 0.5 = 0.5 and 3 gives 4. At -10 the formula
  // would reach 0, so the scale is held at 0.1.
  EXPECT_EQ(scales, (std::vector<double>{0.1, 0.5, 4}));
}

}  // namespace

namespace {

TEST_F(VtWindowTest, SplitAndMergeEntriesProposeTheCurrentNameAndWriteOnlyOnOK) {
  const std::string a = sandbox.path("docs/a.pdf"), b = sandbox.path("docs/b.pdf");
  writePdf(a, 2);
  writePdf(b, 3);
  std::vector<std::string> splits, alerts;
  window.pages().splitCurrentPDFFile = [&](const std::string& base) { splits.push_back(base); };
  // The presenter is shared beyond this test and captures a local vector. The previous one is kept
  // and put back at the end, before that vector is gone.
  auto old = suite::ui::setAlertPresenter([&](const suite::ui::Alert& alert) {
    alerts.push_back(alert.messageKey);
    return 1;
  });
  window.buildVtFileList({a, b}, false, 2);
  // The argument chooses the operation, 1 for merging and 0 for splitting, and the result is the
  // name to propose. The choice is kept until the panel's answer comes in.
  EXPECT_EQ(window.splitOrMerge(1), a);
  window.splitOrMergeDidEnd(0, sandbox.path("docs/m.pdf"));
  EXPECT_FALSE(std::filesystem::exists(sandbox.path("docs/m.pdf"))) << "cancelled";
  // An ending other than pdf is replaced, so m.txt is written as m.pdf. The result holds both
  // files, 2 + 3 = 5 pages.
  window.splitOrMergeDidEnd(1, sandbox.path("docs/m.txt"));
  auto merged = suite::pdf::Document::open(sandbox.path("docs/m.pdf"));
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->pageCount(), 5);
  EXPECT_EQ(window.splitOrMerge(0), a);
  EXPECT_EQ(window.splitMergeFlag(), 0);
  window.splitOrMergeDidEnd(1, sandbox.path("docs/part.pdf"));
  // Splitting writes several files, so it is given the name without its ending, as a base for
  // theirs.
  EXPECT_EQ(splits, (std::vector<std::string>{sandbox.path("docs/part")}));
  // After a split the flag goes back to 1, the value for merging.
  EXPECT_EQ(window.splitMergeFlag(), 1);
  EXPECT_TRUE(alerts.empty());
  suite::ui::setAlertPresenter(old);
}

}  // namespace

namespace {

TEST_F(VtWindowTest, ToolControlsSlidersAndTheLineWidthReachTheCanvasAndTheSettings) {
  std::vector<int> tools, stamps, pdfTools, menuTools;
  std::vector<std::string> canvas;
  std::vector<float> widths;
  std::vector<std::vector<std::string>> popups;
  struct StampView : RecordingView {
    std::vector<std::vector<std::string>>* popups = nullptr;
    bool lineWidthShown = false;
    void popUpStampMenu(const std::vector<std::string>& t) override { popups->push_back(t); }
    void showLineWidthPanel(bool shown) override { lineWidthShown = shown; }
  } stampView;
  stampView.popups = &popups;
  // This view is a local and the window outlives it, so the fixture's view is set again at the end
  // of the test.
  window.setView(&stampView);
  VtPageSeams& p = window.pages();
  p.setCurrentMouseTool = [&](int t) { tools.push_back(t); };
  p.setSelectedStampIndex = [&](int i) { stamps.push_back(i); };
  p.setAnnotationType = [&](int t) { pdfTools.push_back(t); };
  p.markImageProcessStatus = [&] { canvas.push_back("undo step"); };
  p.setFiltersDefaultValue = [&] { canvas.push_back("defaults"); };
  p.setNewImage = [&] { canvas.push_back("redraw"); };
  p.setvtLineWidth = [&](float w) { widths.push_back(w); };
  p.applyFilterToImage = [&](double, int type) { canvas.push_back("filter " + std::to_string(type)); };
  window.setAnnotationMenuStatus = [&](int t) { menuTools.push_back(t); };
  window.stampTitles = [] { return std::vector<std::string>{"Approved", "Draft"}; };
  window.buildVtFileList({file("a.png")}, false, 2);

  // Tool control, annotation control, a menu form entry: one segment over both.
  window.selectMouseTool(true, 3);
  // The two controls act as one choice: the one not in use shows -1. The first control's segment
  // is itself the tool number.
  EXPECT_EQ(window.imageToolControls().toolModeSegment, 3);
  window.selectMouseTool(false, 2);
  EXPECT_EQ(window.imageToolControls().toolModeSegment, -1);
  EXPECT_EQ(window.imageToolControls().annoModeSegment, 2);
  window.selectImageToolsFromTextMenu(1);
  EXPECT_EQ(window.imageToolControls().annoModeSegment, -1);
  // The stamp segment asks which stamp at the mouse; the one chosen labels it.
  window.selectMouseTool(false, 5);
  EXPECT_EQ(popups, (std::vector<std::vector<std::string>>{{"Approved", "Draft"}}));
  window.selectAnnoMode(1);
  EXPECT_EQ(window.imageToolControls().stampSegmentLabel, "Draft");
  // Annotation segments follow the five tool segments: segment 2 is tool 2 + 5 = 7, and segment 5
  // is tool 10. Choosing a stamp afterwards sets its index but sends no tool again.
  EXPECT_EQ(tools, (std::vector<int>{3, 7, 1, 10}));
  EXPECT_EQ(stamps, (std::vector<int>{1}));
  EXPECT_EQ(menuTools, (std::vector<int>{3, 7, 1, 10, kVtFirstStampTag + 1}));
  window.selectPDFTools(false, 1);
  window.selectPDFToolsFromTextMenu(2);
  window.selectPDFSegmentTools(5);
  // For PDFs the annotation segments start at 3, so segment 1 is type 4. In reverse, type 5 lights
  // segment 2.
  EXPECT_EQ(pdfTools, (std::vector<int>{4, 2, 5}));
  EXPECT_EQ(window.pdfToolControls().annotationSegment, 2);

  // Colour sliders: their values, the filter, an undo step when let go.
  window.setDefaultSliderValue();
  // Saturation and contrast are factors and rest at 1; the others are offsets and rest at 0.
  const std::pair<const char*, double> defaults[] = {{"zoomSlider", 0}, {"saturationSlider", 1}, {"brightnessSlider", 0},
                                                     {"contrastSlider", 1}, {"hueSlider", 0}};
  for (auto [name, value] : defaults) EXPECT_EQ(window.sliderValue(name), value) << name;
  window.sliderChanged("contrastSlider", 1.5);
  window.sliderMouseUp("contrastSlider");
  // Sets only the sliders that are named: contrast keeps its 1.5, and the unknown key is ignored.
  // No filter is applied, as the canvas record further down shows.
  window.setSliderValue({{"hueKey", 0.25}, {"exposureKey", -1}, {"unknownKey", 9}});
  EXPECT_EQ(window.sliderValue("contrastSlider"), 1.5);
  EXPECT_EQ(window.sliderValue("hueSlider"), 0.25);
  EXPECT_EQ(window.sliderValue("exposureSlider"), -1);
  window.reSetSliderValues();
  EXPECT_EQ(window.sliderValue("contrastSlider"), 1);
  // Moving a slider applies the filter, and letting it go records one undo step for the whole
  // movement. A reset restores the defaults first, then records its step, then redraws.
  EXPECT_EQ(canvas, (std::vector<std::string>{"filter 3", "undo step", "defaults", "undo step", "redraw"}));

  // The line width panel: the stored width, slider and field following each
  // other, stored when the slider is let go; what is not a number reads as 0.
  ASSERT_TRUE(vtStoreLineWidth(window.settingFile(), 4));
  window.showOrHideLineWidth(true);
  EXPECT_TRUE(stampView.lineWidthShown);
  EXPECT_EQ(window.lineWidthField(), 4);
  window.lineWidthSliderChanged(6.8);
  // The fraction is cut off, not rounded, so 6.8 becomes 6.
  EXPECT_EQ(window.lineWidthField(), 6);
  window.sliderMouseUp("lineWidthSlider");
  EXPECT_EQ(vtReadLineWidth(window.settingFile()), 6);
  window.lineWidthFieldChanged("9");
  EXPECT_EQ(window.lineWidthSlider(), 9);
  window.lineWidthFieldChanged("wide");
  EXPECT_EQ(window.lineWidthField(), 0);
  window.lineWidthFieldChanged("1e300");
  window.sliderMouseUp("lineWidthSlider");
  // Two widths for two releases of the slider: typing 9 or a word sends nothing by itself. The
  // huge number is held at one million, which a float can represent.
  EXPECT_EQ(widths, (std::vector<float>{6, 1e6f}));
  window.showOrHideLineWidth(false);
  EXPECT_FALSE(stampView.lineWidthShown);
  window.setView(&view);
}

TEST_F(VtWindowTest, TheMergeEntryAsksForTheNameWithTheSavePanel) {
  const std::string a = sandbox.path("docs/a.pdf"), b = sandbox.path("docs/b.pdf");
  writePdf(a, 2);
  writePdf(b, 1);
  window.buildVtFileList({a, b}, false, 2);
  suite::ui::PanelScript panels;
  // The answer is queued beforehand, because the panel is asked during the call below and expects
  // its reply at once.
  panels.answer({false, {}});
  window.toolbarItemAction("Merge");
  ASSERT_EQ(panels.requests().size(), 1u);
  EXPECT_EQ(panels.requests()[0].directory, sandbox.path("docs"));
  EXPECT_EQ(panels.requests()[0].fileName, "a.pdf");
  // Counts the directory's entries: only the two source files are there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.path("docs")), {}), 2) << "cancelled: nothing";
  panels.answer({true, {sandbox.path("docs/m.pdf")}});
  // The menu command ends in the same panel and the same merge as the toolbar item, now with a
  // confirmed name: 2 + 1 pages.
  window.perform("splitOrMerge", 1);
  auto merged = suite::pdf::Document::open(sandbox.path("docs/m.pdf"));
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->pageCount(), 3);
}

}  // namespace

namespace {

// A text view with an undo history of its own, counted.
class CountingTextView : public VtOCRView {
 public:
  // Loading a text is no edit, so it clears the steps. This is what leaves a newly loaded file
  // unedited.
  void setRichText(const VtRichText& t) override {
    text = t;
    steps = 0;
  }
  VtRichText richText() const override { return text; }
  void setHtml(const std::string&, const std::string&) override { steps = 0; }
  std::string html() const override { return {}; }
  bool printToPDF(const std::string&) override { return false; }
  bool canUndo() const override { return steps > 0; }
  bool canRedo() const override { return redoable > 0; }
  // One step moves from the undo count to the redo count, and redo moves it back. Neither checks
  // for zero, so canUndo or canRedo has to be asked first.
  void undo() override { --steps, ++redoable; }
  void redo() override { ++steps, --redoable; }
  void removeAllUndoActions() override { steps = redoable = 0; }
  VtRichText text;
  int steps = 0, redoable = 0;
};

TEST_F(VtWindowTest, TheTextPageKeepsItsOwnUndoHistoryAndMarksTheWindowEditedWhileItCanUndo) {
  CountingTextView textView;
  window.vtOCRPageController().setVtOCRView(&textView);
  // Replaces the recording callback with the real text page controller, so that choosing the file
  // does fill the view.
  window.pages().loadTextFile = [this](const std::string& f) { window.vtOCRPageController().loadTextFile(f); };
  const std::string rtf = file("result.rtf", "{\\rtf1 recognised {\\b words}}");
  window.buildVtFileList({rtf, file("a.png")}, false, 2);
  ASSERT_EQ(window.selectedTab(), kVtOCRPage);
  EXPECT_EQ(textView.text.plainText(), "recognised words");
  EXPECT_EQ(window.editedState(), std::optional<bool>(false)) << "a loaded file starts without undo steps";
  textView.steps = 2;  // two edits
  EXPECT_EQ(window.editedState(), std::optional<bool>(true));
  EXPECT_TRUE(window.canUndo(VtUndoTarget::ocrTextView));
  EXPECT_FALSE(window.canUndo(VtUndoTarget::imageCanvas)) << "the canvas's history is another";
  // The target picks the history. With no step on the canvas this does nothing, and it must not
  // fall through to the text.
  window.undo(VtUndoTarget::imageCanvas);
  EXPECT_EQ(textView.steps, 2);
  window.undo(VtUndoTarget::ocrTextView);
  window.undo(VtUndoTarget::ocrTextView);
  EXPECT_EQ(window.editedState(), std::optional<bool>(false));
  EXPECT_TRUE(window.canRedo(VtUndoTarget::ocrTextView));
  // Another page shown: the text page says nothing of the window's state.
  clickFile(1);
  EXPECT_EQ(window.selectedTab(), kVtImagePage);
  textView.steps = 1;
  EXPECT_NE(window.editedState(), std::optional<bool>(true)) << "the picture's own state counts there";
  // The text view is a local, so the controller must let go of it before the test ends.
  window.vtOCRPageController().setVtOCRView(nullptr);
}

}  // namespace

namespace {

TEST_F(VtWindowTest, APDFPageChangeMovesThePageFieldAndTheStripsSelection) {
  const std::string pdf = sandbox.path("docs/three.pdf");
  writePdf(pdf, 3);
  int page = 0, fieldChanges = 0;
  std::vector<std::pair<int, int>> commands;
  VtPageSeams& p = window.pages();
  p.currentPDFIndex = [&] { return page; };
  p.pdfPageCount = [] { return 3; };
  // The fake document follows the go-to-page command alone, which lets the page text and the strip
  // be checked against a page that really moved.
  p.handleActionsFromToolBarOrMenu = [&](int command, int tag) {
    commands.emplace_back(command, tag);
    if (command == VtWindowController::kGoToPageCommand) page = tag;
  };
  window.pageIndexFieldChanged = [&] { ++fieldChanges; };
  window.buildVtFileList({pdf, file("a.png")}, false, 2);
  ASSERT_EQ(window.currentFileType(), kVtKindPDF);
  ASSERT_EQ(pages().extensionThumbListCount(), 3);
  commands.clear();
  fieldChanges = 0;
  window.pdfPageChanged(2);
  // The event leads to exactly one command, with the page index passed on unchanged.
  EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{VtWindowController::kGoToPageCommand, 2}}));
  EXPECT_EQ(window.pdfPageIndexText(), "3/3");
  EXPECT_EQ(fieldChanges, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pages().extensionThumbList()[static_cast<std::size_t>(i)].isSelected, i == 2) << i;
  // A picture's pages are not the PDF's: its strip keeps its own selection.
  clickFile(1);
  ASSERT_EQ(window.currentFileType(), kVtKindImage);
  const int selected = pages().selectedItemIndex();
  // The PDF's page is still index 2 here. Applying it without checking the kind would select a
  // page that has nothing to do with the picture.
  window.setPDFPageIndexField();
  EXPECT_EQ(pages().selectedItemIndex(), selected);
}

}  // namespace

TEST_F(VtWindowTest, AShownResultIsOfferedForSavingWhenLeftAndOnlyThen) {
  const std::string png = file("scan.png");
  window.pages().loadTextFile = [this](const std::string& f) { window.vtOCRPageController().loadTextFile(f); };
  window.buildVtFileList({png}, false, 4);
  suite::ui::AlertScript alerts;
  suite::ui::PanelScript panels;
  // No result shown: nothing asked.
  window.whetherToSaveAsOCRResult();
  EXPECT_TRUE(alerts.alerts().empty());
  // Without a stored result this sends the request; the next call delivers its answer and brings
  // up the result page.
  window.switchToOCRPageForOCRResult();
  window.switchToOCRPageForOCRResult(sandbox.write("results/scan-TempOCR0.rtf", "{\\rtf1 hi}"));
  ASSERT_TRUE(window.isCurrentOCRResultView());
  // Declined: no panel.
  alerts.answer(suite::ui::NSAlertAlternateReturn);
  window.whetherToSaveAsOCRResult();
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].messageKey, "SaveAsMsg");
  EXPECT_EQ(alerts.alerts()[0].defaultButtonKey, "SaveAsOK");
  EXPECT_TRUE(panels.requests().empty());
  // Accepted: the text Save As panel (what the text page writes is its own test's).
  alerts.answer(suite::ui::NSAlertDefaultReturn);
  panels.answer({true, {sandbox.path("kept.rtf")}, std::nullopt, 1, std::nullopt});
  // The test never sets this callback, so it is the window controller's own, and it asks the same
  // question before opening the panel.
  window.pages().saveAsOCRResult();
  // At least two, since saving may raise alerts of its own after the question.
  ASSERT_GE(alerts.alerts().size(), 2u);
  EXPECT_EQ(alerts.alerts()[1].messageKey, "SaveAsMsg");
  ASSERT_EQ(panels.requests().size(), 1u);
  ASSERT_TRUE(panels.requests()[0].formatPopUp);
  EXPECT_EQ(panels.requests()[0].formatPopUp->titles.front(), "PDF");
  // It starts beside the picture, under the picture's name.
  EXPECT_EQ(panels.requests()[0].directory, std::filesystem::path(png).parent_path().string());
  // The name comes from the picture, not from the temporary result file, and its ending from PDF,
  // the first format offered.
  EXPECT_EQ(panels.requests()[0].fileName, "scan.pdf");
}
