// What the neighbourhood filters and the artistic effects share: the checks
// and destination step every one of them makes, row buffers, the progress
// rule (a start call, a position advanced in equal fractional steps and
// reported whenever it has passed the last report by more than one, an end
// call) and the row-border rule.
#pragma once

#include "libs/zelcore/QxQem.h"
#include "libs/zelcore/enhance/Frame.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zel::nbr {

// Bytes per pixel of an accepted mode: 1 for mode 4, 4 for modes 8 and 9.
inline int pixelBytes(const QX_ZEL_TAG* image) { return image->mode == QX_MODE_GRAY256 ? 1 : 4; }

// 5001 for a source that is null or has no blocks, 5003 for a mode other than
// 4, 8 and 9, 5005 for a bad mask.
int16_t checkSource(const QX_ZEL_TAG* source, const QX_ZEL_TAG* mask);

// The checks, then the destination step (the record is reused or made, and
// the source's linked mask copied). A null destination handle answers 5001.
int16_t open(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, qem::Destination& out);

// A row buffer of one image row (with room to spare), or empty when memory
// is short.
bool makeRow(std::vector<uint8_t>& row, const QX_ZEL_TAG* image);
// makeRow for each of `rows`; false as soon as one cannot be made.
template <class... Rows>
bool makeRows(const QX_ZEL_TAG* image, Rows&... rows) {
  return (makeRow(rows, image) && ...);
}

class RowProgress {
 public:
  RowProgress(QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* user, double step)
      : proc_(proc), start_(start), end_(end), user_(user), step_(step), position_(start), last_(start) {}
  // The start call; its answer is ignored.
  void begin() {
    if (proc_) proc_(start_, start_, end_, user_);
  }
  // One step (or `steps` steps); answers the callback's status when a report
  // is made, else 0. `lower` is taken off the reported value.
  int16_t advance(double steps = 1.0, int32_t lower = 0) {
    if (!proc_) return 0;
    position_ += step_ * steps;
    if (position_ > static_cast<double>(last_) + 1.0) {
      last_ = std::min(static_cast<int32_t>(position_), end_);
      return proc_(last_ - lower, start_, end_, user_);
    }
    return 0;
  }
  void setStep(double step) { step_ = step; }
  // The end call; its answer is ignored.
  void finish() {
    if (proc_) proc_(end_, start_, end_, user_);
  }

 private:
  QX_PROGRESS_PROC proc_;
  int32_t start_, end_;
  char* user_;
  double step_, position_;
  int32_t last_;
};

// Row y's neighbour row index, with rows outside the image taken as row y.
inline int32_t borderRow(int32_t y, int32_t other, int32_t height) { return other < 0 || other >= height ? y : other; }

}  // namespace zel::nbr
