// The list divider's thickness, the header colour, the list text cell and
// text objects without context menus.
#include "apps/dossimo/browser/views/DsChromeViews.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextEdit>

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"

#include <gtest/gtest.h>

namespace {

class DsChromeViewsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureQtApplication(); }
};

TEST_F(DsChromeViewsTest, TheListDividerHasNoThicknessUntilTheStripShows) {
  DsListSplitView split;
  split.addWidget(new QWidget);
  split.addWidget(new QWidget);
  EXPECT_EQ(split.handleWidth(), 0);
  split.setDividerSize(16);
  EXPECT_EQ(split.handleWidth(), 16);
  EXPECT_EQ(split.dividerThickness(), 16);
  split.setDividerSize(-3);
  EXPECT_EQ(split.handleWidth(), 0);
}

TEST_F(DsChromeViewsTest, HeaderColourIsTranslucentWhite) {
  const QColor c = dsHeaderColour();
  EXPECT_EQ(c.red(), 255);
  EXPECT_EQ(c.blue(), 255);
  EXPECT_NEAR(c.alphaF(), 0.299, 0.005);
  DsTableCornerView corner;
  EXPECT_EQ(corner.size(), QSize(12, 17));
}

TEST_F(DsChromeViewsTest, TheListTextCellDrawsWhiteAndNothingForAnEmptyValue) {
  QImage img(200, 20, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  QFont font;
  font.setPixelSize(12);
  drawListTextCell(p, QRectF(0, 0, 200, 20), "", font);
  p.end();
  for (int x = 0; x < 200; ++x) ASSERT_EQ(img.pixel(x, 10), qRgb(0, 0, 0));
  QPainter q(&img);
  drawListTextCell(q, QRectF(0, 0, 60, 20), "A long name that cannot fit.pdf", font);
  q.end();
  int white = 0, beyond = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 200; ++x) {
      if (qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) > 200 && qBlue(img.pixel(x, y)) > 200) {
        ++white;
        if (x >= 60) ++beyond;
      }
    }
  EXPECT_GT(white, 10);
  EXPECT_EQ(beyond, 0);  // shortened to the frame
}

TEST_F(DsChromeViewsTest, TextObjectsShowNoContextMenu) {
  removeTextContextMenus(*qApp);
  struct Counting : QLineEdit {
    int menus = 0;
    void contextMenuEvent(QContextMenuEvent*) override { ++menus; }
  } line;
  struct CountingLabel : QLabel {
    int menus = 0;
    void contextMenuEvent(QContextMenuEvent*) override { ++menus; }
  } label;
  QContextMenuEvent e1(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
  QApplication::sendEvent(&line, &e1);
  QContextMenuEvent e2(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
  QApplication::sendEvent(&label, &e2);
  EXPECT_EQ(line.menus, 0);
  EXPECT_EQ(label.menus, 1);  // other views keep theirs
}

}  // namespace
