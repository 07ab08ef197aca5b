/*
 * Serves the list's items as a flat table in which a row indexes rows_ and a column indexes
 * columnIdentifiers(). Texts, titles and the right to edit are worked out from these on request,
 * so nothing is cached that could go stale. Column numbers are the model's own and do not change
 * when a header section is moved.
 */
#include "apps/dossimo/browser/views/DsListTableModel.h"

#include "apps/dossimo/browser/DsListViewRules.h"
#include "apps/dossimo/browser/views/DsViewResources.h"

#include <array>

namespace {

// Runs parallel to columnIdentifiers(): section 2 is "size" and takes "ListHeadSize". A column
// added to one list has to be added to the other, since headerData checks the section against the
// identifiers' count.
constexpr std::array<const char*, 6> kTitleKeys = {"ListHeadName",    "ListHeadType",         "ListHeadSize",
                                                   "ListHeadComment", "ListHeadModifiedDate", "ListHeadCreatedDate"};

}  // namespace

const std::vector<std::string>& DsListTableModel::columnIdentifiers() {
  static const std::vector<std::string> ids = {"name", "documentType", "size", "comment", "modifyDate", "createDate"};
  return ids;
}

void DsListTableModel::setRows(const std::vector<DsSourceItemPtr>& items) {
  beginResetModel();
  rows_ = items;
  endResetModel();
}

void DsListTableModel::reloadRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int DsListTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DsListTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columnIdentifiers().size());
}

QVariant DsListTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  // The edit role gives the same text as the display role, so an editor opens with the full name,
  // and the tooltip shows whole what a cell had to shorten.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::EditRole) return {};
  const DsSourceItemPtr& item = rows_[static_cast<std::size_t>(index.row())];
  if (!item) return {};
  // Names that are not UTF-8 show replacement characters; the item keeps its bytes.
  return QString::fromUtf8(DsListCellText(*item, columnIdentifiers()[static_cast<std::size_t>(index.column())]));
}

QVariant DsListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
  return dsLocalized(kTitleKeys[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags DsListTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (!index.isValid() || index.row() >= rowCount()) return f;
  f |= Qt::ItemIsDragEnabled;
  const DsSourceItemPtr& item = rows_[static_cast<std::size_t>(index.row())];
  if (item && index.column() < columnCount() &&
      DsListShouldEditColumn(columnIdentifiers()[static_cast<std::size_t>(index.column())], item->path()))
    f |= Qt::ItemIsEditable;
  return f;
}

bool DsListTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The result does not tell whether a rename went through, since the renamer returns nothing. No
  // dataChanged is sent, as the item is unchanged here.
  if (role != Qt::EditRole || !index.isValid() || index.column() != 0 || index.row() >= rowCount()) return false;
  if (renamer_) renamer_(index.row(), value.toString().toStdString());
  return true;
}
