// What the real-key tests of the programs share: a session with a program
// started in it and its window active, pictures to find on the screen, and
// the grabs kept for a person to look at when SUITE_KEEP_GRABS names a folder.
#pragma once

#include "tools/testkit/X11Session.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace realkeys {

using namespace std::chrono_literals;
using suite::test::X11Session;

// The screen the programs run on: large enough for their default windows.
inline constexpr int kScreenWidth = 1600;
inline constexpr int kScreenHeight = 1100;
// How near a pixel must be to a colour to count as it (per channel).
inline constexpr int kColourTolerance = 12;

// Whether a text looks like a message key rather than words: no space, and
// an underscore, a dot, a colon or a capital inside a word.
bool looksLikeKey(const std::string& text);

// Writes a picture of one colour (PNG by the name's extension).
bool writePicture(const std::string& path, const QColor& colour, int width = 200, int height = 150);

// The box of the pixels of `colour` in the picture (empty when none).
QRect findColour(const QImage& image, const QColor& colour, int tolerance = kColourTolerance);

class RealKeysTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Whether the session has a system tray (for a status icon).
  virtual bool wantsTray() const { return false; }

  // A scanner for the program: SANE's folder-of-pictures back end over
  // `pages` pictures; the variables the program needs to reach it.
  std::map<std::string, std::string> testScanner(int pages = 2);

  // Starts `program` and waits for a window whose title matches, then
  // activates it; its id ("" when it did not come).
  std::string start(const std::string& program, const std::string& windowName, const std::vector<std::string>& args = {},
                    const std::map<std::string, std::string>& env = {});
  // The screen now, kept under `name`.
  QImage grab(const std::string& name);
  // Waits until `colour` shows on the screen; its box.
  QRect waitForColour(const QColor& colour, std::chrono::milliseconds timeout = 20s);
  // Clicks the middle of a box of the screen.
  bool clickAt(const QRect& box);
  // Keys on the focused widget, then a short pause for the program to act.
  void press(const std::string& keys);
  // Opens the menu bar's menu `index` (0 the first) of the active window
  // from the keyboard, as Alt and the arrow keys do.
  void openMenu(int index);
  // The message keys the program looked up so far that its strings lack
  // and that read as keys, not words ("RotationMsg", "OK_BUTTON",
  // "ScanDestination.0"; not "JPEG" or "72 dpi"): raw keys it could have shown.
  std::string rawKeys() const;

  std::unique_ptr<X11Session> session;
  pid_t program = 0;
  std::string window;
};

}  // namespace realkeys
