// The list's table as the content area drives it: rows, one row height from
// the slider, the rows handed to the parser for a scroll position.
#include "apps/dossimo/browser/views/DsListView.h"

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"
#include "tools/testkit/Sandbox.h"

#include <QHeaderView>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

class DsListViewTest : public suite::test::SandboxTest {};

TEST_F(DsListViewTest, RowsHeightsAndVisibleRows) {
  ensureQtApplication();
  DsListView view;
  view.resize(400, 300);
  std::vector<DsSourceItemPtr> items;
  for (int i = 0; i < 50; ++i) items.push_back(DsSourceItem::make(sandbox.write("f" + std::to_string(i) + ".jpg", "j")));
  view.restructViewWithItemList(items);
  EXPECT_EQ(view.model()->rowCount(), 50);
  const struct {
    double slider;
    int height;
  } heights[] = {{0, 20}, {2.5, 70}, {0.77, 35}};
  for (const auto& h : heights) {
    view.scaleBy(h.slider);
    EXPECT_EQ(view.verticalHeader()->defaultSectionSize(), h.height) << h.slider;
    EXPECT_EQ(view.rowHeight(10), h.height) << h.slider;
  }
  view.scaleBy(0);
  const int clip = view.viewport()->height();
  EXPECT_EQ(view.getUpdateRegion(100), (std::pair<int, int>{5, clip / 20 + 1}));
  // Odd rows are lighter than even ones over a black table.
  QPalette pal = view.viewport()->palette();
  pal.setColor(QPalette::Base, Qt::black);
  view.viewport()->setPalette(pal);
  view.setPalette(pal);
  const QImage shot = view.viewport()->grab().toImage();
  const int x = view.viewport()->width() - 3;
  EXPECT_GT(qGray(shot.pixel(x, 30)), qGray(shot.pixel(x, 10)));
  EXPECT_EQ(qGray(shot.pixel(x, 10)), qGray(shot.pixel(x, 50)));
  view.updateItemAtIndex(99);  // out of range: nothing
  view.restructViewWithItemList({});
  EXPECT_EQ(view.model()->rowCount(), 0);
}

}  // namespace
