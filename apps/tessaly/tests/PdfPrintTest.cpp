// Printing through Qt's PDF printer: four solid-colour pictures, two copies
// each, on A4 2 x 2 with crop marks, captions and a title; the PDF rendered at
// 300 dpi puts every picture where the layout says, within 0.5 mm. The page
// setup command; the paper preview on screen.
#include "apps/tessaly/core/CPagePreview.h"
#include "apps/tessaly/core/CPaperPreview.h"
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/core/CommonUtil.h"
#include "apps/tessaly/core/PaperStyle.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/print/CarbonPrintUtil.h"
#include "apps/tessaly/printqt/QtPrintingManager.h"
#include "apps/tessaly/tests/PrintedSheet.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/URegistrar.h"
#include "platform/powerplant/qt/PPQtBackEnd.h"
#include "tools/testkit/Grab.h"
#include "platform/powerplant/UTextUtil.h"

#include <QApplication>
#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace tessaly::test;

namespace {

using PdfPrintTest = QtPrintTest;

// A layout of one cell on A4 or the given paper, margins `margin` mm.
PaperStyleObject oneCell(const char* name, float paperW, float paperH, float margin, float cellW, float cellH) {
  PaperStyleObject l{};
  l.category = 1;
  PP_ToStr255(name, l.name);
  l.paperWidth = paperW, l.paperHeight = paperH, l.topMargin = margin, l.leftMargin = margin;
  l.rows = 1, l.columns = 1, l.cellWidth = cellW, l.cellHeight = cellH;
  return l;
}

// Prints one picture (no caption) in the layout to the PDF, the dialogs
// accepted.
bool printOnePicture(const std::string& picture, const PaperStyleObject& layout, const std::string& pdf) {
  PageList pages;
  pages.add(picture, 1, "picture").showNameFlag = 0;
  QtPrintingManager::QueuePageSetupAnswer(true);
  QtPrintingManager::QueuePrintAnswer({true, pdf, "", 1, INT32_MAX, {}});
  CarbonPrintUtil engine;
  engine.SetPrintStyle(pages.array(), &layout, false);
  return engine.DoPrint();
}

// The bounding box of the pixels darker than `below`.
QRect darkBox(const QImage& page, int below) {
  int left = page.width(), top = page.height(), right = -1, bottom = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < below)
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

TEST_F(PdfPrintTest, FourPicturesTwiceOnA4TwoByTwo) {
  const std::string pdf = sandbox.path("job.pdf");
  ASSERT_TRUE(printFourPicturesTwice(sandbox.path("pictures"), {true, pdf, "", 1, INT32_MAX, {}}));
  // Where Qt's PDF printer puts the imageable area.
  QtPrintingManager probe;
  ASSERT_EQ(probe.BeginPrinting(), noErr);
  const PMRect paper = probe.DefaultPageFormat().paperRect;
  probe.EndPrinting();
  expectFourPictureSheet(pdf, paper, sandbox.root());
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

// A layout marked invalid shows red over the whole view, without paper or
// cells.
TEST_F(PdfPrintTest, PaperPreviewGrabOfAnInvalidLayoutIsAllRed) {
  SWindowInfo info;
  info.pane = SPaneInfo{0, 420, 440, false, true, 0, 0, 0};
  LWindow* window = LWindow::AdoptWindow(std::make_unique<LWindow>(info, nullptr));
  auto* view = window->Adopt(std::make_unique<CPaperPreview>(SPaneInfo{1, 384, 413, true, true, 10, 10, 0}));
  view->SetPreViewEarth({366, 393}, {9, 10});
  PaperStyleObject fits{};
  fits.category = 1;
  fits.paperWidth = 210, fits.paperHeight = 297, fits.topMargin = 20, fits.leftMargin = 20;
  fits.rows = fits.columns = 2, fits.cellWidth = 80, fits.cellHeight = 100, fits.verticalGap = fits.horizontalGap = 10;
  view->SetPaperObject(&fits);
  view->Invalide(0);
  window->Show();
  QCoreApplication::processEvents();
  const QImage shot = PPQt::Grab(*window).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(suite::test::regionIs(shot, QRect(10, 10, 384, 413), QColor(255, 0, 0)));
  window->DoClose();
  LWindow::DeleteClosedWindows();
}

namespace {

class FixedHost : public CPagePreviewHost {
 public:
  short GetSelectMode() override { return 0; }
  PrintObject* GetSelectObject() override { return nullptr; }
  bool GetPrintTombo() override { return true; }
};

}  // namespace

// The page preview of the printed proof's first page: each picture's colour
// fills the place its printed block has on paper, at preview scale, within
// one preview pixel.
TEST_F(PdfPrintTest, PagePreviewGrabPutsEachPictureWhereItPrints) {
  const QColor colours[4] = {QColor(220, 30, 30), QColor(30, 160, 40), QColor(30, 60, 210), QColor(230, 200, 20)};
  CPrintObjectArray list;
  gHandleArray = &list;
  for (int i = 0; i < 4; ++i) {
    QImage img(80, 100, QImage::Format_RGB32);
    img.fill(colours[i]);
    suite::files::makeFolders(suite::files::parentPath(pic(i)));
    ASSERT_TRUE(img.save(QString::fromStdString(pic(i))));
    PrintObject p{};
    FSPathMakeSpec(pic(i).c_str(), &p.fileSpec);
    p.printCount = 1, p.sizeMode = 2, p.alignment = 5, p.percentage = 100;
    p.pixelWidth = 80, p.pixelHeight = 100;
    p.xResolution = p.yResolution = 72;
    list.AddPrintObject(&p);
  }
  PaperStyleObject l{};
  l.category = 1;
  l.paperWidth = 210, l.paperHeight = 297, l.topMargin = 20, l.leftMargin = 20;
  l.rows = 2, l.columns = 2, l.cellWidth = 80, l.cellHeight = 100, l.verticalGap = 10, l.horizontalGap = 10;
  FixedHost host;
  SWindowInfo info;
  info.pane = SPaneInfo{0, 396, 412, false, true, 0, 0, 0};
  LWindow* window = LWindow::AdoptWindow(std::make_unique<LWindow>(info, nullptr));
  auto* view = window->Adopt(std::make_unique<CPagePreview>(SPaneInfo{10101, 396, 412, true, true, 0, 0, 0}, &l, &host));
  EXPECT_EQ(view->GetTotalPage(), 1);
  window->Show();
  QCoreApplication::processEvents();
  const QImage shot = PPQt::Grab(*window).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  const tagRECT paper = view->GetPaperRect();
  const double pxPerMM = static_cast<double>(paper.right - paper.left) / 210;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Where the printed proof found this picture's block, in millimetres.
    const double leftMM = 20 + (i % 2) * 90, topMM = 20 + (i / 2) * 110;
    const QRectF want(paper.left + leftMM * pxPerMM, paper.top + topMM * pxPerMM, 80 * pxPerMM, 100 * pxPerMM);
    int left = shot.width(), top = shot.height(), right = -1, bottom = -1;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (std::abs(c.red() - colours[i].red()) + std::abs(c.green() - colours[i].green()) +
                std::abs(c.blue() - colours[i].blue()) > 40)
          continue;
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
      }
    ASSERT_GE(right, 0);
    // The printed block's place, one preview pixel in from each side, holds
    // the picture's colour.
    const QRect inside(QPoint(static_cast<int>(std::ceil(want.left() + 1)), static_cast<int>(std::ceil(want.top() + 1))),
                       QPoint(static_cast<int>(std::floor(want.right() - 1)) - 1,
                              static_cast<int>(std::floor(want.bottom() - 1)) - 1));
    const QColor mean = suite::test::meanColour(shot, inside);
    EXPECT_NEAR(mean.red(), colours[i].red(), 6);
    EXPECT_NEAR(mean.green(), colours[i].green(), 6);
    EXPECT_NEAR(mean.blue(), colours[i].blue(), 6);
    // The preview truncates cell and gap sizes to whole pixels before adding
    // them up, so edges further right and down may stand up to two pixels in.
    EXPECT_NEAR(left, want.left(), 2);
    EXPECT_NEAR(top, want.top(), 2);
    EXPECT_NEAR(right, want.right(), 2);
    EXPECT_NEAR(bottom, want.bottom(), 2);
  }
  window->DoClose();
  LWindow::DeleteClosedWindows();
  gHandleArray = nullptr;
}

// A phone photo stored turned, with Exif orientation 6, prints upright: its
// printed block is the upright photo (grey-level correlation), not the
// stored pixels turned either way.
TEST_F(PdfPrintTest, APhotoTurnedByItsExifOrientationPrintsUpright) {
  const QImage upright = picture(120, 160, QColor(40, 120, 220));
  const std::string photo = writeTurnedJpeg(sandbox.path("pictures/phone.jpg"), upright, 6);
  const std::string pdf = sandbox.path("phone.pdf");
  ASSERT_TRUE(printOnePicture(photo, oneCell("A4 1x1", 210, 297, 20, 120, 160), pdf));
  const auto render = suite::test::runProgram("/usr/bin/pdftoppm", {"-r", "100", "-png", pdf, sandbox.path("phone")});
  ASSERT_EQ(render.exitCode, 0) << render.err;
  const QImage page(QString::fromStdString(sandbox.path("phone-1.png")));
  ASSERT_FALSE(page.isNull());
  // The block: everything darker than the paper.
  const QRect box = darkBox(page, 240);
  ASSERT_FALSE(box.isNull());
  const QImage block = page.copy(box).convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(block.height(), block.width());
  const auto as = [&](const QImage& img) {
    return img.scaled(block.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
  };
  EXPECT_GE(greyCorrelation(block, as(upright)), 0.9);
  EXPECT_LT(greyCorrelation(block, as(upright.transformed(QTransform().rotate(180)))), 0.5);
}

// A Letter layout prints on Letter pages, its block where the layout puts it
// (centred by its margins), within half a millimetre.
TEST_F(PdfPrintTest, ALetterLayoutPrintsOnLetterPagesCentred) {
  constexpr double kLetterW = 215.9, kLetterH = 279.4, kMargin = 10, kToleranceMM = 0.5, kDpi = 150;
  const std::string pdf = sandbox.path("letter.pdf");
  ASSERT_TRUE(printOnePicture(writePicture(sandbox.path("pictures/tall.png"), 196, 259, QColor(30, 60, 210)),
                              oneCell("Letter 1-up", kLetterW, kLetterH, kMargin, kLetterW - 2 * kMargin,
                                      kLetterH - 2 * kMargin),
                              pdf));
  const auto info = suite::test::runProgram("/usr/bin/pdfinfo", {pdf});
  EXPECT_NE(info.out.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Pages:           1"), std::string::npos) << info.out;
  const auto render = suite::test::runProgram("/usr/bin/pdftoppm", {"-r", "150", "-png", pdf, sandbox.path("letter")});
  ASSERT_EQ(render.exitCode, 0) << render.err;
  const QImage page(QString::fromStdString(sandbox.path("letter-1.png")));
  ASSERT_FALSE(page.isNull());
  const QRect box = darkBox(page, 200);
  ASSERT_FALSE(box.isNull());
  const int left = box.left(), top = box.top(), right = box.right() + 1, bottom = box.bottom() + 1;
  const double pxPerMM = kDpi / 25.4;
  EXPECT_NEAR(left / pxPerMM, kMargin, kToleranceMM);
  EXPECT_NEAR(top / pxPerMM, kMargin, kToleranceMM);
  EXPECT_NEAR((page.width() - right) / pxPerMM, kMargin, kToleranceMM);
  EXPECT_NEAR((page.height() - bottom) / pxPerMM, kMargin, kToleranceMM);
}

// A chart of fine lines printed into a 10 x 15 cm cell keeps the grey of its
// lines, as an exact area reduction of it does (the standard deviation of a
// patch within 10 % of the reduction's), instead of the moiré a nearest-pixel
// reduction makes.
TEST_F(PdfPrintTest, FineLinesAreReducedByAveragingAreas) {
  constexpr int kChartW = 2600, kChartH = 3900, kDpi = 300, kPatch = 300;
  QImage chart(kChartW, kChartH, QImage::Format_RGB32);
  for (int y = 0; y < kChartH; ++y) {
    auto* row = reinterpret_cast<QRgb*>(chart.scanLine(y));
    for (int x = 0; x < kChartW; ++x) row[x] = x % 3 == 0 || y % 4 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
  }
  const std::string path = sandbox.path("pictures/chart.png");
  suite::files::makeFolders(suite::files::parentPath(path));
  ASSERT_TRUE(chart.save(QString::fromStdString(path)));
  const std::string pdf = sandbox.path("chart.pdf");
  ASSERT_TRUE(printOnePicture(path, oneCell("10 x 15 cm", 210, 297, 20, 100, 150), pdf));
  // The picture as the job holds it, without a renderer's own resampling.
  const auto images = suite::test::runProgram("/usr/bin/pdfimages", {"-png", pdf, sandbox.path("chart")});
  ASSERT_EQ(images.exitCode, 0) << images.err;
  const QImage block =
      QImage(QString::fromStdString(sandbox.path("chart-000.png"))).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_FALSE(block.isNull());
  // At the printer's resolution (300 ppi for Qt's PDF printer) across the cell, its width in
  // whole points.
  EXPECT_NEAR(block.width(), 100 / 25.4 * kDpi, 4);
  ASSERT_GT(block.width(), kPatch * 2);
  const QImage reference = areaReduced(chart, block.width(), block.height());
  const QRect patch(block.width() / 2 - kPatch / 2, block.height() / 2 - kPatch / 2, kPatch, kPatch);
  const double printed = greyDeviation(block, patch), wanted = greyDeviation(reference, patch);
  std::printf("patch standard deviation %.2f, area reduction %.2f\n", printed, wanted);
  EXPECT_NEAR(printed, wanted, 0.1 * wanted);
}

// A shipped layout of several cells prints a title and crop marks when asked:
// the title is in the PDF's text, every cell has its marks.
TEST_F(PdfPrintTest, AShippedLayoutPrintsItsTitleAndCropMarks) {
  Str255 name;
  FSSpec list{};
  CommonUtil::GetProfrenceFile(name, &list);
  LArray* layouts = nullptr;
  TessalyUtil::GetPaperStyleArray(&layouts, list, 1);
  const PaperStyleObject* shipped = nullptr;
  for (LArray::ArrayIndexT i = 1; layouts && i <= layouts->GetCount(); ++i)
    if (PP_FromStr255(TessalyUtil::PaperStyleAt(layouts, i)->name) == "A4 4-up")
      shipped = TessalyUtil::PaperStyleAt(layouts, i);
  ASSERT_NE(shipped, nullptr);
  const PaperStyleObject l = *shipped;
  TessalyUtil::FreePaperStyleArray(&layouts);
  ASSERT_TRUE(CheckGrapToShowTitle(&l));
  ASSERT_TRUE(CheckGrapToPrintTombo(&l));
  PageList pages;
  for (int i = 0; i < 4; ++i) pages.add(writePicture(pic(i), 90, 130, colourFor(i)), 1, "p").showNameFlag = 0;
  const std::string pdf = sandbox.path("titled.pdf");
  QtPrintingManager::QueuePageSetupAnswer(true);
  QtPrintingManager::QueuePrintAnswer({true, pdf, "", 1, INT32_MAX, {}});
  CarbonPrintUtil engine;
  engine.SetPrintStyle(pages.array(), &l, true);
  TitleTextFont title{};
  PP_ToStr255("Holiday", title.text);
  engine.SetTitleText(&title);
  ASSERT_TRUE(engine.DoPrint());
  const auto text = suite::test::runProgram("/usr/bin/pdftotext", {pdf, "-"});
  EXPECT_NE(text.out.find("Holiday"), std::string::npos) << text.out;
  // A crop mark: the vertical one above each cell's top left corner.
  QtPrintingManager probe;
  ASSERT_EQ(probe.BeginPrinting(), noErr);
  const PMRect paper = probe.DefaultPageFormat().paperRect;
  probe.EndPrinting();
  const auto render = suite::test::runProgram("/usr/bin/pdftoppm", {"-r", "144", "-png", pdf, sandbox.path("titled")});
  ASSERT_EQ(render.exitCode, 0) << render.err;
  const QImage page(QString::fromStdString(sandbox.path("titled-1.png")));
  ASSERT_FALSE(page.isNull());
  constexpr double kPixelsPerPoint = 2;
  for (const tagRECT& cell : CarbonPrintUtil::CellRects(l, paper)) {
    const QPoint mark(static_cast<int>((cell.left - paper.left) * kPixelsPerPoint),
                      static_cast<int>((cell.top - 8 - paper.top) * kPixelsPerPoint));
    EXPECT_LT(qGray(page.pixel(mark)), 128) << cell.left << "," << cell.top;
  }
}
