// The viewer as a user meets it, on a private X server with real keys and
// clicks: a file given on the command line is shown, a click on a stamp
// selects it and Delete removes it, the save keeps the picture's bytes,
// Open Files… with a change unsaved asks before the file is left, and the
// support page's command says in an alert why it cannot open one.
#include "apps/vistrel/core/VtUtility.h"
#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/canvas/VtPlacedAnnotations.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/imageio/ImageIO.h"
#include "tools/testkit/Grab.h"
#include "tools/testkit/X11Session.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <thread>

using namespace suite::test;

namespace {

constexpr int kPageWidth = 600, kPageHeight = 400;
// A stamp's red, and how near a grabbed pixel must be to count as it.
const QColor kStampRed(255, 0, 0);
constexpr int kRedTolerance = 60;
// How long a key's window is given to close before the key is pressed again,
// and how long it may take in all.
constexpr auto kKeyAnswerWithin = 3s;
constexpr auto kClosedWithin = 60s;
// Between the keys that walk the menu bar: time for each menu to come up.
constexpr auto kMenuKeyPause = 300ms;

// The box of the stamp's red pixels in a grab (empty when none).
QRect redBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - kStampRed.red()) < kRedTolerance && c.green() < kRedTolerance && c.blue() < kRedTolerance)
        box |= QRect(x, y, 1, 1);
    }
  return box;
}

class VistrelX11Test : public SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(qxZelInit(nullptr), 0);
    page = sandbox.path("page.png");
    suite::imageio::WriteOptions o;
    o.dpiWidth = o.dpiHeight = 72;
    ASSERT_TRUE(suite::imageio::writeImage(
        page, suite::imageio::Bitmap{kPageWidth, kPageHeight,
                                     std::vector<std::uint32_t>(kPageWidth * kPageHeight, 0xFFFFFFFFu)},
        o));
    before = readAll(page);
    // A red stamp stored for the page as the viewer stores one, in the
    // viewer's own settings folder under the sandbox's home.
    std::filesystem::create_directories(VtUtility::vistrelSettingFolder());
    {
      VtWindowController window{VtUtility::vistrelSettingFolder(), false};
      window.accept = [](const std::string&) { return true; };
      window.awakeFromNib();
      window.buildVtFileList({page}, false, 2);
      auto stamp = std::make_shared<AnnotationStampObject>();
      stamp->setOriginalStampRect({150, 120, 300, 160});
      stamp->setStampType(1);
      stamp->setStampText("PAID");
      stamp->setStampTextFont({"DejaVu Sans", 96});
      stamp->setStampTextColor({1, 0, 0, 1});
      VtImageView& canvas = window.imagePageController()->vtImageView();
      canvas.list(VtListKind::stamp).items.push_back(stamp);
      canvas.recordAnnotationStep(kVtStampAddedStep, 0);
      window.saveCurrentFile(false);
      ASSERT_EQ(stampsStored(window), 1u);
    }
    qxZelTerm();
    session = std::make_unique<X11Session>(sandbox);
    ASSERT_TRUE(session->started()) << session->error();
  }
  static std::size_t stampsStored(VtWindowController& w) {
    return w.imagePageController()->vtImageView().list(VtListKind::stamp).items.size();
  }
  // The stamps the viewer's database holds for the page, read as a new window would.
  std::size_t stampsStoredNow() {
    EXPECT_EQ(qxZelInit(nullptr), 0);
    VtWindowController window{VtUtility::vistrelSettingFolder(), false};
    window.accept = [](const std::string&) { return true; };
    window.awakeFromNib();
    window.buildVtFileList({page}, false, 2);
    const std::size_t n = stampsStored(window);
    qxZelTerm();
    return n;
  }
  QImage grab(const std::string& name) { return QImage(QString::fromStdString(session->grab(name, main))); }
  // Starts the viewer on the page and waits until its stamp is drawn.
  bool start() {
    viewer = session->launch("Vistrel", {page});
    main = session->waitForWindow(windowNamed("Vistrel"));
    if (main.empty() || !session->activate(main)) return false;
    return waitUntil([&] { return !redBox(grab("shown")).isEmpty(); }, 20s);
  }
  // Started, the stamp clicked (on its own point `dx` right of its centre,
  // since a pointer moved where it already is never reports the move) and
  // the key pressed: whether the stamp went. `stamp` is where it was drawn.
  bool clickStampAndPress(const std::string& keys, int dx = 0) {
    const WindowGeometry g = session->geometry(main);
    return session->click(g.x + stamp.center().x() + dx, g.y + stamp.center().y()) && session->key(keys) &&
           waitUntil([&] { return redBox(grab("deleted")).isEmpty(); }, 10s);
  }
  // Open Files… by its key, `path` typed into the panel and chosen: whether
  // another window of the viewer's then comes up in the panel's place (the
  // question or the alert), grabbed as `name`.
  bool openFilesBringsAWindow(const std::string& path, const std::string& name) {
    if (!session->key("ctrl+o") || !waitUntil([&] { return session->windows(windowOf(viewer)).size() >= 2; }, 10s))
      return false;
    const auto panel = session->windows(windowOf(viewer));
    if (!session->type(path) || !session->key("Return")) return false;
    const bool shown = waitUntil(
        [&] {
          const auto now = session->windows(windowOf(viewer));
          return now.size() >= 2 && now != panel;
        },
        10s);
    session->grab(name);
    return shown;
  }
  // The one window left once the key, pressed in what came up, has closed
  // it. The window is given the keyboard first, and the key is pressed again
  // while it stays: a key that comes while the window still takes the focus
  // under a loaded run goes to the window below it, or nowhere.
  bool closedWith(const std::string& keys) {
    const auto onlyMain = [&] { return session->windows(windowOf(viewer)).size() == 1; };
    return waitUntil(
        [&] {
          for (const std::string& w : session->windows(windowOf(viewer)))
            if (w != main && session->activate(w)) return session->key(keys) && waitUntil(onlyMain, kKeyAnswerWithin);
          return onlyMain();
        },
        kClosedWithin);
  }
  bool startAndDeleteTheStamp() {
    if (!start()) return false;
    stamp = redBox(grab("with-stamp"));
    return clickStampAndPress("Delete");
  }

  std::string page, before, main;
  QRect stamp;
  std::unique_ptr<X11Session> session;
  pid_t viewer = 0;
};

}  // namespace

TEST_F(VistrelX11Test, AClickedStampGoesWithDeleteAndTheSaveLeavesThePicturesBytes) {
  ASSERT_TRUE(startAndDeleteTheStamp()) << session->errorOutput(viewer);
  // Undo brings it back; Backspace removes it again.
  ASSERT_TRUE(session->key("ctrl+z"));
  EXPECT_TRUE(waitUntil([&] { return !redBox(grab("undone")).isEmpty(); }, 10s));
  EXPECT_TRUE(clickStampAndPress("BackSpace", stamp.width() / 4));
  // Saved: the database lost the stamp, the picture kept every byte.
  ASSERT_TRUE(session->key("ctrl+s"));
  EXPECT_TRUE(waitUntil([&] { return stampsStoredNow() == 0; }, 10s));
  EXPECT_EQ(readAll(page), before);
}

TEST_F(VistrelX11Test, OpenFilesWithAChangeUnsavedAsksBeforeLeavingTheFile) {
  ASSERT_TRUE(startAndDeleteTheStamp()) << session->errorOutput(viewer);
  // Open Files… with the same page chosen: the question comes up over the window.
  EXPECT_TRUE(openFilesBringsAWindow(page, "question"));
  // Cancel: the window stays on the page with its change (the stamp still gone, still stored).
  EXPECT_TRUE(closedWith("Escape"));
  EXPECT_TRUE(redBox(grab("kept")).isEmpty());
  EXPECT_EQ(stampsStoredNow(), 1u);
  EXPECT_EQ(readAll(page), before);
}

TEST_F(VistrelX11Test, AnEmptyFileChosenIsNamedInAnAlertAndThePageStays) {
  ASSERT_TRUE(start()) << session->errorOutput(viewer);
  const std::string empty = sandbox.write("empty.tif", "");
  // The panel goes and the alert comes.
  EXPECT_TRUE(openFilesBringsAWindow(empty, "refused"));
  EXPECT_TRUE(closedWith("Return"));
  // The page and its stamp are still shown; nothing was written.
  EXPECT_FALSE(redBox(grab("after")).isEmpty());
  EXPECT_EQ(readAll(empty), "");
  EXPECT_EQ(readAll(page), before);
}

// Help › Support Web Page with no page set, through the menu bar by its
// keys: an alert says why, names what could not be done, and closes with
// Return; the window stays as it was.
TEST_F(VistrelX11Test, TheSupportPageWithNoneSetSaysWhyInAnAlert) {
  ASSERT_TRUE(start()) << session->errorOutput(viewer);
  const auto alertUp = [&] { return session->windows(windowOf(viewer)).size() >= 2; };
  // The menu bar by Alt, Help as the last of its menus, its second item; the
  // keys are pressed again while a loaded run lets a key go before its menu is up.
  ASSERT_TRUE(waitUntil(
      [&] {
        if (!session->activate(main)) return false;
        for (const char* k : {"Escape", "Escape", "alt", "Left", "Down", "Down", "Return"}) {
          if (!session->key(k)) return false;
          std::this_thread::sleep_for(kMenuKeyPause);
        }
        return waitUntil(alertUp, kKeyAnswerWithin);
      },
      kClosedWithin))
      << session->grab("no-alert");
  std::string alert;
  for (const std::string& w : session->windows(windowOf(viewer)))
    if (w != main) alert = w;
  session->grab("support-alert", alert);
  EXPECT_NE(session->windowName(alert).find("support web page"), std::string::npos) << session->windowName(alert);
  EXPECT_TRUE(closedWith("Return"));
  EXPECT_FALSE(redBox(grab("after-support")).isEmpty());
  EXPECT_EQ(readAll(page), before);
}

namespace {

// How far a grabbed pixel may be from the window's background and still count as it.
constexpr int kBackgroundTolerance = 12;
// The bottom bar's field and buttons are this tall at least when whole.
constexpr int kBottomWidgetRows = 16;
// The rows at the window's bottom where the bar lies.
constexpr int kBottomBarRows = 30;

bool nearColour(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= kBackgroundTolerance && std::abs(a.green() - b.green()) <= kBackgroundTolerance &&
         std::abs(a.blue() - b.blue()) <= kBackgroundTolerance;
}

// Whether the bottom bar (the path field, the zoom buttons and slider, right
// of the strips) lies whole inside the window's grab: nothing it draws
// reaches the window's bottom row, which shows the window's background, and
// its widgets take their full height above it.
bool bottomBarWhole(const QImage& window) {
  if (window.isNull() || window.height() <= kBottomBarRows) return false;
  const int bottom = window.height() - 1;
  const QColor background = window.pixelColor(window.width() - 2, bottom);
  for (int x = window.width() / 2; x < window.width() - 1; ++x)
    if (!nearColour(window.pixelColor(x, bottom), background)) return false;
  int widgetRows = 0;
  for (int y = bottom - kBottomBarRows + 1; y < bottom; ++y) {
    bool drawn = false;
    for (int x = window.width() / 2; x < window.width() - 1 && !drawn; ++x)
      drawn = !nearColour(window.pixelColor(x, y), background);
    widgetRows += drawn;
  }
  return widgetRows >= kBottomWidgetRows;
}

bool inside(const WindowGeometry& inner, const WindowGeometry& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

struct ScreenCase {
  const char* name;
  int width, height;
};

class VistrelX11ScreenTest : public SandboxTest, public ::testing::WithParamInterface<ScreenCase> {};

}  // namespace

// The window opened on a file shows its toolbar, which takes its height from
// the content: the bottom bar is laid out again above the window's bottom
// edge, and the window with its frame fits the screen's free area, on a
// screen smaller than the window's default size and on a large one.
TEST_P(VistrelX11ScreenTest, TheBottomBarIsWholeAndTheWindowFitsTheScreen) {
  ASSERT_EQ(qxZelInit(nullptr), 0);
  constexpr int kScanWidth = 850, kScanHeight = 1100;
  const std::string page = sandbox.path("scan.png");
  suite::imageio::WriteOptions o;
  o.dpiWidth = o.dpiHeight = 100;
  ASSERT_TRUE(suite::imageio::writeImage(
      page, suite::imageio::Bitmap{kScanWidth, kScanHeight, std::vector<std::uint32_t>(kScanWidth * kScanHeight, 0xFFFFFFFFu)},
      o));
  qxZelTerm();
  X11Session::Options options;
  options.width = GetParam().width;
  options.height = GetParam().height;
  X11Session session(sandbox, options);
  ASSERT_TRUE(session.started()) << session.error();
  const pid_t viewer = session.launch("Vistrel", {page});
  const std::string main = session.waitForWindow(windowNamed("Vistrel"));
  ASSERT_FALSE(main.empty()) << session.errorOutput(viewer);
  const bool whole =
      waitUntil([&] { return bottomBarWhole(QImage(QString::fromStdString(session.grab("window", main)))); }, 20s);
  EXPECT_TRUE(whole) << "see " << sandbox.path("x11/window.png");
  // The window manager frames the window after it is shown; the window then fits itself.
  const WindowGeometry area = session.workArea();
  WindowGeometry frame;
  EXPECT_TRUE(waitUntil([&] { return inside(frame = session.outerGeometry(main), area); }, 10s)) << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height << " in "
                                   << area.x << "," << area.y << " " << area.width << "x" << area.height << session.errorOutput(viewer);
  EXPECT_GT(frame.width, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, VistrelX11ScreenTest,
                         ::testing::Values(ScreenCase{"small", 1024, 600}, ScreenCase{"large", 1920, 1200}),
                         [](const auto& info) { return std::string(info.param.name); });
