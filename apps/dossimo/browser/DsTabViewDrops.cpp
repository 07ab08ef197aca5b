// Drops carried out by the content area: reordering and stacking its own
// documents, taking in files from elsewhere, and sending documents to a
// folder of the side bar. Moves across file systems copy, check the copy and
// only then remove the source (the file layer's moves). Copies and moves of
// dropped files run under the progress sheet; its Cancel stops before the
// next document, and what arrived is placed.
#include "apps/dossimo/browser/DsTabViewController.h"

#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/ui/Localizable.h"
#include "platform/files/Files.h"

#include <algorithm>

namespace files = suite::files;

namespace {

// The comparison is by pointer, so two items made for the same path count as different.
bool listContainsItem(const std::vector<DsSourceItemPtr>& list, const DsSourceItemPtr& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

namespace {

// Drops the sources and keeps the new items in the order they were pasted. A document that failed
// has no pair, so the result can be shorter than what was asked for.
std::vector<DsSourceItemPtr> made(const DsTabViewController::Pasted& pasted) {
  std::vector<DsSourceItemPtr> out;
  for (const auto& [source, item] : pasted) out.push_back(item);
  return out;
}

}  // namespace

// With an empty report there is no progress and no way to cancel: each item is tried before this
// returns.
std::vector<DsSourceItemPtr> DsTabViewController::copyItemList(const std::vector<DsSourceItemPtr>& items) {
  return made(copyPasteItems(items, folderPath_, {}));
}

std::vector<DsSourceItemPtr> DsTabViewController::cutItmeList(const std::vector<DsSourceItemPtr>& items) {
  return made(cutPasteItems(items, folderPath_, {}));
}

// Runs the transfer into the folder shown now, then hands the items that arrived to `place`.
// `place` is called only while the pool exists and the same folder is shown, so callers may use
// itemPool_ in it unchecked. The rebuild happens here too, and callers need none of their own.
void DsTabViewController::transferDropped(const std::vector<DsSourceItemPtr>& items, bool copy,
                                          std::function<void(const std::vector<DsSourceItemPtr>&)> place) {
  // The work and its completion use this copy, since folderPath_ may change while the sheet is up.
  const std::string folder = folderPath_;
  // The work captures no `this`; its result reaches the completion through the shared `pasted`.
  auto pasted = std::make_shared<Pasted>();
  pauseWatching();
  DsProgressSheet::runOrDoNow(
      progressSheet(), suite::ui::localizedString(copy ? "Progress.CopyingDocuments" : "Progress.MovingDocuments"),
      [items, folder, copy, pasted](const DsProgressSheet::Report& report) {
        *pasted = copy ? copyPasteItems(items, folder, report) : cutPasteItems(items, folder, report);
      },
      [this, alive = alive_, folder, pasted, place = std::move(place)](bool) {
        // Must come before any member is touched, as the controller may be gone by now.
        if (!*alive) return;
        // Comes before the pool and folder checks, so that the pause ends whichever way they turn
        // out.
        resumeWatching();
        if (!itemPool_) return;
        // A folder shown meanwhile lists the files itself when it is opened again.
        if (folderPath_ == folder) place(made(*pasted));
        rebuild(true);
      });
}

// An index that is negative or past the last item means the end of the list.
void DsTabViewController::reorderWithSelectItems(const std::vector<DsSourceItemPtr>& items, int index, bool copy) {
  if (!itemPool_) return;
  itemPool_->stopThumbnailParser();
  const auto& list = itemPool_->itemList();
  const bool atEnd = list.empty() || index < 0 || static_cast<std::size_t>(index) >= list.size();
  // The target is remembered as an item because its index shifts once the moving items leave the
  // list.
  const DsSourceItemPtr target = atEnd ? nullptr : list[static_cast<std::size_t>(index)];
  const auto place = [this, atEnd, target, index](const std::vector<DsSourceItemPtr>& moving) {
    if (atEnd) {
      itemPool_->addItemsFromList(moving);
      return;
    }
    const auto& now = itemPool_->itemList();
    // Dropping A on index 2 of A B C D gives B C D after the removal; C is now at 1, and the
    // result is B A C D. If the target itself was moved it is not found, and the old index, capped
    // at the list size, is used: C dropped on itself leaves A B D and goes back in at 2.
    const auto at = std::find(now.begin(), now.end(), target);
    const std::size_t where = at != now.end() ? static_cast<std::size_t>(at - now.begin())
                                              : std::min(static_cast<std::size_t>(index), now.size());
    itemPool_->insertItemFromArray(moving, where);
  };
  // For a copy the originals stay in the pool and only the new items are placed.
  if (copy) return transferDropped(items, true, place);
  std::vector<DsSourceItemPtr> moving;
  for (const auto& item : items)
    if (listContainsItem(list, item)) moving.push_back(item);
  // With false the items leave the pool but their files stay, so the same items can be put back.
  itemPool_->deleteItemList(moving, false);
  place(moving);
  rebuild(true);
}

// The originals are stacked even for a copy; the copies are then added to the pool as separate
// items.
void DsTabViewController::stackDragSelectItems(const std::vector<DsSourceItemPtr>& items, int index, bool copy) {
  if (!itemPool_ || index < 0 || static_cast<std::size_t>(index) >= itemPool_->itemList().size()) return;
  itemPool_->stopThumbnailParser();
  const DsSourceItemPtr target = itemPool_->itemList()[static_cast<std::size_t>(index)];
  std::vector<DsSourceItemPtr> group;
  // The target is left out here and added once below: dropping A and B on B gives the group A and
  // the stack A, B.
  for (const auto& item : items)
    if (item != target && listContainsItem(itemPool_->itemList(), item)) group.push_back(item);
  if (group.empty()) return rebuild(true);
  std::vector<DsSourceItemPtr> q = group;
  q.push_back(target);
  // Stacking comes before the removal, while `index` still points at the target. The loose entries
  // are then taken out without touching their files.
  itemPool_->stackItems(q, static_cast<std::size_t>(index));
  itemPool_->deleteItemList(q, false);
  if (!copy) return rebuild(true);
  transferDropped(group, true, [this](const std::vector<DsSourceItemPtr>& copies) { itemPool_->addItemsFromList(copies); });
}

void DsTabViewController::insertDragItems(const std::vector<std::string>& paths, int index, bool copy) {
  if (!itemPool_) return;
  itemPool_->stopThumbnailParser();
  transferDropped(newItemsFromFiles(paths), copy, [this, index](const std::vector<DsSourceItemPtr>& placed) {
    // The index is checked against the list as it is after the transfer, and the files are
    // appended if it no longer fits.
    const auto& list = itemPool_->itemList();
    if (list.empty() || index < 0 || static_cast<std::size_t>(index) >= list.size())
      itemPool_->addItemsFromList(placed);
    else
      itemPool_->insertItemFromArray(placed, static_cast<std::size_t>(index));
  });
}

void DsTabViewController::stackInsertDragItems(const std::vector<std::string>& paths, int index, bool copy) {
  if (!itemPool_) return;
  // With no item under the drop there is nothing to stack on, so the files are inserted as
  // separate documents.
  if (index < 0 || static_cast<std::size_t>(index) >= itemPool_->itemList().size())
    return insertDragItems(paths, index, copy);
  itemPool_->stopThumbnailParser();
  const DsSourceItemPtr target = itemPool_->itemList()[static_cast<std::size_t>(index)];
  transferDropped(newItemsFromFiles(paths), copy, [this, target](const std::vector<DsSourceItemPtr>& placed) {
    const auto& list = itemPool_->itemList();
    const auto at = std::find(list.begin(), list.end(), target);
    // If nothing arrived, the target is not turned into a stack of one.
    if (placed.empty() || at == list.end()) return;
    std::vector<DsSourceItemPtr> q = placed;
    q.push_back(target);
    itemPool_->stackItems(q, static_cast<std::size_t>(at - list.begin()));
    itemPool_->deleteItem(target, false);
  });
}

// `done` receives the paths that went, or an empty list when there is nothing to do or the
// transfer gives no result. It is not called if the controller is gone by then.
void DsTabViewController::moveDragFilesFromTabView(const std::vector<std::string>& paths,
                                                   const std::string& destFolder, int operation, FilesWent done) {
  if (paths.empty() || destFolder.empty() || destFolder == folderPath_) {
    if (done) done({});
    return;
  }
  if (itemPool_) itemPool_->stopThumbnailParser();
  // A locked document never leaves its place: the whole drop is a copy.
  const bool copy = operation == 1 || std::any_of(paths.begin(), paths.end(),
                                                  [](const std::string& p) { return isFileLocked(p); });
  auto went = std::make_shared<std::vector<std::string>>();
  pauseWatching();
  DsProgressSheet::runOrDoNow(
      progressSheet(), suite::ui::localizedString(copy ? "Progress.CopyingDocuments" : "Progress.MovingDocuments"),
      [paths, destFolder, copy, went](const DsProgressSheet::Report& report) {
        // Passes the answer of the report back to the file layer, which is how a Cancel reaches
        // the loop over the paths.
        const DsUtility::StepProgress step = [&report](std::size_t i, std::size_t total) {
          return report({i, total, 0, 0});
        };
        const DsUtility u;
        *went = (copy ? u.copyByPathList(paths, destFolder, step) : u.moveByPathList(paths, destFolder, step))
                    .value_or(std::vector<std::string>{});
      },
      [this, alive = alive_, went, done = std::move(done)](bool) {
        if (!*alive) return;
        resumeWatching();
        // The shown folder is read again before `done` runs, so the caller finds the pool already
        // up to date.
        if (itemPool_) {
          itemPool_->refreshItems(folderPath_);
          rebuild(true);
        }
        if (done) done(*went);
      });
}

void DsTabViewController::performDropAction(const DsDropAction& action, const std::vector<DsSourceItemPtr>& items,
                                            const std::vector<std::string>& paths) {
  // The view's own drops work on items, drops from elsewhere on paths; other kinds do nothing
  // here.
  switch (action.kind) {
    case DsDropAction::Reorder: return reorderWithSelectItems(items, action.index, action.copy);
    case DsDropAction::StackOwn: return stackDragSelectItems(items, action.index, action.copy);
    case DsDropAction::Insert: return insertDragItems(paths, action.index, action.copy);
    case DsDropAction::StackInsert: return stackInsertDragItems(paths, action.index, action.copy);
    default: return;
  }
}
