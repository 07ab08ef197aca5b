// Shared pieces of the geometric transforms: result records, linked masks,
// and a band of result rows kept in RAM while pixels land in it out of row
// order (turns, free rotation).
#pragma once

#include "libs/zelcore/QxLpm.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/access/Line.h"
#include "libs/zelcore/core/Progress.h"
#include "libs/zelcore/core/Record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zel::lpm {

inline bool usable(const QX_ZEL_TAG* image) { return hasBlocks(image); }

// A record of the source's mode and palette at the given size; the
// resolutions are exchanged for the quarter turns.
inline int16_t createLike(const QX_ZEL_TAG* source, int32_t width, int32_t height, bool swapResolution,
                          QX_ZEL_TAG** out) {
  return qxZelCreate(out, source->mode, width, height, swapResolution ? source->yResolution : source->xResolution,
                     swapResolution ? source->xResolution : source->yResolution, source->palette);
}

// Replaces the image's linked mask (the old one is released).
inline void linkMask(QX_ZEL_TAG* image, QX_ZEL_TAG* mask) {
  if (image->maskLink && image->maskLink != mask) qxZelRelease(image->maskLink);
  image->maskLink = mask;
}

// Rows [first, first + count) of a record held in RAM; read from the record
// when loaded, written back by flush.
class Band {
 public:
  Band(QX_ZEL_TAG* image) : image_(image), rowBytes_(image->rowBytes) {}

  // How many rows a band may hold: about 64 MB, at least one row.
  static int32_t rowsFor(const QX_ZEL_TAG* image) {
    const int64_t rows = (int64_t{64} << 20) / image->rowBytes;
    return static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(rows, image->height)));
  }

  int16_t load(int32_t first, int32_t count) {
    first_ = first;
    count_ = count;
    data_.resize(static_cast<size_t>(count) * rowBytes_);
    int16_t status = QX_OK;
    for (int32_t i = 0; i < count; ++i) {
      uint8_t* row = nullptr;
      int16_t st = rowAddress(image_, first + i, false, &row);
      if (st == QX_OK) std::memcpy(rowAt(i), row, rowBytes_);
      else status = st;
    }
    return status;
  }

  int16_t flush() {
    int16_t status = QX_OK;
    for (int32_t i = 0; i < count_; ++i) {
      uint8_t* row = nullptr;
      int16_t st = rowAddress(image_, first_ + i, true, &row);
      if (st == QX_OK) std::memcpy(row, rowAt(i), rowBytes_);
      else status = st;
    }
    return status;
  }

  uint8_t* rowAt(int32_t i) { return data_.data() + static_cast<size_t>(i) * rowBytes_; }
  uint8_t* data() { return data_.data(); }
  int32_t first() const { return first_; }
  int32_t count() const { return count_; }
  int32_t rowBytes() const { return rowBytes_; }

 private:
  QX_ZEL_TAG* image_;
  int32_t rowBytes_;
  int32_t first_ = 0, count_ = 0;
  std::vector<uint8_t> data_;
};

// Reads a bit of a stored bilevel row / sets it.
inline bool getBit(const uint8_t* row, int64_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }
inline void putBit(uint8_t* row, int64_t x, bool on) {
  const uint8_t m = static_cast<uint8_t>(0x80 >> (x & 7));
  row[x >> 3] = on ? static_cast<uint8_t>(row[x >> 3] | m) : static_cast<uint8_t>(row[x >> 3] & ~m);
}

// Internal workers (one record each; the public forms add the mask).
int16_t xLpmRotateImageRight(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress, int32_t start,
                             int32_t end, char* userData);
int16_t xLpmRotateImageLeft(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress, int32_t start,
                            int32_t end, char* userData);
int16_t xLpmRotateImage180(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress, int32_t start,
                           int32_t end, char* userData);
int16_t xLpmMirrorHorizontal(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress, int32_t start,
                             int32_t end, char* userData);
int16_t xLpmMirrorVertical(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress, int32_t start,
                           int32_t end, char* userData);
int16_t xFreeRotateImage(QX_ZEL_TAG* source, QX_ZEL_TAG** result, float halfWidth, float halfHeight, int16_t angle,
                         uint8_t red, uint8_t green, uint8_t blue, QX_PROGRESS_PROC progress, int32_t start,
                         int32_t end, char* userData);
int16_t xNormalRescale(QX_ZEL_TAG* source, QX_ZEL_TAG* destination, int16_t method, QX_PROGRESS_PROC progress,
                       int32_t start, int32_t end, char* userData);
int16_t xAdvanceRescale(QX_ZEL_TAG* source, QX_ZEL_TAG* destination, QX_PROGRESS_PROC progress, int32_t start,
                        int32_t end, char* userData);

}  // namespace zel::lpm
