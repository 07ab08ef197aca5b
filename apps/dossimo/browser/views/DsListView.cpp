#include "apps/dossimo/browser/views/DsListView.h"

#include "apps/dossimo/browser/DsListViewRules.h"

#include <QHeaderView>
#include <QScrollBar>

DsListView::DsListView(QWidget* parent) : QTableView(parent) {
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
}

void DsListView::restructViewWithItemList(const std::vector<DsSourceItemPtr>& items) { model_.setRows(items); }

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
