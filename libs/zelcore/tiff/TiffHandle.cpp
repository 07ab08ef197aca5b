// TIFF handles on file specs. libtiff is given our own file procedures on a
// descriptor we own, and per-handle message handlers, so that nothing the
// library does changes how libtiff behaves for other code in the process.
#include "libs/zelcore/tiff/TiffHandle.h"

#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/util/FilePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zel::tiff {

namespace {

constexpr OSType kTiffType = 0x54494646;  // 'TIFF'
constexpr tmsize_t kMaxSingleAllocation = tmsize_t{512} << 20;

int record(TIFF*, void* user, const char* module, const char* fmt, va_list ap, bool error) {
  auto* m = static_cast<Messages*>(user);
  if (!m) return 1;
  char text[512];
  std::vsnprintf(text, sizeof text, fmt, ap);
  std::string line = module ? std::string(module) + ": " + text : std::string(text);
  if (error) {
    ++m->errors;
    m->lastError = std::move(line);
  } else {
    ++m->warnings;
    m->lastWarning = std::move(line);
  }
  return 1;  // handled: libtiff's global handlers are not called
}

int onError(TIFF* tif, void* user, const char* module, const char* fmt, va_list ap) {
  return record(tif, user, module, fmt, ap, true);
}
int onWarning(TIFF* tif, void* user, const char* module, const char* fmt, va_list ap) {
  return record(tif, user, module, fmt, ap, false);
}

// A few of libtiff's messages are raised without their handle and reach only
// the process-wide handlers. Those are chained once: while one of our handles
// is open on this thread the message is kept with it, otherwise it goes on to
// whatever handler was there before, so other code in the process sees no change.
thread_local Messages* tCurrent = nullptr;
TIFFErrorHandler gPreviousError = nullptr;
TIFFErrorHandler gPreviousWarning = nullptr;

void chainedError(const char* module, const char* fmt, va_list ap) {
  if (tCurrent) {
    record(nullptr, tCurrent, module, fmt, ap, true);
    return;
  }
  if (gPreviousError) gPreviousError(module, fmt, ap);
}

void chainedWarning(const char* module, const char* fmt, va_list ap) {
  if (tCurrent) {
    record(nullptr, tCurrent, module, fmt, ap, false);
    return;
  }
  if (gPreviousWarning) gPreviousWarning(module, fmt, ap);
}

void chainGlobalHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    gPreviousError = TIFFSetErrorHandler(chainedError);
    gPreviousWarning = TIFFSetWarningHandler(chainedWarning);
  });
}

// libtiff writes an uncompressed page a strip of about 8 KB at a time, each
// at the end of the last: written so, a page of 30 MB costs the kernel
// three times what it costs in runs of this many bytes.
constexpr size_t kWrittenRunBytes = size_t{1} << 20;

bool writeAll(int fd, const char* p, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool FileAccess::flush() {
  if (run.empty()) return true;
  const bool written = writeAll(fd, run.data(), run.size());
  run.clear();
  return written;
}

namespace {

FileAccess& accessOf(thandle_t h) { return *static_cast<FileAccess*>(h); }

tmsize_t readProc(thandle_t h, void* buf, tmsize_t size) {
  FileAccess& f = accessOf(h);
  if (!f.flush()) return -1;
  tmsize_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < size) {
    const ssize_t n = ::read(f.fd, p + done, static_cast<size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += n;
  }
  f.at += done;
  return done;
}

tmsize_t writeProc(thandle_t h, void* buf, tmsize_t size) {
  FileAccess& f = accessOf(h);
  if (size < 0) return -1;
  const auto* p = static_cast<const char*>(buf);
  const auto bytes = static_cast<size_t>(size);
  if (f.run.size() + bytes > kWrittenRunBytes && !f.flush()) return -1;
  if (bytes >= kWrittenRunBytes) {
    if (!writeAll(f.fd, p, bytes)) return -1;
  } else {
    if (f.run.empty()) f.runAt = f.at;
    try {
      f.run.insert(f.run.end(), p, p + bytes);
    } catch (const std::bad_alloc&) {
      if (!f.flush() || !writeAll(f.fd, p, bytes)) return -1;
    }
  }
  f.at += static_cast<off_t>(bytes);
  return size;
}

// The file's size as libtiff has written it.
off_t sizeOf(FileAccess& f) {
  struct stat st{};
  const off_t stored = ::fstat(f.fd, &st) == 0 ? st.st_size : 0;
  return f.run.empty() ? stored : std::max(stored, f.runAt + static_cast<off_t>(f.run.size()));
}

toff_t seekProc(thandle_t h, toff_t off, int whence) {
  FileAccess& f = accessOf(h);
  if (off > static_cast<toff_t>(INT64_MAX)) return static_cast<toff_t>(-1);
  const auto offset = static_cast<off_t>(off);
  // A seek to where libtiff stands already (the end, for the next strip)
  // keeps the run going.
  off_t to = -1;
  if (whence == SEEK_SET) to = offset;
  else if (whence == SEEK_CUR && offset <= INT64_MAX - f.at) to = f.at + offset;
  else if (whence == SEEK_END) {
    const off_t size = sizeOf(f);
    if (offset <= INT64_MAX - size) to = size + offset;
  }
  if (to >= 0 && to == f.at) return static_cast<toff_t>(to);
  if (!f.flush()) return static_cast<toff_t>(-1);
  const off_t r = ::lseek(f.fd, offset, whence);
  if (r < 0) return static_cast<toff_t>(-1);
  f.at = r;
  return static_cast<toff_t>(r);
}

int closeProc(thandle_t) { return 0; }  // the descriptor belongs to TiffFile

toff_t sizeProc(thandle_t h) { return static_cast<toff_t>(sizeOf(accessOf(h))); }

int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

enum class Access { Read, ReadWrite, Create };

// The access a libtiff mode string asks for; false for an unknown mode.
bool parseMode(const char* mode, Access* access) {
  if (!mode) return false;
  switch (mode[0]) {
    case 'r': *access = mode[1] == '+' ? Access::ReadWrite : Access::Read; return true;
    case 'w':
    case 'a': *access = Access::Create; return true;
    default: return false;
  }
}

}  // namespace

bool TiffFile::close() {
  bool ok = true;
  if (current_) {
    tCurrent = outer_;
    current_ = false;
  }
  if (tif_) {
    if (TIFFGetMode(tif_) != O_RDONLY && !TIFFFlush(tif_)) ok = false;
    TIFFClose(tif_);
    tif_ = nullptr;
  }
  if (access_ && access_->fd >= 0) {
    if (!access_->flush()) ok = false;
    if (::close(access_->fd) != 0) ok = false;
    access_->fd = -1;
  }
  return ok;
}

TiffFile::~TiffFile() { close(); }

TiffFile qxTiffOpenSpec(FSSpec* spec, const char* mode) {
  TiffFile file;
  Access access;
  const std::string path = zel::util::specPath(spec);
  if (path.empty() || !parseMode(mode, &access)) return file;
  int flags = O_RDONLY;
  if (access != Access::Read) flags = O_RDWR;
  if (access == Access::Create) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return file;
      OSType creator = 0;
      tifUtilGetApCreater(&creator);
      if (!qxUtilCreate(spec, creator, kTiffType)) return file;
    }
  }
  file.access_ = std::make_unique<FileAccess>();
  file.access_->fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (file.access_->fd < 0) return file;
  // No memory mapping: the file may be changed by others while it is read.
  std::string libMode = mode;
  libMode += 'm';
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return file;
  chainGlobalHandlers();
  // A damaged header can ask libtiff for any amount of memory at once.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
  file.outer_ = tCurrent;
  file.current_ = true;
  tCurrent = file.messages_.get();
  TIFFOpenOptionsSetErrorHandlerExtR(options, onError, file.messages_.get());
  TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, file.messages_.get());
  file.tif_ = TIFFClientOpenExt(path.c_str(), libMode.c_str(), static_cast<thandle_t>(file.access_.get()), readProc,
                                writeProc, seekProc, closeProc, sizeProc, mapProc, unmapProc, options);
  TIFFOpenOptionsFree(options);
  return file;
}

int16_t tifUtilGetFullPathFromFSSpec_OSX(FSSpec* spec, char* path) { return qxUtilGetFullPathFromFSSpec_OSX(spec, path); }

uint8_t tifUtilGetApCreater(OSType* creator) { return qxUtilGetApCreater(creator); }

}  // namespace zel::tiff
