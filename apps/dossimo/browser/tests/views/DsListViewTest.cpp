// The list's table as the content area drives it: rows, one row height from
// the slider, the rows handed to the parser for a scroll position; and the
// list over a real content area: header clicks sort, the name column stays
// first, clicks in the name cell edit or not, right clicks select, renames.
#include "apps/dossimo/browser/views/DsListView.h"

#include "apps/dossimo/browser/views/DsContentTabWidget.h"

#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "platform/events/RunLoop.h"
#include "platform/events/tests/FakeLoop.h"
#include "platform/files/Files.h"

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"
#include "tools/testkit/Sandbox.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QSplitter>

#include <sys/stat.h>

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

using namespace std::chrono_literals;

class DsListViewOverContentTest : public suite::test::SandboxTest {
 protected:
  suite::events::RunLoop mainLoop;
  suite::events::test::FakeLoop loop;
  std::unique_ptr<DsTabViewController> c;
  std::unique_ptr<DsListView> view;
  DsAlert::Handler previous;
  std::vector<DsAlertRequest> alerts;

  void SetUp() override {
    ensureQtApplication();
    previous = DsAlert::setHandler([this](const DsAlertRequest& r) {
      alerts.push_back(r);
      return 0;
    });
    DsMainThread::setMainThread([this](std::function<void()> work) { mainLoop.post(std::move(work)); });
    DsDBManager::defaultDBManager().setItemFactory(DsSourceItemFactory::sharedFactory());
    ASSERT_EQ(DsDBManager::defaultDBManager().createDatabase(sandbox.path("db/dataBase.db")), 0);
    for (const char* n : {"b.jpg", "a.jpg", "c.jpg", "locked.jpg"}) sandbox.write(std::string("lib/") + n, n);
    sandbox.write("lib/sub/x", "x");
    ::chmod(sandbox.path("lib/locked.jpg").c_str(), 0444);
    c = std::make_unique<DsTabViewController>(loop, [this] { return loop.now; });
    view = std::make_unique<DsListView>([this] { return c.get(); });
    view->resize(900, 400);
    c->switchView(2);
    c->createItemListWithPath(sandbox.path("lib"));
    c->listViewController().sortByMenuIndex(0, true);
  }
  void TearDown() override {
    view.reset();
    c.reset();
    mainLoop.runFor(50ms);
    DsDBManager::defaultDBManager().closeDataBase();
    DsDBManager::defaultDBManager().setItemFactory(nullptr);
    DsMainThread::setMainThread({});
    DsAlert::setHandler(previous);
  }
  std::vector<std::string> rowNames() const {
    std::vector<std::string> out;
    for (const auto& item : view->listModel().rows()) out.push_back(item->name());
    return out;
  }
  int rowOf(const std::string& name) const {
    const auto names = rowNames();
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
  }
  bool editing() const {
    for (const QLineEdit* e : view->findChildren<QLineEdit*>())
      if (e->isVisible()) return true;
    return false;
  }
  void click(Qt::MouseButton button, QPoint at, QEvent::Type type = QEvent::MouseButtonPress) {
    QMouseEvent e(type, at, view->viewport()->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &e);
  }
};

TEST_F(DsListViewOverContentTest, HeaderClicksSortAndTheNameColumnStaysFirst) {
  c->listViewController().sortByMenuIndex(0, false);
  ASSERT_EQ(rowNames(), (std::vector<std::string>{"locked.jpg", "c.jpg", "b.jpg", "a.jpg"}));
  QHeaderView* header = view->horizontalHeader();
  for (int i = 0; i < header->count(); ++i) header->resizeSection(i, 60);
  EXPECT_EQ(header->sectionSize(0), 200);  // the name column keeps its minimum
  view->show();
  // The Name header clicked twice: ascending, then descending (each click flips).
  const struct {
    bool ascending;
    std::vector<std::string> rows;
  } clicks[] = {{true, {"a.jpg", "b.jpg", "c.jpg", "locked.jpg"}}, {false, {"locked.jpg", "c.jpg", "b.jpg", "a.jpg"}}};
  for (const auto& k : clicks) {
    emit header->sectionClicked(0);
    EXPECT_EQ(c->listViewController().isAsc(), k.ascending);
    EXPECT_TRUE(c->listViewController().headerCells().at("name").isHeaderHiligher);
    EXPECT_EQ(c->listViewController().headerCells().at("name").isAscSort, k.ascending);
    EXPECT_EQ(rowNames(), k.rows);
  }
  // Blue under the sorted header only; the filler right of the last column stays grey.
  const QImage shot = header->grab().toImage();
  const auto blue = [](QRgb p) { return qBlue(p) > qRed(p) + 60; };
  EXPECT_TRUE(blue(shot.pixel(10, 3)));
  EXPECT_FALSE(blue(shot.pixel(header->sectionViewportPosition(1) + 10, 3)));
  EXPECT_FALSE(blue(shot.pixel(shot.width() - 5, 3)));
  // No column moves onto the first place, and the name never leaves it.
  const struct {
    int from, to;
    int logicalAtZero;
  } moves[] = {{2, 0, 0}, {0, 3, 0}, {3, 1, 0}};
  for (const auto& m : moves) {
    header->moveSection(m.from, m.to);
    EXPECT_EQ(header->logicalIndex(0), m.logicalAtZero) << m.from << "->" << m.to;
  }
  EXPECT_EQ(header->logicalIndex(1), 3);  // the allowed move took place
}

TEST_F(DsListViewOverContentTest, ClicksInTheNameCellAndRightClicks) {
  c->listViewController().sortByMenuIndex(0, true);
  const int a = rowOf("a.jpg"), locked = rowOf("locked.jpg");
  view->horizontalHeader()->resizeSection(0, 300);
  view->show();
  const QRect cell = view->visualRect(view->model()->index(a, 0));
  // A double click on the picture area opens (nothing is selected, so nothing
  // starts); on the text it edits the name.
  click(Qt::LeftButton, QPoint(cell.x() + 20, cell.center().y()), QEvent::MouseButtonDblClick);
  EXPECT_FALSE(editing());
  click(Qt::LeftButton, QPoint(cell.x() + 90, cell.center().y()), QEvent::MouseButtonDblClick);
  EXPECT_TRUE(editing());
  // Escape leaves the editor without a rename.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(view->findChild<QLineEdit*>(), &escape);
  QApplication::processEvents();
  EXPECT_FALSE(editing());
  EXPECT_TRUE(suite::files::exists(sandbox.path("lib/a.jpg")));
  // A locked file never enters editing.
  const QRect lockedCell = view->visualRect(view->model()->index(locked, 0));
  click(Qt::LeftButton, QPoint(lockedCell.x() + 90, lockedCell.center().y()), QEvent::MouseButtonDblClick);
  EXPECT_FALSE(editing());
  // Right clicks: a multiple selection gains the row, a single one is replaced.
  const struct {
    std::vector<int> before;
    int row;
    std::vector<int> after;
  } rights[] = {{{0, 2}, 1, {0, 1, 2}}, {{0}, 3, {3}}, {{1, 2}, 2, {1, 2}}};
  for (const auto& r : rights) {
    c->listViewController().tableViewSelectionDidChange(r.before);
    const QRect row = view->visualRect(view->model()->index(r.row, 2));
    click(Qt::RightButton, row.center());
    EXPECT_EQ(c->listViewController().selectedRowSet().value_or(std::vector<int>{}), r.after) << r.row;
    std::vector<int> shown;
    for (const QModelIndex& i : view->selectionModel()->selectedRows()) shown.push_back(i.row());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, r.after) << r.row;
  }
}

TEST_F(DsListViewOverContentTest, RenamesInPlace) {
  const struct {
    std::string typed;
    bool alert;
    std::string fileAfter;  // the file the row's old name became ("" none)
  } cases[] = {
      {".hidden", true, ""},
      {"c", true, ""},  // c.jpg exists
      {"a:b", true, ""},
      {"sub", false, "sub.jpg"},  // a folder "sub" is no "sub.jpg"
  };
  for (const auto& k : cases) {
    alerts.clear();
    const int row = rowOf("a.jpg");
    ASSERT_LT(row, 4) << k.typed;
    view->model()->setData(view->model()->index(row, 0), QString::fromStdString(k.typed), Qt::EditRole);
    EXPECT_EQ(alerts.size(), k.alert ? 1u : 0u) << k.typed;
    // The colon alert names the typed name in its title.
    if (k.typed == "a:b" && !alerts.empty()) {
      EXPECT_NE(alerts[0].title.find("a:b"), std::string::npos);
    }
    if (k.fileAfter.empty()) {
      EXPECT_TRUE(suite::files::exists(sandbox.path("lib/a.jpg"))) << k.typed;
    } else {
      EXPECT_TRUE(suite::files::exists(sandbox.path("lib/" + k.fileAfter))) << k.typed;
      EXPECT_FALSE(suite::files::exists(sandbox.path("lib/a.jpg"))) << k.typed;
    }
  }
}

// The Rename command opens the name editor on the first selected row, not
// on a locked file's row.
TEST_F(DsListViewOverContentTest, TheRenameCommandEditsTheSelectedRowsName) {
  view->show();
  const struct {
    const char* selected;
    bool edits;
  } cases[] = {{"locked.jpg", false}, {"c.jpg", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.selected);
    const auto& rows = view->listModel().rows();
    const int row = rowOf(k.selected);
    ASSERT_LT(row, static_cast<int>(rows.size()));
    c->selectNoneItems();
    c->selectOneItem(rows[static_cast<std::size_t>(row)]);
    c->renameByMainMenu();
    EXPECT_EQ(editing(), k.edits);
    if (k.edits) {
      EXPECT_EQ(view->currentIndex().row(), row);
      EXPECT_EQ(c->selectedItems().size(), 1u);  // editing keeps the selection
    }
  }
}

TEST_F(DsListViewOverContentTest, OnlyAStacksRowHasArrowsAndTheyTurnItsPage) {
  c->selectNoneItems();
  for (const auto& item : c->itemPool()->itemList())
    if (item->name() == "a.jpg" || item->name() == "b.jpg") item->setSelected(true);
  c->stack();
  view->restructViewWithItemList(c->listViewController().itemList());
  view->horizontalHeader()->resizeSection(0, 300);
  view->scaleBy(2.5);  // rows 70 high: arrows 13 x 13
  QPalette pal = view->palette();
  pal.setColor(QPalette::Base, Qt::black);
  view->setPalette(pal);
  view->viewport()->setPalette(pal);
  view->show();
  int stackRow = -1;
  std::shared_ptr<DsStackSoureItem> stack;
  for (std::size_t r = 0; r < view->listModel().rows().size(); ++r)
    if (auto s = std::dynamic_pointer_cast<DsStackSoureItem>(view->listModel().rows()[r])) {
      stackRow = static_cast<int>(r);
      stack = s;
    }
  ASSERT_GE(stackRow, 0);
  ASSERT_EQ(stack->itemList().size(), 2u);
  const QImage shot = view->viewport()->grab().toImage();
  // The lower arrow's middle: x = width - 20 + 6, y = row top + (2h - s) / 3 - 2 + 6.
  const auto lowerArrow = [&](int row) {
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    return QPoint(cell.x() + cell.width() - 20 + 6, cell.y() + static_cast<int>((2 * 70 - 13) / 3.0 - 2 + 6));
  };
  for (int r = 0; r < view->model()->rowCount(); ++r)
    EXPECT_EQ(qGray(shot.pixel(lowerArrow(r))) > 200, r == stackRow) << r;
  const std::string before = stack->currentItem()->name();
  click(Qt::LeftButton, lowerArrow(stackRow));
  EXPECT_NE(stack->currentItem()->name(), before);
  click(Qt::LeftButton, lowerArrow(stackRow) - QPoint(0, 24));  // the upper arrow turns back
  EXPECT_EQ(stack->currentItem()->name(), before);
  // A click on another row's arrow place only selects.
  const int other = stackRow == 0 ? 1 : 0;
  click(Qt::LeftButton, lowerArrow(other));
  EXPECT_EQ(stack->currentItem()->name(), before);
}

TEST_F(DsListViewTest, CoverFlowPaneAboveTheList) {
  ensureQtApplication();
  DsContentTabWidget tabs([] { return static_cast<DsTabViewController*>(nullptr); }, Qt::black);
  tabs.resize(800, 700);
  tabs.selectTabViewItem("TileView");
  tabs.show();
  auto* split = tabs.findChild<QSplitter*>("listSplitView");
  ASSERT_NE(split, nullptr);
  const struct {
    bool show;
    double height;
    int pane, divider;
  } cases[] = {{false, 0, 0, 0}, {true, 300, 300, 16}, {true, 100, 208, 16}, {false, 300, 0, 0}};
  for (const auto& k : cases) {
    tabs.showListFlowdeckView(k.show, k.height);
    QApplication::processEvents();
    EXPECT_EQ(split->handleWidth(), k.divider) << k.show << " " << k.height;
    EXPECT_EQ(k.show ? split->sizes().value(0) : (split->widget(0)->isVisible() ? -1 : 0), k.pane)
        << k.show << " " << k.height;
  }
}

}  // namespace

// The date columns show a whole date and time, not a date cut short.
TEST_F(DsListViewOverContentTest, TheDateColumnsShowWholeDates) {
  const auto& columns = DsListTableModel::columnIdentifiers();
  for (const DsSourceItemPtr& item : view->listModel().rows()) item->parseItemInfo();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] != "modifyDate" && columns[i] != "createDate") continue;
    SCOPED_TRACE(columns[i]);
    for (int row = 0; row < view->model()->rowCount(); ++row) {
      const QString text = view->model()->data(view->model()->index(row, static_cast<int>(i))).toString();
      ASSERT_FALSE(text.isEmpty());
      EXPECT_GT(view->horizontalHeader()->sectionSize(static_cast<int>(i)), view->fontMetrics().horizontalAdvance(text));
    }
  }
}
