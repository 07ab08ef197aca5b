// The block memory's state and its fast path, for the library's own code.
//
// Every pixel loop of the library asks for block addresses, so the common
// case (the block asked for last, or any block already in RAM) must cost a
// few loads and stores. blockAddress() answers the most recently used block
// inline and leaves everything else to the full call.
#pragma once

#include "libs/zelcore/QxMem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zel::mem {

constexpr int32_t kBlockSize = QX_BLOCK_SIZE;
constexpr int32_t kMaxFiles = QX_MEM_MAX_FILES;
constexpr int32_t kBlocksPerFile = QX_MEM_BLOCKS_PER_FILE;
constexpr int32_t kMaxBlocks = QX_MEM_MAX_BLOCKS;
constexpr int32_t kMaxSlots = QX_MEM_MAX_SLOTS;

enum BlockState : int16_t {
  kFree = 0,       // not handed out
  kAllocated = 1,  // handed out, never written to its file
  kOnDisk = 2      // its file holds its latest evicted or directly written data
};

struct DiskBlock {
  int32_t slot = 0;  // RAM slot holding the block (1-based), 0 when not in RAM
  int16_t state = kFree;
};

// Slot buffers come in chunks of this many (2 MB, so that the system can
// back a chunk with one large page instead of 512 small ones).
constexpr int32_t kSlotsPerChunk = 16;

struct ChunkFree {
  void operator()(uint8_t* p) const;
};
using Chunk = std::unique_ptr<uint8_t, ChunkFree>;

struct MemSlot {
  uint8_t* buffer = nullptr;          // kBlockSize bytes inside a chunk
  int32_t block = 0;                  // 0 when the slot is free
  bool dirty = false;                 // differs from the block's file copy
  // A new block's bytes from here on are still to be made white (0xFF):
  // rows written whole one after another need no white under them first.
  // kBlockSize once the whole block holds what it reads as.
  int32_t whiteFrom = kBlockSize;
  int32_t newer = 0;                  // neighbours in the recency list (slot numbers)
  int32_t older = 0;
};

struct MemInfo {
  // The block answered last: the inline fast path compares against it.
  int32_t mruBlock = 0;
  MemSlot* mruSlot = nullptr;
  uint8_t* mruBuffer = nullptr;

  // Temp files: the first fileCount exist.
  FSSpec files[kMaxFiles]{};
  int16_t refNums[kMaxFiles]{};
  int32_t fileCount = 0;

  // Disk side: entry b - 1 describes block b.
  int32_t diskBlockCount = 0;
  int32_t diskFreeCount = 0;
  int32_t lowestFreeHint = 0;  // no free block lies below this index
  std::vector<DiskBlock> disk;

  // RAM side: slots 1 to slots.size(); the vector never reallocates.
  int32_t slotFreeCount = 0;
  std::vector<MemSlot> slots;
  std::vector<Chunk> chunks;           // chunk c holds slots c * kSlotsPerChunk + 1 on
  std::vector<uint64_t> freeSlotBits;  // bit s - 1 set: slot s holds no block
  int32_t newest = 0;                  // recency list, most recent first
  int32_t oldest = 0;

  // How far RAM may grow.
  int32_t ramLimit = kMaxSlots;
  int32_t freeMemBlocks = 0;     // free memory in blocks, as last measured
  int32_t createdSinceMeasure = 0;
};

// The one state of the library; null while stopped.
extern MemInfo* gGlobalMemInfo;

int16_t blockAddressSlow(int32_t block, void** address, uint16_t access, uint8_t bringIn);

inline int16_t blockAddress(int32_t block, void** address, uint16_t access, uint8_t bringIn) {
  MemInfo* m = gGlobalMemInfo;
  if (m && block == m->mruBlock && block != 0) {
    if (access == QX_MEM_WRITE || access == QX_MEM_WRITE_ALL) m->mruSlot->dirty = true;
    if (address) *address = m->mruBuffer;
    return QX_OK;
  }
  return blockAddressSlow(block, address, access, bringIn);
}

int16_t blockAddressToWriteSlow(int32_t block, int32_t offset, int32_t length, void** address);

// The address of a block for a caller that writes every byte from `offset`
// to `offset + length` before the block is asked for again: a new block's
// bytes there are not made white first. Every other byte reads as
// blockAddress leaves it. The block is marked changed.
inline int16_t blockAddressToWrite(int32_t block, int32_t offset, int32_t length, void** address) {
  MemInfo* m = gGlobalMemInfo;
  if (m && block == m->mruBlock && block != 0) {
    m->mruSlot->dirty = true;
    if (address) *address = m->mruBuffer;
    return QX_OK;
  }
  return blockAddressToWriteSlow(block, offset, length, address);
}

inline bool started() { return gGlobalMemInfo != nullptr; }

}  // namespace zel::mem
