// The project list of the settings window: one editable column "item" drawn
// by TileImageAndTextCell. A click or an arrow key shows the row through the
// window (which may ask about unsaved changes first); a double click edits
// the name in place.
#pragma once

#include <QTableWidget>

#include <functional>

class SWListViewController;
class TileImageAndTextCell;

class SWListView : public QTableWidget {
 public:
  SWListView(SWListViewController& rows, QWidget* parent);

  // Rows, names and icons again from the list's controller; `row` selected.
  void reload(int row);
  // Selects that row alone.
  void setRow(int row);
  TileImageAndTextCell& cell() const { return *cell_; }
  bool editing() const { return state() == QAbstractItemView::EditingState; }

  // A row to show (asking about changes).
  std::function<void(int row)> switchToProject;
  // The row the tabs show.
  std::function<int()> curRow;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  SWListViewController& rows_;
  TileImageAndTextCell* cell_;
};
