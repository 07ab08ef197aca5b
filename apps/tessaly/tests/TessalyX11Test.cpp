// The program as a user meets it, on an X server of the test's own with a
// window manager: the pictures left out are named in one alert at start-up;
// Ctrl+P in the layout window, Return in the page setup and the print
// dialogs (printing to a PDF file, the only printer there is) print a phone
// photo upright. The copies window and the layout chooser are passed through
// with clicks; the keys, dialogs and alert are the real ones.
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "platform/files/Files.h"
#include "tools/testkit/QtApplication.h"
#include "tools/testkit/X11Session.h"

#include <QGuiApplication>
#include <QImage>
#include <QTransform>

#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace suite::test;
using namespace tessaly::test;

namespace {

// Where the OK buttons are in their windows (with the menu bar above the
// panes).
constexpr QPoint kCopiesOk{675, 379};
constexpr QPoint kChooserOk{544, 380};
constexpr QPoint kLayoutPopup{271, 52};
constexpr QPoint kCopiesSetAll{675, 115};
constexpr QPoint kCopiesCancel{675, 456};
// The Set All dialog's height: its panes'.
constexpr int kSetAllHeight = 130;
// Points of the copies window's first and last picture boxes, in a grab of
// the window (its menu bar above the panes), where a picture of
// tessaly::test::picture shows its own colour.
constexpr QPoint kFirstPictureBox{74, 148};
constexpr QPoint kLastPictureBox{494, 424};
// How long a click's window is waited for before the click is tried again,
// and how long the next window (or a window's picture) may take in all: a
// few seconds on a loaded two-processor run, and tens of seconds when the
// whole suite runs beside other builds.
constexpr auto kClickAnswerWithin = 3s;
constexpr auto kNextWindowWithin = 60s;

class TessalyX11Test : public SandboxTest {
 protected:
  static void SetUpTestSuite() {
    // This process only writes the pictures; the program gets the display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ensureApplication<QGuiApplication>();
  }
  void SetUp() override {
    session = std::make_unique<X11Session>(sandbox);
    ASSERT_TRUE(session->started()) << session->error();
  }
  // Moves the window to the screen's top left and clicks a point of it.
  bool clickAt(const std::string& window, QPoint at) {
    if (session->xdotool({"windowmove", "--sync", window, "0", "0"}).exitCode != 0) return false;
    const WindowGeometry g = session->geometry(window);
    return session->activate(window) && session->click(g.x + at.x(), g.y + at.y());
  }
  // Whether the copies window's first picture box shows a picture of
  // tessaly::test::picture (blue ones here), read from a grab of the window.
  bool firstPictureShown(const std::string& copies, const std::string& grabName) {
    const QImage shown(QString::fromStdString(session->grab(grabName, copies)));
    return !shown.isNull() && blue(shown.pixelColor(kFirstPictureBox));
  }
  static bool blue(const QColor& c) { return c.blue() - c.red() > 100; }
  // Through the copies window's OK and the chooser's OK (A4 1-up), by where
  // the windows put them: the layout window. OK is pressed once the job's
  // one picture shows, since it waits for the whole job, and on a loaded
  // machine the picture may be proved seconds after the window is up.
  std::string openLayoutWindow() {
    const std::string copies = session->waitForWindow(windowNamed("^Print Photos$"));
    if (copies.empty()) return {};
    if (!waitUntil([&] { return firstPictureShown(copies, "copies"); }, kNextWindowWithin, 200ms)) {
      ADD_FAILURE() << "the copies window never showed its picture";
      return {};
    }
    const std::string chooser = clickUntilShown(copies, kCopiesOk, "^Layout Styles$");
    if (chooser.empty()) return {};
    return clickUntilShown(chooser, kChooserOk, "^Print Photos - Layout$");
  }
  // Clicks `at` in `window` until the window named `next` shows, since a
  // click that comes while a window still lays itself out goes nowhere, and
  // on a loaded machine the next window may take seconds to draw.
  std::string clickUntilShown(const std::string& window, QPoint at, const std::string& next) {
    std::string shown;
    int tried = 0, made = 0;
    waitUntil(
        [&] {
          // The window is gone once a click has landed; the next one may still be drawing.
          ++tried;
          made += clickAt(window, at);
          shown = session->waitForWindow(windowNamed(next), kClickAnswerWithin);
          return !shown.empty();
        },
        kNextWindowWithin);
    if (shown.empty()) {
      std::string names;
      for (const std::string& w : session->windows(windowNamed(".")))
        names += " \"" + session->windowName(w) + "\"";
      ADD_FAILURE() << next << " never showed: " << made << " of " << tried << " clicks made; windows:" << names;
    }
    return shown;
  }
  // Ctrl+P, then Return in the page setup and in the print dialog (its only
  // printer a PDF file); the PDF once it is whole, "" when it never is.
  std::string printWithKeys(const std::string& layout, pid_t pid) {
    if (!session->activate(layout) || !session->key("ctrl+p")) return {};
    for (const char* dialog : {"^Page Setup$", "^Print$"}) {
      const std::string w = session->waitForWindow(windowNamed(dialog));
      EXPECT_FALSE(w.empty()) << dialog << session->errorOutput(pid);
      if (w.empty() || !session->activate(w) || !session->key("Return")) return {};
    }
    const std::string pdf = sandbox.path("home/print.pdf");
    return waitUntil([&] { return runProgram("/usr/bin/pdfinfo", {pdf}).exitCode == 0; }, 20s) ? pdf : std::string();
  }
  std::unique_ptr<X11Session> session;
};

}  // namespace

TEST_F(TessalyX11Test, APhonePhotoPrintsUprightThroughTheRealWindowAndLeftOutPicturesAreNamed) {
  const QImage upright = picture(300, 400, QColor(40, 120, 220));
  const std::string photo = writeTurnedJpeg(sandbox.path("Pictures/phone.jpg"), upright, 6);
  const std::string huge = writeJpegClaiming(sandbox.path("Pictures/huge.jpg"), 20000, 20000);
  writeHandOff(handOffPath(), std::vector<std::string>{photo, sandbox.path("Pictures/gone.jpg"), huge});
  // No printers: the machine's scheduler is never asked.
  const pid_t pid = session->launch("Tessaly", {}, {{"CUPS_SERVER", sandbox.path("no-scheduler.sock")}});
  ASSERT_NE(pid, 0);

  const std::string alert = session->waitForWindow(windowNamed("^Could not open these pictures"));
  ASSERT_FALSE(alert.empty()) << session->errorOutput(pid);
  ASSERT_TRUE(session->activate(alert));
  EXPECT_FALSE(session->grab("left-out", alert).empty());
  ASSERT_TRUE(session->key("Return"));
  ASSERT_TRUE(session->waitForNoWindow(windowNamed("^Could not open these pictures")));

  const std::string layout = openLayoutWindow();
  ASSERT_FALSE(layout.empty());
  const std::string pdf = printWithKeys(layout, pid);
  ASSERT_FALSE(pdf.empty());

  const auto render = runProgram("/usr/bin/pdftoppm", {"-r", "100", "-f", "1", "-l", "1", "-png", pdf, sandbox.path("page")});
  ASSERT_EQ(render.exitCode, 0) << render.err;
  const QImage page(QString::fromStdString(sandbox.path("page-1.png")));
  ASSERT_FALSE(page.isNull());
  int left = page.width(), top = page.height(), right = -1, bottom = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 240)
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
  ASSERT_GT(right, left);
  const QImage block = page.copy(QRect(QPoint(left, top), QPoint(right, bottom))).convertToFormat(QImage::Format_RGB32);
  const QImage want = upright.scaled(block.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_RGB32);
  const double r = greyCorrelation(block, want);
  std::printf("printed block against the photo turned by its orientation: correlation %.3f\n", r);
  EXPECT_GE(r, 0.9);

  ASSERT_TRUE(session->activate(layout));
  ASSERT_TRUE(session->key("ctrl+q"));
  EXPECT_TRUE(session->waitForExit(pid, 20s).has_value());
}

// A Letter layout chosen in the layout window's pop-up (by typing its first
// letter) prints on Letter pages, its block centred on them.
TEST_F(TessalyX11Test, ALetterLayoutPrintsOnLetterPagesCentred) {
  // A picture of the shape of the shipped Letter 1-up cell, so that it fills it.
  writeHandOff(handOffPath(), std::vector<std::string>{writePicture(sandbox.path("Pictures/tall.png"), 392, 515,
                                                                    QColor(30, 60, 210))});
  const pid_t pid = session->launch("Tessaly", {}, {{"CUPS_SERVER", sandbox.path("no-scheduler.sock")}});
  ASSERT_NE(pid, 0);
  const std::string layout = openLayoutWindow();
  ASSERT_FALSE(layout.empty()) << session->errorOutput(pid);
  ASSERT_TRUE(clickAt(layout, kLayoutPopup));
  ASSERT_TRUE(session->key("Escape"));  // the list the click opened; the pop-up keeps the focus
  ASSERT_TRUE(session->type("L"));
  const std::string pdf = printWithKeys(layout, pid);
  ASSERT_FALSE(pdf.empty());
  const auto info = runProgram("/usr/bin/pdfinfo", {pdf});
  EXPECT_NE(info.out.find("612 x 792 pts (letter)"), std::string::npos) << info.out;
  constexpr double kDpi = 150, kMarginMM = 10, kToleranceMM = 0.5;
  const auto render = runProgram("/usr/bin/pdftoppm", {"-r", "150", "-f", "1", "-l", "1", "-png", pdf, sandbox.path("page")});
  ASSERT_EQ(render.exitCode, 0) << render.err;
  const QImage page(QString::fromStdString(sandbox.path("page-1.png")));
  ASSERT_FALSE(page.isNull());
  int left = page.width(), right = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 200) left = std::min(left, x), right = std::max(right, x + 1);
  ASSERT_GT(right, left);
  const double pxPerMM = kDpi / 25.4;
  // Centred across the page: the layout's 10 mm on either side.
  EXPECT_NEAR(left / pxPerMM, kMarginMM, kToleranceMM);
  EXPECT_NEAR((page.width() - right) / pxPerMM, kMarginMM, kToleranceMM);
  ASSERT_TRUE(session->activate(layout));
  ASSERT_TRUE(session->key("ctrl+q"));
  EXPECT_TRUE(session->waitForExit(pid, 20s).has_value());
}

// The copies window is up and answers while the pictures are still being
// proved: with the program held to one processor, a hundred and fifty large
// pictures take far longer to prove than a click on Set All takes to open
// its dialog, and Cancel ends the program at once, mid-way.
TEST_F(TessalyX11Test, TheCopiesWindowAnswersWhilePicturesAreStillArriving) {
  constexpr int kPictures = 150;
  constexpr auto kAnswerWithin = 5s;
  const std::string first = writePicture(sandbox.path("Pictures/photo0.png"), 4000, 3000, QColor(20, 40, 230));
  std::vector<std::string> paths{first};
  for (int i = 1; i < kPictures; ++i) {
    paths.push_back(sandbox.path("Pictures/photo" + std::to_string(i) + ".png"));
    ASSERT_EQ(::link(first.c_str(), paths.back().c_str()), 0);
  }
  writeHandOff(handOffPath(), paths);
  // One processor of those this test may use, for the program and its workers.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int cpu = 0;
  while (!CPU_ISSET(cpu, &allowed)) ++cpu;
  const auto launched = std::chrono::steady_clock::now();
  const pid_t pid = session->launch("/usr/bin/taskset", {"-c", std::to_string(cpu), buildDir() + "/bin/Tessaly"},
                                    {{"CUPS_SERVER", sandbox.path("no-scheduler.sock")}});
  ASSERT_NE(pid, 0);
  const std::string copies = session->waitForWindow(windowNamed("^Print Photos$"));
  ASSERT_FALSE(copies.empty()) << session->errorOutput(pid);
  std::printf("copies window up %.2f s after the start\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count());

  const auto clicked = std::chrono::steady_clock::now();
  ASSERT_TRUE(clickAt(copies, kCopiesSetAll));
  const std::string setAll = session->waitForWindow(windowNamed("^Set All$"), kAnswerWithin);
  ASSERT_FALSE(setAll.empty()) << "Set All did not answer while the pictures came";
  std::printf("Set All open %.2f s after the click\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count());
  // Not all pictures are there while Set All is open: the last box is empty.
  const QImage early(QString::fromStdString(session->grab("copies-set-all", copies)));
  ASSERT_FALSE(early.isNull());
  EXPECT_FALSE(blue(early.pixelColor(kLastPictureBox))) << "all pictures were there already";
  // A dialog of its panes alone, with no menu bar above them; Return in its
  // field presses OK.
  EXPECT_EQ(session->geometry(setAll).height, kSetAllHeight);
  ASSERT_TRUE(session->activate(setAll));
  ASSERT_TRUE(session->key("ctrl+a"));
  ASSERT_TRUE(session->type("5"));
  ASSERT_TRUE(session->key("Return"));
  ASSERT_TRUE(session->waitForNoWindow(windowNamed("^Set All$"), kAnswerWithin));

  // The pictures fill in.
  ASSERT_TRUE(waitUntil([&] { return firstPictureShown(copies, "copies-arriving"); }, 30s, 300ms))
      << "the first picture never came";
  std::printf("first picture shown %.2f s after the start\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count());

  ASSERT_TRUE(clickAt(copies, kCopiesCancel));
  EXPECT_EQ(session->waitForExit(pid, 20s), std::optional<int>(0)) << session->errorOutput(pid);
}
