// TIFF pages reduced by whole blocks as libtiff decodes their rows, for the
// common scans and pictures (strips of 8-bit grey or RGB, or 1-bit black and
// white, without a colour profile); the others are left to the image
// library, and so is a page libtiff reports any fault in, so that a damaged
// file reads as it always did.
#pragma once

#include "platform/imageio/ImageIO.h"

namespace suite::imageio::detail {

// Reads directory `index` of the TIFF in the open file `fd` (at offsets of
// its own) and reduces it by `factor` into `out`; false (out untouched) when
// the page is not one handled here or libtiff finds a fault. `width` and
// `height` are the page's size as the image library stated it: a page of
// another size is left to it too.
bool tiffReducedImage(int fd, int index, int width, int height, int factor, Bitmap& out);

}  // namespace suite::imageio::detail
