// The data the cover-flow strip shows: one dictionary per shown item, in
// item order; a stack is described by the member it shows.
#pragma once

#include "apps/dossimo/core/DsSourceItem.h"
#include "platform/plist/Plist.h"

#include <string>
#include <vector>

class CoverFlowInterface {
 public:
  // Keys "filePath", "createDate", "modifyDate", "fileComment" and
  // "documentType" where the item has them (not empty); "fileSize", "w_dpi"
  // and "h_dpi" always (the resolution is 0 but for image items).
  std::vector<suite::plist::Dict> createCoverFlowDataSource(const std::vector<DsSourceItemPtr>& items) const;
  // The "filePath" of each dictionary, in order (those without one left out).
  std::vector<std::string> convertToPathList(const std::vector<suite::plist::Dict>& data) const;
};
