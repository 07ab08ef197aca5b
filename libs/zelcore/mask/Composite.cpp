// Blending one image into another with a transparency and an optional mask.
#include "libs/zelcore/QxMask.h"
#include "libs/zelcore/access/Line.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

using namespace zel;

namespace {

inline uint8_t mix(double v) { return static_cast<uint8_t>(std::trunc(v)); }

// Blends `count` pixels of b bytes (1 or 4) of the source into the
// destination. Byte 0 of a 4-byte pixel is left alone.
void xCompositeOpLine(int b, const uint8_t* s, uint8_t* d, const uint8_t* m, int32_t count, int t) {
  const int first = b == 4 ? 1 : 0;
  if (!m) {
    const double k = (255.0 - t) / 255.0;
    for (int32_t i = 0; i < count; ++i, s += b, d += b) {
      if (b == 1 ? s[0] == 255 : (s[1] == 255 && s[2] == 255 && s[3] == 255)) continue;  // white: skipped
      for (int c = first; c < b; ++c) d[c] = mix(s[c] * k + d[c] * static_cast<double>(t) / 255.0);
    }
    return;
  }
  for (int32_t i = 0; i < count; ++i, s += b, d += b) {
    const int tt = std::min(255, m[i] + t);
    for (int c = first; c < b; ++c)
      d[c] = mix(s[c] * static_cast<double>(255 - tt) / 255.0 + d[c] * static_cast<double>(tt) / 255.0);
  }
}

}  // namespace

QX_API int16_t qxCompositeByTransparency(QX_ZEL_TAG* destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                                         tagRECT* rect, tagPOINT* point, int16_t transparency,
                                         uint8_t alternateRows) {
  if (!hasBlocks(destination) || !hasBlocks(source)) return QX_ZEL_ERR_NO_IMAGE;
  if (source->mode != QX_MODE_GRAY256 && source->mode != QX_MODE_RGB && source->mode != QX_MODE_ARGB)
    return QX_ZEL_ERR_BAD_MODE;
  if (destination->mode != source->mode) return QX_ZEL_ERR_MODE_DIFFERS;
  if (mask && (mask->mode != QX_MODE_GRAY256 || mask->width != source->width || mask->height != source->height ||
               !hasBlocks(mask)))
    return QX_ZEL_ERR_BAD_MASK;
  // Outside 0 to 255 the blend would leave the byte range.
  const int t = std::clamp<int>(transparency, 0, 255);

  // Source [sl, sr] x [st, sb] lands from (dl, dt); every clip of one side
  // moves the matching edge of the other.
  int64_t sl = 0, st = 0, sr = source->width - 1, sb = source->height - 1;
  if (rect) sl = rect->left, st = rect->top, sr = rect->right, sb = rect->bottom;
  int64_t dl = point ? point->x : 0, dt = point ? point->y : 0;
  if (sl < 0) dl -= sl, sl = 0;
  if (st < 0) dt -= st, st = 0;
  sr = std::min<int64_t>(sr, source->width - 1);
  sb = std::min<int64_t>(sb, source->height - 1);
  if (dl < 0) sl -= dl, dl = 0;
  if (dt < 0) st -= dt, dt = 0;
  sr = std::min(sr, sl + (destination->width - 1 - dl));
  sb = std::min(sb, st + (destination->height - 1 - dt));
  if (sr < sl || sb < st) return QX_ZEL_ERR_OUTSIDE;

  const int b = bytesPerPixel(source->mode);
  const int64_t count = sr - sl + 1;
  std::vector<uint8_t> srcRow, dstRow, maskRow;
  try {
    srcRow.resize(static_cast<std::size_t>(count * b));
    if (mask) maskRow.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return QX_ZEL_ERR_NO_MEMORY;
  }
  const int64_t rowStep = alternateRows ? 2 : 1;
  for (int64_t y = st; y <= sb; y += rowStep) {
    uint8_t* row = nullptr;
    if (rowAddress(source, static_cast<int32_t>(y), false, &row) != QX_OK) continue;
    std::memcpy(srcRow.data(), row + sl * b, srcRow.size());
    if (mask) {
      if (rowAddress(mask, static_cast<int32_t>(y), false, &row) != QX_OK) continue;
      std::memcpy(maskRow.data(), row + sl, maskRow.size());
    }
    if (rowAddress(destination, static_cast<int32_t>(y - st + dt), true, &row) != QX_OK) continue;
    xCompositeOpLine(b, srcRow.data(), row + dl * b, mask ? maskRow.data() : nullptr, static_cast<int32_t>(count), t);
  }
  return QX_OK;
}
