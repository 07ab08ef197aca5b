// Image records: creation, release, copies of a rectangle or of the whole.
#include "libs/zelcore/core/Record.h"

#include "libs/zelcore/QxMem.h"
#include "libs/zelcore/QxZel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace zel {

// The tests run in a fixed order, so a width beyond the limit is answered as too wide even when
// the mode is bad as well. `out` is written only once every test has passed, so after an error it
// holds what it held before.
int16_t geometryOf(int16_t mode, int32_t width, int32_t height, Geometry* out) {
  if (width > QX_MAX_WIDTH) return QX_ZEL_ERR_TOO_WIDE;
  const int bits = bitsPerPixel(mode);
  if (!bits) return QX_ZEL_ERR_BAD_MODE;
  // A side below 1 would leave the record without rows (and divide by zero).
  if (width < 1 || height < 1) return QX_ZEL_ERR_OUTSIDE;
  // Rows are padded to whole 32-bit words: 33 pixels at 1 bit give (33 + 31) / 32 * 4 = 8 bytes.
  // The product is taken in 64 bits so that it cannot overflow before the block size is tested.
  const int64_t rowBytes = (int64_t{bits} * width + 31) / 32 * 4;
  if (rowBytes > QX_BLOCK_SIZE) return QX_ZEL_ERR_TOO_WIDE;  // a row must fit into one block
  // Only whole rows go into a block. This is what lets rowAddress find a row with one division and
  // one remainder. The test above guarantees at least 1 here, so the next division is defined.
  const int64_t rowsPerBlock = QX_BLOCK_SIZE / rowBytes;
  out->rowBytes = static_cast<int32_t>(rowBytes);
  out->rowsPerBlock = static_cast<int32_t>(rowsPerBlock);
  // Rounded up, since the last block may be partly filled: with 10 rows per block, a height of 21
  // needs (21 + 9) / 10 = 3 blocks.
  out->blockCount = static_cast<int32_t>((int64_t{height} + rowsPerBlock - 1) / rowsPerBlock);
  return QX_OK;
}

void copyBits(const uint8_t* src, int64_t from, int64_t count, uint8_t* dst) {
  if (count <= 0) return;
  const uint8_t* s = src + from / 8;
  const int shift = static_cast<int>(from % 8);
  const int64_t whole = count / 8;
  // The byte-aligned case is separate because the shifted loop would read s[i + 1], one byte past
  // the bits asked for, and take nothing from it.
  if (shift == 0) {
    std::memcpy(dst, s, static_cast<std::size_t>(whole));
  } else {
    // Each output byte joins two source bytes: at shift 3 it takes the low 5 bits of s[i] and the
    // top 3 of s[i + 1]. Both hold bits inside the requested range, so nothing beyond it is read.
    for (int64_t i = 0; i < whole; ++i)
      dst[i] = static_cast<uint8_t>((s[i] << shift) | (s[i + 1] >> (8 - shift)));
  }
  const int rest = static_cast<int>(count % 8);
  if (rest) {
    // The last bits: read only the source bytes that hold them.
    const int64_t firstBit = from + whole * 8;
    uint8_t v = 0;
    for (int b = 0; b < rest; ++b) {
      const int64_t bit = firstBit + b;
      if (src[bit / 8] & (0x80 >> (bit % 8))) v = static_cast<uint8_t>(v | (0x80 >> b));
    }
    // With 3 bits left over, `keep` is 0x1F: the top three bits of the last byte come from the
    // source and the low five stay as they were in dst.
    const uint8_t keep = static_cast<uint8_t>(0xFF >> rest);
    dst[whole] = static_cast<uint8_t>((dst[whole] & keep) | v);
  }
}

}  // namespace zel

using namespace zel;

// A null `bits` turns the call into a plain test of whether the mode is valid.
QX_API int16_t qxZelGetBitCountByType(int16_t mode, uint16_t* bits) {
  const int b = bitsPerPixel(mode);
  if (!b) return QX_ZEL_ERR_BAD_MODE;
  if (bits) *bits = static_cast<uint16_t>(b);
  return QX_OK;
}

// Builds the record in steps and gives it to the caller through `out` only when all of them
// worked; after an error *out is unchanged and what had been allocated is released. The new record
// then belongs to the caller, who ends it with qxZelRelease.
QX_API int16_t qxZelCreate(QX_ZEL_TAG** out, int16_t mode, int32_t width, int32_t height, int32_t xResolution,
                           int32_t yResolution, QX_PALETTE_TAG* palette) {
  if (!out) return QX_ZEL_ERR_NULL_ARG;
  Geometry g;
  if (int16_t st = geometryOf(mode, width, height, &g)) return st;
  int32_t* table = nullptr;
  if (int16_t st = qxMemBlockAlloc(g.blockCount, &table)) return st;
  // The zeroed record matters: maskLink and palette start as null, so qxZelRelease can be called
  // on it before every field has been set.
  auto* image = static_cast<QX_ZEL_TAG*>(std::calloc(1, sizeof(QX_ZEL_TAG)));
  if (!image) {
    qxMemBlockFree(g.blockCount, table);
    return QX_ZEL_ERR_NO_MEMORY;
  }
  image->mode = mode;
  image->width = width;
  image->height = height;
  image->xResolution = xResolution;
  image->yResolution = yResolution;
  image->rowBytes = g.rowBytes;
  image->blockCount = g.blockCount;
  image->rowsPerBlock = g.rowsPerBlock;
  image->blockTable = table;
  if (modeHasPalette(mode)) {
    int16_t st = palette ? qxZelGeneralPal(mode, palette, &image->palette) : qxZelCreateStdPal(mode, &image->palette);
    if (st != QX_OK) {
      // The block table is already in the record at this point, so one release gives back both.
      // Freeing only the record would leak the blocks.
      qxZelRelease(image);
      return st;
    }
  }
  *out = image;
  return QX_OK;
}

// Releases a linked mask record too, so a mask must not be released separately or shared between
// two records that are both released. The caller's pointer is dangling afterwards.
QX_API int16_t qxZelRelease(QX_ZEL_TAG* image) {
  if (!image) return QX_OK;
  // A record linked to itself would otherwise recurse without end.
  if (image->maskLink && image->maskLink != image) qxZelRelease(image->maskLink);
  if (image->blockTable && qxMemBlockFree(image->blockCount, image->blockTable) == QX_MEM_ERR_NOT_STARTED)
    std::free(image->blockTable);  // the blocks went with the library; the table is still ours
  qxZelReleasePal(image->palette);
  std::free(image);
  return QX_OK;
}

namespace {

// Copies the inclusive rectangle r of `source` into `dst`, row by row in
// stored form. A row buffer sits between the two records: bringing the
// destination's block into RAM may push the source's out.
int16_t copyRows(const QX_ZEL_TAG* source, const tagRECT& r, QX_ZEL_TAG* dst) {
  std::vector<uint8_t> row;
  try {
    row.resize(static_cast<std::size_t>(dst->rowBytes));
  } catch (const std::bad_alloc&) {
    return QX_ZEL_ERR_NO_MEMORY;
  }
  // Only 1-bit rows can start in the middle of a byte and need copyBits. The other modes use whole
  // bytes per pixel: at 48 bits, left = 5 starts at byte 5 * 48 / 8 = 30.
  const int bits = bitsPerPixel(source->mode);
  const int64_t count = int64_t{r.right} - r.left + 1;
  for (int32_t y = 0; y < dst->height; ++y) {
    uint8_t* src = nullptr;
    if (int16_t st = rowAddress(source, r.top + y, false, &src)) return st;
    if (bits == 1) copyBits(src, r.left, count, row.data());
    else std::memcpy(row.data(), src + int64_t{r.left} * bits / 8, static_cast<std::size_t>(count * bits / 8));
    uint8_t* to = nullptr;
    if (int16_t st = rowAddress(dst, y, true, &to)) return st;
    if (bits == 1) copyBits(row.data(), 0, count, to);
    else std::memcpy(to, row.data(), static_cast<std::size_t>(count * bits / 8));
  }
  return QX_OK;
}

}  // namespace

// Copies a rectangle with inclusive edges, or the whole image for a null `rect`, into a new
// record. With a null `out` the copy is made and released again, and only the status comes back.
QX_API int16_t qxZelGenerate(QX_ZEL_TAG* source, QX_ZEL_TAG** out, tagRECT* rect) {
  if (!hasBlocks(source) || !bitsPerPixel(source->mode)) return QX_ZEL_ERR_NO_IMAGE;
  tagRECT r = rect ? *rect : tagRECT{0, 0, source->width - 1, source->height - 1};
  // The rectangle is cut to the image in a local copy, so the caller's is not changed. One that
  // lies wholly outside ends with left > right or top > bottom and is answered as empty.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, source->width - 1);
  r.bottom = std::min(r.bottom, source->height - 1);
  if (r.left > r.right || r.top > r.bottom) return QX_ZEL_ERR_EMPTY;
  QX_ZEL_TAG* copy = nullptr;
  if (int16_t st = qxZelCreate(&copy, source->mode, r.right - r.left + 1, r.bottom - r.top + 1, source->xResolution,
                               source->yResolution, source->palette))
    return st;
  // A row that cannot be copied fails the whole copy rather than leaving a
  // partly white image behind a success.
  int16_t st = copyRows(source, r, copy);
  // The mask is cut with the same clipped rectangle, which keeps it aligned with the copy. The
  // inner call clips again to the mask's own size, so a mask that does not reach the rectangle
  // fails the whole copy.
  if (st == QX_OK && source->maskLink) st = qxZelGenerate(source->maskLink, &copy->maskLink, &r);
  if (st != QX_OK || !out) {
    qxZelRelease(copy);
    return st;
  }
  *out = copy;
  return QX_OK;
}

// Copies whole blocks as stored, without looking at rows or pixels; this works because mode and
// size are the same, so both records have the same layout. The mask link is not followed, and the
// new record's stays null.
QX_API int16_t qxZelCopy(QX_ZEL_TAG* source, QX_ZEL_TAG** out) {
  if (!hasBlocks(source)) return QX_ZEL_ERR_NO_IMAGE;
  QX_ZEL_TAG* copy = nullptr;
  if (int16_t st = qxZelCreate(&copy, source->mode, source->width, source->height, source->xResolution,
                               source->yResolution, source->palette))
    return st;
  std::vector<int32_t> later;
  std::unique_ptr<uint8_t[]> buffer;
  try {
    // The room is reserved here, so push_back in the loop below cannot run out of memory while the
    // copy is still unowned.
    later.reserve(static_cast<std::size_t>(source->blockCount));
    buffer = std::make_unique_for_overwrite<uint8_t[]>(QX_BLOCK_SIZE);
  } catch (const std::bad_alloc&) {
    qxZelRelease(copy);
    return QX_ZEL_ERR_NO_MEMORY;
  }
  // Blocks already in RAM first, so that bringing in the others does not
  // push them out before they are copied.
  const int32_t blocks = std::min(source->blockCount, copy->blockCount);
  for (int32_t i = 0; i < blocks; ++i) {
    void* address = nullptr;
    int16_t st = qxMemGetBlockAddress(source->blockTable[i], &address, QX_MEM_READ, 0);
    if (st == QX_MEM_ERR_NOT_RESIDENT) {
      later.push_back(i);
    } else if (st == QX_OK) {
      // The block goes through a private buffer because storing into the copy asks for another
      // block, after which `address` may no longer hold the source's data.
      std::memcpy(buffer.get(), address, QX_BLOCK_SIZE);
      qxMemPutBlock(copy->blockTable[i], 0, QX_BLOCK_SIZE, buffer.get());
    }
  }
  for (int32_t i : later)
    if (qxMemGetBlock(source->blockTable[i], 0, QX_BLOCK_SIZE, buffer.get()) == QX_OK)
      qxMemPutBlock(copy->blockTable[i], 0, QX_BLOCK_SIZE, buffer.get());
  if (out) *out = copy;
  else qxZelRelease(copy);
  return QX_OK;
}
