// The list's table: a QTableView over DsListTableModel with one row height
// for all rows (the slider's value), driven by the content area through
// DsContentView. Attach with DsTabViewController::setListView into the
// "TileView" page.
#pragma once

#include "apps/dossimo/browser/DsContentView.h"
#include "apps/dossimo/browser/views/DsListTableModel.h"

#include <QTableView>

#include <functional>

class DsTabViewController;

class DsListView : public QTableView, public DsContentView {
 public:
  // Attaches itself to the controller `controller` answers (none in tests;
  // it may go first, at quit) and detaches when it goes.
  explicit DsListView(std::function<DsTabViewController*()> controller = {}, QWidget* parent = nullptr);
  ~DsListView() override;

  DsListTableModel& listModel() { return model_; }

  void restructViewWithItemList(const std::vector<DsSourceItemPtr>& items) override;
  void updateItemAtIndex(int index) override;
  void setNeedsDisplay() override;
  void selectRows() override;
  void scrollToTop() override;
  void scaleBy(double value) override;
  std::pair<int, int> getUpdateRegion(double y) const override;
  double visibleTop() const override;
  DsSize cellSize() const override;
  bool isFirstResponder() const override;

 protected:
  // Stripes under the rows (white, more opaque on odd rows), then the table.
  void paintEvent(QPaintEvent* event) override;

 private:
  DsTabViewController* controller() const { return controller_ ? controller_() : nullptr; }
  // The table's selection became the items' selection.
  void selectionFromTable();

  std::function<DsTabViewController*()> controller_;
  DsListTableModel model_;
  bool applyingSelection_ = false;
};
