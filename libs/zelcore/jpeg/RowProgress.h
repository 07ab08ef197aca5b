// Progress of the row loops of the JPEG and PNG codecs: the start position
// first, then after each row whenever the running position (advanced by
// (end - start + 1) / rows in single precision) passes a new whole value, and
// the end position last. The running position is capped at the end: the step
// adds up to end + 1 over all rows, and a report past the end would show
// more than all the work done. The callback's answers are not used.
#pragma once

#include "libs/zelcore/QxTypes.h"

#include <cstdint>

namespace zel::file {

struct RowProgress {
  QX_PROGRESS_PROC proc;
  int32_t start;
  int32_t end;
  char* userData;
  float step;
  float position;
  int32_t last;

  void begin(int32_t rows) {
    step = rows > 0 ? static_cast<float>(end - start + 1) / static_cast<float>(rows) : 0.0f;
    position = static_cast<float>(start);
    last = start;
    if (proc) proc(start, start, end, userData);
  }
  void row() {
    if (!proc) return;
    position += step;
    auto whole = static_cast<int32_t>(position);
    if (whole > end) whole = end;
    if (whole > last) {
      proc(whole, start, end, userData);
      last = whole;
    }
  }
  void finish() {
    if (proc) proc(end, start, end, userData);
  }
};

}  // namespace zel::file
