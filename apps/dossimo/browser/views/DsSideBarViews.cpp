#include "apps/dossimo/browser/views/DsSideBarViews.h"

#include "apps/dossimo/browser/views/DsViewResources.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>

namespace {

QString fromName(const std::string& name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

QIcon sideBarIcon(const std::string& name) {
  return QIcon::fromTheme(fromName(name), QIcon::fromTheme(QStringLiteral("folder")));
}

}  // namespace

// ---- model ----

QModelIndex DsFolderTreeModel::indexOf(const DsTreeNode* n) const {
  if (!n) return {};
  const DsTreeNode* p = n->parent();
  if (!p) return n == controller_.rootNode().get() ? createIndex(0, 0, const_cast<DsTreeNode*>(n)) : QModelIndex();
  const int row = p->indexOfChild(n);
  return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<DsTreeNode*>(n));
}

QModelIndex DsFolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column != 0) return {};
  if (!parent.isValid()) return row == 0 && controller_.rootNode() ? createIndex(0, 0, controller_.rootNode().get()) : QModelIndex();
  const DsTreeNode* p = node(parent);
  if (!p->isExpended()) return {};
  auto child = p->childAtIndex(static_cast<std::size_t>(row));
  return child ? createIndex(row, 0, child.get()) : QModelIndex();
}

QModelIndex DsFolderTreeModel::parent(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  const DsTreeNode* n = node(index);
  if (n == controller_.rootNode().get()) return {};
  return indexOf(n->parent());
}

int DsFolderTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return controller_.rootNode() ? 1 : 0;
  const DsTreeNode* p = node(parent);
  return p->isExpended() ? static_cast<int>(p->childrenCount()) : 0;
}

bool DsFolderTreeModel::hasChildren(const QModelIndex& parent) const {
  // Every row shows a disclosure triangle until it is opened and found empty.
  if (!parent.isValid()) return true;
  const DsTreeNode* p = node(parent);
  return !p->isExpended() || p->childrenCount() > 0;
}

bool DsFolderTreeModel::canFetchMore(const QModelIndex& parent) const {
  return parent.isValid() && !node(parent)->isExpended();
}

void DsFolderTreeModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  DsTreeNode* n = node(parent);
  DsTreeNode::Ptr shared = n->shared_from_this();
  controller_.shouldExpandItem(shared);
  const int count = static_cast<int>(n->childrenCount());
  // The rows are announced as they arrive: until then the row counts none.
  n->setExpended(false);
  if (count > 0) beginInsertRows(parent, 0, count - 1);
  n->setExpended(true);
  if (count > 0) endInsertRows();
}

void DsFolderTreeModel::collapse(const QModelIndex& index) {
  if (!index.isValid()) return;
  DsTreeNode* n = node(index);
  const int count = rowCount(index);
  if (count > 0) beginRemoveRows(index, 0, count - 1);
  controller_.shouldCollapseItem(n->shared_from_this());
  if (count > 0) endRemoveRows();
}

QVariant DsFolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const DsTreeNode* n = node(index);
  if (role == Qt::DisplayRole || role == Qt::EditRole) return fromName(n->displayName());
  if (role == Qt::DecorationRole) return sideBarIcon(n->nodeIcon());
  if (role == Qt::ToolTipRole) return fromName(n->fullNodeName());
  return {};
}

bool DsFolderTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  DsTreeNode* n = node(index);
  const QByteArray typed = value.toString().toUtf8();
  controller_.setObjectValue(n->shared_from_this(), std::string(typed.constData(), static_cast<std::size_t>(typed.size())));
  return true;
}

Qt::ItemFlags DsFolderTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (controller_.isNameEditable(*node(index))) f |= Qt::ItemIsEditable;
  return f;
}

// ---- tree view ----

DsFolderTreeView::DsFolderTreeView(DsTreeDSController& controller, QWidget* parent)
    : QTreeView(parent), controller_(controller), model_(controller) {
  setObjectName("folderOutlineView");
  setItemDelegate(&cell_);
  setHeaderHidden(true);
  setModel(&model_);
  // The column is as wide as its widest row, so deep folders scroll sideways
  // instead of having their names cut at the side bar's edge.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDropIndicatorShown(true);
  controller_.setOutlineView(this);
  // A row opened by the user (or by the program through the view) loads its level.
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    if (!quiet_ && model_.canFetchMore(index)) model_.fetchMore(index);
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    if (quiet_) return;
    quiet_ = true;
    model_.collapse(index);
    quiet_ = false;
  });
  reloadData();
}

DsFolderTreeView::~DsFolderTreeView() {
  if (controller_.treeOutlineView() == this) controller_.setOutlineView(nullptr);
}

void DsFolderTreeView::restoreRows(const QModelIndex& parent) {
  for (int r = 0; r < model_.rowCount(parent); ++r) {
    const QModelIndex child = model_.index(r, 0, parent);
    if (!child.isValid() || !model_.node(child)->isExpended()) continue;
    setExpanded(child, true);
    restoreRows(child);
  }
}

void DsFolderTreeView::reloadData() {
  if (quiet_) return;
  quiet_ = true;
  model_.reset();
  restoreRows({});
  if (const auto& row = controller_.selectedRowNode()) {
    const QModelIndex index = model_.indexOf(row.get());
    if (index.isValid()) setCurrentIndex(index);
  }
  quiet_ = false;
}

void DsFolderTreeView::expandItem(DsTreeNode* node) {
  if (quiet_) return;
  quiet_ = true;
  // The controller loaded the level already: show it from a fresh model.
  model_.reset();
  restoreRows({});
  quiet_ = false;
  (void)node;
}

void DsFolderTreeView::collapseItem(DsTreeNode* node) {
  const QModelIndex index = model_.indexOf(node);
  if (!index.isValid() || quiet_) return;
  quiet_ = true;
  model_.reset();
  restoreRows({});
  quiet_ = false;
}

void DsFolderTreeView::selectItem(DsTreeNode* node) {
  const QModelIndex index = model_.indexOf(node);
  if (!index.isValid()) return;
  selectionModel()->select(index, QItemSelectionModel::Select);
  setCurrentIndex(index);
  scrollTo(index);
}

void DsFolderTreeView::deselectAll() { clearSelection(); }

void DsFolderTreeView::editItem(DsTreeNode* node) {
  const QModelIndex index = model_.indexOf(node);
  if (index.isValid()) edit(index);
}

void DsFolderTreeView::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid()) return;  // outside every row nothing happens
  if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier)) {
    QTreeView::mousePressEvent(event);
    // A click on the disclosure triangle only opens or closes the row.
    if (visualRect(index).contains(event->position().toPoint()))
      controller_.shouldSelectItem(model_.node(index)->shared_from_this());
    return;
  }
  QTreeView::mousePressEvent(event);
}

void DsFolderTreeView::performMenuAction(const std::string& action) {
  if (!controller_.validateMenuItem(action)) return;
  if (action == "newFolder") controller_.newFolder();
  else if (action == "doCut") controller_.doCut();
  else if (action == "doCopy") controller_.doCopy();
  else if (action == "doPaste") controller_.doPaste();
  else if (action == "doDelete") controller_.doDelete();
  else if (action == "doRename") controller_.doRename();
  else if (action == "openWithFinder") controller_.openWithFinder();
  else if (action == "showFolderPropertiesWindow") controller_.showFolderPropertiesWindow();
}

void DsFolderTreeView::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex index = indexAt(event->pos());
  if (!index.isValid()) return;
  QMenu menu(this);
  for (const DsTreeMenuItem& item : controller_.rightMouseDown(model_.node(index)->shared_from_this())) {
    if (item.action.empty()) {
      menu.addSeparator();
      continue;
    }
    QAction* a = menu.addAction(dsLocalized(item.titleKey));
    a->setObjectName(fromName(item.action));
    a->setEnabled(controller_.validateMenuItem(item.action));
    const std::string action = item.action;
    connect(a, &QAction::triggered, this, [this, action] { performMenuAction(action); });
  }
  menu.exec(event->globalPos());
}

// ---- quick links ----

DsQuickLinkView::DsQuickLinkView(DsQuickLinkDSController& controller, QWidget* parent)
    : QListWidget(parent), controller_(controller) {
  setObjectName("quickLinkOutlineView");
  setItemDelegate(&cell_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragDropMode(QAbstractItemView::DragDrop);
  controller_.setOutlineView(this);
  reloadData();
}

DsQuickLinkView::~DsQuickLinkView() {
  if (controller_.quickLinkOutlineView() == this) controller_.setOutlineView(nullptr);
}

void DsQuickLinkView::reloadData() {
  quiet_ = true;
  clear();
  for (const auto& link : controller_.linkNodeList()) {
    auto* item = new QListWidgetItem(sideBarIcon(link->nodeIcon()), fromName(link->displayName()), this);
    item->setToolTip(fromName(link->fullNodeName()));
  }
  quiet_ = false;
}

void DsQuickLinkView::selectItem(DsTreeNode* node) {
  const auto& links = controller_.linkNodeList();
  for (std::size_t i = 0; i < links.size(); ++i)
    if (links[i].get() == node && item(static_cast<int>(i))) item(static_cast<int>(i))->setSelected(true);
}

void DsQuickLinkView::deselectAll() { clearSelection(); }

void DsQuickLinkView::mousePressEvent(QMouseEvent* event) {
  const int row = indexAt(event->position().toPoint()).row();
  if (row < 0) return;
  const auto link = controller_.childOfItem(nullptr, static_cast<std::size_t>(row));
  if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier)) {
    QListWidget::mousePressEvent(event);
    if (link && !controller_.shouldSelectItem(link)) reloadData();
  }
}

void DsQuickLinkView::contextMenuEvent(QContextMenuEvent* event) {
  const int row = indexAt(event->pos()).row();
  if (row < 0) return;
  const auto link = controller_.childOfItem(nullptr, static_cast<std::size_t>(row));
  QMenu menu(this);
  for (const DsTreeMenuItem& entry : controller_.rightMouseDown(link)) {
    QAction* a = menu.addAction(dsLocalized(entry.titleKey));
    a->setObjectName(fromName(entry.action));
    connect(a, &QAction::triggered, this, [this] { controller_.quickLinkRightMouseDownAction(2); });
  }
  menu.exec(event->globalPos());
}

// ---- format filter ----

DsFilterView::DsFilterView(DsFilterDSController& controller, QWidget* parent)
    : QListWidget(parent), controller_(controller) {
  setObjectName("filterOutlineView");
  setSelectionMode(QAbstractItemView::NoSelection);
  controller_.setReloader([this] { reloadData(); });
  reloadData();
}

void DsFilterView::reloadData() {
  clear();
  for (const DsFilterNode& n : controller_.nodeList()) {
    auto* item = new QListWidgetItem(fromName(n.nodeName), this);
    item->setFlags(Qt::ItemIsEnabled);
    item->setCheckState(n.isSelected ? Qt::Checked : Qt::Unchecked);
    QFont f = item->font();
    f.setBold(n.isSelected);
    item->setFont(f);
  }
}

void DsFilterView::mousePressEvent(QMouseEvent* event) {
  const int row = indexAt(event->position().toPoint()).row();
  if (row >= 0) controller_.resetFormatStatusAtIndex(row);
}

// ---- drag and drop ----

DsDragSource dsDragSourceOf(const QMimeData* mime) {
  if (!mime) return DsDragSource::other;
  if (mime->hasFormat(kFolderTreeDragType)) return DsDragSource::folderTree;
  if (mime->hasFormat(kQuickLinkDragType)) return DsDragSource::quickLinks;
  if (mime->hasFormat(kThumbnailViewDragType)) return DsDragSource::thumbnailView;
  if (mime->hasFormat(kListViewDragType)) return DsDragSource::listView;
  return DsDragSource::other;
}

int dsDragMaskOf(const QDropEvent* event) {
  const Qt::DropActions actions = event->possibleActions();
  return (actions & Qt::MoveAction) ? DsDragOperationMove : (actions & Qt::CopyAction) ? DsDragOperationCopy : 0;
}

std::vector<std::string> dsDraggedPaths(const QMimeData* mime) {
  std::vector<std::string> paths;
  if (!mime) return paths;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) {
      const QByteArray b = url.toLocalFile().toUtf8();
      paths.emplace_back(b.constData(), static_cast<std::size_t>(b.size()));
    }
  return paths;
}

namespace {

void answerDrag(QDropEvent* event, int operation) {
  if (operation == 0) {
    event->ignore();
    return;
  }
  event->setDropAction(operation == DsDragOperationCopy ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
}

QMimeData* nodeDragData(const char* type, const DsTreeNode& node) {
  auto* mime = new QMimeData;
  mime->setData(type, QByteArray::fromStdString(node.fullNodeName()));
  mime->setText(fromName(node.fullNodeName()));
  return mime;
}

}  // namespace

void DsFolderTreeView::startDrag(Qt::DropActions) {
  const QModelIndex index = currentIndex();
  if (!index.isValid()) return;
  DsTreeNode::Ptr node = model_.node(index)->shared_from_this();
  if (!node->isNodeEditable()) return;  // the Desktop and the volumes stay
  controller_.writeItems({node});
  auto* drag = new QDrag(this);
  drag->setMimeData(nodeDragData(kFolderTreeDragType, *node));
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

int DsFolderTreeView::dropOperation(const QDropEvent* event) const {
  const QModelIndex index = indexAt(event->position().toPoint());
  return controller_.validateDrop(dsDragSourceOf(event->mimeData()), index.isValid() ? model_.node(index) : nullptr,
                                  dsDragMaskOf(event));
}

void DsFolderTreeView::dragEnterEvent(QDragEnterEvent* event) { answerDrag(event, dropOperation(event)); }
void DsFolderTreeView::dragMoveEvent(QDragMoveEvent* event) { answerDrag(event, dropOperation(event)); }

void DsFolderTreeView::dropEvent(QDropEvent* event) {
  const int operation = dropOperation(event);
  const QModelIndex index = indexAt(event->position().toPoint());
  answerDrag(event, operation);
  if (operation == 0 || !index.isValid()) return;
  controller_.acceptDrop(dsDragSourceOf(event->mimeData()), model_.node(index)->shared_from_this(), -1,
                         dsDragMaskOf(event), dsDraggedPaths(event->mimeData()));
}

DsTreeNode::Ptr DsQuickLinkView::linkAt(const QPoint& pos) const {
  const int row = indexAt(pos).row();
  return row < 0 ? nullptr : controller_.childOfItem(nullptr, static_cast<std::size_t>(row));
}

int DsQuickLinkView::placeAt(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  if (!index.isValid()) return count();
  const QRect r = visualRect(index);
  return pos.y() < r.center().y() ? index.row() : index.row() + 1;
}

int DsQuickLinkView::dropOperation(const QDropEvent* event) const {
  const DsDragSource source = dsDragSourceOf(event->mimeData());
  const bool documents = source == DsDragSource::thumbnailView || source == DsDragSource::listView;
  const DsTreeNode::Ptr link = documents ? linkAt(event->position().toPoint()) : nullptr;
  return controller_.validateDrop(source, link.get(), dsDragMaskOf(event));
}

void DsQuickLinkView::startDrag(Qt::DropActions) {
  const int row = currentRow();
  if (row < 0) return;
  const auto link = controller_.childOfItem(nullptr, static_cast<std::size_t>(row));
  if (!link) return;
  controller_.writeItems({link});
  auto* drag = new QDrag(this);
  drag->setMimeData(nodeDragData(kQuickLinkDragType, *link));
  drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void DsQuickLinkView::dragEnterEvent(QDragEnterEvent* event) { answerDrag(event, dropOperation(event)); }
void DsQuickLinkView::dragMoveEvent(QDragMoveEvent* event) { answerDrag(event, dropOperation(event)); }

void DsQuickLinkView::dropEvent(QDropEvent* event) {
  const int operation = dropOperation(event);
  answerDrag(event, operation);
  if (operation == 0) return;
  const QPoint pos = event->position().toPoint();
  const DsDragSource source = dsDragSourceOf(event->mimeData());
  const bool documents = source == DsDragSource::thumbnailView || source == DsDragSource::listView;
  controller_.acceptDrop(source, documents ? linkAt(pos) : nullptr, documents ? -1 : placeAt(pos),
                         dsDragMaskOf(event), dsDraggedPaths(event->mimeData()));
}
