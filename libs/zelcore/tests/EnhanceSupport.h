// Helpers of the enhancement tests: 4-byte-pixel images made from a colour
// function, pixels read back, and a progress procedure that stops a call.
#pragma once

#include "libs/zelcore/enhance/Frame.h"
#include "libs/zelcore/tests/ImageSupport.h"

#include <array>

namespace zeltest {

using Pixel = std::array<uint8_t, 4>;  // byte 0, red, green, blue

template <typename F>
Image pixelImage(int16_t mode, int32_t width, int32_t height, F colourAt) {
  Image image = makeImage(mode, width, height);
  for (int32_t y = 0; y < height; ++y) {
    std::vector<uint8_t> row(image->rowBytes, 0);
    for (int32_t x = 0; x < width; ++x) {
      Pixel p = colourAt(x, y);
      std::copy(p.begin(), p.end(), row.begin() + x * 4);
    }
    setStoredRow(image.get(), y, row);
  }
  return image;
}

inline Image uniformImage(int16_t mode, int32_t width, int32_t height, Pixel p) {
  return pixelImage(mode, width, height, [p](int32_t, int32_t) { return p; });
}

inline Pixel pixelAt(QX_ZEL_TAG* image, int32_t x, int32_t y) {
  auto row = storedRow(image, y);
  return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
}

// Gray (mode 4) image of the given bytes a row.
template <typename F>
Image grayImage(int32_t width, int32_t height, F valueAt) {
  Image image = makeImage(QX_MODE_GRAY256, width, height);
  paintBytes(image.get(), [&](int32_t k, int32_t y) { return k < width ? valueAt(k, y) : 0; });
  return image;
}

// Answers `stopWith` from its second report on.
struct StopAfterFirst {
  static inline int calls = 0;
  static inline int16_t stopWith = 77;
  static int16_t proc(int32_t, int32_t, int32_t, void*) { return ++calls > 1 ? stopWith : 0; }
};

}  // namespace zeltest
