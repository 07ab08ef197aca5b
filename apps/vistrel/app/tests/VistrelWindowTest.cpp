// The viewer's window run as a program, in a private prefix with the real
// helper (its engine a stand-in that hands back a page's text): file lists
// from a peer become strips, clicks and drags act on the shown file, the
// viewer's own recognition request starts the helper, the open-with list
// comes from desktop entries, and grabs show the layout.
#include "apps/vistrel/app/tests/VistrelProgramFixture.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "platform/plist/Plist.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QPdfWriter>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using vttest::correlation;
using vttest::kHelper;
using vttest::kViewer;
using vttest::rectOf;
using vttest::waitFor;

// A picture whose pages differ: bands of colour turned a little per page.
QImage pattern(int w, int h, int seed) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int band = ((x * (seed + 2)) / w + (y * 3) / h) % 3;
      img.setPixel(x, y, band == 0 ? qRgb(20, 20, 20) : band == 1 ? qRgb(230, 230, 230) : qRgb(120, 60 * seed % 255, 200));
    }
  return img;
}

suite::imageio::Bitmap bitmap(const QImage& q) {
  const QImage c = q.convertToFormat(QImage::Format_ARGB32);
  suite::imageio::Bitmap b;
  b.width = c.width();
  b.height = c.height();
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) b.pixels.push_back(c.pixel(x, y));
  return b;
}

QImage toQImage(int w, int h, const std::vector<std::uint32_t>& px) {
  QImage q(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) q.setPixel(x, y, px[static_cast<std::size_t>(y * w + x)]);
  return q;
}

class VistrelWindowTest : public vttest::VistrelProgramFixture {
 protected:
  static void SetUpTestSuite() { vttest::ensureGuiApplication(); }
  void SetUp() override {
    VistrelProgramFixture::SetUp();
    helpersFrom_ = sandbox.root();
    makePrefix();
    makeDesktop();
  }

  // <sandbox>/prefix: the viewer and the helper copied, the suite's libraries
  // and resources linked, the stand-in as the engine.
  void makePrefix() {
    const fs::path built = VISTREL_BUILD_DIR;
    const fs::path prefix = sandbox.path("prefix");
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "lib");
    fs::copy_file(built / "bin/Vistrel", prefix / "bin/Vistrel");
    fs::copy_file(built / "bin/ocrrunner", prefix / "bin/ocrrunner");
    for (const auto& e : fs::directory_iterator(built / "lib"))
      if (e.path().filename() != "libglyphon.so") fs::create_symlink(e.path(), prefix / "lib" / e.path().filename());
    fs::copy_file(OCRRUNNER_STANDIN_ENGINE, prefix / "lib/libglyphon.so");
    fs::create_symlink(built / "share", prefix / "share");
    program_ = (prefix / "bin/Vistrel").string();
  }
  // Desktop entries for rich text in private XDG folders: Alpha the
  // default, two entries titled Gamma, each recording what it opens.
  void makeDesktop() {
    const std::string share = sandbox.path("desk/share");
    fs::create_directories(share + "/applications");
    fs::create_symlink("/usr/share/mime", share + "/mime");
    auto entry = [&](const std::string& id, const std::string& name, const std::string& version) {
      std::string s = "[Desktop Entry]\nType=Application\nName=" + name + "\nMimeType=application/rtf;text/rtf;\n" +
                      "Exec=/bin/sh -c 'cp \"$1\" " + sandbox.path("opened-" + id + ".rtf") + "; printf \"%%s\\\\n\" \"$@\" >> " +
                      sandbox.path("args-" + id + ".txt") + "' sh %f\n";
      if (!version.empty()) s += "X-AppVersion=" + version + "\n";
      sandbox.write("desk/share/applications/" + id + ".desktop", s);
    };
    entry("alpha", "Alpha Editor", "1.0");
    entry("beta", "beta Pad", "");
    entry("gamma1", "Gamma", "2.0");
    entry("gamma2", "Gamma", "2.0");
    entry("zed", "Zed", "");
    // An entry without a program to run is no application.
    sandbox.write("desk/share/applications/noexec.desktop",
                  "[Desktop Entry]\nType=Application\nName=Nothing\nMimeType=application/rtf;text/rtf;\n");
    sandbox.write("desk/share/applications/mimeinfo.cache",
                  "[MIME Cache]\napplication/rtf=alpha.desktop;beta.desktop;gamma1.desktop;gamma2.desktop;zed.desktop;noexec.desktop;\n"
                  "text/rtf=alpha.desktop;beta.desktop;gamma1.desktop;gamma2.desktop;zed.desktop;noexec.desktop;\n");
    const std::string config = suite::files::preferencesFolder();
    fs::create_directories(config);
    std::ofstream(config + "/mimeapps.list") << "[Default Applications]\napplication/rtf=alpha.desktop\ntext/rtf=alpha.desktop\n";
    ::setenv("XDG_DATA_DIRS", share.c_str(), 1);
  }

  // The files of the proof: a 4-page TIFF, a 3-page PDF, a PNG and a text.
  std::vector<std::string> makeFiles() {
    fs::create_directories(sandbox.path("docs"));
    std::vector<suite::imageio::Bitmap> pages;
    for (int i = 0; i < 4; ++i) pages.push_back(bitmap(pattern(300, 400, i)));
    const std::string tif = sandbox.path("docs/four.tif");
    EXPECT_TRUE(suite::imageio::writeImages(tif, pages));
    const std::string pdf = sandbox.path("docs/three.pdf");
    {
      QPdfWriter writer(QString::fromStdString(pdf));
      QPainter p(&writer);
      for (int i = 0; i < 3; ++i) {
        if (i) writer.newPage();
        p.drawImage(QRect(0, 0, writer.width(), writer.height()), pattern(300, 400, 5 + i));
      }
    }
    const std::string png = sandbox.path("docs/photo.png");
    EXPECT_TRUE(pattern(500, 300, 8).save(QString::fromStdString(png)));
    const std::string txt = sandbox.write("docs/notes.TXT", "some notes\n");
    return {tif, pdf, png, txt};
  }
};

TEST_F(VistrelWindowTest, AListFromAPeerBecomesStripsAndTheWindowSitsWhereTheMainApplicationsWas) {
  const std::vector<std::string> files = makeFiles();
  // The frame as the main application writes it when it starts the viewer.
  suite::plist::Dict status;
  status.set("X", 140.0);
  status.set("Y", 90.0);
  status.set("Width", 1000.0);
  status.set("Height", 640.0);
  const std::string settings = suite::files::preferencesFolder() + "/Dossimo Preferences/Ds9/DsSetting/Settings";
  fs::create_directories(settings);
  ASSERT_EQ(suite::plist::writeFile(settings + "/currentWindowStatus.plist", suite::plist::Value(status)), noErr);
  start();
  sendList(files, 7);
  QJsonObject w = window();
  const QRect frame = rectOf(w["frame"]);
  EXPECT_LE(std::abs(frame.x() - 140), 2);
  EXPECT_LE(std::abs(frame.y() - 90), 2);
  EXPECT_LE(std::abs(frame.width() - 1000), 2);
  EXPECT_LE(std::abs(frame.height() - 640), 2);
  // Kinds 2, 1, 2, 3; three cells with their file's first page, an icon for the text.
  QJsonArray kinds = w["kinds"].toArray();
  EXPECT_EQ(kinds, (QJsonArray{2, 1, 2, 3}));
  const QJsonArray cells = w["cells"].toArray();
  ASSERT_EQ(cells.size(), 4);
  const QImage shot = grab();
  std::vector<QImage> firstPages;
  firstPages.push_back(pattern(300, 400, 0));
  {
    auto doc = suite::pdf::Document::open(files[1]);
    ASSERT_TRUE(doc);
    auto page = doc->renderPage(0, 400);
    ASSERT_TRUE(page);
    firstPages.push_back(toQImage(page->width, page->height, page->pixels));
  }
  firstPages.push_back(pattern(500, 300, 8));
  for (int i = 0; i < 3; ++i) {
    const QJsonObject cell = cells[i].toObject();
    EXPECT_FALSE(cell["icon"].toBool()) << i;
    const QRect r = rectOf(cell["pictureRect"]);
    ASSERT_GT(r.width(), 10) << i;
    const QImage drawn = shot.copy(r);
    const QImage expected = firstPages[static_cast<std::size_t>(i)].scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double c = correlation(drawn, expected);
    RecordProperty("cellCorrelation" + std::to_string(i), std::to_string(c));
    EXPECT_GE(c, 0.9) << i;
  }
  EXPECT_TRUE(cells[3].toObject()["icon"].toBool());
  // The TIFF is shown: four page cells numbered 1 to 4.
  const QJsonArray pages = w["pages"].toArray();
  ASSERT_EQ(pages.size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pages[i].toObject()["number"].toInt(), i + 1);
  suite::plist::Value stored;
  ASSERT_EQ(suite::plist::readFile(suite::files::preferencesFolder() + "/Dossimo Preferences/Ds9/VistrelSetting/VistrelSetting.plist", stored),
            suite::plist::Status::ok);
  EXPECT_EQ(stored.get<suite::plist::Dict>()->integer("ocrLanguage"), 7);

  // The PDF clicked: its page, the PDF menus at position 5, its path under the content.
  click("vtMainNavView", rectOf(cells[1].toObject()["rect"]));
  QJsonObject s = state();
  w = s["window"].toObject();
  EXPECT_EQ(w["tab"].toString(), "PDFPage");
  EXPECT_EQ(s["menus"].toArray()[5].toObject()["tag"].toInt(), 1002);
  EXPECT_EQ(w["path"].toString().toStdString(), files[1]);
  EXPECT_EQ(w["pages"].toArray().size(), 3);

  // A second list replaces the first and shows its file 0.
  sendList({files[2], files[0]}, 7);
  w = window();
  EXPECT_EQ(w["cells"].toArray().size(), 2);
  EXPECT_EQ(w["fileIndex"].toInt(), 0);
  EXPECT_EQ(w["path"].toString().toStdString(), files[2]);
  EXPECT_EQ(w["tab"].toString(), "ImagePage");
}

TEST_F(VistrelWindowTest, PagesAreDraggedIntoANewOrderWithTheFileUntouched) {
  const std::vector<std::string> files = makeFiles();
  const std::string before = suite::test::readAll(files[0]);
  // Leaving the reordered file asks whether to save it: Don't Save.
  answerAlerts("-1\n");
  start();
  sendList(files, 2);
  QJsonArray pages = window()["pages"].toArray();
  ASSERT_EQ(pages.size(), 4);
  auto drag = [&](const QRect& from, const QRect& to) {
    ASSERT_EQ(hook({"mouse", "vtExtenstionNavView", "press", std::to_string(from.center().x()), std::to_string(from.center().y())}), "ran");
    ASSERT_EQ(hook({"mouse", "vtExtenstionNavView", "drag", std::to_string(to.center().x()), std::to_string(to.center().y())}), "ran");
    ASSERT_EQ(hook({"mouse", "vtExtenstionNavView", "release", std::to_string(to.center().x()), std::to_string(to.center().y())}), "ran");
  };
  drag(rectOf(pages[0].toObject()["rect"]), rectOf(pages[2].toObject()["rect"]));
  QJsonObject w = window();
  EXPECT_EQ(w["order"].toArray(), (QJsonArray{1, 0, 2, 3}));
  pages = w["pages"].toArray();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pages[i].toObject()["number"].toInt(), i + 1);
  EXPECT_EQ(suite::test::readAll(files[0]), before);
  // Just after itself: nothing moves.
  const int selected = w["pageSelected"].toInt();
  drag(rectOf(pages[selected].toObject()["rect"]), rectOf(pages[selected + 1].toObject()["rect"]));
  EXPECT_EQ(window()["order"].toArray(), (QJsonArray{1, 0, 2, 3}));
  // A right click on a PDF page opens no menu; on an image page it does.
  const QRect imagePage = rectOf(pages[0].toObject()["rect"]);
  EXPECT_EQ(hook({"rightclick", std::to_string(imagePage.center().x()), std::to_string(imagePage.center().y())}), "shown");
  EXPECT_EQ(window()["contextMenu"].toArray().size(), 6);
  click("vtMainNavView", rectOf(window()["cells"].toArray()[1].toObject()["rect"]));
  EXPECT_EQ(suite::test::readAll(files[0]), before);
  EXPECT_EQ(suite::test::readAll(sandbox.path("alerts.txt.log")), " |SaveAlertMsg\n");
  const QRect pdfPage = rectOf(window()["pages"].toArray()[0].toObject()["rect"]);
  EXPECT_EQ(hook({"rightclick", std::to_string(pdfPage.center().x()), std::to_string(pdfPage.center().y())}), "none");
}

TEST_F(VistrelWindowTest, TheViewersRequestStartsTheHelperAndAStoredResultIsShownAfterARestart) {
  const std::vector<std::string> files = makeFiles();
  sandbox.write("docs/photo.png.text", "Recognised words");
  start();
  sendList(files, 2);
  // The helper the viewer started at launch is killed: the request starts it again.
  ASSERT_TRUE(suite::process::waitUntilServing(kHelper, 60s));
  vttest::killAllUnder(kHelper, sandbox.root());
  ASSERT_TRUE(suite::process::waitUntilGone(kHelper, 30s));
  click("vtMainNavView", rectOf(window()["cells"].toArray()[2].toObject()["rect"]));
  // The stand-in holds the page until the panel has been seen waiting, with
  // the helper the request started up and running.
  const std::string hold = sandbox.write("docs/photo.png.hold", "");
  EXPECT_EQ(hook({"action", "switchToOCRResult"}), "ran");
  EXPECT_TRUE(state()["panel"].toBool());
  ASSERT_TRUE(suite::process::waitUntilServing(kHelper, 60s));
  EXPECT_TRUE(state()["panel"].toBool());
  fs::remove(hold);
  ASSERT_TRUE(waitFor([&] { return !state()["panel"].toBool(); }, 90s));
  QJsonObject w = window();
  EXPECT_TRUE(w["resultView"].toBool());
  EXPECT_EQ(w["tab"].toString(), "OCRPage");
  const std::string result = w["path"].toString().toStdString();
  const std::string resultFolder = suite::files::preferencesFolder() + "/Dossimo Preferences/Ds9/VistrelSetting/OCRResult/";
  EXPECT_EQ(result.rfind(resultFolder, 0), 0u) << result;
  // The text page shows the result's words, with nothing to undo yet.
  auto pageText = [&] {
    std::string text;
    for (const auto& p : state()["textPage"].toObject()["paragraphs"].toArray())
      for (const auto& r : p.toObject()["runs"].toArray()) text += r.toObject()["text"].toString().toStdString();
    return text;
  };
  EXPECT_NE(pageText().find("Recognised words"), std::string::npos) << pageText();
  EXPECT_FALSE(state()["textPage"].toObject()["canUndo"].toBool());
  // The source preview from the page strip's menu: beside the window, its
  // lower left corner 208 right of and 30 above the window's.
  EXPECT_EQ(hook({"contextitem", "2"}), "ran");
  QJsonObject preview = state()["textPage"].toObject()["preview"].toObject();
  ASSERT_TRUE(preview["shown"].toBool());
  const QRect panel = rectOf(preview["frame"]), frame = rectOf(state()["textPage"].toObject()["windowFrame"]);
  EXPECT_EQ(panel.x() - frame.x(), 208);
  EXPECT_EQ((frame.y() + frame.height()) - (panel.y() + panel.height()), 30);
  EXPECT_DOUBLE_EQ(preview["scale"].toDouble(), 1);
  const std::pair<const char*, double> slider[] = {{"-5", 0.5}, {"-9.5", 0.1}, {"3", 4}};
  for (auto [value, scale] : slider) {
    EXPECT_EQ(hook({"preview", "slider", value}), "ran");
    EXPECT_DOUBLE_EQ(state()["textPage"].toObject()["preview"].toObject()["scale"].toDouble(), scale) << value;
  }
  EXPECT_EQ(hook({"contextitem", "2"}), "ran");
  EXPECT_FALSE(state()["textPage"].toObject()["preview"].toObject()["shown"].toBool());
  // The database row: (path, 0, result, the file's dates).
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((suite::files::preferencesFolder() + "/Dossimo Preferences/Ds9/VistrelSetting/VtDataBase.db").c_str(),
                            &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT FilePath, FileIndex, OCRResPath, CreatedDate, ModifiedDate FROM ObjectTable", -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), files[2]);
  EXPECT_EQ(sqlite3_column_int(st, 1), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))), result);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 4))).size(), 25u);  // YYYY-MM-DD HH:MM:SS +HHMM
  sqlite3_finalize(st);
  sqlite3_close(db);

  // Killed and started again with the same list: the stored result, no request.
  stop();
  start();
  sendList(files, 2);
  click("vtMainNavView", rectOf(window()["cells"].toArray()[2].toObject()["rect"]));
  EXPECT_EQ(hook({"action", "switchToOCRResult"}), "ran");
  const QJsonObject s = state();
  EXPECT_EQ(s["window"].toObject()["path"].toString().toStdString(), result);
  EXPECT_EQ(s["answers"].toInt(), 0);
  EXPECT_FALSE(s["panel"].toBool());
  EXPECT_NE(pageText().find("Recognised words"), std::string::npos) << pageText();
}

TEST_F(VistrelWindowTest, TheOpenWithListComesFromDesktopEntriesAndTheChosenOneGetsThePagesText) {
  const std::vector<std::string> files = makeFiles();
  sandbox.write("docs/photo.png.text", "Words for the editor");
  start();
  sendList({files[2]}, 2);
  const std::string list = hook({"openwith"});
  const QJsonArray entries = QJsonDocument::fromJson(QByteArray::fromStdString(list)).array();
  std::vector<std::string> titles;
  for (const auto& e : entries) titles.push_back(e.toObject()["title"].toString().toStdString());
  // The entry without a program is listed as the desktop lists it (choosing it only fails to start).
  ASSERT_EQ(titles.size(), 8u) << list;
  EXPECT_EQ(titles[0], "Alpha Editor (1.0)");
  EXPECT_EQ(titles[1], "--");
  EXPECT_EQ(std::vector<std::string>(titles.begin() + 2, titles.begin() + 6),
            (std::vector<std::string>{"beta Pad", "Gamma (2.0)", "Nothing", "Zed"}));
  EXPECT_EQ(titles[6], "--");
  // Beta reads plain text documents: the helper recognises the page and opens the result with it.
  ASSERT_TRUE(suite::process::waitUntilServing(kHelper, 60s));
  EXPECT_EQ(hook({"openwith", "2"}), "ran");
  const std::string opened = sandbox.path("opened-beta.rtf");
  const std::string argsFile = sandbox.path("args-beta.txt");
  ASSERT_TRUE(waitFor([&] { return fs::exists(opened) && fs::file_size(opened) > 0 && fs::exists(argsFile) &&
                                   fs::file_size(argsFile) > 0; }, 90s));
  EXPECT_NE(suite::test::readAll(opened).find("Words for the editor"), std::string::npos);
  const std::string args = suite::test::readAll(argsFile);
  EXPECT_NE(args.find(".rtf"), std::string::npos) << args;
}

TEST_F(VistrelWindowTest, AThousandPageTiffFillsItsStripWhileTheWindowAnswers) {
  fs::create_directories(sandbox.path("docs"));
  constexpr int kPages = 1000;
  std::vector<suite::imageio::Bitmap> pages;
  for (int i = 0; i < kPages; ++i) pages.push_back(bitmap(pattern(24, 32, i % 7)));
  const std::string tif = sandbox.path("docs/thousand.tif");
  ASSERT_TRUE(suite::imageio::writeImages(tif, pages));
  start();
  ASSERT_NO_FATAL_FAILURE(vttest::queueList({tif}, 2));
  // The window answers while the pages are made; then every page has its cell.
  ASSERT_TRUE(waitFor([&] { return state()["files"].toArray().size() == 1; }));
  // Each look at the window is answered while the pages are being made (the
  // bound is for a loaded machine).
  ASSERT_TRUE(waitFor([&] { return !window()["pagesLoading"].toBool(); }, 300s));
  const QJsonObject w = window();
  EXPECT_FALSE(w["pagesLoading"].toBool());
  EXPECT_EQ(w["pages"].toArray().size(), kPages);
  EXPECT_EQ(w["pages"].toArray()[kPages - 1].toObject()["number"].toInt(), kPages);
}

TEST_F(VistrelWindowTest, AKilledHelperClosesTheWaitingPanelAndIsStartedAgain) {
  start();
  ASSERT_TRUE(suite::process::waitUntilServing(kHelper, 60s));
  // The panel waits for one answer; the helper is killed under it.
  ASSERT_EQ(hook({"answers", "1"}), "ran");
  ASSERT_TRUE(state()["panel"].toBool());
  pid_t helper = -1;
  for (const auto& p : suite::process::runningProcesses())
    if (p.signature == kHelper && p.programPath.rfind(sandbox.root(), 0) == 0) helper = p.pid;
  ASSERT_GT(helper, 0);
  ::kill(helper, SIGKILL);
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor([&] { return !state()["panel"].toBool(); }, 60s));
  const long closedMs = vttest::msSince(killed);
  ASSERT_TRUE(suite::process::waitUntilServing(kHelper, 60s));
  const long servedMs = vttest::msSince(killed);
  RecordProperty("panelClosedAfterMs", std::to_string(closedMs));
  RecordProperty("helperServesAgainAfterMs", std::to_string(servedMs));
  EXPECT_EQ(state()["answers"].toInt(), 0);
}

// The recognition panel's bar moves while the helper reads, yet is redrawn
// only once a step: the toolkit's own busy bar is redrawn every frame (a trip
// to the display server each time, on the window thread, for as long as the
// recognition runs).
TEST_F(VistrelWindowTest, TheRecognitionPanelsBarIsRedrawnOnceAStepNotEveryFrame) {
  // The bar's step (its animation delay), and the steps watched: long enough
  // to tell a bar redrawn 30 to 60 times a second from one redrawn twice a second.
  constexpr int kStepMs = 500;
  constexpr int kStepsWatched = 4;
  // The show's own late paints (expose, layout) beside one a step.
  constexpr int kShowPaints = 3;
  start();
  ASSERT_TRUE(suite::process::waitUntilServing(kHelper, 60s));
  ASSERT_EQ(hook({"answers", "1"}), "ran");
  ASSERT_TRUE(state()["panel"].toBool());
  const std::string paints = hook({"paints", "ocrProcessBar", std::to_string(kStepMs * kStepsWatched)});
  ASSERT_FALSE(paints.empty()) << "no bar in the panel";
  const int count = std::stoi(paints);
  RecordProperty("barPaints", paints);
  EXPECT_GE(count, 1) << "the bar does not move";
  EXPECT_LE(count, kStepsWatched + kShowPaints) << "redrawn more often than it steps";
}

TEST_F(VistrelWindowTest, TheAnnotationSavingDialogWritesItsRowForItsKindOnly) {
  start();
  ASSERT_EQ(hook({"dialog", "row2=1", "saveImageOK"}), "queued");
  ASSERT_EQ(hook({"annosetting", "0"}), "ran");
  ASSERT_EQ(hook({"dialog", "row1=1", "savePDFCancel"}), "queued");
  ASSERT_EQ(hook({"annosetting", "1"}), "ran");
  suite::plist::Value stored;
  ASSERT_EQ(suite::plist::readFile(suite::files::preferencesFolder() + "/Dossimo Preferences/Ds9/VistrelSetting/VistrelSetting.plist", stored),
            suite::plist::Status::ok);
  const suite::plist::Dict* anno = stored.get<suite::plist::Dict>()->dict("saveAnnoSetting");
  ASSERT_TRUE(anno);
  EXPECT_EQ(anno->integer("forImage"), 2);
  EXPECT_EQ(anno->integer("forPDF"), 0);  // the shipped default, left by Cancel
}

TEST_F(VistrelWindowTest, GrabsShowTheLayout) {
  std::vector<std::string> files;
  fs::create_directories(sandbox.path("docs"));
  for (int i = 0; i < 8; ++i) {
    files.push_back(sandbox.path("docs/p" + std::to_string(i) + ".png"));
    ASSERT_TRUE(pattern(80, 60, i).save(QString::fromStdString(files.back())));
  }
  start();
  sendList(files, 2);
  ASSERT_EQ(hook({"resize", "900", "420"}), "ran");
  sendList(files, 2);
  QJsonObject w = window();
  EXPECT_FALSE(w["pageButtons"].toObject()["hidden"].toBool());
  EXPECT_FALSE(w["pageButtons"].toObject()["up"].toBool());
  EXPECT_TRUE(w["pageButtons"].toObject()["down"].toBool());
  for (int i = 0; i < 10 && window()["pageButtons"].toObject()["down"].toBool(); ++i) hook({"pagebutton", "down"});
  EXPECT_FALSE(window()["pageButtons"].toObject()["down"].toBool());
  EXPECT_TRUE(window()["pageButtons"].toObject()["up"].toBool());
  for (int i = 0; i < 10 && window()["pageButtons"].toObject()["up"].toBool(); ++i) hook({"pagebutton", "up"});

  // The tab view starts at 205 with the page strip, 73 without; the divider is 5 wide, black-edged.
  w = window();
  const QRect content = rectOf(w["tabFrame"]);
  const int originX = rectOf(w["content"]).x();
  EXPECT_EQ(content.x() - originX, 205);
  QImage shot = grab();
  const int y = content.y() + content.height() / 2;
  EXPECT_EQ(shot.pixelColor(content.x() - 5, y), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(content.x() - 1, y), QColor(Qt::black));
  EXPECT_NE(shot.pixelColor(content.x() - 3, y), QColor(Qt::black));
  // The selected page cell framed in (2, 151, 200).
  const QRect page = rectOf(w["pages"].toArray()[0].toObject()["rect"]);
  EXPECT_EQ(shot.pixelColor(page.x() + 2, page.center().y()), QColor(2, 151, 200));
  // The shown file clicked again: the page strip closes.
  click("vtMainNavView", rectOf(w["cells"].toArray()[0].toObject()["rect"]));
  w = window();
  EXPECT_FALSE(w["pageStripShown"].toBool());
  EXPECT_EQ(rectOf(w["tabFrame"]).x() - originX, 73);
  shot = grab();
  const QRect narrow = rectOf(w["tabFrame"]);
  EXPECT_EQ(shot.pixelColor(narrow.x() - 5, y), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(narrow.x() - 1, y), QColor(Qt::black));
}

}  // namespace

namespace {

std::vector<std::string> toolbarIds(const QJsonObject& s) {
  std::vector<std::string> ids;
  for (const auto& i : s["mainToolbar"].toObject()["items"].toArray()) ids.push_back(i.toObject()["id"].toString().toStdString());
  return ids;
}

bool toolbarItemEnabled(const QJsonObject& s, const std::string& id) {
  for (const auto& i : s["mainToolbar"].toObject()["items"].toArray())
    if (i.toObject()["id"].toString().toStdString() == id) return i.toObject()["enabled"].toBool();
  return false;
}

}  // namespace

TEST_F(VistrelWindowTest, TheToolbarOnScreenFollowsTheKindRemembersItsSetsAndItsEntriesAct) {
  const std::vector<std::string> files = makeFiles();
  const std::vector<std::string> list = {files[2], files[1], files[0]};  // PNG, 3-page PDF, 4-page TIFF
  start();
  sendList(list, 2);
  const std::vector<std::string> imageSet = {"SaveAs", "Print", "RotateL", "ColorAdjust", "OCR", "Merge",
                                             "NSToolbarSpaceItem", "ImageToolMode", "ImageAnnoMode"};
  ASSERT_TRUE(waitFor([&] { return toolbarIds(state()) == imageSet; }));
  QJsonObject s = state();
  EXPECT_TRUE(s["mainToolbar"].toObject()["visible"].toBool());
  EXPECT_TRUE(toolbarItemEnabled(s, "Merge"));
  // The content lies under the toolbar.
  EXPECT_GE(rectOf(s["window"].toObject()["content"]).y(), rectOf(s["mainToolbar"].toObject()["frame"]).bottom());

  // The tool controls: one segment chosen over both.
  EXPECT_EQ(hook({"segment", "toolbarToolMode", "2"}), "ran");
  EXPECT_EQ(hook({"segment", "toolbarAnnoMode", "1"}), "ran");
  s = state();
  for (const auto& b : s["mainToolbar"].toObject()["toolbarToolMode"].toArray()) EXPECT_FALSE(b.toObject()["checked"].toBool());
  EXPECT_TRUE(s["mainToolbar"].toObject()["toolbarAnnoMode"].toArray()[1].toObject()["checked"].toBool());

  // "RotateL" removed from the image set, the PDF shown and the picture again.
  EXPECT_EQ(hook({"toolbar", "remove", "RotateL"}), "ran");
  std::vector<std::string> changed = imageSet;
  changed.erase(changed.begin() + 2);
  EXPECT_EQ(toolbarIds(state()), changed);
  click("vtMainNavView", rectOf(window()["cells"].toArray()[1].toObject()["rect"]));
  ASSERT_TRUE(waitFor([&] { return toolbarIds(state()).size() == 13; }));
  s = state();
  // (Enabling by the PDF page's page count is proven without the window.)
  EXPECT_EQ(toolbarIds(s)[5], "PageIndex");
  EXPECT_TRUE(s["mainToolbar"].toObject().contains("pageIndex"));
  EXPECT_TRUE(toolbarItemEnabled(s, "Merge"));
  click("vtMainNavView", rectOf(window()["cells"].toArray()[0].toObject()["rect"]));
  ASSERT_TRUE(waitFor([&] { return toolbarIds(state()) == changed; }));

  // Merge from the toolbar: the save panel's name, then the next free one.
  fs::create_directories(sandbox.path("out"));
  EXPECT_EQ(hook({"panel", "ok", sandbox.path("out/x.pdf")}), "queued");
  EXPECT_EQ(hook({"click", "Merge"}), "ran");
  ASSERT_TRUE(waitFor([&] { return fs::exists(sandbox.path("out/x.pdf")); }, 120s));
  EXPECT_EQ(hook({"idle"}), "idle");
  // A picture file gives its first picture: 1 + 3 + 1 pages.
  EXPECT_EQ(suite::pdf::Document::open(sandbox.path("out/x.pdf"))->pageCount(), 5);
  EXPECT_EQ(hook({"panel", "ok", sandbox.path("out/x.pdf")}), "queued");
  EXPECT_EQ(hook({"click", "Merge"}), "ran");
  ASSERT_TRUE(waitFor([&] { return fs::exists(sandbox.path("out/x-1.pdf")); }, 120s));
  // A cancelled panel writes nothing.
  EXPECT_EQ(hook({"panel", "cancel"}), "queued");
  EXPECT_EQ(hook({"click", "Merge"}), "ran");
  EXPECT_EQ(hook({"idle"}), "idle");
  EXPECT_FALSE(fs::exists(sandbox.path("out/x-2.pdf")));

  // The line width panel stores the width when the slider is let go.
  EXPECT_EQ(hook({"action", "lineSetting"}), "ran");
  EXPECT_TRUE(state()["mainToolbar"].toObject()["lineWidth"].toObject()["visible"].toBool());
  EXPECT_EQ(hook({"linewidth", "slider", "7"}), "ran");
  EXPECT_EQ(hook({"linewidth", "release"}), "ran");
  EXPECT_EQ(state()["mainToolbar"].toObject()["lineWidth"].toObject()["field"].toInt(), 7);
  const std::string settings = suite::files::preferencesFolder() + "/Dossimo Preferences/Ds9/VistrelSetting/";
  suite::plist::Value setting;
  ASSERT_EQ(suite::plist::readFile(settings + "VistrelSetting.plist", setting), suite::plist::Status::ok);
  EXPECT_EQ(setting.get<suite::plist::Dict>()->integer("lineWidth"), 7);

  // The palette of allowed items: "FlipH" (the fifth) added at the end.
  EXPECT_EQ(hook({"dialog", "allowedItems=#4", "addButton,doneButton"}), "queued");
  EXPECT_EQ(hook({"action", "customizeToolbar"}), "ran");
  changed.push_back("FlipH");
  EXPECT_EQ(toolbarIds(state()), changed);
  // Hidden and shown again from the menu.
  EXPECT_EQ(hook({"action", "hideOrShowToolbar"}), "ran");
  EXPECT_FALSE(state()["mainToolbar"].toObject()["visible"].toBool());
  EXPECT_EQ(hook({"action", "hideOrShowToolbar"}), "ran");
  EXPECT_TRUE(state()["mainToolbar"].toObject()["visible"].toBool());

  // Closed: the file lacks it; a restart shows the same set.
  EXPECT_EQ(hook({"close"}), "ran");
  ASSERT_TRUE(waitFor([&] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, 30s));
  pid_ = -1;
  suite::plist::Value items;
  ASSERT_EQ(suite::plist::readFile(settings + "ToolbarItems.plist", items), suite::plist::Status::ok);
  std::vector<std::string> stored;
  const suite::plist::Value* imageItems = items.get<suite::plist::Dict>()->find("ImagePageToolbarItems");
  ASSERT_TRUE(imageItems && imageItems->get<suite::plist::Array>());
  for (const auto& v : *imageItems->get<suite::plist::Array>()) stored.push_back(*v.get<std::string>());
  EXPECT_EQ(stored, changed);
  start();
  sendList(list, 2);
  ASSERT_TRUE(waitFor([&] { return toolbarIds(state()) == changed; }));
  // With one file listed "Merge" is off.
  sendList({files[2]}, 2);
  ASSERT_TRUE(waitFor([&] { return !toolbarItemEnabled(state(), "Merge"); }));
}
