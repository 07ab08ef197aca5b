#include "platform/events/Runtime.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace suite::events {

namespace {

// A folder we may keep sockets in: a real folder (no symlink), ours, and
// closed to everybody else (we close it ourselves when we own it).
OSErr makeSafeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return OSErrFromErrno(errno);
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (!S_ISDIR(st.st_mode)) return errFSNotAFolder;
  if (st.st_uid != ::geteuid()) return permErr;
  if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0) return OSErrFromErrno(errno);
  return noErr;
}

// XDG_RUNTIME_DIR counts only when it is an absolute path to a folder of ours.
std::string xdgRuntimeBase() {
  const char* v = std::getenv("XDG_RUNTIME_DIR");
  if (!v || v[0] != '/') return {};
  struct stat st;
  if (::stat(v, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return {};
  return v;
}

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::map<OSType, std::weak_ptr<SignatureLock>>& registry() {
  static std::map<OSType, std::weak_ptr<SignatureLock>> r;
  return r;
}

// The instance is held by an abstract-namespace socket (Linux): a name no
// file removal can take away, released by the kernel when the holder dies.
// The name is per user and per runtime folder, so that separate runtime
// folders (test sandboxes) keep separate instances.
bool instanceAddress(OSType signature, const std::string& folder, sockaddr_un& addr, socklen_t& len) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a of the folder's path
  for (unsigned char c : folder) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  const std::string name = std::string(kSuiteRuntimeName) + "/" + std::to_string(::geteuid()) + "/" + hex + "/" +
                           signatureFileStem(signature);
  if (name.size() + 1 > sizeof addr.sun_path) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path + 1, name.data(), name.size());  // sun_path[0] = 0: abstract
  len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return true;
}

enum class Holder { none, ours, stranger };

// Who holds the instance name: a connect reaches the holder's listening
// socket (a full queue means a holder too); a stranger is a process of
// another user squatting on our name.
Holder instanceHolder(const sockaddr_un& addr, socklen_t len) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Holder::none;
  Holder h = Holder::none;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0) {
    ucred cred{};
    socklen_t clen = sizeof cred;
    h = (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &clen) == 0 && cred.uid != ::geteuid()) ? Holder::stranger
                                                                                                 : Holder::ours;
  } else if (errno == EAGAIN) {
    h = Holder::ours;
  }
  ::close(fd);
  return h;
}

std::string ownExecutable() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
}

}  // namespace

std::string runtimeFolder(OSErr* err) {
  std::string base = xdgRuntimeBase();
  std::string folder;
  if (!base.empty()) {
    folder = base + "/" + std::string(kSuiteRuntimeName);
  } else {
    folder = "/tmp/" + std::string(kSuiteRuntimeName) + "-" + std::to_string(::geteuid());
  }
  OSErr e = makeSafeFolder(folder);
  if (err) *err = e;
  return e == noErr ? folder : std::string();
}

std::string signatureFileStem(OSType signature) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    auto c = std::uint8_t(signature >> shift);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string socketPath(OSType signature) {
  std::string folder = runtimeFolder();
  return folder.empty() ? folder : folder + "/" + signatureFileStem(signature) + ".sock";
}

std::string lockPath(OSType signature) {
  std::string folder = runtimeFolder();
  return folder.empty() ? folder : folder + "/" + signatureFileStem(signature) + ".lock";
}

SignatureLock::~SignatureLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor frees the flock
  if (instanceFd_ >= 0) ::close(instanceFd_);
}

std::shared_ptr<SignatureLock> SignatureLock::held(OSType signature) {
  std::lock_guard g(registryMutex());
  auto it = registry().find(signature);
  return it == registry().end() ? nullptr : it->second.lock();
}

std::shared_ptr<SignatureLock> SignatureLock::acquire(OSType signature, std::string_view processName, OSErr* err) {
  if (err) *err = noErr;
  if (auto existing = held(signature)) return existing;
  OSErr e = noErr;
  std::string folder = runtimeFolder(&e);
  if (folder.empty()) {
    if (err) *err = e;
    return nullptr;
  }
  // First the instance name, which a removed lock file cannot give away.
  int instanceFd = -1;
  sockaddr_un addr;
  socklen_t len;
  if (instanceAddress(signature, folder, addr, len)) {
    instanceFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (instanceFd >= 0 && ::bind(instanceFd, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
      ::listen(instanceFd, 1);
    } else {
      const int bindErr = errno;
      if (instanceFd >= 0) ::close(instanceFd);
      instanceFd = -1;
      // Taken by another user (squatting): the lock file alone decides.
      if (bindErr == EADDRINUSE && instanceHolder(addr, len) != Holder::stranger) {
        if (err) *err = fBsyErr;
        return nullptr;
      }
    }
  }
  std::string path = folder + "/" + signatureFileStem(signature) + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (instanceFd >= 0) ::close(instanceFd);
    if (err) *err = OSErrFromErrno(errno);
    return nullptr;
  }
  // Somebody asking "is it running?" holds a shared lock for a moment; give
  // such a probe time to let go before deciding that another instance runs.
  bool locked = false;
  for (int attempt = 0; attempt < 40; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      locked = true;
      break;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!locked) {
    ::close(fd);
    if (instanceFd >= 0) ::close(instanceFd);
    if (err) *err = fBsyErr;
    return nullptr;
  }
  std::string info = std::to_string(::getpid()) + "\n" + std::string(processName) + "\n" + ownExecutable() + "\n";
  if (::ftruncate(fd, 0) == 0) {
    ssize_t ignored = ::pwrite(fd, info.data(), info.size(), 0);
    (void)ignored;
  }
  std::shared_ptr<SignatureLock> lock(new SignatureLock(signature, fd, instanceFd));
  std::lock_guard g(registryMutex());
  auto& slot = registry()[signature];
  if (auto other = slot.lock()) return other;  // another thread won the race in this process
  slot = lock;
  return lock;
}

bool isLockHeld(OSType signature) {
  if (SignatureLock::held(signature)) return true;
  std::string folder = runtimeFolder();
  if (folder.empty()) return false;
  // Held even when somebody removed the lock file.
  sockaddr_un addr;
  socklen_t len;
  if (instanceAddress(signature, folder, addr, len) && instanceHolder(addr, len) == Holder::ours) return true;
  std::string path = folder + "/" + signatureFileStem(signature) + ".lock";
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  bool heldByOther = false;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) heldByOther = errno == EWOULDBLOCK;
  ::close(fd);
  return heldByOther;
}

}  // namespace suite::events
