// Owning handles for the image records and palettes the library's code makes
// for itself: released through the library's own calls on every path.
#pragma once

#include "libs/zelcore/QxZel.h"

#include <memory>

namespace zel {

struct ReleaseImage {
  void operator()(QX_ZEL_TAG* image) const { qxZelRelease(image); }
};
using OwnedImage = std::unique_ptr<QX_ZEL_TAG, ReleaseImage>;

struct ReleasePalette {
  void operator()(QX_PALETTE_TAG* palette) const { qxZelReleasePal(palette); }
};
using OwnedPalette = std::unique_ptr<QX_PALETTE_TAG, ReleasePalette>;

}  // namespace zel
