// The browser's own clipboard for cut, copy and paste of documents: the item
// objects themselves (stacks as stacks) and whether they were cut. A paste
// asks each held item to copy or move itself into the destination folder.
#pragma once

#include "apps/dossimo/core/DsSourceItem.h"

#include <vector>

class DsClipboardPool {
 public:
  // The shared clipboard, empty at start (spelled so).
  static DsClipboardPool& defaultDsClipboarPool();

  DsClipboardPool() = default;
  DsClipboardPool(const DsClipboardPool&) = delete;
  DsClipboardPool& operator=(const DsClipboardPool&) = delete;

  // Appends the items in order.
  void copyArrayToDsClipboardPool(const std::vector<DsSourceItemPtr>& items);
  void removeDsClipboardPool();
  const std::vector<DsSourceItemPtr>& arrayInDsClipboardPool() const { return dataOnDsClipboardPool_; }
  // YES when the items were cut (to be moved on paste).
  bool isDelete() const { return isDelete_; }
  void setNeedDelete(bool needDelete) { isDelete_ = needDelete; }

 private:
  std::vector<DsSourceItemPtr> dataOnDsClipboardPool_;
  bool isDelete_ = false;
};
