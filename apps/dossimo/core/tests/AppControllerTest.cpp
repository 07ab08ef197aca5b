/*
 * Drives the application controller through launch, events, quit and crash inside a sandbox.
 * start() gives the controller a fake window and takes it through both launch steps; the tests
 * then call the event handlers directly and compare the window's log of calls, clearing it between
 * steps. Alerts are recorded by a script instead of being shown. The database manager and the
 * environment are shared by the process, so a run begun with start() ends with
 * applicationWillTerminate() or crash(), which leaves the files for the next controller to find.
 */
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsOCRRequest.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsPlistController.h"
#include "apps/dossimo/core/DsSourceItemPool.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/ui/Alert.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sqlite3.h>

namespace ev = suite::events;
using ev::fourCC;
using suite::test::readAll;

namespace {

// A main window that records what the delegate asks of it.
struct FakeWindow : DsMainWindowHost {
  std::string shown;
  // Stays empty unless start() is given a folder, so itemPool() answers null for a window that
  // shows none.
  std::unique_ptr<DsSourceItemPool> pool;
  // The log keeps the order of the calls. Tests compare it whole, which checks the sequence and
  // also that nothing else was called.
  std::vector<std::string> calls;
  std::vector<std::vector<std::string>> stacks, merges;
  std::size_t palette = 0;
  int x = 0, y = 0, w = 0, h = 0;

  std::string folderPath() const override { return shown; }
  DsSourceItemPool* itemPool() override { return pool.get(); }
  void addStackItemToItemListWithFiles(const std::vector<std::string>& p) override {
    stacks.push_back(p);
    calls.push_back("addStack");
  }
  void refresh() override { calls.push_back("refresh"); }
  void updateView() override { calls.push_back("updateView"); }
  void refreshViewsToParseItem() override { calls.push_back("refreshViewsToParseItem"); }
  void writeDataBase() override { calls.push_back("writeDataBase"); }
  void setDsMainWindowPosition(int a, int b, int c, int d) override {
    x = a, y = b, w = c, h = d;
    calls.push_back("position");
  }
  void hideOrShowDsMainWindow(bool hide) override { calls.push_back(hide ? "hide" : "show"); }
  void closeOCRProcessingPanel() override { calls.push_back("closePanel"); }
  void scannerLibraryLoaded() override { calls.push_back("scannerLibrary"); }
  void scanRecognitionAnswered(const std::vector<std::string>& unfinished) override {
    // Only the number of unfinished pages is logged: two pages give "answered:2".
    calls.push_back("answered:" + std::to_string(unfinished.size()));
  }
  void mergeOCRFilesToPDF(const std::vector<std::string>& p) override {
    merges.push_back(p);
    calls.push_back("merge");
  }
  void selectFolder(const std::string& f) override { calls.push_back("select " + f); }
  bool isQuitFromMainWindow() const override { return false; }
  std::size_t palleteItemCount() const override { return palette; }
  void teardown() override { calls.push_back("teardown"); }
};

// The paths form a list that is itself the single item of the outer list. pathListOf() expects
// this nesting, and a bare text as the direct object reads as no paths.
ev::Descriptor pathList(const std::vector<std::string>& paths) {
  return ev::Descriptor::list({ev::textList(paths)});
}

// The array of five is four characters and the closing null, so a literal code of another length
// does not compile.
ev::AppleEvent event(const char (&code)[5], ev::Descriptor direct) {
  return ev::AppleEvent::make(fourCC(code), AppController::kSignature, std::move(direct));
}

}  // namespace

class AppControllerTest : public suite::test::SandboxTest {
 protected:
  // The loop is declared before the server that is built on it. Members are destroyed in reverse
  // order, so the server goes first.
  ev::RunLoop loop;
  ev::EventServer server{AppController::kSignature, loop, "Dossimo"};
  suite::ui::AlertScript alerts;
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();

  std::vector<std::string> alertKeys() const {
    std::vector<std::string> keys;
    for (auto& a : alerts.alerts()) keys.push_back(a.messageKey);
    return keys;
  }
  // Leaves one key out of the list. Tests pass the alert for a scanner library that could not be
  // loaded, because whether it appears depends on the machine and not on what they check.
  std::vector<std::string> alertKeysBut(const std::string& skip) const {
    std::vector<std::string> keys;
    for (auto& k : alertKeys())
      if (k != skip) keys.push_back(k);
    return keys;
  }
  // Starts a controller whose window shows `folder`; the window stays reachable.
  FakeWindow* start(AppController& app, const std::string& folder = {}) {
    FakeWindow* window = nullptr;
    // The maker holds a reference to the local pointer, so it must run before start() returns,
    // while the folder is copied into it. The controller receives the window's ownership; the
    // pointer given back is only borrowed and must not be used once the window has gone.
    app.setWindowMaker([&window, folder] {
      auto w = std::make_unique<FakeWindow>();
      w->shown = folder;
      if (!folder.empty()) w->pool = std::make_unique<DsSourceItemPool>(folder);
      window = w.get();
      return w;
    });
    app.applicationWillFinishLaunching(server);
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    // The window hears once that the scanner library is loaded (the tests below look at what follows).
    if (window) {
      const auto heard = std::find(window->calls.begin(), window->calls.end(), "scannerLibrary");
      EXPECT_NE(heard, window->calls.end());
      // Just the first entry is erased. If the window were told a second time, the extra entry
      // would stay in the log and fail the exact comparisons that follow.
      if (heard != window->calls.end()) window->calls.erase(heard);
    }
    return window;
  }
  // Ends a run without the quit sequence, as a crash does (the connection closes).
  void crash() { DsDBManager::defaultDBManager().closeDataBase(); }
};

TEST_F(AppControllerTest, FirstRunMarksTheRunAndQuitBacksUpTheDatabase) {
  {
    AppController app;
    FakeWindow* w = start(app);
    EXPECT_TRUE(alertKeysBut("Alert_NoOpenFKLib_Err").empty());  // no restore alert on a fresh account
    EXPECT_EQ(DsCrashRecovery::readFlag(env.exitedNormallyFlagFile()), DsCrashRecovery::FlagState::running);
    EXPECT_TRUE(suite::files::exists(env.dataBaseFile()));
    // The database exists from the first launch, but its backup does not: that is expected only
    // after a quit.
    EXPECT_FALSE(suite::files::exists(env.backupDataBaseFile()));
    ASSERT_TRUE(w);
    EXPECT_TRUE(app.applicationShouldTerminate());
    app.applicationWillTerminate();
  }
  EXPECT_EQ(DsCrashRecovery::readFlag(env.exitedNormallyFlagFile()), DsCrashRecovery::FlagState::endedNormally);
  ASSERT_TRUE(suite::files::exists(env.backupDataBaseFile()));
  // The two files are compared byte for byte after the controller has gone, so the backup must
  // hold everything the quit itself wrote.
  EXPECT_EQ(readAll(env.backupDataBaseFile()), readAll(env.dataBaseFile()));
}

TEST_F(AppControllerTest, QuitRunsWriteCloseTeardownInOrder) {
  AppController app;
  std::vector<std::string> calls;
  app.setWindowMaker([&calls] {
    struct Recorder : FakeWindow {
      std::vector<std::string>* out;
      void writeDataBase() override {
        // The state of the connection is recorded at the moment of the call. The expected strings
        // thus fix two rules at once: the window writes while the database is open, and it is torn
        // down after the database is closed.
        out->push_back(DsDBManager::defaultDBManager().dataBase() ? "write(db open)" : "write(db closed)");
      }
      void teardown() override {
        out->push_back(DsDBManager::defaultDBManager().dataBase() ? "teardown(db open)" : "teardown(db closed)");
      }
    };
    auto r = std::make_unique<Recorder>();
    r->out = &calls;
    return r;
  });
  app.applicationWillFinishLaunching(server);
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  app.applicationWillTerminate();
  EXPECT_EQ(calls, (std::vector<std::string>{"write(db open)", "teardown(db closed)"}));
}

TEST_F(AppControllerTest, ChangesKeptFromTheDiskUntilQuitAreToldLostNotSaved) {
  AppController app;
  start(app);
  DsDBManager& db = DsDBManager::defaultDBManager();
  // Keeps the wait for the lock short, since the test makes the database busy on purpose.
  db.setBusyTimeout(100);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(env.dataBaseFile().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without a write of its own. While this
  // second connection holds it, the manager's changes cannot reach the disk.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(db.addStackItemInDBWithFiles({sandbox.write("lib/a.tif", "a"), sandbox.write("lib/b.tif", "b")}),
            SQLITE_BUSY);
  // The quit runs with the lock still held, so the pending changes have no chance to be written.
  // The first alert belongs to the refused change and the second to the quit. A rollback before
  // this line would let the changes through.
  app.applicationWillTerminate();
  EXPECT_EQ(alertKeysBut("Alert_NoOpenFKLib_Err"),
            (std::vector<std::string>{"DsDBChangesPendingMsg", "DsDBChangesLostMsg"}));
  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The manager outlives the test, so the short timeout would otherwise carry over into later
  // ones.
  db.setBusyTimeout(QX_BUSY_TIMEOUT_MS);
  db.closeDataBase();
}

TEST_F(AppControllerTest, AfterACrashTheUserIsToldAndASoundDatabaseIsKept) {
  {
    AppController app;
    start(app);
    // Sets up the case: the backup dates from this quit and knows nothing of the stack that the
    // next run adds.
    app.applicationWillTerminate();  // a clean quit: backup taken
  }
  {
    AppController app;
    start(app);
    // Work of this run, committed, newer than the backup.
    DsDBManager::defaultDBManager().addStackItemInDBWithFiles(
        {sandbox.write("lib/a.jpg", "x"), sandbox.write("lib/b.jpg", "y")});
    // The database is closed but the run flag is left as it was, which is what the next launch
    // reads as a crash.
    crash();
  }
  const std::string afterCrash = readAll(env.dataBaseFile());
  {
    AppController app;
    // The script collects alerts over all three runs, so the count taken here is the index of the
    // first alert of the third launch.
    const std::size_t before = alerts.alerts().size();
    start(app);
    EXPECT_TRUE(app.crashWasDetected());
    EXPECT_EQ(app.recoveryOutcome(), DsCrashRecovery::Outcome::keptSoundDatabase);
    ASSERT_GT(alerts.alerts().size(), before);
    const auto& restore = alerts.alerts()[before];
    EXPECT_EQ(restore.titleKey, "RestoreDBAlertTitle");
    EXPECT_EQ(restore.messageKey, "RestoreDBAlertMessage");
    EXPECT_EQ(restore.defaultButtonKey, "OKButton");
    EXPECT_EQ(restore.alternateButtonKey, "");
    EXPECT_EQ(DsCrashRecovery::readFlag(env.exitedNormallyFlagFile()), DsCrashRecovery::FlagState::running);
    // The stack was stored after the backup was taken. Finding it here shows that the database was
    // kept, because a restore from the backup would have lost it.
    auto kept = DsDBManager::defaultDBManager().createItemListWithPath(sandbox.path("lib"));  // not rolled back
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_TRUE((*kept)[0]->isStack());
    app.applicationWillTerminate();
  }
  EXPECT_FALSE(afterCrash.empty());
}

TEST_F(AppControllerTest, AfterACrashADamagedDatabaseIsRestoredFromTheBackup) {
  {
    AppController app;
    start(app);
    app.applicationWillTerminate();
  }
  {
    AppController app;
    start(app);
    crash();
  }
  // Written after crash() has closed the connection, so no open handle works on the replaced file.
  // The backup from the first run is what recovery can fall back on.
  suite::files::writeFileAtomically(env.dataBaseFile(), std::string_view("this is no database"));
  AppController app;
  start(app);
  EXPECT_EQ(app.recoveryOutcome(), DsCrashRecovery::Outcome::restored);
  // The restored file must also be open for use, not only copied back. Its soundness is checked
  // after the quit, once this run has finished with it.
  EXPECT_TRUE(DsDBManager::defaultDBManager().dataBase());
  app.applicationWillTerminate();
  EXPECT_TRUE(DsCrashRecovery::isDatabaseSound(env.dataBaseFile()));
}

TEST_F(AppControllerTest, ASecondInstanceIsToldAndTouchesNothing) {
  AppController app;
  // The function passed in stands for the attempt to become the only instance. A busy error means
  // another one runs: the answer is NO, and neither the run flag nor the settings folder may be
  // made, as they belong to the first instance.
  EXPECT_FALSE(app.initailRun([] { return OSErr(fBsyErr); }));
  EXPECT_EQ(alertKeys(), std::vector<std::string>{"PromotMessage"});
  EXPECT_EQ(alerts.alerts().front().defaultButtonKey, "OKButton");
  EXPECT_FALSE(suite::files::exists(env.exitedNormallyFlagFile()));
  EXPECT_FALSE(suite::files::exists(env.dsSettingFolderPath()));
  AppController first;
  // The same call with noErr answers YES, so it was the error alone that turned the other one
  // away.
  EXPECT_TRUE(first.initailRun([] { return OSErr(noErr); }));
}

TEST_F(AppControllerTest, PathsFromEventsMustBeAbsoluteExistingFiles) {
  const std::string a = sandbox.write("lib/A/p1.jpg", "1");
  const std::string b = sandbox.write("lib/A/p2.jpg", "2");
  suite::files::makeFolders(sandbox.path("lib/A/sub"));
  // Each rejected path fails for its own reason: relative, missing, a folder, empty. The last one
  // is accepted and comes back with its ".." resolved, which is why the result holds the plain
  // path of the second file. The order of the input is kept.
  const auto accepted = AppController::acceptedPaths(
      {"lib/A/p1.jpg", sandbox.path("lib/A/none.jpg"), sandbox.path("lib/A/sub"), "", a,
       sandbox.path("lib/A/sub/../p2.jpg")});
  EXPECT_EQ(accepted, (std::vector<std::string>{a, b}));

  // Items that are not text read as nothing.
  ev::Descriptor inner = ev::Descriptor::list({ev::Descriptor::int32(4), ev::Descriptor::text(a)});
  // The number in the inner list is skipped and the text after it is still read, so one bad item
  // does not spoil the rest.
  EXPECT_EQ(AppController::pathListOf(event("DsSP", ev::Descriptor::list({inner}))), std::vector<std::string>{a});
  EXPECT_TRUE(AppController::pathListOf(event("DsSP", ev::Descriptor::text(a))).empty());
}

TEST_F(AppControllerTest, SavedPagesBecomeAStackInTheShownFolderOrADatabaseChain) {
  const std::string a1 = sandbox.write("lib/A/p1.jpg", "1");
  const std::string a2 = sandbox.write("lib/A/p2.jpg", "2");
  const std::string b1 = sandbox.write("lib/B/q1.jpg", "1");
  const std::string b2 = sandbox.write("lib/B/q2.jpg", "2");
  AppController app;
  FakeWindow* w = start(app, sandbox.path("lib/A"));
  ev::AppleEvent reply;

  // Shown folder: the content area makes the stack.
  app.handleAppleEventForSaveAfterOCR(event("DsSP", pathList({a1, a2})), reply);
  ASSERT_EQ(w->stacks.size(), 1u);
  EXPECT_EQ(w->stacks[0], (std::vector<std::string>{a1, a2}));
  // The answer and the closing of the panel come before the stack is added, and the refresh comes
  // last so that it shows the new stack.
  EXPECT_EQ(w->calls, (std::vector<std::string>{"answered:0", "closePanel", "addStack", "refresh"}));

  // Another folder: the library database chains the stack.
  w->calls.clear();
  app.handleAppleEventForSaveAfterOCR(event("DsSP", pathList({b1, b2})), reply);
  // Still the one stack from the first event: pages of a folder that is not shown do not go
  // through the window. The log has no "addStack" either, and the stack is read back from the
  // database instead.
  EXPECT_EQ(w->stacks.size(), 1u);
  EXPECT_EQ(w->calls, (std::vector<std::string>{"answered:0", "closePanel", "refresh"}));
  auto stored = DsDBManager::defaultDBManager().createItemListWithPath(sandbox.path("lib/B"));
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  ASSERT_TRUE((*stored)[0]->isStack());
  ASSERT_EQ((*stored)[0]->items().size(), 2u);
  EXPECT_EQ((*stored)[0]->items()[0]->path(), b1);
  EXPECT_EQ((*stored)[0]->items()[1]->path(), b2);

  // One path, or paths that are not files: no stack; 'SPDF' neither closes nor refreshes.
  w->calls.clear();
  // The missing file is dropped, which leaves one path, and a single page makes no stack. The
  // first three entries of the log below come from this event and the last from the 'SPDF' event
  // after it.
  app.handleAppleEventForSaveAfterOCR(event("DsSP", pathList({a1, sandbox.path("lib/A/gone.jpg")})), reply);
  app.handleAppleEventForSaveAfterScan(event("SPDF", pathList({a1, a2})), reply);
  EXPECT_EQ(w->calls, (std::vector<std::string>{"answered:0", "closePanel", "refresh", "addStack"}));

  // The pages the helper made nothing of, named beside the list, reach the window.
  w->calls.clear();
  ev::AppleEvent left = event("DsSP", pathList({a1}));
  // The unfinished pages travel in a parameter of their own beside the direct object. Two are
  // named, hence "answered:2", and the one finished page makes no stack.
  left.setParam(DsOCRRequest::kUnfinishedItemsKeyword, ev::textList({b1, b2}));
  app.handleAppleEventForSaveAfterOCR(left, reply);
  EXPECT_EQ(w->calls, (std::vector<std::string>{"answered:2", "closePanel", "refresh"}));
  app.applicationWillTerminate();
}

TEST_F(AppControllerTest, TheOtherHandlers) {
  const std::string a1 = sandbox.write("lib/A/p1.jpg", "1");
  const std::string out = sandbox.write("lib/A/out.pdf", "%PDF");
  AppController app;
  std::vector<std::vector<std::string>> mailed;
  app.setMailSender([&](const std::vector<std::string>& p) { mailed.push_back(p); });
  FakeWindow* w = start(app, sandbox.path("lib/A"));
  ev::AppleEvent reply;

  // 'DsSW' with a frame: placed, shown, refreshed.
  app.handleAppleEventFromVistrel(
      event("DsSW", ev::Descriptor::list({ev::Descriptor::boolean(true), ev::Descriptor::int32(100),
                                          ev::Descriptor::int32(200), ev::Descriptor::int32(800),
                                          ev::Descriptor::int32(600)})),
      reply);
  EXPECT_EQ(w->calls, (std::vector<std::string>{"position", "show", "refresh"}));
  // The four numbers after the flag are read as x, y, width and height, in that order.
  EXPECT_EQ(std::vector<int>({w->x, w->y, w->w, w->h}), std::vector<int>({100, 200, 800, 600}));
  // Without a frame and no viewer running: shown.
  w->calls.clear();
  app.handleAppleEventFromVistrel(event("DsSW", ev::Descriptor::list({ev::Descriptor::boolean(false)})), reply);
  EXPECT_EQ(w->calls, std::vector<std::string>{"show"});
  // While a viewer serves its signature (whatever its process is called), the window stays hidden.
  {
    ev::RunLoop viewerLoop;
    // A real server under the viewer's signature takes the viewer's part. Its name is arbitrary,
    // which shows that the check goes by signature. The block ends its life before the later
    // steps.
    ev::EventServer viewer(AppController::kViewerSignature, viewerLoop, "Tarvo! Vistrel");
    ASSERT_EQ(viewer.start(), noErr);
    w->calls.clear();
    app.handleAppleEventFromVistrel(event("DsSW", ev::Descriptor::list({ev::Descriptor::boolean(false)})), reply);
    EXPECT_TRUE(w->calls.empty());
  }

  // 'MPDF': mail, then this job's files (and its own subfolder) leave the
  // temporary folder; another job's files there stay.
  const std::string temp = suite::files::joinPath(env.ds9Preferences(), "TempFolder");
  // sandbox.write() takes paths relative to the root, so the root and the slash after it are cut:
  // with the root "/r", "/r/x/TempFolder" loses 2 + 1 characters and becomes "x/TempFolder".
  const std::string tempRel = temp.substr(sandbox.root().size() + 1);
  const std::string other = sandbox.write(tempRel + "/x.pdf", "x");
  const std::string otherJob = sandbox.write(tempRel + "/job-2/y.pdf", "y");
  const std::string jobFolder = sandbox.path(tempRel + "/job-1");
  // This file is not named in the event. It must still go, because the job's subfolder is removed
  // as a whole.
  sandbox.write(tempRel + "/job-1/notes.txt", "left by the job");
  const std::string made = sandbox.write(tempRel + "/job-1/made.pdf", "%PDF");
  app.handleAppleEventFromocrrunnerSaveAsPDF(event("MPDF", pathList({out, "/nonexistent.pdf", made})), reply);
  ASSERT_EQ(mailed.size(), 1u);
  // Three paths were sent and the missing one is dropped, so two are mailed.
  ASSERT_EQ(mailed[0].size(), 2u);
  EXPECT_EQ(mailed[0][0], out);
  // The job's folder is gone by now, so the mailed path can be read only if it leads to a copy
  // kept elsewhere.
  EXPECT_EQ(suite::test::readAll(mailed[0][1]), "%PDF") << "the job's file was parked for the mail first";
  EXPECT_FALSE(suite::files::exists(jobFolder));
  EXPECT_TRUE(suite::files::exists(other));
  EXPECT_TRUE(suite::files::exists(otherJob));

  // 'OMER': panel closed, merged.
  w->calls.clear();
  app.handleLMAppleEventForMergeToPDF(event("OMER", pathList({out})), reply);
  EXPECT_EQ(w->calls, (std::vector<std::string>{"closePanel", "merge"}));
  EXPECT_EQ(w->merges.back(), std::vector<std::string>{out});

  // 'TgTS' changes nothing.
  w->calls.clear();
  app.handleAppleEventFromocrrunnerDeskew(event("TgTS", pathList({a1})), reply);
  EXPECT_TRUE(w->calls.empty());

  // 'VtRF'/'FtRF': an item of the shown folder is redrawn; another file is not.
  const std::string elsewhere = sandbox.write("lib/B/q.jpg", "q");
  app.handleAppleEventForRefreshFromVt(event("VtRF", ev::Descriptor::list({ev::Descriptor::text(elsewhere)})), reply);
  EXPECT_TRUE(w->calls.empty());
  app.handleAppleEventForRefreshFromVt(event("VtRF", ev::Descriptor::list({ev::Descriptor::text(a1)})), reply);
  EXPECT_EQ(w->calls, (std::vector<std::string>{"updateView", "refreshViewsToParseItem"}));
  w->calls.clear();
  // This event carries a single path as its direct object, where the one before carries a list.
  // Both lead to the same two calls.
  app.handleAppleEventForRefreshFromFTV(event("FtRF", ev::Descriptor::path(a1)), reply);
  EXPECT_EQ(w->calls, (std::vector<std::string>{"updateView", "refreshViewsToParseItem"}));
  w->calls.clear();
  // A number cannot be read as a path, so the window is left alone.
  app.handleAppleEventForRefreshFromFTV(event("FtRF", ev::Descriptor::int32(3)), reply);
  EXPECT_TRUE(w->calls.empty());

  // Opening a document shows its folder.
  app.openFiles({a1});
  EXPECT_EQ(w->calls, std::vector<std::string>{"select " + sandbox.path("lib/A")});
  // The folder is read back through a new controller of the settings, so it must have been stored
  // and not only shown in the window.
  auto ui = DsPlistController().readSettingsFromPlist(0);
  ASSERT_TRUE(ui);
  EXPECT_EQ(ui->string("currentFolder"), sandbox.path("lib/A"));
  app.applicationWillTerminate();
}

TEST_F(AppControllerTest, QuitWithPaletteItemsAsksFirst) {
  AppController app;
  FakeWindow* w = start(app);
  w->palette = 2;
  // The answer is set before the question is asked. Cancel keeps the program running, and the
  // default button then lets the same request through with the palette still holding its two
  // items.
  alerts.answer(suite::ui::NSAlertAlternateReturn);
  EXPECT_FALSE(app.applicationShouldTerminate());
  alerts.answer(suite::ui::NSAlertDefaultReturn);
  EXPECT_TRUE(app.applicationShouldTerminate());
  const auto& last = alerts.alerts().back();
  EXPECT_EQ(last.messageKey, "DocumentPalletItemsNotBeSendMsg");
  EXPECT_EQ(last.defaultButtonKey, "OK_BUTTON");
  EXPECT_EQ(last.alternateButtonKey, "CANCEL_BUTTON");
  app.applicationWillTerminate();
}

TEST_F(AppControllerTest, TheHandlersAnswerOverTheBus) {
  const std::string a1 = sandbox.write("lib/A/p1.jpg", "1");
  const std::string a2 = sandbox.write("lib/A/p2.jpg", "2");
  AppController app;
  FakeWindow* w = start(app, sandbox.path("lib/A"));
  ASSERT_EQ(server.start(), noErr);
  ASSERT_EQ(ev::sendEvent(event("DsSP", pathList({a1, a2}))), noErr);
  // The event has to come in through the loop, so the loop is run until the stack appears. It goes
  // on as soon as that happens, and the 20 seconds only limit a failure.
  EXPECT_TRUE(loop.runUntil([&] { return !w->stacks.empty(); }, std::chrono::seconds(20)));
  server.stop();
  app.applicationWillTerminate();
}
