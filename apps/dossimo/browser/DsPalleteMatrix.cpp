/*
 * Turns points on the palette's strip into selection changes and drop positions. The strip is one
 * row, so hit tests, the rubber band and the drop hints take their geometry from cellFrameAtRow
 * with row 0. Selection is not stored here: it lives in the items that cells_ points to, and the
 * selection methods read or set it there. During a drag, draggingUpdated leaves its answer in
 * insertIndex_, dragShouldStack_ and devideLineRect_ for the caller to read.
 */
#include "apps/dossimo/browser/DsPalleteMatrix.h"

#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <cmath>

namespace {

// Half open: the left and lower edges belong to the cell, the right and upper ones do not.
bool cellContains(const DsRect& r, DsPoint p) { return p.x >= r.x && p.x < r.maxX() && p.y >= r.y && p.y < r.maxY(); }

// Strict on all sides, so a band that merely meets a cell's edge leaves it out, while a band of
// zero size inside a cell still hits it.
bool intersects(const DsRect& a, const DsRect& b) {
  return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

}  // namespace

DsRect DsPalleteMatrix::cellFrameAtRow(int row, int column) {
  // Column 1 starts at 15 + 94 = 109 and column 0 ends at 105; a point in the 4 points between
  // them is in no cell.
  return {kMargin + column * (kCellWidth + kSpacing), kMargin + row * kCellHeight, kCellWidth, kCellHeight};
}

double DsPalleteMatrix::sizeToCells(std::size_t columns, double enclosingWidth) {
  const double n = static_cast<double>(columns);
  // Three cells need 270 + 8 + 30 = 308. The max keeps an empty strip from subtracting a gap,
  // which leaves the two margins, 30.
  const double needed = n * kCellWidth + std::max(0.0, n - 1) * kSpacing + 2 * kMargin;
  return std::max(needed, enclosingWidth);
}

std::optional<int> DsPalleteMatrix::cellAtPoint(DsPoint p) const {
  for (std::size_t i = 0; i < cells_.size(); ++i)
    if (cellContains(cellFrameAtRow(0, static_cast<int>(i)), p)) return static_cast<int>(i);
  return std::nullopt;
}

std::vector<int> DsPalleteMatrix::selectedColumns() const {
  std::vector<int> columns;
  for (std::size_t i = 0; i < cells_.size(); ++i)
    if (cells_[i]->isSelected()) columns.push_back(static_cast<int>(i));
  return columns;
}

std::vector<DsSourceItemPtr> DsPalleteMatrix::selectedItems() const {
  std::vector<DsSourceItemPtr> items;
  for (const auto& item : cells_)
    if (item->isSelected()) items.push_back(item);
  return items;
}

void DsPalleteMatrix::deselectAllCells() {
  for (const auto& item : cells_) item->setSelected(false);
}

void DsPalleteMatrix::selectCellAtColumn(int column) {
  deselectAllCells();
  // The old selection is already gone here, so a column out of range leaves nothing selected.
  if (column >= 0 && column < static_cast<int>(cells_.size())) cells_[static_cast<std::size_t>(column)]->setSelected(true);
}

void DsPalleteMatrix::mouseDown(DsPoint p, bool shift) {
  mourseDragStartPoint_ = p;
  const std::optional<int> column = cellAtPoint(p);
  // Shift makes no difference beside the cells: the selection is cleared either way.
  if (!column) {
    deselectAllCells();
    return;
  }
  const DsSourceItemPtr& item = cells_[static_cast<std::size_t>(*column)];
  if (shift)
    item->setSelected(!item->isSelected());
  else if (!item->isSelected())  // a click on a selected cell keeps the selection, to drag it
    selectCellAtColumn(*column);
}

void DsPalleteMatrix::dragRubberBand(DsPoint from, DsPoint to) {
  // The band may be drawn in any direction; the smaller corner and absolute sides make a rectangle
  // that intersects can test.
  mutiSelectionRect_ = {std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x), std::abs(to.y - from.y)};
  for (std::size_t i = 0; i < cells_.size(); ++i)
    cells_[i]->setSelected(intersects(cellFrameAtRow(0, static_cast<int>(i)), mutiSelectionRect_));
}

void DsPalleteMatrix::rightMouseDown(DsPoint p) {
  const std::optional<int> column = cellAtPoint(p);
  if (!column)
    deselectAllCells();
  else if (!cells_[static_cast<std::size_t>(*column)]->isSelected())
    selectCellAtColumn(*column);
}

void DsPalleteMatrix::moveSelection(int direction) {
  const std::vector<int> selected = selectedColumns();
  const int count = static_cast<int>(cells_.size());
  // Both directions collapse a multiple selection to one cell: left goes from its first column,
  // right from its last. With columns 2 and 4 of 6 selected, left selects 1 and right selects 5.
  if (direction < 0) {
    if (selected.empty()) return;
    selectCellAtColumn(std::max(0, selected.front() - 1));
  } else {
    const int last = selected.empty() ? 0 : selected.back();
    if (last + 1 > count) return;
    // On the last cell the min stays there: with 5 cells and last = 4, it selects min(5, 4) = 4.
    // An empty strip has returned above, since 0 + 1 > 0, so count - 1 is not negative here.
    selectCellAtColumn(std::min(last + 1, count - 1));
  }
}

bool DsPalleteMatrix::isViliateDrop(const std::vector<std::string>& fileNames) {
  const DsUtility util;
  for (const std::string& name : fileNames) {
    // The extension comes from the file name alone, so a dot in a folder's name is not taken for
    // one. It is lower-cased to match in any case.
    std::string ext = suite::files::fileName(name);
    const auto dot = ext.rfind('.');
    ext = dot == std::string::npos ? std::string() : ext.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "app" || ext == "desktop") return false;
    if (util.shouldHiddenInView(name) && !util.isSupportedPackageFile(name)) return false;
  }
  return true;
}

DsPalleteMatrix::DragOperation DsPalleteMatrix::draggingUpdated(DsPoint p, bool acceptable) {
  if (!acceptable) return DragOperation::none;
  const std::optional<int> column = cellAtPoint(p);
  if (!column) {
    // This is one past the last cell, the same index a drop on the last cell's right quarter
    // gives.
    insertIndex_ = static_cast<int>(cells_.size());  // append; the indicator stays as it was
    return DragOperation::move;
  }
  // A selected cell gives no new target; the index and hint of the last move stay as they were.
  if (cells_[static_cast<std::size_t>(*column)]->isSelected()) return DragOperation::none;
  const DsRect f = cellFrameAtRow(0, *column);
  // With w = 90, up to 22.5 inserts before the cell, from 67.5 inserts after it, and from 45 to
  // just under 67.5 stacks. Exactly 67.5 fits two conditions, and the earlier one, inserting
  // after, takes it.
  const double d = p.x - f.x, w = kCellWidth;
  if (d <= w / 4) {
    devideLineRect_ = {f.x - 2, f.y, 0, f.height};
    insertIndex_ = *column;
    dragShouldStack_ = false;
  } else if (d >= 3 * w / 4 && d <= w) {
    devideLineRect_ = {f.x + f.width + 2, f.y, 0, f.height};
    insertIndex_ = *column + 1;
    dragShouldStack_ = false;
  } else if (d >= w / 2 && d <= 3 * w / 4) {
    devideLineRect_ = f;
    insertIndex_ = *column;
    dragShouldStack_ = true;
  }
  return DragOperation::move;
}

void DsPalleteMatrix::draggingExited() {
  // Only the hints are reset; insertIndex_ keeps its last value.
  devideLineRect_ = {};
  dragShouldStack_ = false;
}
