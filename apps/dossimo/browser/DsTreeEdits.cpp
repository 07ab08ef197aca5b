// The folder tree's edits and their undo and redo. Every change of tree,
// queues and library database follows a file operation that succeeded; a
// replay that fails keeps its record and can be tried again. What leaves
// the tree goes to the undo trash, and from there only to the desktop Trash.
#include "apps/dossimo/browser/DsFileNameCheck.h"
#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/browser/DsTreeDSController.h"
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"

#include <sys/stat.h>

#include <filesystem>

namespace files = suite::files;
using suite::ui::localizedString;

namespace {

// True when the owner's write bit is off. A path that stat cannot read counts as not locked, so
// performMoveDropOnNode treats it as an ordinary move.
bool isLockedFolder(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

// Compares text only and resolves no links. The character after the prefix must be a slash, so
// "/a/bc" is not inside "/a/b" although it starts with it. The root needs its own case because its
// slash is already part of the prefix.
bool atOrInside(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            (folder == "/" || path[folder.size()] == '/'));
}

// The first `count` characters of UTF-8 text (a malformed byte counts as one).
std::string firstCharacters(const std::string& text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < text.size(); ++n) {
    // Steps over one byte and then over its continuation bytes, those of the form 10xxxxxx, so the
    // cut never falls inside a character. For "é", stored as C3 A9, this moves on by two bytes and
    // counts one character.
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text.substr(0, at);
}

// The entries of a folder, hidden ones included: all of them go with it.
std::size_t entryCount(const std::string& folder) {
  std::error_code ec;
  std::size_t count = 0;
  // Counts direct entries only, not what lies in subfolders. The error_code forms keep an
  // unreadable folder from throwing: the loop ends and the count so far is returned, which is 0 if
  // the folder could not be opened.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++count;
  return count;
}

// Asks before a folder and everything in it goes to the Trash, naming the
// folder and how many items it holds; true to go on.
bool confirmFolderDelete(const std::string& path) {
  std::string text = localizedString("DeleteFolderConfirmMessage");
  const std::string name = files::fileName(path), count = std::to_string(entryCount(path));
  // A translation may put the two placeholders in either order or leave one out; one that is not
  // found is simply not filled in.
  if (const std::size_t at = text.find("%@"); at != std::string::npos) text.replace(at, 2, name);
  if (const std::size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, count);
  suite::ui::Alert a = suite::ui::makeAlert(" ", "DeleteFolderConfirmMessage", "deleteFiles:", "CANCEL_BUTTON");
  a.message = text;
  return suite::ui::runAlert(a) == suite::ui::NSAlertDefaultReturn;
}

// Takes finished text rather than string keys, for messages that have a file name built into them.
void showAlert(const std::string& title, const std::string& message) {
  suite::ui::Alert a = suite::ui::makeAlert(" ", "", "OK_BUTTON");
  a.title = title;
  a.message = message;
  suite::ui::runAlert(a);
}

}  // namespace

// ---- support ----

void DsTreeDSController::resetUndoRedoStatus() {
  // The undo manager and both queues must be emptied together. A replay reads its record from the
  // back of a queue, so clearing just one side would leave a replay without its record, or a
  // record that belongs to no replay.
  AppController& app = host_.application();
  app.undoManager.removeAllActions();
  app.undoQueue.clear();
  app.redoQueue.clear();
}

// Tries the plain localized name first and then adds a number, so with a base of "X" the order is
// X, X1, X2. newFolder treats an empty result as no name found.
std::string DsTreeDSController::uniqueFolderName(const std::string& parentPath) const {
  const std::string base = localizedString("NewFolder");
  return files::firstUnusedPath(
      [&](int n) { return files::joinPath(parentPath, n == 0 ? base : base + std::to_string(n)); }, 0);
}

bool DsTreeDSController::checkFilePermission(const std::string& path) const {
  if (checkFilePermissionQuietly(path)) return true;
  suite::ui::runAlertPanel(" ", "NoWritePermissionMsgForAction", "OK_BUTTON");
  return false;
}

bool DsTreeDSController::canDelete(const std::string& path) const {
  // The empty path is ruled out before the system calls, and each refusal ends in the same alert
  // below.
  if (!path.empty() && ::access(path.c_str(), R_OK) == 0 && checkFilePermissionQuietly(path) &&
      !DsUtility().isSystemDirectory(path))
    return true;
  suite::ui::runAlertPanel(" ", "NoWritePermissionMsgForAction", "OK_BUTTON");
  return false;
}

// Checks the form of the name first, then whether it changes anything, then whether it is taken.
// An empty or unchanged name is refused without an alert, as that is just an edit given up.
bool DsTreeDSController::isValidName(const std::string& name, const DsTreeNode& node) const {
  switch (DsCheckNewFileName(name)) {
    case DsNewNameVerdict::Empty:
      return false;
    case DsNewNameVerdict::LeadingDot:
      suite::ui::runAlertPanel(" ", "WrongFileNameAlertMessage", "OK_BUTTON");
      return false;
    case DsNewNameVerdict::Colon:
      showAlert(localizedString("WrongFileNameWithColonTitlePrefixMsg") + name +
                    localizedString("WrongFileNameWithColonTitleSuffixMsg"),
                localizedString("WrongFileNameWithColonMsg"));
      return false;
    case DsNewNameVerdict::Accept:
      break;
  }
  // The corrected name is the one that setObjectValue puts on disk, so the comparisons below must
  // use it and not the typed text.
  const std::string corrected = DsUtility().correctFileName(name);
  const std::string parent = files::parentPath(node.fullNodeName());
  // Must come before the search for a taken name, or the folder would find itself on disk and the
  // user would be told that its own name exists.
  if (files::joinPath(parent, corrected) == node.fullNodeName()) return false;
  const DsTreeNode* p = node.parent();
  bool taken = files::exists(files::joinPath(parent, corrected));
  // A name is taken if either the disk or a loaded sister row has it, as the tree and the disk can
  // differ for a while.
  if (p)
    for (const Ptr& c : p->childrenList()) taken = taken || c->nodeName() == corrected;
  if (taken) {
    suite::ui::Alert a = suite::ui::makeAlert("  ", "", "OK_BUTTON");
    a.title = "  ";
    a.message = localizedString("ExistNamePrefixAlertMsg") + name + localizedString("ExistNameSuffixAlertMsg");
    suite::ui::runAlert(a);
    return false;
  }
  return true;
}

std::string DsTreeDSController::dsTrashPath() const {
  const std::string path = DsEnvironment::defaultDsEnvironment().ds9TrashFolder();
  // Made on demand, with access for the owner alone.
  if (!files::isDirectory(path)) files::makeFolders(path, 0700);
  return path;
}

void DsTreeDSController::removeDsTrashFolder() const { DsUtility().DsTrashFolder(); }

// Only the last part of the path counts: "/a/x" and "/b/x" share one place in the undo trash. Undo
// and redo work the place out again from the node, so the node must carry the same name when its
// folder goes in and when it comes out.
std::string DsTreeDSController::undoTrashPathOf(const std::string& path) const {
  return files::joinPath(dsTrashPath(), files::fileName(path));
}

// Drops the history and deals with the undo trash in one step, because the history's replays
// depend on what lies there. As commands call this before they push their record, the undo queue
// holds one record at a time.
void DsTreeDSController::prologue() {
  resetUndoRedoStatus();
  removeDsTrashFolder();
}

void DsTreeDSController::reloadAndRefit() {
  if (!folderOutlineView_) return;
  folderOutlineView_->reloadData();
  folderOutlineView_->sizeToFits();
}

// Calls done either before returning or later, when the sheet finishes. Callers therefore put
// everything that depends on the result into done, and capture what they need by value.
void DsTreeDSController::transfer(bool copy, const std::string& from, const std::string& to,
                                  std::function<void(OSErr)> done) {
  // An operation set on the controller takes the place of the platform's copy and move.
  FileOperation op = fileOperation_ ? fileOperation_
                                    : [](bool c, const std::string& f, const std::string& t,
                                         const std::function<bool(std::uint64_t, std::uint64_t)>& progress) {
                                        files::CopyProgress p;
                                        if (progress) p = progress;
                                        return c ? files::copyWithProgress(f, t, p) : files::moveWithProgress(f, t, p);
                                      };
  DsProgressSheet* sheet = host_.progressSheet();
  // A move within one volume is quick and needs no sheet. The volume is asked of the target's
  // parent because the target itself does not exist yet.
  const bool isLong = copy || !files::sameVolume(from, files::parentPath(to));
  if (sheet && isLong && !sheet->isRunning()) {
    // The job writes the result and the closing callback reads it, both possibly after this
    // function has returned, so it lives in shared memory and not on the stack.
    auto result = std::make_shared<OSErr>(noErr);
    auto alive = alive_;
    const bool started = sheet->run(
        localizedString(copy ? "Progress.CopyingFolder" : "Progress.MovingFolder"),
        [op, copy, from, to, result](DsProgressSheet::Reporter& r) {
          *result = op(copy, from, to, [&r](std::uint64_t doneBytes, std::uint64_t total) {
            return r.report({0, 1, doneBytes, total});
          });
        },
        [alive, result, done](bool cancelled) {
          // The controller may be gone by the time the sheet closes. Since done holds a bare
          // pointer to it, the shared flag has to be tested first.
          if (!*alive) return;
          // An error from the operation itself is passed on even after a cancel. Otherwise a
          // cancelled run gives userCanceledErr, so callers that go on only with noErr leave the
          // tree and the queues alone.
          done(cancelled && *result == noErr ? OSErr(userCanceledErr) : *result);
        });
    if (started) return;
  }
  // Reached when no sheet is wanted, when one is already running, or when the sheet would not
  // start. The operation then blocks until it ends and reports no progress.
  done(op(copy, from, to, {}));
}

void DsTreeDSController::moveToUndoTrash(const std::string& path, std::function<void(OSErr)> done) {
  const std::string target = undoTrashPathOf(path);
  transfer(false, path, target, [path, target, done](OSErr err) {
    // The origin is noted only for a folder that really reached the undo trash, and before done
    // runs.
    if (err == noErr) DsUtility().recordUndoTrashOrigin(target, path);
    done(err);
  });
}

void DsTreeDSController::attachNode(const Ptr& node, int index) {
  Ptr parent = findLoadedNode(files::parentPath(node->fullNodeName()));
  // A row is added only under a parent that is loaded and open, and never twice for the same path.
  // A negative index leaves the place to addChild.
  if (!parent || !parent->isExpended() || findChild(parent, node->fullNodeName())) return;
  if (index >= 0)
    parent->addChildAtIndex(node, static_cast<std::size_t>(index));
  else
    parent->addChild(node);
}

void DsTreeDSController::detachNode(const Ptr& node) {
  // The parent found by path and the parent the node points to can be different objects, so the
  // row is taken out of both. Call this before relocate, because the lookup depends on the old
  // path.
  if (Ptr parent = findLoadedNode(files::parentPath(node->fullNodeName()))) parent->removeFromChild(*node);
  if (DsTreeNode* p = node->parent()) p->removeFromChild(*node);
}

// Gives the node a new path after its folder has moved. The children are dropped and the row is
// closed because their paths still begin with the old one; a caller that wants the row open must
// expand it again.
void DsTreeDSController::relocate(const Ptr& node, const std::string& newPath) {
  // The folder is watched under its old path, so the watch has to go before the path is
  // overwritten.
  if (node->isExpended() && folderActionKqueue_) folderActionKqueue_->removePath(node->fullNodeName());
  dropChildren(node);
  node->setExpended(false);
  node->setNodeName(files::fileName(newPath));
  node->setFullNodeName(newPath);
  if (selectedRow_ == node) selectedDirectory_ = newPath;
}

// Takes the new path first and the old one second. Call it only once the folder is at its new
// place.
void DsTreeDSController::afterFolderMoved(const std::string& newPath, const std::string& oldPath) {
  // The stored order and stacks of the folder and every folder below follow it.
  DsDBManager::defaultDBManager().renameOneFolderTo(newPath, oldPath);
}

void DsTreeDSController::clearInboxEntry(const std::string& path) const {
  const std::string file = DsEnvironment::defaultDsEnvironment().dsDialogSettingFile();
  suite::plist::Value root;
  // Without a readable settings file there is nothing to clear, and none is created.
  if (suite::plist::readFile(file, root) != suite::plist::Status::ok) return;
  auto* entries = root.get<suite::plist::Dict>();
  if (!entries) return;
  bool changed = false;
  for (auto& [name, value] : *entries) {
    auto* e = value.get<suite::plist::Dict>();
    if (!e || e->string("lastQuitInboxPath") != path) continue;
    e->set("allowInbox", 0);
    e->set("allowSetInboxPath", 0);
    e->set("inboxPath", "");
    e->set("lastQuitInboxPath", "");
    changed = true;
    // Just the first entry whose last inbox was this folder is cleared.
    break;
  }
  if (changed) suite::plist::writeFile(file, root);
}

// ---- replays ----

DsUndoQueue& DsTreeDSController::replayQueue() {
  // During an undo the record already sits in the redo queue. The result is a reference so that a
  // replay can rewrite the record in place for the way back.
  AppController& app = host_.application();
  // AppController moved the queue before running the replay.
  return app.undoManager.isUndoing() ? app.redoQueue : app.undoQueue;
}

// Null when the queue is empty; the replays then keep themselves for another try.
DsTreeDSController::Ptr DsTreeDSController::recordNode(const DsUndoQueue& queue) const {
  return queue.empty() ? nullptr : queue.back().object<DsTreeNode>();
}

// Registers the same closure again. Done during an undo it becomes the redo, and during a redo the
// next undo, so each replay asks the manager for its direction when it runs.
void DsTreeDSController::registerReplay(std::function<void()> replay) {
  host_.application().undoManager.registerUndo(std::move(replay));
  reloadAndRefit();
}

// Puts back the queue that was moved before the replay began. If undoing a delete fails, its
// record returns from the redo queue to the undo queue and the undo is offered again. The clear is
// needed because a moved-from queue has no guaranteed content.
void DsTreeDSController::keepFailedReplay(std::function<void()> replay) {
  AppController& app = host_.application();
  if (app.undoManager.isUndoing()) {
    app.undoQueue = std::move(app.redoQueue);
    app.redoQueue.clear();
  } else if (app.undoManager.isRedoing()) {
    app.redoQueue = std::move(app.undoQueue);
    app.undoQueue.clear();
  }
  app.undoManager.registerRetry(std::move(replay));
}

// Replays run their file operations at once (never under the sheet), so the
// undo manager still knows which way it is going when they register again.
namespace {
OSErr runNow(const DsTreeDSController::FileOperation& op, bool copy, const std::string& from, const std::string& to) {
  if (op) return op(copy, from, to, {});
  return copy ? files::copyNoReplace(from, to) : files::moveNoReplace(from, to);
}
}  // namespace

// Undo puts the folder into the undo trash instead of deleting it, so anything placed in it since
// comes back with redo.
void DsTreeDSController::newFolderUndoRedo(const Ptr& node) {
  auto self = [this, node] { newFolderUndoRedo(node); };
  AppController& app = host_.application();
  const std::string trashed = undoTrashPathOf(node->fullNodeName());
  if (app.undoManager.isUndoing()) {
    // Has to run before the move. Afterwards it would act on the very folder that redo needs.
    removeDsTrashFolder();
    if (runNow(fileOperation_, false, node->fullNodeName(), trashed) != noErr) return keepFailedReplay(self);
    DsUtility().recordUndoTrashOrigin(trashed, node->fullNodeName());
    detachNode(node);
  } else {
    if (runNow(fileOperation_, false, trashed, node->fullNodeName()) != noErr) return keepFailedReplay(self);
    attachNode(node);
  }
  registerReplay(self);
}

// Undo brings the folder back from the undo trash and redo sends it there again, each time working
// from the node's current path.
void DsTreeDSController::deleteUndoRedo(const Ptr& node) {
  auto self = [this, node] { deleteUndoRedo(node); };
  AppController& app = host_.application();
  if (app.undoManager.isUndoing()) {
    const std::string original = node->fullNodeName();
    // Worked out from the original path, under which the folder went in, before relocate may give
    // the node another name.
    const std::string trashed = undoTrashPathOf(original);
    // Something else may have taken the old place since. If "/a/x" exists again, the folder comes
    // back under an unused name, the node and the database take that name, and a later redo
    // trashes the folder under it.
    const std::string target = files::exists(original) ? DsUtility().getUniqueFolderName(original) : original;
    if (runNow(fileOperation_, false, trashed, target) != noErr) return keepFailedReplay(self);
    relocate(node, target);
    if (target != original) afterFolderMoved(target, original);
    attachNode(node);
  } else {
    removeDsTrashFolder();
    const std::string trashed = undoTrashPathOf(node->fullNodeName());
    if (runNow(fileOperation_, false, node->fullNodeName(), trashed) != noErr) return keepFailedReplay(self);
    DsUtility().recordUndoTrashOrigin(trashed, node->fullNodeName());
    detachNode(node);
  }
  registerReplay(self);
}

// Redo brings the trashed copy back instead of copying again, so it works even if the source has
// changed or gone.
void DsTreeDSController::copyPasteUndoRedo(const Ptr& node) {
  auto self = [this, node] { copyPasteUndoRedo(node); };
  AppController& app = host_.application();
  const std::string trashed = undoTrashPathOf(node->fullNodeName());
  if (app.undoManager.isUndoing()) {
    if (!files::exists(node->fullNodeName()) ||
        runNow(fileOperation_, false, node->fullNodeName(), trashed) != noErr)
      return keepFailedReplay(self);
    DsUtility().recordUndoTrashOrigin(trashed, node->fullNodeName());
    detachNode(node);
  } else {
    if (!files::exists(trashed) || runNow(fileOperation_, false, trashed, node->fullNodeName()) != noErr)
      return keepFailedReplay(self);
    attachNode(node);
  }
  registerReplay(self);
}

// Shared by cut and paste and by drag moves. Say x went from "/a" to "/b", so the record holds
// "/a". Undo moves "/b/x" to "/a/x" and turns the record into "/b"; redo reads "/b" and does the
// same the other way.
void DsTreeDSController::moveNodeBack(const Ptr& node, const Ptr& newParent, std::function<void()> replay) {
  DsUndoQueue& queue = replayQueue();
  const std::string oldPath = node->fullNodeName();
  const std::string oldParentPath = files::parentPath(oldPath);
  const std::string target = files::joinPath(newParent->fullNodeName(), files::fileName(oldPath));
  if (!files::exists(oldPath) || runNow(fileOperation_, false, oldPath, target) != noErr)
    return keepFailedReplay(std::move(replay));
  // The order matters: detachNode finds the parent by the old path, relocate changes the path, and
  // attachNode finds the parent by the new one.
  detachNode(node);
  relocate(node, target);
  attachNode(node);
  afterFolderMoved(target, oldPath);
  // The record becomes the folder it came from, for the way back.
  Ptr oldParent = findLoadedNode(oldParentPath);
  // If the old parent is not loaded, a fresh node stands in for it. The way back needs only its
  // path, as attachNode looks up the loaded row itself.
  if (!oldParent) oldParent = DsTreeNode::initWithPath(oldParentPath);
  if (!queue.empty()) queue.back() = DsUndoRecord(std::shared_ptr<DsUndoObject>(oldParent));
  registerReplay(std::move(replay));
}

void DsTreeDSController::cutPasteUndoRedo(const Ptr& node) {
  auto self = [this, node] { cutPasteUndoRedo(node); };
  // Here the record is the folder to move into, not the folder that moves. Without one there is no
  // destination.
  const Ptr parent = recordNode(replayQueue());
  if (!parent) return keepFailedReplay(self);
  moveNodeBack(node, parent, self);
}

void DsTreeDSController::dragMoveRedoUndo(const Ptr& node) {
  auto self = [this, node] { dragMoveRedoUndo(node); };
  const Ptr parent = recordNode(replayQueue());
  if (!parent) return keepFailedReplay(self);
  moveNodeBack(node, parent, self);
}

void DsTreeDSController::dragCopyRedoUndo(const Ptr& node) {
  auto self = [this, node] { dragCopyRedoUndo(node); };
  AppController& app = host_.application();
  const std::string trashed = undoTrashPathOf(node->fullNodeName());
  const std::string parentPath = files::parentPath(node->fullNodeName());
  if (app.undoManager.isUndoing()) {
    if (runNow(fileOperation_, false, node->fullNodeName(), trashed) != noErr) return keepFailedReplay(self);
    DsUtility().recordUndoTrashOrigin(trashed, node->fullNodeName());
    detachNode(node);
    registerReplay(self);
    // The folder is gone after undo, so its parent is shown; after redo the copy itself is shown.
    host_.gotoDestFolderForTreeNodeDeleteAndNew(parentPath);
  } else {
    if (runNow(fileOperation_, false, trashed, node->fullNodeName()) != noErr) return keepFailedReplay(self);
    attachNode(node);
    registerReplay(self);
    host_.gotoDestFolderForTreeNodeDeleteAndNew(node->fullNodeName());
  }
}

// The record is a name, not a node, and each replay swaps it with the current one. After a rename
// from a to b it holds "a"; undo restores a and stores "b" for redo.
void DsTreeDSController::renameRedoUndo(const Ptr& node) {
  auto self = [this, node] { renameRedoUndo(node); };
  DsUndoQueue& queue = replayQueue();
  const std::string* name = queue.empty() ? nullptr : queue.back().path();
  if (!name) return keepFailedReplay(self);
  // Copied because the pointer leads into the record that is replaced further down, while the name
  // is still needed after that.
  const std::string newName = *name;
  const std::string currentName = node->nodeName();
  const std::string currentPath = node->fullNodeName();
  const std::string newPath = files::joinPath(files::parentPath(currentPath), newName);
  if (!DsUtility().renameObjAtPath(currentPath, newPath)) return keepFailedReplay(self);
  // Taken before relocate, so that the other outline view is given the folder as it was under its
  // old name.
  const Ptr snapshot = node->dsTreeNodeCopy();
  relocate(node, newPath);
  afterFolderMoved(newPath, currentPath);
  queue.back() = DsUndoRecord(currentName);
  registerReplay(self);
  host_.renameAnotherOutlineView(false, *snapshot, newName, newPath);
  host_.refreshTreeOutlineView(newPath);
  selectedDirectory_ = newPath;
}

// ---- commands ----

void DsTreeDSController::newFolder() {
  // With no row selected the new folder goes into the root.
  const Ptr target = selectedRow_ ? selectedRow_ : rootNode_;
  if (!target || !checkFilePermission(target->fullNodeName())) return;
  prologue();
  const std::string path = uniqueFolderName(target->fullNodeName());
  // The node and its undo record are made only once the folder exists on disk.
  if (path.empty() || ::mkdir(path.c_str(), 0777) != 0) return;
  const Ptr node = DsTreeNode::initWithPath(path);
  // Among its sisters where its name puts it.
  if (target->isExpended()) target->addChildAtIndex(node, sortedIndexFor(target, node->nodeName()));
  AppController& app = host_.application();
  app.undoQueue.push_back(DsUndoRecord(std::shared_ptr<DsUndoObject>(node)));
  app.undoManager.registerUndo([this, node] { newFolderUndoRedo(node); });
  reloadAndRefit();
  host_.gotoDestFolderForTreeNodeDeleteAndNew(path);
  // The new folder's name is ready to be typed over, as a user expects.
  if (const Ptr shown = nodeAtPath(path); folderOutlineView_ && shown && shown->fullNodeName() == path)
    folderOutlineView_->editItem(shown.get());
}

// Only opens the row for editing. The rename itself happens in setObjectValue, which receives the
// typed text.
void DsTreeDSController::doRename() {
  const Ptr target = selectedRow_;
  if (!target || !target->isNodeEditable() || !checkFilePermission(target->fullNodeName())) return;
  prologue();
  if (folderOutlineView_) folderOutlineView_->editItem(target.get());
}

void DsTreeDSController::setObjectValue(const Ptr& node, const std::string& typedName) {
  if (!node || !node->isNodeEditable() || !isValidName(typedName, *node)) return;
  const std::string newName = DsUtility().correctFileName(typedName);
  // The limit is in bytes and applies to the corrected name: 100 characters of three bytes each
  // count as 300.
  if (newName.size() > Ds_MAX_FILE_NAME_BYTES) {
    std::string text = localizedString("NameTooLong");
    const std::string shown = firstCharacters(newName, 20) + "...";
    // The search goes on behind the inserted text. A name that itself contains "***" would
    // otherwise be replaced over and over without end.
    for (std::size_t at = text.find("***"); at != std::string::npos; at = text.find("***", at + shown.size()))
      text.replace(at, 3, shown);
    showAlert(" ", text);
    return;
  }
  const std::string oldPath = node->fullNodeName();
  const std::string oldName = node->nodeName();
  const std::string newPath = files::joinPath(files::parentPath(oldPath), newName);
  if (!DsUtility().renameObjAtPath(oldPath, newPath)) return;
  // Placed after the rename on disk, so a refused or failed rename does not clear the history at
  // this point.
  prologue();
  AppController& app = host_.application();
  app.undoQueue.push_back(DsUndoRecord(oldName));
  const Ptr snapshot = node->dsTreeNodeCopy();
  // Read now because relocate closes the row; it is expanded again below under its new path.
  const bool wasOpen = node->isExpended();
  relocate(node, newPath);
  afterFolderMoved(newPath, oldPath);
  if (folderOutlineView_) folderOutlineView_->reloadItem(rootNode_.get(), true);
  if (wasOpen) expand(node);
  host_.renameAnotherOutlineView(false, *snapshot, newName, newPath);
  host_.gotoDestFolderForTreeNodeDeleteAndNew(newPath);
  app.undoManager.registerUndo([this, node] { renameRedoUndo(node); });
}

void DsTreeDSController::doDelete() {
  const Ptr target = selectedRow_;
  if (!target || !target->isNodeEditable() || !canDelete(target->fullNodeName())) return;
  // Asked before the prologue, so answering no keeps the existing undo history.
  if (!confirmFolderDelete(target->fullNodeName())) return;
  prologue();
  const std::string path = target->fullNodeName();
  // The folder may be on another volume than the undo trash, in which case the callback runs after
  // the sheet closes. Until the move has succeeded the row stays where it is.
  moveToUndoTrash(path, [this, target, path](OSErr err) {
    if (err != noErr) return;
    AppController& app = host_.application();
    app.undoQueue.push_back(DsUndoRecord(std::shared_ptr<DsUndoObject>(target)));
    detachNode(target);
    // The selection may have changed while the sheet was up, so it is dropped only if it is still
    // the deleted folder.
    if (selectedRow_ == target) selectedRow_.reset();
    host_.removeQuickLinkItemWhenDeleteFromFolderTree(path);
    host_.gotoDestFolderForTreeNodeDeleteAndNew(files::parentPath(path));
    app.undoManager.registerUndo([this, target] { deleteUndoRedo(target); });
    reloadAndRefit();
    clearInboxEntry(path);
  });
}

// Nothing moves until doPaste. The operation type is 0 for a move and 1 for a copy. A cut needs
// write permission on the folder, while doCopy asks for none.
void DsTreeDSController::doCut() {
  const Ptr target = selectedRow_;
  if (!target || !target->isNodeEditable() || !checkFilePermission(target->fullNodeName())) return;
  pasteOperationType_ = 0;
  cutCopyNodes_ = {target};
  isEanblePaste_ = true;
}

void DsTreeDSController::doCopy() {
  const Ptr target = selectedRow_;
  if (!target || !target->isNodeEditable()) return;
  pasteOperationType_ = 1;
  cutCopyNodes_ = {target};
  isEanblePaste_ = true;
}

void DsTreeDSController::doPaste() {
  const Ptr destination = selectedRow_;
  if (!destination || cutCopyNodes_.empty() || !checkFilePermission(destination->fullNodeName())) return;
  const Ptr source = cutCopyNodes_.front();
  // A folder cannot go into itself or below itself: pasting "/a" into "/a/b" ends here, before the
  // history is dropped.
  if (atOrInside(destination->fullNodeName(), source->fullNodeName())) return;
  prologue();
  isEanblePaste_ = false;
  const std::string from = source->fullNodeName();
  const std::string to = files::joinPath(destination->fullNodeName(), files::fileName(from));
  const bool copy = pasteOperationType_ == 1;
  transfer(copy, from, to, [this, copy, source, from, to](OSErr err) {
    if (err == noErr) {
      AppController& app = host_.application();
      if (copy) {
        const Ptr node = DsTreeNode::initWithPath(to);
        attachNode(node);
        app.undoQueue.push_back(DsUndoRecord(std::shared_ptr<DsUndoObject>(node)));
        app.undoManager.registerUndo([this, node] { copyPasteUndoRedo(node); });
      } else {
        const std::string oldParentPath = files::parentPath(from);
        // Fetched while the source still has its old path. The old parent becomes the undo record,
        // as it tells cutPasteUndoRedo where to move the folder back to.
        Ptr oldParent = findLoadedNode(oldParentPath);
        if (!oldParent) oldParent = DsTreeNode::initWithPath(oldParentPath);
        detachNode(source);
        relocate(source, to);
        attachNode(source);
        afterFolderMoved(to, from);
        cutCopyNodes_ = {source};
        app.undoQueue.push_back(DsUndoRecord(std::shared_ptr<DsUndoObject>(oldParent)));
        app.undoManager.registerUndo([this, source] { cutPasteUndoRedo(source); });
      }
    }
    // Runs after a failure too, so the view is drawn afresh either way.
    reloadAndRefit();
  });
}

// Handles the first dragged folder. The child index is where it was dropped among the target's
// rows, and the copy gets a node of its own, so the source's row is left as it is.
void DsTreeDSController::performCopyDropOnNode(const Ptr& target, int childIndex) {
  if (!target || draggedNodes_.empty()) return;
  prologue();
  const Ptr source = draggedNodes_.front();
  const std::string from = source->fullNodeName();
  const std::string to = files::joinPath(target->fullNodeName(), files::fileName(from));
  transfer(true, from, to, [this, to, childIndex](OSErr err) {
    if (err != noErr) return;
    const Ptr node = DsTreeNode::initWithPath(to);
    attachNode(node, childIndex);
    AppController& app = host_.application();
    app.undoQueue.push_back(DsUndoRecord(std::shared_ptr<DsUndoObject>(node)));
    app.undoManager.registerUndo([this, node] { dragCopyRedoUndo(node); });
    reloadAndRefit();
    if (folderOutlineView_) folderOutlineView_->deselectAll();
    // Comes after the reload, so the selection is made on the refreshed rows.
    selectItemLastQuit(to);
    host_.setSelectedDirectory(to, 1);
  });
}

void DsTreeDSController::performMoveDropOnNode(const Ptr& target, int childIndex) {
  if (!target || draggedNodes_.empty()) return;
  const Ptr source = draggedNodes_.front();
  // A locked folder cannot leave its place: it is copied, and the drop is
  // then a copy in every way (its row stays, its undo removes the copy).
  if (isLockedFolder(source->fullNodeName())) return performCopyDropOnNode(target, childIndex);
  prologue();
  const std::string from = source->fullNodeName();
  const std::string to = files::joinPath(target->fullNodeName(), files::fileName(from));
  transfer(false, from, to, [this, source, from, to, childIndex](OSErr err) {
    if (err != noErr) return;
    const std::string oldParentPath = files::parentPath(from);
    Ptr oldParent = findLoadedNode(oldParentPath);
    if (!oldParent) oldParent = DsTreeNode::initWithPath(oldParentPath);
    AppController& app = host_.application();
    // The record is the folder the source came from, which is what dragMoveRedoUndo needs to move
    // it back.
    app.undoQueue.push_back(DsUndoRecord(std::shared_ptr<DsUndoObject>(oldParent)));
    detachNode(source);
    relocate(source, to);
    attachNode(source, childIndex);
    afterFolderMoved(to, from);
    app.undoManager.registerUndo([this, source] { dragMoveRedoUndo(source); });
    reloadAndRefit();
    if (folderOutlineView_) folderOutlineView_->deselectAll();
    selectItemLastQuit(to);
    host_.setSelectedDirectory(to, 1);
  });
}
