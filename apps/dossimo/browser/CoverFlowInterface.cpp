/*
 * Turns source items into property-list dictionaries and reads file paths back out of such
 * dictionaries. Both functions keep the input order and hold no state. A null item still yields a
 * dictionary, so the data matches the items index for index, while the path list can be shorter
 * than the data it came from.
 */
#include "apps/dossimo/browser/CoverFlowInterface.h"

#include "apps/dossimo/core/DsImageSourceItem.h"
#include "apps/dossimo/core/DsStackSoureItem.h"

namespace plist = suite::plist;

std::vector<plist::Dict> CoverFlowInterface::createCoverFlowDataSource(const std::vector<DsSourceItemPtr>& items) const {
  std::vector<plist::Dict> out;
  out.reserve(items.size());
  for (const DsSourceItemPtr& listed : items) {
    DsSourceItemPtr item = listed;
    // A stack is swapped for its current item before anything is read; if that is null, the entry
    // carries just zero size and resolution.
    if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(listed)) item = stack->currentItem();
    plist::Dict d;
    if (item) {
      auto put = [&d](const char* key, const std::string& value) {
        if (!value.empty()) d.set(key, value);
      };
      put("filePath", item->path());
      put("createDate", item->createDate());
      put("modifyDate", item->modifyDate());
      put("fileComment", item->comment());
      put("documentType", item->documentType());
    }
    d.set("fileSize", item ? item->size() : 0.0);
    DsSize dpi{};
    if (auto image = std::dynamic_pointer_cast<DsImageSourceItem>(item)) dpi = image->fileDPI();
    // The detour through float limits the stored value to single precision.
    d.set("w_dpi", static_cast<double>(static_cast<float>(dpi.width)));
    d.set("h_dpi", static_cast<double>(static_cast<float>(dpi.height)));
    out.push_back(std::move(d));
  }
  return out;
}

std::vector<std::string> CoverFlowInterface::convertToPathList(const std::vector<plist::Dict>& data) const {
  std::vector<std::string> out;
  for (const plist::Dict& d : data)
    if (d.find("filePath")) out.push_back(d.string("filePath"));
  return out;
}
