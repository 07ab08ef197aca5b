// Offset copies, noise, diffusion, mosaic blocks and displaced tiles.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxEffect.h"
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxMask.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/effect/Random.h"
#include "libs/zelcore/filter/Neighbourhood.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// A set of equal row buffers for one image. After make() the vectors are not resized, so the
// pointers taken from operator[] stay valid and callers can swap the pointers instead of copying
// rows.
struct Rows {
  std::vector<std::vector<uint8_t>> rows;
  bool make(int count, const QX_ZEL_TAG* image) {
    rows.resize(static_cast<size_t>(count));
    for (auto& r : rows)
      if (!zel::nbr::makeRow(r, image)) return false;
    return true;
  }
  uint8_t* operator[](int i) { return rows[static_cast<size_t>(i)].data(); }
};

}  // namespace

// Works in two passes: the first averages pixels to the left and right from source to target, the
// second averages rows above and below within the target itself. The second therefore builds on
// the result of the first.
QX_API int16_t qxQemFragment(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t offset,
                             QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  zel::qem::Destination dst(destination, source);
  if (int16_t st = zel::nbr::open(destination, source, mask, dst)) return dst.finish(st);
  QX_ZEL_TAG* target = dst.image();
  const int32_t w = source->width, h = source->height;
  const int b = zel::nbr::pixelBytes(source);
  const int first = b == 1 ? 0 : 1;
  const int32_t off = std::clamp<int32_t>(offset, 1, 16);
  // Half the side is the limit, so every pixel has a partner on at least one side. For a width of
  // 1, dx is 0 and the pixel is averaged with itself, which leaves it unchanged.
  const int32_t dx = std::min(off, w / 2), dy = std::min(off, h / 2);
  Rows buf;
  if (!buf.make(5, source)) return dst.finish(QX_QEM_ERR_NO_MEMORY);
  uint8_t *in = buf[0], *out = buf[1], *maskRow = buf[2];
  const size_t rowLength = static_cast<size_t>(w) * b;
  zel::nbr::RowProgress rep(progress, start, end, userData, (0.3 * end - start - 1) / h);
  rep.begin();
  for (int32_t y = 0; y < h; ++y) {
    if (mask)
      if (int16_t st = qxZelGetHorLine(mask, 0, w - 1, y, maskRow)) return dst.finish(st);
    qxZelGetHorLine(source, 0, w - 1, y, in);
    std::copy_n(in, rowLength, out);
    for (int32_t x = 0; x < w; ++x) {
      if (mask && maskRow[x]) continue;
      // The pixel itself is not part of the average: with dx = 4, column 10 becomes the mean of
      // columns 6 and 14, and column 2 simply takes column 6.
      const bool hasLeft = x >= dx, hasRight = x + dx <= w - 1;
      for (int c = first; c < b; ++c) {
        int sum = 0, count = 0;
        if (hasLeft) sum += in[static_cast<size_t>(x - dx) * b + c], ++count;
        if (hasRight) sum += in[static_cast<size_t>(x + dx) * b + c], ++count;
        if (count) out[static_cast<size_t>(x) * b + c] = static_cast<uint8_t>(sum / count);
      }
    }
    qxZelPutHorLine(target, 0, w - 1, y, out);
    if (int16_t st = rep.advance()) return dst.finish(st);
  }
  // An image one row high has dy = 0 and skips the second pass; the step below would otherwise
  // divide by zero.
  if (dy > 0) {
    // Rows r = p, p + dy, ... per sequence p: the copy of row r - dy as the
    // first pass left it is kept, since that row is rewritten by then.
    rep.setStep((0.7 * end - start - 1) / (static_cast<double>(dy) * (h / dy)));
    const int32_t lower = b == 1 ? 1 : 0;
    // `after` reuses the first pass's input buffer, which is no longer needed.
    uint8_t *before = buf[3], *here = buf[4], *after = in;
    for (int32_t p = 0; p < dy; ++p) {
      for (int32_t r = p; r < h; r += dy) {
        qxZelGetHorLine(target, 0, w - 1, r, here);
        // At the top of a sequence the row stands in for the missing one above, and at the bottom
        // for the missing one below.
        if (r - dy < 0) std::copy_n(here, rowLength, before);
        if (r + dy < h) qxZelGetHorLine(target, 0, w - 1, r + dy, after);
        else std::copy_n(here, rowLength, after);
        if (mask)
          if (int16_t st = qxZelGetHorLine(mask, 0, w - 1, r, maskRow)) return dst.finish(st);
        std::copy_n(here, rowLength, out);
        for (int32_t x = 0; x < w; ++x) {
          if (mask && maskRow[x]) continue;
          for (int c = first; c < b; ++c) {
            const size_t i = static_cast<size_t>(x) * b + c;
            out[i] = static_cast<uint8_t>((before[i] + after[i]) / 2);
          }
        }
        qxZelPutHorLine(target, 0, w - 1, r, out);
        // Row r as read becomes `before` for row r + dy. With dy = 4 and p = 1, row 5 is made from
        // the first-pass rows 1 and 9, although row 1 has already been rewritten in the target.
        std::swap(before, here);
        if (int16_t st = rep.advance(1.0, lower)) return dst.finish(st);
      }
    }
  }
  rep.finish();
  return 0;
}

QX_API int16_t qxQemAddNoise(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t amount,
                             int16_t density, QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  zel::qem::Destination dst(destination, source);
  if (int16_t st = zel::nbr::open(destination, source, mask, dst)) return dst.finish(st);
  QX_ZEL_TAG* target = dst.image();
  // Beyond 100 the level would leave the byte range and a row could not take
  // all its marks; both are capped at 100.
  const int32_t a = std::min(std::abs(int32_t{amount}), 100), d = std::min(std::abs(int32_t{density}), 100);
  // Without strength or density the result is a plain copy. Returning here also keeps `level`
  // above 0 for the modulo further down.
  if (a == 0 || d == 0) {
    tagRECT all{0, 0, source->width - 1, source->height - 1};
    tagPOINT origin{0, 0};
    return dst.finish(qxZelCopyRect(source, target, &all, &origin));
  }
  const int32_t w = source->width, h = source->height;
  const int b = zel::nbr::pixelBytes(source);
  const int first = b == 1 ? 0 : 1;
  // An amount of 40 gives 102. The smallest amount, 1, still gives 2.
  const int32_t level = a * 255 / 100;
  // Rounded to the nearest whole: density 5 on a width of 250 gives (1250 + 50) / 100 = 13 marks
  // per row.
  const int32_t marks = (d * w + 50) / 100;
  std::vector<uint8_t> row, maskRow;
  std::vector<int32_t> counter;
  try {
    counter.assign(static_cast<size_t>(w), 0);
  } catch (const std::bad_alloc&) {
    return dst.finish(QX_QEM_ERR_NO_MEMORY);
  }
  if (!zel::nbr::makeRow(row, source) || !zel::nbr::makeRow(maskRow, source))
    return dst.finish(QX_QEM_ERR_NO_MEMORY);
  zel::nbr::RowProgress rep(progress, start, end, userData, static_cast<double>(end - start - 1) / h);
  rep.begin();
  for (int32_t y = 0; y < h; ++y) {
    std::fill(counter.begin(), counter.end(), 0);
    if (marks > 0) {
      // `limit` is both the most marks a column may take and the base of the odds: width 10 and 3
      // marks give 4, so each visit succeeds about once in 5. It is at least 1, so the remainder 1
      // can occur and the sweeps can reach the full count.
      int32_t limit = (w + marks - 1) / marks, marked = 0;
      while (marked < marks) {
        for (int32_t x = 0; x < w && marked < marks; ++x) {
          if (counter[x] < limit && zel::rnd::next() % (limit + 1) == 1) ++counter[x], ++marked;
        }
        // After an incomplete sweep the limit is worked out from the marks still to place. As they
        // become fewer it rises, so columns that were full can take marks again.
        if (marked < marks) limit = (w + (marks - marked) - 1) / (marks - marked);
      }
    }
    qxZelGetHorLine(source, 0, w - 1, y, row.data());
    if (mask) qxZelGetHorLine(mask, 0, w - 1, y, maskRow.data());
    for (int32_t x = 0; x < w; ++x) {
      // The counter only says whether a column is hit; several marks act like one. A masked pixel
      // uses up its marks and draws no strength, so the mask affects the numbers drawn later.
      if (!counter[x] || (mask && maskRow[x])) continue;
      const int r = zel::rnd::next() % level;
      for (int c = first; c < b; ++c) {
        uint8_t& v = row[static_cast<size_t>(x) * b + c];
        // Blends towards white with the same r for all channels, so noise never darkens a sample.
        // With r = 100 and v = 50 the result is (25500 + 7750) / 255 = 130.
        v = static_cast<uint8_t>((r * 255 + (255 - r) * v) / 255);
      }
    }
    qxZelPutHorLine(target, 0, w - 1, y, row.data());
    if (int16_t st = rep.advance()) return dst.finish(st);
  }
  rep.finish();
  return 0;
}

// Replaces each inner pixel by one picked at random from the three-row window. Samples come from
// unchanged source rows, not from output already made, so a pixel cannot be carried further than
// its neighbourhood.
QX_API int16_t qxQemDiffuse(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                            QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  zel::qem::Destination dst(destination, source);
  if (int16_t st = zel::nbr::open(destination, source, mask, dst)) return dst.finish(st);
  QX_ZEL_TAG* target = dst.image();
  const int32_t w = source->width, h = source->height;
  const int b = zel::nbr::pixelBytes(source);
  const int first = b == 1 ? 0 : 1;
  Rows buf;
  if (!buf.make(5, source)) return dst.finish(QX_QEM_ERR_NO_MEMORY);
  const size_t rowLength = static_cast<size_t>(w) * b;
  uint8_t *up = buf[0], *mid = buf[1], *down = buf[2], *out = buf[3], *maskRow = buf[4];
  zel::nbr::RowProgress rep(progress, start, end, userData, static_cast<double>(end - start - 1) / h);
  rep.begin();
  qxZelGetHorLine(source, 0, w - 1, 0, mid);
  std::copy_n(mid, rowLength, up);
  for (int32_t y = 0; y < h; ++y) {
    if (y + 1 < h) qxZelGetHorLine(source, 0, w - 1, y + 1, down);
    else std::copy_n(mid, rowLength, down);
    if (mask) qxZelGetHorLine(mask, 0, w - 1, y, maskRow);
    std::copy_n(mid, rowLength, out);
    // The outermost columns keep their source pixels, so an image less than 3 pixels wide comes
    // out unchanged.
    for (int32_t x = 1; x < w - 1; ++x) {
      const int r = zel::rnd::next() % 8;  // drawn for masked pixels too
      if (mask && maskRow[x]) continue;
      // The eight equally used numbers are divided by row: 0 to 2 take the row above, 3 to 5 the
      // pixel's own and 6 to 7 the row below.
      const uint8_t* from = r < 3 ? up : r < 6 ? mid : down;
      const int k = r < 3 ? r : r < 6 ? r - 3 : r - 6;
      const int32_t col = k == 1 ? x : x + 1;
      for (int c = first; c < b; ++c) out[static_cast<size_t>(x) * b + c] = from[static_cast<size_t>(col) * b + c];
    }
    qxZelPutHorLine(target, 0, w - 1, y, out);
    if (int16_t st = rep.advance()) return dst.finish(st);
    // Moves the window down one row without copying; `down` gets the oldest buffer and is filled
    // again at the start of the next pass.
    std::swap(up, mid);
    std::swap(mid, down);
  }
  rep.finish();
  return 0;
}

QX_API int16_t qxQemMosaic(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t size,
                           QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (int16_t st = zel::nbr::checkSource(source, mask)) return st;
  // Size 0 asks for an unchanged copy. The old destination is released and its pointer cleared
  // first, because qxZelGenerate leaves it alone when it fails and the caller would be left with a
  // released record.
  if (size == 0) {
    if (!destination) return 0;
    if (*destination) qxZelRelease(*destination);
    *destination = nullptr;
    return qxZelGenerate(source, destination, nullptr);
  }
  zel::qem::Destination dst(destination, source);
  if (int16_t st = zel::nbr::open(destination, source, mask, dst)) return dst.finish(st);
  QX_ZEL_TAG* target = dst.image();
  const int32_t n = std::abs(int32_t{size});
  const int32_t w = source->width, h = source->height;
  const int b = zel::nbr::pixelBytes(source);
  const int first = b == 1 ? 0 : 1;
  // Rounded up to include a partial block at the right: width 100 with n = 16 gives 115 / 16 = 7.
  const int32_t blocks = (w + n - 1) / n;
  std::vector<uint8_t> row, maskRow;
  // One running sum per byte of a row. Adding up the n rows of a strip here means that each block
  // only has to add n columns, and no more than one image row is held at a time.
  std::vector<int64_t> columnSums;
  try {
    columnSums.assign(static_cast<size_t>(w) * b, 0);
  } catch (const std::bad_alloc&) {
    return dst.finish(QX_QEM_ERR_NO_MEMORY);
  }
  if (!zel::nbr::makeRow(row, source) || !zel::nbr::makeRow(maskRow, source))
    return dst.finish(QX_QEM_ERR_NO_MEMORY);
  zel::nbr::RowProgress rep(progress, start, end, userData, static_cast<double>(n) * (end - start - 1) / h);
  rep.begin();
  const int64_t samples = int64_t{n} * n;  // 64-bit: no block size can wrap it
  for (int32_t top = 0; top < h; top += n) {
    std::fill(columnSums.begin(), columnSums.end(), 0);
    // Rows past the last image row repeat the last row read.
    for (int32_t k = 0; k < n; ++k) {
      // With a height of 10 and n = 4, the strip at row 8 reads rows 8 and 9 and then adds row 9
      // twice more. Each block thus has n * n samples and the divisor stays right at the edges.
      if (top + k < h) {
        qxZelGetHorLine(source, 0, w - 1, top + k, row.data());
        if (mask) qxZelGetHorLine(mask, 0, w - 1, top + k, maskRow.data());
      }
      for (size_t i = 0; i < columnSums.size(); ++i) columnSums[i] += row[i];
    }
    for (int32_t j = 0; j < blocks; ++j)
      for (int c = first; c < b; ++c) {
        int64_t sum = 0;
        for (int32_t k = 0; k < n; ++k) {
          const int32_t x = std::min(j * n + k, w - 1);  // columns past the last repeat it
          sum += columnSums[static_cast<size_t>(x) * b + c];
        }
        const auto value = static_cast<uint8_t>(sum / samples);
        // The averages go back into the row buffer, which is possible because the sums already
        // hold all that is needed from the strip.
        for (int32_t x = j * n; x < std::min(j * n + n, w); ++x) row[static_cast<size_t>(x) * b + c] = value;
      }
    // All rows of a strip are the same, so one buffer is written to each of them, stopping at the
    // last image row.
    for (int32_t y = top; y < std::min(top + n, h); ++y) qxZelPutHorLine(target, 0, w - 1, y, row.data());
    if (int16_t st = rep.advance()) return dst.finish(st);
  }
  rep.finish();
  return 0;
}

// Lays a background over the whole target first and then copies the source onto it in tiles, each
// moved by a random offset. The background shows wherever no tile lands, and where tiles overlap
// the later one wins.
QX_API int16_t qxQemTile(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t background, int16_t displacement,
                         int16_t tileSize, uint8_t* colour1, uint8_t* colour2, QX_PROGRESS_PROC progress,
                         int32_t start, int32_t end, char* userData) {
  if (int16_t st = zel::nbr::checkSource(source, nullptr)) return st;
  if (!destination) return QX_QEM_ERR_NO_IMAGE;
  // A tile needs at least one pixel, and the chosen background its colour.
  if (tileSize < 1 || (background == 0 && !colour1) || (background == 1 && !colour2)) return QX_QEM_ERR_NO_TABLE;
  zel::qem::Destination dst(destination, source);
  if (int16_t st = dst.prepare()) return dst.finish(st);
  QX_ZEL_TAG* target = dst.image();
  const int32_t w = source->width, h = source->height, t = tileSize;
  // 0 and 1 fill with the first or second colour; any other value uses the source itself as the
  // background.
  if (background == 0) {
    qxZelFill(target, colour1[0], colour1[1], colour1[2], nullptr);
  } else if (background == 1) {
    qxZelFill(target, colour2[0], colour2[1], colour2[2], nullptr);
  } else {
    tagRECT all{0, 0, w - 1, h - 1};
    tagPOINT origin{0, 0};
    qxZelCopyRect(source, target, &all, &origin);
  }
  // For positive displacements the addition rounds up: 10 percent of a 25-pixel tile is 2.5, and
  // 3.4999 is cut to 3. A displacement of 0 gives 0.9999 and so 0, which switches the movement
  // off.
  const int32_t m = std::abs(static_cast<int32_t>(std::trunc(displacement * t / 100.0 + 0.9999)));
  const int32_t nx = (w + t - 1) / t, ny = (h + t - 1) / t;
  std::vector<int32_t> offsets;
  try {
    offsets.assign(static_cast<size_t>(nx) * 2, 0);
  } catch (const std::bad_alloc&) {
    return dst.finish(QX_QEM_ERR_NO_MEMORY);
  }
  // Draws twice, first for the sign and then for the distance, which is at most m - 1: with m = 3
  // the result lies between -2 and 2. Callers must test m first, as the modulo needs it to be
  // nonzero.
  auto draw = [m]() -> int32_t {
    const int32_t s = zel::rnd::next();
    const int32_t v = zel::rnd::next() % m;
    return (s % 2 == 0) ? -v : v;
  };
  zel::nbr::RowProgress rep(progress, start, end, userData, static_cast<double>(end - start - 1) / ny);
  rep.begin();
  for (int32_t ty = 0; ty < ny; ++ty) {
    // The offsets of a whole row of tiles are drawn before any is placed, so tiles skipped below
    // still use their numbers and do not shift those of the others.
    for (int32_t tx = 0; tx < nx; ++tx) {
      offsets[static_cast<size_t>(tx) * 2] = m ? draw() : 0;
      offsets[static_cast<size_t>(tx) * 2 + 1] = m ? draw() : 0;
    }
    for (int32_t tx = 0; tx < nx; ++tx) {
      const int32_t ox = offsets[static_cast<size_t>(tx) * 2], oy = offsets[static_cast<size_t>(tx) * 2 + 1];
      // Tiles moved wholly past the right or bottom edge are left out.
      if (tx * t + ox >= w || ty * t + oy >= h) continue;
      // The edges are inclusive, so t - 2 makes the tile one pixel smaller than its cell: with t =
      // 10 the first covers columns 0 to 8, and column 9 stays as a gap when nothing moves.
      tagRECT tile{tx * t, ty * t, tx * t + t - 2, ty * t + t - 2};
      tagPOINT at{tx * t + ox, ty * t + oy};
      if (tile.right < tile.left || tile.bottom < tile.top) continue;  // tiles of one pixel: gaps only
      if (tile.right == 0 && tile.bottom == 0) {
        // The masked copy reads the rectangle (0, 0, 0, 0) as "nothing"; the
        // first tile of size 2 is the single pixel (0, 0).
        uint8_t pixel[8];
        if (at.x >= 0 && at.y >= 0 && qxZelGetPixel(source, 0, 0, pixel) == 0) qxZelPutPixel(target, at.x, at.y, pixel);
        continue;
      }
      qxZelCopyMask(target, source, &at, &tile, nullptr, nullptr, 0, 0, nullptr);
    }
    if (int16_t st = rep.advance()) return dst.finish(st);
  }
  rep.finish();
  return 0;
}
