// Trigly's settings window driven with real keys: opened from its status
// icon's menu in the tray, closed with Ctrl+W.
#include "tools/realkeys/RealKeys.h"

#include <thread>

namespace realkeys {
namespace {

class TriglyKeys : public RealKeysTest {
 protected:
  bool wantsTray() const override { return true; }
};

TEST_F(TriglyKeys, CtrlWClosesTheSettingsWindow) {
  program = session->launch("Trigly", {}, testScanner());
  ASSERT_NE(program, 0);
  ASSERT_TRUE(session->openStatusIconMenu("Trigly")) << session->errorOutput(program);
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
