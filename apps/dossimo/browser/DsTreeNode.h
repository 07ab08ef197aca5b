// One folder of the folder tree, or one quick link: its path, its name on
// disk, the name shown, its icon and, once loaded, its subfolders. Nodes are
// shared: the undo queues and the drag lists hold the same node objects the
// tree holds, so a replay finds the node it recorded.
#pragma once

#include "apps/dossimo/core/DsUndoRecord.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class DsTreeNode : public DsUndoObject, public std::enable_shared_from_this<DsTreeNode> {
 public:
  using Ptr = std::shared_ptr<DsTreeNode>;

  // Empty child list, no names, no icon, not editable, a folder node, not expanded.
  DsTreeNode() = default;
  // A node for the folder at `path`: named by its last component, editable,
  // with the folder's icon.
  static Ptr initWithPath(const std::string& path);

  DsTreeNode* parent() const { return parent_.lock().get(); }
  Ptr parentPtr() const { return parent_.lock(); }

  const std::string& fullNodeName() const { return fullNodeName_; }
  // Also sets the display name.
  void setFullNodeName(const std::string& path);
  const std::string& nodeName() const { return nodeName_; }
  void setNodeName(const std::string& name) { nodeName_ = name; }
  // What the file manager shows for the path: the name on disk (the views
  // show bytes that are not UTF-8 as replacement characters).
  const std::string& displayName() const { return displayName_; }
  // A theme icon name ("folder", "user-desktop", "drive-harddisk", "flag").
  const std::string& nodeIcon() const { return nodeIcon_; }
  void setNodeIcon(const std::string& icon) {
    if (icon != nodeIcon_) nodeIcon_ = icon;
  }
  bool isNodeEditable() const { return isEditable_; }
  void setNodeEditable(bool editable) { isEditable_ = editable; }
  bool isFolderNode() const { return isFolderNode_; }
  void setFolderNode(bool folder) { isFolderNode_ = folder; }
  bool isExpended() const { return isExpended_; }
  void setExpended(bool expanded) { isExpended_ = expanded; }

  // A detached snapshot of the node as it is (same parent, the children
  // listed, path, name and icon; no display name, not editable).
  Ptr dsTreeNodeCopy() const;

  void addChild(const Ptr& child);
  void addChildren(const std::vector<Ptr>& children);
  // Inserts at the index (appends past the end).
  void addChildAtIndex(const Ptr& child, std::size_t index);
  // Removes the first child with the same path; the removed node keeps its parent.
  void removeFromChild(const DsTreeNode& child);
  void removeAllChildrenNodes() { children_.clear(); }
  Ptr childAtIndex(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  std::size_t childrenCount() const { return children_.size(); }
  const std::vector<Ptr>& childrenList() const { return children_; }
  // The child's position; -1 when it is not a child.
  int indexOfChild(const DsTreeNode* child) const;
  bool expandable() const { return !children_.empty(); }
  // The length of the name plus that of every loaded child below.
  std::size_t sum() const;
  bool isDescendantOfNode(const DsTreeNode* node) const;
  bool isDescendantOfNodeInArray(const std::vector<Ptr>& nodes) const;

 private:
  std::weak_ptr<DsTreeNode> parent_;
  std::vector<Ptr> children_;
  std::string fullNodeName_;
  std::string nodeName_;
  std::string displayName_;
  std::string nodeIcon_;
  bool isEditable_ = false;
  bool isFolderNode_ = true;
  bool isExpended_ = false;
};
