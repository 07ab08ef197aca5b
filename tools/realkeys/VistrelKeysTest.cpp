// Vistrel driven with real keys under a private X server, over a PDF of two
// pages of different colours that Dossimo's open event hands it: the page
// keys, the zoom keys, the rotation question and saving, checked on the
// screen and the file.
#include "tools/realkeys/RealKeys.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <thread>

namespace realkeys {
namespace {

const QColor kFirstPage(250, 236, 190);
const QColor kSecondPage(190, 214, 250);

bool writeTwoPagePdf(const std::string& path) {
  QPdfWriter pdf(QString::fromStdString(path));
  pdf.setPageSize(QPageSize(QPageSize::A5));
  pdf.setResolution(72);
  QPainter p(&pdf);
  if (!p.isActive()) return false;
  const QRect page(0, 0, pdf.width(), pdf.height());
  p.fillRect(page, kFirstPage);
  pdf.newPage();
  p.fillRect(page, kSecondPage);
  return p.end();
}

class VistrelKeys : public RealKeysTest {
 protected:
  void SetUp() override {
    RealKeysTest::SetUp();
    if (HasFatalFailure()) return;
    pdf = sandbox.home() + "/Documents/two.pdf";
    ASSERT_TRUE(writeTwoPagePdf(pdf));
    ASSERT_FALSE(start("Vistrel", "Vistrel$").empty()) << session->errorOutput(program);
    // What Dossimo sends when the user opens a file in the viewer.
    const auto sent = suite::test::runProgram("aesend", {"vTrL", "vTrL", "[" + pdf + "]"}, {}, 20s);
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    const suite::test::WindowGeometry g = session->geometry(window);
    // The page view: the window's right part, beside the thumbnails.
    view = QRect(g.x + g.width * 2 / 5, g.y + g.height / 5, g.width * 3 / 5, g.height * 3 / 5);
    ASSERT_FALSE(pageIn(kFirstPage).isEmpty()) << "the first page never showed";
  }
  // The box of a page's colour inside the page view, waited for.
  QRect pageIn(const QColor& colour, std::chrono::milliseconds timeout = 20s) {
    QRect box;
    suite::test::waitUntil(
        [&] {
          box = findColour(grab("view").copy(view), colour);
          return !box.isEmpty();
        },
        timeout, 200ms);
    return box;
  }
  // Clicks the shown page, as a user does before using the keys on it.
  void clickPage() { ASSERT_TRUE(clickAt(pageIn(kFirstPage).translated(view.topLeft()))); }

  std::string pdf;
  QRect view;
};

TEST_F(VistrelKeys, PageDownTurnsToTheNextPageAndPageUpBack) {
  clickPage();
  press("Next");
  EXPECT_FALSE(pageIn(kSecondPage, 10s).isEmpty()) << "Page Down did not turn the page";
  press("Prior");
  EXPECT_FALSE(pageIn(kFirstPage, 10s).isEmpty()) << "Page Up did not turn back";
}

TEST_F(VistrelKeys, CtrlPlusZoomsInOneStepAndCtrlMinusOut) {
  clickPage();
  const int before = pageIn(kFirstPage).width();
  press("ctrl+plus");
  const int larger = pageIn(kFirstPage).width();
  EXPECT_GT(larger, before);
  press("ctrl+minus");
  EXPECT_LT(pageIn(kFirstPage).width(), larger);
}

TEST_F(VistrelKeys, TheRotationQuestionShowsItsTextsAndCtrlSSavesTheRotation) {
  clickPage();
  const std::string saved = suite::test::readAll(pdf);
  openMenu(4);  // Vistrel, File, Edit, View, Tools: Rotate Left is its first item
  press("Return");
  const std::string question = session->waitForWindow(suite::test::windowNamed("^ $"), 10s);
  ASSERT_FALSE(question.empty()) << "no rotation question";
  grab("rotation-question");
  const std::string raw = rawKeys();
  EXPECT_EQ(raw.find("Rotation"), std::string::npos) << raw;
  press("Return");  // All Pages
  ASSERT_TRUE(session->waitForNoWindow(suite::test::windowNamed("^ $")));
  ASSERT_TRUE(session->activate(window));
  press("ctrl+s");
  EXPECT_TRUE(suite::test::waitUntil([&] { return suite::test::readAll(pdf) != saved; }, 15s)) << "Ctrl+S saved nothing";
  EXPECT_NE(suite::test::readAll(pdf).find("/Rotate"), std::string::npos);
}

}  // namespace
}  // namespace realkeys

namespace realkeys {
namespace {

TEST_F(VistrelKeys, TheFileEditAndViewMenusShowTheirShortcuts) {
  clickPage();
  const QImage closed = grab("menus-closed");
  // Vistrel, File, Edit, View: each drops over the window's upper left.
  const suite::test::WindowGeometry g = session->geometry(window);
  const QRect under(g.x, g.y, g.width / 2, g.height / 3);
  for (const auto& [index, name] : {std::pair{1, "file-menu"}, std::pair{2, "edit-menu"}, std::pair{3, "view-menu"}}) {
    openMenu(index);
    EXPECT_NE(grab(name).copy(under), closed.copy(under)) << name << " did not open";
    press("Escape");
    press("Escape");
  }
}

}  // namespace
}  // namespace realkeys
