/*
 * Gives image files a rendered thumbnail, along with the pixel size and resolution found while
 * rendering, and lets a multi-page TIFF turn its pages. parseThumbnailWithSize decides under the
 * lock whether a rendering is due, then passes the result to keepThumbnailOrIcon. The TIFF item
 * follows the same path and adapts it through the hooks for page index, page count and requested
 * size. Some methods call others that take lock_ while they hold it themselves, so lock_ must be
 * recursive.
 */
#include "apps/dossimo/core/DsImageSourceItem.h"

#include "apps/dossimo/core/DsFolderAnnotations.h"
#include "apps/dossimo/core/DsThumbnailRendering.h"
#include "platform/files/Files.h"

namespace {

// Whole dots per inch: rounded to the nearest; 72 for a value that is missing
// or not above 0.
double wholeDPI(double value) { return value > 0 ? static_cast<double>(static_cast<long long>(value + 0.5)) : 72; }

}  // namespace

// ---- DsImageSourceItem ----

DsImageSourceItem::DsImageSourceItem(const std::string& path) : DsSourceItem(path) {}

DsSize DsImageSourceItem::dimensions() const {
  std::lock_guard g(lock_);
  return dimensions_;
}
void DsImageSourceItem::setDimensions(DsSize dimensions) {
  std::lock_guard g(lock_);
  dimensions_ = dimensions;
}
DsSize DsImageSourceItem::fileDPI() const {
  std::lock_guard g(lock_);
  return fileDPI_;
}
void DsImageSourceItem::setFileDPI(DsSize dpi) {
  std::lock_guard g(lock_);
  fileDPI_ = dpi;
}
int DsImageSourceItem::thumbnailKind() const {
  std::lock_guard g(lock_);
  return thumbnailKind_;
}

DsImagePtr DsImageSourceItem::genarateThumbnailWithSize(DsSize size) {
  // Decoded without the lock (see setThumbnailIfUnchanged).
  DsImageRendering r = DsRenderImageFile(path(), renderedImageIndex(), size);
  // A file that did not open leaves the dimensions, resolution and page count as they were.
  if (!r.opened) return nullptr;
  std::lock_guard g(lock_);
  setRenderedImageCount(r.imageCount);
  // The facts of the image shown, whether or not it could be rendered.
  fileDPI_ = r.dpi ? DsSize{wholeDPI(r.dpi->width), wholeDPI(r.dpi->height)} : DsSize{72, 72};
  dimensions_ = r.pixelSize.value_or(DsSize{0, 0});
  return r.thumbnail;
}

// Both sides must fall short, because a picture of another shape than the cell is short in one
// direction anyway. A 160 x 120 thumbnail is kept for 161 x 161 (160 > 160 fails) and made again
// for 162 x 162.
bool DsImageSourceItem::isThumbnailTooSmall(const DsImage& thumbnail, DsSize size) const {
  return size.width - 1 > thumbnail.width && size.height - 1 > thumbnail.height;
}

void DsImageSourceItem::parseThumbnailWithSize(DsSize size) {
  unsigned changes;
  {
    std::lock_guard g(lock_);
    if (DsImagePtr current = thumbnail(); current && !isThumbnailTooSmall(*current, size)) return;
    willMakeThumbnailWithSize(size);
    // Noted before the rendering, which runs outside this lock, so that keepThumbnailOrIcon can
    // tell whether the thumbnail changed meanwhile.
    changes = thumbnailChanges();
  }
  if (keepThumbnailOrIcon(genarateThumbnailWithSize(size), changes)) {
    std::lock_guard g(lock_);
    thumbnailKind_ = 1;
  }
}

void DsImageSourceItem::parseAnnotation(const DsFolderAnnotations& answer) { setAnno(answer.onPage(path(), 0)); }

DsSourceItemPtr DsImageSourceItem::newItemWithPath(const std::string& path) const {
  return make<DsImageSourceItem>(path);
}

bool DsImageSourceItem::copyFileToPath(const std::string& from, const std::string& to) const {
  return suite::files::copyNoReplace(from, to) == noErr;
}

// ---- DsTIFFSourceItem ----

DsTIFFSourceItem::DsTIFFSourceItem(const std::string& path) : DsImageSourceItem(path) {}

int DsTIFFSourceItem::currentPageIndex() const {
  std::lock_guard g(lock_);
  return currentPageIndex_;
}
int DsTIFFSourceItem::pageCount() const {
  std::lock_guard g(lock_);
  return pageCount_;
}
DsSize DsTIFFSourceItem::thumbnailCreateSize() const {
  std::lock_guard g(lock_);
  return thumbnailCreateSize_;
}

// There is no one-point allowance here: a 160 x 120 thumbnail is made again for 160.5 x 160.5.
bool DsTIFFSourceItem::isThumbnailTooSmall(const DsImage& thumbnail, DsSize size) const {
  return size.width > thumbnail.width && size.height > thumbnail.height;
}

int DsTIFFSourceItem::renderedImageIndex() const {
  std::lock_guard g(lock_);
  return currentPageIndex_;
}

void DsTIFFSourceItem::setRenderedImageCount(int count) {
  std::lock_guard g(lock_);
  pageCount_ = count;
}

void DsTIFFSourceItem::willMakeThumbnailWithSize(DsSize size) {
  std::lock_guard g(lock_);
  thumbnailCreateSize_ = size;
}

DsImagePtr DsTIFFSourceItem::genarateThumbnailWithSize(DsSize size) {
  DsImagePtr made = DsImageSourceItem::genarateThumbnailWithSize(size);
  // A file that lost pages since the page was turned shows its last page.
  if (!made) {
    {
      std::lock_guard g(lock_);
      // Only an index past the end is tried again. At index 4 in a file that now has 3 pages, the
      // first try sets pageCount_ to 3 and the second renders index 2.
      if (pageCount_ <= 0 || currentPageIndex_ < pageCount_) return made;
      currentPageIndex_ = pageCount_ - 1;
    }
    made = DsImageSourceItem::genarateThumbnailWithSize(size);
  }
  return made;
}

// Reads thumbnailCreateSize_ without locking, so the caller must hold lock_. A failed rendering
// clears the old picture and does not fall back to the icon.
void DsTIFFSourceItem::renderCurrentPage() { setThumbnail(genarateThumbnailWithSize(thumbnailCreateSize_)); }

void DsTIFFSourceItem::parsePreviousPage() {
  std::lock_guard g(lock_);
  if (currentPageIndex_ <= 0) return;
  --currentPageIndex_;
  renderCurrentPage();
}

void DsTIFFSourceItem::parseNextPage() {
  std::lock_guard g(lock_);
  // pageCount_ is 0 before the first rendering, so nothing turns yet; with 3 pages, index 2 is the
  // last.
  if (currentPageIndex_ + 1 >= pageCount_) return;
  ++currentPageIndex_;
  renderCurrentPage();
}

void DsTIFFSourceItem::parseAnnotation(const DsFolderAnnotations& answer) { setAnno(answer.onAnyPage(path())); }

DsSourceItemPtr DsTIFFSourceItem::newItemWithPath(const std::string& path) const {
  return make<DsTIFFSourceItem>(path);
}
