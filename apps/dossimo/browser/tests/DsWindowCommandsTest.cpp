// The window's toolbar, viewer hand-off, recognition panel, hand-offs to
// other programs and the file manager, run-time libraries and cover-flow
// strip actions, over a
// recording window, with peers on the bus and stand-in programs in a
// private prefix's bin/ and lib/.
#include "apps/dossimo/browser/DsFileInfoWindowController.h"
#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/browser/DsPreferenceDialogs.h"
#include "apps/dossimo/browser/DsWindowController.h"
#include "apps/dossimo/browser/tests/FakeMainWindowView.h"

#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsFileComment.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsOCRRequest.h"
#include "apps/dossimo/core/DsPlistController.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "apps/dossimo/core/tests/FakeOCRHelper.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "platform/imageio/ImageIO.h"
#include "platform/launch/tests/FakeFileManager.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/tests/TextPdf.h"
#include "platform/plist/Plist.h"
#include "platform/process/OnDemand.h"
#include "platform/process/Process.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/Panels.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace ev = suite::events;
namespace files = suite::files;
namespace plist = suite::plist;
using namespace std::chrono_literals;

extern char** environ;

namespace {

class RecordingWindow : public FakeView {
 public:
  RecordingWindow() { frame = {10, 20, 1200, 800}; }
  int segment = -1, displayMode = 0, panelsShown = 0;
  DsScaleSlider slider;
  std::map<std::string, bool> toolbarEnabled;
  std::function<void()> cancel;
  bool panelUp = false;

  void setSwitchViewSegment(int s) override { segment = s; }
  void setScaleSlider(const DsScaleSlider& s) override { slider = s; }
  void setToolbarItemEnabled(const std::string& id, bool e) override { toolbarEnabled[id] = e; }
  void setToolbarDisplayMode(int m) override { displayMode = m; }
  void showOCRPanel(std::function<void()> onCancel) override {
    cancel = std::move(onCancel);
    panelUp = true;
    ++panelsShown;
  }
  void closeOCRPanel() override { panelUp = false; }
};

class DsWindowCommandsTest : public suite::test::SandboxTest {
 protected:
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  AppController app;
  RecordingWindow view;
  ev::RunLoop loop;
  std::string prefix, folder;

  void SetUp() override {
    suite::ui::setProgramName("Dossimo");
    env.initDsWorkDir();
    prefix = sandbox.path("prefix");
    files::makeFolders(prefix + "/bin");
    files::makeFolders(prefix + "/lib");
    ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
    folder = sandbox.path("library");
    files::makeFolders(folder);
    // Folder-watch notices run on the test's loop, as on the program's main thread.
    DsMainThread::setMainThread([this](std::function<void()> work) { loop.post(std::move(work)); });
  }
  void TearDown() override {
    DsMainThread::setMainThread({});
    ::unsetenv("SUITE_PREFIX");
  }

  std::unique_ptr<DsWindowController> open() {
    auto c = std::make_unique<DsWindowController>(app, &loop);
    c->awakeFromNib(view);
    c->reSetCurrentDirectory(folder);
    return c;
  }
  std::string file(const std::string& name, const std::string& bytes = "x") {
    return sandbox.write("library/" + name, bytes);
  }
  // Selects the items of these files (by name), nothing else.
  static void select(DsWindowController& c, const std::vector<std::string>& names) {
    DsTabViewController& t = *c.tabViewController();
    for (const auto& item : t.itemPool()->itemList()) item->setSelected(false);
    for (const auto& item : t.itemPool()->itemList())
      if (std::find(names.begin(), names.end(), files::fileName(item->path())) != names.end()) t.selectOneItem(item);
    t.updateView();
  }
  // A program in the private bin/: a shell script.
  void program(const std::string& name, const std::string& script) {
    const std::string path = prefix + "/bin/" + name;
    sandbox.write("prefix/bin/" + name, "#!/bin/sh\n" + script + "\n");
    ::chmod(path.c_str(), 0755);
  }
  void preferences(const plist::Dict& d) { plist::writeFile(env.dsPreferenceSettingFile(), plist::Value(d)); }
  // A desktop entry whose program writes each file it is given as a line of `record`.
  std::string recordingApplication(const std::string& record) {
    sandbox.write("record.sh", "#!/bin/sh\nfor f in \"$@\"; do echo \"$f\" >> '" + record + "'; done\n");
    ::chmod(sandbox.path("record.sh").c_str(), 0755);
    return sandbox.write("apps/recorder.desktop",
                         "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + sandbox.path("record.sh") + " %F\n");
  }
  // Runs the loop until the file operation under the progress sheet has ended.
  void finish(DsWindowController& c) {
    while (c.progressSheet() && c.progressSheet()->isRunning()) loop.runFor(5ms);
  }
};

TEST_F(DsWindowCommandsTest, ValidationTable) {
  file("a.jpg");
  file("b.jpg");
  auto c = open();
  struct Case {
    std::vector<std::string> selection;
    bool stackItem, stackMenu;
  } cases[] = {{{}, false, false}, {{"a.jpg"}, false, false}, {{"a.jpg", "b.jpg"}, true, true}};
  for (const Case& k : cases) {
    select(*c, k.selection);
    EXPECT_EQ(c->validateToolbarItem("Stack"), k.stackItem) << k.selection.size();
    EXPECT_EQ(c->validateToolbarMenuItem("doStack:"), k.stackMenu) << k.selection.size();
    c->checkToolbarStackStatus();
    EXPECT_EQ(view.toolbarEnabled["Stack"], k.stackItem);
  }
  // No scanner controller: nothing to acquire with; no Trigly installed.
  EXPECT_FALSE(c->validateToolbarItem("Acquire"));
  EXPECT_FALSE(c->validateToolbarItem("Trigly"));
  // One history entry: Back is off, and so is Forward.
  EXPECT_FALSE(c->validateToolbarMenuItem("backAction:"));
  EXPECT_FALSE(c->validateToolbarMenuItem("forwardAction:"));
  // The view switches: the current view's own item is off.
  c->switchToThumbnaillView();
  EXPECT_FALSE(c->validateToolbarMenuItem("switchToThumbnaillView:"));
  EXPECT_TRUE(c->validateToolbarMenuItem("switchToTileView:"));
  EXPECT_EQ(view.segment, 0);

  // Switching to the list and back leaves the slider, and so the cells, at
  // the size they had: the default at first, then the user's.
  c->doSwitchView(1);
  c->doSwitchView(0);
  EXPECT_EQ(view.slider.value, Ds_SLIDER_DEFAULT_VALUE);
  EXPECT_EQ(view.slider.maximum, Ds_SLIDER_MAX_VALUE);
  c->actionToSlider(2.0);
  c->doSwitchView(1);
  c->doSwitchView(0);
  EXPECT_EQ(view.slider.value, 2.0);

  // The slider: 0.01 below the maximum keeps the size; zoom-in reaches it.
  c->updateScaleSlideMaxValue(1.0);
  c->updateScaleSlideValue(0.5);
  double scaled = -1;
  suite::ui::ObserverRegistration slid(suite::ui::NotificationCenter::defaultCenter(),
                                       suite::ui::NotificationCenter::defaultCenter().addObserver(
                                           kDsSliderChangeNotification, c.get(),
                                           [&](const suite::ui::Notification&) { scaled = c->scaleSlider().value; }));
  EXPECT_FALSE(DsToolbar::sliderScalesTo(0.99, 1.0));
  EXPECT_TRUE(DsToolbar::sliderScalesTo(0.98, 1.0));
  c->actionToZoomIn();
  EXPECT_EQ(scaled, 1.0);
  EXPECT_EQ(view.slider.value, 1.0);
  c->actionToZoomOut();
  EXPECT_EQ(view.slider.value, view.slider.minimum);

  // View 3 with a stored height of 100 opens the strip at 208; leaving it
  // stores the strip's height before the switch.
  c->prefsUIDictionary().set("coverFlowHeight", 100.0);
  c->rememberFlowdeckViewHeight();  // stores 0: no strip yet
  plist::Dict prefs = c->prefsUIDictionary();
  prefs.set("coverFlowHeight", 100.0);
  DsPlistController().writeSettingsToPlist(prefs, DsPlistController::kUIPrefsIndex);
  c->doSwitchView(2);
  EXPECT_EQ(c->tabViewController()->flowdeckViewHeight(), 208);
  EXPECT_EQ(c->currentViewIndex(), 3);
  c->doSwitchView(0);
  plist::Value stored;
  ASSERT_EQ(plist::readFile(env.dsUIPrefsFile(), stored), plist::Status::ok);
  EXPECT_EQ(stored.get<plist::Dict>()->real("coverFlowHeight"), 208);
  EXPECT_EQ(c->currentViewIndex(), 1);
  c->teardown();
}

// Commands that hand the selection to a program not installed, and Scan
// without a scanner, are off whatever is selected and say why; installing
// the program turns them on.
TEST_F(DsWindowCommandsTest, CommandsForMissingProgramsAreOffAndSayWhy) {
  file("a.jpg");
  auto c = open();
  select(*c, {"a.jpg"});
  const auto enabled = [&](const std::string& id) {
    return id.back() == ':' ? c->validateMenuItem(id).enabled : c->validateToolbarItem(id);
  };
  const struct Case {
    const char* id;
    const char* program;  // nullptr: the scanner
  } cases[] = {{"performeOCR:", "Vistrel"}, {"OCR", "Vistrel"},   {"tessaly:", "Tessaly"},
               {"Trigly", "Trigly"},        {"reelix:", "Reelix"}, {"fotivo:", "Fotivo"},
               {"acquire:", nullptr},       {"Acquire", nullptr}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    EXPECT_FALSE(enabled(k.id));
    // The localized texts, with the program's name where the text has its place.
    std::string program = suite::ui::localizedString("ProgramNotInstalledToolTip");
    if (k.program && program.find("%@") != std::string::npos) program.replace(program.find("%@"), 2, k.program);
    EXPECT_EQ(c->unavailableReason(k.id), k.program ? program : suite::ui::localizedString("NoScannerToolTip"));
  }
  for (const char* name : {"Vistrel", "Tessaly", "Trigly", "Reelix", "Fotivo"}) program(name, "true");
  for (const Case& k : cases) {
    if (!k.program) continue;
    SCOPED_TRACE(k.id);
    EXPECT_TRUE(enabled(k.id));
    EXPECT_EQ(c->unavailableReason(k.id), "");
  }
  // A command that needs no program has no such reason.
  EXPECT_EQ(c->unavailableReason("deleteFiles:"), "");
  // With scanning installed the scan commands follow whether the library found a scanner.
  bool present = false;
  DsScanControllerCalls scan;
  scan.doScan = [] { return 0; };
  scan.isScanning = [] { return false; };
  scan.scannerPresent = [&present] { return present; };
  c->setScanController(scan);
  for (const bool found : {false, true}) {
    present = found;
    c->scannerPresenceKnown();
    for (const char* id : {"acquire:", "selectSource:", "Acquire"}) {
      SCOPED_TRACE(std::string(id) + (found ? " with a scanner" : " without a scanner"));
      EXPECT_EQ(enabled(id), found);
      EXPECT_EQ(c->unavailableReason(id), found ? "" : suite::ui::localizedString("NoScannerToolTip"));
    }
  }
  c->teardown();
}

// File > Refresh reads the shown folder again, as the context menu's Refresh
// does; a folder opened empty then lists a picture (a format it filtered by
// none of). The loop does not run: no folder-watch notice helps.
TEST_F(DsWindowCommandsTest, FileRefreshReadsAFolderOpenedEmpty) {
  auto c = open();
  ASSERT_TRUE(c->tabViewController()->nohiddenContentList().empty());
  const std::string added = file("added.jpg");
  c->performMenuAction("refresh:");
  EXPECT_EQ(c->tabViewController()->nohiddenContentList(), std::vector<std::string>{added});
  c->teardown();
}

// The menus act on where the user acted: a click in the folder tree gives
// them its folder, a click in the grid (reported by the view) the grid's
// selection again.
TEST_F(DsWindowCommandsTest, AClickInTheContentAreaTakesTheMenusBackFromTheTree) {
  const std::string doc = file("a.jpg");
  auto c = open();
  select(*c, {"a.jpg"});
  c->setSelectedDirectory(folder, 1);  // a click on the tree's row
  EXPECT_EQ(c->focus(), DsMenuFocus::tree);
  EXPECT_EQ(DsMenuCommands::route("deleteFiles:", c->focus()).front().target, DsMenuTarget::treeController);
  c->tabViewController()->contentViewBecameFirstResponder();
  EXPECT_EQ(c->focus(), DsMenuFocus::content);
  select(*c, {"a.jpg"});
  c->performMenuAction("deleteFiles:");
  finish(*c);
  EXPECT_FALSE(files::exists(doc));
  EXPECT_TRUE(files::isDirectory(folder));
  c->teardown();
}

TEST_F(DsWindowCommandsTest, TheViewerGetsTheSelectionOnceAndTheWindowComesBack) {
  const std::string tif = file("scan.tif"), doc = file("letter.docx"), zip = file("pack.zip");
  preferences([] {
    plist::Dict d;
    d.set("ocrLanguage", -1);  // the system language
    return d;
  }());
  const std::string log = sandbox.path("viewer.log");
  program("Vistrel", std::string("exec '") + DS_AELISTEN + "' --count 1 --seconds 20 vTrL > '" + log + "'");
  auto c = open();
  c->startPollers(loop);

  // A ZIP alone goes to its default program; no viewer is started.
  select(*c, {"pack.zip"});
  c->tabViewController()->doubleClickToOpen();
  loop.runFor(300ms);
  EXPECT_FALSE(files::exists(log));
  EXPECT_TRUE(view.shown);

  select(*c, {"scan.tif", "letter.docx"});
  c->tabViewController()->doubleClickToOpen();
  ASSERT_TRUE(loop.runUntil([&] { return !view.shown; }, 20s));
  EXPECT_TRUE(c->isCheckVistrel());
  EXPECT_FALSE(app.toHilightMenus);
  // The peer took one event and ends; the poller shows the window again.
  ASSERT_TRUE(loop.runUntil([&] { return view.shown; }, 20s));
  EXPECT_TRUE(app.toHilightMenus);
  const std::string got = suite::test::readAll(log);
  EXPECT_NE(got.find("'vTrL'/'vTrL'"), std::string::npos) << got;
  EXPECT_NE(got.find(tif), std::string::npos) << got;
  EXPECT_NE(got.find(doc), std::string::npos) << got;
  EXPECT_NE(got.find("false"), std::string::npos) << got;
  EXPECT_NE(got.find(", " + std::to_string(DsUtility().currentSystemLanguageID()) + "]"), std::string::npos) << got;
  EXPECT_EQ(got.find(zip), std::string::npos) << got;
  plist::Value status;
  ASSERT_EQ(plist::readFile(env.dsCurrentWindowStatusFile(), status), plist::Status::ok);
  EXPECT_EQ(status.get<plist::Dict>()->real("Width"), view.frame.width);
  EXPECT_EQ(status.get<plist::Dict>()->real("Height"), view.frame.height);
  EXPECT_EQ(status.get<plist::Dict>()->real("X"), view.frame.x);

  // A viewer that runs already (started by someone else) gets nothing.
  int received = 0;
  ev::EventServer other(ev::fourCC("vTrL"), loop, "Vistrel");
  other.installHandler(ev::typeWildCard, ev::typeWildCard, [&](const ev::AppleEvent&, ev::AppleEvent&) {
    ++received;
    return noErr;
  });
  ASSERT_EQ(other.start(), noErr);
  c->tabViewController()->doOCR(true);
  loop.runFor(500ms);
  EXPECT_EQ(received, 0);
  EXPECT_TRUE(view.shown);
  c->teardown();
}

// A helper killed (kill -9) while the recognition panel waits for it: the
// pollers alone notice, within their liveness period, and close the panel,
// giving up what the helper owed. The time taken is recorded (the deadline
// itself is measured, not asserted: the machine may be loaded).
TEST_F(DsWindowCommandsTest, AHelperKilledWhileThePanelWaitsIsNoticedByThePollers) {
  program("ocrrunner", "true");  // started again once the panel goes
  pid_t helper = 0;
  const std::string signature = ev::fourCCString(DsOCRRequest::kHelperSignature);
  char* argv[] = {const_cast<char*>(DS_AELISTEN), const_cast<char*>("--seconds"), const_cast<char*>("60"),
                  const_cast<char*>(signature.c_str()), nullptr};
  ASSERT_EQ(::posix_spawn(&helper, DS_AELISTEN, nullptr, nullptr, argv, environ), 0);
  ASSERT_TRUE(suite::process::waitUntilServing(DsOCRRequest::kHelperSignature, 20s));
  auto c = open();
  c->startPollers(loop);
  c->showOCRProcessingPanel();
  loop.runFor(suite::process::kHelperLivenessPeriod + 500ms);  // the pollers see it run
  EXPECT_TRUE(view.panelUp);
  ::kill(helper, SIGKILL);
  ::waitpid(helper, nullptr, 0);
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(loop.runUntil([&] { return !view.panelUp; }, 20s));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
  RecordProperty("noticedAfterMs", static_cast<int>(ms.count()));
  std::printf("helper killed; panel closed after %lld ms\n", static_cast<long long>(ms.count()));
  EXPECT_FALSE(c->isOCRWaitingShown());
  c->stopPollers();
}

// The process (its id) whose argument vector holds `argument`; 0 when none.
pid_t processWithArgument(const std::string& argument) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string args = suite::test::readAll((e.path() / "cmdline").string());
    for (std::size_t at = 0; at < args.size();) {
      const std::size_t end = std::min(args.find('\0', at), args.size());
      if (args.compare(at, end - at, argument) == 0) return static_cast<pid_t>(std::stol(name));
      at = end + 1;
    }
  }
  return 0;
}

// A helper gone while the panel waits: what it owed is settled before a
// helper is started again. A fresh helper quick to take its lock would
// otherwise pass for the one that had the pages, and a scan's pages would
// wait, unseen and untold, for an answer that never comes.
TEST_F(DsWindowCommandsTest, WhatAGoneHelperOwedIsSettledBeforeAHelperIsStartedAgain) {
  // The stand-in helper stays until it is told to end (its shell, not an
  // exec'd program, keeps the script's path in its arguments).
  program("ocrrunner", "trap 'kill $!; exit 0' TERM\nsleep 30 &\nwait");
  const std::string standIn = prefix + "/bin/ocrrunner";
  auto c = open();
  bool settled = false;
  pid_t startedBeforeSettling = 0;
  DsScanControllerCalls scan;
  scan.ocrPanelClosed = [&] {
    settled = true;
    startedBeforeSettling = processWithArgument(standIn);
  };
  c->setScanController(scan);
  c->setHelperStartWait(std::chrono::milliseconds(0));
  c->showOCRProcessingPanel();
  c->checkOCRProcessingPanel();  // no helper runs: the panel goes
  EXPECT_FALSE(view.panelUp);
  ASSERT_TRUE(settled);
  EXPECT_EQ(startedBeforeSettling, 0);
  // It is started again all the same, ready for the next request.
  pid_t started = 0;
  EXPECT_TRUE(loop.runUntil([&] { return (started = processWithArgument(standIn)) != 0; }, 10s));
  if (startedBeforeSettling) ::kill(startedBeforeSettling, SIGTERM);
  if (started && started != startedBeforeSettling) ::kill(started, SIGTERM);
  c->teardown();
}

TEST_F(DsWindowCommandsTest, RecognitionPanelClosesWhenTheHelperGoesAndCancelForgetsTheRequest) {
  const std::string launched = sandbox.path("ocrrunner.launched");
  program("ocrrunner", "echo started > '" + launched + "'");
  auto c = open();
  // Shown while the helper is still being started: the panel waits for it.
  c->showOCRProcessingPanel();
  c->checkOCRProcessingPanel();
  EXPECT_TRUE(view.panelUp);
  EXPECT_FALSE(files::exists(launched));
  // One that never comes up within the start wait counts as gone.
  c->setHelperStartWait(std::chrono::milliseconds(0));
  c->checkOCRProcessingPanel();
  EXPECT_FALSE(view.panelUp);
  ASSERT_TRUE(loop.runUntil([&] { return files::exists(launched); }, 10s));
  files::removeAll(launched);
  c->setHelperStartWait(DsWindowController::kHelperStartWait);
  {
    suite::test::FakeOCRHelper helper;
    c->mergePDFStarted(sandbox.path("merged.pdf"), sandbox.path("merge-1"));
    c->showOCRProcessingPanel();
    EXPECT_TRUE(view.panelUp);
    c->checkOCRProcessingPanel();  // the helper runs: the panel stays
    EXPECT_TRUE(view.panelUp);
  }
  // The helper is gone (killed): the poller closes the panel and starts it again.
  c->checkOCRProcessingPanel();
  EXPECT_FALSE(view.panelUp);
  EXPECT_FALSE(c->isOCRWaitingShown());
  ASSERT_TRUE(loop.runUntil([&] { return files::exists(launched); }, 10s));

  // Cancel: the panel goes and a late answer writes nothing.
  c->showOCRProcessingPanel();
  ASSERT_TRUE(view.cancel);
  view.cancel();
  EXPECT_FALSE(view.panelUp);
  c->mergeOCRFilesToPDF({sandbox.write("merge-1/page1.pdf", suite::pdf::test::textPdf({"One"}))});
  EXPECT_FALSE(files::exists(sandbox.path("merged.pdf")));
  EXPECT_EQ(c->pendingMergeCount(), 0u);

  // At quit the helper is asked to quit (it answers nothing here: the quit does not wait for it).
  suite::test::FakeOCRHelper helper;
  c->teardown();
  const auto quit = helper.next();
  ASSERT_TRUE(quit.has_value());
  EXPECT_EQ(quit->eventClass, ev::fourCC("OCRQ"));
  EXPECT_EQ(quit->eventID, ev::fourCC("OCRQ"));
  ASSERT_NE(quit->directObject(), nullptr);
  EXPECT_EQ(quit->directObject()->textList(), std::vector<std::string>{"Quit OCR application !"});
}

TEST_F(DsWindowCommandsTest, RecognitionMergesLandUnderTheirOwnNamesInWhateverOrderTheyAreAnswered) {
  auto c = open();
  // Three merges wait, each for its own folder.
  c->mergePDFStarted(sandbox.path("first.pdf"), sandbox.path("job-a"));
  c->mergePDFStarted(sandbox.path("second.pdf"), sandbox.path("job-b"));
  c->mergePDFStarted(sandbox.path("third.pdf"), sandbox.path("job-c"));
  EXPECT_EQ(c->mergePDFDestName(sandbox.path("job-b")), sandbox.path("second.pdf"));
  const auto pages = [&](const std::string& job, const std::vector<std::string>& texts) {
    std::vector<std::string> paths;
    for (const auto& t : texts) paths.push_back(sandbox.write(job + "/" + t + ".pdf", suite::pdf::test::textPdf({t})));
    return paths;
  };
  const auto pageTexts = [](const std::string& path) {
    std::vector<std::string> texts;
    const auto doc = suite::pdf::Document::open(path);
    for (int i = 0; doc && i < doc->pageCount(); ++i) texts.push_back(doc->pageText(i).value_or("?"));
    for (auto& t : texts) t.erase(std::remove_if(t.begin(), t.end(), ::isspace), t.end());
    return texts;
  };
  struct Answer {
    std::vector<std::string> paths;
    std::string dest;  // empty: nothing may be written
    std::vector<std::string> texts;
  };
  const Answer answers[] = {
      {pages("job-b", {"B1", "B2"}), "second.pdf", {"B1", "B2"}},
      // An answer for a folder nobody waits for, or mixing folders, writes nothing.
      {pages("job-x", {"X1"}), "", {}},
      {{sandbox.write("job-c/C1.pdf", suite::pdf::test::textPdf({"C1"})), pages("job-x", {"X2"}).front()}, "", {}},
      {pages("job-a", {"A1"}), "first.pdf", {"A1"}},
      {{}, "", {}},
  };
  for (const auto& a : answers) {
    c->mergeOCRFilesToPDF(a.paths);
    if (!a.dest.empty()) {
      EXPECT_EQ(pageTexts(sandbox.path(a.dest)), a.texts) << a.dest;
    }
  }
  EXPECT_FALSE(files::exists(sandbox.path("third.pdf")));
  // Only the merge that got no proper answer still waits.
  EXPECT_EQ(c->pendingMergeCount(), 1u);
  EXPECT_EQ(c->mergePDFDestName(sandbox.path("job-c")), sandbox.path("third.pdf"));
  EXPECT_TRUE(c->mergePDFDestName(sandbox.path("job-a")).empty());
  c->teardown();
}

TEST_F(DsWindowCommandsTest, HandOffFiles) {
  for (const char* n : {"c.jpg", "a.png", "b.tif", "notes.txt"}) file(n);
  auto c = open();
  suite::ui::AlertScript alerts;
  const auto read = [](const std::string& path) {
    plist::Value v;
    EXPECT_EQ(plist::readFile(path, v), plist::Status::ok);
    const auto* d = v.get<plist::Dict>();
    return d ? *d : plist::Dict{};
  };
  // Selection order is the content area's order (by name here).
  select(*c, {"c.jpg", "a.png", "b.tif"});
  const auto order = c->tabViewController()->genarateSelectedItemsPath();
  ASSERT_EQ(order.size(), 3u);
  c->doTessaly();
  plist::Dict t = read(env.tessalyPlistFile());
  ASSERT_EQ(t.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const plist::Dict* e = t.dict(std::to_string(i + 1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->string("filePath"), order[i]);
    EXPECT_EQ(e->string("fileName"), files::fileName(order[i]));
    EXPECT_EQ(e->string("printFuncType"), "P");
    EXPECT_EQ(e->string("fileDate").size(), 10u);
  }
  // The next hand-off replaces the file.
  select(*c, {"a.png"});
  c->doTessaly();
  EXPECT_EQ(read(env.tessalyPlistFile()).size(), 1u);
  c->doReelix();
  // The document must outlive the entry read from it.
  const plist::Dict reelix = read(env.reelixPlistFile());
  const plist::Dict* r = reelix.dict("1");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->find("comment") ? r->string("comment", "?") : "missing", "");
  // A non-image: one alert, nothing written.
  files::removeAll(env.tessalyPlistFile());
  select(*c, {"a.png", "notes.txt"});
  c->doTessaly();
  EXPECT_FALSE(files::exists(env.tessalyPlistFile()));
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].messageKey, "TessalyAlertMessage");
  c->teardown();
}

TEST_F(DsWindowCommandsTest, OpenWithOtherSendsOnlyTheImagesToRecognition) {
  const std::string pdf = file("report.pdf", "%PDF-1.4"), jpg = file("photo.jpg");
  const std::string opened = sandbox.path("opened.log");
  const std::string entry = recordingApplication(opened);
  // An earlier result the user may have edited stays.
  files::makeFolders(env.myDossimoFolder());
  const std::string earlier = files::joinPath(env.myDossimoFolder(), "OCRTempFile.rtf");
  files::writeFileAtomically(earlier, "{\\rtf1 edited}");
  preferences([] {
    plist::Dict d;
    d.set("ocrLanguage", -1);
    return d;
  }());
  auto c = open();
  suite::test::FakeOCRHelper helper;
  suite::ui::PanelScript panels;
  panels.answer({true, {entry}});
  select(*c, {"report.pdf", "photo.jpg"});
  c->openFileWithOther();
  const auto request = helper.next();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->eventID, ev::fourCC("DsOP"));
  const ev::Descriptor* d = request->directObject();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->item(1), nullptr);
  EXPECT_EQ(d->item(1)->textList(), std::vector<std::string>{jpg});
  const std::string result = d->textAt(2).value_or("");
  EXPECT_NE(result, earlier);
  EXPECT_FALSE(files::exists(result));
  EXPECT_EQ(files::parentPath(result), files::normalizePath(env.myDossimoFolder()));
  EXPECT_EQ(d->textAt(3).value_or(""), entry);
  EXPECT_EQ(d->int32At(4).value_or(-9), DsUtility().currentSystemLanguageID());
  // The PDF went straight to the chosen program.
  ASSERT_TRUE(loop.runUntil([&] { return files::exists(opened); }, 10s));
  loop.runFor(200ms);
  EXPECT_EQ(suite::test::readAll(opened), pdf + "\n");
  suite::process::waitForStartingSends();
  c->teardown();
}

// The panel's recognition box: offered only with a picture in the
// selection, opening as last left (ticked at first); a click counts even when
// the panel is then cancelled; unticked, every file goes to the program.
TEST_F(DsWindowCommandsTest, TheRecognitionBoxIsOfferedForPicturesAndKeepsItsState) {
  const std::string pdf = file("report.pdf", "%PDF-1.4"), jpg = file("photo.jpg");
  const std::string opened = sandbox.path("opened.log");
  const std::string entry = recordingApplication(opened);
  auto c = open();
  suite::ui::PanelScript panels;
  auto answer = [&](bool ok, std::optional<bool> box) {
    suite::ui::PanelResult r{ok, ok ? std::vector<std::string>{entry} : std::vector<std::string>{}};
    r.checkBoxChecked = box;
    panels.answer(r);
  };
  struct Step {
    std::vector<std::string> selection;
    bool ok;
    std::optional<bool> click;          // the box's state when the panel closes (none: untouched)
    std::optional<bool> boxOpensAs;     // none: no box offered
    bool isOCRAfter;
  };
  const std::vector<Step> steps = {
      {{"report.pdf"}, false, std::nullopt, std::nullopt, true},
      {{"report.pdf", "photo.jpg"}, false, false, true, false},
      {{"report.pdf", "photo.jpg"}, false, std::nullopt, false, false},
      {{"photo.jpg"}, false, true, false, true},
      {{"report.pdf", "photo.jpg"}, true, false, true, false},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const Step& step = steps[i];
    select(*c, step.selection);
    answer(step.ok, step.click);
    c->openFileWithOther();
    const suite::ui::PanelRequest& shown = panels.requests().back();
    EXPECT_EQ(shown.checkBox.has_value(), step.boxOpensAs.has_value());
    if (shown.checkBox && step.boxOpensAs) {
      EXPECT_EQ(shown.checkBox->checked, *step.boxOpensAs);
    }
    EXPECT_EQ(c->isOCR(), step.isOCRAfter);
  }
  // Only the last panel chose a program: with the box unticked both files
  // went to it, in the folder's order (by name).
  ASSERT_TRUE(loop.runUntil([&] { return suite::test::readAll(opened).size() >= pdf.size() + jpg.size() + 2; }, 10s));
  EXPECT_EQ(suite::test::readAll(opened), jpg + "\n" + pdf + "\n");
  c->teardown();
}

// A content view that answers only where the preview opens.
class PreviewAnchorView : public DsContentView {
 public:
  DsRect rect;
  void restructViewWithItemList(const std::vector<DsSourceItemPtr>&) override {}
  void updateItemAtIndex(int) override {}
  void setNeedsDisplay() override {}
  void scrollToTop() override {}
  void scaleBy(double) override {}
  std::pair<int, int> getUpdateRegion(double) const override { return {0, 0}; }
  double visibleTop() const override { return 0; }
  DsSize cellSize() const override { return {100, 100}; }
  bool isFirstResponder() const override { return true; }
  DsRect quickLookRect() const override { return rect; }
};

// The preview library (our test stand-in): the selection with a stack's
// pages in page order, toggled by the space bar's call; nothing without a
// selection; it answers the grid and its cell in view 1, the list in view 2.
TEST_F(DsWindowCommandsTest, ThePreviewShowsTheSelectionWithStackPagesExpanded) {
  std::filesystem::copy_file(DS_TEST_PLUGIN, prefix + "/lib/libQXQuickLook.so");
  for (const char* n : {"a.png", "m1.png", "m2.png"})
    ASSERT_TRUE(suite::imageio::writeImage(sandbox.path(std::string("library/") + n),
                                           {40, 30, std::vector<std::uint32_t>(1200, 0xff336699)}));
  auto c = open();
  DsTabViewController& t = *c->tabViewController();
  DsQuickLookController* preview = t.quickLookController();
  ASSERT_NE(preview, nullptr);
  select(*c, {"m1.png", "m2.png"});
  t.stack();
  select(*c, {});
  t.showQLWindow();
  EXPECT_FALSE(preview->isQuickLookShown());

  for (const auto& item : t.itemPool()->itemList()) t.selectOneItem(item);
  t.updateView();
  t.toggleQLWindow();
  ASSERT_TRUE(preview->isQuickLookShown());
  // Every item in the content area's order, the stack as its pages in page order.
  std::vector<std::string> expected;
  for (const auto& item : t.itemPool()->itemList()) {
    if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item)) {
      ASSERT_EQ(stack->count(), 2u);
      for (const auto& page : stack->itemList()) expected.push_back(page->path());
    } else {
      expected.push_back(item->path());
    }
  }
  EXPECT_EQ(expected.size(), 3u);
  EXPECT_EQ(preview->shownPaths(), expected);
  t.toggleQLWindow();
  EXPECT_FALSE(preview->isQuickLookShown());

  PreviewAnchorView grid, list;
  grid.rect = {10, 20, 30, 40};
  list.rect = {1, 1, 1, 1};
  t.setThumbnailView(&grid);
  t.setListView(&list);
  struct Case {
    int view;
    DsContentView* answer;
    DsRect rect;
  };
  for (const Case& k : {Case{1, &grid, grid.rect}, Case{2, &list, {}}, Case{3, nullptr, {}}}) {
    t.switchView(k.view);
    EXPECT_EQ(t.quickLookView(), k.answer) << k.view;
    EXPECT_EQ(t.quickLookRect(), k.rect) << k.view;
  }
  t.setThumbnailView(nullptr);
  t.setListView(nullptr);
  c->teardown();
}

TEST_F(DsWindowCommandsTest, RunTimeLibrariesAreRefusedUnlessTheyAreOurs) {
  const std::string lib = prefix + "/lib/libthumbsmith.so";
  struct Case {
    const char* what;
    std::string source;  // copied to lib/libthumbsmith.so; empty: no file
    bool loads;
  } cases[] = {{"absent", "", false},
               {"not a library", sandbox.write("junk.so", "not an ELF file"), false},
               {"another version", DS_TEST_PLUGIN_V2, false},
               {"ours", DS_TEST_PLUGIN, true}};
  for (const Case& k : cases) {
    files::removeAll(lib);
    if (!k.source.empty()) std::filesystem::copy_file(k.source, lib);
    DsTabViewController content(loop);
    content.loadthumbsmithFrameworks();
    EXPECT_EQ(content.thumbsmithController() != nullptr, k.loads) << k.what;
    const DsImagePtr image = DsUtility().createThumbnailForOSX5(sandbox.path("doc.odt"), {64, 32});
    EXPECT_EQ(image != nullptr, k.loads) << k.what;
    if (image) {
      EXPECT_EQ(image->width, 64);
    }
  }
  // The library lacks a class of that name: refused.
  EXPECT_EQ(DsRuntimeFramework::load(DS_TEST_PLUGIN, "NoSuchController"), nullptr);
  // Unloaded with its controller: no previews any more.
  EXPECT_EQ(DsUtility().createThumbnailForOSX5(sandbox.path("doc.odt"), {64, 32}), nullptr);
}

TEST_F(DsWindowCommandsTest, TheThumbnailLibraryServesOtherDocumentsWhileTheMainThreadChangesThePool) {
  std::filesystem::copy_file(DS_TEST_PLUGIN, prefix + "/lib/libthumbsmith.so");
  for (const char* n : {"a.doc", "b.xls", "c.rtf", "d.html"}) file(n, "not really a document");
  auto c = open();
  ASSERT_NE(c->tabViewController()->thumbsmithController(), nullptr);
  const auto previews = [&] {
    int n = 0;
    for (const auto& item : c->tabViewController()->itemPool()->itemList())
      if (const DsImagePtr t = item->thumbnail(); t && !t->pixels.empty() && t->pixels.front() == 0xFF808080u) ++n;
    return n;
  };
  // Pool changes on the main thread (each stops the parser, which may be
  // inside the library holding an item's lock) until every document has
  // the library's picture.
  for (int round = 0; round < 200 && previews() < 4; ++round) {
    c->refresh();
    loop.runFor(100ms);
  }
  EXPECT_EQ(previews(), 4);
  // Let go while the parser may still call it: the call keeps the library until it returns.
  c->tabViewController()->unloadthumbsmithFrameworks();
  c->refresh();
  c->teardown();
}

TEST_F(DsWindowCommandsTest, StripDeleteUndoRedoAndRename) {
  const std::string a = file("a.jpg", "A"), b = file("b.jpg", "B"), c1 = file("c.jpg", "C");
  auto c = open();
  c->tabViewController()->loadFlowViewFrameworks(DS_TEST_PLUGIN);
  ASSERT_NE(c->tabViewController()->flowViewController(), nullptr);
  const auto menu = [&](int index, plist::Dict info = {}) {
    info.set("MenuActionIndex", index);
    suite::ui::NotificationCenter::workspaceCenter().post("QXFlowViewDidItemRightMouseDownNotification", nullptr, info);
  };
  select(*c, {"a.jpg", "b.jpg"});
  c->switchToFlowView();  // the strip is filled with the shown items: its selection is a and b... and c
  // The strip's selection is every item it shows; give it only a and b.
  DsFlowdeckController* strip = c->tabViewController()->flowViewController();
  std::vector<plist::Dict> two(2);
  two[0].set("filePath", a);
  two[1].set("filePath", b);
  strip->buildFlowViewDataItem(two);
  menu(1);
  const std::string trash = env.ds9TrashFolder();
  EXPECT_FALSE(files::exists(a));
  EXPECT_FALSE(files::exists(b));
  EXPECT_TRUE(files::exists(files::joinPath(trash, "a.jpg")));
  EXPECT_TRUE(strip->absSelectedFilePath().empty());
  app.undo();
  EXPECT_TRUE(files::exists(a));
  EXPECT_TRUE(files::exists(b));
  app.redo();
  EXPECT_FALSE(files::exists(a));
  EXPECT_TRUE(files::exists(files::joinPath(trash, "b.jpg")));
  // A second delete sends the first one's files to the desktop Trash: undo brings back only c.
  strip->buildFlowViewDataItem(std::vector<plist::Dict>{[&] {
    plist::Dict d;
    d.set("filePath", c1);
    return d;
  }()});
  menu(1);
  EXPECT_FALSE(files::exists(files::joinPath(trash, "a.jpg")));
  const std::string desktopTrash = files::joinPath(files::dataFolder(), "Trash/files");
  EXPECT_TRUE(files::exists(files::joinPath(desktopTrash, "a.jpg")));
  app.undo();
  EXPECT_TRUE(files::exists(c1));
  EXPECT_FALSE(files::exists(a));
  // Rename through the strip's menu.
  plist::Dict info;
  info.set("NewName", "renamed.jpg");
  info.set("RenamedFullPath", c1);
  menu(2, info);
  EXPECT_FALSE(files::exists(c1));
  EXPECT_TRUE(files::exists(files::joinPath(folder, "renamed.jpg")));
  // Menu choices 4 and 5 switch the view.
  menu(4);
  EXPECT_EQ(c->currentViewIndex(), 1);
  menu(5);
  EXPECT_EQ(c->currentViewIndex(), 2);
  c->teardown();
}

// Cancel pressed while the third page is identified reaches that page's
// identification, no later page is looked at, and the report has the two
// pages before it examined and the rest not examined.
TEST_F(DsWindowCommandsTest, CancelledDispatchReportsOnlyTheExaminedPages) {
  for (const char* n : {"p1.tif", "p2.tif", "p3.tif", "p4.tif", "p5.tif"}) file(n);
  auto c = open();
  suite::ui::AlertScript alerts;
  files::makeFolders(env.dsFormINIFolder());
  files::writeFileAtomically(files::joinPath(env.dsFormINIFolder(), "TemplateInfo.plist"),
                             plist::toXml(plist::Value(plist::Array{plist::Value(plist::Dict{})})));
  std::atomic<int> asked{0};
  std::atomic<bool> sawCancel{false};
  std::vector<int> shown;
  DsFormDispatchCalls calls;
  calls.findDispatchImageTemplateID = [&](const std::string&, int& id, const std::function<bool()>& cancelled) {
    id = -1;
    if (++asked == 3) {
      c->progressSheet()->cancel();
      // The identification would go on for long; it asks as it goes.
      for (int i = 0; i < 5000 && !cancelled(); ++i) std::this_thread::sleep_for(1ms);
      sawCancel = cancelled();
    }
    return false;
  };
  calls.showDispatchStatus = [&](const std::vector<int>& flags, const std::vector<std::string>&) { shown = flags; };
  c->setFormDispatcher(calls);
  select(*c, {"p1.tif", "p2.tif", "p3.tif", "p4.tif", "p5.tif"});
  c->formDispatchingAction(true);
  finish(*c);
  loop.runFor(50ms);
  EXPECT_TRUE(sawCancel);
  EXPECT_EQ(asked.load(), 3);
  EXPECT_EQ(shown, (std::vector<int>{0, 0, -1, -1, -1}));
  c->teardown();
}

TEST_F(DsWindowCommandsTest, FormDispatchNeedsATemplateList) {
  file("form.tif");
  auto c = open();
  suite::ui::AlertScript alerts;
  const std::string list = files::joinPath(env.dsFormINIFolder(), "TemplateInfo.plist");
  files::makeFolders(env.dsFormINIFolder());
  int asked = 0;
  DsFormDispatchCalls calls;
  calls.findDispatchImageTemplateID = [&](const std::string&, int& id, const std::function<bool()>&) {
    ++asked;
    id = -1;
    return false;
  };
  c->setFormDispatcher(calls);
  select(*c, {"form.tif"});
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
    bool exists;
  } cases[] = {{"missing", "", false},
               {"not a plist", "garbage", false},
               {"a dictionary", plist::toXml(plist::Value(plist::Dict{})), false},
               {"empty array", plist::toXml(plist::Value(plist::Array{})), false},
               {"one template", plist::toXml(plist::Value(plist::Array{plist::Value(plist::Dict{})})), true}};
  for (const Case& k : cases) {
    files::removeAll(list);
    if (!k.bytes.empty()) files::writeFileAtomically(list, k.bytes);
    EXPECT_EQ(c->isFormDispatchTemplateExists(), k.exists) << k.what;
  }
  files::removeAll(list);
  c->formDispatchingAction(true);
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].messageKey, "NoFormExists");
  EXPECT_EQ(asked, 0);
  files::writeFileAtomically(list, plist::toXml(plist::Value(plist::Array{plist::Value(plist::Dict{})})));
  c->formDispatchingAction(true);
  finish(*c);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(alerts.alerts().size(), 2u);
  EXPECT_EQ(alerts.alerts()[1].messageKey, "UnknowFormImages");
  // A file counts as dispatched only when it moved: a match whose move
  // fails is reported as not moved.
  std::vector<int> shown;
  calls.findDispatchImageTemplateID = [&](const std::string&, int& id, const std::function<bool()>&) {
    id = 0;
    return true;
  };
  calls.moveFileToDestFormFolder = [&](const std::string&, int) {
    EXPECT_TRUE(DsMainThread::isMainThread());
    return false;
  };
  calls.showDispatchStatus = [&](const std::vector<int>& flags, const std::vector<std::string>&) { shown = flags; };
  c->setFormDispatcher(calls);
  c->formDispatchingAction(true);
  finish(*c);
  EXPECT_EQ(shown, std::vector<int>{0});
  ASSERT_EQ(alerts.alerts().size(), 3u);
  EXPECT_EQ(alerts.alerts()[2].messageKey, "UnknowFormImages");
  calls.moveFileToDestFormFolder = [&](const std::string&, int) { return true; };
  c->setFormDispatcher(calls);
  c->formDispatchingAction(true);
  finish(*c);
  EXPECT_EQ(shown, std::vector<int>{1});
  EXPECT_EQ(alerts.alerts().size(), 3u);
  c->teardown();
}

}  // namespace

namespace {

std::vector<std::string> pdfTexts(const std::string& path) {
  std::vector<std::string> texts;
  const auto doc = suite::pdf::Document::open(path);
  for (int i = 0; doc && i < doc->pageCount(); ++i) {
    std::string t = doc->pageText(i).value_or("?");
    t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char ch) { return std::isspace(ch); }), t.end());
    texts.push_back(t);
  }
  return texts;
}

int pdfPages(const std::string& path) {
  const auto doc = suite::pdf::Document::open(path);
  return doc ? doc->pageCount() : -1;
}

suite::ui::PanelResult chose(const std::string& path) { return {true, {path}}; }

}  // namespace

TEST_F(DsWindowCommandsTest, SaveToPDFKeepsTheOldFileWhenTheConversionFails) {
  const std::string picture = sandbox.path("library/a.png");
  ASSERT_TRUE(suite::imageio::writeImage(picture, {40, 30, std::vector<std::uint32_t>(1200, 0xff336699)}));
  file("broken.png", "not a picture");
  file("clip.mov", "movie");
  auto c = open();
  const std::string dest = sandbox.write("out/old.pdf", "OLD");
  struct Case {
    std::vector<std::string> selection;
    int continueAnswer;  // to "SupportFileAlertMessage", when asked
    int alerts;
    std::string content;  // of dest afterwards; empty: a new PDF of that many pages
    int pages;
  };
  const Case cases[] = {
      {{"broken.png"}, 0, 1, "OLD", 0},                                              // fails, said: the old file stays
      {{"clip.mov"}, 0, 0, "OLD", 0},                                                // nothing to convert
      {{"a.png", "clip.mov"}, suite::ui::NSAlertAlternateReturn, 1, "OLD", 0},       // asked, cancelled
      {{"a.png", "clip.mov"}, suite::ui::NSAlertDefaultReturn, 1, "", 1},            // asked, the picture replaces it
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.selection.front() + " " + std::to_string(k.selection.size()));
    suite::ui::AlertScript alerts;
    alerts.answer(k.continueAnswer);
    suite::ui::PanelScript panels;
    panels.answer(chose(sandbox.path("out/old")));
    select(*c, k.selection);
    c->doSaveToPDF();
    finish(*c);
    EXPECT_EQ(static_cast<int>(alerts.alerts().size()), k.alerts);
    if (k.content.empty()) {
      EXPECT_EQ(pdfPages(dest), k.pages);
      ASSERT_EQ(panels.requests().size(), 1u);
      EXPECT_EQ(panels.requests()[0].fileName, "a.pdf");
      EXPECT_EQ(panels.requests()[0].directory, folder);
    } else {
      EXPECT_EQ(suite::test::readAll(dest), k.content);
    }
  }
  c->teardown();
}

// A disk that takes no more: the user is told which file could not be saved
// and why, and the file that stood there stays as it was.
TEST_F(DsWindowCommandsTest, SaveToPDFOntoAFullDiskSaysSoAndKeepsTheOldFile) {
  ASSERT_TRUE(suite::imageio::writeImage(sandbox.path("library/a.png"),
                                         {40, 30, std::vector<std::uint32_t>(1200, 0xff336699)}));
  auto c = open();
  const std::string dest = sandbox.write("out/beach.pdf", "OLD");
  files::seams::setWriteFailure([&](const std::string& target) { return target == dest ? ENOSPC : 0; });
  suite::ui::AlertScript alerts;
  suite::ui::PanelScript panels;
  panels.answer(chose(sandbox.path("out/beach")));
  select(*c, {"a.png"});
  c->doSaveToPDF();
  finish(*c);
  files::seams::setWriteFailure({});
  ASSERT_EQ(alerts.alerts().size(), 1u);
  const std::string& message = alerts.alerts()[0].message;
  EXPECT_NE(message.find("beach.pdf"), std::string::npos) << message;
  EXPECT_NE(message.find("The disk is full."), std::string::npos) << message;
  EXPECT_EQ(suite::test::readAll(dest), "OLD");
  c->teardown();
}

// The same when the disk refuses the picture's own page, written before the
// pages are put together: the reason is the disk's, not the missing page's.
TEST_F(DsWindowCommandsTest, SaveToPDFWhosePageTheDiskRefusesSaysWhyAndKeepsTheOldFile) {
  ASSERT_TRUE(suite::imageio::writeImage(sandbox.path("library/a.png"),
                                         {40, 30, std::vector<std::uint32_t>(1200, 0xff336699)}));
  auto c = open();
  const std::string dest = sandbox.write("out/beach.pdf", "OLD");
  files::seams::setWriteFailure([&](const std::string& target) { return target != dest ? ENOSPC : 0; });
  suite::ui::AlertScript alerts;
  suite::ui::PanelScript panels;
  panels.answer(chose(sandbox.path("out/beach")));
  select(*c, {"a.png"});
  c->doSaveToPDF();
  finish(*c);
  files::seams::setWriteFailure({});
  ASSERT_EQ(alerts.alerts().size(), 1u);
  const std::string& message = alerts.alerts()[0].message;
  EXPECT_NE(message.find("beach.pdf"), std::string::npos) << message;
  EXPECT_NE(message.find("The disk is full."), std::string::npos) << message;
  EXPECT_EQ(suite::test::readAll(dest), "OLD");
  c->teardown();
}

// A conversion that fails is told, naming the file that could not be saved.
TEST_F(DsWindowCommandsTest, ASaveAsThatFailsSaysWhichFile) {
  file("broken.png", "not a picture");
  auto c = open();
  suite::ui::AlertScript alerts;
  suite::ui::PanelScript panels;
  panels.answer(chose(sandbox.path("out/copy.tiff")));
  std::filesystem::create_directories(sandbox.path("out"));
  select(*c, {"broken.png"});
  c->doSaveAs();
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_NE(alerts.alerts()[0].message.find("copy.tiff"), std::string::npos) << alerts.alerts()[0].message;
  EXPECT_FALSE(files::exists(sandbox.path("out/copy.tiff")));
  c->teardown();
}

TEST_F(DsWindowCommandsTest, ACancelledConversionWritesNothingAndKeepsTheOldFile) {
  for (const char* n : {"a.png", "b.png", "c.png"})
    ASSERT_TRUE(suite::imageio::writeImage(sandbox.path(std::string("library/") + n),
                                           {40, 30, std::vector<std::uint32_t>(1200, 0xff336699)}));
  for (const char* n : {"p.pdf", "q.pdf", "r.pdf"}) file(n, suite::pdf::test::textPdf({n}));
  file("three.pdf", suite::pdf::test::textPdf({"P1", "P2", "P3"}));
  std::vector<suite::imageio::Bitmap> frames(3, {20, 10, std::vector<std::uint32_t>(200, 0xff102030)});
  ASSERT_TRUE(suite::imageio::writeImages(sandbox.path("library/scan.tif"), frames));
  auto c = open();
  // The sheet's Cancel, pressed as the work tells its second step: the
  // worker's second post to the main thread.
  const auto mainThread = std::this_thread::get_id();
  std::atomic<int> workerPosts{0};
  DsMainThread::setMainThread([&](std::function<void()> work) {
    if (std::this_thread::get_id() != mainThread && ++workerPosts == 2) c->progressSheet()->cancel();
    loop.post(std::move(work));
  });
  struct Case {
    const char* name;
    std::vector<std::string> selection;
    int multiPDF;
    std::string chosen, kept;  // the panel's answer; the file that stood there before
    std::function<void()> run;
  };
  const Case cases[] = {
      {"save to one PDF", {"a.png", "b.png", "c.png"}, 0, "out/old", "out/old.pdf", [&] { c->doSaveToPDF(); }},
      {"save to a PDF each", {"a.png", "b.png", "c.png"}, 1, "out/old", "out/old.pdf", [&] { c->doSaveToPDF(); }},
      {"merge to PDF", {"p.pdf", "q.pdf", "r.pdf"}, 0, "out/old.pdf", "out/old.pdf", [&] { c->mergePDF(); }},
      {"merge to TIFF", {"a.png", "b.png", "c.png"}, 0, "out/old.tiff", "out/old.tiff", [&] { c->doMergeToMultiTiff(); }},
      {"split a PDF", {"three.pdf"}, 0, "out/old", "out/old.pdf", [&] { c->splitePDF(); }},
      {"split a TIFF", {"scan.tif"}, 0, "out/old", "out/old.tiff", [&] { c->doSplitMultiTiffToTiff(); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    files::removeAll(sandbox.path("out"));
    const std::string kept = sandbox.write(k.kept, "OLD");
    preferences([&] {
      plist::Dict option, prefs;
      option.set("Multi_PDFMatrix", k.multiPDF);
      prefs.set("PDFOption", option);
      return prefs;
    }());
    const std::size_t items = c->tabViewController()->itemPool()->itemList().size();
    suite::ui::PanelScript panels;
    panels.answer(chose(sandbox.path(k.chosen)));
    select(*c, k.selection);
    // Only the conversion's own thread may count: the thumbnail parser,
    // which posts from its thread too, is stopped (a refresh restarts it).
    DsSourceItemPool* pool = c->tabViewController()->itemPool();
    pool->stopThumbnailParser();
    loop.runUntil([&] { return !pool->isParsing(); }, 20s);
    loop.runFor(50ms);  // its end notice
    workerPosts = 0;
    k.run();
    finish(*c);
    EXPECT_GE(workerPosts.load(), 2);
    EXPECT_EQ(suite::test::readAll(kept), "OLD");
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(sandbox.path("out"))) out.push_back(e.path().string());
    EXPECT_EQ(out, std::vector<std::string>{kept});
    EXPECT_EQ(c->tabViewController()->itemPool()->itemList().size(), items);
  }
  // No working folder of a conversion is left behind.
  if (const auto merges = DsUtility().getMergePDFTempFolder()) {
    EXPECT_TRUE(std::filesystem::is_empty(*merges));
  }
  c->teardown();
}

TEST_F(DsWindowCommandsTest, SaveToPDFThroughRecognitionParksTheOldFileInTheTrash) {
  const std::string picture = sandbox.path("library/a.png");
  ASSERT_TRUE(suite::imageio::writeImage(picture, {40, 30, std::vector<std::uint32_t>(1200, 0xff336699)}));
  preferences([] {
    plist::Dict option, prefs;
    option.set("OCRMatrix", 1);
    prefs.set("PDFOption", option);
    return prefs;
  }());
  auto c = open();
  const std::string dest = sandbox.write("out/old.pdf", "OLD");
  suite::test::FakeOCRHelper helper;
  suite::ui::PanelScript panels;
  panels.answer(chose(dest));
  select(*c, {"a.png"});
  c->doSaveToPDF();
  const auto request = helper.next();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->eventID, ev::fourCC("OPDF"));
  // The old file waits in the Trash until the helper writes the new one (or never does).
  EXPECT_FALSE(files::exists(dest));
  EXPECT_EQ(suite::test::readAll(files::joinPath(files::trashFolderFor(dest), "files/old.pdf")), "OLD");
  c->teardown();
}

TEST_F(DsWindowCommandsTest, SplitsGoAnywhereAndBecomeOneStack) {
  file("three.pdf", suite::pdf::test::textPdf({"P1", "P2", "P3"}));
  std::vector<suite::imageio::Bitmap> frames(3, {20, 10, std::vector<std::uint32_t>(200, 0xff102030)});
  ASSERT_TRUE(suite::imageio::writeImages(sandbox.path("library/scan.tif"), frames));
  files::makeFolders(sandbox.path("Volumes/disk"));
  files::makeFolders(sandbox.path("elsewhere"));
  auto c = open();
  struct Case {
    std::string source, chosen;
    bool tiff;
    std::vector<std::string> written;
    bool shownHere;  // a stack in the view
  };
  const Case cases[] = {
      {"three.pdf", "library/part", false, {"library/part.pdf", "library/part_1.pdf", "library/part_2.pdf"}, true},
      {"three.pdf", "elsewhere/page.pdf", false, {"elsewhere/page.pdf", "elsewhere/page_1.pdf", "elsewhere/page_2.pdf"}, false},
      // A folder with "Volumes" in its path takes the pages too.
      {"scan.tif", "Volumes/disk/img", true, {"Volumes/disk/img.tiff", "Volumes/disk/img_1.tiff", "Volumes/disk/img_2.tiff"}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.chosen);
    const std::size_t before = c->tabViewController()->itemPool()->itemList().size();
    suite::ui::PanelScript panels;
    panels.answer(chose(sandbox.path(k.chosen)));
    select(*c, {k.source});
    k.tiff ? c->doSplitMultiTiffToTiff() : c->splitePDF();
    finish(*c);
    for (const auto& w : k.written) EXPECT_TRUE(files::exists(sandbox.path(w))) << w;
    if (!k.tiff) {
      EXPECT_EQ(pdfTexts(sandbox.path(k.written[1])), std::vector<std::string>{"P2"});
    }
    EXPECT_EQ(c->tabViewController()->itemPool()->itemList().size(), before + (k.shownHere ? 1 : 0));
  }
  // Cancel, or two selected files: nothing happens.
  {
    suite::ui::PanelScript panels;
    select(*c, {"three.pdf"});
    c->splitePDF();
    select(*c, {"three.pdf", "scan.tif"});
    c->splitePDF();
    EXPECT_EQ(panels.requests().size(), 1u);
  }
  c->teardown();
}

TEST_F(DsWindowCommandsTest, MergeToPDFReportsWhatCannotTakePartAndMergesTheRest) {
  file("a.pdf", suite::pdf::test::textPdf({"Alpha"}));
  ASSERT_TRUE(suite::imageio::writeImage(sandbox.path("library/b.jpg"), {40, 30, std::vector<std::uint32_t>(1200, 0xff996633)}));
  file("c.mov", "movie");
  ASSERT_TRUE(suite::imageio::writeImage(sandbox.path("library/d.png"), {20, 10, std::vector<std::uint32_t>(200, 0xff123456)}));
  auto c = open();
  suite::ui::AlertScript alerts;
  suite::ui::PanelScript panels;
  panels.answer(chose(sandbox.path("out/merged.pdf")));
  files::makeFolders(sandbox.path("out"));
  select(*c, {"a.pdf", "b.jpg", "c.mov"});
  c->mergePDF();
  finish(*c);
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_NE(alerts.alerts()[0].message.find("mov"), std::string::npos) << alerts.alerts()[0].message;
  EXPECT_EQ(pdfPages(sandbox.path("out/merged.pdf")), 2);
  // The PDF's page and the picture's (which has no text), in the view's order.
  const auto texts = pdfTexts(sandbox.path("out/merged.pdf"));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Alpha"), 1) << ::testing::PrintToString(texts);

  // Into a multi-page TIFF: the pictures only.
  panels.answer(chose(sandbox.path("out/all.tif")));
  select(*c, {"b.jpg", "d.png", "c.mov"});
  c->doMergeToMultiTiff();
  finish(*c);
  EXPECT_EQ(DsUtility().multiTiffCount(sandbox.path("out/all.tiff")), 2);
  ASSERT_EQ(alerts.alerts().size(), 2u);
  EXPECT_NE(alerts.alerts()[1].message.find("mov"), std::string::npos) << alerts.alerts()[1].message;
  c->teardown();
}

TEST_F(DsWindowCommandsTest, SaveAsConvertsTheCurrentPageOrMemberIntoTheChosenType) {
  for (const char* n : {"a.jpg", "m1.png", "m2.png"})
    ASSERT_TRUE(suite::imageio::writeImage(sandbox.path(std::string("library/") + n),
                                           {40, 30, std::vector<std::uint32_t>(1200, 0xff336699)}));
  file("doc.pdf", suite::pdf::test::textPdf({"D1", "D2"}));
  auto c = open();
  // The stack of the two pictures, turned to its second member.
  select(*c, {"m1.png", "m2.png"});
  c->tabViewController()->stack();
  std::shared_ptr<DsStackSoureItem> stack;
  for (const auto& item : c->tabViewController()->itemPool()->itemList())
    if (auto s = std::dynamic_pointer_cast<DsStackSoureItem>(item)) stack = s;
  ASSERT_TRUE(stack);
  stack->setCurrentIndex(1);
  const std::string second = stack->currentItem()->path();

  struct Case {
    std::function<void()> pick;
    std::string path;
    int pageIndex;
  };
  const Case cases[] = {
      {[&] { select(*c, {"a.jpg"}); }, sandbox.path("library/a.jpg"), -1},
      {[&] { select(*c, {"doc.pdf"}); }, sandbox.path("library/doc.pdf"), 0},
      {[&] {
         for (const auto& item : c->tabViewController()->itemPool()->itemList()) item->setSelected(false);
         c->tabViewController()->selectOneItem(stack);
       },
       second, -1},
  };
  for (const auto& k : cases) {
    k.pick();
    const auto request = c->saveAsRequestForSelection();
    ASSERT_TRUE(request) << k.path;
    EXPECT_EQ(request->path, k.path);
    EXPECT_EQ(request->pageIndex, k.pageIndex) << k.path;
  }

  // The panel proposes the file's own type; the chosen name's type decides.
  files::makeFolders(sandbox.path("out"));
  select(*c, {"a.jpg"});
  struct Save {
    std::string chosen, written;
  };
  const Save saves[] = {{"out/a.png", "out/a.png"}, {"out/b", "out/b.jpg"}, {"out/c.tiff", "out/c.tiff"}};
  for (const auto& s : saves) {
    suite::ui::PanelScript panels;
    panels.answer(chose(sandbox.path(s.chosen)));
    c->doSaveAs();
    ASSERT_EQ(panels.requests().size(), 1u);
    EXPECT_EQ(panels.requests()[0].fileName, "a.jpg");
    // Both spellings of the TIFF and JPEG types are listed.
    for (const char* ext : {"png", "tiff", "tif", "jpg", "jpeg"})
      EXPECT_NE(std::find(panels.requests()[0].extensions.begin(), panels.requests()[0].extensions.end(), ext),
                panels.requests()[0].extensions.end())
          << ext;
    const auto read = suite::imageio::ImageSource::open(sandbox.path(s.written));
    ASSERT_TRUE(read) << s.written;
    EXPECT_EQ(read->image(0)->width, 40);
  }
  // The format pop-up offers the converter's formats with the file's own
  // chosen and the slider for the JPEG kinds; a name without a type takes
  // the chosen format, and the slider's value is the JPEG's quality.
  {
    std::vector<std::uint32_t> noise(200 * 150);
    std::uint32_t seed = 1;
    for (auto& p : noise) p = 0xff000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
    ASSERT_TRUE(suite::imageio::writeImage(sandbox.path("library/n.png"), {200, 150, noise}));
    c->refresh();
    select(*c, {"n.png"});
    suite::ui::PanelScript panels;
    panels.answer(chose(sandbox.path("out/by-menu")));  // the pop-up as it opened: PNG
    const auto jpeg = [&](const std::string& name, double quality) {
      suite::ui::PanelResult r = chose(sandbox.path("out/" + name));
      const auto& titles = panels.requests().front().formatPopUp->titles;
      r.formatSelected = static_cast<std::size_t>(std::find(titles.begin(), titles.end(), "JPEG") - titles.begin());
      r.quality = quality;
      return r;
    };
    c->doSaveAs();
    ASSERT_EQ(panels.requests().size(), 1u);
    ASSERT_TRUE(panels.requests()[0].formatPopUp);
    const auto& popUp = *panels.requests()[0].formatPopUp;
    ASSERT_LT(popUp.selected, popUp.titles.size());
    EXPECT_EQ(popUp.titles[popUp.selected], "PNG");
    EXPECT_NEAR(popUp.quality, 0.8, 1e-6);
    for (std::size_t i = 0; i < popUp.titles.size(); ++i)
      EXPECT_EQ(popUp.takesQuality[i], popUp.titles[i] == "JPEG" || popUp.titles[i] == "JPEG-2000") << popUp.titles[i];
    EXPECT_TRUE(files::exists(sandbox.path("out/by-menu.png")));
    panels.answer(jpeg("low", 0.1));
    c->doSaveAs();
    panels.answer(jpeg("high", 0.95));
    c->doSaveAs();
    ASSERT_TRUE(files::exists(sandbox.path("out/low.jpg")));
    ASSERT_TRUE(files::exists(sandbox.path("out/high.jpg")));
    EXPECT_LT(std::filesystem::file_size(sandbox.path("out/low.jpg")) * 2,
              std::filesystem::file_size(sandbox.path("out/high.jpg")));
    // The name as the panel proposed it (n.png) with JPEG picked in the
    // pop-up: a JPEG under its own type; a type typed in the name decides.
    panels.answer(jpeg("n.png", 0.8));
    c->doSaveAs();
    EXPECT_TRUE(files::exists(sandbox.path("out/n.jpg")));
    EXPECT_FALSE(files::exists(sandbox.path("out/n.png")));
    panels.answer(jpeg("typed.tiff", 0.8));
    c->doSaveAs();
    EXPECT_TRUE(files::exists(sandbox.path("out/typed.tiff")));
  }
  // A folder that cannot be written: one alert, nothing written. A
  // process's /proc folder refuses new files even to root, who would write
  // through a folder's cleared mode bits.
  {
    suite::ui::AlertScript alerts;
    suite::ui::PanelScript panels;
    panels.answer(chose("/proc/1/d.png"));
    c->doSaveAs();
    EXPECT_EQ(alerts.alerts().size(), 1u);
    EXPECT_FALSE(files::exists("/proc/1/d.png"));
  }
  c->teardown();
}

// The PDF properties button of the Save As pop-up: for which titles it
// shows, and the PDF options it opens with the save-documents-as choice fixed.
TEST_F(DsWindowCommandsTest, SaveAsPDFPropertiesButtonOpensThePDFOptions) {
  const std::vector<std::string> twelve = {"JPEG", "PNG", "PDF", "TIFF", "BMP", "GIF",
                                           "JPEG-2000", "PSD", "TGA", "SGI", "PICT", "Multi-TIFF"};
  std::vector<std::string> lower = twelve, first = twelve;
  lower[2] = "pdf";
  std::swap(first[0], first[2]);
  const std::vector<std::string> eleven(twelve.begin(), twelve.end() - 1);
  const struct {
    const std::vector<std::string>* formats;
    int shownAt;  // -1: nowhere
  } cases[] = {{&twelve, 2}, {&lower, 2}, {&first, -1}, {&eleven, -1}};
  for (const auto& k : cases) {
    const std::vector<bool> shown = DsWindowController::pdfPropertiesShown(*k.formats);
    ASSERT_EQ(shown.size(), k.formats->size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], static_cast<int>(i) == k.shownAt) << i;
  }

  ASSERT_TRUE(suite::imageio::writeImage(sandbox.path("library/a.jpg"),
                                         {40, 30, std::vector<std::uint32_t>(1200, 0xff336699)}));
  auto c = open();
  select(*c, {"a.jpg"});
  suite::ui::PanelScript panels;
  c->doSaveAs();  // nothing queued: cancelled
  ASSERT_EQ(panels.requests().size(), 1u);
  const auto& popUp = panels.requests()[0].formatPopUp;
  ASSERT_TRUE(popUp);
  EXPECT_EQ(popUp->showsButton, DsWindowController::pdfPropertiesShown(popUp->titles));
  ASSERT_TRUE(popUp->buttonPressed);
  bool countEnabled = true;
  int shownDialogs = 0;
  auto old = DsSaveAsPDFController::setPresenter([&](DsSaveAsPDFController& d) {
    ++shownDialogs;
    countEnabled = d.saveDocAsEnabled;
    return false;
  });
  popUp->buttonPressed();
  DsSaveAsPDFController::setPresenter(std::move(old));
  EXPECT_EQ(shownDialogs, 1);
  EXPECT_FALSE(countEnabled);
  c->teardown();
}

// Choosing "Multi-TIFF" in the Save As pop-up: the thumbnail view's
// selection must be all images, else one alert while the panel stays up.
TEST_F(DsWindowCommandsTest, MultiTIFFChoiceAlertsUnlessTheThumbnailViewSelectsOnlyImages) {
  ASSERT_TRUE(suite::imageio::writeImage(sandbox.path("library/a.jpg"),
                                         {40, 30, std::vector<std::uint32_t>(1200, 0xff336699)}));
  file("b.png");
  file("c.pdf");
  auto c = open();
  const struct {
    int view;  // 1 thumbnails, 2 list
    std::vector<std::string> selection;
    const char* title;
    bool alerts;
  } cases[] = {
      {1, {"a.jpg", "b.png"}, "Multi-TIFF", false},
      {1, {"a.jpg", "c.pdf"}, "Multi-TIFF", true},
      {1, {"a.jpg", "c.pdf"}, "multi-tiff", true},
      {1, {}, "Multi-TIFF", true},
      {2, {"a.jpg", "b.png"}, "Multi-TIFF", true},  // no list outside the thumbnail view
      {1, {"a.jpg", "c.pdf"}, "TIFF", false},
  };
  for (const auto& k : cases) {
    c->tabViewController()->switchView(k.view);
    select(*c, k.selection);
    suite::ui::AlertScript alerts;
    c->actionToFormatMenu(k.title);
    ASSERT_EQ(alerts.alerts().size(), k.alerts ? 1u : 0u) << k.view << " " << k.title;
    if (k.alerts) {
      EXPECT_EQ(alerts.alerts()[0].titleKey, " ");
      EXPECT_EQ(alerts.alerts()[0].messageKey, "SaveAlertMessage");
    }
  }
  // The Save As pop-up reports its choices there (the converter offers no
  // "Multi-TIFF" of its own; a menu holding one is checked as it is chosen).
  c->tabViewController()->switchView(1);
  select(*c, {"a.jpg", "c.pdf"});
  suite::ui::PanelScript panels;
  c->saveAsToOtherFormat(sandbox.path("library/a.jpg"), {"JPEG", "Multi-TIFF"}, -1, 1);
  ASSERT_EQ(panels.requests().size(), 1u);
  const auto& popUp = panels.requests()[0].formatPopUp;
  ASSERT_TRUE(popUp && popUp->chosen);
  suite::ui::AlertScript alerts;
  popUp->chosen(1);
  popUp->chosen(0);
  popUp->chosen(7);  // past the menu: nothing
  EXPECT_EQ(alerts.alerts().size(), 1u);
  c->teardown();
}

TEST_F(DsWindowCommandsTest, TwoRecognitionMergesFromTheMenuWaitEachForItsOwnAnswer) {
  file("a.pdf", suite::pdf::test::textPdf({"Alpha"}));
  file("b.pdf", suite::pdf::test::textPdf({"Beta"}));
  preferences([] {
    plist::Dict option, prefs;
    option.set("OCRMatrix", 1);
    prefs.set("PDFOption", option);
    return prefs;
  }());
  auto c = open();
  suite::test::FakeOCRHelper helper;
  std::vector<std::string> folders;
  for (const char* dest : {"first.pdf", "second.pdf"}) {
    suite::ui::PanelScript panels;
    panels.answer(chose(sandbox.path(dest)));
    select(*c, {"a.pdf", "b.pdf"});
    c->mergePDF();
    const auto request = helper.next();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->eventID, ev::fourCC("MERG"));
    ASSERT_TRUE(request->directObject());
    folders.push_back(request->directObject()->textAt(5).value_or(""));
    EXPECT_EQ(c->mergePDFDestName(folders.back()), sandbox.path(dest));
  }
  EXPECT_TRUE(view.panelUp);
  ASSERT_NE(folders[0], folders[1]);
  // The helper answers the second merge first.
  const auto deliver = [&](const std::string& folder, const std::string& text) {
    const std::string page = files::joinPath(folder, text + ".pdf");
    std::ofstream(page, std::ios::binary) << suite::pdf::test::textPdf({text});
    c->mergeOCRFilesToPDF({page});
  };
  deliver(folders[1], "Second");
  deliver(folders[0], "First");
  EXPECT_EQ(pdfTexts(sandbox.path("first.pdf")), std::vector<std::string>{"First"});
  EXPECT_EQ(pdfTexts(sandbox.path("second.pdf")), std::vector<std::string>{"Second"});
  EXPECT_EQ(c->pendingMergeCount(), 0u);
  c->teardown();
}

TEST_F(DsWindowCommandsTest, MenuAndToolbarRoutesReachTheSaveMergeAndSplitCommands) {
  for (const char* n : {"a.png", "b.png"})
    ASSERT_TRUE(suite::imageio::writeImage(sandbox.path(std::string("library/") + n),
                                           {20, 10, std::vector<std::uint32_t>(200, 0xff336699)}));
  file("c.pdf", suite::pdf::test::textPdf({"C"}));
  auto c = open();
  struct Route {
    const char* action;
    std::vector<std::string> selection;
  };
  const Route routes[] = {
      {"doSaveAs:", {"a.png"}},          {"doSaveToPDF:", {"a.png"}},           {"splitePDF", {"c.pdf"}},
      {"doSplitMultiTiffToTiff", {"c.pdf"}}, {"mergePDF", {"a.png", "c.pdf"}}, {"mergePDFFromToolBar:", {"a.png", "c.pdf"}},
      {"doMergeToMultiTiff", {"a.png", "b.png"}},
  };
  for (const auto& r : routes) {
    suite::ui::PanelScript panels;  // each panel is cancelled
    select(*c, r.selection);
    c->menuBinding().perform({DsMenuCall{DsMenuTarget::windowController, r.action, {}}});
    EXPECT_EQ(panels.requests().size(), 1u) << r.action;
  }
  c->teardown();
}

TEST_F(DsWindowCommandsTest, PropertiesShowTheSelectedDocumentOrElseTheTreesFolder) {
  const std::string doc = file("a.png");
  auto c = open();
  std::vector<std::string> shown;
  auto oldFile = DsFileInfoWindowController::setFilePresenter([&](DsFileInfoWindowController& d) {
    shown.push_back(d.filePath);
    d.comment = "from the window";
    d.readOnly = true;
    d.fileInfoOK();
  });
  auto oldFolder = DsFileInfoWindowController::setFolderPresenter([&](DsFileInfoWindowController& d) {
    shown.push_back(d.getFolderPath());
    d.folderComment = "the folder";
    EXPECT_EQ(d.folderInfoOK(), DsFileInfoWindowController::Alert::none);
  });
  select(*c, {"a.png"});
  c->menuBinding().perform({DsMenuCall{DsMenuTarget::windowController, "showProperties", {}}});
  EXPECT_EQ(DsFileComment::spotlightCommentAtPath(doc), "from the window");
  EXPECT_TRUE(DsFileInfoWindowController::isLocked(doc));
  select(*c, {});
  c->treeDSController()->setSelectedDirectory(folder);
  c->menuBinding().perform({DsMenuCall{DsMenuTarget::windowController, "showProperties", {}}});
  EXPECT_EQ(DsFileComment::spotlightCommentAtPath(folder), "the folder");
  EXPECT_EQ(shown, (std::vector<std::string>{doc, folder}));
  DsFileInfoWindowController::setFilePresenter(std::move(oldFile));
  DsFileInfoWindowController::setFolderPresenter(std::move(oldFolder));
  c->teardown();
}

// Reveal, from the content area's menu and from the tree's: the file manager
// on the session bus is asked to show the first selected document, then the
// tree's folder.
TEST_F(DsWindowCommandsTest, RevealShowsTheFirstSelectedDocumentAndTheTreesFolderInTheFileManager) {
  file("a.png");
  file("b.png");
  suite::launch::test::PrivateBus bus(sandbox.root());
  ASSERT_TRUE(bus.running()) << "dbus-daemon did not start";
  const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  {
    suite::launch::test::FakeFileManager manager(bus.address());
    ASSERT_TRUE(manager.owned());
    auto c = open();
    select(*c, {"a.png", "b.png"});
    c->menuBinding().perform({DsMenuCall{DsMenuTarget::windowController, "openInFinder:", {}}});
    // The tree's menu acts on the row right-clicked (the sandbox is its volume here).
    DsTreeDSController& tree = *c->treeDSController();
    tree.setVolumeSource([this] { return std::vector<std::string>{"/", folder}; });
    tree.setUpTreeOutLineView();
    tree.rightMouseDown(tree.nodeAtPath(folder));
    tree.openWithFinder();
    EXPECT_EQ(manager.shown(), (std::vector<std::string>{"file://" + folder + "/a.png", "file://" + folder}));
    c->teardown();
  }
  if (saved) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
  else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}
