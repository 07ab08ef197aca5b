/*
 * Wraps one POSIX descriptor, fd_, which is -1 while the data fork is closed. OpenDataFork must
 * come before ReadDataFork and WriteDataFork, which raise rfNumErr without it. Both start at
 * offset 0, so no file position carries over between calls.
 */
#include "platform/powerplant/LFile.h"

#include "platform/powerplant/LException.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The largest data fork read at once; the files read this way are small
// settings files.
constexpr off_t kMaxReadBytes = 16 * 1024 * 1024;
}  // namespace

LFile::LFile() = default;

LFile::LFile(const FSSpec& spec) : spec_(spec) {}

LFile::~LFile() { CloseDataFork(); }

void LFile::SetSpecifier(const FSSpec& spec) {
  // Closing first keeps fd_ from staying on the old file once spec_ names another.
  CloseDataFork();
  spec_ = spec;
}

void LFile::CreateNewFile(OSType creator, OSType type) {
  (void)creator;
  (void)type;
  // O_EXCL checks and creates in one step, so an existing file is left as it is.
  const int fd = ::open(spec_.path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) Throw_(errno == EEXIST ? static_cast<OSErr>(dupFNErr) : OSErrFromErrno(errno));
  ::close(fd);
}

std::int16_t LFile::OpenDataFork(std::int8_t permissions) {
  if (fd_ >= 0) Throw_(opWrErr);
  int flags = O_CLOEXEC;
  switch (permissions) {
    case fsRdPerm: flags |= O_RDONLY; break;
    case fsWrPerm: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
  }
  int fd = ::open(spec_.path, flags);
  // fsCurPerm settles for reading when writing is refused; fsRdWrPerm fails instead.
  if (fd < 0 && permissions == fsCurPerm && (errno == EACCES || errno == EROFS))
    fd = ::open(spec_.path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Throw_(OSErrFromErrno(errno));
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Throw_(S_ISDIR(st.st_mode) ? static_cast<OSErr>(fnfErr) : static_cast<OSErr>(ioErr));
  }
  fd_ = fd;
  // The answer is just a positive token: descriptor 0 or 40000 comes back as 1. The methods here
  // work from fd_.
  return static_cast<std::int16_t>(fd > 0 && fd < 32767 ? fd : 1);
}

void LFile::CloseDataFork() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string LFile::ReadDataFork() {
  if (fd_ < 0) Throw_(rfNumErr);
  struct stat st{};
  if (::fstat(fd_, &st) != 0) Throw_(ioErr);
  if (st.st_size > kMaxReadBytes) Throw_(memFullErr);
  std::string bytes;
  char buf[8192];
  if (::lseek(fd_, 0, SEEK_SET) < 0) Throw_(ioErr);
  for (;;) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw_(ioErr);
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    // Checked again because the file may have grown since fstat.
    if (static_cast<off_t>(bytes.size()) > kMaxReadBytes) Throw_(memFullErr);
  }
  return bytes;
}

std::int32_t LFile::WriteDataFork(const void* buffer, std::int32_t length) {
  if (fd_ < 0) Throw_(rfNumErr);
  if (length < 0 || (length > 0 && !buffer)) Throw_(paramErr);
  // The old contents go before the first write, so a failure further on leaves a shortened file.
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) < 0) Throw_(OSErrFromErrno(errno));
  const auto* p = static_cast<const char*>(buffer);
  std::int32_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(fd_, p + done, static_cast<std::size_t>(length - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw_(OSErrFromErrno(errno));
    }
    // write may take fewer bytes than asked; the loop goes on from there.
    done += static_cast<std::int32_t>(n);
  }
  return done;
}
