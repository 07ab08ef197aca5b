// A TIFF put together from pages of TIFF files copied as they are stored:
// each page's compressed strips or tiles byte for byte with the tags that
// describe them. A page kept in a rewritten multi-page file so loses nothing,
// where decoding and encoding it again would compress a JPEG page once more.
#pragma once

#include "platform/imageio/ImageIO.h"

#include <span>
#include <string>

namespace suite::imageio {

// A page: the directory (0 for the first) of the TIFF at `path`.
struct TiffPage {
  std::string path;
  int directory = 0;
};

// Writes `pages` in their order as a new TIFF at `target`. False, with the
// reason in `error` (when given), when a page cannot be read or copied as
// stored (an old-style JPEG page; samples wider than a byte stored in the
// other byte order than the first page's) or the file cannot be written; what
// was written at `target` is then not a whole file.
bool copyTiffPages(const std::string& target, std::span<const TiffPage> pages, Error* error = nullptr);

}  // namespace suite::imageio
