// The list view's sort state: which column header is highlighted and which
// way it points, and the turning of header clicks and Sort menu choices into
// sorts of the content area. Drawing the headers and the rows is the list
// view's; it reads the header cells from here after headersChanged.
#pragma once

#include "apps/dossimo/core/DsSourceItem.h"

#include <functional>
#include <map>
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

  bool isAsc() const { return isAsc_; }
  const std::map<std::string, HeaderCell>& headerCells() const { return headers_; }
  // Told whenever a header cell changed (the view redraws the headers).
  void setHeadersChanged(std::function<void()> changed) { headersChanged_ = std::move(changed); }

 private:
  void highlightOnly(const std::string& column);

  DsTabViewController& owner_;
  bool isAsc_ = false;
  std::map<std::string, HeaderCell> headers_;
  std::function<void()> headersChanged_;
};
