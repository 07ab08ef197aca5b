// Drops carried out by the content area: reordering and stacking its own
// documents, taking in files from elsewhere, and sending documents to a
// folder of the side bar. Moves across file systems copy, check the copy and
// only then remove the source (the file layer's moves).
#include "apps/dossimo/browser/DsTabViewController.h"

#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"

#include <algorithm>

namespace files = suite::files;

namespace {

bool contains(const std::vector<DsSourceItemPtr>& list, const DsSourceItemPtr& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::vector<DsSourceItemPtr> DsTabViewController::copyItemList(const std::vector<DsSourceItemPtr>& items) {
  std::vector<DsSourceItemPtr> out;
  for (const auto& item : items)
    if (auto c = item->copy(folderPath_)) out.push_back(c);
  return out;
}

std::vector<DsSourceItemPtr> DsTabViewController::cutItmeList(const std::vector<DsSourceItemPtr>& items) {
  std::vector<DsSourceItemPtr> out;
  for (const auto& item : items)
    if (auto m = item->cut(folderPath_)) out.push_back(m);
  return out;
}

void DsTabViewController::reorderWithSelectItems(const std::vector<DsSourceItemPtr>& items, int index, bool copy) {
  if (!itemPool_) return;
  itemPool_->stopThumbnailParser();
  const auto& list = itemPool_->itemList();
  const bool atEnd = list.empty() || index < 0 || static_cast<std::size_t>(index) >= list.size();
  const DsSourceItemPtr target = atEnd ? nullptr : list[static_cast<std::size_t>(index)];
  std::vector<DsSourceItemPtr> moving;
  if (copy) {
    moving = copyItemList(items);
  } else {
    for (const auto& item : items)
      if (contains(list, item)) moving.push_back(item);
    itemPool_->deleteItemList(moving, false);
  }
  if (atEnd) {
    itemPool_->addItemsFromList(moving);
  } else {
    const auto& now = itemPool_->itemList();
    const auto at = std::find(now.begin(), now.end(), target);
    const std::size_t where = at != now.end() ? static_cast<std::size_t>(at - now.begin())
                                              : std::min(static_cast<std::size_t>(index), now.size());
    itemPool_->insertItemFromArray(moving, where);
  }
  rebuild(true);
}

void DsTabViewController::stackDragSelectItems(const std::vector<DsSourceItemPtr>& items, int index, bool copy) {
  if (!itemPool_ || index < 0 || static_cast<std::size_t>(index) >= itemPool_->itemList().size()) return;
  itemPool_->stopThumbnailParser();
  const DsSourceItemPtr target = itemPool_->itemList()[static_cast<std::size_t>(index)];
  std::vector<DsSourceItemPtr> group;
  for (const auto& item : items)
    if (item != target && contains(itemPool_->itemList(), item)) group.push_back(item);
  if (group.empty()) return rebuild(true);
  std::vector<DsSourceItemPtr> q = group;
  q.push_back(target);
  itemPool_->stackItems(q, static_cast<std::size_t>(index));
  itemPool_->deleteItemList(q, false);
  if (copy) itemPool_->addItemsFromList(copyItemList(group));
  rebuild(true);
}

void DsTabViewController::insertDragItems(const std::vector<std::string>& paths, int index, bool copy) {
  if (!itemPool_) return;
  itemPool_->stopThumbnailParser();
  const std::vector<DsSourceItemPtr> incoming = newItemsFromFiles(paths);
  const std::vector<DsSourceItemPtr> placed = copy ? copyItemList(incoming) : cutItmeList(incoming);
  const auto& list = itemPool_->itemList();
  if (list.empty() || index < 0 || static_cast<std::size_t>(index) >= list.size())
    itemPool_->addItemsFromList(placed);
  else
    itemPool_->insertItemFromArray(placed, static_cast<std::size_t>(index));
  rebuild(true);
}

void DsTabViewController::stackInsertDragItems(const std::vector<std::string>& paths, int index, bool copy) {
  if (!itemPool_) return;
  if (index < 0 || static_cast<std::size_t>(index) >= itemPool_->itemList().size())
    return insertDragItems(paths, index, copy);
  itemPool_->stopThumbnailParser();
  const DsSourceItemPtr target = itemPool_->itemList()[static_cast<std::size_t>(index)];
  const std::vector<DsSourceItemPtr> incoming = newItemsFromFiles(paths);
  std::vector<DsSourceItemPtr> q = copy ? copyItemList(incoming) : cutItmeList(incoming);
  if (q.empty()) return rebuild(true);
  q.push_back(target);
  itemPool_->stackItems(q, static_cast<std::size_t>(index));
  itemPool_->deleteItem(target, false);
  rebuild(true);
}

std::vector<std::string> DsTabViewController::moveDragFilesFromTabView(const std::vector<std::string>& paths,
                                                                       const std::string& destFolder, int operation) {
  if (paths.empty() || destFolder.empty() || destFolder == folderPath_) return {};
  if (itemPool_) itemPool_->stopThumbnailParser();
  // A locked document never leaves its place: the whole drop is a copy.
  const bool anyLocked =
      std::any_of(paths.begin(), paths.end(), [](const std::string& p) { return isFileLocked(p); });
  DsUtility u;
  const auto went = operation == 1 || anyLocked ? u.copyByPathList(paths, destFolder) : u.moveByPathList(paths, destFolder);
  if (itemPool_) {
    itemPool_->refreshItems(folderPath_);
    rebuild(true);
  }
  return went.value_or(std::vector<std::string>{});
}

void DsTabViewController::performDropAction(const DsDropAction& action, const std::vector<DsSourceItemPtr>& items,
                                            const std::vector<std::string>& paths) {
  switch (action.kind) {
    case DsDropAction::Reorder: return reorderWithSelectItems(items, action.index, action.copy);
    case DsDropAction::StackOwn: return stackDragSelectItems(items, action.index, action.copy);
    case DsDropAction::Insert: return insertDragItems(paths, action.index, action.copy);
    case DsDropAction::StackInsert: return stackInsertDragItems(paths, action.index, action.copy);
    default: return;
  }
}
