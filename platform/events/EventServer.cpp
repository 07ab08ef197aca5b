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

// Reading gives way to other connections after this many bytes at a time.
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr auto kSweepInterval = std::chrono::milliseconds(250);
// A burst of refusals ends when none came for this long.
constexpr auto kBurstQuiet = std::chrono::seconds(1);

// Signatures served in this process: the lock is shared within a process, so
// it cannot keep a second server of the same signature out. Each knows its
// server, for senders on that server's own thread.
std::mutex& servedMutex() {
  static std::mutex m;
  return m;
}
std::map<OSType, EventServer*>& served() {
  static std::map<OSType, EventServer*> s;
  return s;
}
}  // namespace

struct EventServer::Connection {
  int fd = -1;
  pid_t pid = 0;
  Reactor::Id watch = 0;
  std::chrono::steady_clock::time_point since, lastByte;
  std::array<std::uint8_t, kFrameHeaderSize> header{};
  std::size_t headerRead = 0;
  // Grows with the bytes that arrive, never with what a header announces.
  std::vector<std::uint8_t> body;
  std::size_t bodyLength = 0;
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
    if (!served().emplace(signature_, this).second) return fBsyErr;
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
  startThread_ = std::this_thread::get_id();
  acceptPaused_ = false;
  listenWatch_ = reactor_.watchReadable(fd, [this] { onListenReadable(); });
  sweepTimer_ = reactor_.addTimer(kSweepInterval, true, [this] { sweep(); });
  return noErr;
}

void EventServer::stop() {
  if (listenFd_ < 0) return;
  while (!connections_.empty()) closeConnection(connections_.begin()->first);
  for (auto& p : pending_) ::close(p.fd);
  pending_.clear();
  if (drainTimer_) reactor_.cancelTimer(drainTimer_);
  drainTimer_ = 0;
  if (!acceptPaused_) reactor_.unwatch(listenWatch_);
  acceptPaused_ = false;
  reactor_.cancelTimer(sweepTimer_);
  flushBurst(refusals_, "refused", true);
  flushBurst(drops_, "dropped", true);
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

std::size_t EventServer::openDescriptors() const {
  std::size_t n = connections_.size();
  for (const auto& p : pending_)
    if (p.fd >= 0) ++n;
  return n;
}

void EventServer::pauseAccepting() {
  if (acceptPaused_ || listenFd_ < 0) return;
  reactor_.unwatch(listenWatch_);
  acceptPaused_ = true;
}

void EventServer::resumeAccepting() {
  if (!acceptPaused_ || listenFd_ < 0 || openDescriptors() >= limits_.maxConnections) return;
  acceptPaused_ = false;
  listenWatch_ = reactor_.watchReadable(listenFd_, [this] { onListenReadable(); });
}

void EventServer::logBurst(Burst& burst, const std::string& line) {
  auto now = std::chrono::steady_clock::now();
  if (burst.count == 0 && now - burst.lastLine >= kBurstQuiet) {
    logLine("'" + fourCCString(signature_) + "': " + line);
    burst.lastLine = now;
    return;
  }
  ++burst.count;
  burst.last = line;
  burst.lastLine = now;
}

void EventServer::flushBurst(Burst& burst, const std::string& what, bool force) {
  if (burst.count == 0) return;
  if (!force && std::chrono::steady_clock::now() - burst.lastLine < kBurstQuiet) return;
  logLine("'" + fourCCString(signature_) + "': " + std::to_string(burst.count) + " more " + what +
          " in the same burst (the last: " + burst.last + ")");
  burst.count = 0;
  burst.lastLine = std::chrono::steady_clock::now();
}

void EventServer::refuse(int fd, pid_t pid, const std::string& why) {
  ++refused_;
  logBurst(refusals_, "refused a connection of pid " + std::to_string(pid) + ": " + why);
  ::close(fd);
}

void EventServer::onListenReadable() {
  noteLoopThread();
  for (;;) {
    // Past the limit, connections wait in the socket's queue (their senders
    // wait too) until some finish.
    if (openDescriptors() >= limits_.maxConnections && !evictIdle(std::nullopt)) {
      pauseAccepting();
      return;
    }
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      // Out of descriptors: wait for some to close (the sweep tries again).
      if (errno == EMFILE || errno == ENFILE) pauseAccepting();
      return;  // EAGAIN: nothing more waiting
    }
    uid_t uid = 0;
    pid_t pid = 0;
    if (!detail::peerCredentials(fd, uid, pid) || uid != ::geteuid()) {
      refuse(fd, pid, "uid " + std::to_string(uid));
      continue;
    }
    std::size_t fromPeer = 0;
    for (const auto& [cfd, c] : connections_)
      if (c->pid == pid) ++fromPeer;
    // A process that left connections open without a word (a stuck client)
    // must not lock itself out: its oldest silent one makes room. A process
    // whose connections are all carrying frames keeps its cap.
    if (fromPeer >= limits_.maxPerPeer && !evictIdle(pid)) {
      refuse(fd, pid, "too many connections of that process");
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->pid = pid;
    c->since = c->lastByte = std::chrono::steady_clock::now();
    c->watch = reactor_.watchReadable(fd, [this, fd] { onConnectionReadable(fd); });
    connections_[fd] = std::move(c);
  }
}

bool EventServer::evictIdle(std::optional<pid_t> ofPeer) {
  const Connection* oldest = nullptr;
  for (const auto& [fd, c] : connections_) {
    if (c->haveHeader || c->headerRead != 0) continue;  // a frame is on its way
    if (ofPeer && c->pid != *ofPeer) continue;
    // Bytes waiting unread: a sender we have not come to yet, not a silent one.
    std::uint8_t peek;
    if (::recv(fd, &peek, 1, MSG_PEEK | MSG_DONTWAIT) > 0) continue;
    if (!oldest || c->since < oldest->since) oldest = c.get();
  }
  if (!oldest) return false;
  ++evicted_;
  logBurst(refusals_, "closed the oldest silent connection of pid " + std::to_string(oldest->pid) +
                          " to make room for a new one");
  closeConnection(oldest->fd);
  return true;
}

void EventServer::closeConnection(int fd) {
  auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  reactor_.unwatch(it->second->watch);
  buffered_ -= it->second->body.size();
  ::close(fd);
  connections_.erase(it);
  resumeAccepting();
}

void EventServer::drop(int fd, const std::string& why) {
  ++dropped_;
  auto it = connections_.find(fd);
  pid_t pid = it == connections_.end() ? 0 : it->second->pid;
  logBurst(drops_, "dropped a frame from pid " + std::to_string(pid) + ": " + why);
  closeConnection(fd);
}

void EventServer::onConnectionReadable(int fd) {
  noteLoopThread();
  auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  Connection& c = *it->second;
  if (scratch_.size() < kReadChunk) scratch_.resize(kReadChunk);
  for (std::size_t taken = 0; taken < 4 * kReadChunk;) {
    std::uint8_t* dst;
    std::size_t want;
    if (!c.haveHeader) {
      dst = c.header.data() + c.headerRead;
      want = c.header.size() - c.headerRead;
    } else {
      dst = scratch_.data();
      want = std::min(kReadChunk, c.bodyLength - c.body.size());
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
    taken += std::size_t(n);
    if (n > 0) c.lastByte = std::chrono::steady_clock::now();
    if (!c.haveHeader) {
      c.headerRead += std::size_t(n);
      if (c.headerRead < c.header.size()) continue;
      std::uint32_t length;
      if (Codec::parseHeader(c.header, length) != noErr) {
        drop(fd, "bad header or oversized frame");
        return;
      }
      c.haveHeader = true;
      c.bodyLength = length;
      continue;
    }
    if (buffered_ + std::size_t(n) > limits_.maxBuffered) {
      drop(fd, "too many bytes in flight");
      return;
    }
    c.body.insert(c.body.end(), dst, dst + n);
    buffered_ += std::size_t(n);
    if (c.body.size() < c.bodyLength) continue;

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
    if (pending_.size() >= limits_.maxQueued) {
      drop(fd, "too many events waiting");
      return;
    }
    if (!frame.wantsReply) {
      // The receipt: from here on the event is ours to handle. A sender that
      // has gone cannot learn that it was taken, so it is not taken.
      Frame receipt;
      receipt.kind = FrameKind::receipt;
      receipt.event.eventClass = fourCC("aevt");
      receipt.event.eventID = fourCC("rcpt");
      receipt.event.returnID = frame.event.returnID;
      receipt.event.transactionID = frame.event.transactionID;
      std::vector<std::uint8_t> bytes;
      if (Codec::encode(receipt, bytes) != noErr ||
          detail::writeAll(fd, bytes.data(), bytes.size(), std::chrono::steady_clock::now() + std::chrono::seconds(1)) !=
              noErr) {
        drop(fd, "the sender has gone");
        return;
      }
    }
    dispatch(fd, c.pid, frame);
    return;
  }
  // Enough from this one for now; the loop comes back while bytes wait.
}

bool EventServer::takeOnOwnThread(const Frame& frame, OSErr& result) {
  EventServer* server = nullptr;
  {
    std::lock_guard g(servedMutex());
    auto it = served().find(frame.event.target);
    if (it == served().end()) return false;
    server = it->second;
  }
  // Only the loop's own thread may touch the server; others go through the socket.
  if (!server->onLoopThread() || server->listenFd_ < 0) return false;
  if (server->pending_.size() >= server->limits_.maxQueued) {
    result = errAETimeout;
    return true;
  }
  Frame copy = frame;
  server->pending_.push_back(Pending{-1, ::getpid(), std::move(copy)});
  server->drainPending();
  result = noErr;
  return true;
}

void EventServer::dispatch(int fd, pid_t pid, Frame& frame) {
  // The connection leaves the loop before the handler runs: a handler may run
  // a nested loop (a modal panel) that must not read this socket again.
  auto it = connections_.find(fd);
  reactor_.unwatch(it->second->watch);
  buffered_ -= it->second->body.size();
  int keep = it->second->fd;
  connections_.erase(it);
  // A sender that waits for no reply has its receipt: nothing more to say to it.
  if (!frame.wantsReply) {
    ::close(keep);
    keep = -1;
  }
  Pending p{keep, pid, std::move(frame)};
  resumeAccepting();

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
    noteLoopThread();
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
      if (ownedFd >= 0) ::close(ownedFd);
      return;
    }
    dispatching_ = false;
  } else {
    logLine("'" + fourCCString(signature_) + "': no handler for '" + fourCCString(event.eventClass) + "'/'" +
            fourCCString(event.eventID) + "'");
  }

  if (p.frame.wantsReply && ownedFd >= 0) {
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
  if (ownedFd >= 0) {
    ::close(ownedFd);
    resumeAccepting();
  }
}

void EventServer::sweep() {
  noteLoopThread();
  auto now = std::chrono::steady_clock::now();
  std::vector<std::pair<int, const char*>> late;
  for (auto& [fd, c] : connections_) {
    if (!c->haveHeader && c->headerRead == 0 && now - c->since > limits_.headerTimeout)
      late.emplace_back(fd, nullptr);  // idle: connected and never spoke
    else if (!c->haveHeader && now - c->since > limits_.headerTimeout)
      late.emplace_back(fd, "incomplete header timed out");
    else if (c->haveHeader && (now - c->lastByte > limits_.stallTimeout || now - c->since > limits_.frameTimeout))
      late.emplace_back(fd, "incomplete frame timed out");
  }
  for (auto [fd, why] : late) {
    if (why) {
      drop(fd, why);
    } else {
      auto it = connections_.find(fd);
      pid_t pid = it == connections_.end() ? 0 : it->second->pid;
      logBurst(refusals_, "closed an idle connection of pid " + std::to_string(pid));
      closeConnection(fd);
    }
  }
  resumeAccepting();
  flushBurst(refusals_, "refused", false);
  flushBurst(drops_, "dropped", false);
}

}  // namespace suite::events
