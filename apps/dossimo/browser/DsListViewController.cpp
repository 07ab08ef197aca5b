#include "apps/dossimo/browser/DsListViewController.h"

#include "apps/dossimo/browser/DsItemSort.h"
#include "apps/dossimo/browser/DsTabViewController.h"

#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr std::array<std::pair<const char*, int>, 7> kColumnKeys = {{{"name", DsSortByName},
                                                                     {"documentType", DsSortByDocumentType},
                                                                     {"size", DsSortBySize},
                                                                     {"level", DsSortByLevel},
                                                                     {"comment", DsSortByComment},
                                                                     {"createDate", DsSortByCreateDate},
                                                                     {"modifyDate", DsSortByModifyDate}}};

// The Sort menu's items, in menu order.
constexpr std::array<const char*, 5> kMenuColumns = {"name", "documentType", "size", "comment", "modifyDate"};

}  // namespace

const std::vector<std::string>& DsListViewController::columnIdentifiers() {
  static const std::vector<std::string> columns = {"name", "documentType", "size", "comment", "createDate", "modifyDate"};
  return columns;
}

int DsListViewController::keyOfColumn(const std::string& identifier) {
  for (const auto& [column, key] : kColumnKeys)
    if (identifier == column) return key;
  return DsSortByName;
}

DsListViewController::DsListViewController(DsTabViewController& owner) : owner_(owner) {
  for (const std::string& column : columnIdentifiers()) headers_[column] = {};
}

void DsListViewController::highlightOnly(const std::string& column) {
  for (auto& [identifier, cell] : headers_) cell.isHeaderHiligher = identifier == column;
  if (headersChanged_) headersChanged_();
}

void DsListViewController::sortAndUpdateTableHeaderCellStatus(const std::string& column) {
  isAsc_ = !isAsc_;
  if (auto it = headers_.find(column); it != headers_.end()) it->second.isAscSort = isAsc_;
  highlightOnly(column);
  owner_.sortBy(keyOfColumn(column), isAsc_);
}

void DsListViewController::sortByMenuIndex(int index, bool ascend) {
  // The header click flips the direction back to the one asked for.
  isAsc_ = !ascend;
  sortAndUpdateTableHeaderCellStatus(index >= 0 && index < static_cast<int>(kMenuColumns.size()) ? kMenuColumns[index]
                                                                                                 : "");
}

void DsListViewController::sortIndex(int key, bool ascend) {
  std::string column;
  for (const auto& [identifier, k] : kColumnKeys)
    if (k == key && headers_.count(identifier)) column = identifier;
  if (!column.empty()) headers_[column].isAscSort = ascend;
  highlightOnly(column);
}

bool DsListViewController::isContentsBlankOrEqual(int key, const std::vector<DsSourceItemPtr>& items) const {
  return ::isContentsBlankOrEqual(key, items);
}

// ---- the cover-flow pane ----

void DsListViewController::showFlowdeckView(bool show, double height) {
  isCoverFlow_ = show;
  if (!show) return;  // the pane collapses to 0 and its divider goes; the remembered height stays
  coverHeight_ = std::isfinite(height) ? std::max(height, kMinCoverFlowHeight) : kMinCoverFlowHeight;
}

void DsListViewController::selectListItem(int row) {
  if (row < 0 || row >= static_cast<int>(itemList_.size())) return;
  tableViewSelectionDidChange({row});
}
