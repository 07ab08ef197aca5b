// Helpers of the filter, effect and painting tests: images from pixel
// tables, rows and pixels read back.
#pragma once

#include "libs/zelcore/tests/ImageSupport.h"

#include <vector>

namespace zeltest {

// A mode-4 image from rows of gray values.
inline Image grayImage(const std::vector<std::vector<int>>& rows) {
  const auto h = static_cast<int32_t>(rows.size()), w = static_cast<int32_t>(rows[0].size());
  Image img = makeImage(QX_MODE_GRAY256, w, h);
  for (int32_t y = 0; y < h; ++y) {
    std::vector<uint8_t> row(rows[y].begin(), rows[y].end());
    EXPECT_EQ(qxZelPutHorLine(img.get(), 0, w - 1, y, row.data()), 0);
  }
  return img;
}

// An image of the mode whose every pixel is `value` (colour: byte 0 = 9, then
// the value in R, G and B).
inline Image uniformImage(int16_t mode, int32_t w, int32_t h, uint8_t value) {
  Image img = makeImage(mode, w, h);
  const int b = mode == QX_MODE_GRAY256 ? 1 : 4;
  std::vector<uint8_t> row(static_cast<size_t>(w) * b, value);
  if (b == 4)
    for (int32_t x = 0; x < w; ++x) row[static_cast<size_t>(x) * 4] = 9;
  for (int32_t y = 0; y < h; ++y) EXPECT_EQ(qxZelPutHorLine(img.get(), 0, w - 1, y, row.data()), 0);
  return img;
}

// Row y as read through the library (bytes per pixel as stored).
inline std::vector<uint8_t> readRow(QX_ZEL_TAG* img, int32_t y) {
  const int b = img->mode == QX_MODE_GRAY256 ? 1 : 4;
  std::vector<uint8_t> row(static_cast<size_t>(img->width) * b);
  EXPECT_EQ(qxZelGetHorLine(img, 0, img->width - 1, y, row.data()), 0);
  return row;
}

inline std::vector<std::vector<uint8_t>> readAll(QX_ZEL_TAG* img) {
  std::vector<std::vector<uint8_t>> rows;
  for (int32_t y = 0; y < img->height; ++y) rows.push_back(readRow(img, y));
  return rows;
}

inline int grayAt(QX_ZEL_TAG* img, int32_t x, int32_t y) { return readRow(img, y)[x]; }

}  // namespace zeltest
