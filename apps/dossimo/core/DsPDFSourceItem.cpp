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
  DsImageRendering r = DsRenderPDFPage(path(), currentPageIndex_, size);
  if (!r.opened) return nullptr;
  pageCount_ = r.imageCount;
  return r.thumbnail;
}

DsImagePtr DsPDFSourceItem::genarateThumbnailWithSize(DsSize size) {
  std::lock_guard g(lock_);
  DsImagePtr made = renderPage(size);
  if (!made && pageCount_ > 0 && currentPageIndex_ >= pageCount_) {
    currentPageIndex_ = pageCount_ - 1;
    made = renderPage(size);
  }
  return made;
}

void DsPDFSourceItem::parseThumbnailWithSize(DsSize size) {
  std::lock_guard g(lock_);
  if (DsImagePtr current = thumbnail();
      current && !(size.width > current->width && size.height > current->height))
    return;
  thumbnailCreateSize_ = size;
  DsImagePtr made = genarateThumbnailWithSize(size);
  if (!made) {
    made = DsSourceItem::genarateThumbnailWithSize(Ds_ITEM_THEMNAIL_ICON_SIZE);
    thumbnailKind_ = 1;
  }
  setThumbnail(std::move(made));
}

void DsPDFSourceItem::parseLeftPage() {
  std::lock_guard g(lock_);
  if (currentPageIndex_ <= 0) return;
  --currentPageIndex_;
  setThumbnail(genarateThumbnailWithSize(thumbnailCreateSize_));
}

void DsPDFSourceItem::parseRightPage() {
  std::lock_guard g(lock_);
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
