// Acquire in the real program: Dossimo under the offscreen platform, its
// scanner library over the folder-of-pictures SANE backend, driven and
// inspected through the test event.
#include "apps/dossimo/capture/tests/ScanProgramFixture.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

namespace {

// The sizes of the stacks the library database holds for the folder.
std::vector<std::size_t> storedStacks(const std::string& folder) {
  DsDBManager& db = DsDBManager::defaultDBManager();
  db.setItemFactory(DsSourceItemFactory::sharedFactory());
  std::vector<std::size_t> stacks;
  if (db.openDatabase(DsEnvironment::defaultDsEnvironment().dataBaseFile()) == 0) {
    if (const auto stored = db.createItemListWithPath(folder))
      for (const auto& item : *stored)
        if (item->isStack()) stacks.push_back(item->items().size());
    db.closeDataBase();
  }
  db.setItemFactory(nullptr);
  return stacks;
}

}  // namespace

// The program's state once it lists `items` items, or at the deadline (the
// library may end the scan on the main loop a little later).
QJsonObject ScanProgramTest::stateWithItems(int items) {
  QJsonObject s;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  do {
    if (hook({"idle"}) != "idle") break;
    s = state();
  } while (s["items"].toArray().size() != items && std::chrono::steady_clock::now() < deadline);
  return s;
}

TEST_F(ScanProgramTest, PagesScannedIntoAnEmptyShownFolderShowAndStayStackedWhenTheProgramIsKilled) {
  start();
  ASSERT_EQ(acquireOnceOffered(), "ran");
  const QJsonObject s = stateWithItems(10);
  // The folder was empty when shown; the stack's pages are listed all the same.
  EXPECT_EQ(s["items"].toArray().size(), 10);
  const std::string folder = s["folder"].toString().toStdString();
  // Killed while the folder is still shown: nothing is written on the way out.
  ASSERT_EQ(::kill(pid_, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid_, &status, 0), pid_);
  pid_ = -1;
  EXPECT_EQ(storedStacks(folder), std::vector<std::size_t>{10});
}

TEST_F(ScanProgramTest, AcquireFromTheFeederFilesTenPagesAsOneStack) {
  // A document the folder already holds (the content area of a folder that
  // is empty when shown lists nothing that arrives later).
  const std::string library = DsEnvironment::defaultDsEnvironment().myDossimoFolder();
  fs::copy_file(sandbox.path("pages/p000.png"), library + "/Earlier.png");
  start();
  ASSERT_EQ(acquireOnceOffered(), "ran");
  const QJsonObject s = stateWithItems(11);
  std::vector<std::string> expected{"Earlier.png"};
  for (int i = 1; i <= 10; ++i) expected.push_back("Scan" + scanhost::paddedNumber(i) + ".jpg");
  EXPECT_EQ(scans(), expected);
  EXPECT_EQ(s["items"].toArray().size(), 11);  // every file, the stack's members included
  // The last page shows before the scan's session has ended; Acquire comes back once it has.
  auto acquireOffered = [](const QJsonObject& st) {
    const QJsonArray actions = st["enabledActions"].toArray();
    return std::any_of(actions.begin(), actions.end(), [](const QJsonValue& a) { return a.toString() == "acquire:"; });
  };
  QJsonObject after = s;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!acquireOffered(after) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    after = state();
  }
  EXPECT_TRUE(acquireOffered(after));
  EXPECT_EQ(suite::test::readAll(alertLog_), "");
  const std::string folder = s["folder"].toString().toStdString();
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(ev::fourCC("aevt"), ev::fourCC("quit"), AppController::kSignature,
                                               ev::Descriptor::list())),
            noErr);
  int status = 0;
  ASSERT_EQ(::waitpid(pid_, &status, 0), pid_);
  pid_ = -1;
  // The library database: the earlier document and one stack of the ten pages.
  EXPECT_EQ(storedStacks(folder), std::vector<std::size_t>{10});
}

// The scan settings dialog in the real program over SANE's test device (a
// fresh sandbox): the sizes the device can take, its capability entry, type
// 3 choosing black and white at 400 dpi, the sample cut at the threshold,
// and OK writing the settings.
TEST_F(ScanProgramTest, TheSettingsDialogOverSanesTestDevice) {
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  std::filesystem::remove(env.dsScanPrefsFile());
  sandbox.write("sane/dll.conf", "test\n");
  start();
  // Opened while the program's own question to the scanner library holds it,
  // the dialog cannot ask the device for its sizes; the user opens it once
  // the Scan items have come on.
  ASSERT_TRUE(stateOnceTheScannerIsKnown()["scannerAnswered"].toBool());
  const std::string grab = sandbox.path("settings-grab.png");
  ASSERT_EQ(hook({"dialog", "scanType=#3", "grab:" + grab + ",OKButton"}), "queued");
  ASSERT_EQ(hook({"menu", "scanSetting:"}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");
  EXPECT_EQ(suite::test::readAll(alertLog_), "");
  // The dialog as it stood: four sizes (9, 10, 11 and the custom one), black and white at 400 dpi.
  const QJsonObject shown =
      QJsonDocument::fromJson(QByteArray::fromStdString(suite::test::readAll(grab + ".json"))).object();
  const QJsonArray sizes = shown["scanSize"].toObject()["items"].toArray();
  ASSERT_EQ(sizes.size(), 4);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(sizes[i].toString().toStdString(), suite::ui::localizedString("SizeList." + std::to_string(10 + i), "Dossimo"));  // keys count from 1
  EXPECT_EQ(sizes[3].toString().toStdString(), suite::ui::localizedString("SizeList.Custom", "Dossimo"));
  EXPECT_EQ(shown["scanType"].toObject()["current"].toInt(), 3);
  EXPECT_EQ(shown["scanModeButton"].toObject()["current"].toInt(), 2);
  EXPECT_EQ(shown["scanResolution"].toObject()["current"].toInt(), 5);
  // The capability list gained the device with its range in thousandths of an inch.
  plist::Value cap;
  ASSERT_EQ(plist::readFile(env.dsScanCapFile(), cap), plist::Status::ok);
  const plist::Dict* entry = cap.get<plist::Dict>() ? cap.get<plist::Dict>()->dict("Driver1") : nullptr;
  ASSERT_NE(entry, nullptr);
  std::vector<int> menu;
  for (const auto& v : *entry->array("Menu")) menu.push_back(static_cast<int>(*v.get<std::int64_t>()));
  EXPECT_EQ(menu, (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1, 9, 10, 11, 12}));
  std::vector<double> range;
  for (const auto& v : *entry->array("ScanRange")) range.push_back(*v.get<double>());
  ASSERT_EQ(range.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(range[i], i < 2 ? 200 : 7874, 1) << i;
  // OK wrote the settings.
  plist::Value prefs;
  ASSERT_EQ(plist::readFile(env.dsScanPrefsFile(), prefs), plist::Status::ok);
  const plist::Dict* p = prefs.get<plist::Dict>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->integer("scanType", -1), 3);
  EXPECT_EQ(p->integer("scanMode", -1), 2);
  EXPECT_EQ(p->integer("scanResolution", -1), 5);
  // The sample: the grey thumbnail cut at 128 of 255.
  const QImage sample(QString::fromStdString(grab + ".previewView.png"));
  const QImage grey(QString::fromStdString(suite::bundle::resourcePath("Dossimo", "GrayThumbnail.jpg")));
  ASSERT_FALSE(grey.isNull());
  ASSERT_EQ(sample.size(), grey.size());
  int mismatches = 0;
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x)
      if ((qGray(grey.pixel(x, y)) > 128) != (qGray(sample.pixel(x, y)) == 255)) ++mismatches;
  EXPECT_EQ(mismatches, 0);
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(ev::fourCC("aevt"), ev::fourCC("quit"), AppController::kSignature,
                                               ev::Descriptor::list())),
            noErr);
  int status = 0;
  ASSERT_EQ(::waitpid(pid_, &status, 0), pid_);
  pid_ = -1;
}


// The scan commands follow the scanner library's devices: with the test
// scanner's backend they are offered once the library has found it, without
// any backend they stay off (the question asked off the window's thread, the
// window answering meanwhile).
TEST_F(ScanProgramTest, TheScanCommandsAreOfferedOnlyWithAScanner) {
  for (const bool backend : {false, true}) {
    SCOPED_TRACE(backend ? "the test scanner's backend" : "no backend");
    sandbox.write("sane/dll.conf", backend ? "suitepages\n" : "");
    start();
    const QJsonObject s = stateOnceTheScannerIsKnown();
    ASSERT_TRUE(s["scannerAnswered"].toBool());
    std::set<std::string> enabled;
    for (const auto& a : s["enabledActions"].toArray()) enabled.insert(a.toString().toStdString());
    for (const char* action : {"acquire:", "selectSource:"}) EXPECT_EQ(enabled.count(action), backend ? 1u : 0u) << action;
    EXPECT_EQ(hook({"menu", "acquire:"}), backend ? "ran" : "disabled");
    if (backend) stateWithItems(10);
    quit();
  }
}
