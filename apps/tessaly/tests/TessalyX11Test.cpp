// The program as a user meets it, on an X server of the test's own with a
// window manager: the pictures left out are named in one alert at start-up;
// Ctrl+P in the layout window, Return in the page setup and the print
// dialogs (printing to a PDF file, the only printer there is) print a phone
// photo upright. The copies window and the layout chooser are passed through
// with clicks; the keys, dialogs and alert are the real ones.
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "apps/tessaly/tests/TessalyX11Steps.h"
#include "platform/files/Files.h"
#include "tools/testkit/QtApplication.h"
#include "tools/testkit/X11Session.h"

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QTransform>

#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace suite::test;
using namespace tessaly::test;

namespace {

// Where the buttons are in their windows (with the menu bar above the
// panes).
constexpr QPoint kLayoutPopup{271, 52};
constexpr QPoint kCopiesSetAll{675, 115};
constexpr QPoint kCopiesCancel{675, 456};
constexpr QPoint kLayoutTitle{619, 200};
constexpr QPoint kLayoutAddPicture{619, 536};
// The layout window's Print button, in a grab of the window.
constexpr QRect kLayoutPrint{594, 618, 90, 24};
// A point of the layout window's second strip thumbnail, in a grab of the
// window, where a picture of tessaly::test::picture shows its own colour.
constexpr QPoint kSecondThumbnail{308, 545};
// The Set All dialog's height: its panes'.
constexpr int kSetAllHeight = 130;
// A point of the copies window's last picture box, in a grab of the window
// (its menu bar above the panes), where a picture of tessaly::test::picture
// shows its own colour.
constexpr QPoint kLastPictureBox{494, 424};

// Pixels that differ between two grabs of a dialog when a word is typed in
// its field: far more than a blinking text cursor makes.
constexpr int kTextPixels = 60;
// Pixels of a push button that differ between its greyed and its usable
// look: its label's.
constexpr int kGreyedPixels = 40;

// The pixels that differ between two grabs of one size (all of them when
// the sizes differ).
int differingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return std::max(a.width() * a.height(), b.width() * b.height());
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// A window's grab once it has painted and holds still: a window just
// mapped shows its bare background, or is still being sized, for a moment
// on a loaded machine. The last grab when it never settles within the time.
QImage settledGrab(X11Session& session, const std::string& name, const std::string& window) {
  constexpr auto kSettleWithin = 5s;
  QImage last;
  bool settled = false;
  waitUntil(
      [&] {
        const QImage now(QString::fromStdString(session.grab(name, window)));
        const bool painted = !now.isNull() && now.pixel(0, 0) != now.pixel(now.width() / 2, now.height() / 2);
        settled = painted && !last.isNull() && differingPixels(now, last) == 0;
        last = now;
        return settled;
      },
      kSettleWithin, 100ms);
  return last;
}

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
    steps = std::make_unique<TessalyWindows>(*session, sandbox);
  }
  std::unique_ptr<X11Session> session;
  std::unique_ptr<TessalyWindows> steps;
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

  const std::string layout = steps->openLayoutWindow();
  ASSERT_FALSE(layout.empty());
  const std::string pdf = steps->printWithKeys(layout, pid);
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
  const std::string layout = steps->openLayoutWindow();
  ASSERT_FALSE(layout.empty()) << session->errorOutput(pid);
  ASSERT_TRUE(steps->clickAt(layout, kLayoutPopup));
  ASSERT_TRUE(session->key("Escape"));  // the list the click opened; the pop-up keeps the focus
  ASSERT_TRUE(session->type("L"));
  const std::string pdf = steps->printWithKeys(layout, pid);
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
  ASSERT_TRUE(steps->clickAt(copies, kCopiesSetAll));
  const std::string setAll = session->waitForWindow(windowNamed("^Set All$"), kAnswerWithin);
  ASSERT_FALSE(setAll.empty()) << "Set All did not answer while the pictures came";
  std::printf("Set All open %.2f s after the click\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count());
  // Not all pictures are there while Set All is open: the last box is empty.
  const QImage early(QString::fromStdString(session->grab("copies-set-all", copies)));
  ASSERT_FALSE(early.isNull());
  EXPECT_FALSE(TessalyWindows::blue(early.pixelColor(kLastPictureBox))) << "all pictures were there already";
  // A dialog of its panes alone, with no menu bar above them; Return in its
  // field presses OK.
  EXPECT_EQ(session->geometry(setAll).height, kSetAllHeight);
  ASSERT_TRUE(session->activate(setAll));
  ASSERT_TRUE(session->key("ctrl+a"));
  ASSERT_TRUE(session->type("5"));
  ASSERT_TRUE(session->key("Return"));
  ASSERT_TRUE(session->waitForNoWindow(windowNamed("^Set All$"), kAnswerWithin));

  // The pictures fill in.
  ASSERT_TRUE(waitUntil([&] { return steps->firstPictureShown(copies, "copies-arriving"); }, 30s, 300ms))
      << "the first picture never came";
  std::printf("first picture shown %.2f s after the start\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count());

  ASSERT_TRUE(steps->clickAt(copies, kCopiesCancel));
  EXPECT_EQ(session->waitForExit(pid, 20s), std::optional<int>(0)) << session->errorOutput(pid);
}

// A large picture added in the layout window comes in while the window goes
// on answering: with the program held to one processor, the Title dialog
// opens, takes a title that Escape then cancels, and opens again while the
// picture is still being opened; Print is greyed until the picture has
// joined the list; the picture then shows in the strip and Ctrl+P opens
// Page Setup.
TEST_F(TessalyX11Test, TheLayoutWindowAnswersWhileAnAddedPictureComesInAndEscapeCancelsADialog) {
  constexpr auto kAnswerWithin = 5s;
  writeHandOff(handOffPath(), std::vector<std::string>{writePicture(sandbox.path("Pictures/small.png"), 400, 300,
                                                                    QColor(20, 40, 230))});
  writePicture(sandbox.path("home/Documents/big.png"), 6000, 4500, QColor(230, 40, 20));
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int cpu = 0;
  while (!CPU_ISSET(cpu, &allowed)) ++cpu;
  const pid_t pid = session->launch("/usr/bin/taskset", {"-c", std::to_string(cpu), buildDir() + "/bin/Tessaly"},
                                    {{"CUPS_SERVER", sandbox.path("no-scheduler.sock")}});
  ASSERT_NE(pid, 0);
  const std::string layout = steps->openLayoutWindow();
  ASSERT_FALSE(layout.empty()) << session->errorOutput(pid);

  const std::string chooser = steps->clickUntilShown(layout, kLayoutAddPicture, "^Choose a Picture$");
  ASSERT_FALSE(chooser.empty());
  ASSERT_TRUE(session->activate(chooser));
  // The folder is listed a moment after the chooser shows: its one picture
  // is picked by typing its name until Open takes it.
  ASSERT_TRUE(waitUntil(
      [&] {
        if (!session->activate(chooser) || !session->type("big") || !session->key("Return")) return false;
        return session->waitForNoWindow(windowNamed("^Choose a Picture$"), 1s);
      },
      kNextWindowWithin, 200ms));
  const auto chosen = std::chrono::steady_clock::now();
  // Print waits for the picture: the button is greyed while it comes in.
  const QImage arriving(QString::fromStdString(session->grab("layout-arriving", layout)));
  ASSERT_FALSE(arriving.isNull());
  const bool stillArriving = arriving.pixelColor(kSecondThumbnail).red() <= 200;
  const std::string title = steps->clickUntilShown(layout, kLayoutTitle, "^Title$");
  ASSERT_FALSE(title.empty());
  const double answered = std::chrono::duration<double>(std::chrono::steady_clock::now() - chosen).count();
  std::printf("Title dialog open %.2f s after the picture was chosen\n", answered);
  EXPECT_LT(answered, std::chrono::duration<double>(kAnswerWithin).count());
  // The picture is not there yet while the dialog is open.
  const QImage early(QString::fromStdString(session->grab("layout-title", layout)));
  ASSERT_FALSE(early.isNull());
  EXPECT_FALSE(early.pixelColor(kSecondThumbnail).red() > 200) << "the picture was there already";
  // Escape presses the dialog's Cancel: a title typed and then escaped is
  // not kept for the next Title dialog, which opens as empty as the first.
  ASSERT_TRUE(session->activate(title));
  const QImage empty = settledGrab(*session, "title-empty", title);
  ASSERT_TRUE(session->type("Holiday"));
  EXPECT_TRUE(waitUntil(
      [&] {
        const QImage typed(QString::fromStdString(session->grab("title-typed", title)));
        return differingPixels(empty, typed) > kTextPixels;
      },
      kAnswerWithin, 100ms))
      << "the typing never reached the field";
  ASSERT_TRUE(session->key("Escape"));
  ASSERT_TRUE(session->waitForNoWindow(windowNamed("^Title$"), kAnswerWithin)) << "Escape left the dialog open";
  const std::string again = steps->clickUntilShown(layout, kLayoutTitle, "^Title$");
  ASSERT_FALSE(again.empty());
  ASSERT_TRUE(session->activate(again));
  const QImage reopened = settledGrab(*session, "title-again", again);
  EXPECT_LT(differingPixels(empty, reopened), kTextPixels) << "the escaped title was kept";
  ASSERT_TRUE(session->key("Return"));
  ASSERT_TRUE(session->waitForNoWindow(windowNamed("^Title$"), kAnswerWithin));

  ASSERT_TRUE(waitUntil(
      [&] {
        const QImage shown(QString::fromStdString(session->grab("layout-added", layout)));
        const QColor c = shown.isNull() ? QColor() : shown.pixelColor(kSecondThumbnail);
        return c.red() > 200 && c.blue() < 100;
      },
      kNextWindowWithin, 300ms))
      << "the added picture never showed; windows: " << [&] {
           std::string names;
           for (const std::string& w : session->windows(windowNamed(".")))
             names += " \"" + session->windowName(w) + "\"";
           return names;
         }() << session->errorOutput(pid);
  std::printf("added picture shown %.2f s after it was chosen\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - chosen).count());
  ASSERT_TRUE(session->activate(layout));
  const QImage joined(QString::fromStdString(session->grab("layout-joined", layout)));
  ASSERT_FALSE(joined.isNull());
  if (stillArriving) {
    const int changed = differingPixels(arriving.copy(kLayoutPrint), joined.copy(kLayoutPrint));
    std::printf("Print button: %d pixels changed once the picture joined\n", changed);
    EXPECT_GT(changed, kGreyedPixels) << "Print could be pressed while the picture was coming in";
  } else {
    std::printf("the picture had joined before the first grab: Print's greying not seen\n");
  }
  // Once it has joined, Ctrl+P prints again.
  ASSERT_TRUE(session->key("ctrl+p"));
  const std::string setup = session->waitForWindow(windowNamed("^Page Setup$"));
  ASSERT_FALSE(setup.empty()) << "Ctrl+P did nothing after the picture joined" << session->errorOutput(pid);
  ASSERT_TRUE(session->activate(setup));
  ASSERT_TRUE(session->key("Escape"));
  ASSERT_TRUE(session->waitForNoWindow(windowNamed("^Page Setup$"), kAnswerWithin));
  ASSERT_TRUE(session->activate(layout));
  ASSERT_TRUE(session->key("ctrl+q"));
  EXPECT_TRUE(session->waitForExit(pid, 20s).has_value());
}
