// The steps of a print job as a user makes them in the photo-printing
// program on a test's own X server: through the copies window and the
// layout chooser by clicks (by where the windows put their buttons), then
// Ctrl+P and Return in the page setup and the print dialog, whose only
// printer is a PDF file. For the program as the build tree has it and as an
// installed tree has it.
#pragma once

#include "tools/testkit/Sandbox.h"
#include "tools/testkit/X11Session.h"

#include <QColor>
#include <QPoint>

#include <chrono>
#include <string>
#include <sys/types.h>

namespace tessaly::test {

using namespace std::chrono_literals;

// Where the OK buttons are in their windows (with the menu bar above the
// panes).
inline constexpr QPoint kCopiesOk{675, 379};
inline constexpr QPoint kChooserOk{544, 380};
// How long a click's window is waited for before the click is tried again,
// and how long the next window (or a window's picture) may take in all: a
// few seconds on a loaded two-processor run, and tens of seconds when the
// whole suite runs beside other builds.
inline constexpr auto kClickAnswerWithin = 3s;
inline constexpr auto kNextWindowWithin = 60s;

class TessalyWindows {
 public:
  TessalyWindows(suite::test::X11Session& session, const suite::test::Sandbox& sandbox)
      : session_(session), sandbox_(sandbox) {}

  // Moves the window to the screen's top left and clicks a point of it.
  bool clickAt(const std::string& window, QPoint at);
  // Whether the copies window's first picture box shows a picture of
  // tessaly::test::picture (blue ones here), read from a grab of the window.
  bool firstPictureShown(const std::string& copies, const std::string& grabName);
  static bool blue(const QColor& c) { return c.blue() - c.red() > 100; }
  // Through the copies window's OK and the chooser's OK (A4 1-up), by where
  // the windows put them: the layout window. OK is pressed once the job's
  // first picture shows, since it waits for the whole job, and on a loaded
  // machine the picture may be proved seconds after the window is up.
  std::string openLayoutWindow();
  // Clicks `at` in `window` until the window named `next` shows, since a
  // click that comes while a window still lays itself out goes nowhere, and
  // on a loaded machine the next window may take seconds to draw.
  std::string clickUntilShown(const std::string& window, QPoint at, const std::string& next);
  // Ctrl+P, then Return in the page setup and in the print dialog (its only
  // printer a PDF file); the PDF once it is whole, "" when it never is.
  std::string printWithKeys(const std::string& layout, pid_t pid);

 private:
  suite::test::X11Session& session_;
  const suite::test::Sandbox& sandbox_;
};

}  // namespace tessaly::test
