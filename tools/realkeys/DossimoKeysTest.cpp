// Dossimo driven with real keys under a private X server: the grid's
// selection, the trash and its undo, renaming and quitting, each checked on
// the files and the screen.
#include "tools/realkeys/RealKeys.h"

#include "tools/testkit/Grab.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace realkeys {
namespace {

namespace fs = std::filesystem;

// The pictures in the user's folder, each of a colour of its own so the test
// finds its cell on the screen.
struct Picture {
  const char* name;
  QColor colour;
};
const Picture kPictures[] = {
    {"red.png", QColor(220, 40, 40)},
    {"green.png", QColor(40, 180, 60)},
    {"blue.png", QColor(40, 60, 220)},
};
// How much lighter than the grid a selected cell's frame is, at least.
constexpr int kSelectedLighter = 15;
// The band of a cell above its picture, where the selection shows.
constexpr int kBandAbove = 12, kBandHeight = 6;
// The toolbar's Acquire label in the main window: greyed while the program
// has not yet heard from its scanner library that there is a scanner (the
// Scan menu's Acquire and Select Source are off then too, and the menu's
// arrows skip them), drawn dark once it has.
const QRect kAcquireLabel{200, 34, 56, 16};
constexpr int kOfferedTextDarkest = 100;

class DossimoKeys : public RealKeysTest {
 protected:
  void SetUp() override {
    RealKeysTest::SetUp();
    if (HasFatalFailure()) return;
    for (const Picture& p : kPictures) ASSERT_TRUE(writePicture(folder() + "/" + p.name, p.colour));
    ASSERT_FALSE(start("Dossimo", "^Dossimo$", {}, testScanner()).empty()) << session->errorOutput(program);
    for (const Picture& p : kPictures) {
      cells.push_back(waitForColour(p.colour));
      ASSERT_FALSE(cells.back().isEmpty()) << p.name << " never showed";
    }
  }

  std::string folder() const { return sandbox.home() + "/Documents/My Dossimo"; }
  std::set<std::string> names(const std::string& dir) const {
    std::set<std::string> n;
    std::error_code ec;
    // The trash's own records are hidden files.
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.path().filename().string()[0] != '.') n.insert(e.path().filename().string());
    return n;
  }
  std::set<std::string> pictureNames() const {
    std::set<std::string> n;
    for (const Picture& p : kPictures) n.insert(p.name);
    return n;
  }
  // A point of the grid below the cells, where a click selects nothing.
  QRect emptyGrid() const {
    const QRect& last = cells.back();
    return QRect(last.right() + 2 * last.width(), last.bottom() + 2 * last.height(), 4, 4);
  }
  // How light the band above each cell's picture is.
  std::vector<int> bands(const QImage& screen) const {
    std::vector<int> out;
    for (const QRect& c : cells)
      out.push_back(qGray(suite::test::meanColour(screen, QRect(c.left(), c.top() - kBandAbove, c.width(), kBandHeight)).rgb()));
    return out;
  }
  bool waitForNames(const std::string& dir, const std::set<std::string>& expected) const {
    return suite::test::waitUntil([&] { return names(dir) == expected; }, 10s);
  }

  std::vector<QRect> cells;
};

TEST_F(DossimoKeys, CtrlASelectsEveryCellDeleteTrashesThemAndCtrlZBringsThemBack) {
  ASSERT_TRUE(clickAt(emptyGrid()));
  const auto before = bands(grab("none-selected"));
  press("ctrl+a");
  const auto after = bands(grab("all-selected"));
  for (std::size_t i = 0; i < cells.size(); ++i)
    EXPECT_GT(after[i], before[i] + kSelectedLighter) << kPictures[i].name << " is not selected";

  press("Delete");
  ASSERT_TRUE(waitForNames(folder(), {})) << "left: " << names(folder()).size();
  const std::string trash = sandbox.home() + "/.config/Ds9Trash";
  EXPECT_EQ(names(trash), pictureNames());

  press("ctrl+z");
  EXPECT_TRUE(waitForNames(folder(), pictureNames()));
  EXPECT_TRUE(names(trash).empty());
}

TEST_F(DossimoKeys, F2StartsARenameOfTheSelectedCell) {
  ASSERT_TRUE(clickAt(emptyGrid()));
  ASSERT_TRUE(clickAt(cells[0]));
  press("F2");
  // The name's field has the focus: Select All is its own, then typing replaces the name.
  press("ctrl+a");
  ASSERT_TRUE(session->type("renamed.png"));
  press("Return");
  EXPECT_TRUE(waitForNames(folder(), {"renamed.png", "green.png", "blue.png"}));
}

TEST_F(DossimoKeys, TheEditMenuShowsItsShortcuts) {
  ASSERT_TRUE(clickAt(emptyGrid()));
  const QImage closed = grab("menu-closed");
  openMenu(2);  // Dossimo, File, Edit
  const QImage open = grab("edit-menu");
  // The menu drops below the menu bar, over the side bar and the grid.
  const QRect below(0, cells[0].top() - 4 * kBandAbove, cells[0].left(), cells[0].height());
  EXPECT_NE(suite::test::meanColour(open, below), suite::test::meanColour(closed, below));
  press("Escape");
  press("Escape");
}

// The Edit menu opened from the keyboard, by Alt+E as Alt and the first
// letter of a menu's title do on this desktop, or by Alt and the arrow keys:
// the grid still counts as the view its commands act on, so the menu's last
// item, Select All, is enabled, Up from the first item reaches it and Return
// selects every cell.
class DossimoEditMenuKeys : public DossimoKeys, public ::testing::WithParamInterface<bool> {};

TEST_P(DossimoEditMenuKeys, OpenFromTheKeyboardItsSelectAllSelectsEveryCell) {
  const bool byLetter = GetParam();
  ASSERT_TRUE(clickAt(emptyGrid()));
  const QImage closed = grab("menu-closed");
  const auto before = bands(closed);
  if (byLetter)
    press("alt+e");
  else
    openMenu(2);  // Dossimo, File, Edit
  const QImage open = grab("edit-menu");
  const QRect below(0, cells[0].top() - 4 * kBandAbove, cells[0].left(), cells[0].height());
  EXPECT_NE(suite::test::meanColour(open, below), suite::test::meanColour(closed, below)) << "no menu dropped";
  press("Up");
  press("Return");
  const auto after = bands(grab("all-selected"));
  for (std::size_t i = 0; i < cells.size(); ++i)
    EXPECT_GT(after[i], before[i] + kSelectedLighter) << kPictures[i].name << " is not selected";
  EXPECT_EQ(rawKeys(), "");
}

INSTANTIATE_TEST_SUITE_P(ByLetterAndByArrows, DossimoEditMenuKeys, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AltE" : "AltAndArrows"; });

TEST_F(DossimoKeys, TheScanSettingsDialogShowsItsTexts) {
  // The Scan menu's items are counted from its first once it offers them all.
  auto acquireOffered = [&] {
    const QImage screen = grab("toolbar");
    const suite::test::WindowGeometry at = session->geometry(window);
    const QRect box = kAcquireLabel.translated(at.x, at.y).intersected(screen.rect());
    int darkest = 255;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) darkest = std::min(darkest, qGray(screen.pixel(x, y)));
    return !box.isEmpty() && darkest < kOfferedTextDarkest;
  };
  ASSERT_TRUE(suite::test::waitUntil(acquireOffered, 60s, 200ms)) << "Acquire is never offered";
  ASSERT_TRUE(clickAt(emptyGrid()));
  openMenu(5);  // Dossimo, File, Edit, View, Document, Scan
  // Acquire, Select Source, Scan Settings: the third item.
  press("Down");
  press("Down");
  press("Return");
  const std::string dialog = session->waitForWindow(suite::test::windowNamed("^Scan Settings"), 20s);
  ASSERT_FALSE(dialog.empty()) << "no scan settings dialog";
  grab("scan-settings");
  EXPECT_EQ(rawKeys(), "");
  press("Escape");
  EXPECT_TRUE(session->waitForNoWindow(suite::test::windowNamed("^Scan Settings")));
}

TEST_F(DossimoKeys, CtrlQQuitsWithThePointerOverTheGrid) {
  ASSERT_TRUE(session->moveTo(cells[1].center().x(), cells[1].center().y()));
  press("ctrl+q");
  EXPECT_EQ(session->waitForExit(program, 15s), 0);
  EXPECT_EQ(rawKeys(), "");
}

TEST_F(DossimoKeys, CtrlQQuitsWithThePointerOverTheSideBar) {
  ASSERT_TRUE(session->moveTo(cells[0].left() / 2, cells[0].bottom()));
  press("ctrl+q");
  EXPECT_EQ(session->waitForExit(program, 15s), 0);
}

}  // namespace
}  // namespace realkeys
