// Serving a signature: the receiving side of the suite's events.
//
// A program makes one server for its signature on its main loop (the plain
// RunLoop or the Qt adapter), installs a handler per event class and ID, and
// starts it. Every handler then runs on the loop's thread, one event at a
// time, in the order the events arrived: an event that arrives while a
// handler runs a nested loop (a modal panel) waits until that handler returns.
//
// Only processes of our own user are heard (the peer's uid is checked on
// every connection). A frame that is malformed, too large or addressed to
// another signature is dropped and logged; the server goes on serving.
//
// Nothing is lost in silence: a sender that does not wait for a reply gets
// a receipt once its event is taken, and only then succeeds; an event that
// cannot be taken (too many connections of one process, too many events
// waiting, too many bytes in flight, a frame that stalls) has its connection
// closed unanswered, and its sender gets an error. At a limit, a connection
// that has sent nothing yet gives way to a new one (oldest first), so idle
// connections left open by a stuck client keep nobody out, that client
// included; connections past the overall limit that find none wait in the
// socket's queue until one finishes. A burst of
// refusals is logged as one line.
#pragma once

#include "platform/events/AppleEvent.h"
#include "platform/events/Codec.h"
#include "platform/events/Reactor.h"
#include "platform/events/Runtime.h"

#include <atomic>
#include <deque>
#include <map>
#include <thread>
#include <vector>
#include <memory>
#include <optional>
#include <string>

namespace suite::events {

inline constexpr OSType typeWildCard = fourCC("****");

// The handler fills `reply` (only read when the sender waits for one) and
// answers noErr or an error, which a waiting sender receives.
using EventHandler = std::function<OSErr(const AppleEvent& event, AppleEvent& reply)>;

class EventServer {
 public:
  // `processName` is what the signature's lock file records (see Runtime.h).
  EventServer(OSType signature, Reactor& reactor, std::string processName = {});
  ~EventServer();
  EventServer(const EventServer&) = delete;
  EventServer& operator=(const EventServer&) = delete;

  // Takes the signature's lock (or shares the one this process already
  // holds) and starts listening. fBsyErr when another process holds the
  // signature; the runtime folder's error when it is unusable.
  OSErr start();
  void stop();
  bool isServing() const { return listenFd_ >= 0; }
  OSType signature() const { return signature_; }

  // A handler per class and ID; typeWildCard in either place matches any.
  // The most specific handler wins. Installing again replaces.
  void installHandler(OSType eventClass, OSType eventID, EventHandler handler);
  void removeHandler(OSType eventClass, OSType eventID);

  // What was refused so far (connections of other users, bad frames).
  std::size_t refusedConnections() const { return refused_; }
  std::size_t droppedFrames() const { return dropped_; }
  // Silent connections closed to make room under a cap.
  std::size_t evictedConnections() const { return evicted_; }

  // What one server takes on at a time.
  struct Limits {
    std::size_t maxConnections = 256;           // being read; more wait in the queue
    std::size_t maxPerPeer = 16;                // of one process; more are refused
    std::size_t maxQueued = 1024;               // events taken and not yet handled
    std::size_t maxBuffered = std::size_t(64) << 20;  // bytes of frames being received
    std::chrono::milliseconds headerTimeout{2000};    // from accept to a whole header
    std::chrono::milliseconds stallTimeout{5000};     // without a byte, inside a frame
    std::chrono::milliseconds frameTimeout{30000};    // from accept to a whole frame
  };
  void setLimits(const Limits& limits) { limits_ = limits; }
  const Limits& limits() const { return limits_; }
  // A frame that stalls this long (or whose header does not come) is dropped.
  void setIdleTimeout(std::chrono::milliseconds t) { limits_.stallTimeout = limits_.headerTimeout = t; }
  // Connections being read now, and the bytes held for their frames.
  std::size_t openConnections() const { return connections_.size(); }
  std::size_t bufferedBytes() const { return buffered_; }

  // A sender on this server's own loop thread cannot wait for a receipt its
  // own loop would have to write: the event is taken straight into the
  // queue. True when this process serves `frame`'s target on the calling
  // thread (`result` then says whether it was taken).
  static bool takeOnOwnThread(const Frame& frame, OSErr& result);

 private:
  struct Connection;
  OSErr startListening();
  void onListenReadable();
  void onConnectionReadable(int fd);
  void closeConnection(int fd);
  void drop(int fd, const std::string& why);
  struct Pending {
    int fd;
    pid_t pid;
    Frame frame;
  };
  void dispatch(int fd, pid_t pid, Frame& frame);
  void handle(Pending& p);
  void drainPending();
  void sweep();
  const EventHandler* findHandler(OSType cls, OSType id) const;
  void refuse(int fd, pid_t pid, const std::string& why);
  // Closes the oldest connection (of `ofPeer`, or of anyone) that has sent
  // nothing yet; false when every candidate is carrying a frame.
  bool evictIdle(std::optional<pid_t> ofPeer);
  void pauseAccepting();
  void resumeAccepting();
  std::size_t openDescriptors() const;
  void noteLoopThread() { loopThread_ = std::this_thread::get_id(); }
  // The loop's own word when it has one; else the thread seen in our
  // callbacks; else, before any, the thread that started the server.
  bool onLoopThread() const {
    if (auto known = reactor_.runsOnThisThread()) return *known;
    std::thread::id seen = loopThread_.load();
    return (seen == std::thread::id() ? startThread_ : seen) == std::this_thread::get_id();
  }

  // One log line per burst: the first refusal is told at once, the rest of
  // the burst is counted and told in one line when it is over.
  struct Burst {
    std::size_t count = 0;
    std::string last;
    std::chrono::steady_clock::time_point lastLine{};
  };
  void logBurst(Burst& burst, const std::string& line);
  void flushBurst(Burst& burst, const std::string& what, bool force);

  OSType signature_;
  Reactor& reactor_;
  std::string processName_;
  std::shared_ptr<SignatureLock> lock_;
  int listenFd_ = -1;
  Reactor::Id listenWatch_ = 0;
  Reactor::Id sweepTimer_ = 0;
  std::map<int, std::unique_ptr<Connection>> connections_;
  std::map<std::pair<OSType, OSType>, EventHandler> handlers_;
  std::deque<Pending> pending_;
  bool dispatching_ = false;
  Reactor::Id drainTimer_ = 0;
  std::shared_ptr<bool> alive_;
  std::size_t refused_ = 0;
  std::size_t dropped_ = 0;
  std::size_t evicted_ = 0;
  Limits limits_;
  std::size_t buffered_ = 0;
  bool acceptPaused_ = false;
  std::atomic<std::thread::id> loopThread_{};
  std::thread::id startThread_{};
  Burst refusals_, drops_;
  std::vector<std::uint8_t> scratch_;
};

}  // namespace suite::events
