/*
 * Keeps an ordered list of link nodes and answers the outline view's questions from it, while
 * folder changes and file moves are passed to the host. createNodes fills the list, and clicks,
 * menu actions, drops and changes reported from the folder tree then edit it in place, followed by
 * a reload and refit of the view. Drags take two steps: the dragged nodes are remembered first and
 * acceptDrop uses them later. The view is optional, so the list can be worked on without one.
 */
#include "apps/dossimo/browser/DsQuickLinkDSController.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "platform/files/Files.h"

#include <algorithm>

namespace files = suite::files;

namespace {

// A link is a plain leaf: not editable and not a folder node, though its path names a folder.
DsTreeNode::Ptr makeLink(const std::string& path) {
  auto node = std::make_shared<DsTreeNode>();
  node->setNodeName(files::fileName(path));
  node->setFullNodeName(path);
  node->setNodeEditable(false);
  node->setFolderNode(false);
  node->setNodeIcon(DsQuickLinkDSController::iconForLink(path));
  return node;
}

}  // namespace

std::vector<std::string> DsQuickLinkDSController::builtInLinks() {
  return {files::desktopFolder(), files::documentsFolder(), files::userFolder("XDG_PICTURES_DIR", "Pictures"),
          DsEnvironment::defaultDsEnvironment().myDossimoFolder()};
}

// Looks at the last path component alone and minds case, so "/data/Music" gets the music icon and
// "/data/music" the plain folder.
std::string DsQuickLinkDSController::iconForLink(const std::string& path) {
  const std::string name = files::fileName(path);
  if (name == "Documents") return "folder-documents";
  if (name == "Pictures") return "folder-pictures";
  if (name == "Movies" || name == "Videos") return "folder-videos";
  if (name == "Music") return "folder-music";
  if (name == "Desktop") return "user-desktop";
  return "folder";
}

void DsQuickLinkDSController::createNodes(const suite::plist::Value* customNodes) {
  std::vector<std::string> paths;
  if (const auto* a = customNodes ? customNodes->get<suite::plist::Array>() : nullptr) {
    for (const suite::plist::Value& v : *a) {
      const std::string* s = v.get<std::string>();
      if (s && !s->empty() && (*s)[0] == '/') paths.push_back(*s);
    }
    // A stored list of nothing usable counts as no list.
  }
  // The fallback is decided before folders are checked on disk: a stored list whose folders are
  // all gone gives an empty list, not the built-in links.
  if (paths.empty()) paths = builtInLinks();
  linkNodeList_.clear();
  for (const std::string& p : paths) {
    if (!files::isDirectory(p)) continue;
    // Of equal paths the first one wins, which keeps paths unique as the list is built.
    const bool known = std::any_of(linkNodeList_.begin(), linkNodeList_.end(),
                                   [&](const Ptr& n) { return n->fullNodeName() == p; });
    if (!known) linkNodeList_.push_back(makeLink(p));
  }
  if (quickLinkOutlineView_) quickLinkOutlineView_->reloadData();
}

void DsQuickLinkDSController::releaseAllQuickLinkControllerObjects() {
  linkNodeList_.clear();
  draggedNodes_.clear();
  draggedNodesFromFolderTree_.clear();
  rightClicked_.reset();
}

std::vector<std::string> DsQuickLinkDSController::currentQuickLinkNodeList() const {
  std::vector<std::string> out;
  for (const Ptr& n : linkNodeList_) out.push_back(n->fullNodeName());
  return out;
}

// A null item stands for the root, whose children are the links; an index past the end gives null
// there.
DsQuickLinkDSController::Ptr DsQuickLinkDSController::childOfItem(const DsTreeNode* item, std::size_t index) const {
  if (item) return item->childAtIndex(index);
  return index < linkNodeList_.size() ? linkNodeList_[index] : nullptr;
}

// Compares node identity, not paths, so a node that has left the list gives -1 even if another
// link has its path.
int DsQuickLinkDSController::indexOf(const DsTreeNode* node) const {
  for (std::size_t i = 0; i < linkNodeList_.size(); ++i)
    if (linkNodeList_[i].get() == node) return static_cast<int>(i);
  return -1;
}

void DsQuickLinkDSController::reloadAndRefit() {
  if (!quickLinkOutlineView_) return;
  quickLinkOutlineView_->reloadData();
  quickLinkOutlineView_->sizeToFits();
}

void DsQuickLinkDSController::adjustTreeViewFrame() {
  if (quickLinkOutlineView_) quickLinkOutlineView_->sizeToFits();
}

// When no link has this path, the selection and both remembered paths stay as they were.
void DsQuickLinkDSController::selectItemLastQuit(const std::string& path) {
  for (const Ptr& n : linkNodeList_) {
    if (n->fullNodeName() != path) continue;
    if (quickLinkOutlineView_) quickLinkOutlineView_->selectItem(n.get());
    lastQuitNameToThumbnail_ = path;
    selectedFullName_ = path;
    return;
  }
}

// The snapshot must still carry the path from before the rename, since that is what finds the
// link.
void DsQuickLinkDSController::updateNameFollowFolderTree(const DsTreeNode& snapshot, const std::string& newName,
                                                         const std::string& newFullName) {
  for (const Ptr& n : linkNodeList_) {
    if (n->fullNodeName() != snapshot.fullNodeName()) continue;
    n->setNodeName(newName);
    n->setFullNodeName(newFullName);
    break;
  }
  reloadAndRefit();
}

void DsQuickLinkDSController::removeQuickLinkItemWhenDeleteFromFolderTree(const std::string& path) {
  const auto it = std::find_if(linkNodeList_.begin(), linkNodeList_.end(),
                               [&](const Ptr& n) { return n->fullNodeName() == path; });
  if (it != linkNodeList_.end()) linkNodeList_.erase(it);
  reloadAndRefit();
}

// Only code 2 changes the list; 1 and 3 just refresh the view and clear its selection. The
// remembered link is dropped after removal, so repeating code 2 without a new right click removes
// nothing.
void DsQuickLinkDSController::quickLinkRightMouseDownAction(int code) {
  if (code == 2 && rightClicked_) {
    const auto it = std::find(linkNodeList_.begin(), linkNodeList_.end(), rightClicked_);
    if (it != linkNodeList_.end()) linkNodeList_.erase(it);
    rightClicked_.reset();
  }
  if (code >= 1 && code <= 3) {
    reloadAndRefit();
    if (quickLinkOutlineView_) quickLinkOutlineView_->deselectAll();
  }
}

bool DsQuickLinkDSController::shouldSelectItem(const Ptr& node) {
  if (!node) return false;
  const std::string path = node->fullNodeName();
  // Checked again at each click, because the folder may have vanished since the list was built.
  if (files::isDirectory(path)) {
    selectedFullName_ = path;
    host_.setSelectedDirectory(path, 2);
    host_.addBackForwardItems(path, 0, 1);
    host_.goToSpecificalFolder(path);
    return true;
  }
  const auto it = std::find(linkNodeList_.begin(), linkNodeList_.end(), node);
  if (it != linkNodeList_.end()) linkNodeList_.erase(it);
  reloadAndRefit();
  return false;
}

std::vector<DsTreeMenuItem> DsQuickLinkDSController::rightMouseDown(const Ptr& node) {
  // Stored even when null, so a right click beside the links forgets the earlier one and a later
  // remove has no link to act on.
  rightClicked_ = node;
  if (!node) return {};
  const std::string path = node->fullNodeName();
  selectedFullName_ = path;
  // The view's selectItem adds to the selection, so the old row has to be cleared first.
  if (quickLinkOutlineView_) quickLinkOutlineView_->deselectAll();
  selectItemLastQuit(path);
  host_.setSelectedDirectory(path, 2);
  host_.addBackForwardItems(path, 0, 1);
  return rightMouseDownMenu();
}

bool DsQuickLinkDSController::writeItems(const std::vector<Ptr>& nodes) {
  draggedNodes_ = nodes;
  return true;
}

// Documents must land on a link, everything else between links. From the thumbnail view a drop on
// a link returns the mask and one between links 0; for a folder from the tree it is the other way
// round.
int DsQuickLinkDSController::validateDrop(DsDragSource source, const DsTreeNode* target, int sourceMask) const {
  const bool documents = source == DsDragSource::thumbnailView || source == DsDragSource::listView;
  return documents == (target != nullptr) ? sourceMask : 0;
}

bool DsQuickLinkDSController::acceptDrop(DsDragSource source, const Ptr& target, int childIndex, int sourceMask,
                                         const std::vector<std::string>& items) {
  if (source == DsDragSource::quickLinks && !draggedNodes_.empty()) {
    // A copy of the pointer, not a reference: it keeps the node alive while the drag list is
    // cleared and the node is taken out of linkNodeList_.
    const Ptr dragged = draggedNodes_.front();
    draggedNodes_.clear();
    const int b = indexOf(dragged.get());
    const int a = childIndex;
    // Places b and b + 1 are the gaps on either side of the dragged link, so dropping there
    // changes nothing. A place equal to the list's size is valid and means the end.
    if (b >= 0 && a >= 0 && a != b && a != b + 1 && a <= static_cast<int>(linkNodeList_.size())) {
      Ptr selected;
      if (!selectedFullName_.empty())
        for (const Ptr& n : linkNodeList_)
          if (n->fullNodeName() == selectedFullName_) selected = n;
      linkNodeList_.erase(linkNodeList_.begin() + b);
      // Erasing shifts later links up by one. With A B C D, dragging B (b = 1) to place 3 leaves A
      // C D, so it goes in at 2, giving A C B D.
      const int at = a > b ? a - 1 : a;
      linkNodeList_.insert(linkNodeList_.begin() + at, dragged);
      if (selected && quickLinkOutlineView_) {
        quickLinkOutlineView_->deselectAll();
        quickLinkOutlineView_->selectItem(selected.get());
      }
    }
  } else if (source == DsDragSource::folderTree && !draggedNodesFromFolderTree_.empty()) {
    const Ptr folder = draggedNodesFromFolderTree_.front();
    const std::string path = folder->fullNodeName();
    const bool known = std::any_of(linkNodeList_.begin(), linkNodeList_.end(),
                                   [&](const Ptr& n) { return n->fullNodeName() == path; });
    if (!known && files::isDirectory(path)) {
      Ptr link = makeLink(path);
      // Takes the name the tree shows, which may differ from the last path component set by
      // makeLink.
      link->setNodeName(folder->nodeName());
      // With three links, place 1 inserts before the second, while -1 and 3 both append.
      if (childIndex < 0 || childIndex >= static_cast<int>(linkNodeList_.size()))
        linkNodeList_.push_back(link);
      else
        linkNodeList_.insert(linkNodeList_.begin() + childIndex, link);
    }
  } else if ((source == DsDragSource::thumbnailView || source == DsDragSource::listView) && target) {
    // Documents dropped on the link of the folder already shown stay put. Otherwise only a mask
    // exactly equal to copy copies; any other mask, even one combining copy with more, moves.
    if (target->fullNodeName() != host_.folderPath())
      host_.moveDragFilesFromTabView(items, target->fullNodeName(),
                                     sourceMask == DsDragOperationCopy ? DsDragOperationCopy : DsDragOperationMove, {});
  }
  reloadAndRefit();
  return true;
}
