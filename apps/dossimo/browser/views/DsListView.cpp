#include "apps/dossimo/browser/views/DsListView.h"

#include "apps/dossimo/browser/DsListViewRules.h"
#include "apps/dossimo/browser/DsTabViewController.h"

#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>

#include <QHeaderView>
#include <QScrollBar>

#include <cmath>

DsListView::DsListView(std::function<DsTabViewController*()> source, QWidget* parent)
    : QTableView(parent), controller_(std::move(source)) {
  setObjectName("listView");
  setModel(&model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setShowGrid(false);
  setAlternatingRowColors(false);
  verticalHeader()->hide();
  // One height for every row: the table never measures rows it does not show.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  scaleBy(1.0);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionFromTable(); });
  if (DsTabViewController* c = controller()) c->setListView(this);
}

DsListView::~DsListView() {
  // The table's own teardown clears its selection after this object's
  // members are gone: no selection signal may reach them then.
  disconnect(selectionModel(), nullptr, this, nullptr);
  if (DsTabViewController* c = controller()) c->setListView(nullptr);
}

void DsListView::restructViewWithItemList(const std::vector<DsSourceItemPtr>& items) {
  model_.setRows(items);
  if (DsTabViewController* c = controller()) c->listViewController().restructViewWithItemList(items);
  selectRows();
}

void DsListView::selectRows() {
  DsTabViewController* c = controller();
  if (!c) return;
  applyingSelection_ = true;
  QItemSelection rows;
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
  verticalHeader()->setDefaultSectionSize(static_cast<int>(DsListRowHeight(value)));
}

std::pair<int, int> DsListView::getUpdateRegion(double y) const {
  const auto rows = DsListUpdateRegion(y, viewport()->height(), verticalHeader()->defaultSectionSize());
  return {rows.first, rows.count};
}

double DsListView::visibleTop() const {
  return static_cast<double>(verticalScrollBar()->value()) * verticalHeader()->defaultSectionSize();
}

DsSize DsListView::cellSize() const {
  const double h = verticalHeader()->defaultSectionSize();
  return {h, h};
}

bool DsListView::isFirstResponder() const { return hasFocus(); }

void DsListView::paintEvent(QPaintEvent* event) {
  {
    QPainter p(viewport());
    const double pitch = verticalHeader()->defaultSectionSize();
    const QRect clip = event->rect();
    // Bands in content coordinates, so the stripes move with the rows.
    const double offset = verticalOffset();
    if (pitch > 0) {
      for (double y = std::floor((clip.top() + offset) / pitch) * pitch; y < clip.bottom() + 1 + offset; y += pitch) {
        QColor white(255, 255, 255);
        white.setAlphaF(static_cast<float>(DsListStripeAlpha(y, pitch)));
        p.fillRect(QRectF(clip.left(), y - offset, clip.width(), pitch).intersected(QRectF(clip)), white);
      }
    }
  }
  QTableView::paintEvent(event);
}
