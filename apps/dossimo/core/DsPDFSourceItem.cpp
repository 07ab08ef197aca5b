/*
 * Keeps one page of a PDF as the item's thumbnail. The parse methods decide when a new picture is
 * due, genarateThumbnailWithSize picks a page that exists, and renderPage draws it and records the
 * page count. Page index, page count and wanted size are shared state, read and written under
 * lock_.
 */
#include "apps/dossimo/core/DsPDFSourceItem.h"

#include "apps/dossimo/core/DsThumbnailRendering.h"
#include "platform/files/Files.h"

DsPDFSourceItem::DsPDFSourceItem(const std::string& path) : DsSourceItem(path) {}

int DsPDFSourceItem::currentPageIndex() const {
  std::lock_guard g(lock_);
  return currentPageIndex_;
}
int DsPDFSourceItem::pageCount() const {
  std::lock_guard g(lock_);
  return pageCount_;
}
DsSize DsPDFSourceItem::thumbnailCreateSize() const {
  std::lock_guard g(lock_);
  return thumbnailCreateSize_;
}
int DsPDFSourceItem::thumbnailKind() const {
  std::lock_guard g(lock_);
  return thumbnailKind_;
}

DsImagePtr DsPDFSourceItem::renderPage(DsSize size) {
  // Rendered without the lock (see setThumbnailIfUnchanged).
  DsImageRendering r = DsRenderPDFPage(path(), currentPageIndex(), size);
  // A document that did not open leaves the last known page count as it was.
  if (!r.opened) return nullptr;
  std::lock_guard g(lock_);
  pageCount_ = r.imageCount;
  return r.thumbnail;
}

DsImagePtr DsPDFSourceItem::genarateThumbnailWithSize(DsSize size) {
  DsImagePtr made = renderPage(size);
  if (!made) {
    {
      std::lock_guard g(lock_);
      // The failed attempt may still have refreshed pageCount_. With index 9 and a document now of
      // 4 pages, the index becomes 3 and the page is rendered once more; an index within range
      // would only fail again, so nothing is returned.
      if (pageCount_ <= 0 || currentPageIndex_ < pageCount_) return made;
      currentPageIndex_ = pageCount_ - 1;
    }
    made = renderPage(size);
  }
  return made;
}

void DsPDFSourceItem::parseThumbnailWithSize(DsSize size) {
  unsigned changes;
  {
    std::lock_guard g(lock_);
    // One larger side is not enough: a 100 x 140 thumbnail stays for a request of 200 x 140 and is
    // made again for 200 x 200.
    if (DsImagePtr current = thumbnail();
        current && !(size.width > current->width && size.height > current->height))
      return;
    thumbnailCreateSize_ = size;
    changes = thumbnailChanges();
  }
  if (keepThumbnailOrIcon(genarateThumbnailWithSize(size), changes)) {
    std::lock_guard g(lock_);
    thumbnailKind_ = 1;
  }
}

void DsPDFSourceItem::parseLeftPage() {
  std::lock_guard g(lock_);
  if (currentPageIndex_ <= 0) return;
  --currentPageIndex_;
  setThumbnail(genarateThumbnailWithSize(thumbnailCreateSize_));
}

void DsPDFSourceItem::parseRightPage() {
  std::lock_guard g(lock_);
  // Until a first rendering the count is 0, so this returns; with 3 pages, index 2 is the last.
  if (currentPageIndex_ + 1 >= pageCount_) return;
  ++currentPageIndex_;
  setThumbnail(genarateThumbnailWithSize(thumbnailCreateSize_));
}

DsSourceItemPtr DsPDFSourceItem::newItemWithPath(const std::string& path) const {
  return make<DsPDFSourceItem>(path);
}

bool DsPDFSourceItem::copyFileToPath(const std::string& from, const std::string& to) const {
  return suite::files::copyNoReplace(from, to) == noErr;
}
