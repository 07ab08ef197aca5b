// The program as a whole, offscreen in a private home: started by the library
// browser's "Print Photos with Tessaly" and on its own, driven through its
// test hooks.
#include "apps/dossimo/core/AppController.h"
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "tools/testkit/Grab.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace ev = suite::events;
using namespace std::chrono_literals;
using namespace tessaly::test;

namespace {

constexpr auto kGenerous = std::chrono::seconds(60);
constexpr int kThumbBox = 84 - 2;  // a picture pane's inner width

class TessalyProgramTest : public suite::test::SandboxTest {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TESSALY_TEST_HOOKS", "1", 1);
    ::setenv("DOSSIMO_TEST_HOOKS", "1", 1);
    ::setenv("DOSSIMO_ALERT_SCRIPT", sandbox.write("alerts", "").c_str(), 1);
  }
  void TearDown() override {
    for (pid_t* p : {&tessaly_, &dossimo_})
      if (*p > 0) {
        ::kill(*p, SIGKILL);
        ::waitpid(*p, nullptr, 0);
      }
    // A copy started by the browser is the browser's child: end it by name.
    for (const auto& running : suite::process::runningProcesses())
      if (running.name == "Tessaly" && running.pid > 0) ::kill(running.pid, SIGKILL);
    suite::process::waitUntilGone(CTessalyApp::kSignature, 10s);
    ::unsetenv("TESSALY_TEST_HOOKS");
    ::unsetenv("DOSSIMO_TEST_HOOKS");
    ::unsetenv("DOSSIMO_ALERT_SCRIPT");
  }

  pid_t spawn(const std::string& name) {
    const std::string program = suite::test::buildDir() + "/bin/" + name;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    return pid;
  }
  std::string hook(OSType signature, const char (&code)[5], const std::vector<std::string>& command) {
    ev::AppleEvent reply;
    const OSErr err = ev::sendEvent(ev::AppleEvent::make(ev::fourCC(code), signature, ev::textList(command)),
                                    ev::kAEWaitReply, 60 * 60, &reply);
    if (err != noErr || !reply.directObject()) return {};
    return reply.directObject()->asText().value_or("");
  }
  std::string tessaly(const std::vector<std::string>& command) {
    return hook(CTessalyApp::kSignature, "TsTH", command);
  }
  QJsonObject state() { return QJsonDocument::fromJson(QByteArray::fromStdString(tessaly({"state"}))).object(); }
  static QJsonObject paneOf(const QJsonObject& window, int id) {
    for (const auto& p : window["panes"].toArray())
      if (p.toObject()["id"].toInt() == id) return p.toObject();
    return {};
  }
  int waitForExit(pid_t& pid) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

  pid_t tessaly_ = -1, dossimo_ = -1;
};

}  // namespace

TEST_F(TessalyProgramTest, TheBrowserHandsSevenPicturesOver) {
  // The browser's library folder.
  const std::string library = suite::files::joinPath(suite::files::documentsFolder(), "My Dossimo");
  std::vector<QImage> pictures;
  for (int i = 0; i < 7; ++i) {
    const std::string path = library + "/c" + std::to_string(1000 + i) + ".png";
    writePicture(path, 120, 90, colourFor(i));
    pictures.push_back(picture(120, 90, colourFor(i)));
  }
  dossimo_ = spawn("Dossimo");
  ASSERT_TRUE(suite::process::waitUntilServing(AppController::kSignature, kGenerous));
  ASSERT_EQ(hook(AppController::kSignature, "DsTH", {"idle"}), "idle");
  ASSERT_EQ(hook(AppController::kSignature, "DsTH", {"cellclick", "0"}), "ran");
  for (int i = 1; i < 7; ++i)
    ASSERT_EQ(hook(AppController::kSignature, "DsTH", {"cellclick", std::to_string(i), "shift"}), "ran");
  ASSERT_EQ(hook(AppController::kSignature, "DsTH", {"menu", "tessaly:"}), "ran");

  // The browser started bin/Tessaly, which read the hand-off.
  ASSERT_TRUE(suite::process::waitUntilServing(CTessalyApp::kSignature, kGenerous));
  ASSERT_EQ(tessaly({"idle"}), "idle");
  const QJsonObject s = state();
  ASSERT_EQ(s["printList"].toArray().size(), 7);
  const QJsonObject window = s["windows"].toArray().at(0).toObject();
  EXPECT_EQ(window["view"].toInt(), 128);
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    const QJsonObject field = paneOf(window, 500 + i);
    EXPECT_EQ(field["enabled"].toBool(), i < 7);
    EXPECT_EQ(field["text"].toString(), i < 7 ? "1" : "0");
  }
  EXPECT_EQ(paneOf(window, 103)["text"].toString(), "7");

  const std::string shot = sandbox.path("copies.png");
  ASSERT_EQ(tessaly({"grab", shot}), "ran");
  const QImage grab = QImage(QString::fromStdString(shot)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(grab.isNull());
  const QJsonArray listed = s["printList"].toArray();
  double lowest = 1;
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    // The picture in slot i, by its name c<1000 + n>.png.
    const QString path = listed.at(i).toObject()["path"].toString();
    const int n = path.section('/', -1).mid(1, 4).toInt() - 1000;
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 7);
    // The thumbnail fills its pane's inner width, centred in the inner box.
    const int x = 106 + 105 * (i % 5) - 67 + 1, y = 178 + 138 * (i / 5) - 95 + 1;
    const int h = 90 * kThumbBox / 120;
    const QImage expected = pictures[n].scaled(kThumbBox, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect search(x - 2, y + (88 - h) / 2 - 2, 5, 5);
    const double r = suite::test::bestCorrelation(grab, expected, search);
    EXPECT_GE(r, 0.9);
    lowest = std::min(lowest, r);
  }
  std::printf("lowest thumbnail correlation %.3f\n", lowest);

  // The close box ends the program.
  ASSERT_EQ(tessaly({"close"}), "ran");
  EXPECT_TRUE(suite::process::waitUntilGone(CTessalyApp::kSignature, kGenerous));
}

TEST_F(TessalyProgramTest, CloseBoxEndsWithStatusZeroAndASecondStartEndsAtOnce) {
  writeHandOff(handOffPath(), std::vector<std::string>{writePicture(sandbox.path("p.png"), 30, 20, Qt::red)});
  tessaly_ = spawn("Tessaly");
  ASSERT_TRUE(suite::process::waitUntilServing(CTessalyApp::kSignature, kGenerous));
  ASSERT_EQ(tessaly({"idle"}), "idle");
  pid_t second = spawn("Tessaly");
  EXPECT_EQ(waitForExit(second), 0);
  EXPECT_EQ(state()["windows"].toArray().size(), 1);
  ASSERT_EQ(tessaly({"close"}), "ran");
  EXPECT_EQ(waitForExit(tessaly_), 0);
}

TEST_F(TessalyProgramTest, WithoutAHandOffTheWindowIsEmpty) {
  tessaly_ = spawn("Tessaly");
  ASSERT_TRUE(suite::process::waitUntilServing(CTessalyApp::kSignature, kGenerous));
  ASSERT_EQ(tessaly({"idle"}), "idle");
  const QJsonObject s = state();
  EXPECT_TRUE(s["printList"].toArray().isEmpty());
  const QJsonObject window = s["windows"].toArray().at(0).toObject();
  EXPECT_EQ(paneOf(window, 103)["text"].toString(), "0");
  EXPECT_FALSE(paneOf(window, 500)["enabled"].toBool());
  // Set all through its dialog, then Cancel: the program ends.
  ASSERT_EQ(tessaly({"pclick", "102"}), "ran");
  EXPECT_EQ(waitForExit(tessaly_), 0);
}

TEST_F(TessalyProgramTest, ADamagedLayoutIsLoggedAndEndsTheProgramWithoutACrash) {
  // A prefix like the build's, but with a damaged layout of the copies window.
  const std::string build = suite::test::buildDir(), prefix = sandbox.path("prefix");
  suite::files::makeFolders(prefix + "/share/Tessaly/Views");
  for (const char* dir : {"bin", "lib"}) ::symlink((build + "/" + dir).c_str(), (prefix + "/" + dir).c_str());
  for (const auto& entry : std::filesystem::directory_iterator(build + "/share"))
    if (entry.path().filename() != "Tessaly")
      ::symlink(entry.path().c_str(), (prefix + "/share/" + entry.path().filename().string()).c_str());
  for (const auto& entry : std::filesystem::directory_iterator(build + "/share/Tessaly"))
    if (entry.path().filename() != "Views")
      ::symlink(entry.path().c_str(), (prefix + "/share/Tessaly/" + entry.path().filename().string()).c_str());
  sandbox.write("prefix/share/Tessaly/Views/128.layout", "WDsl 0 0 0 740\n");
  const auto run = suite::test::runProgram(build + "/bin/Tessaly", {}, {{"SUITE_PREFIX", prefix}}, kGenerous);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.err.find("view 128"), std::string::npos) << run.err;
}

TEST_F(TessalyProgramTest, TheStyleChooserOpensThroughTheHooks) {
  tessaly_ = spawn("Tessaly");
  ASSERT_TRUE(suite::process::waitUntilServing(CTessalyApp::kSignature, kGenerous));
  ASSERT_EQ(tessaly({"idle"}), "idle");
  ASSERT_EQ(tessaly({"open", "138"}), "ran");
  QJsonObject chooser;
  for (const auto& w : state()["windows"].toArray())
    if (w.toObject()["view"].toInt() == 138) chooser = w.toObject();
  ASSERT_FALSE(chooser.isEmpty());
  // Category 1 of the shipped list: eleven layouts, the first chosen.
  EXPECT_EQ(paneOf(chooser, 1004)["max"].toInt(), 8);
  EXPECT_EQ(paneOf(chooser, 1020)["text"].toString(), "A4 1-up\r1x1");
  EXPECT_TRUE(paneOf(chooser, 1001)["enabled"].toBool());
  ASSERT_EQ(tessaly({"pclick", "1002"}), "ran");  // Cancel closes it
  for (const auto& w : state()["windows"].toArray()) EXPECT_NE(w.toObject()["view"].toInt(), 138);
}
