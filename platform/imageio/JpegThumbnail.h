// JPEG thumbnails decoded by libjpeg itself at the smallest of its DCT scales
// that still covers the thumbnail, reduced to the exact size by averaging
// areas, passed through the picture's colour profile and turned upright.
// Used by ImageSource::thumbnail for the common JPEGs (8-bit grey, YCbCr or
// RGB); the others (CMYK, 12-bit) are left to the image library.
#pragma once

#include "platform/imageio/ImageIO.h"

#include <optional>

namespace suite::imageio::detail {

enum class JpegThumbnailResult {
  made,        // the thumbnail is in `out`
  failed,      // the file cannot be decoded; `error` says why
  notHandled,  // a kind of JPEG this path leaves to the image library
};

// Reads the JPEG in the open file `fd` (from its start, without moving the
// descriptor's offset) into a `width` x `height` picture (the stored
// orientation's size), then turns it upright by `orientation` (1..8).
JpegThumbnailResult jpegThumbnail(int fd, int width, int height, int orientation, Bitmap& out, Error* error);

}  // namespace suite::imageio::detail
