// The list's rows: the copy of the shown items, the selection mapped between
// rows and items (by item, never by position in the pool), and the page
// arrows of stack rows.
#include "apps/dossimo/browser/DsListViewController.h"

#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/core/DsStackSoureItem.h"

#include <algorithm>

std::optional<std::vector<int>> DsListViewController::selectedRowSet() const {
  const auto& selected = owner_.selectedItems();
  if (selected.empty()) return std::nullopt;
  std::vector<int> rows;
  for (std::size_t r = 0; r < itemList_.size(); ++r)
    if (std::find(selected.begin(), selected.end(), itemList_[r]) != selected.end()) rows.push_back(static_cast<int>(r));
  return rows;
}

void DsListViewController::editNameColumn() {
  const auto rows = selectedRowSet();
  if (!rows || rows->empty() || !nameEditor_) return;
  nameEditor_(rows->front());
}

void DsListViewController::tableViewSelectionDidChange(const std::vector<int>& rows) {
  const auto inRange = [this](int r) { return r >= 0 && static_cast<std::size_t>(r) < itemList_.size(); };
  if (std::any_of(rows.begin(), rows.end(), inRange)) {
    for (const DsSourceItemPtr& item : itemList_) item->setSelected(false);
    for (int r : rows)
      if (inRange(r)) itemList_[static_cast<std::size_t>(r)]->setSelected(true);
  }
  owner_.updateView();
}

namespace {

// Turns the current page of the stack in `row` up or down; false when the row
// holds no stack.
bool turnStackPage(const std::vector<DsSourceItemPtr>& rows, int row, bool down) {
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return false;
  auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(rows[static_cast<std::size_t>(row)]);
  if (!stack) return false;
  if (down) stack->parseStackDown();
  else stack->parseStackUp();
  return true;
}

}  // namespace

bool DsListViewController::previousStackPage(int row) {
  if (!turnStackPage(itemList_, row, false)) return false;
  owner_.updateView();
  return true;
}

bool DsListViewController::nextStackPage(int row) {
  if (!turnStackPage(itemList_, row, true)) return false;
  owner_.updateView();
  return true;
}

DsListViewController::DragData DsListViewController::writeRowsWithIndexes(const std::vector<int>& rows) const {
  std::vector<DsSourceItemPtr> items;
  for (int r : rows)
    if (r >= 0 && static_cast<std::size_t>(r) < itemList_.size()) items.push_back(itemList_[static_cast<std::size_t>(r)]);
  return {DsTabViewController::filePathsOfItems(items), owner_.ItemIndexs(items)};
}
