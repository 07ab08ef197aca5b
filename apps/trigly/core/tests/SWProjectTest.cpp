// Projects from their folders to delivery, and the application delegate's
// menu, hand-off and answer, over a scripted scanner library and recorded
// desktop services.
#include "apps/trigly/core/AppController.h"
#include "apps/trigly/core/DriverManager.h"
#include "apps/trigly/core/SWServices.h"
#include "apps/trigly/core/SettingsWriter.h"
#include "apps/trigly/core/tests/TriglyFixture.h"
#include "libs/scanhost/tests/FakeLibrary.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <filesystem>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
namespace io = suite::imageio;
namespace ev = suite::events;
namespace plist = suite::plist;
using namespace std::chrono_literals;
using trigly_test::TriglyTest;

namespace {

class ProjectTest : public TriglyTest {
 protected:
  ProjectTest() {
    saved_ = SWServices::shared();
    SWServices& s = SWServices::shared();
    s.alert = [this](const std::string& key) { alerts.push_back(key); };
    s.openWithApplication = [this](const std::string& file, const std::string& app) {
      opened.push_back(app + " " + file);
      return true;
    };
    s.reveal = [this](const std::string& path) {
      revealed.push_back(path);
      return true;
    };
    s.composeMail = [this](const std::vector<std::string>& files) {
      mailed = files;
      return true;
    };
    s.helperInstalled = [this] { return helperInstalled; };
    s.sendToHelper = [this](const ev::AppleEvent& event, std::function<void(OSErr)> onFailure) {
      sent.push_back(event);
      failSend = std::move(onFailure);
    };
    setLanguage("en");
    suite::ui::setProgramName("Trigly");
    // The sandbox's desktop alone: no program of the machine's.
    ::setenv("XDG_DATA_DIRS", sandbox.path("share").c_str(), 1);
    Utility::defaultUtility().checkScanSettingPlistFile();
    page = sandbox.path("page.png");
    io::WriteOptions o;
    o.dpiWidth = o.dpiHeight = 300;
    EXPECT_TRUE(io::writeImage(page, io::Bitmap{50, 70, std::vector<std::uint32_t>(3500, 0xffc0c0c0u)}, o));
    app = sandbox.write("apps/viewer.desktop", "[Desktop Entry]\nType=Application\nName=V\nExec=true %F\n");
    controller.library = [] { return std::optional(scanhost_test::fakeEntryPoints()); };
    controller.helperRunning = [this] { return helperUp; };
    AppController::View v;
    v.post = [this](std::chrono::milliseconds, std::function<void()> work) { posted.push_back(std::move(work)); };
    controller.setView(v);
    controller.start();
    fake.library.pageSource = page;
  }
  ~ProjectTest() override { SWServices::shared() = saved_; }

  // The project whose name is given, from the controller's list.
  SWProject& project(const std::string& name) {
    for (const auto& p : controller.projectArray())
      if (p->projectName == name) return *p;
    ADD_FAILURE() << name;
    return *controller.projectArray().front();
  }
  int position(const std::string& name) {
    const auto items = controller.menuItems();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].title == name) return static_cast<int>(i);
    return -1;
  }
  void runPosted() {
    while (!posted.empty()) {
      auto w = std::move(posted.front());
      posted.pop_front();
      w();
    }
  }
  std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
      if (e.is_regular_file()) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  ev::AppleEvent answer(const std::vector<ev::Descriptor>& items) {
    ev::Descriptor list = ev::Descriptor::list();
    for (const auto& d : items) list.append(d);
    ev::Descriptor direct = ev::Descriptor::list();
    direct.append(std::move(list));
    return ev::AppleEvent::make(AppController::kAnswerEvent, AppController::kSignature, std::move(direct));
  }

  scanhost_test::FakeScope fake;
  AppController controller;
  std::string page, app;
  std::vector<std::string> opened, revealed, mailed;
  std::vector<ev::AppleEvent> sent;
  std::function<void(OSErr)> failSend;
  std::deque<std::function<void()>> posted;
  bool helperInstalled = true;
  bool helperUp = false;

 private:
  SWServices saved_;
};

}  // namespace

TEST_F(ProjectTest, TheMenuListsTheProjectsByTheirIndex) {
  const auto items = controller.menuItems();
  ASSERT_EQ(items.size(), 6u + 6u);
  EXPECT_EQ(items[0].kind, AppController::MenuItem::selectSource);
  EXPECT_EQ(items[1].kind, AppController::MenuItem::separator);
  const char* names[] = {"Scan to PDF", "Scan to Application", "Scan to E-mail", "Scan to Printer", "Searchable PDF",
                         "Word document"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(items[static_cast<std::size_t>(i + 2)].title, names[i]);
  EXPECT_EQ(items[8].kind, AppController::MenuItem::separator);
  EXPECT_EQ(items[9].kind, AppController::MenuItem::preferences);
  EXPECT_EQ(items[11].kind, AppController::MenuItem::quit);
  EXPECT_EQ(items[2].icon, "folder");
  EXPECT_EQ(items[5].icon, "printer");

  // The order is the indexes', whatever the folders' names; a type past the
  // four is shown greyed; a very long name is cut in the middle.
  const std::string projects = Utility::defaultUtility().projectsFolder();
  setKey(projects + "/0/ProjectInfo.plist", "ProjectIndex", 9);
  setKey(projects + "/1/ActionSetting.plist", "TypeID", 7);
  setKey(projects + "/2/ProjectInfo.plist", "ProjectName", std::string(10000, 'n'));
  controller.createProjectWithFile(projects);
  const auto again = controller.menuItems();
  EXPECT_EQ(again[7].title, "Scan to PDF");
  EXPECT_FALSE(again[2].enabled);
  EXPECT_LE(again[3].title.size(), AppController::kMaxMenuTitle);
  EXPECT_NE(again[3].title.find("..."), std::string::npos);

  // No projects: the fixed items alone.
  fs::remove_all(projects);
  fs::create_directories(projects);
  controller.createProjectWithFile(projects);
  std::vector<AppController::MenuItem::Kind> kinds;
  for (const auto& i : controller.menuItems()) kinds.push_back(i.kind);
  using K = AppController::MenuItem;
  EXPECT_EQ(kinds, (std::vector<AppController::MenuItem::Kind>{K::selectSource, K::separator, K::separator,
                                                               K::preferences, K::separator, K::quit}));
}

TEST_F(ProjectTest, OneClickToPDFThenTheNextNumber) {
  SWProject& p = project("Scan to PDF");
  fake.library.savePages = 3;
  controller.chooseItem(position("Scan to PDF"));
  const std::string folder = p.saveFolder();
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"Scan001.pdf"});
  EXPECT_EQ(pageCount(folder + "/Scan001.pdf"), 3);
  EXPECT_EQ(pdfImages(folder + "/Scan001.pdf"), std::vector<std::string>(3, "300 300"));
  EXPECT_TRUE(filesIn(Utility::defaultUtility().tempScanFolderPath()).empty());
  EXPECT_EQ(revealed, std::vector<std::string>{folder + "/Scan001.pdf"});
  EXPECT_TRUE(controller.menuEnabled());
  controller.chooseItem(position("Scan to PDF"));
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"Scan001.pdf", "Scan002.pdf"}));
}

TEST_F(ProjectTest, AFullDiskKeepsEveryPageInTheSaveFolderAndTheNextRunRemovesOnlyItsOwn) {
  SWProject& p = project("Scan to PDF");
  const std::string folder = p.saveFolder();
  const auto folders = [&] {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_directory() && e.path().filename().string().starts_with(scanhost::kJobFolderPrefix))
        out.push_back(e.path().filename().string());
    return out;
  };
  // A scan left by a run whose program was killed, in its job folder.
  fs::create_directories(folder + "/" + scanhost::kJobFolderPrefix + "old");
  std::ofstream(folder + "/" + scanhost::kJobFolderPrefix + "old/Scan007.tiff") << "kept";
  fake.library.savePages = 3;
  suite::ui::AlertScript script;
  suite::files::seams::setWriteFailure([&](const std::string& destination) {
    return destination.ends_with(".pdf") && suite::files::parentPath(destination) == folder ? ENOSPC : 0;
  });
  controller.chooseItem(position("Scan to PDF"));
  suite::files::seams::setWriteFailure({});
  // No PDF; the three scans and the abandoned one stand in the save folder
  // itself, and no job folder is left.
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"Scan001.tiff", "Scan002.tiff", "Scan003.tiff", "Scan007.tiff"}));
  EXPECT_TRUE(folders().empty());
  ASSERT_EQ(script.alerts().size(), 1u);
  const std::string& message = script.alerts().front().message;
  EXPECT_NE(message.find("Scan001.pdf"), std::string::npos) << message;
  EXPECT_NE(message.find("The disk is full."), std::string::npos) << message;
  EXPECT_NE(message.find("The 3 scanned pages are kept in " + folder), std::string::npos) << message;
  EXPECT_TRUE(revealed.empty());

  // The next good run makes its PDF and removes only its own pages.
  controller.chooseItem(position("Scan to PDF"));
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"Scan001.pdf", "Scan001.tiff", "Scan002.tiff", "Scan003.tiff",
                                                       "Scan007.tiff"}));
  EXPECT_EQ(pageCount(folder + "/Scan001.pdf"), 3);
  EXPECT_TRUE(folders().empty());
  EXPECT_EQ(script.alerts().size(), 1u);
}

// In the program, where work can be handed back to the main thread, a run's
// PDF is written on a thread of its own: the main thread goes on with its
// events while the pages are decoded and the PDF written and checked (the
// window answered nothing for as long), the menu stays off until the PDF is
// there, and then it is delivered as before, its scans and job folder gone.
// The scanner is asked for its sizes off the main thread too.
TEST_F(ProjectTest, ThePDFIsWrittenOffTheMainThreadWithTheMenuOffUntilItIsThere) {
  // How long the PDF's write is held at most: a write on the main thread
  // goes on after this, and fails here, rather than hang the test.
  constexpr auto kHeldAtMost = 10s;
  struct Shared {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::function<void()>> toMain;
    bool reached = false;
    bool open = false;
    std::thread::id writer;
  };
  const auto shared = std::make_shared<Shared>();
  AppController::View v;
  v.post = [this](std::chrono::milliseconds, std::function<void()> work) { posted.push_back(std::move(work)); };
  v.toMainThread = [shared](std::function<void()> work) {
    {
      const std::lock_guard hold(shared->lock);
      shared->toMain.push_back(std::move(work));
    }
    shared->changed.notify_all();
  };
  controller.setView(v);
  controller.start();
  SWProject& p = project("Scan to PDF");
  const std::string folder = p.saveFolder();
  fake.library.savePages = 3;
  suite::files::seams::setWriteFailure([shared, folder, kHeldAtMost](const std::string& destination) {
    if (!destination.ends_with(".pdf") || suite::files::parentPath(destination) != folder) return 0;
    std::unique_lock hold(shared->lock);
    shared->reached = true;
    shared->writer = std::this_thread::get_id();
    shared->changed.notify_all();
    shared->changed.wait_for(hold, kHeldAtMost, [&] { return shared->open; });
    return 0;
  });
  // The main thread's loop: what was handed to it, until `done`.
  const auto runMainUntil = [&](const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!done() && std::chrono::steady_clock::now() < until) {
      std::function<void()> work;
      {
        std::unique_lock hold(shared->lock);
        shared->changed.wait_for(hold, 10ms, [&] { return !shared->toMain.empty(); });
        if (!shared->toMain.empty()) {
          work = std::move(shared->toMain.front());
          shared->toMain.pop_front();
        }
      }
      if (work) work();
      runPosted();
    }
    return done();
  };
  suite::ui::AlertScript script;
  controller.chooseItem(position("Scan to PDF"));
  ASSERT_TRUE(runMainUntil([&] {
    const std::lock_guard hold(shared->lock);
    return shared->reached;
  }));
  {
    const std::lock_guard hold(shared->lock);
    EXPECT_NE(shared->writer, std::this_thread::get_id()) << "the PDF was written on the main thread";
  }
  // The scanner was asked for its sizes where its pages were read, not on
  // the main thread, which waited on the device for as long.
  EXPECT_TRUE(std::count(fake.library.calls.begin(), fake.library.calls.end(), "FKGetCurrentDeviceSetting") > 0);
  EXPECT_NE(fake.library.settingAskedOn, std::this_thread::get_id());
  // While it is written: the menu off, nothing delivered, no PDF yet.
  EXPECT_FALSE(controller.menuEnabled());
  EXPECT_TRUE(revealed.empty());
  {
    const auto names = filesIn(folder);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Scan001.pdf"), 0);
  }
  {
    const std::lock_guard hold(shared->lock);
    shared->open = true;
  }
  shared->changed.notify_all();
  EXPECT_TRUE(runMainUntil([&] { return controller.menuEnabled(); }));
  suite::files::seams::setWriteFailure({});
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"Scan001.pdf"});
  EXPECT_EQ(pageCount(folder + "/Scan001.pdf"), 3);
  EXPECT_EQ(revealed, std::vector<std::string>{folder + "/Scan001.pdf"});
  EXPECT_TRUE(p.jobFolder().empty());
  EXPECT_TRUE(script.alerts().empty());
}

// A first run in a new home stores every project's size position for the
// scanner and the scanner's sizes: those files are written on the settings
// writer's thread, the main thread not waiting on the disk for them, and
// what they hold once written is what the projects scan with and what the
// next start reads.
TEST_F(ProjectTest, TheSettingsARunStoresAreWrittenOffTheMainThreadAndReadBackAsStored) {
  struct Write {
    std::string file;
    std::thread::id thread;
  };
  const auto writes = std::make_shared<std::vector<Write>>();
  const auto lock = std::make_shared<std::mutex>();
  suite::files::seams::setWriteFailure([writes, lock](const std::string& target) {
    const std::string name = suite::files::fileName(target);
    if (name == "ScanSetting.plist" || name == "ScanCap.plist") {
      const std::lock_guard hold(*lock);
      writes->push_back({target, std::this_thread::get_id()});
    }
    return 0;
  });
  // The scanner's sizes put every project at a position of its own choosing.
  fake.library.setting.maxWidth = 8500;
  fake.library.setting.maxHeight = 11690;
  fake.library.savePages = 1;
  suite::ui::AlertScript script;
  controller.chooseItem(position("Scan to PDF"));
  runPosted();
  SettingsWriter::shared().settle();
  suite::files::seams::setWriteFailure({});
  {
    const std::lock_guard hold(*lock);
    ASSERT_FALSE(writes->empty()) << "the run stored no settings";
    bool cap = false;
    for (const Write& w : *writes) {
      EXPECT_NE(w.thread, std::this_thread::get_id()) << w.file << " was written on the main thread";
      cap = cap || w.file == Utility::defaultUtility().scanCapFile();
    }
    EXPECT_TRUE(cap) << "the scanner's sizes were not stored";
  }
  // On the disk as the projects hold them, and so for the next start.
  for (const auto& project : controller.projectArray()) {
    const std::string file = project->projectPath + "/ScanSetting.plist";
    EXPECT_EQ(dict(file).integer("ScanSize", -1), project->scanRace.scanSizeIndex) << file;
    EXPECT_EQ(ScanRace(file).scanSizeIndex, project->scanRace.scanSizeIndex) << file;
  }
  const plist::Dict cap = dict(Utility::defaultUtility().scanCapFile());
  ASSERT_FALSE(cap.empty());
  EXPECT_TRUE(script.alerts().empty());
}

TEST_F(ProjectTest, AScannerGoneMidRunKeepsItsPagesBesideTheUsersFilesBeforeSayingSo) {
  SWProject& p = project("Scan to PDF");
  fake.library.savePages = 2;
  fake.library.imageList = 10034;
  suite::ui::AlertScript script;
  std::vector<std::string> seen;
  // What the folder holds while the alert is up.
  script.respondWith([&](const suite::ui::Alert&) {
    seen = filesIn(p.saveFolder());
    return 1;
  });
  controller.chooseItem(position("Scan to PDF"));
  ASSERT_EQ(script.alerts().size(), 1u);
  const std::string& message = script.alerts().front().message;
  EXPECT_NE(message.find("The scanner is no longer connected."), std::string::npos) << message;
  EXPECT_NE(message.find("The 2 scanned pages are kept in " + p.saveFolder()), std::string::npos) << message;
  EXPECT_EQ(seen, (std::vector<std::string>{"Scan001.tiff", "Scan002.tiff"}));
  EXPECT_EQ(filesIn(p.saveFolder()), seen);
  EXPECT_TRUE(controller.menuEnabled());
}

TEST_F(ProjectTest, ACutScanSettingFileIsKeptAsideAndTheProjectScansAsInstalled) {
  const std::string folder = project("Scan to PDF").projectPath;
  const std::string file = folder + "/ScanSetting.plist";
  std::string whole;
  ASSERT_EQ(suite::files::readFile(file, whole), noErr);
  const std::string cut = whole.substr(0, whole.size() / 2);
  ASSERT_EQ(suite::files::writeFileAtomically(file, cut), noErr);
  suite::ui::AlertScript script;
  controller.createProjectWithFile(Utility::defaultUtility().projectsFolder());
  // The cut file is kept as it was, the installed settings take its place.
  std::string kept;
  ASSERT_EQ(suite::files::readFile(file + ".damaged", kept), noErr);
  EXPECT_EQ(kept, cut);
  SWProject& p = project("Scan to PDF");
  EXPECT_EQ(p.scanRace.saveFormat, 5);
  ASSERT_EQ(script.alerts().size(), 1u);
  EXPECT_NE(script.alerts()[0].message.find("ScanSetting.plist.damaged"), std::string::npos)
      << script.alerts()[0].message;
  // A click saves what the project holds: a PDF project still, and no second alert.
  fake.library.savePages = 2;
  controller.chooseItem(position("Scan to PDF"));
  EXPECT_EQ(pageCount(p.saveFolder() + "/Scan001.pdf"), 2);
  controller.createProjectWithFile(Utility::defaultUtility().projectsFolder());
  EXPECT_EQ(project("Scan to PDF").scanRace.saveFormat, 5);
  EXPECT_EQ(script.alerts().size(), 1u);
}

TEST_F(ProjectTest, DeliveryToAnApplicationAMailAndAScript) {
  SWProject& p = project("Scan to Application");
  static_cast<SWAppAction&>(*p.theAction).setAppPath(app);
  fake.library.savePages = 2;
  controller.chooseItem(position("Scan to Application"));
  // Pictures are scanned straight into the save folder and each opened once.
  const std::string f = p.saveFolder();
  EXPECT_EQ(opened, (std::vector<std::string>{app + " " + f + "/Scan001.jpg", app + " " + f + "/Scan002.jpg"}));

  // A program that is no desktop entry is never run, and told once.
  const std::string script = sandbox.write("apps/run.sh", "#!/bin/sh\ntouch ran\n");
  ::chmod(script.c_str(), 0755);
  static_cast<SWAppAction&>(*p.theAction).setAppPath(script);
  opened.clear();
  controller.chooseItem(position("Scan to Application"));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(alerts, std::vector<std::string>{"Alert_AppNotFind_Err"});

  // Mail: every file attached, only with the desktop's mail program.
  SWProject& m = project("Scan to E-mail");
  EXPECT_EQ(static_cast<SWEmailAction&>(*m.theAction).appPath(), "None");
  controller.chooseItem(position("Scan to E-mail"));
  EXPECT_TRUE(mailed.empty());
  static_cast<SWEmailAction&>(*m.theAction).setAppPath(app);
  controller.chooseItem(position("Scan to E-mail"));
  ASSERT_EQ(mailed.size(), 1u);
  EXPECT_EQ(mailed.front().substr(mailed.front().size() - 4), ".pdf");
}

TEST_F(ProjectTest, PrintingIntoAFileRemovesTheScansAndAFailedPrintKeepsThem) {
  SWProject& p = project("Scan to Printer");
  const std::string out = sandbox.path("printed.pdf");
  plist::Dict setting;
  setting.set("OutputFile", out);
  setting.set("ShowDialog", false);
  ASSERT_EQ(plist::writeFile(p.projectPath + "/PrinterSetting.plist", plist::Value(setting)), 0);
  fake.library.savePages = 3;
  controller.chooseItem(position("Scan to Printer"));
  EXPECT_EQ(pageCount(out), 3);
  EXPECT_TRUE(filesIn(Utility::defaultUtility().tempScanFolderPath()).empty());
  EXPECT_TRUE(filesIn(p.saveFolder()).empty());

  setting.set("OutputFile", sandbox.path("no/such/folder/printed.pdf"));
  ASSERT_EQ(plist::writeFile(p.projectPath + "/PrinterSetting.plist", plist::Value(setting)), 0);
  controller.chooseItem(position("Scan to Printer"));
  EXPECT_EQ(filesIn(p.saveFolder()), (std::vector<std::string>{"Print001.tiff", "Print002.tiff", "Print003.tiff"}));
}

TEST_F(ProjectTest, MissingOrClosedSaveFoldersStopTheRunBeforeAnyScan) {
  SWProject& folder = project("Scan to PDF");
  folder.scanRace.savePath = sandbox.path("home/Documents/Gone");
  controller.chooseItem(position("Scan to PDF"));
  SWProject& mail = project("Scan to E-mail");
  mail.scanRace.savePath = sandbox.path("home/Documents/Gone");
  controller.chooseItem(position("Scan to E-mail"));
  EXPECT_EQ(alerts, (std::vector<std::string>{"Alert_FolderNotFind_Err", "NoWritePermissionMsgForAction"}));
  EXPECT_TRUE(fake.library.calls.empty());
  EXPECT_TRUE(controller.menuEnabled());
}

TEST_F(ProjectTest, RecognitionWaitsForTheAnswerAndDeliversOnlyTheProjectsFiles) {
  SWProject& p = project("Searchable PDF");
  fake.library.savePages = 2;
  controller.chooseItem(position("Searchable PDF"));
  ASSERT_EQ(sent.size(), 1u);
  const ev::Descriptor* items = sent[0].directObject();
  ASSERT_TRUE(items && items->count() == 11u);
  EXPECT_EQ(items->item(1)->textList()->size(), 2u);
  EXPECT_EQ(items->textAt(2), p.saveFolder());
  EXPECT_EQ(items->textAt(3), "Text");
  EXPECT_EQ(items->textAt(4), "001");
  EXPECT_EQ(items->boolAt(5), false);
  EXPECT_EQ(items->int32At(6), 5);
  EXPECT_EQ(items->int32At(7), 300);
  // "Text under the Image" is the scan with its text under it.
  EXPECT_EQ(items->int32At(8), SWOCR::kHelperTextUnderImage);
  EXPECT_EQ(items->int32At(9), 2);
  EXPECT_TRUE(controller.isOCRProgressbarShown());
  EXPECT_FALSE(controller.menuEnabled());

  const std::string made = sandbox.write("home/Documents/Text001.pdf", "%PDF-1.4\n");
  const std::string outside = sandbox.write("elsewhere/x.pdf", "%PDF-1.4\n");
  EXPECT_EQ(controller.handleAppleEventFromocrrunner(answer({ev::Descriptor::text(made), ev::Descriptor::text(outside),
                                                               ev::Descriptor::text(made + "\nx"), ev::Descriptor::int32(4),
                                                               ev::Descriptor::text(p.saveFolder() + "/none.pdf")})),
            noErr);
  EXPECT_FALSE(controller.isOCRProgressbarShown());
  EXPECT_TRUE(controller.menuEnabled());
  EXPECT_EQ(revealed, std::vector<std::string>{made});
  EXPECT_EQ(controller.lastDelivery(), std::vector<std::string>{made});
  // The helper removes the scans; the two it left are kept with the project's files.
  EXPECT_EQ(filesIn(p.saveFolder()), (std::vector<std::string>{"Text001.pdf", "Text001.tiff", "Text002.tiff"}));

  // An answer nobody waits for delivers nothing.
  revealed.clear();
  controller.handleAppleEventFromocrrunner(answer({ev::Descriptor::text(made)}));
  EXPECT_TRUE(revealed.empty());
  // An answer without a list closes the panel and delivers nothing.
  controller.chooseItem(position("Searchable PDF"));
  controller.handleAppleEventFromocrrunner(ev::AppleEvent::make(AppController::kAnswerEvent, AppController::kSignature,
                                                                ev::Descriptor::text("x")));
  EXPECT_TRUE(revealed.empty());
  EXPECT_TRUE(controller.menuEnabled());
}

TEST_F(ProjectTest, AHelperThatGoesOrNeverTakesTheRequestLeavesTheScansInTheSaveFolder) {
  SWProject& p = project("Word document");
  fake.library.savePages = 2;
  controller.chooseItem(position("Word document"));
  EXPECT_TRUE(controller.isOCRProgressbarShown());
  helperUp = true;
  controller.pollHelper();
  EXPECT_TRUE(controller.isOCRProgressbarShown());
  helperUp = false;
  controller.pollHelper();
  EXPECT_FALSE(controller.isOCRProgressbarShown());
  EXPECT_TRUE(controller.menuEnabled());
  EXPECT_EQ(filesIn(p.saveFolder()), (std::vector<std::string>{"Document001.tiff", "Document002.tiff"}));
  EXPECT_EQ(alerts, std::vector<std::string>{"Alert_OCRHandOff_Err"});

  // A send that fails later (another thread) ends the same way on the main loop.
  controller.chooseItem(position("Word document"));
  ASSERT_TRUE(failSend);
  failSend(-600);
  EXPECT_TRUE(controller.isOCRProgressbarShown());
  runPosted();
  EXPECT_FALSE(controller.isOCRProgressbarShown());
  EXPECT_EQ(filesIn(p.saveFolder()).size(), 4u);

  // No helper installed: no panel at all.
  helperInstalled = false;
  controller.chooseItem(position("Word document"));
  EXPECT_FALSE(controller.isOCRProgressbarShown());
  runPosted();
  EXPECT_EQ(filesIn(p.saveFolder()).size(), 6u);
  EXPECT_TRUE(controller.menuEnabled());
}

TEST_F(ProjectTest, ACopyTakesTheNextFolderAndIndexAndSavesAtomically) {
  const SWProject& source = project("Scan to E-mail");
  auto copy = SWProjectFactory::copyProject(source);
  EXPECT_EQ(suite::files::fileName(copy->projectPath), "add");
  EXPECT_EQ(copy->projectIndex, 6);
  EXPECT_EQ(SWProjectFactory::copyProject(source)->projectIndex, 7);
  EXPECT_TRUE(isEqualtoProject(*copy, source));
  EXPECT_TRUE(copy->saveProjectToFile(*copy));
  auto back = SWProjectFactory::replaceProject(copy->projectPath);
  ASSERT_TRUE(back);
  EXPECT_TRUE(isEqualtoProject(*back, source));
  EXPECT_EQ(suite::files::fileName(SWProjectFactory::copyProject(source)->projectPath), "add1");
  back->projectName = "Other";
  EXPECT_FALSE(isEqualtoProject(*back, source));
}
