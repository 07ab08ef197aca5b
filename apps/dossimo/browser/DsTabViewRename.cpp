// Renaming one document from a view's name editor. The name rules (colons,
// kept extension, byte limit, taken names) are the list's, so every view
// refuses and shapes names alike.
#include "apps/dossimo/browser/DsListViewRules.h"
#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/ui/Localizable.h"

std::optional<std::string> DsTabViewController::renameItem(const std::string& name, const std::string& oldPath) {
  const DsListRename r = DsListRenameAtPath(oldPath, name);
  if (r.kind != DsListRename::Kind::Rename) return std::nullopt;
  const std::string folder = oldPath.substr(0, oldPath.size() - suite::files::fileName(oldPath).size());
  const std::string newPath = folder + r.newName;
  const DsSourceItemPtr item = itemPool_ ? itemPool_->fetchItemByPath(oldPath) : nullptr;
  if (item) {
    item->rename(newPath);
    if (item->path() != newPath) return std::nullopt;
  } else if (!DsUtility().renameObjAtPath(oldPath, newPath)) {
    return std::nullopt;
  }
  return newPath;
}

bool DsTabViewController::acceptsTypedName(const std::string& oldPath, const std::string& typed) {
  using suite::ui::localizedString;
  const DsListRename r = DsListRenameAtPath(oldPath, typed);
  switch (r.kind) {
    case DsListRename::Kind::Nothing:
      return false;
    case DsListRename::Kind::LeadingDot:
      DsAlert::run({" ", "WrongFileNameAlertMessage", {"OK_BUTTON"}});
      return false;
    case DsListRename::Kind::Colon:
      DsAlert::run({localizedString("WrongFileNameWithColonTitlePrefixMsg") + r.typed +
                        localizedString("WrongFileNameWithColonTitleSuffixMsg"),
                    "WrongFileNameWithColonMsg",
                    {"OK_BUTTON"}});
      return false;
    case DsListRename::Kind::Exists:
      // Any entry of that name, a folder too: the rename itself would fail later.
      DsAlert::run({" ",
                    localizedString("ExistNamePrefixAlertMsg") + r.newName + localizedString("ExistNameSuffixAlertMsg"),
                    {"OK_BUTTON"}});
      return false;
    case DsListRename::Kind::Rename:
      break;
  }
  return true;
}

void DsTabViewController::renameByMainMenu() {
  if (selectedItemList_.empty() || isFileLocked(selectedItemList_.front()->path())) return;
  if (viewIndex_ == 1) {
    if (thumbnailView_) thumbnailView_->editItemIndex(thumbnailView_->mouseItemIndex());
  } else {
    listViewController_.editNameColumn();
  }
}

bool DsTabViewController::canRename() const {
  return selectedItemList_.size() == 1 && !isFileLocked(selectedItemList_.front()->path());
}

void DsTabViewController::rename(const std::string& name, const std::string& oldPath) {
  if (!itemPool_) return;
  itemPool_->stopThumbnailParser();
  if (kqueue_) kqueue_->removeAllPathsFromQueue();
  if (const auto newPath = renameItem(name, oldPath); newPath && app_) {
    startUndoRecord();
    app_->undoQueue.push_back(DsUndoRecord(oldPath));
    app_->undoManager.registerUndo([this, p = *newPath] { renameRedoUndo(p); });
  }
  rebuild(true);
  watchShownFolder();
}
