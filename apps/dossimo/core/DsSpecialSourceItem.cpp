/*
 * Makes previews and works out sizes for documents that may be single files or whole folders.
 * parseThumbnailWithSize decides whether a picture is needed, genarateThumbnailWithSize picks one
 * of two sources by system version, and the inherited keepThumbnailOrIcon takes the result or
 * falls back to the icon.
 */
#include "apps/dossimo/core/DsSpecialSourceItem.h"

#include "apps/dossimo/core/DsThumbnailRendering.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"

#include <sys/stat.h>

DsSpecialSourceItem::DsSpecialSourceItem(const std::string& path) : DsSourceItem(path) {}

int DsSpecialSourceItem::thumbnailKind() const {
  std::lock_guard g(lock_);
  return thumbnailKind_;
}

DsImagePtr DsSpecialSourceItem::genarateThumbnailWithSize(DsSize size) {
  return DsUtility::OSIsBiggerThan105() ? createThumbnailForOSX5WithSize(size) : createThumbnailForOSX4WithSize(size);
}

DsImagePtr DsSpecialSourceItem::createThumbnailForOSX5WithSize(DsSize size) {
  const std::string p = path();
  if (p.empty()) return nullptr;
  return DsUtility().createThumbnailForOSX5(p, size);
}

DsImagePtr DsSpecialSourceItem::createThumbnailForOSX4WithSize(DsSize size) {
  return DsRenderImageFile(path(), 0, size).thumbnail;
}

void DsSpecialSourceItem::parseThumbnailWithSize(DsSize size) {
  unsigned changes;
  {
    // The test and the change count share one lock, so a change made during rendering shows as a
    // different count. A preview scaled to fit may touch just one edge, hence both directions must
    // grow: with 128x96 held, a 128x128 cell keeps it and 200x200 makes a new one.
    std::lock_guard g(lock_);
    if (DsImagePtr current = thumbnail();
        current && !(size.width > current->width && size.height > current->height))
      return;
    changes = thumbnailChanges();
  }
  // Made without the lock (see setThumbnailIfUnchanged).
  if (keepThumbnailOrIcon(genarateThumbnailWithSize(size), changes)) {
    std::lock_guard g(lock_);
    thumbnailKind_ = 1;
  }
}

void DsSpecialSourceItem::parseItemInfo() {
  DsSourceItem::parseItemInfo();
  const std::string p = path();
  struct stat st{};
  if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  FSRef ref{};
  double bytes = 0;
  if (FSPathMakeRef(p.c_str(), &ref, nullptr) == noErr)
    bytes = static_cast<double>(DsUtility().fastFolderSizeAtFSRef(ref));
  // A folder for which no file reference can be made gets size 0.
  setSize(bytes);
}

DsSourceItemPtr DsSpecialSourceItem::newItemWithPath(const std::string& path) const {
  return make<DsSpecialSourceItem>(path);
}

bool DsSpecialSourceItem::copyFileToPath(const std::string& from, const std::string& to) const {
  return suite::files::copyNoReplace(from, to) == noErr;
}
