// Delivers a message only after its sender has stopped repeating it for a
// while: each repeat of the same selector within `delay` seconds postpones the
// delivery, and the message that is finally delivered is the last one sent.
// With a maximum push time, a burst that has lasted longer than it no longer
// postpones the pending delivery (which then arrives on time), and the newer
// request is delivered after its own delay.
//
// The timers run on the given loop (the thread that sends the requests); the
// clock is injectable so that tests can drive time.
#pragma once

#include "platform/events/Reactor.h"

#include <functional>
#include <map>
#include <set>
#include <string>

class DsPushbackMessenger {
 public:
  // Seconds since the reference date (2001-01-01 00:00:00 UTC).
  using Clock = std::function<double()>;
  static double referenceDateNow();

  explicit DsPushbackMessenger(suite::events::Reactor& loop, Clock clock = referenceDateNow);
  // Cancels every pending delivery.
  ~DsPushbackMessenger();
  DsPushbackMessenger(const DsPushbackMessenger&) = delete;
  DsPushbackMessenger& operator=(const DsPushbackMessenger&) = delete;

  void setDelay(double seconds) { delay_ = seconds; }        // 1.0 at creation
  void setMaxPushTime(double seconds) { maxPushTime_ = seconds; }  // 0 (no limit) at creation
  double delay() const { return delay_; }
  double maxPushTime() const { return maxPushTime_; }

  // The coalescing entry point: `message` is the call to the target (with
  // its object) that is delivered for `selector` when the burst ends.
  void performSelector(const std::string& selector, std::function<void()> message);
  // A delivery is pending for the selector.
  bool isPending(const std::string& selector) const { return timers_.count(selector) != 0; }

 private:
  void doTimer(const std::string& key, suite::events::Reactor::Id id, const std::function<void()>& message);

  suite::events::Reactor& loop_;
  Clock clock_;
  std::map<std::string, suite::events::Reactor::Id> timers_;  // selector -> registered timer
  std::map<std::string, double> pushes_;                       // selector -> first request of the burst
  std::set<suite::events::Reactor::Id> live_;                  // every timer not yet fired
  double delay_ = 1.0;
  double maxPushTime_ = 0;
};
