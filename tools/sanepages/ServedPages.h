// Pages for the folder-of-pictures test scanner: plain grey pictures, one
// per feeder page, named in the order the backend serves them.
#pragma once

#include <cstdint>
#include <string>

namespace sanepages {

struct GreyPages {
  int count = 10;
  int width = 300;
  int height = 400;
  int dotsPerInch = 150;
  std::uint32_t argb = 0xFFD0D0D0u;
  // PNG pages are decoded whole by the backend as each starts; TIFF pages
  // (8-bit grey) are read from their files as the scan asks for their bytes.
  enum class Format { png, tiff };
  Format format = Format::png;
};

// Writes the pages as p000.png, p001.png … (or .tif) into `folder` (made if
// missing); false when one could not be written.
bool writeGreyPages(const std::string& folder, const GreyPages& pages = {});

// Writes page `index` (p<index>.png in `folder`) as grey noise `side`
// pixels square: no compression brings it under a small file-size limit.
bool writeNoisePage(const std::string& folder, int index, int side);

}  // namespace sanepages
