// The drawing helpers on real images: fitted and covering copies, the
// framed fit, paths, and shortening with a real font.
#include "apps/dossimo/browser/views/DsDrawing.h"

#include <QGuiApplication>
#include <QPainter>

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"

#include <gtest/gtest.h>

namespace {

class DsDrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureQtApplication(); }
};

QImage solid(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

TEST_F(DsDrawingTest, AFramedFitHasAWhiteGroundAndAFrameAroundThePictureOnly) {
  // A 400 x 200 red picture into 200 x 200: 200 x 100 centred, rows 50..149.
  const QImage out = scaledImageToFitSize(solid(400, 200, Qt::red), {200, 200}, Qt::SmoothTransformation, true);
  ASSERT_EQ(out.size(), QSize(200, 200));
  EXPECT_EQ(QColor(out.pixel(100, 100)), QColor(Qt::red));   // the picture
  EXPECT_EQ(QColor(out.pixel(0, 50)), QColor(Qt::black));    // its frame, top left
  EXPECT_EQ(QColor(out.pixel(199, 149)), QColor(Qt::black));  // bottom right
  EXPECT_EQ(qAlpha(out.pixel(100, 10)), 0);                   // outside the picture: clear, no frame
  EXPECT_EQ(qAlpha(out.pixel(100, 190)), 0);
  // Without the box: no frame.
  const QImage plain = scaledImageToFitSize(solid(400, 200, Qt::red), {200, 200});
  EXPECT_EQ(QColor(plain.pixel(0, 50)), QColor(Qt::red));
}

TEST_F(DsDrawingTest, CoveringPlacesThePictureByItsAlignment) {
  // Left half blue, right half green, 100 x 50, covering 10 x 80: 160 x 80.
  QImage pic = solid(100, 50, Qt::blue);
  QPainter(&pic).fillRect(50, 0, 50, 50, Qt::green);
  EXPECT_EQ(QColor(scaledImageToCoverSize(pic, {10, 80}, Qt::FastTransformation, false, DsImageAlignLeft).pixel(5, 40)),
            QColor(Qt::blue));
  EXPECT_EQ(QColor(scaledImageToCoverSize(pic, {10, 80}, Qt::FastTransformation, false, DsImageAlignRight).pixel(5, 40)),
            QColor(Qt::green));
  const QImage framed = scaledImageToCoverSize(pic, {10, 80}, Qt::FastTransformation, true, DsImageAlignLeft);
  EXPECT_EQ(QColor(framed.pixel(0, 0)), QColor(Qt::black));
}

TEST_F(DsDrawingTest, PicturesOrBoxesWithoutAreaDrawNothing) {
  EXPECT_TRUE(scaledImageToFitSize(QImage(), {0, 0}).isNull());
  EXPECT_TRUE(scaledImageToFitSize(solid(10, 10, Qt::red), {-5, 20}).isNull());
  const QImage empty = scaledImageToFitSize(QImage(), {20, 20}, Qt::SmoothTransformation, true);
  ASSERT_EQ(empty.size(), QSize(20, 20));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(qAlpha(empty.pixel(x, y)), 0);
  EXPECT_FALSE(scaledImageToCoverSize(QImage(1, 0, QImage::Format_ARGB32), {20, 20}).isNull());
}

TEST_F(DsDrawingTest, TheRoundedRectangleFillsItsBoxButTheCorners) {
  QImage img = solid(40, 20, Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillPath(dsPainterPath(bezierPathWithRoundRectInRect({0, 0, 40, 20}, 8), 20), Qt::black);
  p.end();
  EXPECT_EQ(QColor(img.pixel(20, 10)), QColor(Qt::black));
  EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(Qt::white));
  EXPECT_EQ(QColor(img.pixel(39, 19)), QColor(Qt::white));
  EXPECT_EQ(QColor(img.pixel(20, 0)), QColor(Qt::black));
}

TEST_F(DsDrawingTest, ShorteningWithARealFontFitsTheWidth) {
  QFont font;
  font.setPixelSize(12);
  const DsTextMeasurer measure = dsTextMeasurer(font);
  const std::string name = "A rather long document name for the thumbnail.pdf";
  const double width = measure(name) / 2;
  const std::string out = DsTruncateText(name, measure, width, DsTruncateMiddle);
  EXPECT_LE(measure(out), width);
  EXPECT_NE(out.find("..."), std::string::npos);
  EXPECT_EQ(out.substr(0, 3), "A r");
}

}  // namespace
