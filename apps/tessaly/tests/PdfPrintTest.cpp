// Printing through Qt's PDF printer: four solid-colour pictures, two copies
// each, on A4 2 x 2 with crop marks, captions and a title; the PDF rendered at
// 300 dpi puts every picture where the layout says, within 0.5 mm.
#include "apps/tessaly/core/CPaperPreview.h"
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/print/CarbonPrintUtil.h"
#include "apps/tessaly/printqt/QtPrintingManager.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/URegistrar.h"
#include "platform/powerplant/qt/PPQtBackEnd.h"
#include "tools/testkit/Grab.h"
#include "platform/powerplant/UTextUtil.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace tessaly::test;

namespace {

constexpr double kRenderDpi = 300;
constexpr double kToleranceMM = 0.5;
const QColor kColours[4] = {QColor(220, 30, 30), QColor(30, 160, 40), QColor(30, 60, 210), QColor(230, 200, 20)};

class PdfPrintTest : public TessalyTest {
 protected:
  void SetUp() override {
    TessalyTest::SetUp();
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!qApp) app_ = new QApplication(argc, argv);
    SetPrintingManager(&manager);
    URegistrar::Reset();
    RegisterStandardClasses();
    PPQt::Install();
  }
  void TearDown() override {
    SetPrintingManager(nullptr);
    QtPrintingManager::ClearAnswers();
    LWindow::DeleteAllWindows();
    PPQt::Uninstall();
    URegistrar::Reset();
    TessalyTest::TearDown();
  }
  QtPrintingManager manager;
  QApplication* app_ = nullptr;
};

// The bounding box (pixels) of the pixels near `colour`.
QRect boxOf(const QImage& page, const QColor& colour) {
  int left = page.width(), top = page.height(), right = -1, bottom = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) > 40)
        continue;
      left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

TEST_F(PdfPrintTest, FourPicturesTwiceOnA4TwoByTwo) {
  PageList pages;
  for (int copy = 0; copy < 2; ++copy)
    for (int i = 0; i < 4; ++i) {
      QImage img(80, 100, QImage::Format_RGB32);
      img.fill(kColours[i]);
      const std::string path = pic(i);
      suite::files::makeFolders(suite::files::parentPath(path));
      img.save(QString::fromStdString(path));
      pages.add(path, 2, "picture" + std::to_string(i));
    }
  PaperStyleObject l{};
  l.category = 1;
  PP_ToStr255("A4 2x2", l.name);
  l.paperWidth = 210, l.paperHeight = 297, l.topMargin = 20, l.leftMargin = 20;
  l.rows = 2, l.columns = 2, l.cellWidth = 80, l.cellHeight = 100, l.verticalGap = 10, l.horizontalGap = 10;

  const std::string pdf = sandbox.path("job.pdf");
  QtPrintingManager::QueuePageSetupAnswer(true);
  QtPrintingManager::QueuePrintAnswer({true, pdf, "", 1, INT32_MAX});
  CarbonPrintUtil engine;
  engine.SetPrintStyle(pages.array(), &l, true);
  TitleTextFont title{};
  PP_ToStr255("Holiday", title.text);
  engine.SetTitleText(&title);
  ASSERT_TRUE(engine.DoPrint());
  ASSERT_TRUE(suite::files::isRegularFile(pdf));

  const auto info = suite::test::runProgram("/usr/bin/pdfinfo", {pdf});
  const auto pagesAt = info.out.find("Pages:");
  ASSERT_NE(pagesAt, std::string::npos) << info.out << info.err << info.exitCode;
  EXPECT_EQ(std::atoi(info.out.c_str() + pagesAt + 6), 2);
  const auto render =
      suite::test::runProgram("/usr/bin/pdftoppm", {"-r", "300", "-f", "1", "-l", "1", "-png", pdf, sandbox.path("page")});
  ASSERT_EQ(render.exitCode, 0) << render.err;
  const QImage page(QString::fromStdString(sandbox.path("page-1.png")));
  ASSERT_FALSE(page.isNull());
  const double pxPerMM = kRenderDpi / 25.4;
  // The Part's geometry in points from the imageable area, each step truncated.
  QtPrintingManager probe;
  ASSERT_EQ(probe.BeginPrinting(), noErr);
  const PMRect paper = probe.DefaultPageFormat().paperRect;
  probe.EndPrinting();
  const double K = kPointsPerMM;
  const long left0 = static_cast<long>(20 * K + paper.left), top0 = static_cast<long>(20 * K + paper.top);
  const long lefts[2] = {left0, static_cast<long>(K * 90 + left0)};
  const long tops[2] = {top0, static_cast<long>(K * 110 + top0)};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const QRect box = boxOf(page, kColours[i]);
    ASSERT_FALSE(box.isNull());
    const int r = i / 2, c = i % 2;
    const double leftMM = (lefts[c] - paper.left) / K, topMM = (tops[r] - paper.top) / K;
    EXPECT_NEAR(box.left() / pxPerMM, leftMM, kToleranceMM);
    EXPECT_NEAR(box.top() / pxPerMM, topMM, kToleranceMM);
    EXPECT_NEAR((box.width()) / pxPerMM, 80, 2 * kToleranceMM);
    EXPECT_NEAR((box.height()) / pxPerMM, 100, 2 * kToleranceMM);
  }
  // Eight 12-point crop marks a cell: each mark's middle is dark.
  const long cellW = static_cast<long>(80 * K), cellH = static_cast<long>(100 * K);
  auto dark = [&](double xPt, double yPt) {
    const QColor c = page.pixelColor(static_cast<int>((xPt - paper.left) * kRenderDpi / 72),
                                     static_cast<int>((yPt - paper.top) * kRenderDpi / 72));
    return c.red() + c.green() + c.blue() < 3 * 128;
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const double L = lefts[i % 2], T = tops[i / 2], R = L + cellW, B = T + cellH;
    const double marks[8][2] = {{L, T - 8},      {L - 8, T},      {L, B + 7},      {L - 8, B - 1},
                                {R - 1, T - 8}, {R + 7, T}, {R - 1, B + 7}, {R + 7, B - 1}};
    for (const auto& m : marks) EXPECT_TRUE(dark(m[0], m[1])) << m[0] << "," << m[1];
  }
  // Captions on the base line B + 12, the title in the middle of the paper.
  const auto text = suite::test::runProgram("/usr/bin/pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
  auto word = [&](const std::string& w, double& xMin, double& yMin, double& xMax, double& yMax) {
    const auto at = text.out.find(">" + w + "<");
    if (at == std::string::npos) return false;
    const auto open = text.out.rfind("<word", at);
    return std::sscanf(text.out.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin,
                       &yMin, &xMax, &yMax) == 4;
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    double x0, y0, x1, y1;
    ASSERT_TRUE(word("picture" + std::to_string(i), x0, y0, x1, y1)) << text.out;
    const double baseline = tops[i / 2] + cellH + 12 - paper.top;
    EXPECT_GT(baseline, y0);
    EXPECT_LT(baseline, y1);
    EXPECT_LT(y1 - baseline, 4);
    const double centre = (lefts[i % 2] + cellW / 2.0) - paper.left;
    EXPECT_NEAR((x0 + x1) / 2, centre, 2);
  }
  double x0, y0, x1, y1;
  ASSERT_TRUE(word("Holiday", x0, y0, x1, y1));
  EXPECT_NEAR((x0 + x1) / 2, (210 * K - 18) / 2 - paper.left, 3);
}

TEST_F(PdfPrintTest, PageSetupCommandKeepsAnAcceptedSetup) {
  ASSERT_FALSE(g_isPageSetup);
  CTessalyApp app;
  QtPrintingManager::QueuePageSetupAnswer(false);
  app.ProcessCommand(cmd_PageSetup, nullptr);
  EXPECT_FALSE(g_isPageSetup);
  EXPECT_EQ(g_pageFormat, nullptr);
  QtPrintingManager::QueuePageSetupAnswer(true);
  EXPECT_TRUE(app.IsCommandEnabled(cmd_PageSetup));
  app.ProcessCommand(cmd_PageSetup, nullptr);
  EXPECT_TRUE(g_isPageSetup);
  ASSERT_NE(g_pageFormat, nullptr);
  EXPECT_NE(gflatPageFormat, nullptr);
  EXPECT_GT(static_cast<PMPageFormat*>(g_pageFormat)->pageRect.right, 0);
}

// The paper preview on screen (offscreen Qt): a layout overflowing its paper
// is red around the paper, and its cells are still outlined.
TEST_F(PdfPrintTest, PaperPreviewGrabShowsAnOverflowingLayoutInRed) {
  SWindowInfo info;
  info.pane = SPaneInfo{0, 420, 440, false, true, 0, 0, 0};
  LWindow* window = LWindow::AdoptWindow(std::make_unique<LWindow>(info, nullptr));
  auto* view = window->Adopt(std::make_unique<CPaperPreview>(SPaneInfo{1, 384, 413, true, true, 10, 10, 0}));
  view->SetPreViewEarth({366, 393}, {9, 10});
  PaperStyleObject over{};
  over.category = 1;
  over.paperWidth = 210, over.paperHeight = 297, over.topMargin = 20, over.leftMargin = 20;
  over.rows = over.columns = 2, over.cellWidth = 120, over.cellHeight = 100, over.verticalGap = over.horizontalGap = 10;
  view->SetPaperObject(&over);
  window->Show();
  QCoreApplication::processEvents();
  const QImage shot = PPQt::Grab(*window).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  // Red between the view's edge and the paper, left of the paper.
  EXPECT_TRUE(suite::test::regionIs(shot, QRect(10 + 3, 10 + 150, 30, 40), QColor(255, 0, 0)));
  // Along a row through the first cell row: grey outline runs on the white paper.
  const int y = 10 + static_cast<int>(view->GetScale() * 20 + view->GetPaperRect().top) + 20;
  const auto runs = suite::test::colourRuns(shot, Qt::Horizontal, y, QColor(180, 180, 180), 10);
  EXPECT_GE(runs.size(), 3u);
  window->DoClose();
  LWindow::DeleteClosedWindows();
}
