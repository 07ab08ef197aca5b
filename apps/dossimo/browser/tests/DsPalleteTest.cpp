// The document palette: strip and cell geometry, drop placement, the
// sender (folder, PDF, mail through a stand-in mail program, recognition
// through a stand-in helper) and the controller's commands.
#include "apps/dossimo/browser/DsPalleteMatrix.h"
#include "apps/dossimo/browser/DsPalleteMatrixCell.h"
#include "apps/dossimo/browser/DsPalleteSender.h"
#include "apps/dossimo/browser/DsPalleteSettingWindowController.h"
#include "apps/dossimo/browser/DsPalleteViewController.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsImageSourceItem.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "apps/dossimo/core/tests/FakeOCRHelper.h"
#include "platform/events/RunLoop.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/tests/TextPdf.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace files = suite::files;
namespace plist = suite::plist;
using namespace std::chrono_literals;

namespace {

DsSourceItemPtr item(const std::string& path) { return DsSourceItemFactory::defaultSourceItemFactory().createSourceItem(path); }

// The members keep the order of the paths. The files need not exist, which lets the geometry tests
// use made-up names.
std::shared_ptr<DsStackSoureItem> stackOf(const std::vector<std::string>& paths) {
  auto s = DsStackSoureItem::make();
  for (const auto& p : paths) s->addItem(item(p));
  return s;
}

// Returns -1 when the document can't be opened, so a missing or damaged PDF never passes for one
// with the expected number of pages.
int pdfPages(const std::string& path) {
  auto d = suite::pdf::Document::open(path);
  return d ? d->pageCount() : -1;
}

// The steps share one matrix, and each starts from the state the one before it left: the drag
// state first, then the selection. Reordering them changes the expected values.
TEST(DsPalleteMatrixTest, GeometryAndDropPlacement) {
  // Cells are 90 wide with a gap of 4 and a margin of 15, so they start at 15, 109 and 203. Three
  // of them need 15 + 3 × 90 + 2 × 4 + 15 = 308, and a wider view of 500 wins over that.
  EXPECT_EQ(DsPalleteMatrix::cellFrameAtRow(0, 0), (DsRect{15, 15, 90, 110}));
  EXPECT_EQ(DsPalleteMatrix::cellFrameAtRow(0, 1).x, 109);
  EXPECT_EQ(DsPalleteMatrix::cellFrameAtRow(0, 2).x, 203);
  EXPECT_EQ(DsPalleteMatrix::sizeToCells(3, 100), 308);
  EXPECT_EQ(DsPalleteMatrix::sizeToCells(3, 500), 500);

  DsPalleteMatrix m;
  m.restructWithItems({item("/x/a.jpg"), item("/x/b.jpg"), item("/x/c.jpg")});
  const DsRect f = DsPalleteMatrix::cellFrameAtRow(0, 1);
  const double y = f.y + 50;
  // Cell 2 is 90 wide, so a quarter is 22.5: 10 lies in the first, 30 in the second, 60 in the
  // third and 80 in the last. The second quarter and the empty area keep the ring only because the
  // step at 60 has just set it.
  struct Step {
    double d;  // pointer x from cell 2's left edge; <0: the empty area after the cells
    DsRect line;
    int index;
    bool stack;
  } steps[] = {
      {10, {f.x - 2, f.y, 0, f.height}, 1, false},            // left quarter: line 2 px left, before
      {80, {f.x + f.width + 2, f.y, 0, f.height}, 2, false},  // right quarter: after
      {60, f, 1, true},                                       // third quarter: ring, stack
      {30, f, 1, true},                                       // second quarter keeps the ring
      {-1, f, 3, true},                                       // empty area: index = count, ring kept
  };
  for (const Step& s : steps) {
    // The third cell ends at 293, so the pointer for the empty area is at 323, and a drop there
    // inserts at index 3, after the last cell.
    const DsPoint p{s.d < 0 ? DsPalleteMatrix::cellFrameAtRow(0, 2).maxX() + 30 : f.x + s.d, y};
    EXPECT_EQ(m.draggingUpdated(p, true), DsPalleteMatrix::DragOperation::move) << s.d;
    EXPECT_EQ(m.devideLineRect(), s.line) << s.d;
    EXPECT_EQ(m.insertIndex(), s.index) << s.d;
    EXPECT_EQ(m.dragShouldStack(), s.stack) << s.d;
  }
  // A selected cell refuses; an unacceptable drop refuses.
  m.cells()[1]->setSelected(true);
  EXPECT_EQ(m.draggingUpdated({f.x + 10, y}, true), DsPalleteMatrix::DragOperation::none);
  EXPECT_EQ(m.draggingUpdated({f.x + 10, y}, false), DsPalleteMatrix::DragOperation::none);
  // Leaving the matrix has to clear both the line and the stacking flag, or a mark from the
  // abandoned drag would stay behind.
  m.draggingExited();
  EXPECT_EQ(m.devideLineRect(), DsRect{});
  EXPECT_FALSE(m.dragShouldStack());

  // Shift-click deselects; a plain click on a selected cell keeps the selection.
  m.cells()[0]->setSelected(true);
  m.mouseDown({f.x + 5, y}, false);
  EXPECT_EQ(m.selectedColumns(), (std::vector<int>{0, 1}));
  m.mouseDown({f.x + 5, y}, true);
  EXPECT_EQ(m.selectedColumns(), (std::vector<int>{0}));
  // Left and Right stop at the ends.
  m.moveSelection(-1);
  EXPECT_EQ(m.selectedColumns(), (std::vector<int>{0}));
  m.selectCellAtColumn(2);
  m.moveSelection(+1);
  EXPECT_EQ(m.selectedColumns(), (std::vector<int>{2}));
  m.moveSelection(-1);
  EXPECT_EQ(m.selectedColumns(), (std::vector<int>{1}));
  // A rubber band from the empty area selects exactly the cells it touches.
  m.dragRubberBand({20, 5}, {150, 30});
  EXPECT_EQ(m.selectedColumns(), (std::vector<int>{0, 1}));
}

// The four buttons are 24 square and set around one centre: the page buttons 20 to either side of
// x 48, the stack buttons 24 above and below y 59. The thumbnail is inset by 7 on each side, so
// 90x110 becomes 76x96.
TEST(DsPalleteMatrixCellTest, ButtonsAndThumbnailRectangle) {
  const DsRect cell{15, 15, 90, 110};
  EXPECT_EQ(DsPalleteMatrixCell::stackDownButtonFrame(cell), (DsRect{48, 35, 24, 24}));
  EXPECT_EQ(DsPalleteMatrixCell::previousPageButtonFrame(cell), (DsRect{28, 59, 24, 24}));
  EXPECT_EQ(DsPalleteMatrixCell::nextPageButtonFrame(cell), (DsRect{68, 59, 24, 24}));
  EXPECT_EQ(DsPalleteMatrixCell::stackUpButtonFrame(cell), (DsRect{48, 83, 24, 24}));
  EXPECT_EQ(DsPalleteMatrixCell::recaculateImageRect({90, 110}, cell, true), (DsRect{22, 22, 76, 96}));
  // A stack of single-page pictures: only the stack buttons.
  const auto buttons = DsPalleteMatrixCell::iconButtons(stackOf({"/x/a.jpg", "/x/b.jpg"}), cell);
  // Page buttons need more than one page, and stack buttons need a stack, which is why the single
  // picture below gets no buttons at all.
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].action, "stackUp");
  EXPECT_EQ(buttons[1].action, "stackDown");
  EXPECT_TRUE(DsPalleteMatrixCell::iconButtons(item("/x/a.jpg"), cell).empty());
}

// Provides a prepared work folder, an empty target folder, a loop that stands for the main thread,
// and helpers that make documents and settings. PATH belongs to the whole process, so the value
// saved here is put back after each test.
class DsPalleteTest : public suite::test::SandboxTest {
 protected:
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  suite::events::RunLoop loop;
  // getenv returns null for an unset variable, and a std::string must not be built from null,
  // hence the test first.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::string target;

  void SetUp() override {
    suite::ui::setProgramName("Dossimo");
    env.initDsWorkDir();
    // Posted work waits in the loop until a test runs it; nothing is carried out at the moment of
    // posting.
    DsMainThread::setMainThread([this](std::function<void()> work) { loop.post(std::move(work)); });
    target = sandbox.path("target");
    files::makeFolders(target);
  }
  void TearDown() override {
    // The handler captures this fixture, so it is removed before the loop it posts to is
    // destroyed.
    DsMainThread::setMainThread({});
    ::setenv("PATH", oldPath.c_str(), 1);
  }
  // Writes one plain colour at 40 by 30, which is why the pixel vector holds 1200 values. The
  // check is an EXPECT because an ASSERT can't be used in a function that returns a value.
  std::string picture(const std::string& rel) {
    const std::string p = sandbox.path(rel);
    files::makeFolders(files::parentPath(p));
    EXPECT_TRUE(suite::imageio::writeImage(p, {40, 30, std::vector<std::uint32_t>(1200, 0xff336699)}));
    return p;
  }
  // Makes one page per string, so the length of the list is the page count to expect later.
  std::string pdf(const std::string& rel, std::vector<std::string> pages = {"Page"}) {
    return sandbox.write(rel, suite::pdf::test::textPdf(pages));
  }
  // The defaults describe a plain copy into the folder. convert turns PDF on, multi 1 makes one
  // PDF per item and 0 a single PDF of all items, ocr 1 takes the recognition route, and type 1
  // sends by mail instead of to the folder.
  static plist::Dict settings(const std::string& folder, int convert = 0, int multi = 0, int ocr = 0, int type = 0) {
    plist::Dict d;
    d.set("folderPath", folder);
    d.set("convertPDF", convert);
    d.set("sendType", type);
    d.set("mailName", "Mail");
    plist::Dict o;
    o.set("Multi_PDFMatrix", multi);
    o.set("PDFSizeMatrix", 0);
    o.set("OCRMatrix", ocr);
    d.set("PDFOption", o);
    return d;
  }
  // A directory iterator gives names in no fixed order, so they are sorted before being compared
  // with a list.
  std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Uses a new sender for each call, so no items or results carry over from one send to the next.
  // It returns the sender's code, where 0 means that the checks passed.
  int send(const plist::Dict& s, std::vector<DsSourceItemPtr> items) {
    DsPalleteSender sender(s);
    sender.setItems(std::move(items));
    return sender.send();
  }
};

TEST_F(DsPalleteTest, SenderToAFolder) {
  const std::string p1 = picture("src/p1.png"), p2 = picture("src/p2.png"), p3 = picture("src/p3.png");
  // A stack of three pages: three copies, originals untouched.
  EXPECT_EQ(send(settings(target), {stackOf({p1, p2, p3})}), 0);
  EXPECT_EQ(listing(target), (std::vector<std::string>{"p1.png", "p2.png", "p3.png"}));
  EXPECT_TRUE(files::exists(p1));
  // PDF on, one per item: the stack becomes one PDF named after its current page.
  const std::string perItem = sandbox.path("perItem");
  files::makeFolders(perItem);
  auto stack = stackOf({p1, p2, p3});
  EXPECT_EQ(send(settings(perItem, 1, 1), {stack}), 0);
  // The picture names start with p and a digit, so the first two characters of the current page's
  // file name are its base name.
  EXPECT_EQ(listing(perItem), std::vector<std::string>{files::fileName(stack->path()).substr(0, 2) + ".pdf"});
  EXPECT_EQ(pdfPages(files::joinPath(perItem, listing(perItem).front())), 3);
  // A JPEG and a PDF as one PDF into a folder that holds that name: the unique suffix, no work folder left.
  const std::string one = sandbox.path("one");
  files::makeFolders(one);
  sandbox.write("one/photo.pdf", "mine");
  const std::string jpg = sandbox.path("src/photo.jpg");
  ASSERT_TRUE(suite::imageio::writeImage(jpg, {40, 30, std::vector<std::uint32_t>(1200, 0xff996633)}));
  // The picture gives one page and the document two, so the joined PDF has three. It takes its
  // name from the first item, and since photo.pdf is there already it becomes photo_1.pdf.
  EXPECT_EQ(send(settings(one, 1, 0), {item(jpg), item(pdf("src/doc.pdf", {"A", "B"}))}), 0);
  EXPECT_EQ(listing(one), (std::vector<std::string>{"photo.pdf", "photo_1.pdf"}));
  EXPECT_EQ(suite::test::readAll(files::joinPath(one, "photo.pdf")), "mine");
  EXPECT_EQ(pdfPages(files::joinPath(one, "photo_1.pdf")), 3);
  EXPECT_TRUE(listing(*DsUtility().getTempFolder()).empty());

  // The checks: an unsupported file with PDF on, a missing folder, a read-only folder.
  const std::string zip = sandbox.write("src/pack.zip", "PK");
  // Root may write in spite of the permission bits, so a folder with mode 0555 would not refuse
  // it. A folder under /proc does, and stands in when the tests run as root.
  const std::string readOnly = ::geteuid() == 0 ? "/proc/1" : sandbox.path("ro");
  if (::geteuid() != 0) {
    files::makeFolders(readOnly);
    ::chmod(readOnly.c_str(), 0555);
  }
  // The archive is sent in every case. It is refused only with PDF on (1), while a missing folder
  // gives 2 and a folder that can't be written gives 3. Sending by mail skips the folder checks
  // and so returns 0 for the same missing folder.
  struct Case {
    const char* what;
    plist::Dict settings;
    int code;
  } cases[] = {{"unsupported", settings(target, 1), 1},
               {"missing folder", settings(sandbox.path("gone")), 2},
               {"read-only folder", settings(readOnly), 3},
               {"mail needs no folder", settings(sandbox.path("gone"), 0, 0, 0, 1), 0}};
  const std::string bin = sandbox.path("bin");
  files::makeFolders(bin);
  sandbox.write("bin/xdg-email", "#!/bin/sh\nexit 0\n");
  ::chmod((bin + "/xdg-email").c_str(), 0755);
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  const auto before = listing(target);
  for (const Case& k : cases) EXPECT_EQ(send(k.settings, {item(zip)}), k.code) << k.what;
  // Compares the folder with its state before the four sends, which shows that a refused send
  // leaves no partial output behind.
  EXPECT_EQ(listing(target), before);
}

// Stops four kinds of send at the same point and checks what arrived, what is kept and what was
// reported. The output is cut by file but the items are kept whole: a.png has been copied, yet its
// stack remains unsent together with c.
TEST_F(DsPalleteTest, AStoppedSendKeepsTheItemsItDidNotReach) {
  const std::string a = picture("src/a.png"), b = picture("src/b.png"), c = picture("src/c.png");
  const std::string bin = sandbox.path("bin"), mailLog = sandbox.path("mail.log");
  files::makeFolders(bin);
  sandbox.write("bin/xdg-email", "#!/bin/sh\necho \"$@\" >> '" + mailLog + "'\n");
  ::chmod((bin + "/xdg-email").c_str(), 0755);
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  // The send is stopped before its second file (a stack of a and b, then c).
  struct Case {
    const char* what;
    int convert, multi, type;
    std::vector<std::string> arrived;
    std::size_t unsent;  // items kept: the stack's send was cut, so it stays
  } cases[] = {{"copies", 0, 0, 0, {"a.png"}, 2},
               {"one PDF each", 1, 1, 0, {}, 2},
               {"one PDF of all", 1, 0, 0, {}, 2},
               {"mail with PDFs", 1, 1, 1, {}, 2}};
  for (const Case& k : cases) {
    const std::string to = sandbox.path(std::string("to-") + k.what);
    files::makeFolders(to);
    DsPalleteSender sender(settings(to, k.convert, k.multi, 0, k.type));
    const std::vector<DsSourceItemPtr> items = {stackOf({a, b}), item(c)};
    sender.setItems(items);
    EXPECT_TRUE(sender.copiesOrConverts()) << k.what;
    std::vector<DsProgress> told;
    // The callback comes before each file, and its result says whether to go on. With no file done
    // it returns true; with one done it returns false, so the sender asks twice and handles one
    // file.
    sender.setProgress([&](const DsProgress& p) {
      told.push_back(p);
      return p.itemsDone < 1;
    });
    // A stop asked for by the user is no error: the code is 0 and the unsent items show what was
    // left.
    EXPECT_EQ(sender.send(), 0) << k.what;
    EXPECT_EQ(listing(to), k.arrived) << k.what;
    EXPECT_EQ(sender.unsentItems().size(), k.unsent) << k.what;
    EXPECT_TRUE(sender.failedItems().empty()) << k.what;
    ASSERT_EQ(told.size(), 2u) << k.what;
    EXPECT_EQ(told[1].itemsDone, 1u) << k.what;
    // The total counts files, not items: two in the stack and one alone make 3.
    EXPECT_EQ(told[1].itemsTotal, 3u) << k.what;
    EXPECT_EQ(told[1].bytesDone, std::filesystem::file_size(a)) << k.what;
  }
  EXPECT_FALSE(files::exists(mailLog));  // no message with part of the documents
  EXPECT_TRUE(listing(*DsUtility().getTempFolder()).empty());
  // The recognition route hands over at once: no sheet.
  DsPalleteSender ocr(settings(target, 1, 0, 1));
  ocr.setItems({item(a)});
  // A caller can ask this before sending, to know whether there is lengthy work that a progress
  // sheet should cover.
  EXPECT_FALSE(ocr.copiesOrConverts());
}

// Takes the place of the real sheet and records what it is told. With cancelAtOnce set it calls
// cancel while the sheet is being shown, so the stop is asked for before any update has come in.
struct FakeSheetPresenter : DsProgressPresenter {
  bool cancelAtOnce = false;
  std::string title;
  std::vector<DsProgress> updates;
  bool closed = false;
  void showSheet(const std::string& t, std::function<void()> cancel) override {
    title = t;
    if (cancelAtOnce) cancel();
  }
  void updateSheet(const DsProgress& p) override { updates.push_back(p); }
  void closeSheet() override { closed = true; }
};

TEST_F(DsPalleteTest, AFolderSendRunsUnderTheProgressSheetAndCancelKeepsTheItems) {
  const std::string a = picture("src/a.png"), b = picture("src/b.png"), c = picture("src/c.png");
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "Cancel" : "to the end");
    FakeSheetPresenter presenter;
    presenter.cancelAtOnce = cancel;
    DsProgressSheet sheet(presenter);
    // Declared before the controller, so it is destroyed after it and the pointer handed out below
    // stays valid for the controller's whole life.
    DsPalleteViewController pallete;
    pallete.setProgressSheet([&] { return &sheet; });
    std::string shown;
    pallete.setFolderShower([&](const std::string& f) { shown = f; });
    // Starts from the controller's own settings and changes the folder alone, so the remaining
    // keys keep valid values.
    plist::Dict s = pallete.palleteSettings();
    s.set("folderPath", target);
    pallete.setSettingsDialog([&](const plist::Dict&) { return s; });
    pallete.showPalleteSettingWindow();
    ASSERT_TRUE(pallete.dropFiles({a, b, c}));
    suite::ui::AlertScript alerts;
    pallete.sendAllPalleteItems();
    // The send goes on after the call has returned, so the loop has to run until the sheet is both
    // closed and no longer running. Checking the cells earlier could find the send half done.
    ASSERT_TRUE(loop.runUntil([&] { return presenter.closed && !sheet.isRunning(); }, 20s));
    EXPECT_EQ(presenter.title, "Sending documents");
    EXPECT_TRUE(alerts.alerts().empty());
    if (cancel) {
      // A cancelled send keeps all three cells, copies nothing and doesn't show the folder, so the
      // user can simply send again.
      EXPECT_EQ(pallete.palleteMatrix().numberOfCells(), 3u);
      EXPECT_TRUE(listing(target).empty());
      EXPECT_EQ(shown, "");
    } else {
      EXPECT_EQ(pallete.palleteMatrix().numberOfCells(), 0u);
      EXPECT_EQ(listing(target), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
      EXPECT_EQ(shown, target);
      // One update comes before each of the three files, with 0, 1 and 2 done, so the last one
      // says 2 and not 3.
      ASSERT_EQ(presenter.updates.size(), 3u);
      EXPECT_EQ(presenter.updates.back().itemsDone, 2u);
      files::removeAll(target);
      files::makeFolders(target);
    }
  }
}

// Two promises about files are checked here: an attachment must still be readable after send has
// returned, and a recognition request must name a PDF that isn't there yet.
TEST_F(DsPalleteTest, MailAttachmentsOutliveTheSendAndRecognitionNeverNamesAnExistingPdf) {
  const std::string p1 = picture("src/scan.png");
  // The stand-in mail program reads its attachments two seconds later.
  const std::string seen = sandbox.path("seen.log");
  // The script leaves its work in the background and exits at once, as a mail program that hands
  // over to a running window would. It writes to a .part file and renames it at the end, so the
  // wait below never reads half a log.
  sandbox.write("bin/xdg-email",
                "#!/bin/sh\n(sleep 2; for a in \"$@\"; do if [ -f \"$a\" ]; then echo \"ok $a\"; fi; done > '" + seen +
                    ".part'; mv '" + seen + ".part' '" + seen + "') &\nexit 0\n");
  ::chmod(sandbox.path("bin/xdg-email").c_str(), 0755);
  ::setenv("PATH", (sandbox.path("bin") + ":" + oldPath).c_str(), 1);
  EXPECT_EQ(send(settings(target, 1, 0, 0, 1), {item(p1)}), 0);
  // Waits at most 200 × 50 ms, which is 10 seconds, well beyond the script's two. If the log never
  // appears, the checks below fail instead of the test hanging.
  for (int i = 0; i < 200 && !files::exists(seen); ++i) std::this_thread::sleep_for(50ms);
  const std::string got = suite::test::readAll(seen);
  EXPECT_NE(got.find("ok "), std::string::npos) << got;
  EXPECT_NE(got.find("scan.pdf"), std::string::npos) << got;
  // The temporary folder is already empty although the attachments were still there, so they must
  // be kept somewhere else than in the send's work folder.
  EXPECT_TRUE(listing(*DsUtility().getTempFolder()).empty());

  // Recognition into a folder that holds scan.pdf: the request names a new PDF.
  sandbox.write("target/scan.pdf", "mine");
  // The helper has to be in place before the send, because it receives the request that the send
  // makes.
  suite::test::FakeOCRHelper helper;
  EXPECT_EQ(send(settings(target, 1, 0, 1), {item(p1)}), 0);
  const auto request = helper.next();
  ASSERT_TRUE(request.has_value());
  // The text at index 5 of the request is the destination. A missing one turns into an empty
  // string and fails the comparison rather than crashing.
  const std::string dest = request->directObject()->textAt(5).value_or("");
  EXPECT_EQ(dest, files::joinPath(target, "scan_1.pdf"));
  EXPECT_EQ(suite::test::readAll(files::joinPath(target, "scan.pdf")), "mine");
}

// Follows the two files the dialog can write, the application's preferences and the palette's
// settings, through Cancel, OK, missing language data and a damaged file. The parts build on each
// other: the language written by the first OK is the value the later part expects to find kept.
TEST_F(DsPalleteTest, SettingsDialogWritesOnlyOnOk) {
  // Two languages offered: English and German.
  const std::string data = sandbox.path("glyphon");
  sandbox.write("glyphon/wordlist/English", "x");
  sandbox.write("glyphon/wordlist/German", "x");
  plist::Dict prefs;
  // The stored number is not the position in the pop-up: 4 selects German at entry 1, and choosing
  // English at entry 0 later writes 2.
  prefs.set("ocrLanguage", 4);
  prefs.set("keepMe", "yes");
  plist::writeFile(env.dsPreferenceSettingFile(), plist::Value(prefs));
  plist::Dict stored = settings(target);
  stored.set("mailName", "Entourage");  // not installed here
  plist::writeFile(env.dsPalletSettingFile(), plist::Value(stored));
  // Both files are kept as raw bytes, so even a rewrite with the same values in another layout
  // would be noticed after Cancel.
  const std::string prefsBefore = suite::test::readAll(env.dsPreferenceSettingFile());
  const std::string palleteBefore = suite::test::readAll(env.dsPalletSettingFile());

  // Cancel after changing every control writes neither file.
  {
    DsPalleteSettingWindowController d(stored, data);
    // A stored mail program that isn't installed is left out of the menu, and the selection falls
    // back to the first entry.
    EXPECT_EQ(d.mailKindMenu, std::vector<std::string>{"Mail"});
    EXPECT_EQ(d.mailEntry, 0);
    EXPECT_EQ(d.languageEntry, 1);  // German
    d.folderPathField = sandbox.path("elsewhere");
    d.actionToMatrix(1);
    d.actionToPDFButton(true);
    d.selectOCROption(1);
    d.documentTypeEntry = 1;
    d.documentSizeEntry = 2;
    d.languageEntry = 0;
    d.cancelPalleteSetting();
    // After Cancel the dialog still returns the stored dictionary unchanged, including the name of
    // the mail program that its menu doesn't offer.
    EXPECT_EQ(d.palleteSettings(), stored);
  }
  EXPECT_EQ(suite::test::readAll(env.dsPreferenceSettingFile()), prefsBefore);
  EXPECT_EQ(suite::test::readAll(env.dsPalletSettingFile()), palleteBefore);

  // The controls' rules: PDF off disables the four pop-ups; mail disables Browse, keeps the folder.
  DsPalleteSettingWindowController d(stored, data);
  // The language pop-up needs both PDF and recognition. With PDF on and recognition off it stays
  // disabled, and switching PDF off disables it again although recognition is still chosen.
  d.actionToPDFButton(true);
  d.selectOCROption(0);
  EXPECT_TRUE(d.pdfPopUpsEnabled);
  EXPECT_FALSE(d.languageEnabled);
  d.selectOCROption(1);
  EXPECT_TRUE(d.languageEnabled);
  d.actionToPDFButton(false);
  EXPECT_FALSE(d.pdfPopUpsEnabled);
  EXPECT_FALSE(d.languageEnabled);
  d.actionToMatrix(1);
  EXPECT_FALSE(d.browseEnabled);
  EXPECT_EQ(d.folderPathField, target);

  // OK: the application's PDF options and language, the palette's keys; "Entourage" became "Mail".
  d.actionToPDFButton(true);
  d.documentTypeEntry = 1;
  d.languageEntry = 0;  // English
  d.okPalleteSetting();
  const plist::Dict wrotePrefs = [&] {
    plist::Value v;
    plist::readFile(env.dsPreferenceSettingFile(), v);
    return *v.get<plist::Dict>();
  }();
  // Entry 0 is English and is stored as 2. The unrelated keepMe key must survive, so OK has to
  // merge its values into the existing preferences instead of replacing the file.
  EXPECT_EQ(wrotePrefs.integer("ocrLanguage"), 2);
  EXPECT_EQ(wrotePrefs.string("keepMe"), "yes");
  ASSERT_NE(wrotePrefs.dict("PDFOption"), nullptr);
  EXPECT_EQ(wrotePrefs.dict("PDFOption")->integer("Multi_PDFMatrix"), 1);
  // Recognition was chosen before PDF was switched off and on again, so the 1 shows that the
  // choice outlasts the time it was disabled.
  EXPECT_EQ(wrotePrefs.dict("PDFOption")->integer("OCRMatrix"), 1);
  plist::Value pv;
  ASSERT_EQ(plist::readFile(env.dsPalletSettingFile(), pv), plist::Status::ok);
  // This is a reference into pv, which has to live as long as the checks below use it.
  const plist::Dict& wrote = *pv.get<plist::Dict>();
  EXPECT_EQ(wrote.string("mailName"), "Mail");
  EXPECT_EQ(wrote.integer("sendType"), 1);
  EXPECT_EQ(wrote.integer("convertPDF"), 1);
  EXPECT_EQ(wrote.string("folderPath"), target);

  // No language data: the pop-up stays empty and OK keeps the stored language.
  DsPalleteSettingWindowController none(stored, sandbox.path("no-data"));
  EXPECT_TRUE(none.ocrLanguages.empty());
  // With no languages there is nothing to select, so the entry is -1. OK must not use that as an
  // index or store it, and the earlier value 2 stays.
  EXPECT_EQ(none.languageEntry, -1);
  none.okPalleteSetting();
  plist::Value again;
  plist::readFile(env.dsPreferenceSettingFile(), again);
  EXPECT_EQ(again.get<plist::Dict>()->integer("ocrLanguage"), 2);

  // A damaged palette file: defaults, nothing written until OK.
  sandbox.write("bad.plist", "<?xml version=\"1.0\"?><plist><dict><key>folderPath</key>");
  // copy_file without options throws when the destination exists, so the old settings file is
  // removed first.
  files::removeAll(env.dsPalletSettingFile());
  std::filesystem::copy_file(sandbox.path("bad.plist"), env.dsPalletSettingFile());
  DsPalleteViewController pallete;
  EXPECT_EQ(pallete.palleteSettings().string("folderPath"), files::normalizePath(env.myDossimoFolder()));
  EXPECT_EQ(pallete.palleteSettings().string("mailName"), "Mail");
  // Reading defaults in place of the damaged file must not write them back; the bytes stay as they
  // were.
  EXPECT_EQ(suite::test::readAll(env.dsPalletSettingFile()), suite::test::readAll(sandbox.path("bad.plist")));
}

// Both flags start as true, so finding them false after setView proves that the controller reports
// its state as soon as a view is attached.
class RecordingPalleteView : public DsPalleteView {
 public:
  bool all = true, selected = true;
  void setSendButtons(bool a, bool s) override {
    all = a;
    selected = s;
  }
  void setNeedsDisplay() override {}
};

// Takes one controller through drops, stacking, deletions, printing and sends. The cells left by
// one part are the starting point of the next, so the expected counts depend on the order.
TEST_F(DsPalleteTest, ControllerButtonsSendsAndRefresh) {
  const std::string a = picture("src/a.png"), b = picture("src/b.png"), c = picture("src/c.png");
  DsPalleteViewController pallete;
  RecordingPalleteView view;
  pallete.setView(&view);
  EXPECT_FALSE(view.all);
  EXPECT_FALSE(view.selected);
  std::string shown;
  pallete.setFolderShower([&](const std::string& f) { shown = f; });
  // A folder among the dropped files refuses the whole drop.
  EXPECT_FALSE(pallete.dropFiles({a, sandbox.path("src")}));
  // Although the first path is a good picture, nothing is added: a drop is taken whole or not at
  // all.
  EXPECT_EQ(pallete.palleteMatrix().numberOfCells(), 0u);
  ASSERT_TRUE(pallete.dropFiles({a, b}));
  EXPECT_TRUE(view.all);
  EXPECT_FALSE(view.selected);
  // A stack of two losing a member becomes a plain item at the next refresh.
  pallete.palleteMatrix().cells()[0]->setSelected(true);
  pallete.palleteMatrix().cells()[1]->setSelected(true);
  pallete.stack();
  ASSERT_EQ(pallete.palleteMatrix().numberOfCells(), 1u);
  ASSERT_TRUE(pallete.canUnStack());
  ASSERT_TRUE(files::removeAll(b) == noErr);
  // Refreshing finds one member left in the stack and replaces the stack with that item, so the
  // cell count stays 1 while the cell's type changes.
  pallete.refresh();
  ASSERT_EQ(pallete.palleteMatrix().numberOfCells(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<DsStackSoureItem>(pallete.palleteMatrix().cells()[0]), nullptr);
  // A deleted file drops out at its folder's next write.
  ASSERT_TRUE(pallete.dropFiles({c}));
  ASSERT_EQ(pallete.palleteMatrix().numberOfCells(), 2u);
  files::removeAll(c);
  // No refresh is called here. The cell goes away only because the running loop delivers the
  // change in the folder, so the test waits for it with a limit of 20 seconds.
  ASSERT_TRUE(loop.runUntil([&] { return pallete.palleteMatrix().numberOfCells() == 1; }, 20s));

  // Unprintable files ask; Cancel prints nothing.
  const std::string zip = sandbox.write("src/pack.zip", "PK");
  ASSERT_TRUE(pallete.dropFiles({zip}));
  for (const auto& cell : pallete.palleteMatrix().cells()) cell->setSelected(true);
  {
    suite::ui::AlertScript alerts;
    // The answer is queued before print is called, because the alert takes it at the moment it
    // would appear.
    alerts.answer(suite::ui::NSAlertAlternateReturn);
    pallete.print();
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageKey, "SupportFileAlertMessage");
  }

  // A send to a missing folder keeps everything; to the target it empties the palette and shows it.
  plist::Dict s = pallete.palleteSettings();
  s.set("folderPath", sandbox.path("gone"));
  // The lambda holds s by reference, so a later change to s reaches the controller when the
  // settings window is opened again.
  pallete.setSettingsDialog([&](const plist::Dict&) { return s; });
  pallete.showPalleteSettingWindow();
  {
    suite::ui::AlertScript alerts;
    pallete.sendAllPalleteItems();
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageKey, "DestFolderNotExistMsg");
  }
  // The picture and the archive are both still there, as the missing folder was found before any
  // item was taken out.
  EXPECT_EQ(pallete.palleteMatrix().numberOfCells(), 2u);
  s.set("folderPath", target);
  pallete.showPalleteSettingWindow();
  pallete.sendAllPalleteItems();
  // This controller has no progress sheet, so the send has finished when the call returns and the
  // loop need not run.
  EXPECT_EQ(pallete.palleteMatrix().numberOfCells(), 0u);
  EXPECT_EQ(shown, target);
  EXPECT_EQ(listing(target), (std::vector<std::string>{"a.png", "pack.zip"}));
  EXPECT_TRUE(files::exists(a));
  // Once the palette is empty, sending everything has to be switched off again.
  EXPECT_FALSE(view.all);

  // A file that vanished before the send: the others go, its item stays and one alert names it.
  const std::string d = picture("src/d.png"), e = picture("src/e.png");
  ASSERT_TRUE(pallete.dropFiles({d, e}));
  // The loop isn't run after this removal, so the palette still holds the item and the send itself
  // meets the missing file.
  files::removeAll(e);
  {
    suite::ui::AlertScript alerts;
    pallete.sendAllPalleteItems();
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageKey, "DocumentPalletNotSentMsg");
    EXPECT_NE(alerts.alerts()[0].message.find("e.png"), std::string::npos);
  }
  // Only the item that failed stays; the cell of d.png is gone because its copy arrived.
  ASSERT_EQ(pallete.palleteMatrix().numberOfCells(), 1u);
  EXPECT_EQ(files::fileName(pallete.palleteMatrix().cells()[0]->path()), "e.png");
  EXPECT_TRUE(files::exists(files::joinPath(target, "d.png")));
}

}  // namespace
