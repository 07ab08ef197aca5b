// Reports the progress of a long operation through the caller's callback:
// the start position before any work, then after each unit of work whenever
// the position (advanced in equal steps from start towards end) has moved
// past the last value reported, and the end position when done. A null
// callback is never called.
#pragma once

#include "libs/zelcore/QxTypes.h"

#include <cstdint>

namespace zel {

class Progress {
 public:
  Progress(QX_PROGRESS_PROC proc, int32_t start, int32_t end, void* userData, int64_t units)
      : proc_(proc), start_(start), end_(end), user_(userData), units_(units > 0 ? units : 1), last_(start) {}

  // Each answers the callback's status (0 without a callback).
  int16_t begin() { return report(start_); }
  int16_t step() {
    if (done_ < units_) ++done_;
    int32_t pos = static_cast<int32_t>(start_ + (int64_t{end_} - start_) * done_ / units_);
    return pos != last_ ? report(pos) : 0;
  }
  int16_t finish() { return report(end_); }

 private:
  int16_t report(int32_t pos) {
    last_ = pos;
    return proc_ ? proc_(pos, start_, end_, user_) : 0;
  }

  QX_PROGRESS_PROC proc_;
  int32_t start_, end_;
  void* user_;
  int64_t units_;
  int64_t done_ = 0;
  int32_t last_;
};

}  // namespace zel
