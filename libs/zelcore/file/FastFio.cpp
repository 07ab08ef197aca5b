// The buffered reader of the format readers: one large block of the file in
// memory, so that header fields and single rows cost no system call.

#include "libs/zelcore/QxFile.h"
#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/util/FileRefs.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int64_t kBlock = kFastFioBufferSize;

// The buffer of a file smaller than one block holds just the file.
int64_t capacityOf(const QX_FASTFIO_REF_TAG* ref) { return std::clamp<int64_t>(ref->fileLength, 1, kBlock); }

// Reads the block the record stands for. The part of the block beyond the
// end of the file is remembered, so that reads there give zeros.
void loadBlock(QX_FASTFIO_REF_TAG* ref) {
  int fd = zel::util::descriptorOf(ref->refNum);
  int64_t done = 0;
  const int64_t base = int64_t{ref->blockIndex} * kBlock;
  const int64_t capacity = capacityOf(ref);
  while (fd >= 0 && done < capacity) {
    ssize_t n = ::pread(fd, ref->buffer + done, static_cast<size_t>(capacity - done), base + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  ref->validSize = static_cast<int32_t>(done);
  ref->loadedSize = static_cast<int32_t>(kBlock);
}

// Makes sure the buffer holds the block of the current position.
void prepare(QX_FASTFIO_REF_TAG* ref) {
  if (ref->loadedSize == 0) {
    loadBlock(ref);
  } else if (ref->blockOffset >= kBlock) {
    ref->blockIndex += 1;
    ref->blockOffset = 0;
    loadBlock(ref);
  }
}

}  // namespace

QX_API QX_FASTFIO_REF_TAG* qxFastFioOpen(FSSpec* spec, char permission) {
  if (!spec) return nullptr;
  auto* ref = static_cast<QX_FASTFIO_REF_TAG*>(std::calloc(1, sizeof(QX_FASTFIO_REF_TAG)));
  if (!ref) return nullptr;
  int16_t refNum = 0;
  if (!qxUtilOpen(spec, static_cast<uint8_t>(permission), &refNum)) {
    std::free(ref);
    return nullptr;
  }
  ref->refNum = refNum;
  ref->permission = static_cast<uint16_t>(static_cast<uint8_t>(permission));
  ref->fileLength = std::max<int64_t>(zel::util::fileLength(refNum), 0);
  ref->buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(capacityOf(ref))));
  if (!ref->buffer) {
    qxUtilClose(refNum);
    std::free(ref);
    return nullptr;
  }
  return ref;
}

QX_API uint8_t qxFastFioClose(QX_FASTFIO_REF_TAG* ref) {
  if (!ref) return 1;
  if (ref->refNum > 0) qxUtilClose(ref->refNum);
  std::free(ref->buffer);
  std::free(ref);
  return 1;
}

QX_API uint8_t qxFastFioRead(QX_FASTFIO_REF_TAG* ref, int32_t* count, void* destination) {
  if (!ref || !count || *count < 0 || (*count > 0 && !destination)) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  int64_t remaining = *count;
  bool whole = true;
  prepare(ref);
  while (remaining > 0) {
    prepare(ref);
    const int64_t n = std::min<int64_t>(remaining, kBlock - ref->blockOffset);
    // Only the bytes the file really holds are copied; the rest read as zero.
    const int64_t valid = std::clamp<int64_t>(ref->validSize - int64_t{ref->blockOffset}, 0, n);
    if (valid > 0) std::memcpy(out, ref->buffer + ref->blockOffset, static_cast<size_t>(valid));
    if (valid < n) {
      std::memset(out + valid, 0, static_cast<size_t>(n - valid));
      whole = false;
    }
    ref->blockOffset += static_cast<int32_t>(n);
    out += n;
    remaining -= n;
  }
  return whole ? 1 : 0;
}

QX_API uint8_t qxFastFioSetFPos(QX_FASTFIO_REF_TAG* ref, int16_t mode, int32_t offset) {
  if (!ref) return 0;
  int64_t position;
  switch (mode) {
    case 1: position = offset; break;
    case 2: position = zel::util::fileLength(ref->refNum) + offset; break;
    case 3: position = int64_t{ref->blockIndex} * kBlock + ref->blockOffset + offset; break;
    default: return 0;
  }
  if (position < 0 || position / kBlock > INT32_MAX) return 0;
  const auto block = static_cast<int32_t>(position / kBlock);
  const auto inside = static_cast<int32_t>(position % kBlock);
  if (block == ref->blockIndex) {
    ref->blockOffset = inside;
    return 1;
  }
  // A seek into another block drops the buffer; the next read loads it.
  ref->blockIndex = block;
  ref->blockOffset = inside;
  ref->loadedSize = 0;
  ref->validSize = 0;
  return 1;
}

QX_API uint8_t qxFastFioWrite(QX_FASTFIO_REF_TAG*, int32_t*, void*) { return 1; }
