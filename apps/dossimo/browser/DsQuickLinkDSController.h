// The quick links: a flat list of favourite folders above the folder tree.
// A click opens the folder; folders dragged from the tree become links;
// links are reordered by dragging and removed from their context menu;
// documents dropped on a link move (or copy) into its folder. The list is
// stored as the paths of its links ("customQuickLinks"); without a stored
// list the built-in links are the Desktop, Documents, Pictures and My Dossimo.
#pragma once

#include "apps/dossimo/browser/DsTreeDSController.h"
#include "apps/dossimo/browser/DsTreeHost.h"
#include "apps/dossimo/browser/DsTreeNode.h"
#include "platform/plist/Plist.h"

#include <string>
#include <vector>

// What the controller needs of the list view.
class DsQuickLinkOutlineView {
 public:
  virtual ~DsQuickLinkOutlineView() = default;
  virtual void reloadData() = 0;
  // Adds the link's row to the selection.
  virtual void selectItem(DsTreeNode* node) = 0;
  virtual void deselectAll() = 0;
  virtual void sizeToFits() = 0;
};

class DsQuickLinkDSController {
 public:
  using Ptr = DsTreeNode::Ptr;

  explicit DsQuickLinkDSController(DsTreeHost& host) : host_(host) {}

  void setOutlineView(DsQuickLinkOutlineView* view) { quickLinkOutlineView_ = view; }
  DsQuickLinkOutlineView* quickLinkOutlineView() const { return quickLinkOutlineView_; }

  // Builds the links from the stored value (an array of absolute path
  // strings; anything else in it is skipped), or from the built-in links
  // when it is missing or empty. Links to missing folders are dropped.
  void createNodes(const suite::plist::Value* customNodes);
  static std::vector<std::string> builtInLinks();
  // The icon of a link by its folder's name.
  static std::string iconForLink(const std::string& path);
  void releaseAllQuickLinkControllerObjects();

  const std::vector<Ptr>& linkNodeList() const { return linkNodeList_; }
  std::vector<std::string> currentQuickLinkNodeList() const;
  void selectItemLastQuit(const std::string& path);
  const std::string& selectedFolderFullName() const { return selectedFullName_; }
  void setSelectedFolderFullName(const std::string& path) { selectedFullName_ = path; }
  const std::string& lastQuitNameToThumbnail() const { return lastQuitNameToThumbnail_; }
  void setDraggedNodesFromFolderTree(const std::vector<Ptr>& nodes) { draggedNodesFromFolderTree_ = nodes; }
  const std::vector<Ptr>& draggedNodes() const { return draggedNodes_; }
  void updateNameFollowFolderTree(const DsTreeNode& snapshot, const std::string& newName,
                                  const std::string& newFullName);
  void removeQuickLinkItemWhenDeleteFromFolderTree(const std::string& path);
  // 1 open, 2 remove, 3 rename: acts on the link of the last right click.
  void quickLinkRightMouseDownAction(int code);
  void adjustTreeViewFrame();

  // Data source and delegate.
  std::size_t numberOfChildrenOfItem(const DsTreeNode* item) const {
    return item ? item->childrenCount() : linkNodeList_.size();
  }
  Ptr childOfItem(const DsTreeNode* item, std::size_t index) const;
  bool isItemExpandable(const DsTreeNode& node) const { return node.nodeName().empty(); }
  std::string objectValue(const DsTreeNode& node) const { return node.nodeName(); }
  // A click on a link: the folder is shown and selected in the tree; a link
  // whose folder is gone is removed instead (NO).
  bool shouldSelectItem(const Ptr& node);

  // Menu: a right click (or control-click) on a link opens its folder; the
  // menu holds one item, "RemoveLink".
  std::vector<DsTreeMenuItem> rightMouseDown(const Ptr& node);
  static std::vector<DsTreeMenuItem> rightMouseDownMenu() { return {{"RemoveLink", "removeItem:"}}; }
  static bool validateMenuItem(const std::string& action) { return action == "removeItem:"; }

  // Drag and drop. `target` is the link dropped on (nothing between links);
  // `childIndex` the proposed place between links (-1 for none).
  bool writeItems(const std::vector<Ptr>& nodes);
  int validateDrop(DsDragSource source, const DsTreeNode* target, int sourceMask) const;
  bool acceptDrop(DsDragSource source, const Ptr& target, int childIndex, int sourceMask,
                  const std::vector<std::string>& items = {});

 private:
  int indexOf(const DsTreeNode* node) const;
  void reloadAndRefit();

  DsTreeHost& host_;
  DsQuickLinkOutlineView* quickLinkOutlineView_ = nullptr;
  std::vector<Ptr> linkNodeList_;
  std::vector<Ptr> draggedNodes_;
  std::vector<Ptr> draggedNodesFromFolderTree_;
  std::string selectedFullName_;
  std::string lastQuitNameToThumbnail_;
  Ptr rightClicked_;
};
