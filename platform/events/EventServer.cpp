#include "platform/events/EventServer.h"

#include "platform/events/Codec.h"
#include "platform/events/Log.h"
#include "platform/events/Socket.h"

#include <cerrno>
#include <exception>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace suite::events {

namespace {
// More simultaneous connections than this are refused until some finish.
constexpr std::size_t kMaxConnections = 64;

// Signatures served in this process: the lock is shared within a process, so
// it cannot keep a second server of the same signature out.
std::mutex& servedMutex() {
  static std::mutex m;
  return m;
}
std::set<OSType>& served() {
  static std::set<OSType> s;
  return s;
}
}  // namespace

struct EventServer::Connection {
  int fd = -1;
  pid_t pid = 0;
  Reactor::Id watch = 0;
  std::chrono::steady_clock::time_point since;
  std::array<std::uint8_t, kFrameHeaderSize> header{};
  std::size_t headerRead = 0;
  std::vector<std::uint8_t> body;
  std::size_t bodyRead = 0;
  bool haveHeader = false;
};

EventServer::EventServer(OSType signature, Reactor& reactor, std::string processName)
    : signature_(signature), reactor_(reactor), processName_(std::move(processName)),
      alive_(std::make_shared<bool>(true)) {}

EventServer::~EventServer() {
  *alive_ = false;
  stop();
}

OSErr EventServer::start() {
  if (listenFd_ >= 0) return noErr;
  {
    std::lock_guard g(servedMutex());
    if (!served().insert(signature_).second) return fBsyErr;
  }
  OSErr err = startListening();
  if (err != noErr) {
    std::lock_guard g(servedMutex());
    served().erase(signature_);
  }
  return err;
}

OSErr EventServer::startListening() {
  OSErr err = noErr;
  lock_ = SignatureLock::acquire(signature_, processName_, &err);
  if (!lock_) return err;
  // Holding the lock makes the socket name ours: whatever stands there is
  // left over from a holder that died.
  std::string path = socketPath(signature_);
  if (path.empty()) {
    lock_.reset();
    return ioErr;
  }
  ::unlink(path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    lock_.reset();
    return OSErrFromErrno(errno);
  }
  sockaddr_un addr;
  socklen_t len;
  int dirFd;
  if (!detail::makeAddress(path, addr, len, dirFd)) {
    ::close(fd);
    lock_.reset();
    return bdNamErr;
  }
  mode_t old = ::umask(0177);
  int rc = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
  int bindErr = errno;
  ::umask(old);
  if (dirFd >= 0) ::close(dirFd);
  if (rc != 0 || ::listen(fd, SOMAXCONN) != 0) {
    OSErr e = OSErrFromErrno(rc != 0 ? bindErr : errno);
    ::close(fd);
    lock_.reset();
    return e;
  }
  listenFd_ = fd;
  listenWatch_ = reactor_.watchReadable(fd, [this] { onListenReadable(); });
  sweepTimer_ = reactor_.addTimer(std::chrono::milliseconds(1000), true, [this] { sweep(); });
  return noErr;
}

void EventServer::stop() {
  if (listenFd_ < 0) return;
  while (!connections_.empty()) closeConnection(connections_.begin()->first);
  for (auto& p : pending_) ::close(p.fd);
  pending_.clear();
  if (drainTimer_) reactor_.cancelTimer(drainTimer_);
  drainTimer_ = 0;
  reactor_.unwatch(listenWatch_);
  reactor_.cancelTimer(sweepTimer_);
  ::close(listenFd_);
  listenFd_ = -1;
  std::string path = socketPath(signature_);
  if (!path.empty()) ::unlink(path.c_str());
  lock_.reset();
  std::lock_guard g(servedMutex());
  served().erase(signature_);
}

void EventServer::installHandler(OSType eventClass, OSType eventID, EventHandler handler) {
  handlers_[{eventClass, eventID}] = std::move(handler);
}

void EventServer::removeHandler(OSType eventClass, OSType eventID) { handlers_.erase({eventClass, eventID}); }

const EventHandler* EventServer::findHandler(OSType cls, OSType id) const {
  for (auto key : {std::pair{cls, id}, std::pair{cls, typeWildCard}, std::pair{typeWildCard, id},
                   std::pair{typeWildCard, typeWildCard}}) {
    auto it = handlers_.find(key);
    if (it != handlers_.end()) return &it->second;
  }
  return nullptr;
}

void EventServer::onListenReadable() {
  for (;;) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // EAGAIN: nothing more waiting (other errors: try at the next wake-up)
    }
    uid_t uid = 0;
    pid_t pid = 0;
    if (!detail::peerCredentials(fd, uid, pid) || uid != ::geteuid()) {
      ++refused_;
      logLine("'" + fourCCString(signature_) + "': refused a connection of uid " + std::to_string(uid) + " (pid " +
              std::to_string(pid) + ")");
      ::close(fd);
      continue;
    }
    if (connections_.size() >= kMaxConnections) {
      ++refused_;
      logLine("'" + fourCCString(signature_) + "': too many connections, refused pid " + std::to_string(pid));
      ::close(fd);
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->pid = pid;
    c->since = std::chrono::steady_clock::now();
    c->watch = reactor_.watchReadable(fd, [this, fd] { onConnectionReadable(fd); });
    connections_[fd] = std::move(c);
  }
}

void EventServer::closeConnection(int fd) {
  auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  reactor_.unwatch(it->second->watch);
  ::close(fd);
  connections_.erase(it);
}

void EventServer::drop(int fd, const std::string& why) {
  ++dropped_;
  auto it = connections_.find(fd);
  pid_t pid = it == connections_.end() ? 0 : it->second->pid;
  logLine("'" + fourCCString(signature_) + "': dropped a frame from pid " + std::to_string(pid) + ": " + why);
  closeConnection(fd);
}

void EventServer::onConnectionReadable(int fd) {
  auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  Connection& c = *it->second;
  for (;;) {
    std::uint8_t* dst;
    std::size_t want;
    if (!c.haveHeader) {
      dst = c.header.data() + c.headerRead;
      want = c.header.size() - c.headerRead;
    } else {
      dst = c.body.data() + c.bodyRead;
      want = c.body.size() - c.bodyRead;
    }
    ssize_t n = want ? ::recv(fd, dst, want, 0) : 0;
    if (want && n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) return;
      drop(fd, "read failed");
      return;
    }
    if (want && n == 0) {
      // A connection that closes without sending anything only asked whether we serve.
      if (c.headerRead == 0) closeConnection(fd);
      else drop(fd, "truncated frame");
      return;
    }
    if (!c.haveHeader) {
      c.headerRead += std::size_t(n);
      if (c.headerRead < c.header.size()) continue;
      std::uint32_t length;
      if (Codec::parseHeader(c.header, length) != noErr) {
        drop(fd, "bad header or oversized frame");
        return;
      }
      c.haveHeader = true;
      c.body.resize(length);
      continue;
    }
    c.bodyRead += std::size_t(n);
    if (c.bodyRead < c.body.size()) continue;

    Frame frame;
    if (Codec::decodeBody(c.body, frame) != noErr) {
      drop(fd, "malformed frame");
      return;
    }
    if (frame.kind != FrameKind::event) {
      drop(fd, "not an event");
      return;
    }
    if (frame.event.target != signature_) {
      drop(fd, "addressed to '" + fourCCString(frame.event.target) + "'");
      return;
    }
    dispatch(fd, c.pid, frame);
    return;
  }
}

void EventServer::dispatch(int fd, pid_t pid, Frame& frame) {
  // The connection leaves the loop before the handler runs: a handler may run
  // a nested loop (a modal panel) that must not read this socket again.
  auto it = connections_.find(fd);
  reactor_.unwatch(it->second->watch);
  Pending p{it->second->fd, pid, std::move(frame)};
  it->second->fd = -1;
  connections_.erase(it);

  // One event at a time: what arrives while a handler runs (inside a modal
  // loop of that handler) waits until it has returned.
  if (dispatching_) {
    pending_.push_back(std::move(p));
    return;
  }
  handle(p);
  drainPending();
}

void EventServer::drainPending() {
  if (pending_.empty() || drainTimer_) return;
  drainTimer_ = reactor_.addTimer(std::chrono::milliseconds(0), false, [this] {
    drainTimer_ = 0;
    if (dispatching_ || pending_.empty()) return;
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    handle(p);
    drainPending();
  });
}

void EventServer::handle(Pending& p) {
  int ownedFd = p.fd;
  p.fd = -1;
  AppleEvent& event = p.frame.event;
  event.senderPid = p.pid;
  AppleEvent reply;
  reply.eventClass = fourCC("aevt");
  reply.eventID = fourCC("ansr");
  reply.returnID = event.returnID;
  reply.transactionID = event.transactionID;

  OSErr result = errAEEventNotHandled;
  if (const EventHandler* h = findHandler(event.eventClass, event.eventID)) {
    EventHandler handler = *h;  // the handler may replace itself
    auto alive = alive_;
    dispatching_ = true;
    try {
      result = handler(event, reply);
    } catch (const std::exception& e) {
      logLine("handler of '" + fourCCString(event.eventClass) + "'/'" + fourCCString(event.eventID) +
              "' failed: " + e.what());
      result = errAEEventNotHandled;
    } catch (...) {
      logLine("handler of '" + fourCCString(event.eventClass) + "'/'" + fourCCString(event.eventID) + "' failed");
      result = errAEEventNotHandled;
    }
    if (!*alive) {
      ::close(ownedFd);
      return;
    }
    dispatching_ = false;
  } else {
    logLine("'" + fourCCString(signature_) + "': no handler for '" + fourCCString(event.eventClass) + "'/'" +
            fourCCString(event.eventID) + "'");
  }

  if (p.frame.wantsReply) {
    if (result != noErr) reply.setParam(keyErrorNumber, Descriptor::int32(result));
    Frame answer;
    answer.kind = FrameKind::reply;
    answer.event = std::move(reply);
    std::vector<std::uint8_t> bytes;
    if (Codec::encode(answer, bytes) == noErr) {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      detail::writeAll(ownedFd, bytes.data(), bytes.size(), deadline);
    }
  }
  ::close(ownedFd);
}

void EventServer::sweep() {
  auto now = std::chrono::steady_clock::now();
  std::vector<int> stale;
  for (auto& [fd, c] : connections_)
    if (now - c->since > idleTimeout_) stale.push_back(fd);
  for (int fd : stale) {
    auto it = connections_.find(fd);
    if (it != connections_.end() && it->second->headerRead == 0) closeConnection(fd);
    else drop(fd, "incomplete frame timed out");
  }
}

}  // namespace suite::events
