// The program as a whole, offscreen in a private home with SANE's test
// device: its status menu driven through the test hooks, one click from paper
// to a PDF shown in a file manager of the test's own session bus.
// GLib before Qt: its headers use a name Qt defines as a macro.
#include "platform/launch/tests/FakeFileManager.h"

#include "apps/trigly/tests/TriglyProgramFixture.h"
#include "platform/pdf/PDFDocuments.h"
#include "tools/sanepages/HeldFeeder.h"
#include "tools/sanepages/TextPages.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cctype>

namespace {

using trigly_test::kGenerous;
using trigly_test::TriglyProgramTest;
namespace ev = suite::events;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Words of a text, lower case, letters only.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> out;
  std::string w;
  for (char c : text + " ") {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!w.empty()) {
      out.push_back(w);
      w.clear();
    }
  }
  return out;
}

// Pages of text at 300 dots per inch in a held-out face, served by the folder backend.
std::vector<std::string> servePagesOfText(suite::test::Sandbox& sandbox) {
  const std::vector<std::vector<std::string>> pages = {
      {"The quick brown fox jumps over the lazy dog", "Scanning paper into searchable documents",
       "saves time for every office and family", "Please keep this letter with your records"},
      {"Invoices receipts and contracts are filed", "in folders that anyone can search later",
       "The meeting will take place on Monday", "at the library near the river bridge"},
      {"Thank you for your order of garden tools", "The parcel was sent this morning by post",
       "Write to us if anything is missing", "We wish you a pleasant summer season"}};
  const std::string folder = sandbox.path("pages");
  fs::create_directories(folder);
  std::vector<std::string> words;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    constexpr int kWidth = 2400, kHeight = 1500, kDotsPerMeter = 11811;  // 300 dpi
    QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    QPainter p(&image);
    QFont font("DejaVu Sans");
    font.setPixelSize(54);
    p.setFont(font);
    p.setPen(Qt::black);
    int y = 200;
    for (const auto& line : pages[i]) {
      p.drawText(150, y, QString::fromStdString(line));
      y += 160;
      for (const auto& w : wordsOf(line)) words.push_back(w);
    }
    p.end();
    image.save(QString::fromStdString(folder + "/p" + std::to_string(i) + ".png"));
  }
  sandbox.write("sane/dll.conf", "suitepages\n");
  sandbox.write("sane/suitepages.conf", "folder " + folder + "\n");
  ::setenv("LD_LIBRARY_PATH", (suite::test::buildDir() + "/sanepages").c_str(), 1);
  return words;
}

}  // namespace

TEST_F(TriglyProgramTest, OneClickFromTheFeederToAShownPDF) {
  suite::launch::test::PrivateBus bus(sandbox.root());
  ASSERT_TRUE(bus.running());
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  suite::launch::test::FakeFileManager files(bus.address());
  start();
  const QJsonArray items = state()["items"].toArray();
  ASSERT_GE(items.size(), 12);
  EXPECT_EQ(items[2].toObject()["title"].toString(), "Scan to PDF");

  ASSERT_EQ(hook({"menu", "Scan to PDF"}), "ok");
  ASSERT_TRUE(waitUntilIdle());
  const std::string folder = suite::files::documentsFolder();
  const std::string pdf = folder + "/Scan001.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  auto doc = suite::pdf::Document::open(pdf);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->pageCount(), 10);
  EXPECT_EQ(ppi(pdf), std::vector<std::string>(10, "300 300"));
  EXPECT_EQ(suite::test::runProgram("/usr/bin/qpdf", {"--check", pdf}).exitCode, 0);
  // Nothing of the run is left: no page in a temporary, no job folder.
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(
           suite::files::preferencesFolder() + "/Dossimo Preferences/Trigly/TriglyScanTemp", ec))
    EXPECT_FALSE(e.is_regular_file()) << e.path();
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_NE(e.path().filename().string().rfind(".scanjob-", 0), 0u) << e.path();
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (files.shown().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
  EXPECT_EQ(files.shown(), std::vector<std::string>{suite::files::fileURL(pdf)});

  ASSERT_EQ(hook({"menu", "Scan to PDF"}), "ok");
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_TRUE(fs::exists(folder + "/Scan002.pdf"));
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// The settings window asked for while a scan reads (a second start of the
// program; on a desktop without a tray, the window that stands in for it)
// comes once the last page is in: opening it asks the scanner library for
// sizes through the one session the scan reads with, which freed that
// session under the reading thread and ended the scan after its page in
// hand, or crashed the program.
TEST_F(TriglyProgramTest, TheSettingsWindowAskedForDuringAScanComesAfterItsLastPage) {
  constexpr int kPages = 10;
  sanepages::HeldFeeder feeder(sandbox, {});
  ASSERT_TRUE(feeder.ready());
  feeder.holdAt(2);
  for (const auto& [name, value] : feeder.environment()) ::setenv(name.c_str(), value.c_str(), 1);
  start();
  ASSERT_EQ(hook({"menu", "Scan to PDF"}), "ok");
  ASSERT_TRUE(feeder.waitUntilHeld(kGenerous));
  pid_t second = spawn();
  EXPECT_EQ(waitForExit(second, 30s), 0);
  // The request reaches the running copy's main loop, where the window
  // would be opened, before the next hook is answered; a moment more for
  // the window that stands in for the tray.
  ASSERT_EQ(hook({"idle"}), "idle");
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(state()["settings"].toObject().isEmpty()) << "the window came while a page was in the scanner";

  feeder.release();
  const std::string pdf = suite::files::documentsFolder() + "/Scan001.pdf";
  EXPECT_TRUE(suite::test::waitUntil([&] { return suite::pdf::verifyDocument(pdf, kPages); }, kGenerous))
      << "the scan did not end with its " << kPages << " pages";
  EXPECT_TRUE(suite::test::waitUntil([&] { return !state()["settings"].toObject().isEmpty(); }, kGenerous));
  EXPECT_GT(::kill(pid_, 0), -1);
  ::unsetenv("LD_LIBRARY_PATH");
}

TEST_F(TriglyProgramTest, OneCopyRunsAndQuitEndsIt) {
  start();
  pid_t second = spawn();
  EXPECT_EQ(waitForExit(second, 10s), 0);
  EXPECT_GT(::kill(pid_, 0), -1);
  EXPECT_EQ(hook({"menu", "Quit"}), "ok");
  EXPECT_EQ(waitForExit(pid_, 30s), 0);
}

TEST_F(TriglyProgramTest, AFolderProjectWhoseFolderWentAlertsAndScansNothing) {
  start();
  ASSERT_EQ(hook({"menu", "Quit"}), "ok");
  ASSERT_EQ(waitForExit(pid_, 30s), 0);
  // The folder goes after the start repaired it.
  const std::string projects = suite::files::preferencesFolder() + "/Dossimo Preferences/Trigly/Corvane Professional/Projects";
  const std::string gone = sandbox.path("home/Documents/Gone");
  fs::create_directories(gone);
  {
    suite::plist::Value v;
    ASSERT_EQ(suite::plist::readFile(projects + "/0/ScanSetting.plist", v), suite::plist::Status::ok);
    v.get<suite::plist::Dict>()->set("SavePath", gone);
    ASSERT_EQ(suite::plist::writeFile(projects + "/0/ScanSetting.plist", v), 0);
  }
  start();
  fs::remove_all(gone);
  ASSERT_EQ(hook({"menu", "Scan to PDF"}), "ok");
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_EQ(suite::test::readAll(sandbox.path("alerts.log")), "|Alert_FolderNotFind_Err\n");
  EXPECT_FALSE(fs::exists(gone));
}

// Runs a project that goes through the recognition helper; the state once
// the panel has closed again (the menu was off while it was up).
TEST_F(TriglyProgramTest, ASearchablePDFThroughTheRecognitionHelper) {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  const auto expected = servePagesOfText(sandbox);
  start();
  const QJsonObject s = runThroughHelper("Searchable PDF");
  const QJsonArray delivered = s["lastDelivery"].toArray();
  ASSERT_EQ(delivered.size(), 1);
  const std::string pdf = delivered[0].toString().toStdString();
  EXPECT_EQ(suite::files::parentPath(pdf), suite::files::documentsFolder());
  // Searchable means the scan itself with its words under it: every page
  // holds its scan at the scan's resolution, on a page of the paper's size.
  auto doc = suite::pdf::Document::open(pdf);
  ASSERT_TRUE(doc);
  ASSERT_GE(doc->pageCount(), 1);
  EXPECT_EQ(ppi(pdf), std::vector<std::string>(static_cast<std::size_t>(doc->pageCount()), "300 300"));
  for (int i = 0; i < doc->pageCount(); ++i) {
    const auto size = doc->pageSize(i);
    ASSERT_TRUE(size);
    EXPECT_NEAR(size->width, 2400 * 72.0 / 300, 0.5) << i;
    EXPECT_NEAR(size->height, 1500 * 72.0 / 300, 0.5) << i;
  }
  const auto text = suite::test::runProgram("/usr/bin/pdftotext", {pdf, "-"});
  const auto found = wordsOf(text.out);
  // The recognition engine's accuracy is the engine's own proof; here the
  // words must be found in the delivered PDF, most of them in order.
  const std::size_t inOrderCount = sanepages::wordsInOrder(expected, found);
  RecordProperty("wordsInOrderPercent", static_cast<int>(inOrderCount * 100 / expected.size()));
  std::printf("words in order: %zu of %zu\n", inOrderCount, expected.size());
  EXPECT_GE(inOrderCount * 2, expected.size()) << text.out;
  ::unsetenv("LD_LIBRARY_PATH");
}

TEST_F(TriglyProgramTest, AWordDocumentThroughTheRecognitionHelper) {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  const auto expected = servePagesOfText(sandbox);
  start();
  const QJsonObject s = runThroughHelper("Word document");
  const QJsonArray delivered = s["lastDelivery"].toArray();
  ASSERT_GE(delivered.size(), 1);
  // Each page is a few lines, which antiword refuses as too short a text
  // stream: the word processor reads the documents back instead.
  const std::string converted = sandbox.path("converted");
  fs::create_directories(converted);
  std::string all;
  for (const auto& d : delivered) {
    const std::string doc = d.toString().toStdString();
    EXPECT_EQ(fs::path(doc).extension(), ".doc");
    EXPECT_EQ(suite::test::readAll(doc).substr(0, 4), "\xD0\xCF\x11\xE0") << doc << " is no Word 97 file";
    const auto r = suite::test::runProgram(
        "/usr/bin/soffice",
        {"--headless", "--norestore", "-env:UserInstallation=file://" + sandbox.path("office-profile"),
         "--convert-to", "txt:Text (encoded):UTF8", "--outdir", converted, doc},
        {}, std::chrono::seconds(180));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    all += suite::test::readAll(converted + "/" + fs::path(doc).stem().string() + ".txt") + "\n";
  }
  EXPECT_GE(sanepages::wordsInOrder(expected, wordsOf(all)) * 100, expected.size() * 90) << all;
  ::unsetenv("LD_LIBRARY_PATH");
}

TEST_F(TriglyProgramTest, ADeskewingPictureProjectGoesThroughTheHelper) {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  servePagesOfText(sandbox);
  start();
  ASSERT_EQ(hook({"menu", "Quit"}), "ok");
  ASSERT_EQ(waitForExit(pid_, 30s), 0);
  const std::string file = suite::files::preferencesFolder() +
                           "/Dossimo Preferences/Trigly/Corvane Professional/Projects/0/ScanSetting.plist";
  suite::plist::Value v;
  ASSERT_EQ(suite::plist::readFile(file, v), suite::plist::Status::ok);
  v.get<suite::plist::Dict>()->set("SaveFormat", 0);
  v.get<suite::plist::Dict>()->set("isDeskew", 1);
  ASSERT_EQ(suite::plist::writeFile(file, v), 0);
  start();
  const QJsonObject s = runThroughHelper("Scan to PDF");
  const QJsonArray delivered = s["lastDelivery"].toArray();
  ASSERT_EQ(delivered.size(), 3);
  for (const auto& d : delivered) {
    const std::string jpeg = d.toString().toStdString();
    EXPECT_EQ(fs::path(jpeg).extension(), ".jpg");
    EXPECT_EQ(suite::files::parentPath(jpeg), suite::files::documentsFolder());
  }
  // The helper took the scans, and their job folder went with the answer.
  for (const auto& e : fs::directory_iterator(suite::files::documentsFolder()))
    EXPECT_NE(e.path().filename().string().rfind(".scanjob-", 0), 0u) << e.path();
  ::unsetenv("LD_LIBRARY_PATH");
}

TEST_F(TriglyProgramTest, QuittingAsksTheHelperToQuitAndItEnds) {
  pid_t helper = -1;
  ASSERT_EQ(suite::process::launchProgram("ocrrunner", {}, &helper), noErr);
  ASSERT_TRUE(suite::process::waitUntilServing(ev::fourCC("OCRU"), kGenerous));
  start();
  ASSERT_EQ(hook({"menu", "Quit"}), "ok");
  EXPECT_EQ(waitForExit(pid_, 30s), 0);
  // No client is left: the helper ends on its own.
  EXPECT_TRUE(suite::process::waitUntilGone(ev::fourCC("OCRU"), 30s));
}
