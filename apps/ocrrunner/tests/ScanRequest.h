// The request the main program and the scanning program send the helper to
// make results of scans, as the tests send it.
#pragma once

#include "platform/events/Events.h"

#include <string>
#include <vector>

namespace ocrrunner::test {

// The request's language as the programs' language menus count them
// (Danish, Dutch, English, ...): the tests' pages are English.
inline constexpr int kEnglishIndex = 2;

// 'OCRP' and 'OCRS' items: scans, folder, prefix, start number (as text),
// deskew, type, resolution, text mode, language, one PDF per scan, page size.
inline suite::events::Descriptor scanRequest(const std::vector<std::string>& scans, const std::string& folder,
                                             int type, int mode = 2, int onePerScan = 0, bool deskew = false) {
  using suite::events::Descriptor;
  Descriptor items = Descriptor::list();
  items.append(suite::events::textList(scans))
      .append(Descriptor::text(folder))
      .append(Descriptor::text("Doc"))
      .append(Descriptor::text("1"))
      .append(Descriptor::boolean(deskew))
      .append(Descriptor::int32(type))
      .append(Descriptor::int32(300))
      .append(Descriptor::int32(mode))
      .append(Descriptor::int32(kEnglishIndex))
      .append(Descriptor::int32(onePerScan))
      .append(Descriptor::int32(0));
  return items;
}

}  // namespace ocrrunner::test
