// What the cover-flow strip reports, turned into commands: open, select,
// delete with one level of undo through the undo trash folder, rename,
// properties and view changes.
#include "apps/dossimo/browser/DsWindowController.h"

#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/launch/Applications.h"

#include <algorithm>

namespace files = suite::files;

namespace {

constexpr const char* kRightMouseDown = "QXFlowViewDidItemRightMouseDownNotification";
constexpr const char* kDoubleClick = "QXFlowViewDidDoubleClickNotification";
constexpr const char* kSelect = "QXFlowViewDidSelectNotification";

// Moves each path between its place and the undo trash folder; answers the paths that moved.
std::vector<std::string> moveThrough(const std::vector<std::string>& paths, bool intoTrash) {
  const DsUtility util;
  const std::string trash = DsEnvironment::defaultDsEnvironment().ds9TrashFolder();
  std::vector<std::string> moved;
  for (const std::string& path : paths) {
    const std::string inTrash = files::joinPath(trash, files::fileName(path));
    // The source must exist before a move is tried. A path whose source is gone or whose move
    // fails is left out of the answer, and the rest still go ahead.
    const bool ok = intoTrash ? files::exists(path) && util.moveObjAtPath(path, inTrash)
                              : files::exists(inTrash) && util.moveObjAtPath(inTrash, path);
    if (ok) moved.push_back(path);
  }
  return moved;
}

DsUndoQueue recordsOf(const std::vector<std::string>& paths) { return DsUndoQueue(paths.begin(), paths.end()); }

// Records that carry no path are skipped, so the list can be shorter than the queue.
std::vector<std::string> pathsOf(const DsUndoQueue& queue) {
  std::vector<std::string> paths;
  for (const DsUndoRecord& r : queue)
    if (const std::string* p = r.path()) paths.push_back(*p);
  return paths;
}

}  // namespace

// The handlers capture this, so the registrations are kept in flowdeckObservers_ and dropped by
// disconnectSiblings. A second call without that clearing would add a second set, and each report
// would then be handled twice.
void DsWindowController::installFlowdeckObservers() {
  auto& center = suite::ui::NotificationCenter::workspaceCenter();
  const auto observe = [&](const char* name, std::function<void(const suite::ui::Notification&)> handler) {
    flowdeckObservers_.emplace_back(center, center.addObserver(name, nullptr, std::move(handler)));
  };
  observe(kRightMouseDown, [this](const suite::ui::Notification& n) { flowdeckViewRightMouseDownActionSend(n.userInfo); });
  observe(kDoubleClick, [this](const suite::ui::Notification&) { flowdeckViewDoubleClickActionSend(); });
  observe(kSelect, [this](const suite::ui::Notification&) { flowdeckViewSelectActionSend(); });
}

void DsWindowController::flowdeckViewRightMouseDownActionSend(const suite::plist::Dict& userInfo) {
  DsFlowdeckController* strip = tabViewController_ ? tabViewController_->flowViewController() : nullptr;
  // A report without "MenuActionIndex" reads as -1 and falls through to default, which does
  // nothing.
  switch (userInfo.integer("MenuActionIndex", -1)) {
    case 0:
      if (strip && tabViewController_) {
        // Only the first selected file is revealed, however many are selected.
        const auto paths = strip->absSelectedFilePath();
        if (!paths.empty()) tabViewController_->openCoverFlowFileInFinder(paths.front());
      }
      break;
    case 1: deleteFlowdeckViewItems(); break;
    case 2: renameFlowdeckViewItems(userInfo); break;
    case 3: showProperties(); break;
    case 4: switchToThumbnaillView(); break;
    case 5: switchToTileView(); break;
    default: break;
  }
}

void DsWindowController::flowdeckViewDoubleClickActionSend() {
  DsFlowdeckController* strip = tabViewController_ ? tabViewController_->flowViewController() : nullptr;
  if (!strip) return;
  const std::vector<std::string> paths = strip->absSelectedFilePath();
  const DsUtility util;
  // One supported file is enough to send the double click to doOCR for the content area's
  // selection; the desktop's programs are used only when no selected file is supported.
  if (std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return util.isSupportForVistrel(p); })) {
    tabViewController_->doOCR(false);
    return;
  }
  // Each in the program the desktop gives for it.
  for (const std::string& p : paths)
    if (const auto app = suite::launch::defaultApplicationForFile(p)) suite::launch::openFilesWithApplication({p}, *app);
}

void DsWindowController::flowdeckViewSelectActionSend() {
  DsFlowdeckController* strip = tabViewController_ ? tabViewController_->flowViewController() : nullptr;
  // A negative index means no selection in the strip; the content area's selection is then left
  // alone.
  if (strip && strip->selectedItemIndex() >= 0) tabViewController_->selectItemFromCoverFlow(strip->selectedItemIndex());
}

void DsWindowController::renameFlowdeckViewItems(const suite::plist::Dict& userInfo) {
  DsFlowdeckController* strip = tabViewController_ ? tabViewController_->flowViewController() : nullptr;
  const std::string newName = userInfo.string("NewName");
  const std::string oldPath = userInfo.string("RenamedFullPath");
  // Both names have to be there: the old path tells the content area which file to rename, while
  // the strip renames its own selected item.
  if (!strip || newName.empty() || oldPath.empty()) return;
  tabViewController_->rename(newName, oldPath);
  strip->renameSelectedItem(newName);
}

void DsWindowController::deleteFlowdeckViewItems() {
  DsFlowdeckController* strip = tabViewController_ ? tabViewController_->flowViewController() : nullptr;
  if (!strip) return;
  const std::vector<std::string> selected = strip->absSelectedFilePath();
  // The order matters: the trash folder is emptied first, because emptying it after the move would
  // take the new files too and leave nothing to undo. Only paths that really moved are recorded.
  if (!selected.empty()) {
    // An earlier deletion goes to the desktop Trash and can no longer be undone.
    DsUtility().DsTrashFolder();
    app_.recordUndoableOperation(recordsOf(moveThrough(selected, true)), [this] { deleteRedoUndoForFlowView(); });
  }
  strip->deleteSelectedItem();
}

// Serves as both undo and redo of a strip deletion. After deleting a.tif, an undo reads it from
// the redo queue, moves it back and leaves it in the redo queue; the redo then reads it from the
// undo queue and moves it to the trash again.
void DsWindowController::deleteRedoUndoForFlowView() {
  // The delegate has already moved the records: an undo finds them in the
  // redo queue, a redo in the undo queue.
  const bool undoing = app_.undoManager.isUndoing();
  const std::vector<std::string> list = pathsOf(undoing ? app_.redoQueue : app_.undoQueue);
  DsSourceItemPool* pool = itemPool();
  // Thumbnail parsing is halted while files change place under it. It has to be started again
  // below on each way out, so an early return must not be added in between.
  if (pool) pool->stopThumbnailParser();
  app_.undoQueue.clear();
  app_.redoQueue.clear();
  if (!list.empty()) {
    // The queue is refilled with what moved this time, so a file that could not be moved drops out
    // of the following steps.
    const std::vector<std::string> moved = moveThrough(list, !undoing);
    (undoing ? app_.redoQueue : app_.undoQueue) = recordsOf(moved);
    // Registered again from inside the running step so that the opposite step can follow. With an
    // empty list nothing is registered and the chain ends here.
    app_.undoManager.registerUndo([this] { deleteRedoUndoForFlowView(); });
  }
  if (pool) pool->startThumbnailParser();
  refresh();
}
