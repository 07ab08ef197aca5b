// The text page's view and the source preview on the toolkit (offscreen):
// rich text into the editor and back, HTML whose scripts never run, PDF
// pages of 595 by 770 points holding the words, an undo history of the
// view's own, and the preview's scale, place and drag.
#include "apps/vistrel/app/textpage/VtOCRPagePreviewPanel.h"
#include "apps/vistrel/app/textpage/VtOCRViewWidget.h"
#include "apps/vistrel/core/textpage/VtOCRPageController.h"
#include "apps/vistrel/core/textpage/VtRtfReader.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "platform/ui/Alert.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QUndoStack>

#include <cmath>

namespace {

// The application lives until the process ends: destroyed among the static
// objects at exit it would outlive what it still refers to.
void qtApp() {
  static int argc = 1;
  static char name[] = "vistrel_textpage_view_tests";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!QApplication::instance()) new QApplication(argc, argv);
}

VtRichText styled() {
  const VtRtfReadResult r = VtRtfReader::read(
      "{\\rtf1{\\fonttbl{\\f0 Helvetica;}{\\f1 Times New Roman;}}{\\colortbl;\\red200\\green0\\blue0;}"
      "\\pard\\qc\\f0\\fs28 Plain {\\b bold} {\\i italic} {\\ul under} {\\cf1 red}\\par"
      "\\pard\\qr\\f1\\fs20 second\\tab tabbed\\line broken\\par\\pard\\qj justified}");
  EXPECT_TRUE(r.ok()) << r.error;
  return r.text;
}

class VtOCRViewWidgetTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override { qtApp(); }
};

TEST_F(VtOCRViewWidgetTest, RichTextGoesInAndComesBackTheSame) {
  VtOCRViewWidget view;
  const VtRichText text = styled();
  view.setRichText(text);
  EXPECT_EQ(view.richText(), text);
  EXPECT_EQ(view.toPlainText().toStdString(), "Plain bold italic under red\nsecond\ttabbed\nbroken\njustified");
  // Loading starts without undo steps.
  EXPECT_FALSE(view.canUndo());
}

TEST_F(VtOCRViewWidgetTest, HtmlIsReadAsMarkupAndItsScriptsNeverRun) {
  VtOCRViewWidget view;
  const std::string marker = sandbox.path("ran");
  view.setHtml("<html><head><script>document.write('x'); require('fs').writeFileSync('" + marker +
                   "', '1')</script></head><body><p><b>Bold</b> and <img src=\"missing.png\"> plain</p></body></html>",
               sandbox.root());
  EXPECT_FALSE(suite::files::exists(marker));
  const VtRichText text = view.richText();
  ASSERT_FALSE(text.paragraphs.empty());
  const std::string all = text.plainText();
  EXPECT_NE(all.find("Bold"), std::string::npos);
  EXPECT_EQ(all.find("writeFileSync"), std::string::npos);
  bool boldRun = false;
  for (const VtTextParagraph& p : text.paragraphs)
    for (const VtTextRun& r : p.runs) boldRun |= r.text == "Bold" && r.style.bold;
  EXPECT_TRUE(boldRun);
  EXPECT_NE(view.html().find("Bold"), std::string::npos);
}

TEST_F(VtOCRViewWidgetTest, PdfPagesAre595By770AndHoldTheWords) {
  VtOCRViewWidget view;
  VtRichText text;
  for (int i = 0; i < 120; ++i)
    text.paragraphs.push_back(VtRichText::fromPlainText("Line " + std::to_string(i) + " of the recognised words").paragraphs[0]);
  view.setRichText(text);
  suite::ui::AlertScript alerts;
  VtOCRPageController page(&view);
  const std::string base = sandbox.path("result");
  suite::files::writeFileAtomically(base + ".pdf", "old");
  ASSERT_EQ(page.saveAsOtherFormat(base, VtOCRPageController::pdf), 1);
  EXPECT_TRUE(alerts.alerts().empty());
  const auto pdf = suite::pdf::Document::open(base + ".pdf");
  ASSERT_TRUE(pdf);
  ASSERT_GE(pdf->pageCount(), 2);
  for (int i = 0; i < pdf->pageCount(); ++i) {
    const auto size = pdf->pageSize(i);
    ASSERT_TRUE(size);
    EXPECT_NEAR(size->width, VtOCRView::kPageWidth, 1);
    EXPECT_NEAR(size->height, VtOCRView::kPageHeight, 1);
  }
  const auto first = pdf->pageText(0);
  const auto last = pdf->pageText(pdf->pageCount() - 1);
  ASSERT_TRUE(first && last);
  EXPECT_NE(first->find("Line 0 of the recognised words"), std::string::npos);
  EXPECT_NE(last->find("Line 119 of the recognised words"), std::string::npos);
}

TEST_F(VtOCRViewWidgetTest, UndoingATextEditLeavesOtherHistoriesAlone) {
  // Another history of the window (the image canvas keeps one of its own).
  QUndoStack canvas;
  canvas.push(new QUndoCommand("canvas step"));
  VtOCRViewWidget view;
  view.setRichText(VtRichText::fromPlainText("text"));
  view.show();
  view.moveCursor(QTextCursor::End);
  QTest::keyClicks(&view, "more");
  EXPECT_TRUE(view.canUndo());
  EXPECT_EQ(view.richText().plainText(), "textmore");
  view.undo();
  EXPECT_EQ(view.richText().plainText(), "text");
  EXPECT_FALSE(view.canUndo());
  EXPECT_EQ(canvas.index(), 1);
  canvas.undo();
  EXPECT_EQ(view.richText().plainText(), "text");
  EXPECT_TRUE(view.canRedo());
}

TEST_F(VtOCRViewWidgetTest, PreviewStandsBesideTheWindowAndZoomsAndDrags) {
  QMainWindow window;
  window.setGeometry(100, 120, 800, 600);
  window.show();
  const std::string picture = sandbox.path("page.png");
  suite::imageio::Bitmap bitmap{400, 300, std::vector<std::uint32_t>(400 * 300, 0xFF336699)};
  ASSERT_TRUE(suite::imageio::writeImage(picture, bitmap));
  VtOCRPagePreviewPanel panel(&window);
  bool closed = false;
  panel.windowWillClose = [&] { closed = true; };
  panel.showImagePreviewPanel(picture);
  // Lower left corners (y upwards): the panel's is the window's plus (208, 30).
  const QRect w = window.frameGeometry(), p = panel.frameGeometry();
  EXPECT_EQ(p.x() - w.x(), 208);
  EXPECT_EQ((w.y() + w.height()) - (p.y() + p.height()), 30);
  EXPECT_EQ(panel.preView()->size(), QSize(400, 300));
  const std::pair<int, double> slider[] = {{-50, 0.5}, {-95, 0.1}, {30, 4}, {0, 1}};
  for (auto [position, scale] : slider) {
    panel.zoomSlider()->setValue(position);
    EXPECT_DOUBLE_EQ(panel.preView()->scale(), scale) << position;
    EXPECT_EQ(panel.preView()->width(), static_cast<int>(std::lround(400 * scale))) << position;
  }
  // At scale 4 the picture is larger than the scroll view: a drag to the
  // left and up moves it; at 0.5 it fits and nothing moves.
  panel.zoomSlider()->setValue(30);
  QApplication::processEvents();
  auto* scroll = panel.findChild<QScrollArea*>("previewScrollView");
  ASSERT_TRUE(scroll);
  scroll->horizontalScrollBar()->setValue(100);
  scroll->verticalScrollBar()->setValue(100);
  QTest::mousePress(panel.preView(), Qt::LeftButton, {}, QPoint(300, 300));
  QTest::mouseMove(panel.preView(), QPoint(280, 270));
  EXPECT_EQ(scroll->horizontalScrollBar()->value(), 120);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 130);
  QTest::mouseRelease(panel.preView(), Qt::LeftButton, {}, QPoint(280, 270));
  panel.zoomSlider()->setValue(-50);
  QApplication::processEvents();
  const int h = scroll->horizontalScrollBar()->value(), v = scroll->verticalScrollBar()->value();
  QTest::mousePress(panel.preView(), Qt::LeftButton, {}, QPoint(50, 50));
  QTest::mouseMove(panel.preView(), QPoint(30, 20));
  EXPECT_EQ(scroll->horizontalScrollBar()->value(), h);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), v);
  QTest::mouseRelease(panel.preView(), Qt::LeftButton, {}, QPoint(30, 20));
  // A picture that cannot be read leaves an empty view of size zero.
  panel.showImagePreviewPanel(sandbox.write("bad.png", "not a picture"));
  EXPECT_EQ(panel.preView()->size(), QSize(0, 0));
  panel.closeImagePreviewPanel();
  EXPECT_TRUE(closed);
}

}  // namespace
