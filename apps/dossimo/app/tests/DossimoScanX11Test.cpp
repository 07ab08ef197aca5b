// Scanning in the real Dossimo on a private X server: Scan > Acquire chosen in the
// menu bar, the panel counts the pages of a ten-page feeder run and its
// Cancel, clicked with the real pointer (or Escape pressed on the keyboard)
// while page N is in the scanner, ends the run after that page with the N pages kept in the shown
// folder and no job folder left; a full disk, the scanner gone mid-page,
// damaged scan settings and a recognition helper killed mid-run are told
// and lose nothing. Throughout, the window's
// round trips are timed (printed and recorded, not judged here: the scan
// bench judges them); the pictures taken meanwhile are of the window
// concerned, as one of the whole screen holds the X server, and every
// window's answer, for as long as it is copied out.
#include "apps/dossimo/capture/tests/SearchableScanSettings.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "libs/scanhost/ScanJobFolder.h"
#include "libs/scanhost/UniqueName.h"
#include "platform/process/Process.h"
#include "tools/sanepages/HeldFeeder.h"
#include "tools/sanepages/TextPages.h"
#include "tools/testkit/Grab.h"
#include "tools/testkit/WaitBudget.h"
#include "tools/testkit/WindowPing.h"

#include <QImage>
#include <QPainter>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

using namespace suite::test;
namespace fs = std::filesystem;

namespace {

// Where the menu bar's Scan menu is in the main window; Acquire is its first item.
constexpr int kScanMenuX = 283;
constexpr int kScanMenuY = 8;
// The toolbar's Acquire button.
constexpr int kAcquireButtonX = 226;
constexpr int kAcquireButtonY = 42;
// The grid's first cell in the main window, where the first item shows.
const QRect kFirstCell{230, 75, 150, 170};
// The grid's empty background, and how much lighter the grey page's
// thumbnail makes the cell.
constexpr int kLighterWithAPage = 40;
// How long a shown page may take to reach its cell or the stored stack
// here: a bound against a page that never comes, not a speed goal (the
// time from a page's file to its cell is printed and recorded).
constexpr auto kShownBound = std::chrono::seconds(30);
// What the helper-killed test's waits may take together: within the bound
// CTest sets every real-key test, with time left to end the session, so
// that a wait that does not end fails by name.
constexpr auto kHelperKilledBudget = std::chrono::seconds(105);
// How long a helper runs before the window's pollers have surely looked at
// it once.
constexpr auto kSeenByThePollers = suite::process::kHelperLivenessPeriod + std::chrono::milliseconds(300);

// The stacks the library's database holds for the folder, their members'
// names joined by "+", read as another program would while Dossimo runs.
std::vector<std::string> storedStacks(const std::string& database, const std::string& folder) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return out;
  }
  sqlite3_busy_timeout(db, 1000);
  struct Row {
    std::string name;
    int stackID = -1;
    int stackIndex = -1;
  };
  std::map<int, Row> rows;
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT RecID, FilePath, StackID, CurrentStackIndex FROM \"Object\" WHERE FolderPath = ?",
                         -1, &q, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(q, 1, folder.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(q) == SQLITE_ROW)
      rows[sqlite3_column_int(q, 0)] = {fs::path(reinterpret_cast<const char*>(sqlite3_column_text(q, 1))).filename().string(),
                                        sqlite3_column_int(q, 2), sqlite3_column_int(q, 3)};
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  for (const auto& [id, row] : rows) {
    if (row.stackIndex < 0) continue;
    std::string members;
    for (int m = id; m >= 0 && rows.count(m) && members.size() < 4096; m = rows[m].stackID)
      members += (members.empty() ? "" : "+") + rows[m].name;
    out.push_back(members);
  }
  return out;
}

class DossimoScanX11Test : public SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(feeder.ready());
    const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
    fs::create_directories(env.settingsFolderPath());
    fs::create_directories(env.myDossimoFolder());
    ASSERT_TRUE(capture_test::writeFeederScanSettings(env));
  }

  std::vector<std::string> shownFolder() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(DsEnvironment::defaultDsEnvironment().myDossimoFolder()))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Scan > Acquire in the window, by a click and keys, or the toolbar's
  // Acquire clicked, until the panel shows (a click while the window still
  // lays itself out goes nowhere); the panel, "" when it never came.
  enum class From { menu, toolbar };
  std::string acquire(const X11Session& x, const std::string& window, From from = From::menu,
                      std::chrono::milliseconds timeout = 60s) {
    std::string panel;
    waitUntil(
        [&] {
          if (from == From::toolbar) {
            x.clickIn(window, kAcquireButtonX, kAcquireButtonY);
          } else {
            x.clickIn(window, kScanMenuX, kScanMenuY);
            std::this_thread::sleep_for(300ms);
            x.key("Down");
            x.key("Return");
          }
          panel = x.waitForWindow(windowNamed("^Scanning$"), 3s);
          return !panel.empty();
        },
        timeout, 100ms);
    return panel;
  }

  void scanTenSearchableLetterPages(double tiltDegrees);

  // The pages the helper has read of its request: it writes each one's
  // searchable page into its work folder once the page is read (and the
  // folder goes once it has answered).
  static int pagesRead() {
    const std::string work = DsEnvironment::defaultDsEnvironment().ds9Preferences() + "/ocrrunnerTempDir";
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(work, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      n += it->path().extension() == ".pdf";
    return static_cast<int>(n);
  }

  sanepages::HeldFeeder feeder{sandbox, {}};
};

// How far a page lies turned on the glass in the deskew test.
constexpr double kTiltOnTheGlass = 2.0;

// Turns the page picture about its centre on white paper, keeping its size
// and resolution, as a sheet laid askew is scanned.
bool tiltPage(const std::string& path, double degrees) {
  const QImage read(QString::fromStdString(path));
  if (read.isNull()) return false;
  const QImage page = read.convertToFormat(QImage::Format_RGB32);
  QImage tilted(page.size(), QImage::Format_RGB32);
  tilted.fill(Qt::white);
  tilted.setDotsPerMeterX(page.dotsPerMeterX());
  tilted.setDotsPerMeterY(page.dotsPerMeterY());
  QPainter painter(&tilted);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.translate(page.width() / 2.0, page.height() / 2.0);
  painter.rotate(degrees);
  painter.translate(-page.width() / 2.0, -page.height() / 2.0);
  painter.drawImage(0, 0, page);
  painter.end();
  return tilted.convertToFormat(read.format()).save(QString::fromStdString(path));
}

}  // namespace

TEST_F(DossimoScanX11Test, CancelClickedWhilePageNIsScannedKeepsTheNPages) {
  X11Session x(sandbox);
  ASSERT_TRUE(x.started()) << x.error();
  struct Case {
    int during;
    bool click;  // the Cancel button clicked; else Escape pressed
  };
  for (const Case k : {Case{1, true}, Case{5, false}, Case{10, true}}) {
    SCOPED_TRACE("cancel during page " + std::to_string(k.during) + (k.click ? " by a click" : " by Escape"));
    const std::string library = DsEnvironment::defaultDsEnvironment().myDossimoFolder();
    fs::remove_all(library);
    fs::create_directories(library);
    feeder.holdAt(k.during);
    const pid_t dossimo = x.launch("Dossimo", {}, feeder.environment());
    ASSERT_NE(dossimo, 0);
    const std::string window = x.waitForWindow(windowNamed("Dossimo"), 60s);
    ASSERT_FALSE(window.empty()) << x.errorOutput(dossimo);
    ASSERT_TRUE(x.activate(window));
    const std::string tag = std::to_string(k.during);
    const WindowPinger ping(x.display(), window, stacksWhenLate(dossimo, "scan-cancelled-at-" + tag));
    const std::string panel = acquire(x, window);
    ASSERT_FALSE(panel.empty()) << x.grab("no-panel-" + tag);
    ASSERT_TRUE(feeder.waitUntilHeld(60s));
    EXPECT_TRUE(feeder.cancelHeldPage(x, panel, k.click, tag));
    std::vector<std::string> expected;
    for (int i = 1; i <= k.during; ++i) expected.push_back("Scan" + scanhost::paddedNumber(i) + ".jpg");
    EXPECT_TRUE(waitUntil([&] { return shownFolder() == expected; }, 20s));
    EXPECT_EQ(shownFolder(), expected);  // and no .scanjob folder
    recordRoundTrips("windowLongestMsScanCancelledAt" + tag, "scan cancelled at page " + tag, ping);
    x.grab("after-" + std::to_string(k.during));
    ::kill(dossimo, SIGTERM);
    EXPECT_TRUE(x.waitForExit(dossimo, 30s).has_value());
  }
}

// Scanning into the shown folder while it is empty: each page is in the
// grid and in the library's database, one stack growing, within a second
// of its file being whole, while the feeder goes on (the run started from
// the toolbar's Acquire, offered from the start); with page 4 held in
// the scanner, pages 1 to 3 are shown and stored as one stack, and a kill
// there leaves them so.
TEST_F(DossimoScanX11Test, EachPageIsShownAndStackedAsItArrives) {
  X11Session x(sandbox);
  ASSERT_TRUE(x.started()) << x.error();
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  const std::string library = env.myDossimoFolder();
  feeder.holdAt(4);
  const pid_t dossimo = x.launch("Dossimo", {}, feeder.environment());
  ASSERT_NE(dossimo, 0);
  const std::string window = x.waitForWindow(windowNamed("Dossimo"), 60s);
  ASSERT_FALSE(window.empty()) << x.errorOutput(dossimo);
  ASSERT_TRUE(x.activate(window));
  const QImage before(QString::fromStdString(x.grab("empty", window)));
  ASSERT_FALSE(before.isNull());
  const int emptyCell = suite::test::meanColour(before, kFirstCell).lightness();
  const WindowPinger ping(x.display(), window, stacksWhenLate(dossimo, "pages-shown"));
  // The toolbar's Acquire is offered from the start.
  ASSERT_FALSE(acquire(x, window, From::toolbar).empty()) << x.grab("no-panel");
  // Page 1 shown alone, then the stack, each soon after its file is whole.
  const std::string page1 = library + "/Scan001.jpg";
  ASSERT_TRUE(waitUntil([&] { return fs::exists(page1); }, 60s, 10ms));
  const auto arrived = std::chrono::steady_clock::now();
  auto shown = [&] {
    const QImage now(QString::fromStdString(x.grab("arriving", window)));
    return !now.isNull() && suite::test::meanColour(now, kFirstCell).lightness() > emptyCell + kLighterWithAPage;
  };
  EXPECT_TRUE(waitUntil(shown, kShownBound, 20ms));
  const auto firstShown = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - arrived);
  RecordProperty("pageOneToItsCellMs", std::to_string(firstShown.count()));
  std::printf("%lld ms from page 1 to its cell\n", static_cast<long long>(firstShown.count()));
  ASSERT_TRUE(feeder.waitUntilHeld(60s));
  const std::vector<std::string> three{"Scan001.jpg+Scan002.jpg+Scan003.jpg"};
  EXPECT_TRUE(waitUntil([&] { return storedStacks(env.dataBaseFile(), library) == three; }, kShownBound));
  EXPECT_EQ(storedStacks(env.dataBaseFile(), library), three);
  x.grab("three-pages-while-the-fourth-is-held", window);
  recordRoundTrips("windowLongestMsPagesShown", "three pages shown and stacked as they came", ping);
  // Killed there, the program leaves the three pages in the folder, stacked.
  ::kill(dossimo, SIGKILL);
  EXPECT_TRUE(x.waitForExit(dossimo, 30s).has_value());
  feeder.release();
  EXPECT_EQ(shownFolder(), (std::vector<std::string>{"Scan001.jpg", "Scan002.jpg", "Scan003.jpg"}));
  EXPECT_EQ(storedStacks(env.dataBaseFile(), library), three);
}

// A ten-page Letter feeder run of text at 300 dpi scanned as a searchable
// PDF from the toolbar's Acquire: one PDF of ten pages of 612 x 792 points,
// each the scan's picture at 300 ppi under text pdftotext finds in order.
// `tiltDegrees`: each page lies turned so on the scanner's glass, and the
// scan is straightened before it is recognised.
void DossimoScanX11Test::scanTenSearchableLetterPages(double tiltDegrees) {
  constexpr int kPages = 10;
  const std::string pages = sandbox.path("pages");
  const std::vector<std::string> expected = sanepages::writeTextPages(pages, kPages);
  ASSERT_FALSE(expected.empty());
  for (int i = 0; tiltDegrees != 0 && i < kPages; ++i) {
    ASSERT_TRUE(tiltPage(pages + "/p" + scanhost::paddedNumber(i) + ".png", tiltDegrees));
  }
  feeder.holdAt(0);
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  ASSERT_TRUE(capture_test::writeSearchableScanSettings(env, tiltDegrees != 0));

  X11Session x(sandbox);
  ASSERT_TRUE(x.started()) << x.error();
  const pid_t dossimo = x.launch("Dossimo", {}, feeder.environment());
  ASSERT_NE(dossimo, 0);
  const std::string window = x.waitForWindow(windowNamed("Dossimo"), 60s);
  ASSERT_FALSE(window.empty()) << x.errorOutput(dossimo);
  ASSERT_TRUE(x.activate(window));
  const WindowPinger ping(x.display(), window, stacksWhenLate(dossimo, "searchable-scan"));
  ASSERT_FALSE(acquire(x, window, From::toolbar).empty()) << x.grab("no-panel");
  const std::string result = env.myDossimoFolder() + "/Scan001.pdf";
  // Whole once no job folder is left beside it.
  ASSERT_TRUE(waitUntil([&] { return shownFolder() == std::vector<std::string>{"Scan001.pdf"}; }, 240s, 200ms))
      << x.grab("no-pdf") << x.errorOutput(dossimo);
  recordRoundTrips("windowLongestMsSearchableScan", "ten-page searchable scan and its recognition", ping);
  x.grab("searchable-pdf");
  const sanepages::SearchablePdf read = sanepages::readSearchablePdf(result, kPages, expected);
  EXPECT_EQ(read.pictures, sanepages::onePictureAt300PerPage(kPages));
  EXPECT_EQ(read.letterPages, static_cast<std::size_t>(kPages));
  std::printf("words in order: %zu of %zu\n", read.wordsInOrder, expected.size());
  EXPECT_GE(static_cast<double>(read.wordsInOrder), 0.95 * static_cast<double>(expected.size()));
  ::kill(dossimo, SIGTERM);
  EXPECT_TRUE(x.waitForExit(dossimo, 30s).has_value());
}

TEST_F(DossimoScanX11Test, ASearchablePDFOfTenLetterPagesHoldsEachScanAndItsWords) {
  scanTenSearchableLetterPages(0);
}

// The same pages lying tilted on the glass, straightened before they are
// recognised: still ten Letter pages, each its 300-ppi scan with its words.
TEST_F(DossimoScanX11Test, ADeskewedSearchablePDFOfTiltedLetterPagesStaysLetter) {
  scanTenSearchableLetterPages(kTiltOnTheGlass);
}

// A ten-page searchable scan whose recognition is cancelled in the real
// window while the helper, with the real engine, reads page N: the panel
// goes at once, the helper stops after the page in hand, and the folder holds
// the PDF of the pages it read (each its scan and its words) and the others
// as one stack of images, the alert saying so; no page is lost, none is in
// both, no job folder is left.
TEST_F(DossimoScanX11Test, CancelledRecognitionKeepsTheRestOfTheScanAsImages) {
  constexpr int kPages = 10;
  const std::vector<std::string> all = sanepages::writeTextPages(sandbox.path("pages"), kPages);
  ASSERT_FALSE(all.empty());
  feeder.holdAt(0);
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  ASSERT_TRUE(capture_test::writeSearchableScanSettings(env));
  const std::string library = env.myDossimoFolder();
  X11Session x(sandbox);
  ASSERT_TRUE(x.started()) << x.error();
  struct Case {
    int during;
    bool click;  // the panel's Cancel clicked; else Escape pressed
  };
  for (const Case k : {Case{1, false}, Case{5, true}, Case{kPages, false}}) {
    SCOPED_TRACE("recognition cancelled during page " + std::to_string(k.during));
    const std::string tag = std::to_string(k.during);
    fs::remove_all(library);
    fs::create_directories(library);
    const pid_t dossimo = x.launch("Dossimo", {}, feeder.environment());
    ASSERT_NE(dossimo, 0);
    const std::string window = x.waitForWindow(windowNamed("Dossimo"), 60s);
    ASSERT_FALSE(window.empty()) << x.errorOutput(dossimo);
    ASSERT_TRUE(x.activate(window));
    const WindowPinger ping(x.display(), window, stacksWhenLate(dossimo, "recognition-cancelled-at-" + tag));
    ASSERT_FALSE(acquire(x, window, From::toolbar).empty()) << x.grab("no-panel-" + tag);
    const std::string panel = x.waitForWindow(windowNamed("^Recognising text"), 120s);
    ASSERT_FALSE(panel.empty()) << x.grab("no-recognition-panel-" + tag) << x.errorOutput(dossimo);
    // The helper is on page N once N - 1 pages are read.
    ASSERT_TRUE(waitUntil([&] { return pagesRead() >= k.during - 1; }, 240s, 20ms));
    const int readBefore = pagesRead();
    x.grab("recognising-" + tag, panel);
    // Cancelled during the last page, the helper can finish it before the key
    // arrives: the panel is then gone and every page recognised.
    if (!sanepages::pressScanCancel(x, panel, k.click)) {
      ASSERT_TRUE(k.during == kPages && x.waitForNoWindow(windowNamed("^Recognising text"), 5s))
          << x.grab("no-cancel-" + tag);
    }
    const auto pressed = std::chrono::steady_clock::now();
    // The stop request is written before the panel closes, so the most pages
    // seen read while the panel was up include every page finished before the
    // helper could see it: on a loaded machine the click can reach the window
    // only after the helper has gone past the page the test aimed at. (Once
    // the helper has answered, its pages are gone from its folder.)
    int readAtStop = readBefore;
    bool panelGone = false;
    for (const auto until = pressed + 5s; !panelGone && std::chrono::steady_clock::now() < until;) {
      readAtStop = std::max(readAtStop, pagesRead());
      panelGone = x.waitForNoWindow(windowNamed("^Recognising text"), 20ms);
    }
    EXPECT_TRUE(panelGone) << x.grab("panel-stays-" + tag);
    RecordProperty("panelGoneMs" + tag, std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                           std::chrono::steady_clock::now() - pressed)
                                                           .count()));
    // Pages are left only when the helper had not read them all.
    auto settled = [&] {
      const auto names = shownFolder();
      return !names.empty() && std::none_of(names.begin(), names.end(), [](const std::string& n) {
        return n.rfind(scanhost::kJobFolderPrefix, 0) == 0;
      });
    };
    std::string alert;
    ASSERT_TRUE(waitUntil(
        [&] {
          if (alert.empty()) alert = x.waitForWindow(windowNamed("^Could not recognise"), 100ms);
          return settled() && (!alert.empty() || fs::exists(library + "/Scan001.pdf"));
        },
        240s, 100ms))
        << x.grab("not-settled-" + tag) << x.errorOutput(dossimo) << " pages read " << pagesRead() << ", the folder: "
        << [&] {
             std::string listed;
             std::error_code ec;
             for (auto it = fs::recursive_directory_iterator(library, ec); !ec && it != fs::recursive_directory_iterator();
                  it.increment(ec))
               listed += it->path().lexically_relative(library).string() + " ";
             return listed;
           }();
    recordRoundTrips("windowLongestMsRecognitionCancelledAt" + tag, "recognition cancelled at page " + tag, ping);
    std::vector<std::string> names = shownFolder();
    const bool pdf = std::find(names.begin(), names.end(), "Scan001.pdf") != names.end();
    std::vector<std::string> images;
    for (const auto& n : names)
      if (n != "Scan001.pdf") images.push_back(n);
    const int read = kPages - static_cast<int>(images.size());
    std::printf("cancelled with %d page(s) read: %d recognised, %zu kept as images\n", readBefore, read, images.size());
    // The page in hand is finished; the helper begins no page after the stop.
    EXPECT_GE(read, readBefore);
    EXPECT_LE(read, readAtStop + 1);
    EXPECT_EQ(pdf, read > 0);
    if (!images.empty()) {
      // The alert names the cancel and where the pages are.
      if (alert.empty()) alert = x.waitForWindow(windowNamed("^Could not recognise"), 20s);
      ASSERT_FALSE(alert.empty()) << x.grab("no-alert-" + tag);
      x.grab("alert-" + tag, alert);
      // Each page not read is there under its number, after those read.
      for (std::size_t i = 0; i < images.size(); ++i)
        EXPECT_EQ(fs::path(images[i]).stem().string(), "Scan" + scanhost::paddedNumber(read + 1 + static_cast<int>(i)));
      if (images.size() >= 2) {
        std::string members;
        for (const auto& n : images) members += (members.empty() ? "" : "+") + n;
        // (The database still holds the stacks of the earlier runs' files of that name.)
        auto stored = [&] {
          const auto stacks = storedStacks(env.dataBaseFile(), library);
          return std::find(stacks.begin(), stacks.end(), members) != stacks.end();
        };
        EXPECT_TRUE(waitUntil(stored, kShownBound)) << members;
      }
      ASSERT_TRUE(x.activate(alert));
      x.key("Return");
      EXPECT_TRUE(x.waitForNoWindow(windowNamed("^Could not recognise"), 10s));
    } else {
      EXPECT_TRUE(alert.empty()) << x.windowName(alert);
    }
    if (pdf) {
      const std::vector<std::string> expected = sanepages::writeTextPages(sandbox.path("read"), read);
      const sanepages::SearchablePdf got = sanepages::readSearchablePdf(library + "/Scan001.pdf", read, expected);
      EXPECT_EQ(got.pictures, sanepages::onePictureAt300PerPage(read));
      EXPECT_GE(static_cast<double>(got.wordsInOrder), 0.95 * static_cast<double>(expected.size()));
      fs::remove_all(sandbox.path("read"));
    }
    ::kill(dossimo, SIGTERM);
    EXPECT_TRUE(x.waitForExit(dossimo, 30s).has_value());
  }
}

// The scan settings file cut short before a scan from the window: the scan
// tells it once ("Could not read the settings in …", the file kept aside as
// DsScanPrefs.plist.damaged), and scans with the installed settings.
TEST_F(DossimoScanX11Test, DamagedScanSettingsAreToldOnceAndKeptAside) {
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  const std::string prefs = env.dsScanPrefsFile();
  const std::string whole = readAll(prefs);
  ASSERT_FALSE(whole.empty());
  const std::string cut = whole.substr(0, whole.size() / 3);
  { std::ofstream(prefs, std::ios::trunc) << cut; }
  feeder.holdAt(0);
  X11Session x(sandbox);
  ASSERT_TRUE(x.started()) << x.error();
  const pid_t dossimo = x.launch("Dossimo", {}, feeder.environment());
  ASSERT_NE(dossimo, 0);
  const std::string window = x.waitForWindow(windowNamed("Dossimo"), 60s);
  ASSERT_FALSE(window.empty()) << x.errorOutput(dossimo);
  ASSERT_TRUE(x.activate(window));
  const WindowPinger ping(x.display(), window, stacksWhenLate(dossimo, "damaged-settings"));
  // Acquire until the alert comes (a click while the window still lays
  // itself out goes nowhere).
  std::string alert;
  ASSERT_TRUE(waitUntil(
      [&] {
        alert = x.waitForWindow(windowNamed("^Could not read the settings"), 3s);
        if (alert.empty()) x.clickIn(window, kAcquireButtonX, kAcquireButtonY);
        return !alert.empty();
      },
      60s, 100ms))
      << x.grab("no-alert");
  x.grab("damaged-settings-alert", alert);
  EXPECT_EQ(readAll(prefs + ".damaged"), cut);
  ASSERT_TRUE(x.activate(alert));
  x.key("Return");
  EXPECT_TRUE(x.waitForNoWindow(windowNamed("^Could not read the settings"), 10s));
  // The installed settings scan into the shown folder, no alert again.
  const std::string library = env.myDossimoFolder();
  auto scanned = [&] {
    const auto names = shownFolder();
    return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.rfind("Scan", 0) == 0; }) &&
           x.windows(windowNamed("^Scanning$")).empty();
  };
  EXPECT_TRUE(waitUntil(scanned, 120s, 100ms)) << x.grab("nothing-scanned");
  EXPECT_TRUE(x.windows(windowNamed("^Could not read the settings")).empty());
  recordRoundTrips("windowLongestMsDamagedSettings", "damaged scan settings told, then the scan", ping);
  ::kill(dossimo, SIGTERM);
  EXPECT_TRUE(x.waitForExit(dossimo, 30s).has_value());
}

// The recognition helper killed while it reads a ten-page searchable scan:
// the alert says it ended before it finished, every page is kept in the
// shown folder as a scanned image under its number, no PDF and no job
// folder is left.
TEST_F(DossimoScanX11Test, AHelperKilledDuringRecognitionKeepsEveryPageAndSaysSo) {
  constexpr int kPages = 10;
  ASSERT_FALSE(sanepages::writeTextPages(sandbox.path("pages"), kPages).empty());
  feeder.holdAt(0);
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  ASSERT_TRUE(capture_test::writeSearchableScanSettings(env));
  X11Session x(sandbox);
  ASSERT_TRUE(x.started()) << x.error();
  WaitBudget waits(kHelperKilledBudget);
  const pid_t dossimo = x.launch("Dossimo", {}, feeder.environment());
  ASSERT_NE(dossimo, 0);
  pid_t helper = 0;
  // A wait that failed: which, and where the programs were.
  auto stuck = [&] {
    return waits.failed() + "\n" + x.errorOutput(dossimo) + "\nDossimo:\n" + threadStacks(dossimo) +
           (helper ? "\nthe helper:\n" + threadStacks(helper) : std::string());
  };
  auto began = std::chrono::steady_clock::now();
  const std::string window = x.waitForWindow(windowNamed("Dossimo"), waits.left(60s));
  ASSERT_TRUE(waits.ended("Dossimo's window", began, !window.empty())) << stuck();
  ASSERT_TRUE(x.activate(window));
  const WindowPinger ping(x.display(), window, stacksWhenLate(dossimo, "helper-killed"));
  began = std::chrono::steady_clock::now();
  const bool scanning = !acquire(x, window, From::toolbar, waits.left(60s)).empty();
  ASSERT_TRUE(waits.ended("the scan panel", began, scanning)) << x.grab("no-panel") << stuck();
  ASSERT_TRUE(waits.until("the recognition panel",
                          [&] { return !x.windows(windowNamed("^Recognising text")).empty(); }, 120s, 100ms))
      << x.grab("no-recognition-panel") << stuck();
  // The helper of this test's program: the build's recognition program
  // running with this sandbox's home.
  const std::string program = suite::test::buildDir() + "/bin/ocrrunner";
  ASSERT_TRUE(waits.until(
      "the helper",
      [&] {
        helper = sanepages::processOfProgramInHome(program, sandbox.home());
        return helper != 0;
      },
      60s, 20ms))
      << stuck();
  // Killed while it reads: its first page read, and running long enough
  // for the window's pollers to have seen it (one unseen counts as still
  // starting for a while), or half its pages read, long before it could
  // finish them all.
  const auto found = std::chrono::steady_clock::now();
  ASSERT_TRUE(waits.until(
      "the helper reading",
      [&] {
        const int read = pagesRead();
        return read >= 1 && (std::chrono::steady_clock::now() - found >= kSeenByThePollers || read >= kPages / 2);
      },
      60s, 10ms))
      << stuck();
  const int readAtKill = pagesRead();
  ASSERT_LT(readAtKill, kPages) << "the helper read every page before it could be killed";
  ASSERT_EQ(::kill(helper, SIGKILL), 0);
  std::printf("the helper killed with %d page(s) read\n", readAtKill);
  std::string alert;
  ASSERT_TRUE(waits.until(
      "the alert",
      [&] {
        alert = x.waitForWindow(windowNamed("^Could not recognise"), 0ms);
        return !alert.empty();
      },
      120s, 100ms))
      << x.grab("no-alert") << stuck();
  x.grab("helper-killed-alert", alert);
  std::vector<std::string> expected;
  for (int i = 1; i <= kPages; ++i) expected.push_back("Scan" + scanhost::paddedNumber(i));
  auto stems = [&] {
    std::vector<std::string> out;
    for (const auto& n : shownFolder()) out.push_back(fs::path(n).stem().string());
    return out;
  };
  EXPECT_TRUE(waits.until("every page kept", [&] { return stems() == expected; }, 60s, 100ms)) << stuck();
  EXPECT_EQ(stems(), expected);  // every page, no PDF, no job folder
  recordRoundTrips("windowLongestMsHelperKilled", "recognition helper killed", ping);
  ASSERT_TRUE(x.activate(alert));
  x.key("Return");
  EXPECT_TRUE(waits.until("the alert gone",
                          [&] { return x.windows(windowNamed("^Could not recognise")).empty(); }, 10s, 100ms))
      << stuck();
  ::kill(dossimo, SIGTERM);
  began = std::chrono::steady_clock::now();
  EXPECT_TRUE(waits.ended("Dossimo's end", began, x.waitForExit(dossimo, waits.left(30s)).has_value())) << stuck();
}

// A feeder run onto a disk that cannot take its second page (the program
// runs under a file-size limit that page's JPEG passes): the run ends in one
// alert of the failure, the first page is kept in the shown folder, and no
// part of the second is left under any name.
TEST_F(DossimoScanX11Test, AFullDiskMidRunKeepsThePagesBeforeItAndSaysSo) {
  constexpr std::uintmax_t kFileSizeLimit = 1u << 20;
  constexpr int kNoisySide = 2000;
  // The second page is noise, which no JPEG shrinks under the limit.
  ASSERT_TRUE(sanepages::writeNoisePage(sandbox.path("pages"), 1, kNoisySide));
  feeder.holdAt(0);
  X11Session x(sandbox);
  ASSERT_TRUE(x.started()) << x.error();
  const pid_t dossimo = sanepages::launchOnAFullDisk(x, "Dossimo", kFileSizeLimit, feeder.environment());
  ASSERT_NE(dossimo, 0);
  const std::string window = x.waitForWindow(windowNamed("Dossimo"), 60s);
  ASSERT_FALSE(window.empty()) << x.errorOutput(dossimo);
  ASSERT_TRUE(x.activate(window));
  const WindowPinger ping(x.display(), window, stacksWhenLate(dossimo, "full-disk"));
  ASSERT_FALSE(acquire(x, window, From::toolbar).empty()) << x.grab("no-panel");
  const std::string alert = x.waitForWindow(windowNamed("^Could not "), 120s);
  ASSERT_FALSE(alert.empty()) << x.grab("no-alert") << x.errorOutput(dossimo);
  x.grab("full-disk-alert", alert);
  std::printf("the alert: %s\n", x.windowName(alert).c_str());
  const std::vector<std::string> kept{"Scan001.jpg"};
  EXPECT_TRUE(waitUntil([&] { return shownFolder() == kept; }, 30s, 100ms));
  EXPECT_EQ(shownFolder(), kept);  // no part of page 2, no temporary, no job folder
  recordRoundTrips("windowLongestMsFullDisk", "full disk at page 2", ping);
  ASSERT_TRUE(x.activate(alert));
  x.key("Return");
  EXPECT_TRUE(x.waitForNoWindow(windowNamed("^Could not "), 10s));
  ::kill(dossimo, SIGTERM);
  EXPECT_TRUE(x.waitForExit(dossimo, 30s).has_value());
}

// The scanner gone in the middle of page 3 of a feeder run (its page can no
// longer be read: the device's I/O error): the run ends in one alert of the
// failure, pages 1 and 2 are kept in the shown folder and nothing of page 3.
TEST_F(DossimoScanX11Test, AScannerGoneMidPageKeepsThePagesBeforeItAndSaysSo) {
  constexpr int kGoneDuring = 3;
  // Pages the scanner reads from their files as it goes (TIFF), so that
  // the page in hand can be taken away from under it.
  const std::string pages = sandbox.path("pages");
  fs::remove_all(pages);
  sanepages::GreyPages tiff;
  tiff.format = sanepages::GreyPages::Format::tiff;
  ASSERT_TRUE(sanepages::writeGreyPages(pages, tiff));
  feeder.holdAt(kGoneDuring);
  X11Session x(sandbox);
  ASSERT_TRUE(x.started()) << x.error();
  const pid_t dossimo = x.launch("Dossimo", {}, feeder.environment());
  ASSERT_NE(dossimo, 0);
  const std::string window = x.waitForWindow(windowNamed("Dossimo"), 60s);
  ASSERT_FALSE(window.empty()) << x.errorOutput(dossimo);
  ASSERT_TRUE(x.activate(window));
  const WindowPinger ping(x.display(), window, stacksWhenLate(dossimo, "scanner-gone"));
  ASSERT_FALSE(acquire(x, window, From::toolbar).empty()) << x.grab("no-panel");
  ASSERT_TRUE(feeder.waitUntilHeld(60s));
  // The page's file cut to nothing: what is left of it cannot be read.
  fs::resize_file(pages + "/p" + scanhost::paddedNumber(kGoneDuring - 1) + ".tif", 0);
  feeder.release();
  const std::string alert = x.waitForWindow(windowNamed("^Could not "), 120s);
  ASSERT_FALSE(alert.empty()) << x.grab("no-alert") << x.errorOutput(dossimo);
  x.grab("scanner-gone-alert", alert);
  std::printf("the alert: %s\n", x.windowName(alert).c_str());
  const std::vector<std::string> kept{"Scan001.jpg", "Scan002.jpg"};
  EXPECT_TRUE(waitUntil([&] { return shownFolder() == kept; }, 30s, 100ms));
  EXPECT_EQ(shownFolder(), kept);  // nothing of page 3, no temporary
  recordRoundTrips("windowLongestMsScannerGone", "scanner gone during page 3", ping);
  ASSERT_TRUE(x.activate(alert));
  x.key("Return");
  EXPECT_TRUE(x.waitForNoWindow(windowNamed("^Could not "), 10s));
  ::kill(dossimo, SIGTERM);
  EXPECT_TRUE(x.waitForExit(dossimo, 30s).has_value());
}
