// Turning stored pixels upright by the Exif/TIFF orientation they carry.
// Every reader here that hands pictures over upright (thumbnails, the JPEG
// reduced decode, whole images) goes through this one mapping, so a photo
// shows, previews and prints the same way round.
#pragma once

#include "platform/imageio/ImageIO.h"

#include <cstddef>

namespace suite::imageio {

// Orientations 5 to 8 swap the picture's width and height.
inline bool orientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The stored pixel shown at (x, y) of the upright picture of an orientation
// (1..8; anything else is taken as 1) whose stored picture is w x h.
inline std::size_t storedIndex(int orientation, int x, int y, int w, int h) {
  int sx = x, sy = y;
  switch (orientation) {
    case 2: sx = w - 1 - x; break;
    case 3: sx = w - 1 - x, sy = h - 1 - y; break;
    case 4: sy = h - 1 - y; break;
    case 5: sx = y, sy = x; break;
    case 6: sx = y, sy = h - 1 - x; break;
    case 7: sx = w - 1 - y, sy = h - 1 - x; break;
    case 8: sx = w - 1 - y, sy = x; break;
    default: break;
  }
  return static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx);
}

// The stored picture turned upright; orientation 1 (or out of range) gives it
// back unchanged.
Bitmap turnUpright(Bitmap stored, int orientation);

}  // namespace suite::imageio
