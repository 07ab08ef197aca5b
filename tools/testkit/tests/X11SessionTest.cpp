// The real-key kit over a probe window: keys typed with xdotool reach the
// focused widget, menu keys reach the menus, two sessions never share a
// display, a grab shows the window, and what a launched program started
// apart ends with the session; waits drawn from one budget end with it.
#include "tools/testkit/Grab.h"
#include "tools/testkit/WaitBudget.h"
#include "tools/testkit/X11Session.h"

#include <gtest/gtest.h>

#include <QImage>

#include <signal.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace suite::test;

namespace {

// A window has far more than this many pixels for each of its caret's.
constexpr int kWindowPixelsPerCaretPixel = 100;

class X11Kit : public SandboxTest {
 protected:
  void SetUp() override {
    session = std::make_unique<X11Session>(sandbox);
    ASSERT_TRUE(session->started()) << session->error();
  }
  // Starts the probe and waits for its window to have the focus.
  std::string startProbe() {
    probe = session->launch(X11_PROBE);
    EXPECT_NE(probe, 0);
    const std::string w = session->waitForWindow(windowNamed("^X11 Probe$"));
    EXPECT_FALSE(w.empty()) << session->errorOutput(probe);
    if (!w.empty()) {
      EXPECT_TRUE(session->activate(w));
    }
    return w;
  }
  // What the probe wrote once it quit.
  std::string probeOutput() { return readAll(sandbox.path("x11/x11_probe.1.out")); }

  std::unique_ptr<X11Session> session;
  pid_t probe = 0;
};

}  // namespace

TEST_F(X11Kit, TypedKeysReachTheFocusedFieldAndCtrlQQuitsWithThePointerOverTheContent) {
  const std::string w = startProbe();
  ASSERT_FALSE(w.empty());
  ASSERT_TRUE(session->type("hello"));
  // Ctrl+A in the field selects its text, so the menu's Select All does not run;
  // typing then replaces it.
  ASSERT_TRUE(session->key("ctrl+a"));
  ASSERT_TRUE(session->type("bye"));
  const WindowGeometry g = session->geometry(w);
  ASSERT_TRUE(session->moveTo(g.x + g.width / 2, g.y + g.height * 3 / 4));
  ASSERT_TRUE(session->key("ctrl+q"));
  ASSERT_EQ(session->waitForExit(probe, 10s), 0) << session->errorOutput(probe);
  const std::string out = probeOutput();
  EXPECT_NE(out.find("text=bye\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("SelectAll="), std::string::npos) << out;
}

TEST_F(X11Kit, MenuKeysRunTheMenusCommandsWhenTheFocusedViewTakesNone) {
  const std::string w = startProbe();
  ASSERT_FALSE(w.empty());
  // Click in the plain area below the field: it takes the focus, and no key.
  const WindowGeometry g = session->geometry(w);
  ASSERT_TRUE(session->click(g.x + g.width / 2, g.y + g.height * 3 / 4));
  ASSERT_TRUE(session->key("ctrl+a"));
  ASSERT_TRUE(session->key("Delete"));
  ASSERT_TRUE(session->key("ctrl+z"));
  ASSERT_TRUE(session->key("ctrl+q"));
  ASSERT_EQ(session->waitForExit(probe, 10s), 0) << session->errorOutput(probe);
  const std::string out = probeOutput();
  EXPECT_NE(out.find("SelectAll=1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Delete=1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Undo=1\n"), std::string::npos) << out;
}

// A click tried again at the same point (a test retrying a click that came
// while a window still laid itself out) is made again, instead of waiting for
// a pointer already there to move until xdotool is given up.
TEST_F(X11Kit, ASecondClickAtTheSamePointIsMadeToo) {
  const std::string w = startProbe();
  ASSERT_FALSE(w.empty());
  const WindowGeometry g = session->geometry(w);
  for (int round = 0; round < 2; ++round) EXPECT_TRUE(session->click(g.x + g.width / 2, g.y + g.height * 3 / 4)) << round;
  ASSERT_TRUE(session->key("ctrl+q"));
  ASSERT_EQ(session->waitForExit(probe, 10s), 0) << session->errorOutput(probe);
}

TEST_F(X11Kit, AGrabShowsTheWindowAndTwoSessionsHaveDisplaysOfTheirOwn) {
  Sandbox other;
  X11Session::Options bare;
  bare.windowManager = false;
  X11Session second(other, bare);
  ASSERT_TRUE(second.started()) << second.error();
  EXPECT_NE(second.display(), session->display());

  const std::string w = startProbe();
  ASSERT_FALSE(w.empty());
  EXPECT_TRUE(second.windows(windowNamed("^X11 Probe$")).empty());
  const std::string png = session->grab("probe", w);
  ASSERT_FALSE(png.empty());
  QImage shot(QString::fromStdString(png));
  ASSERT_FALSE(shot.isNull());
  const WindowGeometry g = session->geometry(w);
  EXPECT_EQ(shot.width(), g.width);
  EXPECT_EQ(shot.height(), g.height);
  // The window's place on the screen is where the screen shows it (below
  const QImage screen(QString::fromStdString(session->grab("screen")));
  ASSERT_FALSE(screen.isNull());
  // the window manager's title bar, counted once); only the field's
  // blinking caret may differ between the two grabs.
  EXPECT_GT(g.y, 0);
  const QImage there = screen.copy(g.x, g.y, g.width, g.height).convertToFormat(QImage::Format_RGB32);
  const QImage window = shot.convertToFormat(QImage::Format_RGB32);
  int differing = 0;
  for (int y = 0; y < window.height(); ++y)
    for (int x = 0; x < window.width(); ++x) differing += there.pixel(x, y) != window.pixel(x, y);
  EXPECT_LE(differing, g.width * g.height / kWindowPixelsPerCaretPixel) << differing << " pixels differ";
}

// A program that starts one of its own in a session of its own, as a helper
// that outlives its client is started, and ends: the helper goes with the
// test's session too, where a session of another test keeps its own.
TEST_F(X11Kit, WhatALaunchedProgramStartedApartEndsWithTheSession) {
  Sandbox other;
  X11Session::Options bare;
  bare.windowManager = false;
  auto second = std::make_unique<X11Session>(other, bare);
  ASSERT_TRUE(second->started()) << second->error();
  // Each writes its helper's process id; the helper sleeps in a session of its own.
  const char* script = "setsid sleep 60 & echo $! > \"$0\"";
  std::vector<pid_t> helpers;
  for (auto [x, box] : {std::pair{session.get(), &sandbox}, std::pair{second.get(), &other}}) {
    const std::string written = box->path("helper.pid");
    const pid_t starter = x->launch("/bin/sh", {"-c", script, written});
    ASSERT_NE(starter, 0);
    ASSERT_TRUE(x->waitForExit(starter, 10s).has_value());
    ASSERT_TRUE(waitUntil([&] { return !readAll(written).empty(); }, 10s));
    helpers.push_back(static_cast<pid_t>(std::stol(readAll(written))));
  }
  // Alive and no zombie waiting to be reaped. (Its environment is no sure
  // sign: it reads empty for the moment a process spends inside exec.)
  auto runs = [](pid_t pid) {
    const std::string stat = readAll("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name = stat.rfind(')');
    return ::kill(pid, 0) == 0 && name != std::string::npos && name + 2 < stat.size() && stat[name + 2] != 'Z';
  };
  ASSERT_TRUE(runs(helpers[0]) && runs(helpers[1]));
  second.reset();
  EXPECT_FALSE(runs(helpers[1]));
  EXPECT_TRUE(runs(helpers[0]));  // the first session's stays while it runs
  session.reset();
  EXPECT_FALSE(runs(helpers[0]));
}

// Waits of one budget: each has at most what is left, however long its own
// cap; one that comes in time is told so even with nothing left, and the
// first that failed is the one named.
TEST(WaitBudgetTest, AWaitEndsWithTheBudgetAndTheFirstFailedIsNamed) {
  constexpr auto kBudget = 300ms;
  // Far beyond the budget: a wait that took its own cap would show.
  constexpr auto kCap = 30s;
  WaitBudget waits(kBudget);
  EXPECT_EQ(waits.left(10ms), 10ms);
  EXPECT_TRUE(waits.until("at once", [] { return true; }, kCap));
  EXPECT_EQ(waits.failed(), "");
  const auto began = std::chrono::steady_clock::now();
  EXPECT_FALSE(waits.until("never", [] { return false; }, kCap, 10ms));
  EXPECT_LT(std::chrono::steady_clock::now() - began, kCap / 2);
  EXPECT_EQ(waits.left(kCap), 0ms);
  EXPECT_EQ(waits.failed().rfind("never did not end", 0), 0u) << waits.failed();
  EXPECT_TRUE(waits.until("already there", [] { return true; }, kCap));
  EXPECT_FALSE(waits.ended("timed outside", std::chrono::steady_clock::now(), false));
  EXPECT_EQ(waits.failed().rfind("never did not end", 0), 0u) << waits.failed();
}
