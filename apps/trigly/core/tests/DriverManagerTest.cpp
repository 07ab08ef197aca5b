/*
 * Checks how DriverManager turns a ScanRace into calls on a scanner library, and how results and
 * failures come back. A Harness installs hooks in the process-wide manager, while a FakeScope
 * supplies a scripted library that records its calls as strings. Each test scans or selects a
 * source, then reads the recorded calls and what the hooks collected. The hooks point into the
 * Harness, so the manager may be used only while the Harness that installed them lives.
 */
#include "apps/trigly/core/DriverManager.h"
#include "libs/scanhost/tests/FakeLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

using scanhost_test::FakeScope;
using Calls = std::vector<std::string>;

namespace {

struct Harness {
  Calls alerts;
  std::deque<std::function<void()>> posted;
  std::vector<std::string> finished;
  bool menuEnabled = false;
  bool filterOK = true;
  Harness() {
    DriverManager::Hooks h;
    h.library = [] { return std::optional(scanhost_test::fakeEntryPoints()); };
    // Asking takes two stages: the outer call gets the entry points, the returned function yields
    // the sizes. filterOK is read in the second, so a test may change it after the harness is
    // built.
    h.askForSizes = [this](const scanhost::FKEntryPoints&) -> std::function<DriverManager::OfferedSizes()> {
      return [this] {
        DriverManager::OfferedSizes o;
        o.ok = filterOK;
        // Position 0 is kScanSize[1] and position 1 is kScanSize[4]; a scanSizeIndex of 2 or more
        // lies past the offer.
        o.sizes = {scanhost::kScanSize[1], scanhost::kScanSize[4]};
        o.range = {200, 200, 11700, 8500};
        return o;
      };
    };
    h.alert = [this](const std::string& title, const std::string& key) { alerts.push_back(title + "|" + key); };
    h.projectFinished = [this](const std::vector<std::string>& paths, std::int16_t) { finished = paths; };
    h.setMenuItemStatus = [this](bool on) { menuEnabled = on; };
    // The delay is dropped and the work waits until a test calls it, so the main loop's turn is
    // explicit.
    h.post = [this](std::chrono::milliseconds, std::function<void()> work) { posted.push_back(std::move(work)); };
    DriverManager::defaultDriverManager().setHooks(std::move(h));
  }
};

ScanRace greyJPEG() {
  ScanRace r;
  r.scanMode = 1;
  r.scanResolution = 2;
  r.isShowNoneUI = 1;
  r.isFeeder = 1;
  r.saveFormat = 0;
  r.compValue = 8;
  r.savePath = "/p";
  r.prefixName = "Doc";
  r.prefixNumber = "007";
  return r;
}

// Matches the whole string, arguments included, but not the order of the calls.
bool called(const FakeScope& f, const std::string& call) {
  return std::find(f.library.calls.begin(), f.library.calls.end(), call) != f.library.calls.end();
}

}  // namespace

TEST(DriverManager, AProjectsSettingsReachTheLibrary) {
  Harness h;
  FakeScope f;
  for (int i = 7; i <= 16; ++i) f.library.pages.push_back("/p/Doc0" + std::to_string(i) + ".jpg");
  auto& m = DriverManager::defaultDriverManager();
  ScanRace r = greyJPEG();
  r.scanSizeIndex = 1;
  r.autoCropIndex = 1;
  EXPECT_EQ(m.scanWithList(0, r), 0);
  EXPECT_EQ(m.scanFileArray().size(), 10u);
  EXPECT_EQ(m.scannedFileNumber(), 10);
  // The area goes out height before width, 11690 by 8260 for position 1. autoCropIndex 1 is sent
  // as 2, scanResolution 2 as 150.
  for (const char* c : {"FKSetNoneUI", "FKSetAutoDectect", "FKSetImageMode 1", "FKSetXResolution 150",
                        "FKSetAcquireArea 0 0 11690 8260", "FKSetAutoCrop 2", "FKGetImageList /p Doc007 public.jpeg 0 8"})
    EXPECT_TRUE(called(f, c)) << c;
  EXPECT_TRUE(h.alerts.empty());
}

TEST(DriverManager, FormatsSizesAndTheScannersDialog) {
  // Formats 0 and 3 pass compValue 8 on; 4 and 5 send -1 although it is 8 there too.
  struct Case {
    int saveFormat, noneUI, sizeIndex, custom;
    std::vector<std::string> present, absent;
  } cases[] = {
      {3, 1, 0, 0, {"FKGetImageList /p Doc007 com.apple.pict 3 8", "FKSetAcquireArea 0 0 11000 8500"}, {}},
      {4, 1, 0, 0, {"FKGetImageList /p Doc007 com.microsoft.bmp 4 -1"}, {}},
      {5, 1, 0, 0, {"FKGetImageList /p Doc007 public.tiff 5 -1"}, {}},
      // Past the offered sizes without the custom size: the scanner's whole area.
      {0, 1, 7, 0, {"FKSetAcquireArea 0 0 11700 8500"}, {}},
      {0, 1, 7, 1, {"FKSetAcquireArea 0 0 7000 5000"}, {}},
      {0, 0, 0, 0, {"FKSetXferCount -1", "FKSetDescreen 0"}, {"FKSetNoneUI", "FKSetImageMode 1", "FKSetAutoCrop 1"}},
  };
  for (const auto& c : cases) {
    Harness h;
    FakeScope f;
    ScanRace r = greyJPEG();
    r.saveFormat = c.saveFormat;
    r.isShowNoneUI = c.noneUI;
    r.scanSizeIndex = c.sizeIndex;
    r.isCustomSize = c.custom;
    r.customWidth = 5000;
    r.customHeight = 7000;
    DriverManager::defaultDriverManager().scanWithList(0, r);
    for (const auto& p : c.present) EXPECT_TRUE(called(f, p)) << c.saveFormat << ": " << p;
    for (const auto& a : c.absent) EXPECT_FALSE(called(f, a)) << c.saveFormat << ": " << a;
  }
}

TEST(DriverManager, FailuresAndTheirAlerts) {
  {
    Harness h;
    FakeScope f;
    f.library.imageList = 10009;
    EXPECT_EQ(DriverManager::defaultDriverManager().scanWithList(0, greyJPEG()), 10009);
    // The empty text before the bar is the title. With the scanner's dialog off, 10009 adds the
    // feeder's alert to the general one; with it on, as in the next block, the general one stands
    // alone.
    EXPECT_EQ(h.alerts, (Calls{"|Alert_Scan_Err", "|Alert_Scan_ADFNoDocument_Err"}));
  }
  {
    Harness h;
    FakeScope f;
    f.library.imageList = 10009;
    ScanRace r = greyJPEG();
    r.isShowNoneUI = 0;
    DriverManager::defaultDriverManager().scanWithList(0, r);
    EXPECT_EQ(h.alerts, (Calls{"|Alert_Scan_Err"}));
  }
  {
    Harness h;
    FakeScope f;
    h.filterOK = false;
    EXPECT_EQ(DriverManager::defaultDriverManager().scanWithList(0, greyJPEG()), -1);
    EXPECT_EQ(h.alerts, (Calls{"|Alert_Scan_Err"}));
    // A failed size query returns -1 but still ends in deallocValue.
    EXPECT_EQ(f.library.calls.back(), "deallocValue");
  }
  {
    Harness h;
    FakeScope f;
    f.library.initialize = 10006;
    DriverManager::defaultDriverManager().selectSource();
    EXPECT_EQ(h.alerts, (Calls{"|Alert_No_Scanner_Err"}));
    EXPECT_EQ(f.library.calls.back(), "FKTerminate");
  }
}

TEST(DriverManager, AnAsynchronousEndReachesTheProjectThroughTheMainLoop) {
  Harness h;
  FakeScope f;
  f.library.pages = {"/p/Doc007.jpg", "/p/Doc008.jpg"};
  f.library.asynchronous = true;
  EXPECT_EQ(DriverManager::defaultDriverManager().scanWithList(0, greyJPEG()), 21000);
  EXPECT_TRUE(h.finished.empty());
  // Asserted because front() on an empty deque is undefined. The paths reach projectFinished only
  // once this work runs.
  ASSERT_EQ(h.posted.size(), 1u);
  h.posted.front()();
  EXPECT_EQ(h.finished, (std::vector<std::string>{"/p/Doc007.jpg", "/p/Doc008.jpg"}));
  EXPECT_TRUE(h.menuEnabled);
  EXPECT_EQ(f.library.calls.back(), "deallocValue");
}
