// Scans through the real scanner library over SANE: the test backend for the
// capability list, and the folder-of-pictures backend (tools/sanepages) for
// feeder runs.
#include "apps/dossimo/capture/tests/ScanTestSupport.h"

#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "platform/bundle/Bundle.h"
#include "platform/imageio/ImageIO.h"

#include <dlfcn.h>

#include "platform/pdf/PDFDocuments.h"
#include "tools/sanepages/ServedPages.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace capture_test;
namespace fs = std::filesystem;

namespace {

class SaneScanTest : public ScanTest {
 protected:
  SaneScanTest() {
    handle_ = ::dlopen(suite::bundle::libraryPath("feedcore").c_str(), RTLD_NOW | RTLD_LOCAL);
    fk_ = scanhost::lookUpEntryPoints(handle_);
    dest = sandbox.path("home/Documents/Shown");
    fs::create_directories(dest);
    window.folder = dest;
    prefs.set("isTWAINUI", 1);
    prefs.set("isFeeder", 1);
    prefs.set("PrefixName", "Scan");
    prefs.set("PrefixNumber", "001");
    prefs.set("savedDestination", 1);
    prefs.set("scanMode", 1);
    prefs.set("scanResolution", 2);
    prefs.set("CompValue", 8);
  }

  // The folder backend serving `count` pages of 150 dpi; `timing`: more
  // lines of its configuration.
  void servePages(int count, const std::string& timing = {}) {
    const std::string pages = sandbox.path("pages");
    sanepages::GreyPages grey;
    grey.count = count;
    grey.argb = 0xFFE0E0E0u;
    ASSERT_TRUE(sanepages::writeGreyPages(pages, grey));
    sandbox.write("sane/dll.conf", "suitepages\n");
    sandbox.write("sane/suitepages.conf", "folder " + pages + "\n" + timing);
    ::setenv("LD_LIBRARY_PATH", (suite::test::buildDir() + "/sanepages").c_str(), 1);
  }

  bool noJobLeft() {
    for (const auto& e : fs::directory_iterator(dest))
      if (e.path().filename().string().starts_with(".scanjob")) return false;
    return true;
  }

  std::unique_ptr<DsScanController> make() {
    writeDict(env().dsScanPrefsFile(), prefs);
    const scanhost::FKEntryPoints fk = fk_;
    return std::make_unique<DsScanController>(window.calls(), loop.poster(), [fk] { return std::optional(fk); });
  }

  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dest)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  void* handle_ = nullptr;
  scanhost::FKEntryPoints fk_;
  std::string dest;
  plist::Dict prefs;
  RecordingWindow window;
  ManualLoop loop;
};

}  // namespace

TEST_F(SaneScanTest, AFeederOfTenPagesIsOneStackOfTen) {
  ASSERT_NE(handle_, nullptr);
  servePages(10);
  auto c = make();
  EXPECT_EQ(c->doScan(), 0);
  loop.runAll();
  std::vector<std::string> expected;
  for (int i = 1; i <= 10; ++i) expected.push_back("Scan" + scanhost::paddedNumber(i) + ".jpg");
  EXPECT_EQ(names(), expected);
  ASSERT_EQ(window.stacks.size(), 1u);
  EXPECT_EQ(window.stacks[0].size(), 10u);
  auto saved = suite::imageio::ImageSource::open(dest + "/Scan001.jpg");
  ASSERT_TRUE(saved);
  EXPECT_NEAR(saved->properties(0)->dpiWidth.value_or(0), 150, 1);
  EXPECT_TRUE(alerts.empty()) << alerts.front();
}

TEST_F(SaneScanTest, DuplexOnAOneSidedFeederAlertsAndScansOneSided) {
  ASSERT_NE(handle_, nullptr);
  servePages(3);
  prefs.set("isDuplexScan", 1);
  auto c = make();
  EXPECT_EQ(c->doScan(), 0);
  loop.runAll();
  EXPECT_EQ(alerts, std::vector<std::string>{" |Alert_NoSupportDuplex_Err"});
  EXPECT_EQ(names().size(), 3u);
}

TEST_F(SaneScanTest, WithoutAnyBackendTheScanAlertsAndEnds) {
  ASSERT_NE(handle_, nullptr);
  sandbox.write("sane/dll.conf", "");
  auto c = make();
  EXPECT_EQ(c->doScan(), 10006);
  EXPECT_EQ(alerts, std::vector<std::string>{" |Alert_Scan_Err"});
  EXPECT_TRUE(names().empty());
}

TEST_F(SaneScanTest, SeventyPagesAreFiledInOneStack) {
  ASSERT_NE(handle_, nullptr);
  servePages(70);
  auto c = make();
  EXPECT_EQ(c->doScan(), 0);
  loop.runAll();
  EXPECT_EQ(names().size(), 70u);
  ASSERT_EQ(window.stacks.size(), 1u);
  EXPECT_EQ(window.stacks[0].size(), 70u);
}

// A run read off the main thread: each page is counted on the panel as it
// is saved, and Cancel pressed while page N is in the scanner ends the run
// after that page, the N pages scanned kept (as images, or as the PDF of
// the N pages) and no job folder left; the panel closes with the run.
TEST_F(SaneScanTest, CancelWhileAPageIsInTheScannerKeepsThePagesScanned) {
  ASSERT_NE(handle_, nullptr);
  for (const int savedType : {DsScanPrefs::kJPEG, DsScanPrefs::kPDF}) {
    for (const int during : {1, 5, 10}) {
      SCOPED_TRACE((savedType == DsScanPrefs::kPDF ? "PDF, cancel during page " : "JPEG, cancel during page ") +
                   std::to_string(during));
      fs::remove_all(dest);
      fs::create_directories(dest);
      window = RecordingWindow{};
      window.folder = dest;
      const std::string gate = sandbox.path("gate" + std::to_string(savedType) + "-" + std::to_string(during));
      servePages(10, "hold " + std::to_string(during) + " " + gate + "\n");
      prefs.set("savedType", savedType);
      auto c = make();
      ThreadInbox inbox;
      RecordingProgress panel;
      c->readPagesInBackground(inbox.poster(), panel.view());
      ASSERT_EQ(c->doScan(), scanhost::kAsynchronousScan);
      EXPECT_TRUE(c->readingPages());
      EXPECT_EQ(panel.shown, 1);
      ASSERT_TRUE(inbox.runUntil([&] { return fs::exists(gate + ".held"); }));
      ASSERT_TRUE(panel.cancel);
      panel.cancel();
      EXPECT_FALSE(panel.cancelOffered);
      // The request reaches the library at once; the page in hand then ends.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      sandbox.write(gate.substr(sandbox.root().size() + 1), "go");
      ASSERT_TRUE(inbox.runUntil([&] { return window.finished == 1; }));
      EXPECT_FALSE(c->readingPages());
      EXPECT_EQ(panel.closed, 1);
      if (savedType == DsScanPrefs::kPDF) {
        EXPECT_EQ(names(), std::vector<std::string>{"Scan001.pdf"});
        EXPECT_TRUE(suite::pdf::verifyDocument(dest + "/Scan001.pdf", static_cast<std::size_t>(during)));
      } else {
        std::vector<std::string> expected;
        for (int i = 1; i <= during; ++i) expected.push_back("Scan" + scanhost::paddedNumber(i) + ".jpg");
        EXPECT_EQ(names(), expected);
      }
      EXPECT_TRUE(noJobLeft());
      // The panel counted the pages as they came, up to the stop.
      const std::string counted = scanhost::scanProgressText(static_cast<std::size_t>(during - 1), false);
      EXPECT_NE(std::find(panel.texts.begin(), panel.texts.end(), counted), panel.texts.end()) << counted;
      EXPECT_EQ(panel.texts.back(), scanhost::scanProgressText(0, true));
      EXPECT_TRUE(alerts.empty()) << alerts.front();
    }
  }
}

// Pages of an image scan saved straight into the shown folder are stored
// and listed as each one is whole, one stack growing, while the run goes
// on: with page 4 held in the scanner, the folder's records and the grid
// hold the stack of pages 1 to 3; at the run's end the one stack of ten,
// stored once.
TEST_F(SaneScanTest, PagesAreStoredAndListedAsTheyArrive) {
  ASSERT_NE(handle_, nullptr);
  DsDBManager& db = DsDBManager::defaultDBManager();
  db.setItemFactory(DsSourceItemFactory::sharedFactory());
  ASSERT_EQ(db.createDatabase(sandbox.path("library.db")), 0);
  // The folder's stored items: stack members joined by "+".
  auto records = [&] {
    std::vector<std::string> out;
    for (const auto& item : db.createItemListWithPath(dest).value_or(DsDBItemList{})) {
      std::string s;
      for (const auto& m : item->isStack() ? item->items() : DsDBItemList{item})
        s += (s.empty() ? "" : "+") + fs::path(m->path()).filename().string();
      out.push_back(s);
    }
    return out;
  };
  auto pages = [](int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += (s.empty() ? "" : "+") + ("Scan" + scanhost::paddedNumber(i) + ".jpg");
    return s;
  };
  sandbox.write("home/Documents/Shown/earlier.jpg", "an earlier file");
  ASSERT_EQ(db.addScannedPageInDB({dest + "/earlier.jpg"}), 0);
  const std::string gate = sandbox.path("gate");
  servePages(10, "hold 4 " + gate + "\n");
  auto c = make();
  ThreadInbox inbox;
  RecordingProgress panel;
  c->readPagesInBackground(inbox.poster(), panel.view());
  ASSERT_EQ(c->doScan(), scanhost::kAsynchronousScan);
  ASSERT_TRUE(inbox.runUntil([&] { return fs::exists(gate + ".held") && window.stacks.size() == 2; }));
  EXPECT_EQ(window.files, std::vector<std::string>{dest + "/Scan001.jpg"});
  EXPECT_EQ(window.stacks.back().size(), 3u);
  EXPECT_EQ(records(), (std::vector<std::string>{"earlier.jpg", pages(1, 3)}));
  sandbox.write("gate", "go");
  ASSERT_TRUE(inbox.runUntil([&] { return window.finished == 1; }));
  EXPECT_EQ(window.stacks.back().size(), 10u);
  EXPECT_EQ(records(), (std::vector<std::string>{"earlier.jpg", pages(1, 10)}));
  EXPECT_TRUE(alerts.empty()) << alerts.front();
  db.closeDataBase();
  db.setItemFactory(nullptr);
}

// A PDF scan read in the background writes its PDF apart: once the pages
// are read the window thread answers while the PDF is written, and the run
// ends (the window told, Acquire offered again) with the PDF written and the
// pages gone. A controller that goes while the PDF is written finishes and
// files it first, telling the window nothing.
TEST_F(SaneScanTest, APDFScanReadInTheBackgroundIsWrittenWhileTheWindowAnswers) {
  ASSERT_NE(handle_, nullptr);
  prefs.set("savedType", DsScanPrefs::kPDF);
  for (const bool controllerGoes : {false, true}) {
    SCOPED_TRACE(controllerGoes ? "the controller goes while the PDF is written" : "the run ends");
    fs::remove_all(dest);
    fs::create_directories(dest);
    window = RecordingWindow{};
    window.folder = dest;
    servePages(10);
    auto c = make();
    ThreadInbox inbox;
    RecordingProgress panel;
    c->readPagesInBackground(inbox.poster(), panel.view());
    ASSERT_EQ(c->doScan(), scanhost::kAsynchronousScan);
    ASSERT_TRUE(inbox.runUntil([&] { return panel.closed == 1; }));
    EXPECT_FALSE(c->readingPages());
    if (controllerGoes) {
      c.reset();
      EXPECT_EQ(window.finished, 0);
    } else {
      // Work posted now runs before the run's end: the window thread is free.
      bool probed = false;
      int finishedWhenProbed = -1;
      inbox.poster()([&] {
        probed = true;
        finishedWhenProbed = window.finished;
      });
      ASSERT_TRUE(inbox.runUntil([&] { return probed; }));
      EXPECT_EQ(finishedWhenProbed, 0) << "the PDF was written on the window thread";
      // Another Acquire meanwhile starts nothing; the run in hand ends as before.
      EXPECT_EQ(c->doScan(), scanhost::kAsynchronousScan);
      ASSERT_TRUE(inbox.runUntil([&] { return window.finished == 1; }));
      EXPECT_EQ(window.finished, 1);
    }
    EXPECT_EQ(names(), std::vector<std::string>{"Scan001.pdf"});
    EXPECT_TRUE(suite::pdf::verifyDocument(dest + "/Scan001.pdf", 10));
    EXPECT_TRUE(noJobLeft());
    EXPECT_TRUE(alerts.empty()) << alerts.front();
  }
}
