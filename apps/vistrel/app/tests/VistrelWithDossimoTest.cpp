// The viewer as the main application starts it: two pictures opened from
// Dossimo's window reach Vistrel's window controller; quitting the viewer
// brings Dossimo's window back, and the helper lives as long as a client runs.
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/vistrel/app/tests/ProgramEvents.h"
#include "platform/events/Events.h"
#include "platform/imageio/ImageIO.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPdfWriter>

#include <chrono>
#include <filesystem>
#include <map>
#include <csignal>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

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
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
  void SetUp() override {
    ::setenv("DOSSIMO_TEST_HOOKS", "1", 1);
    ::setenv("VISTREL_TEST_HOOKS", "1", 1);
  }
  void TearDown() override {
    for (pid_t* pid : {&dossimo_}) {
      if (*pid > 0) {
        ::kill(*pid, SIGKILL);
        ::waitpid(*pid, nullptr, 0);
      }
    }
    for (const auto& p : suite::process::runningProcesses())
      if ((p.signature == kHelper || p.signature == kViewer) && p.programPath.rfind(suite::test::buildDir(), 0) == 0)
        ::kill(p.pid, SIGKILL);
    ::unsetenv("DOSSIMO_TEST_HOOKS");
    ::unsetenv("VISTREL_TEST_HOOKS");
  }
  static std::string hook(OSType target, const char (&code)[5], const std::vector<std::string>& command) {
    return vttest::hook(target, ev::fourCC(code), command);
  }
  static QJsonObject state(OSType target, const char (&code)[5]) { return vttest::state(target, ev::fourCC(code)); }

  pid_t dossimo_ = -1;
};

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
  const std::string program = suite::test::buildDir() + "/bin/Dossimo";
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  ASSERT_EQ(::posix_spawn(&dossimo_, program.c_str(), nullptr, nullptr, argv, environ), 0);
  ASSERT_TRUE(suite::process::waitUntilServing(kDossimo, 60s));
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

  const std::string program = suite::test::buildDir() + "/bin/Dossimo";
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  ASSERT_EQ(::posix_spawn(&dossimo_, program.c_str(), nullptr, nullptr, argv, environ), 0);
  ASSERT_TRUE(suite::process::waitUntilServing(kDossimo, 60s));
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

}  // namespace
