// The Properties command: the document properties window for the content
// area's first selected item, the folder properties window for the folder
// chosen in the tree or the quick links. A folder made an inbox starts
// watching its source folder at once.
#include "apps/dossimo/browser/DsFileInfoWindowController.h"
#include "apps/dossimo/browser/DsWindowController.h"

void DsWindowController::bindProperties() {
  using T = DsMenuTarget;
  tabViewController_->setFilePropertiesPresenter([this](const DsSourceItemPtr& item) {
    DsFileInfoWindowController dialog;
    dialog.recievedItem(item);
    if (!dialog.showFileInfoDialog()) return;
    const int view = tabViewController_->viewIndex();
    if ((view == 1 || view == 2) && tabViewController_->itemPool())
      tabViewController_->updateViewItem(static_cast<int>(tabViewController_->itemPool()->indexOfItem(item)));
  });
  binding_.bind(T::treeController, "showFolderPropertiesWindow", [this](auto) {
    if (treeDSController_) treeDSController_->showFolderPropertiesWindow();
  });
  binding_.bind(T::linkController, "showFolderProperties:", [this](auto) {
    if (quickDSController_) showFolderProperties(quickDSController_->selectedFolderFullName());
  });
}

std::optional<bool> DsWindowController::showFolderProperties(const std::string& path) {
  if (path.empty()) return std::nullopt;
  DsFileInfoWindowController dialog;
  dialog.recievedFolderTreeNodePath(path);
  dialog.setupInboxOptions = [this](const std::string& key) {
    if (inboxController_) inboxController_->setupInboxOptions(key);
  };
  if (!dialog.showFolderInfoDialog() || !dialog.isInboxFolder()) return std::nullopt;
  return dialog.isInboxFolderIcon();
}
