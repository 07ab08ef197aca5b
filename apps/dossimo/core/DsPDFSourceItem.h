// Items of PDF documents: the thumbnail shows one page, rendered at the size
// of the view's cells and made again only when the cells grow; the page
// arrows turn it page by page. The file's icon stands in when no page can be
// rendered (thumbnailKind 1, for good).
#pragma once

#include "apps/dossimo/core/DsSourceItem.h"

class DsPDFSourceItem : public DsSourceItem {
 public:
  explicit DsPDFSourceItem(const std::string& path);  // use make()

  int currentPageIndex() const;
  // 0 until the first thumbnail has been made.
  int pageCount() const;
  DsSize thumbnailCreateSize() const;
  int thumbnailKind() const;

  // The current page (the last one when the document has fewer pages now),
  // its longer side the larger side of the size, or nothing.
  DsImagePtr genarateThumbnailWithSize(DsSize size) override;
  // Makes the thumbnail, or makes it again when the size asked for is larger
  // in both directions; the icon when no page can be rendered.
  void parseThumbnailWithSize(DsSize size) override;
  bool thumbnailWantsBackground() const override { return thumbnailKind() == 1; }

  // Turn the thumbnail one page back or forward (main thread).
  void parseLeftPage();
  void parseRightPage();

 protected:
  DsSourceItemPtr newItemWithPath(const std::string& path) const override;
  bool copyFileToPath(const std::string& from, const std::string& to) const override;

 private:
  DsImagePtr renderPage(DsSize size);

  int currentPageIndex_ = 0;
  int pageCount_ = 0;
  DsSize thumbnailCreateSize_{};
  int thumbnailKind_ = 0;
};
