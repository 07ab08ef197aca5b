// The masked copy, and the linked masks that travel with it.
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxMask.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/access/Line.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

using namespace zel;

namespace {

// The area of one copy: source rectangle [sl, sr] x [st, sb] onto the
// destination from (dl, dt).
struct CopyPlan {
  // Both edges are inclusive, and 64 bits let an extreme 32-bit value of the rectangle or point be
  // negated and added without overflow.
  int64_t sl = 0, st = 0, sr = 0, sb = 0;
  int64_t dl = 0, dt = 0;
};

// The size must match exactly because the mask is read at the source's own coordinates, one byte a
// pixel.
bool isMaskOf(const QX_ZEL_TAG* mask, const QX_ZEL_TAG* image) {
  return mask->mode == QX_MODE_GRAY256 && mask->width == image->width && mask->height == image->height &&
         hasBlocks(mask);
}

// Works out the clipped area, for the images and for their linked masks alike. The plan is written
// only on success, and clipping one side moves the matching edge of the other so that pixels stay
// paired.
int16_t planCopy(const QX_ZEL_TAG* dst, const QX_ZEL_TAG* src, const tagPOINT* point, const tagRECT* rect,
                 const QX_ZEL_TAG* mask, CopyPlan* plan) {
  if (!hasBlocks(dst) || !hasBlocks(src) || !bitsPerPixel(src->mode)) return QX_ZEL_ERR_NO_IMAGE;
  if (dst->mode != src->mode) return QX_ZEL_ERR_MODE_DIFFERS;
  if (mask && !isMaskOf(mask, src)) return QX_ZEL_ERR_BAD_MASK;
  if (rect && rect->left == 0 && rect->top == 0 && rect->right == 0 && rect->bottom == 0)
    return QX_ZEL_ERR_EMPTY_COPY;
  CopyPlan p;
  if (rect) {
    p.sl = rect->left, p.st = rect->top, p.sr = rect->right, p.sb = rect->bottom;
  } else {
    p.sr = src->width - 1, p.sb = src->height - 1;
  }
  p.dl = point ? point->x : 0;
  p.dt = point ? point->y : 0;
  // A rectangle reaching left of or above the source keeps its placement:
  // only the part inside the source is copied.
  if (p.sl < 0) p.dl -= p.sl, p.sl = 0;
  if (p.st < 0) p.dt -= p.st, p.st = 0;
  p.sr = std::min<int64_t>(p.sr, src->width - 1);
  p.sb = std::min<int64_t>(p.sb, src->height - 1);
  if (p.sr < p.sl || p.sb < p.st) return QX_ZEL_ERR_EMPTY_COPY;
  // A start left of the destination drops that many source columns: dl -5 with sl 0 becomes dl 0
  // with sl 5.
  if (p.dl < 0) p.sl -= p.dl, p.dl = 0;
  if (p.dt < 0) p.st -= p.dt, p.dt = 0;
  // Limits the right edge to what fits: with a destination 100 wide, dl 90 and sl 5, sr is at most
  // 5 + 9 = 14, which is ten pixels.
  p.sr = std::min(p.sr, p.sl + (dst->width - 1 - p.dl));
  p.sb = std::min(p.sb, p.st + (dst->height - 1 - p.dt));
  // Tested again because the placement may miss the destination altogether: dl 120 in a width of
  // 100 puts sr 21 below sl.
  if (p.sr < p.sl || p.sb < p.st) return QX_ZEL_ERR_EMPTY_COPY;
  *plan = p;
  return QX_OK;
}

// Merges a source row into a destination row through a mask row (all three
// start at the area's first pixel).
void mergeRow(int16_t mode, const uint8_t* s, uint8_t* d, const uint8_t* m, int32_t count) {
  switch (bitsPerPixel(mode)) {
    case 1: xCopyLine1To1(s, d, count, m); break;
    case 8: xCopyLine8To8(s, d, count, mode, m); break;
    case 16:
      for (int32_t i = 0; i < count; ++i) d[2 * i] = blend(d[2 * i], s[2 * i], m[i]);
      break;
    case 32: xCopyLine32To32(s, d, count, m); break;
    case 48:
      for (int32_t i = 0; i < count; ++i)
        for (int k = 0; k < 6; k += 2) d[6 * i + k] = blend(d[6 * i + k], s[6 * i + k], m[i]);
      break;
  }
}

// The copy itself, band by band of the source's blocks.
int16_t xCopyMask(QX_ZEL_TAG* dst, QX_ZEL_TAG* src, const CopyPlan& p, QX_ZEL_TAG* mask, QX_PROGRESS_PROC progress,
                  int32_t start, int32_t end, char* userData) {
  // Each band is read whole into buffers, merged there and then written, because a row address
  // holds only until the next block request. A failure in a later band leaves the earlier ones
  // already written.
  const int bits = bitsPerPixel(src->mode);
  const int64_t count = p.sr - p.sl + 1;
  // Rounded up to whole bytes: 10 pixels take 2 bytes at 1 bit and 40 at 32 bits.
  const auto segBytes = static_cast<std::size_t>((count * bits + 7) / 8);
  const int64_t rpb = src->rowsPerBlock;
  // With 64 rows a block, rows 100 to 200 lie in bands 1 to 3, as rows 100 to 127, 128 to 191 and
  // 192 to 200.
  const int64_t firstBand = p.st / rpb, lastBand = p.sb / rpb;
  const auto bandRows = static_cast<std::size_t>(std::min<int64_t>(rpb, p.sb - p.st + 1));
  std::vector<uint8_t> srcRows, dstRows, maskRows;
  try {
    // The buffers are taken before the first write, so running out of memory here leaves the
    // destination's pixels unchanged.
    srcRows.resize(bandRows * segBytes);
    if (mask) {
      dstRows.resize(bandRows * segBytes);
      maskRows.resize(bandRows * static_cast<std::size_t>(count));
    }
  } catch (const std::bad_alloc&) {
    return QX_ZEL_ERR_NO_MEMORY;
  }

  // From 0 to 99 over 4 bands the step is 25, so the position runs 25, 50, 75 and then 99, held
  // there by the cap below.
  const float step = static_cast<float>(int64_t{end} - start + 1) / static_cast<float>(lastBand - firstBand + 1);
  float position = static_cast<float>(start);
  int32_t reported = start;
  if (progress) progress(start, start, end, userData);

  const int64_t rowShift = p.dt - p.st;
  for (int64_t band = firstBand; band <= lastBand; ++band) {
    const int64_t y0 = std::max(p.st, band * rpb), y1 = std::min(p.sb, band * rpb + rpb - 1);
    for (int64_t y = y0; y <= y1; ++y) {
      uint8_t* row = nullptr;
      if (int16_t st = rowAddress(src, static_cast<int32_t>(y), false, &row)) return st;
      copyPixels(bits, row, p.sl, srcRows.data() + (y - y0) * segBytes, 0, count);
    }
    uint8_t* out = srcRows.data();
    // Merging needs the destination's present pixels, since those the mask protects must come back
    // unchanged; without a mask the source segments are written directly.
    if (mask) {
      for (int64_t y = y0; y <= y1; ++y) {
        uint8_t* row = nullptr;
        if (int16_t st = rowAddress(dst, static_cast<int32_t>(y + rowShift), false, &row)) return st;
        copyPixels(bits, row, p.dl, dstRows.data() + (y - y0) * segBytes, 0, count);
      }
      for (int64_t y = y0; y <= y1; ++y) {
        uint8_t* row = nullptr;
        if (int16_t st = rowAddress(mask, static_cast<int32_t>(y), false, &row)) return st;
        std::memcpy(maskRows.data() + (y - y0) * count, row + p.sl, static_cast<std::size_t>(count));
      }
      for (int64_t y = y0; y <= y1; ++y)
        mergeRow(src->mode, srcRows.data() + (y - y0) * segBytes, dstRows.data() + (y - y0) * segBytes,
                 maskRows.data() + (y - y0) * count, static_cast<int32_t>(count));
      out = dstRows.data();
    }
    for (int64_t y = y0; y <= y1; ++y) {
      uint8_t* row = nullptr;
      if (int16_t st = rowAddress(dst, static_cast<int32_t>(y + rowShift), true, &row)) return st;
      copyPixels(bits, out + (y - y0) * segBytes, 0, row, p.dl, count);
    }
    // Never past the end: the steps add up to one more than end - start.
    position = std::min(position + step, static_cast<float>(end));
    if (progress && static_cast<int32_t>(position) > reported) {
      reported = static_cast<int32_t>(position);
      progress(reported, start, end, userData);
    }
  }
  if (progress) progress(end, start, end, userData);
  return QX_OK;
}

int16_t copyOnce(QX_ZEL_TAG* dst, QX_ZEL_TAG* src, const tagPOINT* point, const tagRECT* rect, QX_ZEL_TAG* mask,
                 QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  // The linked masks get a plan of their own, since their mode and size may differ from those of
  // the images.
  CopyPlan plan;
  if (int16_t st = planCopy(dst, src, point, rect, mask, &plan)) return st;
  return xCopyMask(dst, src, plan, mask, progress, start, end, userData);
}

// A mode-4 record of the image's size and resolution, all 0 (fully selected).
int16_t selectedMask(const QX_ZEL_TAG* like, QX_ZEL_TAG** out) {
  QX_ZEL_TAG* m = nullptr;
  if (int16_t st = qxZelCreate(&m, QX_MODE_GRAY256, like->width, like->height, like->xResolution,
                               like->yResolution, nullptr))
    return st;
  if (int16_t st = qxZelFill(m, 0, 0, 0, nullptr)) {
    qxZelRelease(m);
    return st;
  }
  *out = m;
  return QX_OK;
}

}  // namespace

QX_API int16_t qxZelCopyMask(QX_ZEL_TAG* destination, QX_ZEL_TAG* source, tagPOINT* point, tagRECT* rect,
                             QX_ZEL_TAG* mask, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                             char* userData) {
  // The image copy's own arguments are checked first, so that a copy that
  // cannot be made leaves the linked masks as they were.
  CopyPlan plan;
  if (int16_t st = planCopy(destination, source, point, rect, mask, &plan)) return st;
  // The linked masks are done before the image. When neither image has one this step is skipped;
  // when just one has, an all-selected mask takes the place of the other.
  QX_ZEL_TAG* srcLink = source->maskLink;
  if (srcLink && destination->maskLink) {
    copyOnce(destination->maskLink, srcLink, point, rect, mask, progress, start, end, userData);
  } else if (srcLink) {
    QX_ZEL_TAG* link = nullptr;
    if (int16_t st = selectedMask(destination, &link)) return st;
    // The new mask stays with the destination after this call; outside the copied area it remains
    // 0, selected.
    destination->maskLink = link;
    copyOnce(link, srcLink, point, rect, mask, progress, start, end, userData);
  } else if (destination->maskLink) {
    // A source without a linked mask counts as fully selected, so the copied area of the
    // destination's mask is drawn towards 0. This temporary mask has the source's size so that the
    // same rectangle and mask apply to it.
    QX_ZEL_TAG* selected = nullptr;
    if (int16_t st = selectedMask(source, &selected)) return st;
    copyOnce(destination->maskLink, selected, point, rect, mask, progress, start, end, userData);
    qxZelRelease(selected);
  }
  return xCopyMask(destination, source, plan, mask, progress, start, end, userData);
}
