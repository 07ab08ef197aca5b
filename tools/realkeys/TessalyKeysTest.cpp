// Tessaly driven with real keys under a private X server: a picture handed
// over as Dossimo hands it, the copies and the layout chosen with the
// mouse, then Ctrl+P opens the page setup and the print dialog.
#include "tools/realkeys/RealKeys.h"

#include "tools/testkit/Grab.h"

namespace realkeys {
namespace {

const QColor kPicture(192, 64, 64);
// The OK buttons of the copies and layout windows, from their top left
// corners (their layouts are fixed).
constexpr QPoint kCopiesOK(675, 379);
constexpr QPoint kLayoutsOK(544, 380);
// How long a window may take to follow its OK: the layout window draws its
// pictures before it shows, which a machine running many tests at once
// stretches to tens of seconds.
constexpr auto kNextWindowWithin = 60s;

class TessalyKeys : public RealKeysTest {
 protected:
  void SetUp() override {
    RealKeysTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string picture = sandbox.home() + "/Documents/pic.png";
    ASSERT_TRUE(writePicture(picture, kPicture, 300, 200));
    // The hand-off Dossimo writes when the user prints photos.
    sandbox.write("home/.config/TessalyFile.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>1</key><dict>"
                  "<key>filePath</key><string>" + picture + "</string><key>fileName</key><string>pic.png</string>"
                  "<key>fileDate</key><string>2026-12-28</string><key>printFuncType</key><string>P</string>"
                  "</dict></dict></plist>\n");
    // No print server of the machine's: the dialogs list no printer of its.
    ASSERT_FALSE(start("Tessaly", "^Print Photos$", {}, {{"CUPS_SERVER", sandbox.path("no-cups")}}).empty())
        << session->errorOutput(program);
  }
  // Clicks `at` in the window `name` until the window `next` shows (a click
  // that comes while the window still lays itself out goes nowhere); that
  // window's id, or "".
  std::string clickUntil(const std::string& name, QPoint at, const std::string& next) {
    std::string shown;
    suite::test::waitUntil(
        [&] {
          const std::string w = session->waitForWindow(suite::test::windowNamed(name), 5s);
          if (!w.empty() && session->activate(w)) {
            const suite::test::WindowGeometry g = session->geometry(w);
            clickAt(QRect(g.x + at.x(), g.y + at.y(), 1, 1));
          }
          shown = session->waitForWindow(suite::test::windowNamed(next), 3s);
          return !shown.empty();
        },
        kNextWindowWithin, 100ms);
    return shown;
  }
};

TEST_F(TessalyKeys, CtrlPOpensThePrintDialogOfTheLayout) {
  ASSERT_FALSE(clickUntil("^Print Photos$", kCopiesOK, "^Layout Styles$").empty());
  const std::string layout = clickUntil("^Layout Styles$", kLayoutsOK, " - Layout$");
  ASSERT_FALSE(layout.empty());
  ASSERT_TRUE(session->activate(layout));
  ASSERT_FALSE(waitForColour(kPicture).isEmpty()) << "the picture is not on the layout";
  press("ctrl+p");
  // A job starts on its layout's paper: the page setup first, then the print dialog.
  const std::string setup = session->waitForWindow(suite::test::windowNamed("^Page Setup$"), 20s);
  ASSERT_FALSE(setup.empty()) << "Ctrl+P opened nothing";
  grab("page-setup");
  press("Return");
  const std::string print = session->waitForWindow(suite::test::windowNamed("^Print$"), 20s);
  ASSERT_FALSE(print.empty()) << "no print dialog after the page setup";
  grab("print-dialog");
  press("Escape");
  EXPECT_TRUE(session->waitForNoWindow(suite::test::windowNamed("^Print$")));
}

TEST_F(TessalyKeys, TheEditMenuShowsItsShortcuts) {
  const std::string w = session->waitForWindow(suite::test::windowNamed("^Print Photos$"));
  const suite::test::WindowGeometry g = session->geometry(w);
  const QRect under(g.x, g.y, g.width / 2, g.height / 2);
  const QImage closed = grab("menu-closed");
  openMenu(1);  // File, Edit
  EXPECT_NE(grab("edit-menu").copy(under), closed.copy(under));
  press("Escape");
  press("Escape");
  EXPECT_EQ(rawKeys(), "");
}

}  // namespace
}  // namespace realkeys
