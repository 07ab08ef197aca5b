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
#pragma once

#include "platform/events/AppleEvent.h"
#include "platform/events/Codec.h"
#include "platform/events/Reactor.h"
#include "platform/events/Runtime.h"

#include <deque>
#include <map>
#include <memory>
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

  // Connections that have not delivered a whole frame within this time are closed.
  void setIdleTimeout(std::chrono::milliseconds t) { idleTimeout_ = t; }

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
  std::chrono::milliseconds idleTimeout_{30000};
};

}  // namespace suite::events
