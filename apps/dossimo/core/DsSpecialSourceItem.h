// Items of text, web, office and work-suite documents. The thumbnail is a
// preview of the document's first page from the desktop's thumbnail service
// (DsUtility::createThumbnailForOSX5), the file's icon when there is none
// (thumbnailKind 1, for good). Package documents are folders on disk; their
// size is the size of the whole folder tree.
#pragma once

#include "apps/dossimo/core/DsSourceItem.h"

class DsSpecialSourceItem : public DsSourceItem {
 public:
  explicit DsSpecialSourceItem(const std::string& path);  // use make()

  int thumbnailKind() const;

  DsImagePtr genarateThumbnailWithSize(DsSize size) override;
  // The thumbnail service's preview; nothing for an item without path.
  DsImagePtr createThumbnailForOSX5WithSize(DsSize size);
  // The image decoder's thumbnail of image 0 of the file, or nothing.
  DsImagePtr createThumbnailForOSX4WithSize(DsSize size);
  // Makes the thumbnail, or makes it again when the size asked for is larger
  // in both directions; the icon when there is no preview.
  void parseThumbnailWithSize(DsSize size) override;
  // The base facts, and the size of the folder tree for a package.
  void parseItemInfo() override;
  bool thumbnailWantsBackground() const override { return thumbnailKind() == 1; }

 protected:
  DsSourceItemPtr newItemWithPath(const std::string& path) const override;
  bool copyFileToPath(const std::string& from, const std::string& to) const override;

 private:
  int thumbnailKind_ = 0;
};
