/*
 * Carries frames over Unix stream sockets within a deadline: finds a signature's socket, connects,
 * and writes or reads whole runs of bytes. The descriptor handed out by connectToSignature is
 * non-blocking, and writeAll and the reads depend on that, trying the call first and polling only
 * on EAGAIN. A blocking descriptor would wait in the kernel past the deadline. The caller owns the
 * connected descriptor and closes it.
 */
#include "platform/events/Socket.h"

#include "platform/events/Runtime.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace suite::events::detail {

namespace {
int msLeft(Deadline deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // Capped at 2^30 so that a far deadline still fits the int that poll takes; 0 means the time is
  // up.
  return left.count() <= 0 ? 0 : int(std::min<long long>(left.count(), 1 << 30));
}
}  // namespace

bool makeAddress(const std::string& path, sockaddr_un& addr, socklen_t& len, int& dirFd) {
  dirFd = -1;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::string target = path;
  // A path too long for sun_path is reached through its folder's descriptor: with dirFd 7, a path
  // ending in /OCRU.sock becomes /proc/self/fd/7/OCRU.sock. The caller must keep dirFd open until
  // the address has been used, then close it.
  if (target.size() >= sizeof addr.sun_path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    dirFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    target = "/proc/self/fd/" + std::to_string(dirFd) + path.substr(slash);
    if (target.size() >= sizeof addr.sun_path) {
      ::close(dirFd);
      dirFd = -1;
      return false;
    }
  }
  std::memcpy(addr.sun_path, target.c_str(), target.size() + 1);
  len = socklen_t(offsetof(sockaddr_un, sun_path) + target.size() + 1);
  return true;
}

bool peerCredentials(int fd, uid_t& uid, pid_t& pid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  uid = cred.uid;
  pid = cred.pid;
  return true;
}

OSErr connectToSignature(OSType signature, Deadline deadline, int& fd) {
  fd = -1;
  std::string path = socketPath(signature);
  if (path.empty()) return procNotFound;
  sockaddr_un addr;
  socklen_t len;
  int dirFd;
  if (!makeAddress(path, addr, len, dirFd)) return procNotFound;
  OSErr result = procNotFound;
  for (;;) {
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) {
      result = OSErrFromErrno(errno);
      break;
    }
    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
      fd = s;
      result = noErr;
      break;
    }
    int e = errno;
    ::close(s);
    // A full listen queue: the receiver is alive but busy; try again shortly.
    if ((e == EAGAIN || e == EINTR) && msLeft(deadline) > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    // Only a queue still full at the deadline is a time-out; a missing socket file or a refused
    // connection ends here at once as procNotFound.
    result = e == EAGAIN ? OSErr(errAETimeout) : OSErr(procNotFound);
    break;
  }
  if (dirFd >= 0) ::close(dirFd);
  if (result != noErr) return result;

  // Our folder is private, but make sure the other end is one of ours too.
  uid_t uid;
  pid_t pid;
  if (!peerCredentials(fd, uid, pid) || uid != ::geteuid()) {
    ::close(fd);
    fd = -1;
    return procNotFound;
  }
  return noErr;
}

OSErr writeAll(int fd, const std::uint8_t* data, std::size_t size, Deadline deadline) {
  std::size_t done = 0;
  while (done < size) {
    // MSG_NOSIGNAL turns a vanished receiver into an EPIPE error, reported as connectionInvalid;
    // otherwise SIGPIPE would by default end the program.
    ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += std::size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      int left = msLeft(deadline);
      if (left == 0) return errAETimeout;
      if (::poll(&p, 1, left) == 0) return errAETimeout;
      continue;
    }
    return connectionInvalid;
  }
  return noErr;
}

namespace {
OSErr readExactly(int fd, std::uint8_t* data, std::size_t size, Deadline deadline) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::recv(fd, data + done, size - done, 0);
    if (n > 0) {
      done += std::size_t(n);
      continue;
    }
    // The other end closed before size bytes came: a truncated frame is an error, never a short
    // success.
    if (n == 0) return connectionInvalid;
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return connectionInvalid;
    pollfd p{fd, POLLIN, 0};
    int left = msLeft(deadline);
    if (left == 0 || ::poll(&p, 1, left) == 0) return errAETimeout;
  }
  return noErr;
}
}  // namespace

OSErr readFrame(int fd, Deadline deadline, Frame& frame) {
  std::array<std::uint8_t, kFrameHeaderSize> header;
  if (OSErr e = readExactly(fd, header.data(), header.size(), deadline)) return e;
  std::uint32_t length;
  // The body is allocated only after the header has been accepted; a length of 0 reads nothing and
  // goes straight to decodeBody.
  if (OSErr e = Codec::parseHeader(header, length)) return e;
  std::vector<std::uint8_t> body(length);
  if (OSErr e = readExactly(fd, body.data(), body.size(), deadline)) return e;
  return Codec::decodeBody(body, frame);
}

}  // namespace suite::events::detail
