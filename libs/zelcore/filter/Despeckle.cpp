// Despeckle: every byte of an inner pixel (byte 0 of colour pixels included)
// that stands out from the mean of its eight neighbours by more than the
// threshold becomes that mean. Row sizes are kept in 32 bits, so rows of any
// accepted width work.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxFilter.h"
#include "libs/zelcore/filter/Neighbourhood.h"

#include <algorithm>

QX_API int16_t qxQemDespeckle(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t threshold,
                              QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  zel::qem::Destination dst(destination, source);
  if (int16_t st = zel::nbr::open(destination, source, mask, dst)) return dst.finish(st);
  QX_ZEL_TAG* target = dst.image();
  const int32_t w = source->width, h = source->height;
  const int b = zel::nbr::pixelBytes(source);
  std::vector<uint8_t> up, mid, down, out, maskRow;
  if (!zel::nbr::makeRows(source, up, mid, down, out, maskRow))
    return dst.finish(QX_QEM_ERR_NO_MEMORY);
  const int t = threshold;
  const size_t rowLength = static_cast<size_t>(w) * b;
  zel::nbr::RowProgress rep(progress, start, end, userData,
                            h > 2 ? static_cast<double>(end - start - 1) / (h - 2) : 0.0);
  // Failed reads leave the buffers as they were and do not stop the filter.
  qxZelGetHorLine(source, 0, w - 1, 0, mid.data());
  for (int32_t y = 0; y < h; ++y) {
    if (y == 0) std::copy_n(mid.begin(), rowLength, up.begin());  // later rows: up holds row y - 1
    if (y + 1 < h) qxZelGetHorLine(source, 0, w - 1, y + 1, down.data());
    else std::copy_n(mid.begin(), rowLength, down.begin());
    if (mask) qxZelGetHorLine(mask, 0, w - 1, y, maskRow.data());
    std::copy_n(mid.begin(), rowLength, out.begin());
    for (int32_t x = 1; x < w - 1; ++x) {
      if (mask && maskRow[x]) continue;
      for (int c = 0; c < b; ++c) {
        const size_t i = static_cast<size_t>(x) * b + c;
        const int mean = (up[i - b] + up[i] + up[i + b] + down[i - b] + down[i] + down[i + b] + mid[i - b] + mid[i + b]) / 8;
        const int d = mid[i] - mean;
        if (d > t || d < -t) out[i] = static_cast<uint8_t>(mean);
      }
    }
    qxZelPutHorLine(target, 0, w - 1, y, out.data());
    if (y == 0) {
      rep.begin();
    } else if (y < h - 1) {
      if (int16_t st = rep.advance()) return dst.finish(st);
    }
    std::swap(up, mid);  // up: row y, the next row's row above
    std::swap(mid, down);
  }
  rep.finish();
  return 0;
}
