/*
 * Gives the enhancement calls their shared run: a Destination settles which record is written, a
 * walk changes the colours, and finish() cleans up according to the walk's status. applyMap picks
 * the walk: palette modes go to palettePath, which changes colour entries, while other modes get a
 * row operation for linePath to apply. Both walks step a Reporter, and a nonzero answer to a step
 * ends the walk with that value. Callers must run prepare() before using image(). The integer HLS
 * conversions at the end keep no state and are independent of the walks.
 */
#include "libs/zelcore/enhance/Frame.h"

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxMem.h"
#include "libs/zelcore/QxZel.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zel::qem {

bool hasBlocks(const QX_ZEL_TAG* image) { return image && image->blockCount > 0 && image->blockTable; }

bool isPaletteMode(int16_t mode) {
  return mode == QX_MODE_GRAY16LEVEL || mode == QX_MODE_PAL16 || mode == QX_MODE_PAL256;
}

// A null mask passes, which leaves the whole image open to change. A given mask must match the
// source's size because linePath reads both with the same row and column numbers. `source` is not
// tested for null here, so callers test it first.
int16_t checkMask(const QX_ZEL_TAG* source, const QX_ZEL_TAG* mask) {
  if (!mask) return 0;
  if (mask->mode != QX_MODE_GRAY256 || mask->width != source->width || mask->height != source->height ||
      !hasBlocks(mask))
    return QX_QEM_ERR_BAD_MASK;
  return 0;
}

// With `out_` null the work happens in the source itself and there is nothing to make or copy.
// Otherwise success leaves *out_ holding a record of the source's size and mode.
int16_t Destination::prepare() {
  if (!out_) return 0;
  QX_ZEL_TAG* d = *out_;
  if (!(d && d->width == source_->width && d->height == source_->height && d->mode == source_->mode)) {
    // The pointer is cleared before the new record is made, so a failed qxZelCreate leaves the
    // caller with null and not with a released record.
    if (d) qxZelRelease(d);
    *out_ = nullptr;
    QX_ZEL_TAG* made = nullptr;
    int16_t st = qxZelCreate(&made, source_->mode, source_->width, source_->height, source_->xResolution,
                             source_->yResolution, source_->palette);
    if (st) return st;
    *out_ = made;
    created_ = true;
  }
  if (source_->maskLink) {
    QX_ZEL_TAG* copy = nullptr;
    // The copy is made before the old link is released. If *out_ is the source itself, the reverse
    // order would release the very mask being copied.
    int16_t st = qxZelGenerate(source_->maskLink, &copy, nullptr);
    if (st) return st;
    // A reused destination's previous mask would otherwise be lost.
    if ((*out_)->maskLink) qxZelRelease((*out_)->maskLink);
    (*out_)->maskLink = copy;
  }
  return 0;
}

int16_t Destination::finish(int16_t status) {
  // Only a record made by this call is released; a reused one stays with the caller even after a
  // failure. The status passes through unchanged, so callers can return the result directly.
  if (status && created_ && out_) {
    qxZelRelease(*out_);
    *out_ = nullptr;
    created_ = false;
  }
  return status;
}

namespace {

int32_t rowBufferSize(const QX_ZEL_TAG* image) {
  // RGB48 and 16-bit grey rows get six bytes a pixel, the others four, plus 128 spare: 100 columns
  // of RGB48 need 728 bytes.
  int32_t per = (image->mode == QX_MODE_RGB48 || image->mode == QX_MODE_GRAY16BIT) ? 6 : 4;
  return image->width * per + 128;
}

// Float stepping of the reports between start and end.
struct Reporter {
  QX_PROGRESS_PROC proc;
  int32_t start, end;
  char* user;
  float step = 0, position = 0;
  int32_t last = 0;
  void begin(int32_t units) {
    if (!proc) return;
    // Start 0, end 99 and 10 units give a step of 10. The lower limit of 1 prevents a division by
    // zero.
    step = static_cast<float>(end - start + 1) / static_cast<float>(std::max(units, 1));
    position = static_cast<float>(start);
    last = start;
    proc(start, start, end, user);
  }
  int16_t advance() {
    if (!proc) return 0;
    position += step;
    if (position > static_cast<float>(last)) {
      last = static_cast<int32_t>(position);
      // Only this answer can stop a walk; those given to begin() and finish() are dropped.
      return proc(last, start, end, user);
    }
    return 0;
  }
  void finish() {
    if (proc) proc(end, start, end, user);
  }
};

}  // namespace

int16_t linePath(QX_ZEL_TAG* dest, QX_ZEL_TAG* source, const QX_ZEL_TAG* mask, const RowOp& op,
                 QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  std::vector<uint8_t> row, maskRow;
  std::vector<int32_t> deferred;
  try {
    row.assign(static_cast<size_t>(rowBufferSize(source)), 0);
    // Without a mask this row stays all zero, and zero means "change it", so row operations need
    // no separate case for a missing mask.
    maskRow.assign(static_cast<size_t>(source->width) + 128, 0);
    deferred.reserve(static_cast<size_t>(source->blockCount));
  } catch (const std::bad_alloc&) {
    return QX_QEM_ERR_NO_MEMORY;
  }
  const int32_t w = source->width;
  const int32_t rpb = source->rowsPerBlock;
  // Height 100 with 32 rows per block gives 99 / 32 = 3, so blocks 0 to 3 are walked and the last
  // holds only rows 96 to 99.
  const int32_t lastBlock = (source->height - 1) / rpb;
  Reporter rep{progress, start, end, userData};
  rep.begin(lastBlock + 1);

  auto doBlock = [&](int32_t block) -> int16_t {
    int32_t yEnd = std::min(source->height, (block + 1) * rpb);
    for (int32_t y = block * rpb; y < yEnd; ++y) {
      int16_t st = qxZelGetHorLine(source, 0, w - 1, y, row.data());
      if (st) return st;
      if (mask) {
        st = qxZelGetHorLine(const_cast<QX_ZEL_TAG*>(mask), 0, w - 1, y, maskRow.data());
        if (st) return st;
      }
      op(row.data(), maskRow.data(), w);
      qxZelPutHorLine(dest, 0, w - 1, y, row.data());
    }
    return rep.advance();
  };

  for (int32_t b = 0; b <= lastBlock; ++b) {
    void* address = nullptr;
    // Only the status matters here, not the address: a block that is not resident waits until the
    // resident ones are done.
    int16_t st = qxMemGetBlockAddress(source->blockTable[b], &address, QX_MEM_READ, 0);
    if (st == QX_MEM_ERR_NOT_RESIDENT) {
      deferred.push_back(b);
    } else if (st == 0) {
      if ((st = doBlock(b))) return st;
    }
  }
  for (int32_t b : deferred)
    if (int16_t st = doBlock(b)) return st;
  rep.finish();
  return 0;
}

int16_t palettePath(QX_ZEL_TAG* dest, QX_ZEL_TAG* source, const ColourOp& op, QX_PROGRESS_PROC progress,
                    int32_t start, int32_t end, char* userData) {
  std::vector<uint8_t> row;
  try {
    row.assign(static_cast<size_t>(rowBufferSize(source)), 0);
  } catch (const std::bad_alloc&) {
    return QX_QEM_ERR_NO_MEMORY;
  }
  Reporter rep{progress, start, end, userData};
  rep.begin(source->height);
  for (int32_t y = 0; y < source->height; ++y) {
    // When working in place the rows already hold the right indexes, so only progress is stepped.
    if (dest != source) {
      qxZelGetHorLine(source, 0, source->width - 1, y, row.data());
      qxZelPutHorLine(dest, 0, source->width - 1, y, row.data());
    }
    if (int16_t st = rep.advance()) return st;
  }
  // Entries change only after the row loop, so a cancelled walk leaves the destination's palette
  // as it was.
  if (source->palette && source->palette->colors && dest->palette && dest->palette->colors) {
    int32_t count = std::clamp<int32_t>(source->palette->count, 0, 256);
    for (int32_t i = 0; i < count; ++i) {
      uint8_t rgb[3];
      std::memcpy(rgb, source->palette->colors + i * 3, 3);
      op(rgb);
      std::memcpy(dest->palette->colors + i * 3, rgb, 3);
    }
  }
  rep.finish();
  return 0;
}

int16_t applyMap(QX_ZEL_TAG* dest, QX_ZEL_TAG* source, const Map& map, const QX_ZEL_TAG* mask,
                 QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  const uint8_t* r = map.data();
  const uint8_t* g = r + 256;
  const uint8_t* b = r + 512;
  // An entry's colour is shared by all pixels that use it, so the mask plays no part in these
  // modes.
  if (isPaletteMode(source->mode)) {
    return palettePath(dest, source, [&](uint8_t rgb[3]) {
      rgb[0] = r[rgb[0]];
      rgb[1] = g[rgb[1]];
      rgb[2] = b[rgb[2]];
    }, progress, start, end, userData);
  }
  RowOp op;
  switch (source->mode) {
    case QX_MODE_GRAY256:
      op = [&](uint8_t* p, const uint8_t* m, int32_t w) {
        for (int32_t x = 0; x < w; ++x)
          if (!m[x]) p[x] = r[p[x]];
      };
      break;
    case QX_MODE_GRAY16BIT:
      // The map has 256 entries, so one byte of each two-byte sample goes through it and the byte
      // at x * 2 + 1 is kept. RGB48 below works the same way for each channel.
      op = [&](uint8_t* p, const uint8_t* m, int32_t w) {
        for (int32_t x = 0; x < w; ++x)
          if (!m[x]) p[x * 2] = r[p[x * 2]];
      };
      break;
    case QX_MODE_RGB48:
      op = [&](uint8_t* p, const uint8_t* m, int32_t w) {
        for (int32_t x = 0; x < w; ++x, p += 6) {
          if (m[x]) continue;
          p[0] = r[p[0]];
          p[2] = g[p[2]];
          p[4] = b[p[4]];
        }
      };
      break;
    default:  // 4-byte pixels
      // Channels sit in bytes 1 to 3; byte 0 is left alone.
      op = [&](uint8_t* p, const uint8_t* m, int32_t w) {
        for (int32_t x = 0; x < w; ++x, p += 4) {
          if (m[x]) continue;
          p[1] = r[p[1]];
          p[2] = g[p[2]];
          p[3] = b[p[3]];
        }
      };
  }
  return linePath(dest, source, mask, op, progress, start, end, userData);
}

}  // namespace zel::qem

// Gives one channel's value at hue `h`. Wrapping the hue first lets callers pass h + 120, h - 120
// or a hue that has run past the circle.
int16_t xxUtilFoleyVanDam8(int32_t m1, int32_t m2, int32_t h) {
  while (h < 0) h += 360;
  while (h >= 360) h -= 360;
  int32_t v;
  // The value climbs from m1 to m2 over 60 degrees, holds, falls back and rests at m1. With m1 50
  // and m2 200, hue 20 gives 50 + 150 * 20 / 60 = 100.
  if (h < 60) v = m1 + (m2 - m1) * h / 60;
  else if (h < 180) v = m2;
  else if (h < 240) v = m1 + (m2 - m1) * (240 - h) / 60;
  else v = m1;
  return static_cast<int16_t>(std::clamp(v, 0, 255));
}

// For (200, 100, 50) the sum is 250 and delta 150, giving L 125, S 60 and H 50 * 60 / 150 = 20.
// Greys have no delta and come out with H and S 0.
void xUtilRGBToHLS(uint8_t r, uint8_t g, uint8_t b, int16_t* h, int16_t* l, int16_t* s) {
  int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
  int32_t sum = mx + mn, delta = mx - mn;
  int32_t L = (sum + 1) >> 1, S = 0, H = 0;
  if (delta != 0) {
    if (L <= 128) S = sum ? delta * 100 / sum : 0;
    else S = (510 - sum) ? delta * 100 / (510 - sum) : 0;
    if (mx == r) H = (g - b) * 60 / delta;
    else if (mx == g) H = (b - r) * 60 / delta + 120;
    else H = (r - g) * 60 / delta + 240;
    // Red as the largest channel with blue above green gives a negative hue: (200, 50, 100) yields
    // -20, stored as 340.
    if (H < 0) H += 360;
    if (H > 360) H -= 360;
  }
  *h = static_cast<int16_t>(H);
  *l = static_cast<int16_t>(L);
  *s = static_cast<int16_t>(S);
}

void xUtilHLSToRGB(int16_t h, int16_t l, int16_t s, uint8_t* r, uint8_t* g, uint8_t* b) {
  int32_t L = l, S = s;
  // Splits at 128 as xUtilRGBToHLS does, so the two undo each other apart from rounding: L 125 and
  // S 60 give m2 200 and m1 50. L 128 with S 100 gives m2 256, which the clamp in
  // xxUtilFoleyVanDam8 brings back to 255.
  int32_t m2 = L > 128 ? L + ((255 - L) * S + 50) / 100 : ((S + 100) * L + 50) / 100;
  int32_t m1 = 2 * L - m2;
  *r = static_cast<uint8_t>(xxUtilFoleyVanDam8(m1, m2, h + 120));
  *g = static_cast<uint8_t>(xxUtilFoleyVanDam8(m1, m2, h));
  *b = static_cast<uint8_t>(xxUtilFoleyVanDam8(m1, m2, h - 120));
}
