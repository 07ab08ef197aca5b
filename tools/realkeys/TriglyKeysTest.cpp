// Trigly's settings window driven with real keys: opened from its status
// icon's menu in the tray, closed with Ctrl+W.
#include "tools/realkeys/RealKeys.h"

#include <thread>

namespace realkeys {
namespace {

// Where the status icon sits: the tray's right end, half its height in.
constexpr int kIconInset = 12;
constexpr int kMenuTallerThan = 3;

class TriglyKeys : public RealKeysTest {
 protected:
  bool wantsTray() const override { return true; }

  // Right-clicks the status icon until its menu opens (the icon comes a
  // moment after the program starts).
  bool openStatusMenu() {
    const suite::test::WindowGeometry tray = session->geometry(session->trayWindow());
    // The icon and its tooltip are windows of the program's too: the menu is
    // the one taller than the tray.
    auto menuShown = [&] {
      for (const std::string& w : session->windows(suite::test::windowOfClass("Trigly")))
        if (session->geometry(w).height > kMenuTallerThan * tray.height) return true;
      return false;
    };
    return suite::test::waitUntil(
        [&] {
          // Onto the icon and click at once: the tooltip that comes after a
          // moment's rest would take the click.
          session->click(tray.x + tray.width - kIconInset, tray.y + tray.height / 2, 3);
          if (suite::test::waitUntil(menuShown, 2s)) return true;
          session->key("Escape");
          session->moveTo(tray.x - kIconInset, tray.y + kMenuTallerThan * tray.height);
          return false;
        },
        20s, 200ms);
  }
};

TEST_F(TriglyKeys, CtrlWClosesTheSettingsWindow) {
  program = session->launch("Trigly", {}, testScanner());
  ASSERT_NE(program, 0);
  ASSERT_TRUE(openStatusMenu()) << session->errorOutput(program);
  // From the top the menu's Up goes round to Quit, then to the preferences.
  press("Up");
  press("Up");
  press("Return");
  const std::string settings = session->waitForWindow(suite::test::windowNamed("^Trigly Preferences$"), 20s);
  ASSERT_FALSE(settings.empty()) << session->errorOutput(program);
  ASSERT_TRUE(session->activate(settings));
  grab("settings-window");
  press("ctrl+w");
  EXPECT_TRUE(session->waitForNoWindow(suite::test::windowNamed("^Trigly Preferences$")));
  // The window closed; the program goes on in the tray.
  EXPECT_TRUE(session->running(program));
  EXPECT_EQ(rawKeys(), "");
}

}  // namespace
}  // namespace realkeys
