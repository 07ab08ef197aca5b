/*
 * Coalesces repeated requests with one-shot timers on the loop. performSelector replaces or leaves
 * behind the selector's pending timer and registers a new one; doTimer delivers and clears the
 * records.
 */
#include "apps/dossimo/core/DsPushbackMessenger.h"

#include <chrono>
#include <cmath>
#include <memory>

double DsPushbackMessenger::referenceDateNow() {
  using namespace std::chrono;
  // The seconds from 1970-01-01 to 2001-01-01: 11323 days of 86400 seconds.
  constexpr double kUnixToReference = 978307200.0;
  return duration<double>(system_clock::now().time_since_epoch()).count() - kUnixToReference;
}

DsPushbackMessenger::DsPushbackMessenger(suite::events::Reactor& loop, Clock clock)
    : loop_(loop), clock_(clock ? std::move(clock) : Clock(referenceDateNow)) {}

DsPushbackMessenger::~DsPushbackMessenger() {
  // live_ also holds timers that timers_ no longer lists; their callbacks use this object, so they
  // must go too.
  for (auto id : live_) loop_.cancelTimer(id);
}

void DsPushbackMessenger::performSelector(const std::string& selector, std::function<void()> message) {
  const double now = clock_();
  double first = now;
  auto registered = timers_.find(selector);
  if (registered != timers_.end()) {
    // The burst keeps its first time. With a maximum of 3 and a delay of 1, requests at 0, 0.8,
    // 1.6 and 2.4 postpone each other; one at 3.2 leaves the delivery due at 3.4 alone and gets
    // its own at 4.2.
    first = pushes_[selector];
    if (maxPushTime_ == 0 || now - first <= maxPushTime_) {
      loop_.cancelTimer(registered->second);  // postponed
      live_.erase(registered->second);
    }
    // else: the pending delivery keeps its time and delivers its own request.
    timers_.erase(registered);
  }
  const auto delayMs = std::chrono::milliseconds(static_cast<long long>(std::llround(std::max(0.0, delay_) * 1000.0)));
  // The timer learns its own id only after it is registered.
  auto id = std::make_shared<suite::events::Reactor::Id>(0);
  *id = loop_.addTimer(delayMs, false, [this, selector, id, message = std::move(message)] {
    doTimer(selector, *id, message);
  });
  live_.insert(*id);
  timers_[selector] = *id;
  pushes_[selector] = first;
}

void DsPushbackMessenger::doTimer(const std::string& key, suite::events::Reactor::Id id,
                                  const std::function<void()>& message) {
  live_.erase(id);
  const std::function<void()> deliver = message;  // the timer may go while the message runs
  deliver();
  auto registered = timers_.find(key);
  // A newer request, even one made by the message itself, has registered another id, and its
  // records must stay.
  if (registered != timers_.end() && registered->second == id) {
    timers_.erase(registered);
    pushes_.erase(key);
  }
}
