// Compressed QuickTime data inside pictures (opcode 0x8200): where the image
// goes and its JPEG data, and a JPEG decoder into 32-bit pixels.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qd {

struct QuickTimeImage {
  int32_t matrix[9] = {};  // a, b, u, c, d, v, tx, ty, w
  int16_t mode = 0;
  Rect srcRect;
  uint32_t codec = 0;  // 'jpeg' for the data we draw
  int32_t width = 0, height = 0;
  std::span<const uint8_t> data;
  // Where the image lands in picture coordinates (scale and translation of
  // the matrix applied to the source rectangle).
  Rect placement() const;
};

// The parts of an 0x8200 opcode's data (after its 32-bit length); false when
// they do not fit in it.
bool parseCompressedQuickTime(std::span<const uint8_t> data, QuickTimeImage* out);

struct DecodedImage {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // x, R, G, B
  std::vector<uint8_t> line;    // work row
};
// False for data libjpeg cannot decode (nothing is half-filled then).
bool decodeJpeg(std::span<const uint8_t> data, DecodedImage* out);

}  // namespace qd
