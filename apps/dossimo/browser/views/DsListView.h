// The list's table: a QTableView over DsListTableModel with one row height
// for all rows (the slider's value), driven by the content area through
// DsContentView. Attach with DsTabViewController::setListView into the
// "TileView" page.
#pragma once

#include "apps/dossimo/browser/DsContentView.h"
#include "apps/dossimo/browser/views/DsListTableModel.h"

#include <QTableView>

class DsListView : public QTableView, public DsContentView {
 public:
  explicit DsListView(QWidget* parent = nullptr);

  DsListTableModel& listModel() { return model_; }

  void restructViewWithItemList(const std::vector<DsSourceItemPtr>& items) override;
  void updateItemAtIndex(int index) override;
  void setNeedsDisplay() override;
  void scrollToTop() override;
  void scaleBy(double value) override;
  std::pair<int, int> getUpdateRegion(double y) const override;
  double visibleTop() const override;
  DsSize cellSize() const override;
  bool isFirstResponder() const override;

 private:
  DsListTableModel model_;
};
