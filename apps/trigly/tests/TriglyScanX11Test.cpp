// Scanning in the real Trigly on a private X server with a tray: "Scan to
// PDF" chosen in its status icon's menu, the panel counts the pages of a
// ten-page feeder run and its Cancel, clicked with the real pointer or Escape
// pressed while page N is in the scanner (the first, one between, the last),
// ends the run after that page with a PDF of just the N pages and nothing of
// the run left elsewhere. The round trips of the
// program's window thread are timed through its status icon throughout
// (printed and recorded, not judged here), the pictures taken meanwhile of
// the window concerned alone. A full disk mid-run, damaged project
// settings and a recognition helper killed mid-run are told and keep what
// was scanned, with nothing partial left under a name.
#include "libs/scanhost/UniqueName.h"
#include "platform/pdf/PDFDocuments.h"
#include "tools/sanepages/HeldFeeder.h"
#include "tools/sanepages/ServedPages.h"
#include "tools/sanepages/TextPages.h"
#include "tools/testkit/WindowPing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <thread>

using namespace suite::test;
namespace fs = std::filesystem;

namespace {

// The status menu's lines after the source's: "Scan to PDF" first.
constexpr int kScanToPDF = 1;
constexpr int kSearchablePDF = 5;

class TriglyScanX11Test : public SandboxTest {
 protected:
  // The project on the given line of the status icon's menu chosen with the
  // keys, until the scan's panel shows; the panel, "" when it never came.
  std::string runProject(const X11Session& x, int line) {
    std::string panel;
    waitUntil(
        [&] {
          if (!x.openStatusIconMenu("Trigly")) return false;
          for (int i = 0; i <= line; ++i) x.key("Down");
          x.key("Return");
          panel = x.waitForWindow(windowNamed("^Scanning$"), 3s);
          return !panel.empty();
        },
        60s, 100ms);
    return panel;
  }

  // The status icon's window, waited for: the program's only window before
  // its menu or a panel opens.
  std::string statusIcon(const X11Session& x) { return x.waitForWindow(windowOfClass("Trigly"), 60s); }

  // The files of the Documents folder and the hidden folders there (a job's).
  std::vector<std::string> documents() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(sandbox.path("home/Documents"), ec))
      if (e.is_regular_file() || e.path().filename().string().starts_with(".")) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace

TEST_F(TriglyScanX11Test, CancelWhilePageNIsScannedMakesThePDFOfTheNPages) {
  sanepages::HeldFeeder feeder(sandbox, {});
  ASSERT_TRUE(feeder.ready());
  X11Session::Options o;
  o.tray = true;
  X11Session x(sandbox, o);
  ASSERT_TRUE(x.started()) << x.error();
  struct Case {
    int during;
    bool click;  // the Cancel button clicked; else Escape pressed
  };
  for (const Case k : {Case{1, true}, Case{5, false}, Case{10, true}}) {
    SCOPED_TRACE("cancel during page " + std::to_string(k.during) + (k.click ? " by a click" : " by Escape"));
    fs::remove_all(sandbox.path("home/Documents"));
    fs::create_directories(sandbox.path("home/Documents"));
    feeder.holdAt(k.during);
    const pid_t trigly = x.launch("Trigly", {}, feeder.environment());
    ASSERT_NE(trigly, 0);
    const std::string tag = std::to_string(k.during);
    const std::string icon = statusIcon(x);
    ASSERT_FALSE(icon.empty()) << x.grab("no-status-icon-" + tag);
    const WindowPinger ping(x.display(), icon, stacksWhenLate(trigly, "scan-cancelled-at-" + tag));
    const std::string panel = runProject(x, kScanToPDF);
    ASSERT_FALSE(panel.empty()) << x.errorOutput(trigly) << x.grab("no-panel-" + tag);
    ASSERT_TRUE(feeder.waitUntilHeld(60s));
    EXPECT_TRUE(feeder.cancelHeldPage(x, panel, k.click, tag));
    const std::string pdf = sandbox.path("home/Documents/Scan001.pdf");
    EXPECT_TRUE(waitUntil([&] { return suite::pdf::verifyDocument(pdf, static_cast<std::size_t>(k.during)); }, 30s))
        << x.errorOutput(trigly);
    // The PDF alone: no page of the run and no job folder beside it, once
    // the run has cleared its job folder away after the PDF.
    const std::vector<std::string> alone{"Scan001.pdf"};
    EXPECT_TRUE(waitUntil([&] { return documents() == alone; }, 20s));
    EXPECT_EQ(documents(), alone);
    recordRoundTrips("windowLongestMsScanCancelledAt" + tag, "scan cancelled at page " + tag, ping);
    x.grab("after-" + tag);
    ::kill(trigly, SIGTERM);
    EXPECT_TRUE(x.waitForExit(trigly, 30s).has_value());
  }
}

// "Scan to PDF" onto a disk that cannot take the run's second page (the
// program runs under a file-size limit the first page's picture passes):
// the run ends in the alert of a full disk naming where the first page is
// kept, and the Documents folder holds that page alone: no part of the
// second, no PDF, no job folder. The window answers throughout.
TEST_F(TriglyScanX11Test, AFullDiskMidRunKeepsThePageBeforeItAndSaysSo) {
  constexpr std::uintmax_t kFileSizeLimit = 1u << 20;
  constexpr int kNoisySide = 2000;
  sanepages::HeldFeeder feeder(sandbox, {});
  ASSERT_TRUE(feeder.ready());
  ASSERT_TRUE(sanepages::writeNoisePage(sandbox.path("pages"), 1, kNoisySide));
  feeder.holdAt(0);
  X11Session::Options o;
  o.tray = true;
  X11Session x(sandbox, o);
  ASSERT_TRUE(x.started()) << x.error();
  fs::create_directories(sandbox.path("home/Documents"));
  const pid_t trigly = sanepages::launchOnAFullDisk(x, "Trigly", kFileSizeLimit, feeder.environment());
  ASSERT_NE(trigly, 0);
  const std::string icon = statusIcon(x);
  ASSERT_FALSE(icon.empty()) << x.errorOutput(trigly) << x.grab("no-status-icon");
  const WindowPinger ping(x.display(), icon, stacksWhenLate(trigly, "full-disk"));
  ASSERT_FALSE(runProject(x, kScanToPDF).empty()) << x.errorOutput(trigly) << x.grab("no-panel");
  const std::string alert = x.waitForWindow(windowNamed("^Could not "), 120s);
  ASSERT_FALSE(alert.empty()) << x.errorOutput(trigly) << x.grab("no-alert");
  x.grab("full-disk-alert", alert);
  EXPECT_EQ(x.windowName(alert), "Could not save the scanned pages.");
  const std::vector<std::string> kept{"Scan001.tiff"};
  EXPECT_TRUE(waitUntil([&] { return documents() == kept; }, 30s, 100ms));
  EXPECT_EQ(documents(), kept);
  recordRoundTrips("windowLongestMsFullDisk", "full disk at page 2", ping);
  ASSERT_TRUE(x.activate(alert));
  x.key("Return");
  EXPECT_TRUE(x.waitForNoWindow(windowNamed("^Could not "), 10s));
  // The alert ends the run, not the program.
  EXPECT_TRUE(x.running(trigly));
  ::kill(trigly, SIGTERM);
  EXPECT_TRUE(x.waitForExit(trigly, 30s).has_value());
}

// "Searchable PDF" from the status menu over a ten-page Letter feeder run of
// text at 300 dpi: one PDF of ten 612 x 792 pt pages, each its scan at 300
// ppi with the words pdftotext finds in order, alone in the Documents folder.
TEST_F(TriglyScanX11Test, ASearchablePDFOfTenLetterPagesHoldsEachScanAndItsWords) {
  constexpr int kPages = 10;
  sanepages::HeldFeeder feeder(sandbox, {});
  const std::vector<std::string> expected = sanepages::writeTextPages(sandbox.path("pages"), kPages);
  ASSERT_FALSE(expected.empty());
  feeder.holdAt(0);
  X11Session::Options o;
  o.tray = true;
  X11Session x(sandbox, o);
  ASSERT_TRUE(x.started()) << x.error();
  fs::create_directories(sandbox.path("home/Documents"));
  const pid_t trigly = x.launch("Trigly", {}, feeder.environment());
  ASSERT_NE(trigly, 0);
  const std::string icon = statusIcon(x);
  ASSERT_FALSE(icon.empty()) << x.grab("no-status-icon");
  const WindowPinger ping(x.display(), icon, stacksWhenLate(trigly, "searchable-scan"));
  ASSERT_FALSE(runProject(x, kSearchablePDF).empty()) << x.errorOutput(trigly) << x.grab("no-panel");
  // Whole once it is alone: no page and no job folder beside it.
  std::vector<std::string> made;
  ASSERT_TRUE(waitUntil(
      [&] {
        made = documents();
        return made.size() == 1 && made.front().ends_with(".pdf");
      },
      240s, 200ms))
      << x.errorOutput(trigly) << x.grab("no-pdf");
  recordRoundTrips("windowLongestMsSearchableScan", "ten-page searchable scan and its recognition", ping);
  x.grab("searchable-pdf");
  const sanepages::SearchablePdf read =
      sanepages::readSearchablePdf(sandbox.path("home/Documents/" + made.front()), kPages, expected);
  EXPECT_EQ(read.pictures, sanepages::onePictureAt300PerPage(kPages));
  EXPECT_EQ(read.letterPages, static_cast<std::size_t>(kPages));
  std::printf("words in order: %zu of %zu\n", read.wordsInOrder, expected.size());
  EXPECT_GE(static_cast<double>(read.wordsInOrder), 0.95 * static_cast<double>(expected.size()));
  ::kill(trigly, SIGTERM);
  EXPECT_TRUE(x.waitForExit(trigly, 30s).has_value());
}

// The "Scan to PDF" project's ScanSetting.plist cut short between two runs
// of the program: its start tells it once ("Could not read the settings
// in …"), the cut file kept aside as ScanSetting.plist.damaged, and the
// project scans with its installed settings, a PDF of the ten pages alone
// in Documents, no alert again. The window answers throughout the scan.
TEST_F(TriglyScanX11Test, ADamagedProjectSettingFileIsToldOnceAndTheProjectScansAsInstalled) {
  constexpr int kPages = 10;
  sanepages::HeldFeeder feeder(sandbox, {});
  ASSERT_TRUE(feeder.ready());
  // The last page held until the panel is seen: the small pages' run is
  // over before a look for its panel would find it.
  feeder.holdAt(kPages);
  X11Session::Options o;
  o.tray = true;
  X11Session x(sandbox, o);
  ASSERT_TRUE(x.started()) << x.error();
  fs::create_directories(sandbox.path("home/Documents"));
  // A first start installs the projects.
  const pid_t first = x.launch("Trigly", {}, feeder.environment());
  ASSERT_NE(first, 0);
  ASSERT_FALSE(statusIcon(x).empty()) << x.errorOutput(first) << x.grab("no-status-icon");
  ::kill(first, SIGTERM);
  ASSERT_TRUE(x.waitForExit(first, 30s).has_value());
  // The first project of the status menu, "Scan to PDF".
  const std::string inSandbox = "home/.config/Dossimo Preferences/Trigly/Corvane Professional/Projects/0/ScanSetting.plist";
  const std::string settings = sandbox.path(inSandbox);
  const std::string whole = readAll(settings);
  ASSERT_NE(whole.find("ScanPrefixName"), std::string::npos) << settings;
  const std::string cut = whole.substr(0, whole.size() / 3);
  sandbox.write(inSandbox, cut);

  const pid_t trigly = x.launch("Trigly", {}, feeder.environment());
  ASSERT_NE(trigly, 0);
  const std::string alert = x.waitForWindow(windowNamed("^Could not read the settings"), 60s);
  ASSERT_FALSE(alert.empty()) << x.errorOutput(trigly) << x.grab("no-alert");
  x.grab("damaged-settings-alert", alert);
  EXPECT_EQ(readAll(settings + ".damaged"), cut);
  ASSERT_TRUE(x.activate(alert));
  x.key("Return");
  EXPECT_TRUE(x.waitForNoWindow(windowNamed("^Could not read the settings"), 10s));
  const std::string icon = statusIcon(x);
  ASSERT_FALSE(icon.empty()) << x.errorOutput(trigly) << x.grab("no-status-icon-after-alert");
  const WindowPinger ping(x.display(), icon, stacksWhenLate(trigly, "damaged-settings"));
  ASSERT_FALSE(runProject(x, kScanToPDF).empty()) << x.errorOutput(trigly) << x.grab("no-panel");
  ASSERT_TRUE(feeder.waitUntilHeld(60s));
  feeder.release();
  const std::string pdf = sandbox.path("home/Documents/Scan001.pdf");
  EXPECT_TRUE(waitUntil([&] { return suite::pdf::verifyDocument(pdf, kPages); }, 60s)) << x.errorOutput(trigly);
  const std::vector<std::string> alone{"Scan001.pdf"};
  EXPECT_TRUE(waitUntil([&] { return documents() == alone; }, 20s));
  EXPECT_EQ(documents(), alone);
  EXPECT_TRUE(x.windows(windowNamed("^Could not read the settings")).empty());
  recordRoundTrips("windowLongestMsDamagedSettings", "damaged project settings told, then the scan", ping);
  ::kill(trigly, SIGTERM);
  EXPECT_TRUE(x.waitForExit(trigly, 30s).has_value());
}

// The recognition helper killed while it reads a ten-page "Searchable PDF"
// run: the alert says it did not finish, every scan is kept in Documents
// under its number, no PDF (nor a part of one) and no job folder is left,
// and the program goes on. The window answers throughout.
TEST_F(TriglyScanX11Test, AHelperKilledDuringRecognitionKeepsEveryScanAndSaysSo) {
  constexpr int kPages = 10;
  // Longer than the program's look for its helper, every second; the
  // helper reads the ten pages in about twice as long on a quiet machine.
  constexpr auto kIntoTheReading = 1500ms;
  sanepages::HeldFeeder feeder(sandbox, {});
  ASSERT_FALSE(sanepages::writeTextPages(sandbox.path("pages"), kPages).empty());
  feeder.holdAt(0);
  X11Session::Options o;
  o.tray = true;
  X11Session x(sandbox, o);
  ASSERT_TRUE(x.started()) << x.error();
  fs::create_directories(sandbox.path("home/Documents"));
  const pid_t trigly = x.launch("Trigly", {}, feeder.environment());
  ASSERT_NE(trigly, 0);
  const std::string icon = statusIcon(x);
  ASSERT_FALSE(icon.empty()) << x.grab("no-status-icon");
  const WindowPinger ping(x.display(), icon, stacksWhenLate(trigly, "helper-killed"));
  ASSERT_FALSE(runProject(x, kSearchablePDF).empty()) << x.errorOutput(trigly) << x.grab("no-panel");
  // The helper of this test's program: the build's recognition program
  // running with this sandbox's home.
  pid_t helper = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        helper = sanepages::processOfProgramInHome(suite::test::buildDir() + "/bin/ocrrunner", sandbox.home());
        return helper != 0;
      },
      120s, 20ms))
      << x.errorOutput(trigly) << x.grab("no-helper");
  // The program's shown window but its icon and `but`.
  auto shownBut = [&](const std::string& but) {
    for (const std::string& w : x.windows(windowOfClass("Trigly")))
      if (w != icon && w != but && x.isShownWindow(w)) return w;
    return std::string();
  };
  // Into its reading, once the program has looked for it running.
  std::this_thread::sleep_for(kIntoTheReading);
  const std::string reading = shownBut("");
  ASSERT_FALSE(reading.empty()) << x.grab("no-recognition-panel");
  ASSERT_EQ(::kill(helper, SIGKILL), 0);
  // The alert: shown in the panel's stead.
  auto alertShown = [&] { return x.isShownWindow(reading) ? std::string() : shownBut(reading); };
  // A helper the program saw running is missed at its next look; one gone
  // before that is waited for as one that never came.
  std::string alert;
  ASSERT_TRUE(waitUntil([&] { return !(alert = alertShown()).empty(); }, 60s, 100ms))
      << x.errorOutput(trigly) << x.grab("no-alert");
  x.grab("helper-killed-alert", alert);
  std::vector<std::string> kept;
  for (int i = 1; i <= kPages; ++i) kept.push_back("Text" + scanhost::paddedNumber(i) + ".tiff");
  EXPECT_TRUE(waitUntil([&] { return documents() == kept; }, 20s, 100ms));
  EXPECT_EQ(documents(), kept);  // every scan, no PDF, no job folder
  recordRoundTrips("windowLongestMsHelperKilled", "recognition helper killed", ping);
  ASSERT_TRUE(x.activate(alert));
  x.key("Return");
  EXPECT_TRUE(waitUntil([&] { return alertShown().empty(); }, 10s, 100ms));
  // The alert ends the run, not the program.
  EXPECT_TRUE(x.running(trigly));
  ::kill(trigly, SIGTERM);
  EXPECT_TRUE(x.waitForExit(trigly, 30s).has_value());
}
