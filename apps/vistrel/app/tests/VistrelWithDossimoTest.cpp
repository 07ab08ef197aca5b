// The viewer as the main application starts it: two pictures opened from
// Dossimo's window reach Vistrel's window controller; quitting the viewer
// brings Dossimo's window back, and the helper lives as long as a client runs.
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/vistrel/app/tests/VistrelProgramFixture.h"
#include "platform/events/Events.h"
#include "platform/imageio/ImageIO.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/process/Process.h"
#include "tools/sanepages/TextPages.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPdfWriter>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <cctype>
#include <cstdio>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <thread>

namespace ev = suite::events;
using namespace std::chrono_literals;

namespace {

using vttest::kDossimo;
using vttest::kHelper;
using vttest::kViewer;
using vttest::msSince;
using vttest::waitFor;

class VistrelWithDossimoTest : public suite::test::SandboxTest {
 protected:
  static void SetUpTestSuite() { vttest::ensureGuiApplication(); }
  void SetUp() override {
    ::setenv("DOSSIMO_TEST_HOOKS", "1", 1);
    ::setenv("VISTREL_TEST_HOOKS", "1", 1);
    vttest::useDesktopScreen(sandbox);
  }
  void TearDown() override {
    vttest::killHard(dossimo_);
    for (const auto& p : suite::process::runningProcesses())
      if ((p.signature == kHelper || p.signature == kViewer) && p.programPath.rfind(suite::test::buildDir(), 0) == 0)
        ::kill(p.pid, SIGKILL);
    ::unsetenv("DOSSIMO_TEST_HOOKS");
    ::unsetenv("VISTREL_TEST_HOOKS");
    vttest::useOwnScreen();
  }
  static std::string hook(OSType target, const char (&code)[5], const std::vector<std::string>& command) {
    return vttest::hook(target, ev::fourCC(code), command);
  }
  static QJsonObject state(OSType target, const char (&code)[5]) { return vttest::state(target, ev::fourCC(code)); }

  pid_t dossimo_ = -1;
};

#ifndef VISTREL_REAL_ENGINE_TESTS
TEST_F(VistrelWithDossimoTest, TwoPicturesOpenedFromDossimoReachTheViewerAndTheWindowComesBack) {
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  const std::string lib = env.myDossimoFolder().substr(sandbox.root().size() + 1);
  std::vector<std::string> pictures;
  for (int i = 0; i < 2; ++i) {
    const std::string rel = lib + "/p" + std::to_string(i) + ".png";
    sandbox.write(rel, "");
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(i * 120, 200, 200));
    ASSERT_TRUE(picture.save(QString::fromStdString(sandbox.path(rel)), "PNG"));
    pictures.push_back(sandbox.path(rel));
  }
  ASSERT_NO_FATAL_FAILURE(vttest::startServing(suite::test::buildDir() + "/bin/Dossimo", kDossimo, dossimo_));
  ASSERT_EQ(hook(kDossimo, "DsTH", {"idle"}), "idle");

  // Both cells selected, then a double click on one: the viewer opens them (no recognition).
  ASSERT_EQ(hook(kDossimo, "DsTH", {"cellclick", "0"}), "ran");
  ASSERT_EQ(hook(kDossimo, "DsTH", {"cellclick", "1", "shift"}), "ran");
  const QJsonObject pic = state(kDossimo, "DsTH")["cells"].toArray()[1].toObject()["picture"].toObject();
  const int x = pic["x"].toInt() + pic["width"].toInt() / 2, y = pic["y"].toInt() + pic["height"].toInt() / 2;
  ASSERT_EQ(hook(kDossimo, "DsTH", {"mouse", "thumbnailView", "double", std::to_string(x), std::to_string(y)}), "ran");
  ASSERT_TRUE(suite::process::waitUntilServing(kViewer, 60s));
  ASSERT_TRUE(waitFor([&] { return state(kViewer, "VtTH")["files"].toArray().size() == 2; }));
  const QJsonObject viewer = state(kViewer, "VtTH");
  std::vector<std::string> files;
  for (const auto& f : viewer["files"].toArray()) files.push_back(f.toString().toStdString());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, pictures);
  EXPECT_FALSE(viewer["ocr"].toBool());
  EXPECT_GE(viewer["language"].toInt(), 0);
  EXPECT_LE(viewer["language"].toInt(), 12);
  ASSERT_TRUE(waitFor([&] { return !state(kDossimo, "DsTH")["visible"].toBool(); }));
  ASSERT_TRUE(suite::process::waitUntilServing(kHelper, 60s));

  // The viewer quits: it asks the helper to quit, which stays for Dossimo; Dossimo's window comes back.
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(ev::fourCC("aevt"), ev::fourCC("quit"), kViewer, ev::Descriptor::list())),
            noErr);
  ASSERT_TRUE(suite::process::waitUntilGone(kViewer, 60s));
  const auto viewerGone = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor([&] { return state(kDossimo, "DsTH")["visible"].toBool(); }));
  RecordProperty("dossimoWindowBackAfterMs", std::to_string(msSince(viewerGone)));
  std::this_thread::sleep_for(2500ms);  // past the helper's one-second look at its clients
  EXPECT_TRUE(suite::process::isRunning(kHelper));

  // Dossimo quits: the helper goes with it.
  ASSERT_EQ(vttest::quitAndWait(kDossimo, dossimo_), 0);
  const auto dossimoGone = std::chrono::steady_clock::now();
  EXPECT_TRUE(suite::process::waitUntilGone(kHelper, 30s));
  RecordProperty("helperGoneAfterDossimoMs", std::to_string(msSince(dossimoGone)));
}

// The four kinds of file handed over from Dossimo's window: the viewer's
// window takes the place of Dossimo's, with a cell per file and the pages of
// the first.
TEST_F(VistrelWithDossimoTest, FourFilesOpenedFromDossimoFillTheViewersStripsWhereDossimosWindowWas) {
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  const std::string lib = env.myDossimoFolder().substr(sandbox.root().size() + 1);
  auto picture = [](int w, int h, int seed) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.setPixel(x, y, ((x * (seed + 2)) / w + y * 3 / h) % 2 ? 0xFF202020u : 0xFFE0E0E0u);
    return img;
  };
  sandbox.write(lib + "/a.tif", "");
  std::vector<suite::imageio::Bitmap> pages;
  for (int i = 0; i < 4; ++i) {
    const QImage q = picture(120, 160, i);
    suite::imageio::Bitmap b;
    b.width = q.width();
    b.height = q.height();
    for (int y = 0; y < q.height(); ++y)
      for (int x = 0; x < q.width(); ++x) b.pixels.push_back(q.pixel(x, y));
    pages.push_back(std::move(b));
  }
  ASSERT_TRUE(suite::imageio::writeImages(sandbox.path(lib + "/a.tif"), pages));
  {
    QPdfWriter pdf(QString::fromStdString(sandbox.path(lib + "/b.pdf")));
    QPainter p(&pdf);
    for (int i = 0; i < 3; ++i) {
      if (i) pdf.newPage();
      p.drawImage(QRect(0, 0, pdf.width(), pdf.height()), picture(120, 160, 4 + i));
    }
  }
  ASSERT_TRUE(picture(200, 120, 7).save(QString::fromStdString(sandbox.path(lib + "/c.png")), "PNG"));
  sandbox.write(lib + "/notes.TXT", "notes\n");

  ASSERT_NO_FATAL_FAILURE(vttest::startServing(suite::test::buildDir() + "/bin/Dossimo", kDossimo, dossimo_));
  ASSERT_EQ(hook(kDossimo, "DsTH", {"idle"}), "idle");
  ASSERT_EQ(state(kDossimo, "DsTH")["cells"].toArray().size(), 4);
  const QJsonObject frame = state(kDossimo, "DsTH")["frame"].toObject();
  ASSERT_EQ(hook(kDossimo, "DsTH", {"cellclick", "0"}), "ran");
  for (const char* cell : {"1", "2", "3"}) ASSERT_EQ(hook(kDossimo, "DsTH", {"cellclick", cell, "shift"}), "ran");
  const QJsonObject pic = state(kDossimo, "DsTH")["cells"].toArray()[0].toObject()["picture"].toObject();
  const int x = pic["x"].toInt() + pic["width"].toInt() / 2, y = pic["y"].toInt() + pic["height"].toInt() / 2;
  ASSERT_EQ(hook(kDossimo, "DsTH", {"mouse", "thumbnailView", "double", std::to_string(x), std::to_string(y)}), "ran");
  ASSERT_TRUE(suite::process::waitUntilServing(kViewer, 60s));
  ASSERT_TRUE(waitFor([&] { return state(kViewer, "VtTH")["files"].toArray().size() == 4; }))
      << QJsonDocument(state(kViewer, "VtTH")["files"].toArray()).toJson().toStdString()
      << QJsonDocument(state(kDossimo, "DsTH")["cells"].toArray()).toJson().toStdString();
  ASSERT_EQ(hook(kViewer, "VtTH", {"idle"}), "idle");
  const QJsonObject viewer = state(kViewer, "VtTH")["window"].toObject();
  const QJsonObject mine = viewer["frame"].toObject();
  for (const char* k : {"x", "y", "width", "height"}) {
    EXPECT_LE(std::abs(mine[k].toInt() - frame[k].toInt()), 2)
        << k << " " << QJsonDocument(frame).toJson().toStdString() << QJsonDocument(mine).toJson().toStdString()
        << suite::test::readAll(env.dsCurrentWindowStatusFile());
    RecordProperty(std::string("frameDelta_") + k, std::to_string(mine[k].toInt() - frame[k].toInt()));
  }
  // In Dossimo's order: each file's kind, a picture for the three pictures' cells, an icon for the text.
  const std::map<std::string, std::pair<int, int>> expected = {
      {"a.tif", {2, 4}}, {"b.pdf", {1, 3}}, {"c.png", {2, 1}}, {"notes.TXT", {3, 1}}};
  const QJsonArray files = state(kViewer, "VtTH")["files"].toArray();
  const QJsonArray kinds = viewer["kinds"].toArray();
  const QJsonArray cells = viewer["cells"].toArray();
  ASSERT_EQ(cells.size(), 4);
  for (int i = 0; i < 4; ++i) {
    const std::string name = std::filesystem::path(files[i].toString().toStdString()).filename().string();
    ASSERT_TRUE(expected.count(name)) << name;
    EXPECT_EQ(kinds[i].toInt(), expected.at(name).first) << name;
    EXPECT_TRUE(cells[i].toObject()["picture"].toBool()) << name;
    EXPECT_EQ(cells[i].toObject()["icon"].toBool(), name == "notes.TXT") << name;
  }
  // The first file's pages in the page strip.
  const std::string first = std::filesystem::path(files[0].toString().toStdString()).filename().string();
  EXPECT_EQ(viewer["pages"].toArray().size(), expected.at(first).second);

  // The viewer resized and closed: 'DsSW' shows Dossimo's window at the viewer's frame.
  ASSERT_EQ(hook(kViewer, "VtTH", {"resize", "760", "500"}), "ran");
  const QJsonObject last = state(kViewer, "VtTH")["window"].toObject()["frame"].toObject();
  ASSERT_EQ(hook(kViewer, "VtTH", {"close"}), "ran");
  ASSERT_TRUE(suite::process::waitUntilGone(kViewer, 60s));
  ASSERT_TRUE(waitFor([&] { return state(kDossimo, "DsTH")["visible"].toBool(); }));
  const QJsonObject back = state(kDossimo, "DsTH")["frame"].toObject();
  for (const char* k : {"x", "y", "width", "height"}) {
    EXPECT_LE(std::abs(back[k].toInt() - last[k].toInt()), 2) << k;
    RecordProperty(std::string("dossimoBackDelta_") + k, std::to_string(back[k].toInt() - last[k].toInt()));
  }

}


#endif

// Dossimo's recognition request over three rendered English pages, with the
// real programs in a private prefix and the helper's stand-in engine (it
// "recognises" <page>.text and notes each engine command in <page>.calls).
class VistrelWithDossimoOCRTest : public VistrelWithDossimoTest {
 protected:
  void SetUp() override {
    VistrelWithDossimoTest::SetUp();
    namespace fs = std::filesystem;
    const fs::path built = suite::test::buildDir();
    prefix_ = sandbox.path("prefix");
    for (const char* d : {"bin", "lib", "share"}) fs::create_directories(prefix_ / d);
    for (const char* p : {"Dossimo", "Vistrel", "ocrrunner"}) fs::copy_file(built / "bin" / p, prefix_ / "bin" / p);
    for (const auto& e : fs::directory_iterator(built / "lib"))
      if (e.path().filename() != "libglyphon.so") fs::create_symlink(e.path(), prefix_ / "lib" / e.path().filename());
    for (const auto& e : fs::directory_iterator(built / "share"))
      if (e.path().filename() != "glyphon") fs::create_symlink(e.path(), prefix_ / "share" / e.path().filename());
    ::setenv("SUITE_PREFIX", prefix_.c_str(), 1);
    // A viewer closed with a recognition result shown offers to keep it as a
    // document: these tests decline (its second button), every time.
    std::string declines;
    for (int i = 0; i < kDeclinedOffers; ++i) declines += "0\n";
    ::setenv("VISTREL_ALERT_SCRIPT", sandbox.write("alerts.txt", declines).c_str(), 1);
  }
  static constexpr int kDeclinedOffers = 16;
  // The stand-in as the engine, with the recognition data of English and Japanese only.
  void useStandIn() {
    std::filesystem::copy_file(OCRRUNNER_STANDIN_ENGINE, prefix_ / "lib/libglyphon.so");
    for (const char* d : {"share/glyphon/wordlist", "share/glyphon/dbase"}) std::filesystem::create_directories(prefix_ / d);
    sandbox.write("prefix/share/glyphon/wordlist/English", "");
    sandbox.write("prefix/share/glyphon/dbase/pjcr", "");
  }
  // The engine of the build with its databases.
  void useRealEngine() {
    const std::filesystem::path built = suite::test::buildDir();
    std::filesystem::create_symlink(built / "lib/libglyphon.so", prefix_ / "lib/libglyphon.so");
    std::filesystem::create_symlink(built / "share/glyphon", prefix_ / "share/glyphon");
  }
  void TearDown() override {
    ::unsetenv("SUITE_PREFIX");
    ::unsetenv("VISTREL_ALERT_SCRIPT");
    for (const auto& p : suite::process::runningProcesses())
      if ((p.signature == kHelper || p.signature == kViewer) && p.programPath.rfind(prefix_.string(), 0) == 0)
        ::kill(p.pid, SIGKILL);
    VistrelWithDossimoTest::TearDown();
  }

  // A page of English words drawn as a picture, and the words the stand-in gives for it.
  std::string page(const std::string& lib, const std::string& name, const std::string& words) {
    const std::string rel = lib + "/" + name;
    sandbox.write(rel, "");
    // A letter page at 200 dpi, 14-point type.
    constexpr int kDpi = 200, kWidth = 1700, kHeight = 2200, kMargin = 200, kPixelSize = 39;
    constexpr double kInchesPerMetre = 39.3701;
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.setDotsPerMeterX(static_cast<int>(kDpi * kInchesPerMetre));
    picture.setDotsPerMeterY(static_cast<int>(kDpi * kInchesPerMetre));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font("DejaVu Serif");
    font.setPixelSize(kPixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(kMargin, kMargin, kWidth - 2 * kMargin, kHeight - 2 * kMargin), Qt::TextWordWrap,
                     QString::fromStdString(words));
    painter.end();
    EXPECT_TRUE(picture.save(QString::fromStdString(sandbox.path(rel)), "PNG"));
    sandbox.write(rel + ".text", words);
    return sandbox.path(rel);
  }
  void startDossimo() {
    ASSERT_NO_FATAL_FAILURE(vttest::startServing((prefix_ / "bin/Dossimo").string(), kDossimo, dossimo_));
    ASSERT_EQ(hook(kDossimo, "DsTH", {"idle"}), "idle");
  }
  // Selects the cells of these files in Dossimo's window and asks for recognition.
  void performeOCR(const std::vector<std::string>& files) {
    ASSERT_TRUE(waitFor([&] { return state(kDossimo, "DsTH")["visible"].toBool(); }));
    const QJsonArray items = state(kDossimo, "DsTH")["items"].toArray();
    auto cellOf = [&](const std::string& f) {
      for (int i = 0; i < items.size(); ++i)
        if (items[i].toString().toStdString() == f) return i;
      return -1;
    };
    ASSERT_GE(cellOf(files[0]), 0) << files[0];
    ASSERT_EQ(hook(kDossimo, "DsTH", {"cellclick", std::to_string(cellOf(files[0]))}), "ran");
    // The command key adds or takes away one cell until the selection is the files.
    for (int round = 0; round < 3; ++round) {
      std::set<std::string> selected;
      for (const auto& v : state(kDossimo, "DsTH")["selection"].toArray()) selected.insert(v.toString().toStdString());
      const std::set<std::string> wanted(files.begin(), files.end());
      if (selected == wanted) break;
      for (int i = 0; i < items.size(); ++i) {
        const std::string item = items[i].toString().toStdString();
        if (selected.count(item) != wanted.count(item)) {
          ASSERT_EQ(hook(kDossimo, "DsTH", {"cellclick", std::to_string(i), "command"}), "ran");
        }
      }
    }
    ASSERT_EQ(hook(kDossimo, "DsTH", {"menu", "performeOCR:"}), "ran");
    ASSERT_TRUE(suite::process::waitUntilServing(kViewer, 60s));
    ASSERT_TRUE(waitFor([&] { return state(kViewer, "VtTH")["files"].toArray().size() == static_cast<int>(files.size()); }));
  }
  std::string pageText() {
    std::string text;
    for (const auto& p : state(kViewer, "VtTH")["textPage"].toObject()["paragraphs"].toArray()) {
      if (!text.empty()) text += '\n';
      for (const auto& r : p.toObject()["runs"].toArray()) text += r.toObject()["text"].toString().toStdString();
    }
    return text;
  }
  void closeViewer() {
    ASSERT_EQ(hook(kViewer, "VtTH", {"close"}), "ran");
    ASSERT_TRUE(suite::process::waitUntilGone(kViewer, 60s));
  }

  // The flags the viewer's list should carry: Y for the files named, N for the others.
  std::string flagsFor(const std::set<std::string>& toRecognise) {
    std::string flags;
    for (const auto& f : state(kViewer, "VtTH")["files"].toArray())
      flags += toRecognise.count(f.toString().toStdString()) ? 'Y' : 'N';
    return flags;
  }

  // Opens the picture in the viewer, turns recognition on for Save as PDF and
  // saves the page's PDF at target through the panel; the viewer stays up.
  void saveAsPDFWithRecognition(const std::string& picture, const std::string& target, pid_t& viewer) {
    ASSERT_NO_FATAL_FAILURE(vttest::startServing((prefix_ / "bin/Vistrel").string(), kViewer, viewer));
    ASSERT_NO_FATAL_FAILURE(vttest::queueList({picture}, 2));
    ASSERT_TRUE(waitFor([&] { return state(kViewer, "VtTH")["files"].toArray().size() == 1; }));
    ASSERT_EQ(hook(kViewer, "VtTH", {"idle"}), "idle");
    const std::string settingFile =
        suite::files::preferencesFolder() + "/Dossimo Preferences/Ds9/VistrelSetting/VistrelSetting.plist";
    suite::plist::Value root;
    suite::plist::readFile(settingFile, root);
    suite::plist::Dict d = root.get<suite::plist::Dict>() ? *root.get<suite::plist::Dict>() : suite::plist::Dict{};
    d.set("ocrOption", std::int64_t{1});
    ASSERT_EQ(suite::plist::writeFile(settingFile, suite::plist::Value(std::move(d))), 0);
    ASSERT_EQ(hook(kViewer, "VtTH", {"panel", "ok", target}), "queued");
    ASSERT_EQ(hook(kViewer, "VtTH", {"action", "fileSaveAsPDF"}), "ran");
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(target) && std::filesystem::file_size(target) > 0; }, 90s));
    ASSERT_TRUE(waitFor([&] {
      return std::regex_search(suite::test::runProgram("/usr/bin/pdfinfo", {target}).out, std::regex("Pages: +1\\n"));
    }, 30s));
  }

  std::filesystem::path prefix_;
};

#ifndef VISTREL_REAL_ENGINE_TESTS
// Save as PDF of a picture with "ocrOption" set: 'OPDF' goes to the helper,
// which writes the page's PDF at the chosen path (what the page holds comes
// from the engine; the stand-in recognises no word boxes).
TEST_F(VistrelWithDossimoOCRTest, SaveAsPDFWithRecognitionGoesThroughTheHelper) {
  const std::string words = "A harbour of quiet ships under an evening sky.";
  const std::string picture = page("docs", "harbour.png", words);
  useStandIn();
  const std::string target = sandbox.path("docs/harbour.pdf");
  pid_t viewer = -1;
  ASSERT_NO_FATAL_FAILURE(saveAsPDFWithRecognition(picture, target, viewer));
  ::kill(viewer, SIGKILL);
}
#endif

#ifdef VISTREL_REAL_ENGINE_TESTS
// The same with the real engine: the searchable PDF's words for pdftotext.
TEST_F(VistrelWithDossimoOCRTest, SaveAsPDFWithRecognitionGivesASearchablePDF) {
  const std::string words = "A harbour of quiet ships under an evening sky.";
  const std::string picture = page("docs", "harbour.png", words);
  useRealEngine();
  const std::string target = sandbox.path("docs/harbour.pdf");
  pid_t viewer = -1;
  ASSERT_NO_FATAL_FAILURE(saveAsPDFWithRecognition(picture, target, viewer));
  ASSERT_TRUE(waitFor([&] {
    return suite::test::runProgram("/usr/bin/pdftotext", {target, "-"}).out.find("quiet ships") != std::string::npos;
  }, 60s)) << suite::test::runProgram("/usr/bin/pdftotext", {target, "-"}).out;
  ::kill(viewer, SIGKILL);
}
#endif

#ifndef VISTREL_REAL_ENGINE_TESTS
TEST_F(VistrelWithDossimoOCRTest, DossimosRequestOverThreePagesRecognisesOnlyWhatHasNoValidResult) {
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  const std::string lib = env.myDossimoFolder().substr(sandbox.root().size() + 1);
  const std::vector<std::string> words = {
      "The first page tells of rivers and the towns along their banks.",
      "The second page keeps a list of harbours, ships and their cargo.",
      "The third page ends the story with a quiet evening by the sea."};
  const std::vector<std::string> pages = {page(lib, "p1.png", words[0]), page(lib, "p2.png", words[1]),
                                          page(lib, "p3.png", words[2])};
  useStandIn();
  startDossimo();

  // The second page alone first: its result is stored.
  performeOCR({pages[1]});
  ASSERT_TRUE(waitFor([&] { return !state(kViewer, "VtTH")["panel"].toBool() && !pageText().empty(); }, 90s));
  EXPECT_EQ(state(kViewer, "VtTH")["ocrFlags"].toString(), "Y");
  EXPECT_NE(pageText().find(words[1]), std::string::npos) << pageText();
  closeViewer();

  // All three: Y for the first and third, N for the stored one (YNY in Dossimo's
  // order), two answers awaited under the panel, then the last page's words.
  for (const std::string& p : pages) std::filesystem::remove(p + ".calls");
  performeOCR(pages);
  QJsonObject s = state(kViewer, "VtTH");
  EXPECT_EQ(s["ocrFlags"].toString().toStdString(), flagsFor({pages[0], pages[2]}));
  EXPECT_TRUE(s["panel"].toBool() || s["answers"].toInt() < 2);
  ASSERT_TRUE(waitFor([&] { return !state(kViewer, "VtTH")["panel"].toBool(); }, 90s));
  EXPECT_EQ(state(kViewer, "VtTH")["answers"].toInt(), 0);
  // The page answered last: the last one recognised in the viewer's order.
  std::string lastWords;
  for (const auto& f : state(kViewer, "VtTH")["files"].toArray())
    if (f.toString().toStdString() != pages[1])
      lastWords = words[static_cast<std::size_t>(std::find(pages.begin(), pages.end(), f.toString().toStdString()) - pages.begin())];
  ASSERT_TRUE(waitFor([&] { return pageText().find(lastWords) != std::string::npos; }, 30s)) << pageText();
  EXPECT_TRUE(std::filesystem::exists(pages[0] + ".calls"));
  EXPECT_FALSE(std::filesystem::exists(pages[1] + ".calls")) << "the stored result is not recognised again";
  EXPECT_TRUE(std::filesystem::exists(pages[2] + ".calls"));
  closeViewer();

  // The second file touched: only it is recognised again.
  const auto later = std::filesystem::last_write_time(pages[1]) + std::chrono::seconds(5);
  std::filesystem::last_write_time(pages[1], later);
  performeOCR(pages);
  EXPECT_EQ(state(kViewer, "VtTH")["ocrFlags"].toString().toStdString(), flagsFor({pages[1]}));
  ASSERT_TRUE(waitFor([&] { return !state(kViewer, "VtTH")["panel"].toBool(); }, 90s));
  closeViewer();

  // All three valid: NNN, no panel, the first page's result at once.
  performeOCR(pages);
  s = state(kViewer, "VtTH");
  EXPECT_EQ(s["ocrFlags"].toString(), "NNN");
  const std::string shownFirst = s["files"].toArray()[0].toString().toStdString();
  EXPECT_FALSE(s["panel"].toBool());
  EXPECT_EQ(s["answers"].toInt(), 0);
  const std::string firstWords = words[static_cast<std::size_t>(std::find(pages.begin(), pages.end(), shownFirst) - pages.begin())];
  ASSERT_TRUE(waitFor([&] { return pageText().find(firstWords) != std::string::npos; }, 10s)) << pageText();

  // The language: only English and Japanese are offered; Japanese and OK
  // stores 9 in both settings files and the next request reads Japanese.
  ASSERT_EQ(hook(kViewer, "VtTH", {"dialog", "languageTable=#1", "okButton"}), "queued");
  ASSERT_EQ(hook(kViewer, "VtTH", {"action", "setOCRLanguage"}), "ran");
  EXPECT_EQ(state(kViewer, "VtTH")["language"].toInt(), 9);
  const std::string settings = suite::files::preferencesFolder() + "/Dossimo Preferences/Ds9/";
  suite::plist::Value viewerSettings, dsSettings;
  ASSERT_EQ(suite::plist::readFile(settings + "VistrelSetting/VistrelSetting.plist", viewerSettings), suite::plist::Status::ok);
  EXPECT_EQ(viewerSettings.get<suite::plist::Dict>()->integer("ocrLanguage"), 9);
  // Cancel puts back what was stored.
  ASSERT_EQ(hook(kViewer, "VtTH", {"dialog", "languageTable=#0", "cancelButton"}), "queued");
  ASSERT_EQ(hook(kViewer, "VtTH", {"action", "setOCRLanguage"}), "ran");
  EXPECT_EQ(state(kViewer, "VtTH")["language"].toInt(), 9);
  closeViewer();
  ASSERT_EQ(suite::plist::readFile(settings + "DsSetting/Settings/DsPreferenceSetting.plist", dsSettings),
            suite::plist::Status::ok);
  EXPECT_EQ(dsSettings.get<suite::plist::Dict>()->integer("ocrLanguage"), 9);
  std::filesystem::last_write_time(pages[2], std::filesystem::last_write_time(pages[2]) + std::chrono::seconds(5));
  std::filesystem::remove(pages[2] + ".calls");
  performeOCR(pages);
  EXPECT_EQ(state(kViewer, "VtTH")["ocrFlags"].toString().toStdString(), flagsFor({pages[2]}));
  EXPECT_EQ(state(kViewer, "VtTH")["language"].toInt(), 9);
  ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(pages[2] + ".calls"); }, 90s));
  // The engine's language code of index 9 is 10.
  EXPECT_NE(suite::test::readAll(pages[2] + ".calls").find("1:10"), std::string::npos)
      << suite::test::readAll(pages[2] + ".calls");
}


#else

namespace {
// The share of the expected words found in the text (each found once).
double wordRecall(const std::string& expected, const std::string& got) {
  std::multiset<std::string> pool;
  for (const std::string& w : sanepages::wordsOf(got)) pool.insert(w);
  const std::vector<std::string> want = sanepages::wordsOf(expected);
  int found = 0;
  for (const std::string& w : want)
    if (auto it = pool.find(w); it != pool.end()) {
      ++found;
      pool.erase(it);
    }
  return want.empty() ? 1 : static_cast<double>(found) / static_cast<double>(want.size());
}
}  // namespace

// The same request with the real engine: the words of the last page recognised
// come back into the text page through the result the engine wrote.
TEST_F(VistrelWithDossimoOCRTest, TheRealEngineReadsTheRequestedPagesIntoTheTextPage) {
  const std::filesystem::path dbase = std::filesystem::path(suite::test::buildDir()) / "share/glyphon/dbase";
  ASSERT_TRUE(std::filesystem::exists(dbase)) << "the recognition databases are built with the suite";
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  const std::string lib = env.myDossimoFolder().substr(sandbox.root().size() + 1);
  const std::vector<std::string> words = {
      "Rivers carry water from the hills to the sea, and towns grow along their banks where boats can land.",
      "The harbour master keeps a list of ships, their cargo and the day each one arrived in port.",
      "In the evening the market closes, the lamps are lit and the streets grow quiet again."};
  const std::vector<std::string> pages = {page(lib, "r1.png", words[0]), page(lib, "r2.png", words[1]),
                                          page(lib, "r3.png", words[2])};
  for (const std::string& p : pages) std::filesystem::remove(p + ".text");
  useRealEngine();
  startDossimo();
  performeOCR({pages[1]});
  ASSERT_TRUE(waitFor([&] { return !state(kViewer, "VtTH")["panel"].toBool() && !pageText().empty(); }, 180s));
  const double second = wordRecall(words[1], pageText());
  closeViewer();
  performeOCR(pages);
  EXPECT_EQ(state(kViewer, "VtTH")["ocrFlags"].toString().toStdString(), flagsFor({pages[0], pages[2]}));
  ASSERT_TRUE(waitFor([&] { return !state(kViewer, "VtTH")["panel"].toBool(); }, 300s));
  std::string last;
  for (const auto& f : state(kViewer, "VtTH")["files"].toArray())
    if (f.toString().toStdString() != pages[1])
      last = words[static_cast<std::size_t>(std::find(pages.begin(), pages.end(), f.toString().toStdString()) - pages.begin())];
  ASSERT_TRUE(waitFor([&] { return wordRecall(last, pageText()) > 0.5; }, 30s)) << pageText();
  const double lastRecall = wordRecall(last, pageText());
  RecordProperty("secondPageWordRecall", std::to_string(second));
  RecordProperty("lastPageWordRecall", std::to_string(lastRecall));
  std::printf("word recall: second page %.3f, last page %.3f\n", second, lastRecall);
  EXPECT_GE(second, 0.95) << pageText();
  EXPECT_GE(lastRecall, 0.95) << pageText();
}

#endif

}  // namespace
