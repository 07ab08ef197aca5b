// The list view's sort state: which column header is highlighted and which
// way it points, and the turning of header clicks and Sort menu choices into
// sorts of the content area. Drawing the headers and the rows is the list
// view's; it reads the header cells from here after headersChanged.
#pragma once

#include "apps/dossimo/core/DsSourceItem.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class DsTabViewController;

class DsListViewController {
 public:
  struct HeaderCell {
    bool isHeaderHiligher = false;
    bool isAscSort = false;
  };
  // The sortable columns of the list.
  static const std::vector<std::string>& columnIdentifiers();
  // The sort key of a column identifier ("level" included); 0 for any other.
  static int keyOfColumn(const std::string& identifier);

  explicit DsListViewController(DsTabViewController& owner);

  // A column header was clicked: every click flips the direction, also on
  // another column, then the content area sorts.
  void sortAndUpdateTableHeaderCellStatus(const std::string& column);
  // The Sort menu in the list views: index 0 to 4 (name, kind, size,
  // comment, date modified).
  void sortByMenuIndex(int index, bool ascend);
  // Shows the sort state: the key's column points the given way and alone
  // is highlighted.
  void sortIndex(int key, bool ascend);
  // Whether sorting the items by the key would not change their order.
  bool isContentsBlankOrEqual(int key, const std::vector<DsSourceItemPtr>& items) const;

  // ---- rows (DsListViewRows.cpp) ----
  // The shown items become the rows (a copy; the items stay the pool's).
  void restructViewWithItemList(const std::vector<DsSourceItemPtr>& items) { itemList_ = items; }
  const std::vector<DsSourceItemPtr>& itemList() const { return itemList_; }
  // The rows whose items the content area has selected, ascending; nullopt
  // when nothing is selected.
  std::optional<std::vector<int>> selectedRowSet() const;
  // The table's selection changed to `rows`: with any row selected, exactly
  // those rows' items become the selected ones; the content area redraws.
  void tableViewSelectionDidChange(const std::vector<int>& rows);
  // The arrows of a stack's row turn its current page back or on; other
  // rows and rows out of range change nothing. True when a page turned.
  bool previousStackPage(int row);
  bool nextStackPage(int row);

  // What dragging `rows` carries: every file (a stack's every page) and the
  // rows' positions in the content area's pool ("DsListViewDrag"). Nothing
  // is ever dropped on the list.
  struct DragData {
    std::vector<std::string> filePaths;
    std::vector<std::size_t> itemIndexs;
  };
  DragData writeRowsWithIndexes(const std::vector<int>& rows) const;

  // ---- the cover-flow pane above the list ----
  static constexpr double kMinCoverFlowHeight = 208;
  static constexpr double kCoverFlowDividerThickness = 16;
  // Shown: at least 208 points high (the list takes the rest less the
  // divider); hidden: height 0, no divider.
  void showFlowdeckView(bool show, double height);
  bool isCoverFlow() const { return isCoverFlow_; }
  double coverFlowHeight() const { return coverHeight_; }
  // The user dragged the divider: the pane's new height (never below 208).
  void splitViewDidResizeSubviews(double paneHeight) {
    if (isCoverFlow_) coverHeight_ = std::max(paneHeight, kMinCoverFlowHeight);
  }
  // Keeps the divider at 208 points or lower.
  static double constrainMinCoordinate(double) { return kMinCoverFlowHeight; }
  // The row the strip selected becomes the list's only selected row.
  void selectListItem(int row);

  bool isAsc() const { return isAsc_; }
  const std::map<std::string, HeaderCell>& headerCells() const { return headers_; }
  // Told whenever a header cell changed (the view redraws the headers).
  void setHeadersChanged(std::function<void()> changed) { headersChanged_ = std::move(changed); }
  // The Rename command in the list views: the table edits the name of the
  // first selected row (the name cell refuses a locked file itself).
  void setNameEditor(std::function<void(int row)> editor) { nameEditor_ = std::move(editor); }
  void editNameColumn();

 private:
  void highlightOnly(const std::string& column);

  DsTabViewController& owner_;
  bool isAsc_ = false;
  std::map<std::string, HeaderCell> headers_;
  std::function<void()> headersChanged_;
  std::function<void(int row)> nameEditor_;
  std::vector<DsSourceItemPtr> itemList_;
  bool isCoverFlow_ = false;
  double coverHeight_ = 0;
};
