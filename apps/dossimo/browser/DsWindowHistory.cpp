// The window controller's side of the side bar: which list holds the
// selection, the back/forward history of visited folders, the jump to My
// Dossimo, and the calls the folder tree and the quick links make on the
// window (DsTreeHost).
#include "apps/dossimo/browser/DsWindowController.h"

#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "platform/files/Files.h"

namespace files = suite::files;

void DsWindowController::setSelectedDirectory(const std::string& path, int whichOutlineView) {
  reSetCurrentDirectory(path);
  switchFocus(whichOutlineView);
}

void DsWindowController::switchFocus(int code) {
  DsTreeOutlineView* tree = treeDSController_ ? treeDSController_->treeOutlineView() : nullptr;
  DsQuickLinkOutlineView* links = quickDSController_ ? quickDSController_->quickLinkOutlineView() : nullptr;
  if (code == 1) {
    if (links) links->deselectAll();
    prefsUIDict_.set("currentTree", 2);
    focus_ = DsMenuFocus::tree;
  } else if (code == 2) {
    if (tree) tree->deselectAll();
    prefsUIDict_.set("currentTree", 1);
    focus_ = DsMenuFocus::links;
  } else {
    if (links) links->deselectAll();
    if (tree) tree->deselectAll();
    prefsUIDict_.set("currentTree", 2);
  }
}

void DsWindowController::addBackForwardItems(const std::string& path, int type, int whichTree) {
  if (type != 0 || path.empty()) return;
  if (!backwardItemList_.empty() && backwardItemList_.back() == path) return;
  backwardItemList_.push_back(path);
  backwardTypeList_.push_back(whichTree);
}

void DsWindowController::stepHistory(bool back, bool selectInTreeFirst, bool makeFirstResponder) {
  if (back ? backwardItemList_.size() < 2 : forwardItemList_.empty()) return;
  auto& fromItems = back ? backwardItemList_ : forwardItemList_;
  auto& fromTypes = back ? backwardTypeList_ : forwardTypeList_;
  auto& toItems = back ? forwardItemList_ : backwardItemList_;
  auto& toTypes = back ? forwardTypeList_ : backwardTypeList_;
  toItems.push_back(fromItems.back());
  toTypes.push_back(fromTypes.empty() ? 2 : fromTypes.back());
  fromItems.pop_back();
  if (!fromTypes.empty()) fromTypes.pop_back();
  const std::string path = backwardItemList_.back();
  const int kind = backwardTypeList_.empty() ? 2 : backwardTypeList_.back();
  switchFocus(0);
  if (kind == 1) {
    if (selectInTreeFirst) goToSpecificalFolder(path);
    if (quickDSController_) quickDSController_->selectItemLastQuit(path);
  } else if (treeDSController_) {
    treeDSController_->selectItemLastQuit(path);
  }
  if (makeFirstResponder) focus_ = kind == 1 ? DsMenuFocus::links : DsMenuFocus::tree;
  setSelectedDirectory(path, 3 - kind);
}

void DsWindowController::backwardForwardAction(int segment) { stepHistory(segment == 0, true, true); }
void DsWindowController::backAction() { stepHistory(true, false, false); }
void DsWindowController::forwardAction() { stepHistory(false, false, false); }

void DsWindowController::goToSpecificalFolder(const std::string& path) {
  if (treeDSController_) {
    if (DsTreeOutlineView* tree = treeDSController_->treeOutlineView()) tree->deselectAll();
    treeDSController_->selectItemLastQuit(path);
  }
  setSelectedDirectory(path, 1);
}

void DsWindowController::goToMyDossimoFolder() {
  const std::string path = DsEnvironment::defaultDsEnvironment().myDossimoFolder();
  if (!files::exists(path) && files::makeFolders(path) == 0 && treeDSController_)
    treeDSController_->addNodeByPath(path, files::parentPath(path));
  goToSpecificalFolder(path);
  addBackForwardItems(currentPath_, 0, 2);
}

bool DsWindowController::canGoToMyDossimo() const {
  return currentPath_ != files::normalizePath(DsEnvironment::defaultDsEnvironment().myDossimoFolder());
}

void DsWindowController::gotoDestFolderForTreeNodeDeleteAndNew(const std::string& path) {
  goToSpecificalFolder(path);
  refreshTreeOutlineView(currentPath_);
}

void DsWindowController::refreshTreeOutlineView(const std::string& path) {
  backwardItemList_ = {path};
  backwardTypeList_ = {2};
  forwardItemList_.clear();
  forwardTypeList_.clear();
}

void DsWindowController::renameAnotherOutlineView(bool fromQuickLinks, const DsTreeNode& snapshot,
                                                  const std::string& newName, const std::string& newFullName) {
  if (!fromQuickLinks && quickDSController_)
    quickDSController_->updateNameFollowFolderTree(snapshot, newName, newFullName);
  prefsUIDict_.set("currentFolder", newFullName);
}

void DsWindowController::setDraggedNodeListFromFolderTree(const std::vector<DsTreeNode::Ptr>& nodes) {
  if (quickDSController_) quickDSController_->setDraggedNodesFromFolderTree(nodes);
}

void DsWindowController::removeQuickLinkItemWhenDeleteFromFolderTree(const std::string& path) {
  if (quickDSController_) quickDSController_->removeQuickLinkItemWhenDeleteFromFolderTree(path);
}

void DsWindowController::moveDragFilesFromTabView(const std::vector<std::string>& items, const std::string& destFolder,
                                                  int flag, std::function<void(const std::vector<std::string>&)> done) {
  if (tabViewController_) return tabViewController_->moveDragFilesFromTabView(items, destFolder, flag, std::move(done));
  if (done) done({});
}

void DsWindowController::bindSideBar() {
  using T = DsMenuTarget;
  auto& b = binding_;
  auto tree = [this](void (DsTreeDSController::*call)()) {
    return [this, call](std::optional<int>) {
      if (treeDSController_) (treeDSController_.get()->*call)();
    };
  };
  b.bind(T::treeController, "deselectAll", [this](auto) {
    if (treeDSController_ && treeDSController_->treeOutlineView()) treeDSController_->treeOutlineView()->deselectAll();
  });
  // The main menu's New Folder makes the folder in the one shown.
  b.bind(T::treeController, "selectItemLastQuit:", [this](auto) {
    if (treeDSController_) treeDSController_->selectItemLastQuit(currentPath_);
  });
  b.bind(T::treeController, "newFolder", tree(&DsTreeDSController::newFolder));
  b.bind(T::treeController, "doCut", tree(&DsTreeDSController::doCut));
  b.bind(T::treeController, "doCopy", tree(&DsTreeDSController::doCopy));
  b.bind(T::treeController, "doPaste", tree(&DsTreeDSController::doPaste));
  b.bind(T::treeController, "doDelete", tree(&DsTreeDSController::doDelete));
  b.bind(T::treeController, "doRename", tree(&DsTreeDSController::doRename));
  b.bind(T::treeController, "setEanbledPaste:", [this](std::optional<int> enable) {
    if (treeDSController_) treeDSController_->setEanbledPaste(enable.value_or(0) != 0);
  });
  b.bind(T::windowController, "goToMyDossimoFolder", [this](auto) { goToMyDossimoFolder(); });
  setQuery("isEanblePaste", [this] { return treeDSController_ && treeDSController_->isEanblePaste(); });
  setQuery("isNodeEditable", [this] {
    return treeDSController_ && treeDSController_->selectedRowNode() &&
           treeDSController_->selectedRowNode()->isNodeEditable();
  });
  setQuery("canGoToMyDossimo", [this] { return canGoToMyDossimo(); });
}
