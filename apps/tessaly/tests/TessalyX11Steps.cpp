/*
 * Drives the program's windows from outside, by finding them by title, clicking fixed points and
 * sending keys. Steps that lead to a window or a file return its id or path, and an empty string
 * on failure, so a caller has to check before going on. Waiting is done by polling with a time
 * limit, since the program runs as a process of its own.
 */
#include "apps/tessaly/tests/TessalyX11Steps.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tessaly::test {

using namespace suite::test;

namespace {

// A point of the copies window's first picture box, in a grab of the window
// (its menu bar above the panes), where a picture of tessaly::test::picture
// shows its own colour.
constexpr QPoint kFirstPictureBox{74, 148};

}  // namespace

bool TessalyWindows::clickAt(const std::string& window, QPoint at) {
  if (session_.xdotool({"windowmove", "--sync", window, "0", "0"}).exitCode != 0) return false;
  // Read after the move and not taken as 0, 0, because a window manager's frame can shift the
  // contents. With the window at 4, 24 a point 675, 379 is clicked at 679, 403.
  const WindowGeometry g = session_.geometry(window);
  return session_.activate(window) && session_.click(g.x + at.x(), g.y + at.y());
}

bool TessalyWindows::firstPictureShown(const std::string& copies, const std::string& grabName) {
  const QImage shown(QString::fromStdString(session_.grab(grabName, copies)));
  return !shown.isNull() && blue(shown.pixelColor(kFirstPictureBox));
}

std::string TessalyWindows::openLayoutWindow() {
  const std::string copies = session_.waitForWindow(windowNamed("^Print Photos$"));
  if (copies.empty()) return {};
  if (!waitUntil([&] { return firstPictureShown(copies, "copies"); }, kNextWindowWithin, 200ms)) {
    ADD_FAILURE() << "the copies window never showed its picture";
    return {};
  }
  const std::string chooser = clickUntilShown(copies, kCopiesOk, "^Layout Styles$");
  if (chooser.empty()) return {};
  return clickUntilShown(chooser, kChooserOk, "^Print Photos - Layout$");
}

std::string TessalyWindows::clickUntilShown(const std::string& window, QPoint at, const std::string& next) {
  std::string shown;
  int tried = 0, made = 0;
  waitUntil(
      [&] {
        // The window is gone once a click has landed; the next one may still be drawing.
        ++tried;
        // A failed click is counted but does not end the round. In the failure text, made below
        // tried points to clicks that could not be sent, and equal numbers to clicks that brought
        // no window.
        made += clickAt(window, at);
        shown = session_.waitForWindow(windowNamed(next), kClickAnswerWithin);
        return !shown.empty();
      },
      kNextWindowWithin);
  if (shown.empty()) {
    std::string names;
    for (const std::string& w : session_.windows(windowNamed(".")))
      names += " \"" + session_.windowName(w) + "\"";
    ADD_FAILURE() << next << " never showed: " << made << " of " << tried << " clicks made; windows:" << names;
  }
  return shown;
}

std::string TessalyWindows::printWithKeys(const std::string& layout, pid_t pid) {
  if (!session_.activate(layout) || !session_.key("ctrl+p")) return {};
  for (const char* dialog : {"^Page Setup$", "^Print$"}) {
    // The dialogs come one after the other, so the second is looked for once Return has gone to
    // the first.
    const std::string w = session_.waitForWindow(windowNamed(dialog));
    EXPECT_FALSE(w.empty()) << dialog << session_.errorOutput(pid);
    if (w.empty() || !session_.activate(w) || !session_.key("Return")) return {};
  }
  const std::string pdf = sandbox_.path("home/print.pdf");
  // The file can exist while it is still being written; pdfinfo exits with 0 once it can read it
  // as a PDF.
  return waitUntil([&] { return runProgram("/usr/bin/pdfinfo", {pdf}).exitCode == 0; }, 20s) ? pdf : std::string();
}

}  // namespace tessaly::test
