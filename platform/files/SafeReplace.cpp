#include "platform/files/SafeReplace.h"
#include "platform/files/Files.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace suite::files {

namespace {

// Numbers the temporary names of the whole process; it only grows.
std::atomic<std::int32_t> gTemporaryCounter{0};

// Seconds from 1 January 2001 (the reference date of the names) to 1970's epoch.
constexpr std::int64_t kReferenceDateOffset = 978307200;

// Paths longer than this have no representation the exchange takes.
constexpr std::size_t kMaxRepresentation = 1024;

// The immutable flag of a file, read and set where the file system has one.
bool immutableFlag(const std::string& path, bool* set) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  int flags = 0;
  const bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  ::close(fd);
  if (ok) *set = (flags & FS_IMMUTABLE_FL) != 0;
  return ok;
}

void setImmutableFlag(const std::string& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    (void)::ioctl(fd, FS_IOC_SETFLAGS, &flags);  // needs a privilege most users lack: best effort
  }
  ::close(fd);
}

// The backup name of the fallback: "<target without extension>~.<extension>",
// or a free variant of it, so no other file is ever overwritten.
std::string backupNameFor(const std::string& target) {
  const std::string folder = parentPath(target);
  const auto parts = splitExtension(fileName(target));
  const std::string stem = parts.first;
  const std::string dotExt = parts.second.empty() ? std::string() : "." + parts.second;
  return firstUnusedPath([&](int n) {
    return joinPath(folder, stem + "~" + (n == 0 ? std::string() : std::to_string(n)) + dotExt);
  });
}

}  // namespace

ReplaceOperations systemReplaceOperations() {
  return ReplaceOperations{
      [](const std::string& a, const std::string& b) {
        return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
      },
      [](const std::string& from, const std::string& to) {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
      }};
}

std::string temporaryNameFor(const std::string& target) {
  const std::string folder = parentPath(target);
  const std::string ext = splitExtension(fileName(target)).second;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const long long seconds = now - kReferenceDateOffset;
  for (;;) {
    char name[96];
    std::snprintf(name, sizeof name, ".%d-%lld-%d.", static_cast<int>(::getpid()), seconds,
                  static_cast<int>(++gTemporaryCounter));
    std::string path = joinPath(folder, name + ext);
    if (!exists(path)) return path;
  }
}

bool replaceFileSafely(const std::string& target, const std::function<bool(const std::string& path)>& write,
                       const ReplaceOperations& operations) {
  struct stat old{};
  if (::stat(target.c_str(), &old) != 0) {
    if (write(target)) return true;
    if (exists(target)) removeAll(target);  // a partial package
    return false;
  }
  const std::string temporary = temporaryNameFor(target);
  if (!write(temporary)) {
    if (exists(temporary)) removeAll(temporary);
    return false;
  }
  const mode_t mode = old.st_mode & 07777;
  int status = -1;
  if (target.size() < kMaxRepresentation && temporary.size() < kMaxRepresentation) {
    status = operations.exchange(temporary, target);
    if (status != 0 && (errno == EACCES || errno == EPERM)) {
      bool immutable = false;
      const bool knowsFlag = immutableFlag(target, &immutable);
      ::chmod(target.c_str(), mode | S_IWUSR);
      if (knowsFlag && immutable) setImmutableFlag(target, false);
      status = operations.exchange(temporary, target);
      ::chmod(target.c_str(), mode);
      if (knowsFlag && immutable) setImmutableFlag(target, true);
    }
  }
  if (status == 0) {
    // The new content came under the target's name with its own permissions.
    ::chmod(target.c_str(), mode);
    removeAll(temporary);
    return true;
  }
  syslog(LOG_WARNING, "exchanging %s failed (%m); replacing it by moves", target.c_str());
  // Old content aside, new content in; the backup goes only once the new
  // content is in place, else it comes back under the target's name.
  const std::string backup = backupNameFor(target);
  if (backup.empty() || operations.move(target, backup) != 0) {
    removeAll(temporary);
    return false;
  }
  if (operations.move(temporary, target) == 0) {
    ::chmod(target.c_str(), mode);
    removeAll(backup);
    return true;
  }
  if (operations.move(backup, target) != 0) ::rename(backup.c_str(), target.c_str());
  removeAll(temporary);
  return false;
}

}  // namespace suite::files
