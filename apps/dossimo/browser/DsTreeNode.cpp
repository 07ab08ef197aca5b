/*
 * Builds, links and searches the nodes of the folder tree. A parent owns its children through
 * shared pointers and a child points back weakly, so the links form no ownership cycle.
 */
#include "apps/dossimo/browser/DsTreeNode.h"

#include "platform/files/Files.h"

#include <algorithm>

DsTreeNode::Ptr DsTreeNode::initWithPath(const std::string& path) {
  auto node = std::make_shared<DsTreeNode>();
  node->nodeName_ = suite::files::fileName(path);
  node->setFullNodeName(path);
  node->nodeIcon_ = "folder";
  node->isEditable_ = true;
  return node;
}

void DsTreeNode::setFullNodeName(const std::string& path) {
  fullNodeName_ = path;
  // Leaves nodeName_ alone, so a rename has to set both.
  displayName_ = path == "/" ? "/" : suite::files::fileName(path);
}

DsTreeNode::Ptr DsTreeNode::dsTreeNodeCopy() const {
  auto copy = std::make_shared<DsTreeNode>();
  copy->parent_ = parent_;
  // Copies the list, not the children: they stay shared and keep the original as parent.
  copy->children_ = children_;
  copy->fullNodeName_ = fullNodeName_;
  copy->nodeName_ = nodeName_;
  copy->nodeIcon_ = nodeIcon_;
  return copy;
}

void DsTreeNode::addChild(const Ptr& child) {
  if (!child) return;
  // Needs this node to be held by a shared_ptr already, otherwise the parent link stays empty.
  child->parent_ = weak_from_this();
  children_.push_back(child);
}

void DsTreeNode::addChildren(const std::vector<Ptr>& children) {
  for (const Ptr& c : children) addChild(c);
}

void DsTreeNode::addChildAtIndex(const Ptr& child, std::size_t index) {
  if (!child) return;
  child->parent_ = weak_from_this();
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), child);
}

void DsTreeNode::removeFromChild(const DsTreeNode& child) {
  // Matches by path, so a snapshot can remove its original; indexOfChild compares addresses and
  // gives -1 for that snapshot.
  const auto it = std::find_if(children_.begin(), children_.end(),
                               [&](const Ptr& c) { return c->fullNodeName_ == child.fullNodeName_; });
  if (it != children_.end()) children_.erase(it);
}

int DsTreeNode::indexOfChild(const DsTreeNode* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

std::size_t DsTreeNode::sum() const {
  std::size_t n = nodeName_.size();
  for (const Ptr& c : children_) n += c->sum();
  return n;
}

bool DsTreeNode::isDescendantOfNode(const DsTreeNode* node) const {
  // Starts at the node itself, so a node counts as its own descendant.
  for (const DsTreeNode* p = this; p; p = p->parent())
    if (p == node) return true;
  return false;
}

bool DsTreeNode::isDescendantOfNodeInArray(const std::vector<Ptr>& nodes) const {
  return std::any_of(nodes.begin(), nodes.end(), [&](const Ptr& n) { return isDescendantOfNode(n.get()); });
}
