// The content area's edits on real files: delete, cut, copy and paste,
// rename and batch rename, with the one level of undo on the application's
// store. Deleted and replaced files wait in the undo trash and leave it only
// for the desktop Trash; a record whose files left the undo trash ends there.
#include "apps/dossimo/browser/DsTabViewController.h"

#include "apps/dossimo/browser/DsBetchRenameController.h"

#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsClipboardPool.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Comments.h"
#include "platform/files/Files.h"
#include "platform/ui/Alert.h"
#include "platform/ui/FailureAlert.h"
#include "platform/ui/Localizable.h"

#include <algorithm>
#include <charconv>

namespace files = suite::files;

namespace {

// The documents of an item: a stack's pages in order, else the item itself.
std::vector<DsSourceItemPtr> documentsOf(const DsSourceItemPtr& item) {
  if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item)) return stack->itemList();
  return {item};
}

std::vector<std::string> filePathsOf(const std::vector<DsSourceItemPtr>& items) {
  std::vector<std::string> paths;
  for (const auto& item : items)
    for (const auto& d : documentsOf(item)) paths.push_back(d->path());
  return paths;
}

// The document takes the name its file was moved to (`moved` is the move's
// answer); a failure's alert is shown on the main thread.
bool tookName(const DsSourceItemPtr& doc, const std::string& target, OSErr moved) {
  if (moved != noErr) {
    DsMainThread::performAndWait([] { DsAlert::runOK("NoWritePermissionMsgForAction"); });
    return false;
  }
  doc->setName(files::fileName(target));
  doc->setPath(target);
  return true;
}

// What a delete could not do, told to the user: the first file that would
// not go and why (the rest of the delete went ahead).
constexpr std::string_view kMoveToTrashAction = "move %@ to the Trash";
void alertDeleteFailure(const DsFileFailure& failure) {
  if (failure.err != noErr) suite::ui::alertFailureOSErr(kMoveToTrashAction, failure.path, failure.err);
}

std::vector<DsSourceItemPtr> itemsOf(const DsUndoQueue& queue) {
  std::vector<DsSourceItemPtr> out;
  for (const DsUndoRecord& r : queue)
    if (auto item = r.item()) out.push_back(item);
  return out;
}

}  // namespace

void DsTabViewController::startUndoRecord() {
  if (!app_) return;
  app_->undoManager.removeAllActions();
  app_->undoQueue.clear();
  app_->redoQueue.clear();
}

void DsTabViewController::emptyUndoTrash() {
  DsUtility().DsTrashFolder();
  // What an earlier record would bring back is gone: so is the record.
  startUndoRecord();
}

void DsTabViewController::deleteItems() {
  if (!itemPool_ || selectedItemList_.empty()) return;
  if (!canDelete()) {
    suite::ui::runAlertPanel(" ", "NoWritePermissionMsgForAction", "OK_BUTTON");
    return;
  }
  emptyUndoTrash();
  itemPool_->stopThumbnailParser();
  const std::vector<DsSourceItemPtr> items = selectedItemList_;
  DsFileFailure failure;
  const auto deleted = itemPool_->deleteItemList(items, true, &failure).value_or(std::vector<DsSourceItemPtr>{});
  if (app_) {
    for (const auto& item : deleted) app_->undoQueue.push_back(DsUndoRecord(item));
    app_->undoManager.registerUndo([this] { deleteRedoUndo(); });
  }
  rebuild(true);
  alertDeleteFailure(failure);
}

void DsTabViewController::copyItems(bool cut) {
  DsClipboardPool& clipboard = DsClipboardPool::defaultDsClipboarPool();
  clipboard.removeDsClipboardPool();
  clipboard.copyArrayToDsClipboardPool(selectedItemList_);
  clipboard.setNeedDelete(cut);
}

void DsTabViewController::pauseWatching() {
  fileWorkRunning_ = true;
  if (kqueue_) kqueue_->removeAllPathsFromQueue();
}

void DsTabViewController::resumeWatching() {
  fileWorkRunning_ = false;
  watchShownFolder();
}

namespace {

// Each item's files moved or copied into the folder, one item after another
// until the report answers false.
template <class Transfer>
DsTabViewController::Pasted pasteEach(const std::vector<DsSourceItemPtr>& items, const DsProgressSheet::Report& report,
                                      Transfer transfer) {
  DsTabViewController::Pasted pasted;
  // Most documents of a paste share a folder: its comment store is read once.
  const files::CommentStoreCache storeReads;
  const std::size_t total = items.size();
  for (std::size_t i = 0; i < total; ++i) {
    if (report && !report({i, total, 0, 0})) return pasted;
    if (auto made = transfer(items[i])) pasted.emplace_back(items[i], std::move(made));
  }
  if (report) report({total, total, 0, 0});
  return pasted;
}

}  // namespace

DsTabViewController::Pasted DsTabViewController::cutPasteItems(const std::vector<DsSourceItemPtr>& items,
                                                               const std::string& folder,
                                                               const DsProgressSheet::Report& report) {
  return pasteEach(items, report, [&](const DsSourceItemPtr& item) { return item->cut(folder); });
}

DsTabViewController::Pasted DsTabViewController::copyPasteItems(const std::vector<DsSourceItemPtr>& items,
                                                                const std::string& folder,
                                                                const DsProgressSheet::Report& report) {
  return pasteEach(items, report, [&](const DsSourceItemPtr& item) { return item->copy(folder); });
}

void DsTabViewController::pasteItems() {
  if (!itemPool_ || folderPath_.empty()) return;
  DsProgressSheet* sheet = progressSheet();
  if (sheet && sheet->isRunning()) return;  // one file operation at a time
  DsClipboardPool& clipboard = DsClipboardPool::defaultDsClipboarPool();
  const bool cut = clipboard.isDelete();
  const std::vector<DsSourceItemPtr> items = clipboard.arrayInDsClipboardPool();
  emptyUndoTrash();
  itemPool_->stopThumbnailParser();
  const auto finish = [this] {
    restructViews();
    updateView();
    if (itemPool_) itemPool_->startThumbnailParser();
  };
  if (!cut && !DsUtility().compareSpaceSize(filePathsOf(items), folderPath_)) {
    suite::ui::runAlertPanel(" ", "DiskFreeSpace.NotEnough", "OK_BUTTON");
    finish();
    return;
  }
  const std::string folder = folderPath_;
  auto pasted = std::make_shared<Pasted>();
  pauseWatching();
  DsProgressSheet::runOrDoNow(
      sheet, suite::ui::localizedString(cut ? "Progress.MovingDocuments" : "Progress.CopyingDocuments"),
      [items, folder, cut, pasted](const DsProgressSheet::Report& report) {
        *pasted = cut ? cutPasteItems(items, folder, report) : copyPasteItems(items, folder, report);
      },
      [this, alive = alive_, folder, cut, pasted, finish](bool) {
        if (!*alive) return;
        // The folder shown meanwhile may be another: its pool does not take them.
        if (itemPool_ && folderPath_ == folder)
          for (const auto& [source, made] : *pasted) itemPool_->addItem(made);
        DsClipboardPool& board = DsClipboardPool::defaultDsClipboarPool();
        if (cut) {
          // What a Cancel left behind stays on the clipboard, still cut, to be pasted later.
          std::vector<DsSourceItemPtr> left = board.arrayInDsClipboardPool();
          std::erase_if(left, [&](const DsSourceItemPtr& i) {
            return std::any_of(pasted->begin(), pasted->end(), [&](const auto& p) { return p.first == i; });
          });
          board.removeDsClipboardPool();
          if (!left.empty()) {
            board.copyArrayToDsClipboardPool(left);
            board.setNeedDelete(true);
          }
        } else if (app_) {
          for (const auto& [source, copy] : *pasted) app_->undoQueue.push_back(DsUndoRecord(copy));
          app_->undoManager.registerUndo([this] { copyPasteUndoRedo(); });
        }
        resumeWatching();
        finish();
      });
}

void DsTabViewController::deleteAgain(const std::vector<DsSourceItemPtr>& items, DsUndoQueue& into) {
  DsFileFailure first;
  for (const auto& item : items) {
    const bool shown = itemPool_ && files::parentPath(item->path()) == folderPath_ &&
                       std::find(itemPool_->itemList().begin(), itemPool_->itemList().end(), item) !=
                           itemPool_->itemList().end();
    DsFileFailure failure;
    const bool ok = shown ? itemPool_->deleteItem(item, true, &failure) : item->removeContent(&failure);
    if (ok) into.push_back(DsUndoRecord(item));
    else if (first.err == noErr) first = failure;
  }
  alertDeleteFailure(first);
}

void DsTabViewController::moveBack(const std::vector<DsSourceItemPtr>& items, DsUndoQueue& into) {
  const std::string trash = DsEnvironment::defaultDsEnvironment().ds9TrashFolder();
  for (const auto& item : items) {
    if (!item->moveBackFromPath(trash) || !files::exists(item->path())) continue;
    if (itemPool_ && files::parentPath(item->path()) == folderPath_) itemPool_->addItem(item);
    into.push_back(DsUndoRecord(item));
  }
}

// The application moved the record to the other queue before the replay runs.
void DsTabViewController::deleteRedoUndo() {
  if (!app_) return;
  if (itemPool_) itemPool_->stopThumbnailParser();
  const bool undoing = app_->undoManager.isUndoing();
  const std::vector<DsSourceItemPtr> items = itemsOf(undoing ? app_->redoQueue : app_->undoQueue);
  app_->undoQueue.clear();
  app_->redoQueue.clear();
  if (undoing)
    moveBack(items, app_->redoQueue);
  else
    deleteAgain(items, app_->undoQueue);
  app_->undoManager.registerUndo([this] { deleteRedoUndo(); });
  if (itemPool_) rebuild(true);
}

void DsTabViewController::copyPasteUndoRedo() {
  if (!app_) return;
  if (itemPool_) itemPool_->stopThumbnailParser();
  const bool undoing = app_->undoManager.isUndoing();
  const std::vector<DsSourceItemPtr> items = itemsOf(undoing ? app_->redoQueue : app_->undoQueue);
  if (!undoing && !DsUtility().compareSpaceSize(filePathsOf(items), folderPath_)) {
    suite::ui::runAlertPanel(" ", "DiskFreeSpace.NotEnough", "OK_BUTTON");
    // Nothing moved: the record stays where it was, ready to try again.
    app_->redoQueue = std::move(app_->undoQueue);
    app_->undoQueue.clear();
    app_->undoManager.registerRetry([this] { copyPasteUndoRedo(); });
    if (itemPool_) rebuild(true);
    return;
  }
  app_->undoQueue.clear();
  app_->redoQueue.clear();
  if (undoing)
    deleteAgain(items, app_->redoQueue);
  else
    moveBack(items, app_->undoQueue);
  app_->undoManager.registerUndo([this] { copyPasteUndoRedo(); });
  if (itemPool_) rebuild(true);
}

void DsTabViewController::renameRedoUndo(const std::string& path) {
  if (!app_ || path.empty()) return;
  if (itemPool_) itemPool_->stopThumbnailParser();
  if (kqueue_) kqueue_->removeAllPathsFromQueue();
  const bool undoing = app_->undoManager.isUndoing();
  DsUndoQueue& from = undoing ? app_->redoQueue : app_->undoQueue;
  const std::string* target = from.empty() ? nullptr : from.front().path();
  std::string next;
  if (target) {
    const std::string q = *target;
    bool ok = false;
    if (files::parentPath(path) == folderPath_) {
      ok = renameItem(files::fileName(q), path).has_value();
    } else {
      ok = DsUtility().renameObjAtPath(path, q);
    }
    if (ok) {
      app_->undoQueue.clear();
      app_->redoQueue.clear();
      (undoing ? app_->redoQueue : app_->undoQueue).push_back(DsUndoRecord(path));
      next = q;
      app_->undoManager.registerUndo([this, next] { renameRedoUndo(next); });
    } else {
      // The file could not take its name back: the record stays for another try.
      if (undoing) {
        app_->undoQueue = std::move(app_->redoQueue);
        app_->redoQueue.clear();
      } else {
        app_->redoQueue = std::move(app_->undoQueue);
        app_->undoQueue.clear();
      }
      const std::string same = path;
      app_->undoManager.registerRetry([this, same] { renameRedoUndo(same); });
    }
  }
  watchShownFolder();
  if (itemPool_) rebuild(true);
}

void DsTabViewController::betchRenameItems(const std::vector<DsSourceItemPtr>& items, const std::string& prefixIn,
                                           const std::string& startNumber, const ReplaceQuestion& ask,
                                           const DsProgressSheet::Report& report) {
  DsUtility u;
  const std::string prefix = u.correctFileName(prefixIn);
  long long start = 0;
  std::from_chars(startNumber.data(), startNumber.data() + startNumber.size(), start);
  std::vector<DsSourceItemPtr> docs;
  for (const auto& item : items)
    for (const auto& d : documentsOf(item)) docs.push_back(d);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < docs.size(); ++i)
    names.push_back(files::joinPath(files::parentPath(docs[i]->path()), prefix + std::to_string(start + static_cast<long long>(i))));
  // Documents that already carry one of the names keep it.
  for (std::size_t i = 0; i < docs.size();) {
    const std::string p = docs[i]->path();
    const std::string stem = files::joinPath(files::parentPath(p), files::splitExtension(files::fileName(p)).first);
    const auto hit = std::find(names.begin(), names.end(), stem);
    if (hit != names.end()) {
      names.erase(hit);
      docs.erase(docs.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  bool applyToAll = false;
  int lastAnswer = 0;
  const std::string trash = DsEnvironment::defaultDsEnvironment().ds9TrashFolder();
  const std::size_t total = std::min(docs.size(), names.size());
  // The documents share a folder: its comment store is read once.
  const files::CommentStoreCache storeReads;
  for (std::size_t j = 0; j < total; ++j) {
    if (report && !report({j, total, 0, 0})) return;
    const std::string ext = files::splitExtension(files::fileName(docs[j]->path())).second;
    std::string target = names[j] + (ext.empty() ? "" : "." + ext);
    // The move itself refuses a taken name (atomically, so a file that
    // appears meanwhile is never replaced): only then is the user asked.
    OSErr moved = files::moveNoReplace(docs[j]->path(), target);
    if (moved == dupFNErr) {
      // The question and the pool are the main thread's.
      int answer = lastAnswer;
      if (!applyToAll && ask)
        DsMainThread::performAndWait([&] { answer = ask(files::fileName(target), applyToAll); });
      else if (!applyToAll)
        answer = 0;
      lastAnswer = answer;
      if (answer == 1) {
        // The file replaced waits in the undo trash, then goes to the desktop Trash.
        bool gone = false;
        DsMainThread::performAndWait([&] {
          const DsSourceItemPtr existing = itemPool_ ? itemPool_->fetchItemByPath(target) : nullptr;
          if (existing) {
            gone = itemPool_->deleteItem(existing, true);
            if (gone) itemPool_->refreshItems(folderPath_);
          } else {
            const std::string parked = files::joinPath(trash, files::fileName(target));
            gone = u.moveObjAtPath(target, parked);
            if (gone) u.recordUndoTrashOrigin(parked, target);
          }
        });
        if (!gone) continue;
      } else if (answer == 2) {
        target = u.getUniqueName(target);
      } else {
        continue;  // a file of that name is never replaced unasked
      }
      moved = files::moveNoReplace(docs[j]->path(), target);
    }
    tookName(docs[j], target, moved);
  }
  if (report) report({total, total, 0, 0});
}

void DsTabViewController::betchRename(const std::string& prefix, const std::string& startNumber,
                                      const ReplaceQuestion& ask) {
  if (!itemPool_) return;
  DsProgressSheet* sheet = progressSheet();
  if (sheet && sheet->isRunning()) return;  // one file operation at a time
  itemPool_->stopThumbnailParser();
  files::makeFolders(DsEnvironment::defaultDsEnvironment().ds9TrashFolder());
  pauseWatching();
  const std::vector<DsSourceItemPtr> items = selectedItemList_;
  DsProgressSheet::runOrDoNow(
      sheet, suite::ui::localizedString("Progress.RenamingDocuments"),
      [this, items, prefix, startNumber, ask](const DsProgressSheet::Report& report) {
        betchRenameItems(items, prefix, startNumber, ask, report);
      },
      [this, alive = alive_](bool) {
        if (!*alive) return;
        emptyUndoTrash();
        resumeWatching();
        if (!itemPool_) return;
        itemPool_->refreshItems(folderPath_);
        rebuild(true);
      });
}

void DsTabViewController::betchRename() {
  if (!itemPool_ || selectedItemList_.empty()) return;
  std::vector<std::string> names;
  for (const auto& item : selectedItemList_)
    for (const auto& d : documentsOf(item)) names.push_back(files::fileName(d->path()));
  DsBetchRenameController dialog(names);
  const suite::plist::Dict answer = dialog.showBetchRenameWindow();
  if (!answer.contains("prefix")) return;
  betchRename(answer.string("prefix"), answer.string("startNumber"), [](const std::string& name, bool& all) {
    // A fresh alert for each question.
    DsBetchRenameController alert;
    alert.showAlertForBetchRename(name);
    all = alert.applyToAllForReplaceAlert();
    return alert.whichMessageForAlert();
  });
}
