// A picture reduced by whole blocks as its rows come: each block of factor x
// factor pixels (fewer at the right and bottom edges) becomes one pixel, the
// rounded mean of each channel over it. The rows may come from a decoder one
// by one, so a page is reduced without its full pixels ever in memory.
#pragma once

#include "platform/imageio/ImageIO.h"

#include <cstdint>
#include <span>
#include <vector>

namespace suite::imageio {

class BlockReduction {
 public:
  // For a picture of width x height (each at least 1) and a factor of at
  // least 1: the result is ceil(width / factor) x ceil(height / factor).
  BlockReduction(int width, int height, int factor);

  // The next row of 8-bit samples, `channels` to a pixel: 1 grey, 3 red,
  // green and blue (both opaque). Short rows are ignored.
  void addSamples(std::span<const std::uint8_t> row, int channels);
  // The next row of pixels, 0xAARRGGBB.
  void addPixels(std::span<const std::uint32_t> row);
  // Whether every row has come.
  bool complete() const { return rowsIn_ >= height_; }
  // The reduced picture (rows not given stay transparent black).
  Bitmap take();

 private:
  void finishRowOfBlocks();
  int width_, height_, factor_;
  int rowsIn_ = 0;
  // Per block of the current row of blocks: the sums of alpha, red, green
  // and blue, and the pixels added.
  std::vector<std::uint64_t> sums_;
  std::vector<std::uint64_t> counts_;
  Bitmap out_;
};

}  // namespace suite::imageio
