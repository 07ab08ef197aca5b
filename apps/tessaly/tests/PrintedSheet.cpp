/*
 * Prints a known sheet through the Qt printing manager and then measures the resulting PDF. The
 * fixture installs the application, the manager and the window back end that printing needs, and
 * removes them again after each test. The printing helper writes four solid-colour pictures,
 * queues the dialog answers and runs the engine. The checking helper works from the PDF alone: it
 * renders the first page and finds each picture by its colour, then samples the crop marks and
 * reads the word positions. Both helpers share the colour table and the layout's measures, so a
 * change to one must be made in the other.
 */
#include "apps/tessaly/tests/PrintedSheet.h"

#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/print/CarbonPrintUtil.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/URegistrar.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/powerplant/qt/PPQtBackEnd.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace tessaly::test {

namespace {

constexpr double kRenderDpi = 300;
constexpr double kToleranceMM = 0.5;
// The closest pair, red and yellow, differ by 10 + 170 + 10 = 190 over the three channels. That is
// more than twice the 40 boxOf allows, so no pixel can count for two pictures.
const QColor kColours[4] = {QColor(220, 30, 30), QColor(30, 160, 40), QColor(30, 60, 210), QColor(230, 200, 20)};

// The bounding box (pixels) of the pixels near `colour`.
QRect boxOf(const QImage& page, const QColor& colour) {
  // The box starts inside out, so the first match sets all four sides. If right is still -1 at the
  // end, nothing matched and the result is a null rectangle.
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

void QtPrintTest::SetUp() {
  TessalyTest::SetUp();
  // QApplication keeps references to argc and argv, so they must live as long as it does. The
  // application is created once per process and reused by later tests.
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (!qApp) new QApplication(argc, argv);
  SetPrintingManager(&manager);
  URegistrar::Reset();
  RegisterStandardClasses();
  PPQt::Install();
}

void QtPrintTest::TearDown() {
  // The global pointer refers to a member of this fixture, so it is cleared before the fixture
  // goes away. Queued answers are static and would otherwise reach the next test.
  SetPrintingManager(nullptr);
  QtPrintingManager::ClearAnswers();
  LWindow::DeleteAllWindows();
  PPQt::Uninstall();
  URegistrar::Reset();
  TessalyTest::TearDown();
}

bool printFourPicturesTwice(const std::string& pictureDir, const PrintAnswer& answer) {
  PageList pages;
  suite::files::makeFolders(pictureDir);
  // The whole set is added twice, in the order 0 1 2 3 0 1 2 3, so each sheet of four cells shows
  // every colour once. The files are written in the first pass and reused in the second.
  for (int copy = 0; copy < 2; ++copy)
    for (int i = 0; i < 4; ++i) {
      const std::string path = pictureDir + "/p" + std::to_string(i) + ".png";
      if (copy == 0) {
        // 80 x 100 pixels has the proportions of the 80 x 100 mm cell, so the picture can fill it
        // without cropping or bars.
        QImage img(80, 100, QImage::Format_RGB32);
        img.fill(kColours[i]);
        img.save(QString::fromStdString(path));
      }
      pages.add(path, 2, "picture" + std::to_string(i));
    }
  PaperStyleObject l{};
  l.category = 1;
  PP_ToStr255("A4 2x2", l.name);
  l.paperWidth = 210, l.paperHeight = 297, l.topMargin = 20, l.leftMargin = 20;
  l.rows = 2, l.columns = 2, l.cellWidth = 80, l.cellHeight = 100, l.verticalGap = 10, l.horizontalGap = 10;

  // The answers must be queued before DoPrint, which has no user to ask.
  QtPrintingManager::QueuePageSetupAnswer(true);
  QtPrintingManager::QueuePrintAnswer(answer);
  CarbonPrintUtil engine;
  engine.SetPrintStyle(pages.array(), &l, true);
  TitleTextFont title{};
  PP_ToStr255("Holiday", title.text);
  engine.SetTitleText(&title);
  return engine.DoPrint();
}

void expectFourPictureSheet(const std::string& pdf, const PMRect& paper, const std::string& scratch) {
  ASSERT_TRUE(suite::files::isRegularFile(pdf));
  const auto info = suite::test::runProgram("/usr/bin/pdfinfo", {pdf});
  const auto pagesAt = info.out.find("Pages:");
  ASSERT_NE(pagesAt, std::string::npos) << info.out << info.err << info.exitCode;
  // The 6 skips the length of "Pages:", and atoi skips the blanks after it. Eight prints at four a
  // sheet make 2 pages.
  EXPECT_EQ(std::atoi(info.out.c_str() + pagesAt + 6), 2);
  const auto render =
      suite::test::runProgram("/usr/bin/pdftoppm", {"-r", "300", "-f", "1", "-l", "1", "-png", pdf, scratch + "/page"});
  ASSERT_EQ(render.exitCode, 0) << render.err;
  const QImage page(QString::fromStdString(scratch + "/page-1.png"));
  ASSERT_FALSE(page.isNull());
  const double pxPerMM = kRenderDpi / 25.4;
  // The layout's geometry in points from the imageable area, each step truncated.
  const double K = kPointsPerMM;
  // The truncation must follow the engine's, step by step. With paper.left at -18, 20 mm is 56.69
  // points, giving 38.69 and so 38; the second column is 255.12 + 38, cut to 293.
  const long left0 = static_cast<long>(20 * K + paper.left), top0 = static_cast<long>(20 * K + paper.top);
  const long lefts[2] = {left0, static_cast<long>(K * 90 + left0)};
  const long tops[2] = {top0, static_cast<long>(K * 110 + top0)};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const QRect box = boxOf(page, kColours[i]);
    ASSERT_FALSE(box.isNull());
    const int r = i / 2, c = i % 2;
    // The rendered page starts at the paper's corner, so the paper offset is taken off again. In
    // the example above (38 + 18) points is 19.75 mm, not 20.
    const double leftMM = (lefts[c] - paper.left) / K, topMM = (tops[r] - paper.top) / K;
    EXPECT_NEAR(box.left() / pxPerMM, leftMM, kToleranceMM);
    EXPECT_NEAR(box.top() / pxPerMM, topMM, kToleranceMM);
    // Both edges may be off by the tolerance, so a size gets twice as much.
    EXPECT_NEAR((box.width()) / pxPerMM, 80, 2 * kToleranceMM);
    EXPECT_NEAR((box.height()) / pxPerMM, 100, 2 * kToleranceMM);
  }
  // Eight 12-point crop marks a cell: each mark's middle is dark.
  const long cellW = static_cast<long>(80 * K), cellH = static_cast<long>(100 * K);
  // Takes points from the imageable area, converts them to a pixel of the page, and calls it dark
  // when the channels average below 128.
  auto dark = [&](double xPt, double yPt) {
    const QColor c = page.pixelColor(static_cast<int>((xPt - paper.left) * kRenderDpi / 72),
                                     static_cast<int>((yPt - paper.top) * kRenderDpi / 72));
    return c.red() + c.green() + c.blue() < 3 * 128;
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const double L = lefts[i % 2], T = tops[i / 2], R = L + cellW, B = T + cellH;
    // Two marks at each corner, sampled 7 or 8 points outside the cell so that the picture itself
    // cannot pass for a mark. The gap of 10 mm is about 28 points, so a sample does not reach the
    // neighbouring picture either.
    const double marks[8][2] = {{L, T - 8},      {L - 8, T},      {L, B + 7},      {L - 8, B - 1},
                                {R - 1, T - 8}, {R + 7, T}, {R - 1, B + 7}, {R + 7, B - 1}};
    for (const auto& m : marks) EXPECT_TRUE(dark(m[0], m[1])) << m[0] << "," << m[1];
  }
  // Captions on the base line B + 12, the title in the middle of the paper.
  const auto text = suite::test::runProgram("/usr/bin/pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
  // pdftotext writes each word as a tag holding its box, then the text. The search finds the whole
  // word between ">" and "<", then goes back to the start of its tag to read the four numbers.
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

}  // namespace tessaly::test
