// The side bar's views: the folder tree ("folderOutlineView"), the quick
// links ("quickLinkOutlineView") and the format filter ("filterOutlineView").
// Each only shows its controller's nodes and hands clicks, menus, edits and
// opening rows to it.
#pragma once

#include "apps/dossimo/browser/DsFilterDSController.h"
#include "apps/dossimo/browser/DsQuickLinkDSController.h"
#include "apps/dossimo/browser/DsTreeDSController.h"
#include "apps/dossimo/browser/views/DsImageAndTextCell.h"

#include <QAbstractItemModel>
#include <QListWidget>
#include <QTreeView>

// The tree's rows, loaded one level each time a row opens.
class DsFolderTreeModel : public QAbstractItemModel {
 public:
  explicit DsFolderTreeModel(DsTreeDSController& controller, QObject* parent = nullptr)
      : QAbstractItemModel(parent), controller_(controller) {}

  DsTreeNode* node(const QModelIndex& index) const { return static_cast<DsTreeNode*>(index.internalPointer()); }
  QModelIndex indexOf(const DsTreeNode* node) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& = {}) const override { return 1; }
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void reset() {
    beginResetModel();
    endResetModel();
  }
  // A row closes: its children leave the model with the controller's.
  void collapse(const QModelIndex& index);

 private:
  DsTreeDSController& controller_;
};

class DsFolderTreeView : public QTreeView, public DsTreeOutlineView {
 public:
  explicit DsFolderTreeView(DsTreeDSController& controller, QWidget* parent = nullptr);
  ~DsFolderTreeView() override;

  // DsTreeOutlineView.
  void reloadData() override;
  void reloadItem(DsTreeNode*, bool) override { reloadData(); }
  void expandItem(DsTreeNode* node) override;
  void collapseItem(DsTreeNode* node) override;
  void selectItem(DsTreeNode* node) override;
  void deselectAll() override;
  void editItem(DsTreeNode* node) override;
  void sizeToFits() override {}

  DsFolderTreeModel& treeModel() { return model_; }
  // Runs the context menu's action on the controller.
  void performMenuAction(const std::string& action);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The operation a drag over `pos` would get (0: refused).
  int dropOperation(const QDropEvent* event) const;
  // Opens again, after a reload, the rows the controller holds open.
  void restoreRows(const QModelIndex& parent);

  DsTreeDSController& controller_;
  DsFolderTreeModel model_;
  bool quiet_ = false;
  ImageAndTextCell cell_{false};  // names never shortened
};

class DsQuickLinkView : public QListWidget, public DsQuickLinkOutlineView {
 public:
  explicit DsQuickLinkView(DsQuickLinkDSController& controller, QWidget* parent = nullptr);
  ~DsQuickLinkView() override;
  void reloadData() override;
  void selectItem(DsTreeNode* node) override;
  void deselectAll() override;
  void sizeToFits() override {}

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The link under the point (documents land on it) and the place between
  // links (everything else lands there).
  DsTreeNode::Ptr linkAt(const QPoint& pos) const;
  int placeAt(const QPoint& pos) const;
  int dropOperation(const QDropEvent* event) const;
  DsQuickLinkDSController& controller_;
  bool quiet_ = false;
  ImageAndTextCell cell_{true};  // names shortened in the middle
};

// The drag data the side bar and the content area exchange.
inline constexpr const char* kFolderTreeDragType = "application/x-DsFolderTreeDragPboardType";
inline constexpr const char* kQuickLinkDragType = "application/x-DsQuickLinkDrag";
inline constexpr const char* kThumbnailViewDragType = "application/x-DsThumbnailViewDrag";
inline constexpr const char* kListViewDragType = "application/x-DsListViewDrag";
// Where a drag came from, by its data; its operation mask (1 copy only, else 16).
DsDragSource dsDragSourceOf(const QMimeData* mime);
int dsDragMaskOf(const QDropEvent* event);
std::vector<std::string> dsDraggedPaths(const QMimeData* mime);

class DsFilterView : public QListWidget {
 public:
  explicit DsFilterView(DsFilterDSController& controller, QWidget* parent = nullptr);
  ~DsFilterView() override { controller_.setReloader({}); }
  void reloadData();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  DsFilterDSController& controller_;
};
