// The shell over the window controller's seams, with the main application and
// the recognition helper as peers on the event bus.
#include "apps/vistrel/core/VtAppController.h"
#include "apps/vistrel/core/VtUtility.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "platform/events/Events.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ev = suite::events;

namespace {

// Serves a signature on a thread of its own and keeps what arrives.
class Peer {
 public:
  Peer(OSType signature, const char* name) : server_(signature, loop_, name) {
    server_.installHandler(ev::typeWildCard, ev::typeWildCard, [this](const ev::AppleEvent& e, ev::AppleEvent&) {
      std::lock_guard lock(mutex_);
      received_.push_back(e);
      return noErr;
    });
    EXPECT_EQ(server_.start(), noErr);
    thread_ = std::thread([this] { loop_.run(); });
  }
  ~Peer() {
    loop_.stop();
    thread_.join();
  }
  std::vector<ev::AppleEvent> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  ev::RunLoop loop_;
  ev::EventServer server_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<ev::AppleEvent> received_;
};

// A window controller whose seams answer as the case says.
class FakeWindow : public VtWindowController {
 public:
  using VtWindowController::VtWindowController;
  int kind = kVtKindNone;
  bool cancelSave = false;
  bool pdfCanOCR = false;
  std::vector<std::string> steps;
  int currentFileType() const override { return kind; }
  bool canDoOCR() const override { return pdfCanOCR; }
  bool canUndo(VtUndoTarget t) const override { return t != VtUndoTarget::none; }
  bool saveModifiedImage() override {
    steps.push_back("saveModifiedImage");
    return !cancelSave;
  }
  void removeAllTempFiles() override { steps.push_back("removeAllTempFiles"); }
  void whetherToSaveAsOCRResult() override { steps.push_back("whetherToSaveAsOCRResult"); }
  void closeVtDBManager() override { steps.push_back("closeVtDBManager"); }
  void setVtOCRlanguageToDsPlist() override { steps.push_back("setVtOCRlanguageToDsPlist"); }
  void sendAEToShowDsWindow() override { steps.push_back("sendAEToShowDsWindow"); }
  void saveCustomToolbarItems() override { steps.push_back("saveCustomToolbarItems"); }
};

class VtAppControllerTest : public suite::test::SandboxTest {
 protected:
  VtAppControllerTest() {
    std::filesystem::create_directories(settings);
    auto window = std::make_unique<FakeWindow>(settings, false);
    window->accept = [](const std::string& p) { return p.find("bad") == std::string::npos; };
    window->systemLanguageID = [] { return 11; };
    // Requests for the helper stay in the test (none is started).
    window->vtNavBarController()->sendToHelper = [this](const ev::AppleEvent& e) { helperRequests.push_back(e); };
    fake = window.get();
    app.startHelper = [this] { ++helperStarts; };
    app.stampTitles = [] { return std::vector<std::string>{"A", "B", "C"}; };
    app.writeCommentFromResult = [this](const std::string& r, const std::string& s) { comments.emplace_back(r, s); };
    app.awakeFromNib(false);
    app.openUntitledDocument(std::make_unique<VtDocument>(std::move(window), nullptr));
    app.applicationDidFinishLaunching();
  }

  static ev::AppleEvent event(const char (&code)[5], std::vector<ev::Descriptor> items) {
    return ev::AppleEvent::make(ev::fourCC(code), ev::fourCC(code), ev::Descriptor::list(std::move(items)));
  }
  void deliver(const ev::AppleEvent& e) {
    ev::AppleEvent reply;
    const OSType id = e.eventID;
    if (id == ev::fourCC("vTrL")) app.handleAppleEventFromDs(e, reply);
    else if (id == ev::fourCC("OCRP")) app.handleAppleEventFromocrrunner(e, reply);
    else app.handleAppleEventFromocrrunnerForErr(e, reply);
  }
  static ev::AppleEvent ocrp(const std::string& result, int index, bool fromDs, bool selection) {
    return event("OCRP", {ev::Descriptor::text(result), ev::Descriptor::int32(index), ev::Descriptor::boolean(fromDs),
                          ev::Descriptor::boolean(selection)});
  }
  VtMenuItem* menuItem(std::size_t top, std::size_t position) {
    VtMenuItem* t = app.mainMenu()->itemAt(top);
    return t && t->submenu ? t->submenu->itemAt(position) : nullptr;
  }

  std::string settings = sandbox.path("settings");
  VtAppController app{nullptr};
  FakeWindow* fake = nullptr;
  int helperStarts = 0;
  std::vector<ev::AppleEvent> helperRequests;
  std::vector<std::pair<std::string, std::string>> comments;
};

TEST_F(VtAppControllerTest, FileListEventsKeepTheAcceptedPathsFlagAndLanguage) {
  struct Case {
    const char* name;
    std::vector<ev::Descriptor> items;
    std::vector<std::string> files;
    bool ocr;
    int language;
  };
  const std::vector<Case> cases = {
      {"two paths, no OCR", {ev::textList({"/a.tif", "/b.png"}), ev::Descriptor::boolean(false), ev::Descriptor::int32(9)},
       {"/a.tif", "/b.png"}, false, 9},
      {"system language", {ev::textList({"/a.tif"}), ev::Descriptor::boolean(true), ev::Descriptor::int32(-1)},
       {"/a.tif"}, true, 11},
      // Every path refused: the window stays as the list before left it.
      {"all rejected: nothing changes", {ev::textList({"/bad.x"}), ev::Descriptor::boolean(true), ev::Descriptor::int32(3)},
       {"/a.tif"}, true, 11},
      {"missing flag and language", {ev::textList({"/c.jpg"})}, {"/c.jpg"}, false, 11},
  };
  for (const Case& c : cases) {
    deliver(event("vTrL", c.items));
    EXPECT_EQ(fake->fileList(), c.files) << c.name;
    EXPECT_EQ(fake->dsAskedForOCR(), c.ocr) << c.name;
    EXPECT_EQ(fake->ocrLanguage(), c.language) << c.name;
  }
  // An empty list, or no list at all, changes nothing.
  for (auto items : {std::vector<ev::Descriptor>{ev::textList({}), ev::Descriptor::boolean(true)},
                     std::vector<ev::Descriptor>{ev::Descriptor::int32(4)}, std::vector<ev::Descriptor>{}}) {
    deliver(event("vTrL", items));
    EXPECT_EQ(fake->fileList(), std::vector<std::string>{"/c.jpg"});
  }
}

TEST_F(VtAppControllerTest, AnswersCountDownAndASelectionResultRefreshesTheSource) {
  Peer dossimo(VtAppController::kDossimoSignature, "Dossimo");
  deliver(event("vTrL", {ev::textList({"/src/one.tif", "/src/two.tif"})}));
  // Two answers to come: an error leaves the panel open, a result closes it.
  fake->setRemainedOCRFileCount(2);
  fake->showOCRProcessingPanel();
  deliver(event("OERR", {ev::Descriptor::int32(-1)}));
  EXPECT_TRUE(fake->isOCRProcessingPanelShown());
  deliver(ocrp("/r/one.rtfd", 1, false, true));
  EXPECT_FALSE(fake->isOCRProcessingPanelShown());
  EXPECT_EQ(helperStarts, 1);  // closing the panel starts the helper again
  EXPECT_EQ(fake->shownResult(), "/r/one.rtfd");
  EXPECT_EQ(comments, (std::vector<std::pair<std::string, std::string>>{{"/r/one.rtfd", "/src/two.tif"}}));
  // A result past zero is still shown; the closed panel stays closed.
  deliver(ocrp("/r/late.rtfd", 0, false, false));
  EXPECT_EQ(fake->remainedOCRFileCount(), -1);
  EXPECT_EQ(fake->shownResult(), "/r/late.rtfd");
  EXPECT_EQ(helperStarts, 1);
  // An index outside the list writes no comment and sends nothing.
  deliver(ocrp("/r/x.rtfd", 7, false, true));
  // The main application's own request goes to its handler.
  deliver(ocrp("/r/ds.rtfd", 0, true, true));
  EXPECT_EQ(fake->shownResult(), "/r/ds.rtfd");
  EXPECT_EQ(comments.size(), 1u);
  // Exactly one 'VtRF', with the source's path.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (dossimo.received().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto got = dossimo.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].eventID, ev::fourCC("VtRF"));
  EXPECT_EQ(got[0].directObject()->textAt(1), "/src/two.tif");
}

TEST_F(VtAppControllerTest, MenusFollowTheFileKind) {
  struct Case {
    int kind;
    int tagAt5;  // 0: no per-kind item
  };
  const Case cases[] = {{kVtKindImage, kVtImageAnnoMenuTag}, {kVtKindPDF, kVtPDFAnnoMenuTag},
                        {kVtKindText, kVtFormatMenuTag},     {kVtKindImage, kVtImageAnnoMenuTag},
                        {kVtKindNone, 0}};
  for (const Case& c : cases) {
    app.updateMenus(c.kind);
    int dynamic = 0;
    for (const VtMenuItem& i : app.mainMenu()->items)
      dynamic += i.tag == kVtImageAnnoMenuTag || i.tag == kVtPDFAnnoMenuTag || i.tag == kVtFormatMenuTag;
    EXPECT_EQ(dynamic, c.tagAt5 ? 1 : 0) << c.kind;
    if (c.tagAt5) {
      EXPECT_EQ(app.mainMenu()->itemAt(kVtKindMenuPosition)->tag, c.tagAt5) << c.kind;
    }
  }
  // The stamps submenu: three stamps tagged from 100, a separator, the settings.
  app.updateMenus(kVtKindImage);
  const auto& stamps = app.menus().imgAnnoMenu->itemAt(kVtStampsItem)->submenu->items;
  ASSERT_EQ(stamps.size(), 5u);
  EXPECT_EQ(stamps[0].tag, 100);
  EXPECT_EQ(stamps[2].tag, 102);
  EXPECT_TRUE(stamps[3].separator);
  EXPECT_EQ(stamps[4].title, "StampsSettings");
  EXPECT_TRUE(app.menus().imgAnnoMenu->itemAt(kVtShowAnnotationsItem)->checked);
  // The Format menu's texts come from its keys.
  app.updateMenus(kVtKindText);
  EXPECT_EQ(app.mainMenu()->itemAt(kVtKindMenuPosition)->submenu->itemAt(0)->submenu->itemAt(12)->title, "Show Colors");
  // The second menu lost its first four items when the program woke.
  EXPECT_EQ(app.mainMenu()->itemAt(1)->submenu->itemAt(0)->action, "openFiles");
}

TEST_F(VtAppControllerTest, ValidationAndToolChecks) {
  struct Case {
    int kind;
    const char* action;
    int tag;
    bool enabled;
  };
  const Case cases[] = {
      {kVtKindPDF, "undo", 0, false},           {kVtKindImage, "undo", 0, true},
      {kVtKindText, "redo", 0, false},          {kVtKindNone, "undo", 0, false},
      {kVtKindImage, "fileOCR", 0, true},       {kVtKindText, "fileOCR", 0, false},
      {kVtKindPDF, "fileOCR", 0, false},        {kVtKindImage, "fileSplitOrMerge", 1, false},
      {kVtKindImage, "fileSplitOrMerge", 7, false}, {kVtKindNone, "quitApp", 0, true},
      {kVtKindNone, "somethingElse", 0, false}, {kVtKindPDF, "switchToOCRResult", 0, false},
      // Delete is the canvas's; a PDF or text view takes the key itself. Select All is a text view's.
      {kVtKindImage, "deleteSelected", 0, true}, {kVtKindPDF, "deleteSelected", 0, false},
      {kVtKindText, "deleteSelected", 0, false}, {kVtKindText, "selectAll", 0, true},
      {kVtKindImage, "selectAll", 0, false},
  };
  for (const Case& c : cases) {
    fake->kind = c.kind;
    VtMenuItem item;
    item.action = c.action;
    item.tag = c.tag;
    EXPECT_EQ(app.validateMenuItem(item).enabled, c.enabled) << c.kind << " " << c.action;
  }
  // A stamp item selects the stamp tool and checks only itself.
  fake->kind = kVtKindImage;
  app.updateMenus(kVtKindImage);
  VtMenu& stamps = *app.menus().imgAnnoMenu->itemAt(kVtStampsItem)->submenu;
  app.performMenuItem(*stamps.itemAt(1), &stamps);
  EXPECT_EQ(app.selectedMouseTool(), kVtStampTool);
  EXPECT_TRUE(stamps.itemAt(1)->checked);
  EXPECT_EQ(fake->performed().back(), (std::pair<std::string, int>{"setCurrentMouseTool", kVtStampTool}));
  app.selectImageToolsMenuItem(3);
  EXPECT_FALSE(stamps.itemAt(1)->checked);
  EXPECT_TRUE(app.menus().imgToolsMenu->itemAt(17)->checked);
  // A tool picked on the toolbar moves the tick to its own item, titled by the tool.
  fake->selectImageToolsMenuItem = [this](int tool) { app.selectImageToolsMenuItem(tool); };
  fake->selectMouseToolsItems(kVtToolSelection);
  EXPECT_FALSE(app.menus().imgToolsMenu->itemAt(17)->checked);
  EXPECT_TRUE(app.menus().imgToolsMenu->itemAt(15)->checked);
  EXPECT_EQ(app.menus().imgToolsMenu->itemAt(15)->title, "ToolRectangle");
  fake->selectMouseToolsItems(kVtToolStraightLine);
  EXPECT_TRUE(app.menus().imgAnnoMenu->itemAt(7)->checked);
  EXPECT_EQ(app.menus().imgAnnoMenu->itemAt(7)->title, "ToolStraightLine");
  EXPECT_EQ(app.menus().imgToolsMenu->itemAt(18)->title, "ToolEraser");
  // Undo is never sent for a PDF file.
  fake->kind = kVtKindPDF;
  const std::size_t before = fake->performed().size();
  VtMenuItem undo;
  undo.action = "undo";
  app.performMenuItem(undo, nullptr);
  EXPECT_EQ(fake->performed().size(), before);
}

TEST_F(VtAppControllerTest, QuitAndCloseRunTheirStepsInOrder) {
  Peer helper(VtAppController::kOCRHelperSignature, "ocrrunner");
  int terminated = 0;
  app.terminate = [&] { ++terminated; };
  fake->cancelSave = true;
  EXPECT_FALSE(app.quitApp());
  EXPECT_FALSE(app.hasQuit());
  EXPECT_EQ(fake->steps, std::vector<std::string>{"saveModifiedImage"});
  fake->cancelSave = false;
  fake->steps.clear();
  EXPECT_FALSE(app.applicationShouldTerminate());  // the quit command runs and terminates again
  EXPECT_TRUE(app.hasQuit());
  EXPECT_EQ(terminated, 1);
  EXPECT_TRUE(app.applicationShouldTerminate());
  EXPECT_EQ(fake->steps, (std::vector<std::string>{"saveModifiedImage", "removeAllTempFiles",
                                                   "whetherToSaveAsOCRResult", "closeVtDBManager",
                                                   "setVtOCRlanguageToDsPlist", "sendAEToShowDsWindow",
                                                   "saveCustomToolbarItems"}));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (helper.received().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(helper.received().size(), 1u);
  EXPECT_EQ(helper.received()[0].eventID, ev::fourCC("OCRQ"));
  EXPECT_EQ(helper.received()[0].directObject()->textAt(1), "Quit OCR application !");
}

}  // namespace

namespace {

TEST_F(VtAppControllerTest, TheSupportPageIsTheSettingsWebAddressAndNothingElse) {
  std::vector<std::string> opened;
  app.openURL = [&](const std::string& url) { opened.push_back(url); };
  VtMenuItem link;
  link.action = "LinkeToCorvane";
  const std::string file = VtUtility::vistrelSettingFolder() + "/VistrelSetting.plist";
  std::filesystem::create_directories(VtUtility::vistrelSettingFolder());
  const auto withURL = [&](const char* url) {
    suite::plist::Dict settings;
    if (url) settings.set("SupportPageURL", url);
    ASSERT_EQ(suite::plist::writeFile(file, suite::plist::Value(settings)), noErr);
  };
  // Each refusal is shown to the user with its reason.
  const auto refusedWith = [&](const char* reason) {
    suite::ui::AlertScript alerts;
    app.performMenuItem(link, nullptr);
    ASSERT_EQ(alerts.alerts().size(), 1u) << reason;
    EXPECT_NE(alerts.alerts()[0].message.find(reason), std::string::npos) << alerts.alerts()[0].message;
    EXPECT_NE(alerts.alerts()[0].message.find("support web page"), std::string::npos) << alerts.alerts()[0].message;
  };
  refusedWith("No support web page is set.");  // no settings file
  withURL(nullptr);
  refusedWith("No support web page is set.");
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "--help"}) {
    withURL(refused);
    refusedWith("not a web address");
  }
  withURL("");
  refusedWith("No support web page is set.");
  EXPECT_TRUE(opened.empty());
  withURL("https://support.example.org/viewer");
  suite::ui::AlertScript alerts;
  app.performMenuItem(link, nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"https://support.example.org/viewer"});
  EXPECT_TRUE(alerts.alerts().empty());
}

// The document's watching thread closes the recognition panel when the
// helper it waits for is gone, within the shared liveness period (the time
// taken is recorded, not asserted: the machine may be loaded).
TEST_F(VtAppControllerTest, TheWatcherClosesThePanelWhenTheHelperIsGone) {
  ev::RunLoop loop;
  auto window = std::make_unique<FakeWindow>(settings, false);
  FakeWindow* w = window.get();
  std::atomic<bool> runs{true};
  VtDocument document(std::move(window), [&loop](std::function<void()> work) { loop.post(std::move(work)); });
  document.helperRuns = [&runs] { return runs.load(); };
  document.start(loop);
  w->showOCRProcessingPanel();
  loop.runFor(suite::process::kHelperLivenessPeriod + std::chrono::milliseconds(200));
  EXPECT_TRUE(w->isOCRProcessingPanelShown());
  runs = false;
  const auto gone = std::chrono::steady_clock::now();
  EXPECT_TRUE(loop.runUntil([&] { return !w->isOCRProcessingPanelShown(); }, std::chrono::seconds(20)));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gone);
  RecordProperty("noticedAfterMs", static_cast<int>(ms.count()));
  document.stop();
}

// The thread's verdict "no helper" is carried out later, on the main thread:
// a request made in between (its helper still starting) keeps its panel,
// while a panel whose helper is still gone when the verdict runs is closed.
TEST_F(VtAppControllerTest, ARequestMadeAfterTheWatcherLookedKeepsItsPanel) {
  auto window = std::make_unique<FakeWindow>(settings, false);
  FakeWindow* w = window.get();
  std::mutex mutex;
  std::vector<std::function<void()>> posted;  // held back until the test runs them
  std::atomic<bool> runs{false};
  VtDocument document(std::move(window), [&](std::function<void()> work) {
    std::lock_guard lock(mutex);
    posted.push_back(std::move(work));
  });
  document.helperRuns = [&runs] { return runs.load(); };
  ev::RunLoop loop;
  auto takePosted = [&] {
    std::vector<std::function<void()>> taken;
    EXPECT_TRUE(loop.runUntil(
        [&] {
          std::lock_guard lock(mutex);
          return !posted.empty();
        },
        std::chrono::seconds(20)));
    std::lock_guard lock(mutex);
    taken.swap(posted);
    return taken;
  };
  document.start(loop);
  // The thread has looked: no helper, a close is on its way; then the request.
  auto verdicts = takePosted();
  ASSERT_FALSE(verdicts.empty());
  w->showOCRProcessingPanel();
  runs = true;
  for (auto& work : verdicts) work();
  EXPECT_TRUE(w->isOCRProcessingPanelShown());
  runs = false;
  verdicts = takePosted();
  ASSERT_FALSE(verdicts.empty());
  for (auto& work : verdicts) work();
  EXPECT_FALSE(w->isOCRProcessingPanelShown());
  document.stop();
}

}  // namespace
