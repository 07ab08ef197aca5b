// Blocks of 128 KB handed out by number, held in RAM slots and paged to temp
// files, least recently used first.
#include "libs/zelcore/memory/BlockMemory.h"

#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/util/FileRefs.h"
#include "libs/zelcore/util/FilePath.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

namespace zel::mem {

MemInfo* gGlobalMemInfo = nullptr;

namespace {

// Chunks given back are kept, up to this many, for the next manager of the
// process: a program that starts and stops the library around every page
// (the recognition engine does) finds its chunks mapped already instead of
// having the system clear tens of megabytes of fresh memory for each page.
// Up to 128 MB (64 chunks of 2 MB): a colour A4 page at 300 dpi takes 35 MB
// a copy, and turning it upright holds the page, its turned copy and then
// the page read back, which 48 MB of spares left to be cleared anew for
// every page. Address-checked builds give every chunk back, so that they
// still see a use after the end.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kSpareChunks = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr std::size_t kSpareChunks = 0;
#else
constexpr std::size_t kSpareChunks = 64;
#endif
#else
constexpr std::size_t kSpareChunks = 64;
#endif

// Never destroyed: a manager may still be stopped by another object's
// destructor at exit.
struct Spares {
  std::mutex lock;
  std::vector<uint8_t*> chunks;
};
Spares& spares() {
  static Spares* kept = new Spares;
  return *kept;
}

uint8_t* spareChunk() {
  Spares& s = spares();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.chunks.empty()) return nullptr;
  uint8_t* chunk = s.chunks.back();
  s.chunks.pop_back();
  return chunk;
}

}  // namespace

void ChunkFree::operator()(uint8_t* p) const {
  if (!p) return;
  if (kSpareChunks > 0) {
    Spares& s = spares();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.chunks.size() < kSpareChunks) {
      try {
        s.chunks.push_back(p);
        return;
      } catch (const std::bad_alloc&) {
      }
    }
  }
  std::free(p);
}

namespace {

// Owns the state that gGlobalMemInfo points at.
std::unique_ptr<MemInfo> gMemOwner;

// RAM keeps growing while more than this much memory (in blocks) is free.
constexpr int32_t kPlentyOfMemory = 64;
// Free memory is measured again after this many new slots.
constexpr int32_t kMeasureEvery = 64;
constexpr int32_t kMinDefaultSlots = 16;

const uint8_t* whiteBlock() {
  static const auto* block = [] {
    static uint8_t bytes[kBlockSize];
    std::memset(bytes, 0xFF, sizeof bytes);
    return bytes;
  }();
  return block;
}

int32_t measureFreeMemBlocks() {
  uint32_t bytes = 0;
  if (!qxUtilGetMemFreeSpace(&bytes)) return 0;
  return static_cast<int32_t>(bytes / kBlockSize);
}

// The RAM budget: ZELCORE_RAM_SLOTS when set, else half the memory available now.
int32_t ramBudget(int32_t freeBlocks) {
  if (const char* env = std::getenv("ZELCORE_RAM_SLOTS"); env && *env) {
    char* end = nullptr;
    long v = std::strtol(env, &end, 10);
    if (end && *end == 0 && v >= 1 && v <= kMaxSlots) return static_cast<int32_t>(v);
  }
  return std::clamp(freeBlocks / 2, kMinDefaultSlots, kMaxSlots);
}

MemSlot& slotAt(MemInfo& m, int32_t s) { return m.slots[static_cast<std::size_t>(s) - 1]; }

void markFree(MemInfo& m, int32_t s, bool free) {
  uint64_t bit = uint64_t{1} << ((s - 1) % 64);
  auto& word = m.freeSlotBits[static_cast<std::size_t>(s - 1) / 64];
  word = free ? (word | bit) : (word & ~bit);
}

int32_t lowestFreeSlot(const MemInfo& m) {
  std::size_t words = (m.slots.size() + 63) / 64;
  for (std::size_t w = 0; w < words; ++w)
    if (m.freeSlotBits[w]) return static_cast<int32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(m.freeSlotBits[w])) + 1);
  return 0;
}

void unlinkRecent(MemInfo& m, int32_t s) {
  MemSlot& sl = slotAt(m, s);
  if (sl.newer) slotAt(m, sl.newer).older = sl.older;
  else m.newest = sl.older;
  if (sl.older) slotAt(m, sl.older).newer = sl.newer;
  else m.oldest = sl.newer;
  sl.newer = sl.older = 0;
}

void pushNewest(MemInfo& m, int32_t s) {
  MemSlot& sl = slotAt(m, s);
  sl.newer = 0;
  sl.older = m.newest;
  if (m.newest) slotAt(m, m.newest).newer = s;
  m.newest = s;
  if (!m.oldest) m.oldest = s;
}

// The bytes of a new block not yet written made white: it then holds what
// it reads as.
void whitenRest(MemSlot& sl) {
  if (sl.whiteFrom >= kBlockSize) return;
  std::memset(sl.buffer + sl.whiteFrom, 0xFF, static_cast<std::size_t>(kBlockSize - sl.whiteFrom));
  sl.whiteFrom = kBlockSize;
}

// A block still partly to be made white is never the one the inline fast
// path answers: its callers get the whole block.
void touch(MemInfo& m, int32_t s) {
  if (m.newest != s) {
    unlinkRecent(m, s);
    pushNewest(m, s);
  }
  MemSlot& sl = slotAt(m, s);
  const bool whole = sl.whiteFrom >= kBlockSize;
  m.mruBlock = whole ? sl.block : 0;
  m.mruSlot = whole ? &sl : nullptr;
  m.mruBuffer = whole ? sl.buffer : nullptr;
}

// Takes the block out of its slot without writing it.
void detach(MemInfo& m, int32_t s) {
  MemSlot& sl = slotAt(m, s);
  if (m.mruSlot == &sl) {
    m.mruBlock = 0;
    m.mruSlot = nullptr;
    m.mruBuffer = nullptr;
  }
  unlinkRecent(m, s);
  m.disk[static_cast<std::size_t>(sl.block) - 1].slot = 0;
  sl.block = 0;
  sl.dirty = false;
  sl.whiteFrom = kBlockSize;
  ++m.slotFreeCount;
  markFree(m, s, true);
}

int16_t fileOf(const MemInfo& m, int32_t block, int64_t* position) {
  int32_t f = (block - 1) / kBlocksPerFile;
  *position = int64_t{(block - 1) % kBlocksPerFile} * kBlockSize;
  return f < m.fileCount ? m.refNums[f] : 0;
}

bool readFromFile(const MemInfo& m, int32_t block, int64_t offset, std::size_t count, void* buffer) {
  int64_t pos = 0;
  int16_t ref = fileOf(m, block, &pos);
  return ref > 0 && util::readAt(ref, pos + offset, count, buffer);
}

bool writeToFile(MemInfo& m, int32_t block, int64_t offset, std::size_t count, const void* data) {
  int64_t pos = 0;
  int16_t ref = fileOf(m, block, &pos);
  if (ref <= 0 || !util::writeAt(ref, pos + offset, count, data)) return false;
  m.disk[static_cast<std::size_t>(block) - 1].state = kOnDisk;
  return true;
}

bool mayGrowRam(MemInfo& m) {
  int32_t count = static_cast<int32_t>(m.slots.size());
  if (count >= m.ramLimit || count >= kMaxSlots) return false;
  if (m.createdSinceMeasure >= kMeasureEvery || m.freeMemBlocks <= kPlentyOfMemory) {
    m.freeMemBlocks = measureFreeMemBlocks();
    m.createdSinceMeasure = 0;
  }
  return count <= m.freeMemBlocks / 2 || m.freeMemBlocks > kPlentyOfMemory;
}

// A new slot at the end of the table; 0 when its buffer cannot be had.
int32_t newSlot(MemInfo& m) {
  const std::size_t index = m.slots.size();
  const std::size_t chunk = index / kSlotsPerChunk;
  if (chunk == m.chunks.size()) {
    constexpr std::size_t kChunkBytes = std::size_t{kBlockSize} * kSlotsPerChunk;
    Chunk c(spareChunk());
    if (!c) {
      c.reset(static_cast<uint8_t*>(std::aligned_alloc(kChunkBytes, kChunkBytes)));
      if (!c) return 0;
      ::madvise(c.get(), kChunkBytes, MADV_HUGEPAGE);  // a hint; refused is fine
    }
    m.chunks.push_back(std::move(c));
  }
  m.slots.emplace_back();
  m.slots.back().buffer = m.chunks[chunk].get() + (index % kSlotsPerChunk) * std::size_t{kBlockSize};
  int32_t s = static_cast<int32_t>(m.slots.size());
  ++m.slotFreeCount;
  markFree(m, s, true);
  ++m.createdSinceMeasure;
  return s;
}

// Brings block b into a RAM slot: a free slot, else a new one while memory
// allows, else the least recently used one (written out first when changed).
// A new block is made white, or with `whiteLater` only as its bytes come to
// be read or passed over (whitenRest, blockAddressToWriteSlow).
int16_t attach(MemInfo& m, int32_t b, bool whiteLater = false) {
  if (b < 1 || b > m.diskBlockCount) return QX_MEM_ERR_BAD_RANGE;
  int32_t s = m.slotFreeCount > 0 ? lowestFreeSlot(m) : 0;
  if (!s && mayGrowRam(m)) s = newSlot(m);
  if (!s) s = m.oldest;
  if (!s) return QX_MEM_ERR_NO_MEMORY;
  MemSlot& sl = slotAt(m, s);
  if (sl.block) {
    whitenRest(sl);
    if (sl.dirty && !writeToFile(m, sl.block, 0, kBlockSize, sl.buffer)) return QX_MEM_ERR_FILE_IO;
    detach(m, s);
  }
  DiskBlock& d = m.disk[static_cast<std::size_t>(b) - 1];
  if (d.state == kOnDisk) {
    if (!readFromFile(m, b, 0, kBlockSize, sl.buffer)) return QX_MEM_ERR_FILE_IO;
    sl.dirty = false;
  } else {
    sl.whiteFrom = 0;
    if (!whiteLater) whitenRest(sl);
    sl.dirty = true;
  }
  sl.block = b;
  d.slot = s;
  --m.slotFreeCount;
  markFree(m, s, false);
  pushNewest(m, s);
  touch(m, s);
  return QX_OK;
}

// Bytes of a block that its caller writes whole.
struct WrittenSpan {
  int32_t offset = 0, length = 0;
};

// The resident slot of block b after the slot checks, or a status. The
// block holds what it reads as, or with `written` whatever else the caller
// will read (the bytes before the span white, the span left to the caller).
int16_t residentSlot(MemInfo& m, int32_t b, uint8_t bringIn, int32_t* slot, const WrittenSpan* written = nullptr) {
  if (b < 1 || b > m.diskBlockCount || m.disk[static_cast<std::size_t>(b) - 1].state == kFree)
    return QX_MEM_ERR_BAD_BLOCK;
  DiskBlock& d = m.disk[static_cast<std::size_t>(b) - 1];
  if (!d.slot) {
    if (bringIn != 1) return QX_MEM_ERR_NOT_RESIDENT;
    if (int16_t st = attach(m, b, written != nullptr)) return st;
  }
  int32_t s = d.slot;
  if (s < 1 || s > static_cast<int32_t>(m.slots.size())) return QX_MEM_ERR_BAD_SLOT;
  MemSlot& sl = slotAt(m, s);
  if (sl.block != b) return QX_MEM_ERR_SLOT_MISMATCH;
  if (written && sl.whiteFrom < kBlockSize && written->offset >= 0 && written->length >= 0 &&
      written->offset <= kBlockSize - written->length) {
    // What lies between the bytes written so far and the span is made white
    // now; the span is the caller's to write.
    if (written->offset > sl.whiteFrom) {
      std::memset(sl.buffer + sl.whiteFrom, 0xFF, static_cast<std::size_t>(written->offset - sl.whiteFrom));
      sl.whiteFrom = written->offset;
    }
    sl.whiteFrom = std::max(sl.whiteFrom, written->offset + written->length);
  } else {
    whitenRest(sl);
  }
  touch(m, s);
  *slot = s;
  return QX_OK;
}

void destroyTrailingFreeSlots(MemInfo& m) {
  while (!m.slots.empty() && m.slots.back().block == 0) {
    markFree(m, static_cast<int32_t>(m.slots.size()), false);
    m.slots.pop_back();
    --m.slotFreeCount;
    if (m.slots.size() % kSlotsPerChunk == 0 && m.chunks.size() > m.slots.size() / kSlotsPerChunk)
      m.chunks.pop_back();
  }
}

// Closes and deletes temp file f; false when it is still there afterwards.
bool deleteTempFile(MemInfo& m, int32_t f) {
  qxUtilDeleteFile(&m.files[f], m.refNums[f]);
  m.refNums[f] = 0;
  return ::access(m.files[f].path, F_OK) != 0;
}

// Sets the temp files to hold exactly `count` blocks: later files go, the
// last one is cut or lengthened to its share.
int16_t setDiskExtent(MemInfo& m, int32_t count) {
  int16_t status = QX_OK;
  int32_t files = (count + kBlocksPerFile - 1) / kBlocksPerFile;
  while (m.fileCount > files) {
    if (!deleteTempFile(m, m.fileCount - 1)) status = QX_MEM_ERR_BAD_SLOT;
    --m.fileCount;
  }
  if (files > 0) util::setLength(m.refNums[files - 1], int64_t{count - (files - 1) * kBlocksPerFile} * kBlockSize);
  return status;
}

// Free blocks never stay at the end of the temp files.
int16_t trimDiskEnd(MemInfo& m) {
  int32_t count = m.diskBlockCount;
  while (count > 0 && m.disk[static_cast<std::size_t>(count) - 1].state == kFree) --count;
  if (count == m.diskBlockCount) return QX_OK;
  m.diskFreeCount -= m.diskBlockCount - count;
  m.diskBlockCount = count;
  m.lowestFreeHint = std::min(m.lowestFreeHint, count);
  return setDiskExtent(m, count);
}

// Makes room for `need` more blocks at the end of the temp files. On failure
// the files are as they were.
int16_t growDisk(MemInfo& m, int32_t need) {
  const int32_t oldCount = m.diskBlockCount, oldFiles = m.fileCount;
  const int32_t total = oldCount + need;
  const int32_t filesNeeded = (total + kBlocksPerFile - 1) / kBlocksPerFile;
  auto undo = [&](int16_t status) {
    while (m.fileCount > oldFiles) {
      deleteTempFile(m, m.fileCount - 1);
      --m.fileCount;
    }
    setDiskExtent(m, oldCount);
    return status;
  };
  if (filesNeeded <= m.fileCount) {
    if (!qxUtilExpandFile(m.refNums[m.fileCount - 1], need * kBlockSize)) return undo(QX_MEM_ERR_FILE_GROW);
  } else {
    if (m.fileCount > 0 && oldCount % kBlocksPerFile != 0) {
      int32_t fill = kBlocksPerFile - oldCount % kBlocksPerFile;
      if (!qxUtilExpandFile(m.refNums[m.fileCount - 1], fill * kBlockSize)) return undo(QX_MEM_ERR_FILE_GROW);
    }
    for (int32_t f = m.fileCount; f < filesNeeded; ++f) {
      int32_t blocks = total >= kBlocksPerFile * (f + 1) ? kBlocksPerFile : total - kBlocksPerFile * f;
      int16_t ref = 0;
      if (!qxUtilCreateFile(&m.files[f], blocks * kBlockSize, &ref)) return undo(QX_MEM_ERR_FILE_CREATE);
      m.refNums[f] = ref;
      ++m.fileCount;
    }
  }
  m.diskBlockCount = total;
  m.diskFreeCount += need;
  return QX_OK;
}

}  // namespace

int16_t blockAddressToWriteSlow(int32_t block, int32_t offset, int32_t length, void** address) {
  MemInfo* m = gGlobalMemInfo;
  if (!m) return QX_MEM_ERR_NOT_STARTED;
  int32_t s = 0;
  const WrittenSpan written{offset, length};
  if (int16_t st = residentSlot(*m, block, 1, &s, &written)) return st;
  MemSlot& sl = slotAt(*m, s);
  sl.dirty = true;
  if (address) *address = sl.buffer;
  return QX_OK;
}

int16_t blockAddressSlow(int32_t block, void** address, uint16_t access, uint8_t bringIn) {
  MemInfo* m = gGlobalMemInfo;
  if (!m) return QX_MEM_ERR_NOT_STARTED;
  int32_t s = 0;
  if (int16_t st = residentSlot(*m, block, bringIn, &s)) return st;
  MemSlot& sl = slotAt(*m, s);
  if (access == QX_MEM_WRITE || access == QX_MEM_WRITE_ALL) sl.dirty = true;
  if (address) *address = sl.buffer;
  return QX_OK;
}

}  // namespace zel::mem

using namespace zel::mem;

QX_API int16_t qxMemInit(FSSpec* folder) {
  if (gGlobalMemInfo) return QX_MEM_ERR_STARTED;
  std::unique_ptr<MemInfo> m;
  try {
    m = std::make_unique<MemInfo>();
    m->slots.reserve(kMaxSlots);
    m->chunks.reserve(kMaxSlots / kSlotsPerChunk);
    m->freeSlotBits.assign(kMaxSlots / 64, 0);
  } catch (const std::bad_alloc&) {
    return QX_MEM_ERR_NO_MEMORY;
  }
  if (!qxUtilGetTempFiles(m->files, kMaxFiles, folder)) return QX_MEM_ERR_FILE_IO;
  try {
    m->disk.assign(kMaxBlocks, DiskBlock{});
  } catch (const std::bad_alloc&) {
    return QX_MEM_ERR_NO_MEMORY;
  }
  m->freeMemBlocks = measureFreeMemBlocks();
  m->ramLimit = ramBudget(m->freeMemBlocks);
  gMemOwner = std::move(m);
  gGlobalMemInfo = gMemOwner.get();
  return QX_OK;
}

QX_API int16_t qxMemTerm(void) {
  MemInfo* m = gGlobalMemInfo;
  if (!m) return QX_MEM_ERR_NOT_STARTED;
  m->mruBlock = 0;
  m->mruSlot = nullptr;
  m->mruBuffer = nullptr;
  m->slots.clear();
  m->chunks.clear();
  std::fill(m->freeSlotBits.begin(), m->freeSlotBits.end(), 0);
  m->slotFreeCount = m->newest = m->oldest = 0;
  int16_t status = QX_OK;
  for (int32_t f = 0; f < m->fileCount; ++f)
    if (!deleteTempFile(*m, f)) status = QX_MEM_ERR_BAD_SLOT;
  m->fileCount = 0;
  m->diskBlockCount = m->diskFreeCount = m->lowestFreeHint = 0;
  if (status != QX_OK) {
    // The manager stays started, empty, and usable.
    std::fill(m->disk.begin(), m->disk.end(), DiskBlock{});
    return status;
  }
  gGlobalMemInfo = nullptr;
  gMemOwner.reset();
  return QX_OK;
}

QX_API int16_t qxMemBlockAlloc(int32_t count, int32_t** table) {
  MemInfo* m = gGlobalMemInfo;
  if (!m) return QX_MEM_ERR_NOT_STARTED;
  if (!table) return QX_MEM_ERR_NULL_DATA;
  // Refuse what can never fit before anything is taken.
  if (count < 0 || count > m->diskFreeCount + (kMaxBlocks - m->diskBlockCount)) return QX_MEM_ERR_FILE_GROW;
  if (count > m->diskFreeCount)
    if (int16_t st = growDisk(*m, count - m->diskFreeCount)) return st;
  auto* numbers = static_cast<int32_t*>(std::calloc(static_cast<std::size_t>(std::max(count, 1)), sizeof(int32_t)));
  if (!numbers) {
    trimDiskEnd(*m);
    return QX_MEM_ERR_NO_MEMORY;
  }
  int32_t taken = 0;
  int32_t i = m->lowestFreeHint;
  for (; taken < count && i < m->diskBlockCount; ++i) {
    DiskBlock& d = m->disk[static_cast<std::size_t>(i)];
    if (d.state != kFree) continue;
    d.state = kAllocated;
    d.slot = 0;
    numbers[taken++] = i + 1;
  }
  m->lowestFreeHint = i;
  m->diskFreeCount -= taken;
  *table = numbers;
  return QX_OK;
}

QX_API int16_t qxMemBlockFree(int32_t count, int32_t* table) {
  MemInfo* m = gGlobalMemInfo;
  if (!m) return QX_MEM_ERR_NOT_STARTED;
  if (!table || count <= 0) return QX_OK;
  int16_t status = QX_OK;
  for (int32_t i = 0; i < count; ++i) {
    int32_t b = table[i];
    if (b < 1 || b > m->diskBlockCount) {
      status = QX_MEM_ERR_BAD_RANGE;
      continue;
    }
    DiskBlock& d = m->disk[static_cast<std::size_t>(b) - 1];
    if (d.state == kFree) {  // freed twice: counting it again would corrupt the counts
      status = QX_MEM_ERR_BAD_BLOCK;
      continue;
    }
    if (d.slot) {
      if (d.slot < 1 || d.slot > static_cast<int32_t>(m->slots.size())) status = QX_MEM_ERR_BAD_SLOT;
      else if (slotAt(*m, d.slot).block != b) status = QX_MEM_ERR_SLOT_MISMATCH;
      else detach(*m, d.slot);  // changed data of a freed block is dropped
    }
    d.state = kFree;
    d.slot = 0;
    ++m->diskFreeCount;
    m->lowestFreeHint = std::min(m->lowestFreeHint, b - 1);
  }
  destroyTrailingFreeSlots(*m);
  std::free(table);
  if (int16_t st = trimDiskEnd(*m)) status = st;
  return status;
}

QX_API int16_t qxMemGetBlockAddress(int32_t block, void** address, uint16_t access, uint8_t bringIn) {
  return blockAddress(block, address, access, bringIn);
}

namespace {

// Range transfer shared by qxMemGetBlock and qxMemPutBlock.
int16_t transferRange(int32_t b, int32_t offset, int32_t count, void* bytes, bool writing) {
  MemInfo* m = gGlobalMemInfo;
  if (!m) return QX_MEM_ERR_NOT_STARTED;
  if (b < 1 || b > m->diskBlockCount || m->disk[static_cast<std::size_t>(b) - 1].state == kFree)
    return QX_MEM_ERR_BAD_BLOCK;
  if (offset < 0 || count < 0 || int64_t{offset} + count > kBlockSize) return QX_MEM_ERR_BAD_RANGE;
  if (!bytes) return QX_MEM_ERR_NULL_DATA;
  DiskBlock& d = m->disk[static_cast<std::size_t>(b) - 1];
  if (!d.slot && attach(*m, b) != QX_OK) {
    // No slot to be had: go to the block's place in its file.
    if (writing) {
      if (d.state != kOnDisk && !writeToFile(*m, b, 0, kBlockSize, whiteBlock())) return QX_MEM_ERR_FILE_IO;
      return writeToFile(*m, b, offset, static_cast<std::size_t>(count), bytes) ? QX_OK : QX_MEM_ERR_FILE_IO;
    }
    if (d.state != kOnDisk) {
      std::memset(bytes, 0xFF, static_cast<std::size_t>(count));
      return QX_OK;
    }
    return readFromFile(*m, b, offset, static_cast<std::size_t>(count), bytes) ? QX_OK : QX_MEM_ERR_FILE_IO;
  }
  int32_t s = 0;
  if (int16_t st = residentSlot(*m, b, 1, &s)) return st;
  MemSlot& sl = slotAt(*m, s);
  if (writing) {
    std::memcpy(sl.buffer + offset, bytes, static_cast<std::size_t>(count));
    sl.dirty = true;
  } else {
    std::memcpy(bytes, sl.buffer + offset, static_cast<std::size_t>(count));
  }
  return QX_OK;
}

// The checks of the pattern calls; the slot of the block in RAM.
int16_t patternSlot(int32_t b, MemSlot** slot) {
  MemInfo* m = gGlobalMemInfo;
  if (!m) return QX_MEM_ERR_NOT_STARTED;
  if (b < 1 || b > m->diskBlockCount) return QX_MEM_ERR_BAD_RANGE;
  if (m->disk[static_cast<std::size_t>(b) - 1].state == kFree) return QX_MEM_ERR_BAD_BLOCK;
  int32_t s = 0;
  if (int16_t st = residentSlot(*m, b, 1, &s)) return st;
  *slot = &slotAt(*m, s);
  return QX_OK;
}

}  // namespace

QX_API int16_t qxMemGetBlock(int32_t block, int32_t offset, int32_t count, void* buffer) {
  return transferRange(block, offset, count, buffer, false);
}

QX_API int16_t qxMemPutBlock(int32_t block, int32_t offset, int32_t count, void* data) {
  return transferRange(block, offset, count, data, true);
}

QX_API int16_t qxMemBlockSet(int32_t block, int32_t offset, int32_t offset2, void* data, int32_t length, int32_t gap,
                             int32_t repeat) {
  MemSlot* sl = nullptr;
  if (int16_t st = patternSlot(block, &sl)) return st;
  if (!data && repeat > 0 && length > 0) return QX_MEM_ERR_NULL_DATA;
  int64_t at = int64_t{offset} + offset2;
  for (int32_t i = 0; i < repeat; ++i) {
    if (length < 0 || at < 0 || at + length > kBlockSize) break;
    std::memcpy(sl->buffer + at, data, static_cast<std::size_t>(length));
    at += int64_t{length} + gap;
  }
  sl->dirty = true;
  return QX_OK;
}

QX_API int16_t qxMemBlockFill(int32_t block, void* pattern, int32_t length, int32_t stride) {
  MemSlot* sl = nullptr;
  if (int16_t st = patternSlot(block, &sl)) return st;
  if (length < 1 || stride < 1) return QX_MEM_ERR_BAD_RANGE;
  if (!pattern) return QX_MEM_ERR_NULL_DATA;
  const int32_t perStride = stride / length;
  const int32_t strides = kBlockSize / stride;
  uint8_t* base = sl->buffer;
  if (strides > 0 && perStride > 0) {
    // Lay out the first stride, then copy it to the others.
    const std::size_t run = static_cast<std::size_t>(perStride) * static_cast<std::size_t>(length);
    std::memcpy(base, pattern, static_cast<std::size_t>(length));
    for (std::size_t done = static_cast<std::size_t>(length); done < run;) {
      std::size_t n = std::min(done, run - done);
      std::memcpy(base + done, base, n);
      done += n;
    }
    for (int32_t r = 1; r < strides; ++r)
      std::memcpy(base + static_cast<std::size_t>(r) * static_cast<std::size_t>(stride), base, run);
  }
  sl->dirty = true;
  return QX_OK;
}

namespace {
int16_t countOut(uint32_t* out, int32_t MemInfo::*field) {
  if (!gGlobalMemInfo) return QX_MEM_ERR_NOT_STARTED;
  if (out) *out = static_cast<uint32_t>(gGlobalMemInfo->*field);
  return QX_OK;
}
}  // namespace

QX_API int16_t qxMemGetDiskBlockCount(uint32_t* count) { return countOut(count, &MemInfo::diskBlockCount); }
QX_API int16_t qxMemGetDiskFreeBlockCount(uint32_t* count) { return countOut(count, &MemInfo::diskFreeCount); }
QX_API int16_t qxMemGetMemBlockCount(uint32_t* count) {
  if (!gGlobalMemInfo) return QX_MEM_ERR_NOT_STARTED;
  if (count) *count = static_cast<uint32_t>(gGlobalMemInfo->slots.size());
  return QX_OK;
}
QX_API int16_t qxMemGetMemFreeBlockCount(uint32_t* count) { return countOut(count, &MemInfo::slotFreeCount); }
