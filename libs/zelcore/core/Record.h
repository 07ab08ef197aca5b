// Helpers on image records for the library's own code: the geometry of a
// mode and size, and the address of a stored row in RAM.
#pragma once

#include "libs/zelcore/QxTypes.h"
#include "libs/zelcore/memory/BlockMemory.h"

#include <cstdint>

namespace zel {

// Bits per stored pixel of a mode; 0 for a mode outside 1 to 11.
inline int bitsPerPixel(int16_t mode) {
  static constexpr int kBits[] = {0, 1, 8, 8, 8, 8, 32, 32, 32, 32, 48, 16};
  return mode >= QX_MODE_FIRST && mode <= QX_MODE_LAST ? kBits[mode] : 0;
}

// Whether the mode's records carry a palette (fewer than 32 bits a pixel).
inline bool modeHasPalette(int16_t mode) { return (mode >= 1 && mode <= 5) || mode == 11; }

struct Geometry {
  int32_t rowBytes = 0;
  int32_t rowsPerBlock = 0;
  int32_t blockCount = 0;
};

// The stored layout of an image; a status when the size cannot be stored
// (2003 bad mode, 2007 too wide, 2008 a side below 1).
int16_t geometryOf(int16_t mode, int32_t width, int32_t height, Geometry* out);

inline bool hasBlocks(const QX_ZEL_TAG* image) {
  return image && image->blockTable && image->blockCount > 0 && image->rowsPerBlock > 0;
}

// Address of stored row y (0 <= y < height, the caller checks) in RAM. With
// `write` the row's block is marked changed. The address is valid until the
// next block is asked for.
inline int16_t rowAddress(const QX_ZEL_TAG* image, int32_t y, bool write, uint8_t** row) {
  void* block = nullptr;
  int16_t st = mem::blockAddress(image->blockTable[y / image->rowsPerBlock], &block,
                                 write ? QX_MEM_WRITE : QX_MEM_READ, 1);
  if (st != QX_OK) return st;
  *row = static_cast<uint8_t*>(block) + static_cast<int64_t>(y % image->rowsPerBlock) * image->rowBytes;
  return QX_OK;
}

// rowAddress for a caller that writes bytes `from` to `from + count` of
// stored row y before the next block is asked for (mem::blockAddressToWrite):
// a new block is not made white under them first.
inline int16_t rowAddressToWrite(const QX_ZEL_TAG* image, int32_t y, int64_t from, int64_t count, uint8_t** row) {
  const int64_t offset = static_cast<int64_t>(y % image->rowsPerBlock) * image->rowBytes;
  void* block = nullptr;
  int16_t st = mem::blockAddressToWrite(image->blockTable[y / image->rowsPerBlock],
                                        static_cast<int32_t>(offset + from), static_cast<int32_t>(count), &block);
  if (st != QX_OK) return st;
  *row = static_cast<uint8_t*>(block) + offset;
  return QX_OK;
}

// Copies `count` bits starting at bit `from` of `src` (most significant bit
// first) to the start of `dst`; the bits of dst's last byte past `count`
// keep their value.
void copyBits(const uint8_t* src, int64_t from, int64_t count, uint8_t* dst);

}  // namespace zel
