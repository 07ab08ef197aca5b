// What the folder tree, the quick links and the format filter need of the
// main window around them. The window controller implements it; tests use
// a recording one.
#pragma once

#include "apps/dossimo/browser/DsTreeNode.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class AppController;
class DsProgressSheet;

class DsTreeHost {
 public:
  virtual ~DsTreeHost() = default;

  // The application's one undo store.
  virtual AppController& application() = 0;
  // Shows the folder in the content area; `whichOutlineView` 1 leaves the
  // focus in the folder tree, 2 in the quick links.
  virtual void setSelectedDirectory(const std::string& path, int whichOutlineView) = 0;
  // Records a visit (type 0) or only updates the back/forward segments.
  virtual void addBackForwardItems(const std::string& path, int type, int whichTree) = 0;
  virtual void switchFocus(int code) = 0;
  // Selects the folder, shows it and restarts the history with it.
  virtual void gotoDestFolderForTreeNodeDeleteAndNew(const std::string& path) = 0;
  // Restarts the history with the folder.
  virtual void refreshTreeOutlineView(const std::string& path) = 0;
  // Keeps the other list and the stored folder in step after a rename.
  virtual void renameAnotherOutlineView(bool fromQuickLinks, const DsTreeNode& snapshot, const std::string& newName,
                                        const std::string& newFullName) = 0;
  // Selects the folder in the folder tree and shows it.
  virtual void goToSpecificalFolder(const std::string& path) = 0;
  // A drag started in the folder tree: the quick links are told its nodes.
  virtual void setDraggedNodeListFromFolderTree(const std::vector<DsTreeNode::Ptr>& nodes) = 0;
  virtual void removeQuickLinkItemWhenDeleteFromFolderTree(const std::string& path) = 0;
  // The folder the content area shows.
  virtual std::string folderPath() const = 0;
  // Runs the folder's properties window; whether the folder is an inbox
  // when it ended with OK, nothing after Cancel or when none was shown.
  virtual std::optional<bool> showFolderProperties(const std::string& /*path*/) { return std::nullopt; }
  // Documents dragged out of the content area, moved (flag 16) or copied
  // (flag 1) into the folder, perhaps under the progress sheet: `done` is
  // told the files that went, on the main thread, when the work has ended.
  virtual void moveDragFilesFromTabView(const std::vector<std::string>& items, const std::string& destFolder, int flag,
                                        std::function<void(const std::vector<std::string>&)> done) = 0;
  // The sheet long file operations run under; nothing when there is no window.
  virtual DsProgressSheet* progressSheet() = 0;
};
