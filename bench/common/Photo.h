// A large colour picture for the viewer's benchmarks: smooth bands of every
// channel, so that it compresses and scales like a photograph, not like one
// flat colour.
#pragma once

#include "platform/imageio/ImageIO.h"

#include <cstdint>

namespace bench {

inline suite::imageio::Bitmap bandedPhoto(int width, int height) {
  suite::imageio::Bitmap b{width, height, {}};
  b.pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(((x / 7) & 0xFF) << 16 | ((y / 5) & 0xFF) << 8 |
                                                                  (((x + y) / 11) & 0xFF)));
  return b;
}

}  // namespace bench
