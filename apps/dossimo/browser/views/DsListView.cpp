/*
 * Shows the content area's items as a table and turns clicks, sorting, renames and drags into
 * calls on the tab's controller. That controller is fetched through a callback when needed, and
 * each use allows for null. New items go to the model first, then to the list controller, and the
 * selection is applied last. The controller holds the selection that counts; applyingSelection_
 * stops the table from reporting it back while it is being applied. All rows share the vertical
 * header's default section size, from which the stripes, the scroll position and the cell size are
 * worked out.
 */
#include "apps/dossimo/browser/views/DsListView.h"

#include "apps/dossimo/browser/DsListViewRules.h"
#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/browser/views/DsMainWindow.h"
#include "apps/dossimo/browser/views/DsSideBarViews.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "platform/ui/QtShortcuts.h"

#include <QCursor>
#include <QDrag>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QPaintEvent>
#include <QPainter>

#include <QHeaderView>
#include <QScrollBar>

#include <cmath>

DsListView::DsListView(std::function<DsTabViewController*()> source, QWidget* parent)
    : QTableView(parent), controller_(std::move(source)) {
  setObjectName("listView");
  // The header belongs to the table (a Qt child); it reads the sort state.
  setHorizontalHeader(new DsListTableColumnHeader(
      [this]() -> const DsListViewController* {
        DsTabViewController* c = controller();
        return c ? &c->listViewController() : nullptr;
      },
      this));
  // Has to come before the resizeSection calls, because a header has no sections without a model,
  // and before the selection signal is connected, because setModel installs a new selection model.
  setModel(&model_);
  setItemDelegate(&textCell_);
  setItemDelegateForColumn(0, &nameCell_);
  // Editing starts just from the edit() calls in this class. With Qt's own triggers on, a double
  // click could open the editor where the click rules want the item opened.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setAcceptDrops(false);
  model_.setRenamer([this](int row, const std::string& typed) { renameRow(row, typed); });
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int i) { headerClicked(i); });
  connect(horizontalHeader(), &QHeaderView::sectionMoved, this,
          [this](int logical, int from, int to) { headerMoved(logical, from, to); });
  // The name column is never narrower than 200 points (its thumbnail area
  // and the page arrows take 85 of them).
  constexpr int kNameColumnMinimum = 200;
  horizontalHeader()->resizeSection(0, kNameColumnMinimum);
  // Setting the width back sends this signal again, but with 200, which passes the test. A drag to
  // 150 therefore causes one correction and no endless loop.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    if (logical == 0 && size < kNameColumnMinimum) horizontalHeader()->resizeSection(0, kNameColumnMinimum);
  });
  // The date columns open wide enough for a whole date and time as the
  // items give them; the others keep the header's default.
  const QString widestDate = QStringLiteral("0000-00-00 00:00:00 +0000");
  constexpr int kCellPadding = 16;
  const auto& columns = DsListTableModel::columnIdentifiers();
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i] == "modifyDate" || columns[i] == "createDate")
      horizontalHeader()->resizeSection(static_cast<int>(i), fontMetrics().horizontalAdvance(widestDate) + kCellPadding);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setShowGrid(false);
  setAlternatingRowColors(false);
  verticalHeader()->hide();
  // One height for every row: the table never measures rows it does not show.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Keeps the header's own minimum, which follows from style and font, from standing in the way of
  // low rows.
  verticalHeader()->setMinimumSectionSize(1);
  scaleBy(1.0);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionFromTable(); });
  // The destructor takes these three registrations back, as both callbacks capture this view.
  if (DsTabViewController* c = controller()) {
    c->setListView(this);
    c->listViewController().setHeadersChanged([this] { horizontalHeader()->viewport()->update(); });
    c->listViewController().setNameEditor([this](int row) {
      const QModelIndex name = model_.index(row, 0);
      // A row out of range gives an invalid index, which has no editable flag, so this one test
      // turns away missing rows as well as names that may not be edited.
      if (!(model_.flags(name) & Qt::ItemIsEditable)) return;
      // NoUpdate makes the name the current cell without touching which rows are selected.
      selectionModel()->setCurrentIndex(name, QItemSelectionModel::NoUpdate);
      edit(name);
    });
  }
}

DsListView::~DsListView() {
  // The table's own teardown clears its selection after this object's
  // members are gone: no selection signal may reach them then.
  disconnect(selectionModel(), nullptr, this, nullptr);
  disconnect(horizontalHeader(), nullptr, this, nullptr);
  if (DsTabViewController* c = controller()) {
    c->setListView(nullptr);
    c->listViewController().setHeadersChanged({});
    c->listViewController().setNameEditor({});
  }
}

void DsListView::restructViewWithItemList(const std::vector<DsSourceItemPtr>& items) {
  // Resetting the model drops the table's selection without a selectionChanged signal, so the
  // controller does not hear of an empty selection. selectRows comes last because it needs the new
  // rows to build its indexes.
  model_.setRows(items);
  if (DsTabViewController* c = controller()) c->listViewController().restructViewWithItemList(items);
  selectRows();
}

void DsListView::selectRows() {
  DsTabViewController* c = controller();
  if (!c) return;
  // select() sends selectionChanged before it returns, and selectionFromTable would pass the rows
  // straight back to the controller they came from.
  applyingSelection_ = true;
  QItemSelection rows;
  // No set at all counts as an empty one, and ClearAndSelect with an empty selection deselects
  // everything.
  for (int r : c->listViewController().selectedRowSet().value_or(std::vector<int>{}))
    rows.select(model_.index(r, 0), model_.index(r, model_.columnCount() - 1));
  selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
  applyingSelection_ = false;
}

void DsListView::selectionFromTable() {
  DsTabViewController* c = controller();
  if (!c || applyingSelection_) return;
  std::vector<int> rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows.push_back(i.row());
  c->listViewController().tableViewSelectionDidChange(rows);
}

void DsListView::updateItemAtIndex(int index) { model_.reloadRow(index); }

void DsListView::setNeedsDisplay() { viewport()->update(); }

void DsListView::scrollToTop() { verticalScrollBar()->setValue(0); }

void DsListView::scaleBy(double value) {
  // A fractional height is cut to whole pixels, 52.8 to 52. The other methods read this whole
  // number back from the header, so the stripes keep in step with the rows.
  verticalHeader()->setDefaultSectionSize(static_cast<int>(DsListRowHeight(value)));
}

// The pair holds the first row and the number of rows, not the first and the last.
std::pair<int, int> DsListView::getUpdateRegion(double y) const {
  const auto rows = DsListUpdateRegion(y, viewport()->height(), verticalHeader()->defaultSectionSize());
  return {rows.first, rows.count};
}

// Counts on the scroll bar moving by rows and not by pixels: value 10 with rows 50 high is 500.
double DsListView::visibleTop() const {
  return static_cast<double>(verticalScrollBar()->value()) * verticalHeader()->defaultSectionSize();
}

DsSize DsListView::cellSize() const {
  const double h = verticalHeader()->defaultSectionSize();
  return {h, h};
}

bool DsListView::isFirstResponder() const { return suite::ui::hasCommandFocus(this); }

void DsListView::paintEvent(QPaintEvent* event) {
  {
    // The block ends this painter before the base class opens its own on the same viewport, since
    // two cannot be active there at once. Painting first puts the stripes beneath the cells.
    QPainter p(viewport());
    const double pitch = verticalHeader()->defaultSectionSize();
    const QRect clip = event->rect();
    // Bands in content coordinates, so the stripes move with the rows.
    const double offset = verticalOffset();
    // With a pitch of 0 the division would fail and y would never advance.
    if (pitch > 0) {
      // Starts at the band that contains the clip's top: offset 130 and pitch 50 give y 100, drawn
      // at -30 and cut to the clip. The loop is not bound to the row count, so the stripes go on
      // below the last row.
      for (double y = std::floor((clip.top() + offset) / pitch) * pitch; y < clip.bottom() + 1 + offset; y += pitch) {
        QColor white(255, 255, 255);
        white.setAlphaF(static_cast<float>(DsListStripeAlpha(y, pitch)));
        p.fillRect(QRectF(clip.left(), y - offset, clip.width(), pitch).intersected(QRectF(clip)), white);
      }
    }
  }
  QTableView::paintEvent(event);
}

// The frame's x is 0 while its y is in view coordinates, so callers subtract the cell's x from the
// click position and leave y alone.
DsRect DsListView::nameCellFrame(const QModelIndex& index) const {
  const QRect r = visualRect(index);
  return {0, static_cast<double>(r.y()), static_cast<double>(r.width()), static_cast<double>(r.height())};
}

void DsListView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  if (DsTabViewController* c = controller()) c->contentViewBecameFirstResponder();
}

void DsListView::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  DsTabViewController* c = controller();
  setFocus(Qt::MouseFocusReason);
  if (c) c->contentViewBecameFirstResponder();
  if (event->button() == Qt::RightButton) {
    if (c) {
      // -1 stands for a click on no row. The controller gets the new rows first and selectRows
      // then brings the table in line, so the menu opens over the final selection.
      const auto rows = DsListRightClickRows(c->listViewController().selectedRowSet(), index.isValid() ? index.row() : -1);
      if (!rows.empty()) c->listViewController().tableViewSelectionDidChange(rows);
      selectRows();
      if (auto* w = dynamic_cast<DsMainWindow*>(window())) w->popUpContextMenu(event->globalPosition().toPoint());
    }
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton && index.isValid() && index.column() == 0) {
    const QPoint p = event->position().toPoint();
    const QRect cell = visualRect(index);
    // A click on a stack's arrow turns the page and ends here; as the base class never sees it, it
    // neither changes the selection nor starts a drag.
    const DsListClick click = DsListClickAction(nameCellFrame(index), {static_cast<double>(p.x() - cell.x()),
                                                                       static_cast<double>(p.y())}, 1);
    if (click == DsListClick::PreviousStackPage || click == DsListClick::NextStackPage) {
      if (c) {
        auto& lc = c->listViewController();
        if (click == DsListClick::PreviousStackPage) lc.previousStackPage(index.row());
        else lc.nextStackPage(index.row());
        // Redraws this row alone; its thumbnail and texts are read from the item again.
        model_.reloadRow(index.row());
      }
      event->accept();
      return;
    }
  }
  QTableView::mousePressEvent(event);
}

void DsListView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || !index.isValid()) {
    QTableView::mouseDoubleClickEvent(event);
    return;
  }
  // Outside the name column a double click opens the item without asking the click rules.
  DsListClick click = DsListClick::Open;
  if (index.column() == 0) {
    const QPoint p = event->position().toPoint();
    click = DsListClickAction(nameCellFrame(index),
                              {static_cast<double>(p.x() - visualRect(index).x()), static_cast<double>(p.y())}, 2);
  }
  event->accept();
  // Any other result, such as one of the stack arrows, is accepted and does nothing.
  if (click == DsListClick::EditName) {
    if (model_.flags(index) & Qt::ItemIsEditable) edit(index);
  } else if (click == DsListClick::Open) {
    if (DsTabViewController* c = controller()) c->doubleClickToOpen();
  }
}

void DsListView::renameRow(int row, const std::string& typed) {
  if (row < 0 || static_cast<std::size_t>(row) >= model_.rows().size() || !model_.rows()[static_cast<std::size_t>(row)])
    return;
  // Copied, so the path does not depend on the row still being there when the rows are rebuilt.
  const std::string oldPath = model_.rows()[static_cast<std::size_t>(row)]->path();
  if (!DsTabViewController::acceptsTypedName(oldPath, typed)) return;
  if (DsTabViewController* c = controller()) c->rename(typed, oldPath);
}

void DsListView::headerClicked(int logicalIndex) {
  const auto& ids = DsListTableModel::columnIdentifiers();
  if (logicalIndex < 0 || static_cast<std::size_t>(logicalIndex) >= ids.size()) return;
  if (DsTabViewController* c = controller())
    c->listViewController().sortAndUpdateTableHeaderCellStatus(ids[static_cast<std::size_t>(logicalIndex)]);
  // Repaints the whole header, because the column sorted by before has to lose its blue tile too.
  horizontalHeader()->viewport()->update();
}

void DsListView::headerMoved(int, int from, int to) {
  if (DsListCanMoveColumn(from, to)) return;
  // The name column stays first: put the moved column back.
  QHeaderView* header = horizontalHeader();
  // moveSection sends sectionMoved itself, so without the blocker this handler would run again for
  // its own undo. A column dragged from 3 to 0 goes back with moveSection(0, 3).
  const QSignalBlocker quiet(header);
  header->moveSection(to, from);
}

void DsListView::startDrag(Qt::DropActions) {
  DsTabViewController* c = controller();
  if (!c) return;
  std::vector<int> rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows.push_back(i.row());
  // selectedRows() need not follow the list's order; sorting hands the rows over from top to
  // bottom.
  std::sort(rows.begin(), rows.end());
  const auto data = c->listViewController().writeRowsWithIndexes(rows);
  // Leaves before the mime data is allocated when there is no file to drag.
  if (data.filePaths.empty()) return;
  auto* mime = new QMimeData;
  QList<QUrl> urls;
  for (const auto& path : data.filePaths) urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
  mime->setUrls(urls);
  QByteArray indexes;
  // Each index is written as decimal digits and a newline: 3 and 7 become "3\n7\n". The file URLs
  // travel beside them for targets that do not know the list's own type.
  for (std::size_t index : data.itemIndexs) indexes += QByteArray::number(static_cast<qulonglong>(index)) + '\n';
  mime->setData(kListViewDragType, indexes);
  // The drag takes ownership of the mime data, and Qt disposes of the drag object when it is done,
  // so neither is deleted here.
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  // The target moves or copies; the folder watch shows what changed.
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}
