// The list's table model: one row per shown item, the columns name, kind,
// size, comment and the two dates, texts from the toolkit-free rules. Every
// row has the same height, so the table asks only for the rows on screen.
#pragma once

#include "apps/dossimo/core/DsSourceItem.h"

#include <QAbstractTableModel>

#include <functional>
#include <string>
#include <vector>

class DsListTableModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The column identifiers in their initial order (the name stays first).
  static const std::vector<std::string>& columnIdentifiers();

  // The rows are replaced wholesale.
  void setRows(const std::vector<DsSourceItemPtr>& items);
  const std::vector<DsSourceItemPtr>& rows() const { return rows_; }
  // The row's item changed (its thumbnail was read): redraw that row.
  void reloadRow(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Only the name is edited in place, and never a locked file's.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A typed name goes to the renamer; the row keeps its item's name until
  // the content area rebuilds the rows.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  void setRenamer(std::function<void(int row, const std::string& typed)> renamer) { renamer_ = std::move(renamer); }

 private:
  std::vector<DsSourceItemPtr> rows_;
  std::function<void(int, const std::string&)> renamer_;
};
