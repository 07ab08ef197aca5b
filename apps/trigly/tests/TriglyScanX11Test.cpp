// Scanning in the real Trigly on a private X server with a tray: "Scan to
// PDF" chosen in its status icon's menu, the panel counts the pages of a
// ten-page feeder run and its Cancel, clicked with the real pointer or Escape
// pressed while page N is in the scanner (the first, one between, the last),
// ends the run after that page with a PDF of just the N pages and nothing of
// the run left elsewhere. The round trips of the
// program's window thread are timed through its status icon throughout
// (printed and recorded, not judged here), the pictures taken meanwhile of
// the window concerned alone. A full disk mid-run is told and
// keeps the page before it.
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
