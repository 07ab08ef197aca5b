// Trigly as a user meets it on a private X server: started before the
// desktop's tray, it opens its settings window with the project menu in it,
// and its icon appears once a tray does; a second start brings the running
// one forward and ends.
#include "tools/testkit/X11Session.h"

#include <gtest/gtest.h>

#include <thread>

using namespace suite::test;

namespace {

// The tray the desktop starts late: trayer, as the test kit starts it.
const std::vector<std::string> kTrayArgs = {"--edge", "top", "--align", "right", "--widthtype", "pixel",
                                            "--width", "120", "--height", "24"};

class TriglyTrayX11Test : public SandboxTest {};

}  // namespace

TEST_F(TriglyTrayX11Test, WithoutATrayTheWindowOpensAndTheIconComesWithTheTray) {
  X11Session::Options o;
  o.tray = false;
  X11Session x(sandbox, o);
  ASSERT_TRUE(x.started()) << x.error();
  const pid_t trigly = x.launch("Trigly");
  ASSERT_NE(trigly, 0);
  // No tray: the settings window opens, the project menu in its menu bar.
  const std::string window = x.waitForWindow(windowOf(trigly), 30s);
  ASSERT_FALSE(window.empty()) << x.errorOutput(trigly);
  x.grab("no-tray");
  const std::size_t before = x.windows(windowOf(trigly)).size();

  // The tray comes: the icon appears in it.
  ASSERT_NE(x.launch("/usr/bin/trayer", kTrayArgs), 0);
  EXPECT_TRUE(waitUntil([&] { return !x.trayWindow().empty(); }, 20s));
  EXPECT_TRUE(waitUntil([&] { return x.windows(windowOf(trigly)).size() > before; }, 20s))
      << "no icon window of Trigly after the tray came";
  x.grab("tray-later");

  // A second start ends at once and the running one comes forward.
  // Another program's window over it has the keyboard first.
  const pid_t cover = x.launch("/usr/bin/xmessage", {"-geometry", "1200x850+0+30", "another program"});
  const std::string coverWindow = x.waitForWindow(windowOfClass("Xmessage"), 20s);
  ASSERT_NE(cover, 0);
  ASSERT_FALSE(coverWindow.empty());
  ASSERT_TRUE(x.activate(coverWindow));
  const pid_t second = x.launch("Trigly");
  ASSERT_NE(second, 0);
  EXPECT_EQ(x.waitForExit(second, 20s), 0);
  EXPECT_TRUE(waitUntil([&] { return x.focusedWindow() == window; }, 10s)) << x.focusedWindow() << " " << window;
  x.grab("brought-forward");
  EXPECT_TRUE(x.running(trigly));
}

TEST_F(TriglyTrayX11Test, WithATrayOnlyTheIconIsShown) {
  X11Session::Options o;
  o.tray = true;
  X11Session x(sandbox, o);
  ASSERT_TRUE(x.started()) << x.error();
  const pid_t trigly = x.launch("Trigly");
  ASSERT_NE(trigly, 0);
  ASSERT_TRUE(waitUntil([&] { return !x.windows(windowOf(trigly)).empty(); }, 30s)) << x.errorOutput(trigly);
  // Past the time a missing tray is waited for, still only the icon.
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(x.windows(windowOf(trigly)).size(), 1u);
  x.grab("tray-first");
}
