// Opening, reading, writing, resizing, creating and deleting files named by
// FSSpec, with the File Manager's answers reduced to true and false.
#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/util/FileRefs.h"
#include "libs/zelcore/util/FilePath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace zel::util;

namespace {

constexpr std::size_t kFullPathMax = 1024;

// Sequential transfer at the current position; `done` receives the bytes moved.
bool transfer(int fd, char* p, std::size_t count, bool writing, std::size_t* done) {
  std::size_t moved = 0;
  while (moved < count) {
    ssize_t n = writing ? ::write(fd, p + moved, count - moved) : ::read(fd, p + moved, count - moved);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    moved += static_cast<std::size_t>(n);
  }
  *done = moved;
  return moved == count;
}

bool seekTo(int fd, int64_t position) { return ::lseek(fd, position, SEEK_SET) == position; }

}  // namespace

QX_API uint8_t qxUtilOpen(FSSpec* spec, uint8_t permission, int16_t* refNum) {
  std::string path = specPath(spec);
  if (path.empty()) return 0;
  // Write permission includes reading back what was written (the block
  // memory reads its temp files through references opened for writing).
  int flags = permission == 1 ? O_RDONLY : O_RDWR;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0 && permission == 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  int16_t ref = registerDescriptor(fd);
  if (ref == 0) return 0;
  if (refNum) *refNum = ref;
  return 1;
}

QX_API uint8_t qxUtilClose(int16_t refNum) {
  if (refNum < 1) return 1;
  return closeRef(refNum) ? 1 : 0;
}

QX_API uint8_t qxUtilRead(int16_t refNum, int32_t* count, void* buffer) {
  int fd = descriptorOf(refNum);
  if (fd < 0 || !count || !buffer || *count < 0) return 0;
  std::size_t done = 0;
  bool ok = transfer(fd, static_cast<char*>(buffer), static_cast<std::size_t>(*count), false, &done);
  *count = static_cast<int32_t>(done);
  return ok ? 1 : 0;
}

QX_API uint8_t qxUtilWrite(int16_t refNum, int32_t* count, void* data) {
  int fd = descriptorOf(refNum);
  if (fd < 0 || !count || !data || *count < 0) return 0;
  std::size_t done = 0;
  bool ok = transfer(fd, static_cast<char*>(data), static_cast<std::size_t>(*count), true, &done);
  *count = static_cast<int32_t>(done);
  return ok ? 1 : 0;
}

QX_API uint8_t qxUtilSetFPos(int16_t refNum, int16_t mode, int32_t offset) {
  int fd = descriptorOf(refNum);
  if (fd < 0) return 0;
  int64_t base;
  switch (mode) {
    case 1: base = 0; break;
    case 2: base = fileLength(refNum); break;
    case 3: base = ::lseek(fd, 0, SEEK_CUR); break;
    default: return 0;
  }
  int64_t target = base + offset;
  // As on the Mac, the mark cannot leave the file.
  if (base < 0 || target < 0 || target > fileLength(refNum)) return 0;
  return seekTo(fd, target) ? 1 : 0;
}

QX_API uint8_t qxUtilSetEOF(int16_t refNum, int32_t length) { return setLength(refNum, length) ? 1 : 0; }

QX_API uint8_t qxUtilReadFile(int16_t refNum, int32_t position, int32_t count, void* buffer) {
  int fd = descriptorOf(refNum);
  if (fd < 0 || !buffer || position < 0 || count < 0 || !seekTo(fd, position)) return 0;
  std::size_t done = 0;
  return transfer(fd, static_cast<char*>(buffer), static_cast<std::size_t>(count), false, &done) ? 1 : 0;
}

QX_API uint8_t qxUtilWriteFile(int16_t refNum, int32_t position, int32_t count, void* data) {
  int fd = descriptorOf(refNum);
  if (fd < 0 || !data || position < 0 || count < 0 || !seekTo(fd, position)) return 0;
  std::size_t done = 0;
  return transfer(fd, static_cast<char*>(data), static_cast<std::size_t>(count), true, &done) ? 1 : 0;
}

QX_API uint8_t qxUtilExpandFile(int16_t refNum, int32_t bytes) {
  int64_t length = fileLength(refNum);
  if (length < 0 || bytes < 0) return 0;
  return setLength(refNum, length + bytes) ? 1 : 0;
}

QX_API uint8_t qxUtilReduceFile(int16_t refNum, int32_t bytes) {
  int64_t length = fileLength(refNum);
  if (length < 0 || bytes < 0 || bytes > length) return 0;
  return setLength(refNum, length - bytes) ? 1 : 0;
}

QX_API uint8_t qxUtilDelete(FSSpec* spec) {
  std::string path = specPath(spec);
  if (path.empty()) return 0;
  // Linux removes open files as well, so the Mac's busy-file detour through
  // the POSIX path is the ordinary path here.
  return std::remove(path.c_str()) == 0 ? 1 : 0;
}

QX_API uint8_t qxUtilCreate(FSSpec* spec, OSType creator, OSType type) {
  std::string path = specPath(spec);
  if (path.empty()) return 0;
  qxUtilDelete(spec);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return 0;
  ::close(fd);
  setTypeCreator(path, creator, type);
  return 1;
}

QX_API uint8_t qxUtilCreateFile(FSSpec* spec, int32_t length, int16_t* refNum) {
  std::string path = specPath(spec);
  if (path.empty() || !refNum) return 0;
  qxUtilDelete(spec);
  // Temp files hold the pixels of the caller's documents: only the user reads them.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  // The lock marks the file as in use for as long as this open file lives;
  // the sweep of stale temp files passes over locked ones (the kernel drops
  // the lock when the process ends, however it ends).
  ::flock(fd, LOCK_EX | LOCK_NB);
  setTypeCreator(path, programCreator(), FourCharCode("????"));
  int16_t ref = registerDescriptor(fd);
  if (ref == 0) {
    std::remove(path.c_str());
    return 0;
  }
  // A length that cannot be set shows later as a failed block read or write.
  if (length > 0) setLength(ref, length);
  *refNum = ref;
  return 1;
}

QX_API uint8_t qxUtilDeleteFile(FSSpec* spec, int16_t refNum) {
  if (refNum < 1) return 0;
  closeRef(refNum);
  qxUtilDelete(spec);
  return 1;
}

QX_API int16_t qxUtilGetFullPathFromFSSpec_OSX(FSSpec* spec, char* path) {
  std::string p = specPath(spec);
  if (p.empty() || !path || p.size() + 1 > kFullPathMax) return 1;
  std::memcpy(path, p.c_str(), p.size() + 1);
  return 0;
}
