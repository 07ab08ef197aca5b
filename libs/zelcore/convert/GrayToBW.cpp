// 256-level gray into bilevel by a fixed threshold, rows from the bottom up.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxTcm.h"
#include "libs/zelcore/core/Record.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The threshold rule, by the red byte of the bilevel palette's entry 0.
void thresholdRow(const uint8_t* gray, int32_t width, uint8_t threshold, bool entry0Black, uint8_t* out) {
  const size_t bytes = static_cast<size_t>((width + 7) / 8);
  std::memset(out, entry0Black ? 0x00 : 0xFF, bytes);
  for (int32_t x = 0; x < width; ++x) {
    const uint8_t m = static_cast<uint8_t>(0x80 >> (x & 7));
    if (entry0Black) {
      // Gray equal to the threshold stays at entry 0. Threshold 0 is handled apart so that gray 0
      // is set as well.
      if (threshold == 0 || gray[x] > threshold) out[x >> 3] = static_cast<uint8_t>(out[x >> 3] | m);
    } else {
      if (threshold == 255 || gray[x] < threshold) out[x >> 3] = static_cast<uint8_t>(out[x >> 3] & ~m);
    }
  }
}

}  // namespace

// Both images must have the same size and the expected modes, or nothing is written. A row that
// can't be read is skipped: the destination keeps its old content there and the status stays
// QX_OK.
QX_API int16_t qxConvertGrayToBW(QX_ZEL_TAG* destination, QX_ZEL_TAG* source, uint8_t threshold,
                                 QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (!zel::hasBlocks(destination) || !zel::hasBlocks(source) || source->width != destination->width ||
      source->height != destination->height || source->mode != QX_MODE_GRAY256 ||
      destination->mode != QX_MODE_BILEVEL)
    return QX_FMT_ERR_BAD_RECORD;
  std::vector<uint8_t> buffer;
  try {
    buffer.assign(static_cast<size_t>(source->width) * 12 + 128, 0);
  } catch (const std::bad_alloc&) {
    return QX_FMT_ERR_NO_MEMORY;
  }
  uint8_t* gray = buffer.data();
  // One allocation holds both rows: the gray row with 64 spare bytes, then the packed bits in the
  // remaining 11 * width + 64 bytes.
  uint8_t* bits = buffer.data() + source->width + 64;
  // A destination without a palette is treated as having black at entry 0.
  const bool entry0Black =
      !destination->palette || !destination->palette->colors || destination->palette->colors[0] == 0;
  if (progress) progress(start, end, start, userData);
  const float stepSize = static_cast<float>(end - start - 1) / static_cast<float>(source->height);
  float position = static_cast<float>(start);
  int32_t reported = start;
  int16_t status = QX_OK;
  for (int32_t y = source->height - 1; y >= 0; --y) {
    if (qxZelGetHorLine(source, 0, source->width - 1, y, gray) == QX_OK) {
      thresholdRow(gray, source->width, threshold, entry0Black, bits);
      qxZelPutHorLine(destination, 0, destination->width - 1, y, bits);
    }
    position += stepSize;
    // Calls are limited to whole steps. With start 0, end 100 and 200 rows, each row adds 0.495,
    // so the first report comes after the third row, at 1.485, with value 1.
    if (progress && position > static_cast<float>(reported) + 1) {
      reported = std::min(end, static_cast<int32_t>(position));
      if (progress(start, end, reported, userData) != 0) {
        // Rows already converted stay in the destination; as the loop runs upwards, these are the
        // bottom ones.
        status = QX_ERR_ABORTED;
        break;
      }
    }
  }
  if (progress && reported != end) progress(start, end, reported, userData);
  return status;
}
