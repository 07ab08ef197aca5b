// Items of image files and of multi-page TIFF files. Their thumbnail shows
// the picture itself, rendered at the size of the view's cells and made again
// only when the cells grow; they also learn the picture's pixel size and
// resolution, and whether the viewer keeps annotations for the file. A TIFF
// item remembers which page its thumbnail shows and turns it page by page.
//
// When the picture cannot be rendered the thumbnail is the file's icon, and
// the item remembers that (thumbnailKind 1) for good.
#pragma once

#include "apps/dossimo/core/DsSourceItem.h"

class DsImageSourceItem : public DsSourceItem {
 public:
  explicit DsImageSourceItem(const std::string& path);  // use make()

  // Pixel width and height (of the current page for TIFF); 0 x 0 until a
  // thumbnail has been made, or when the file states none.
  DsSize dimensions() const;
  void setDimensions(DsSize dimensions);
  // Dots per inch as whole numbers; 72 where the file states none.
  DsSize fileDPI() const;
  void setFileDPI(DsSize dpi);
  // 0 while the thumbnail is rendered from the content, 1 after it fell back
  // to the icon.
  int thumbnailKind() const;

  // A new rendering of the picture with its longer side at most the larger
  // side of the size, or nothing. Also renews dimensions and fileDPI.
  DsImagePtr genarateThumbnailWithSize(DsSize size) override;
  // Makes the thumbnail, or makes it again when the size asked for is larger
  // in both directions; the icon when the picture cannot be rendered.
  void parseThumbnailWithSize(DsSize size) override;
  void parseAnnotation(const DsFolderAnnotations& answer) override;
  bool thumbnailWantsBackground() const override { return thumbnailKind() == 1; }

 protected:
  DsSourceItemPtr newItemWithPath(const std::string& path) const override;
  bool copyFileToPath(const std::string& from, const std::string& to) const override;

  // Whether an existing thumbnail must be made again for a request. Image
  // items allow one point, so that a cell size changing by a fraction of a
  // point keeps the thumbnail.
  virtual bool isThumbnailTooSmall(const DsImage& thumbnail, DsSize size) const;
  // The image of the file that the thumbnail shows.
  virtual int renderedImageIndex() const { return 0; }
  // Told the file's image count after each rendering that opened the file.
  virtual void setRenderedImageCount(int) {}
  // Told the size of each request before the thumbnail is made.
  virtual void willMakeThumbnailWithSize(DsSize) {}

 private:
  DsSize dimensions_{};
  DsSize fileDPI_{};
  int thumbnailKind_ = 0;
};

class DsTIFFSourceItem : public DsImageSourceItem {
 public:
  explicit DsTIFFSourceItem(const std::string& path);  // use make()

  // 0-based page the thumbnail shows; 0 for a new item.
  int currentPageIndex() const;
  // Pages in the file; 0 until the first thumbnail has been made.
  int pageCount() const;
  // The size asked for when the thumbnail was last made; page turns render at it.
  DsSize thumbnailCreateSize() const;

  // Turn the thumbnail one page back or forward (main thread). A page that
  // cannot be rendered leaves no thumbnail until the parser makes one.
  void parsePreviousPage();
  void parseNextPage();

  // Renders the current page (the last one when the file has fewer pages now).
  DsImagePtr genarateThumbnailWithSize(DsSize size) override;
  void parseAnnotation(const DsFolderAnnotations& answer) override;

 protected:
  DsSourceItemPtr newItemWithPath(const std::string& path) const override;
  bool isThumbnailTooSmall(const DsImage& thumbnail, DsSize size) const override;
  int renderedImageIndex() const override;
  void setRenderedImageCount(int count) override;
  void willMakeThumbnailWithSize(DsSize size) override;

 private:
  void renderCurrentPage();

  int currentPageIndex_ = 0;
  int pageCount_ = 0;
  DsSize thumbnailCreateSize_{};
};
