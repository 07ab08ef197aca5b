/*
 * Drives the scan sequence, the callback host and the scanner choice against a fake library that
 * records each call as a string. A test sets the fake's answers through `FakeScope`, runs the code
 * on the fake entry points, then compares the recorded calls, the returned paths and the alerts.
 * The answers must be set before the run, since the run reads them. Where the complete call list
 * is compared, a changed order or an extra call fails the test as surely as a missing one.
 */
#include "libs/scanhost/ScanClient.h"
#include "libs/scanhost/ScanFailureAlert.h"
#include "libs/scanhost/ScanSequence.h"
#include "libs/scanhost/ScanSource.h"
#include "libs/scanhost/tests/FakeLibrary.h"

#include <gtest/gtest.h>

using namespace scanhost;
using scanhost_test::FakeScope;

namespace {

using Calls = std::vector<std::string>;

ScanSettings jpegSettings() {
  ScanSettings s;
  s.folder = "/f";
  s.name = "Scan001";
  s.typeIdentifier = "public.jpeg";
  s.typeIndex = 0;
  s.compression = 8;
  return s;
}

struct Ran {
  ScanOutcome outcome;
  Calls alerts;
};

// Runs one scan and gathers the alert keys in the order they are raised. The hook writes into `r`
// by reference, which holds because the hooks live no longer than this call.
Ran run(const ScanSettings& s, bool causeAlerts = false) {
  Ran r;
  ScanHooks hooks;
  hooks.alert = [&](const std::string& key) { r.alerts.push_back(key); };
  hooks.causeAlerts = causeAlerts;
  r.outcome = runScan(scanhost_test::fakeEntryPoints(), nullptr, s, hooks);
  return r;
}

}  // namespace

TEST(ScanSequence, WithTheProgramsSettingsEverySettingIsPassed) {
  FakeScope f;
  f.library.duplex = true;
  f.library.pages = {"/f/Scan001.jpg", "/f/Scan002.jpg"};
  ScanSettings s = jpegSettings();
  s.noneUI = true;
  s.feeder = s.duplex = s.matchOrientation = true;
  s.scanMode = 1;
  s.brightness = -10;
  s.contrast = 20;
  s.threshold = 128;
  // An index into the resolution table, not a value: 4 comes out as 300 and is sent for both X and
  // Y.
  s.resolutionIndex = 4;
  // Only the two extents are given; the call receives them behind a 0 0 origin, as "0 0 11000
  // 8500".
  s.area = ScanSettings::Area{11000, 8500};
  s.descreen = true;
  // The index is shifted by one on its way to the library: 2 arrives as "FKSetAutoCrop 3".
  s.autoCropIndex = 2;
  const Ran r = run(s);
  // Duplex support is asked before duplex is set, and the settings precede `FKGetImageList`.
  // `FKTerminate` and `deallocValue` close in the reverse order of the two opening calls.
  EXPECT_EQ(f.library.calls,
            (Calls{"initValue", "FKIntialize", "FKSetNoneUI", "FKSetAutoDectect", "FKCheckIsDSSupportDuplex",
                   "FKSetDuplex 1", "FKVDSetDuplexMatchDirection 1", "FKSetImageMode 1", "FKSetBrightness -10",
                   "FKSetContrast 20", "FKSetThreshold 128", "FKSetXResolution 300", "FKSetYResolution 300",
                   "FKSetAcquireArea 0 0 11000 8500", "FKSetXferCount -1", "FKSetDescreen 1", "FKSetAutoCrop 3",
                   "FKGetImageList /f Scan001 public.jpeg 0 8", "FKTerminate", "deallocValue"}));
  EXPECT_EQ(r.outcome.paths, (Calls{"/f/Scan001.jpg", "/f/Scan002.jpg"}));
  EXPECT_TRUE(r.alerts.empty());
}

TEST(ScanSequence, WithTheScannersDialogOnlyThreeSettings) {
  FakeScope f;
  ScanSettings s = jpegSettings();
  s.noneUI = false;
  // The mode and the area are set on purpose: their absence from the expected calls shows that
  // they are dropped when `noneUI` is false.
  s.scanMode = 2;
  s.area = ScanSettings::Area{1, 1};
  const Ran r = run(s);
  EXPECT_EQ(f.library.calls, (Calls{"initValue", "FKIntialize", "FKSetXferCount -1", "FKSetDescreen 0",
                                    "FKGetImageList /f Scan001 public.jpeg 0 8", "FKTerminate", "deallocValue"}));
}

TEST(ScanSequence, DuplexWithoutSupportAlertsAndScansOneSided) {
  FakeScope f;
  ScanSettings s = jpegSettings();
  s.noneUI = s.feeder = s.duplex = true;
  const Ran r = run(s);
  EXPECT_EQ(r.alerts, Calls{"Alert_NoSupportDuplex_Err"});
  // The refused setting is left out, not just reported: the alert alone would not prove that
  // "FKSetDuplex 1" was never sent.
  EXPECT_EQ(std::count(f.library.calls.begin(), f.library.calls.end(), "FKSetDuplex 1"), 0);
  // A feeder that cannot detect paper asks nothing about duplex.
  FakeScope g;
  g.library.autoDetect = 10011;
  run(s);
  EXPECT_EQ(std::count(g.library.calls.begin(), g.library.calls.end(), "FKCheckIsDSSupportDuplex"), 0);
}

TEST(ScanSequence, ResultsAndTheirAlerts) {
  struct Case {
    // `initialize` and `imageList` are the fake library's answers, while `checkStatus` is what the
    // `checkScanner` hook returns. In the row with 7 that hook ends the scan quietly: no alert, no
    // paths, session closed.
    std::int16_t initialize, checkStatus, imageList;
    // Adds a second, more specific alert for some statuses: 10009 gives `Alert_Scan_Err` alone
    // when false, and `Alert_Scan_ADFNoDocument_Err` after it when true. The fault rows give one
    // message with either value.
    bool causeAlerts;
    // Holds plain alert keys and formatted faults in one list, so a fault row also proves that no
    // general alert came with it.
    Calls alerts;
    std::size_t paths;
    // False only for 21000, where the scan returns without paths or alerts and `deallocValue` is
    // not the last call.
    bool closed;
  } cases[] = {
      {10006, 0, 0, false, {"Alert_Scan_Err"}, 0, true},
      {-50, 0, 0, false, {}, 0, true},
      {0, 7, 0, false, {}, 0, true},
      {0, 0, 21000, false, {}, 0, false},
      {0, 0, 10020, false, {"Alert_ScanSizeMoreLarge_Err"}, 1, true},
      {0, 0, 3, false, {}, 1, true},
      {0, 0, 6, false, {}, 1, true},
      {0, 0, 10009, false, {"Alert_Scan_Err"}, 0, true},
      {0, 0, 10009, true, {"Alert_Scan_Err", "Alert_Scan_ADFNoDocument_Err"}, 0, true},
      {0, 0, 10010, true, {"Alert_Scan_Err", "Alert_NoSupportNoneUI_Err"}, 0, true},
      {0, 0, 10007, true, {"Alert_Scan_Err", "Alert_NoScannerLink_Err"}, 0, true},
      // Device faults and pages that could not be saved: told by their
      // cause (never as a lost connection), the pages saved before kept.
      {0, 0, 10030, true, {"fault 10030 scan Alert_Fault_PaperJam 1 /kept"}, 1, true},
      {0, 0, 10031, false, {"fault 10031 scan Alert_Fault_CoverOpen 1 /kept"}, 1, true},
      {0, 0, 10032, true, {"fault 10032 scan Alert_Fault_Busy 1 /kept"}, 1, true},
      {0, 0, 10033, false, {"fault 10033 scan Alert_Fault_DeviceError 1 /kept"}, 1, true},
      {0, 0, 10034, true, {"fault 10034 scan Alert_Fault_DeviceGone 1 /kept"}, 1, true},
      {0, 0, -34, true, {"fault -34 save the scanned pages The disk is full. 1 /kept"}, 1, true},
      {0, 0, -44, false, {"fault -44 save the scanned pages " + reasonForOSErr(-44) + " 1 /kept"}, 1, true},
      {0, 0, 10035, false, {"Alert_Scan_Err"}, 0, true},
  };
  for (const auto& c : cases) {
    FakeScope f;
    f.library.initialize = c.initialize;
    f.library.imageList = c.imageList;
    // Every row has one page ready, so an expected count of 0 means the status made the sequence
    // discard or never fetch it, and 1 means the page was kept despite the status.
    f.library.pages = {"/f/Scan001.jpg"};
    ScanSettings s = jpegSettings();
    s.noneUI = true;
    Calls alerts;
    ScanHooks hooks;
    hooks.alert = [&](const std::string& key) { alerts.push_back(key); };
    hooks.causeAlerts = c.causeAlerts;
    hooks.keptFolder = "/kept";
    // The parameter `f` hides the `FakeScope` of the same name inside this lambda. The fields are
    // joined into one string so that status, action, reason, page count and folder are compared
    // together.
    hooks.fault = [&](const ScanFault& f) {
      alerts.push_back("fault " + std::to_string(f.status) + " " + f.action + " " + f.reason + " " +
                       std::to_string(f.keptPages) + " " + f.keptFolder);
    };
    hooks.checkScanner = [&](ScanSettings&) { return c.checkStatus; };
    const ScanOutcome out = runScan(scanhost_test::fakeEntryPoints(), nullptr, s, hooks);
    const std::string trace = std::to_string(c.initialize) + "/" + std::to_string(c.imageList);
    EXPECT_EQ(alerts, c.alerts) << trace;
    EXPECT_EQ(out.paths.size(), c.paths) << trace;
    EXPECT_EQ(f.library.calls.back() == "deallocValue", c.closed) << trace;
  }
}

TEST(ScanSequence, MissingEntryPointsAreSkipped) {
  FakeScope f;
  // With every pointer null, each step is passed over and the scan still ends with status 0 and no
  // paths. The hooks are empty too, so no callback may be assumed to be set.
  FKEntryPoints fk;  // nothing found
  const ScanOutcome out = runScan(fk, nullptr, jpegSettings(), {});
  EXPECT_EQ(out.status, 0);
  EXPECT_TRUE(out.paths.empty());
  EXPECT_EQ(lookUpEntryPoints(nullptr).FKIntialize, nullptr);
}

TEST(ScanSequence, EveryOneOfTwoHundredFiftySixPagesComesBack) {
  FakeScope f;
  // Fills the result to its limit, so that an off-by-one in the copy loses a page here.
  for (int i = 0; i < FK_MAX_SAVED_FILES; ++i) f.library.pages.push_back("/f/p" + std::to_string(i));
  EXPECT_EQ(run(jpegSettings()).outcome.paths.size(), 256u);
  // A count no library can give is refused.
  f.library.reportedCount = 300;
  // 300 exceeds the limit of 256, and the result is empty instead of being cut to the first 256
  // paths.
  EXPECT_TRUE(run(jpegSettings()).outcome.paths.empty());
}

TEST(ScanClient, TheAsynchronousEndRunsOnTheMainLoopLater) {
  // Stands in for the main loop: work is stored with its delay and runs only when the test calls
  // it.
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> posted;
  std::vector<std::string> finished;
  int alerts = 0;
  ScanClient client([&](std::chrono::milliseconds d, std::function<void()> w) { posted.emplace_back(d, std::move(w)); },
                    [&](std::vector<std::string> paths, std::int16_t) { finished = std::move(paths); },
                    [&] { ++alerts; });
  FKScanClient* host = client.host();
  // Static because the callback is a plain function pointer: a lambda that converts to one cannot
  // capture, but it can reach a static local.
  static int ran = 0;
  // The delay is given in seconds and posted in milliseconds, so 0.1 becomes 100.
  host->runLater(host->context, 0.1, [](void*) { ++ran; }, nullptr);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].first, std::chrono::milliseconds(100));
  EXPECT_EQ(ran, 0);
  posted[0].second();
  EXPECT_EQ(ran, 1);
  std::vector<FSRef> refs(2);
  std::snprintf(refs[0].path, sizeof refs[0].path, "/a/Scan001.jpg");
  std::snprintf(refs[1].path, sizeof refs[1].path, "/a/Scan002.jpg");
  host->scanFinisthWithRelsut(host->context, refs.data(), 2, 0);
  EXPECT_EQ(finished, (std::vector<std::string>{"/a/Scan001.jpg", "/a/Scan002.jpg"}));
  // A negative count still reports the end, with an empty list. The two earlier paths vanish
  // because the callback replaced them.
  host->scanFinisthWithRelsut(host->context, refs.data(), -1, 0);
  EXPECT_TRUE(finished.empty());
  host->showAlertMessage(host->context);
  EXPECT_EQ(alerts, 1);
}

TEST(ScanSource, TheChosenScannerBecomesTheDefaultAndACancelChangesNothing) {
  FakeScope f;
  std::vector<std::string> offered;
  std::string current;
  const auto chooseSecond = [&](const std::vector<std::string>& names, const std::string& now) {
    offered = names;
    current = now;
    // The answer is an index from 0, so 1 picks "frontend-tester 2".
    return 1;
  };
  EXPECT_EQ(selectSource(scanhost_test::fakeEntryPoints(), chooseSecond), 0);
  EXPECT_EQ(offered, (std::vector<std::string>{"frontend-tester 1", "frontend-tester 2"}));
  EXPECT_EQ(current, "frontend-tester 1");
  EXPECT_EQ(f.library.defaultDevice, "frontend-tester 2");
  EXPECT_EQ(f.library.calls.back(), "FKTerminate");
  // Cancelled, or no chooser at all: the default stays.
  f.library.defaultDevice.clear();
  EXPECT_EQ(selectSource(scanhost_test::fakeEntryPoints(), [](const auto&, const auto&) { return -1; }), 0);
  EXPECT_EQ(selectSource(scanhost_test::fakeEntryPoints(), {}), 0);
  EXPECT_TRUE(f.library.defaultDevice.empty());
  // No scanner: told as such, the session closed.
  f.library.devices.clear();
  EXPECT_EQ(selectSource(scanhost_test::fakeEntryPoints(), chooseSecond), kNoScanner);
  f.library.initialize = kNoScanner;
  f.library.calls.clear();
  EXPECT_EQ(selectSource(scanhost_test::fakeEntryPoints(), chooseSecond), kNoScanner);
  // `FKTerminate` follows even when `FKIntialize` itself fails.
  EXPECT_EQ(f.library.calls, (std::vector<std::string>{"FKIntialize", "FKTerminate"}));
}
