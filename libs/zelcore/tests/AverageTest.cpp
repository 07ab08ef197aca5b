// Box average against a plain reference: every mode, odd sizes, window sizes
// from one pixel to more than the image, with and without a mask, and images
// wide and tall enough that the column pass works in more than one strip.
#include "libs/zelcore/tests/FilterSupport.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using namespace zeltest;

class AverageTest : public ZelTest {};

using Pixels = std::vector<std::vector<uint8_t>>;

uint32_t nextRandom(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return seed >> 16;
}

Image randomImage(int16_t mode, int32_t w, int32_t h, uint32_t seed) {
  Image img = makeImage(mode, w, h);
  const int b = mode == QX_MODE_GRAY256 ? 1 : 4;
  std::vector<uint8_t> row(static_cast<size_t>(w) * b);
  for (int32_t y = 0; y < h; ++y) {
    for (auto& v : row) v = static_cast<uint8_t>(nextRandom(seed));
    EXPECT_EQ(qxZelPutHorLine(img.get(), 0, w - 1, y, row.data()), 0);
  }
  return img;
}

// Mean of the n samples around i (from i - n/2), indices outside taken as the
// nearest end; masked samples keep their value.
void boxReference(std::vector<int>& line, int32_t n, const std::vector<bool>& masked) {
  const auto count = static_cast<int32_t>(line.size());
  std::vector<int> out = line;
  for (int32_t i = 0; i < count; ++i) {
    if (masked[i]) continue;
    int64_t sum = 0;
    for (int32_t k = 0; k < n; ++k) sum += line[std::clamp(i - n / 2 + k, 0, count - 1)];
    out[i] = static_cast<int>(sum / n);
  }
  line = out;
}

// The rows first, then the columns of that result; byte 0 of colour pixels
// is left alone.
Pixels referenceAverage(const Pixels& src, const Pixels* mask, int b, int32_t n) {
  const auto h = static_cast<int32_t>(src.size()), w = static_cast<int32_t>(src[0].size()) / b;
  Pixels out = src;
  const int first = b == 1 ? 0 : 1;
  for (int c = first; c < b; ++c) {
    for (int32_t y = 0; y < h; ++y) {
      std::vector<int> line(w);
      std::vector<bool> masked(w);
      for (int32_t x = 0; x < w; ++x) line[x] = out[y][x * b + c], masked[x] = mask && (*mask)[y][x];
      boxReference(line, n, masked);
      for (int32_t x = 0; x < w; ++x) out[y][x * b + c] = static_cast<uint8_t>(line[x]);
    }
    for (int32_t x = 0; x < w; ++x) {
      std::vector<int> line(h);
      std::vector<bool> masked(h);
      for (int32_t y = 0; y < h; ++y) line[y] = out[y][x * b + c], masked[y] = mask && (*mask)[y][x];
      boxReference(line, n, masked);
      for (int32_t y = 0; y < h; ++y) out[y][x * b + c] = static_cast<uint8_t>(line[y]);
    }
  }
  return out;
}

TEST_F(AverageTest, MatchesThePlainReferenceInEveryModeAndSize) {
  struct Size {
    int32_t w, h;
  };
  // 300 x 1000 colour takes the column pass over more than one strip.
  const Size sizes[] = {{1, 1}, {1, 9}, {9, 1}, {257, 131}, {300, 1000}};
  uint32_t seed = 7;
  for (auto [w, h] : sizes)
    for (int16_t mode : {QX_MODE_GRAY256, QX_MODE_RGB, QX_MODE_ARGB})
      for (bool withMask : {false, true})
        for (int16_t size : {1, 2, 5, 300}) {
          if (w * h > 100000 && size != 5) continue;  // the reference is slow on the big one
          Image src = randomImage(mode, w, h, ++seed);
          Image mask = makeImage(QX_MODE_GRAY256, w, h);
          {
            std::vector<uint8_t> row(static_cast<size_t>(w));
            for (int32_t y = 0; y < h; ++y) {
              for (auto& v : row) v = nextRandom(seed) % 5 == 0 ? 1 : 0;
              ASSERT_EQ(qxZelPutHorLine(mask.get(), 0, w - 1, y, row.data()), 0);
            }
          }
          const Pixels before = readAll(src.get());
          const Pixels maskPixels = readAll(mask.get());
          QX_ZEL_TAG* dst = nullptr;
          ASSERT_EQ(qxQemAverage(&dst, src.get(), withMask ? mask.get() : nullptr, size, nullptr, 0, 0, nullptr), 0);
          Image owned(dst);
          const int b = mode == QX_MODE_GRAY256 ? 1 : 4;
          EXPECT_EQ(readAll(dst), referenceAverage(before, withMask ? &maskPixels : nullptr, b, size))
              << w << "x" << h << " mode " << mode << " size " << size << (withMask ? " masked" : "");
          EXPECT_EQ(readAll(src.get()), before);
        }
}

}  // namespace
