// Small helpers for tests that work on pixels: records released at the end of
// the test, and rows read and written through the record layout.
#pragma once

#include "libs/zelcore/tests/ZelTestSupport.h"

#include <memory>
#include <vector>

namespace zeltest {

struct ReleaseImage {
  void operator()(QX_ZEL_TAG* image) const { qxZelRelease(image); }
};
using Image = std::unique_ptr<QX_ZEL_TAG, ReleaseImage>;

inline Image makeImage(int16_t mode, int32_t width, int32_t height, QX_PALETTE_TAG* palette = nullptr) {
  QX_ZEL_TAG* image = nullptr;
  EXPECT_EQ(qxZelCreate(&image, mode, width, height, 72, 72, palette), 0);
  return Image(image);
}

// The stored bytes of row y (whole row).
inline std::vector<uint8_t> storedRow(QX_ZEL_TAG* image, int32_t y) {
  uint8_t* row = rowOf(image, y, false);
  return row ? std::vector<uint8_t>(row, row + image->rowBytes) : std::vector<uint8_t>{};
}

inline void setStoredRow(QX_ZEL_TAG* image, int32_t y, const std::vector<uint8_t>& bytes) {
  uint8_t* row = rowOf(image, y, true);
  if (row) std::memcpy(row, bytes.data(), std::min<size_t>(bytes.size(), image->rowBytes));
}

// Every stored row of the image.
inline std::vector<std::vector<uint8_t>> allRows(QX_ZEL_TAG* image) {
  std::vector<std::vector<uint8_t>> rows;
  for (int32_t y = 0; y < image->height; ++y) rows.push_back(storedRow(image, y));
  return rows;
}

// Byte-mode image whose stored byte k of row y is f(k, y).
template <typename F>
void paintBytes(QX_ZEL_TAG* image, F f) {
  for (int32_t y = 0; y < image->height; ++y) {
    std::vector<uint8_t> row(image->rowBytes);
    for (int32_t k = 0; k < image->rowBytes; ++k) row[k] = static_cast<uint8_t>(f(k, y));
    setStoredRow(image, y, row);
  }
}

}  // namespace zeltest
