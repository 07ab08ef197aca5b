// The list's table: a QTableView over DsListTableModel with one row height
// for all rows (the slider's value), driven by the content area through
// DsContentView. Attach with DsTabViewController::setListView into the
// "TileView" page.
#pragma once

#include "apps/dossimo/browser/DsContentView.h"
#include "apps/dossimo/browser/views/DsListCells.h"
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

  // The name of `row` typed in place: refused names get their alert, others
  // go to the content area's rename.
  void renameRow(int row, const std::string& typed);

 protected:
  // Stripes under the rows (white, more opaque on odd rows), then the table.
  void paintEvent(QPaintEvent* event) override;
  // The stack arrows turn pages; a right click changes the selection as the
  // list's rule says and opens the content area's menu.
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  // On the name's text: edit it in place; elsewhere: open the selection.
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // The selected rows' files and pool positions; nothing drops here.
  void startDrag(Qt::DropActions supportedActions) override;

 private:
  DsTabViewController* controller() const { return controller_ ? controller_() : nullptr; }
  // The table's selection became the items' selection.
  void selectionFromTable();
  // The name cell's frame as the list's rules measure it (x from the cell).
  DsRect nameCellFrame(const QModelIndex& index) const;
  void headerClicked(int logicalIndex);
  void headerMoved(int logicalIndex, int from, int to);

  std::function<DsTabViewController*()> controller_;
  DsListTableModel model_;
  TileImageAndTextCell nameCell_;
  DsListTextCell textCell_;
  bool applyingSelection_ = false;
};
