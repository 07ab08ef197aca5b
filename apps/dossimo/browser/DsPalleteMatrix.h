// The document palette's strip as a toolkit-free model: one row of 90 x 110
// cells, its selection, keyboard and rubber-band rules, and where a drop
// goes (insert before or after a cell, or stack with it). The strip view
// paints the cells and forwards its events here; the palette controller
// owns the items (the selection is the items' own selected flags).
//
// Coordinates are the strip's own, y upwards, as the cell frames are given.
#pragma once

#include "apps/dossimo/browser/DsGeometry.h"
#include "apps/dossimo/core/DsSourceItem.h"

#include <optional>
#include <string>
#include <vector>

class DsPalleteMatrix {
 public:
  static constexpr double kCellWidth = 90;
  static constexpr double kCellHeight = 110;
  static constexpr double kSpacing = 4;
  static constexpr double kMargin = 15;
  static constexpr const char* kDragPasteboardType = "DsPalleteMatrixDrag";

  static DsSize cellSize() { return {kCellWidth, kCellHeight}; }
  static DsRect cellFrameAtRow(int row, int column);
  // The strip's width for the cells: theirs with margins, at least the enclosing view's.
  static double sizeToCells(std::size_t columns, double enclosingWidth);

  // The cells are the shown items, in order (rebuilt by the controller).
  void restructWithItems(std::vector<DsSourceItemPtr> items) { cells_ = std::move(items); }
  const std::vector<DsSourceItemPtr>& cells() const { return cells_; }
  std::size_t numberOfCells() const { return cells_.size(); }
  // The column of the cell holding the point, or nothing.
  std::optional<int> cellAtPoint(DsPoint p) const;
  std::vector<int> selectedColumns() const;
  std::vector<DsSourceItemPtr> selectedItems() const;
  void selectCellAtColumn(int column);
  void deselectAllCells();

  // A left click (or its end: the point where it went down is kept).
  void mouseDown(DsPoint p, bool shift);
  // The rubber band from the empty area: the selection becomes exactly the cells it touches.
  void dragRubberBand(DsPoint from, DsPoint to);
  const DsRect& mutiSelectionRect() const { return mutiSelectionRect_; }
  void mouseUp() { mutiSelectionRect_ = {}; }
  // A right or control click: the cell joins or becomes the selection.
  void rightMouseDown(DsPoint p);
  // Arrow keys: -1 left/up, +1 right/down.
  void moveSelection(int direction);

  // Drops: whether files may come in at all (folders, packages other than
  // documents, links and applications refuse the whole drop).
  static bool isViliateDrop(const std::vector<std::string>& fileNames);
  enum class DragOperation { none, move };
  // The pointer moved over the strip during a drag.
  DragOperation draggingUpdated(DsPoint p, bool acceptable);
  void draggingExited();
  int insertIndex() const { return insertIndex_; }
  bool dragShouldStack() const { return dragShouldStack_; }
  // Zero: none; zero width: an insertion line; a cell frame: the stack ring.
  const DsRect& devideLineRect() const { return devideLineRect_; }

 private:
  std::vector<DsSourceItemPtr> cells_;
  DsRect mutiSelectionRect_{};
  DsPoint mourseDragStartPoint_{};
  int insertIndex_ = 0;
  bool dragShouldStack_ = false;
  DsRect devideLineRect_{};
};
