// The real Vistrel started from the build tree (or a private prefix) with the
// test's sandbox as its home, driven and inspected through its test hooks;
// whatever it started is ended with the test.
#pragma once
#include "apps/vistrel/app/tests/ProgramEvents.h"
#include "platform/events/Events.h"
#include "platform/process/Process.h"
#include "tools/testkit/QtApplication.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace vttest {

inline constexpr OSType kViewerHooks = ev::fourCC("VtTH");
inline constexpr std::chrono::seconds kStartWait{60};

inline QRect rectOf(const QJsonValue& v) {
  const QJsonObject o = v.toObject();
  return {o["x"].toInt(), o["y"].toInt(), o["width"].toInt(), o["height"].toInt()};
}

// Pearson correlation of the grey levels of two pictures of one size.
inline double correlation(const QImage& a, const QImage& b) {
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  const int n = a.width() * a.height();
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const double p = qGray(a.pixel(x, y)), q = qGray(b.pixel(x, y));
      sa += p, sb += q, saa += p * p, sbb += q * q, sab += p * q;
    }
  const double cov = sab - sa * sb / n, va = saa - sa * sa / n, vb = sbb - sb * sb / n;
  return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0;
}

// The largest channel difference of two pictures of one size (1000 when they differ in size).
inline int maxDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1000;
  int d = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      d = std::max({d, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return d;
}

// The one application object a test needs to paint or read pictures itself.
inline void ensureGuiApplication() {
  suite::test::ensureApplication<QGuiApplication>();
}

// Starts `program` with the test's environment; its process id in `pid`.
inline void spawn(const std::string& program, pid_t& pid) {
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
}

// Starts `program` and waits until it serves as `signature`.
inline void startServing(const std::string& program, OSType signature, pid_t& pid) {
  ASSERT_NO_FATAL_FAILURE(spawn(program, pid));
  ASSERT_TRUE(suite::process::waitUntilServing(signature, kStartWait));
}

// Ends a program this test started, if it still runs; `pid` becomes -1.
inline void killHard(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

// Ends every running program of `signature` started from below `folder`.
inline void killAllUnder(OSType signature, const std::string& folder) {
  for (const auto& p : suite::process::runningProcesses())
    if (p.signature == signature && p.programPath.rfind(folder, 0) == 0) ::kill(p.pid, SIGKILL);
}

// Sends the viewer a list of files to open, as the main application does.
inline void queueList(const std::vector<std::string>& paths, int language) {
  ev::Descriptor list = ev::Descriptor::list();
  list.append(ev::textList(paths)).append(ev::Descriptor::boolean(false)).append(ev::Descriptor::int32(language));
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(kViewer, kViewer, std::move(list)), ev::kAEQueueReply), noErr);
}

// The programs a test starts run on a screen of a desktop's size, as users
// have, instead of the offscreen platform's small one, and without its
// stand-in window frames: the viewer fits its window with its frame to its
// screen, and the tests' stored and default frames lie on this one as they are.
inline constexpr int kDesktopScreenWidth = 1920, kDesktopScreenHeight = 1200;
inline void useDesktopScreen(const suite::test::Sandbox& sandbox) {
  ::setenv("QT_QPA_PLATFORM",
           suite::test::offscreenPlatformWithScreen(sandbox, kDesktopScreenWidth, kDesktopScreenHeight, false).c_str(),
           1);
}
inline void useOwnScreen() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }

class VistrelProgramFixture : public suite::test::SandboxTest {
 protected:
  // The language the main application names when it hands files over.
  static constexpr int kListLanguage = 2;

  void SetUp() override {
    ::setenv("VISTREL_TEST_HOOKS", "1", 1);
    useDesktopScreen(sandbox);
    program_ = suite::test::buildDir() + "/bin/Vistrel";
    helpersFrom_ = suite::test::buildDir();
  }
  void TearDown() override {
    stop();
    ::unsetenv("VISTREL_TEST_HOOKS");
    ::unsetenv("VISTREL_ALERT_SCRIPT");
    useOwnScreen();
    // The helper this test started must not outlive it.
    killAllUnder(kHelper, helpersFrom_);
  }

  // The program's alerts are answered from a script in the sandbox, one
  // button a line in the order they come; past its end, the default button.
  void answerAlerts(const std::string& answers) {
    const std::string script = sandbox.write("alerts.txt", answers);
    ::setenv("VISTREL_ALERT_SCRIPT", script.c_str(), 1);
  }
  void spawn() { vttest::spawn(program_, pid_); }
  void start() { ASSERT_NO_FATAL_FAILURE(startServing(program_, kViewer, pid_)); }
  void stop() { killHard(pid_); }

  std::string hook(const std::vector<std::string>& command) { return vttest::hook(kViewer, kViewerHooks, command); }
  QJsonObject state() { return vttest::state(kViewer, kViewerHooks); }
  QJsonObject window() { return state()["window"].toObject(); }
  QJsonObject page() { return state()["imagePage"].toObject(); }

  // Hands the files over and waits until the window lists them all.
  void sendList(const std::vector<std::string>& paths, int language = kListLanguage) {
    ASSERT_NO_FATAL_FAILURE(queueList(paths, language));
    ASSERT_TRUE(waitFor([&] { return state()["files"].toArray().size() == static_cast<int>(paths.size()); }));
    ASSERT_EQ(hook({"idle"}), "idle");
  }
  // A click (press and release) in the middle of a rectangle of the window.
  void click(const char* widget, const QRect& r) {
    const std::string x = std::to_string(r.center().x()), y = std::to_string(r.center().y());
    ASSERT_EQ(hook({"mouse", widget, "press", x, y}), "ran");
    ASSERT_EQ(hook({"mouse", widget, "release", x, y}), "ran");
    ASSERT_EQ(hook({"idle"}), "idle");
  }
  QImage grab() {
    const std::string png = sandbox.path("grab.png");
    EXPECT_EQ(hook({"grab", png}), "ran");
    return QImage(QString::fromStdString(png));
  }

  std::string program_;      // the viewer to start
  std::string helpersFrom_;  // where the helpers this test may start live
  pid_t pid_ = -1;
};

}  // namespace vttest
