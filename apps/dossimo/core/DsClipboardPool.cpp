/*
 * Appends non-null items to the held list; clearing that list leaves the cut flag as it was.
 */
#include "apps/dossimo/core/DsClipboardPool.h"

DsClipboardPool& DsClipboardPool::defaultDsClipboarPool() {
  static DsClipboardPool pool;
  return pool;
}

void DsClipboardPool::copyArrayToDsClipboardPool(const std::vector<DsSourceItemPtr>& items) {
  for (const auto& item : items)
    if (item) dataOnDsClipboardPool_.push_back(item);
}

void DsClipboardPool::removeDsClipboardPool() { dataOnDsClipboardPool_.clear(); }
