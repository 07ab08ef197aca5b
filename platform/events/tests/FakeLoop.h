// A run loop for tests whose timers fire only when the test moves the time
// on, so timing rules can be checked without waiting or timing anything.
#pragma once

#include "platform/events/Reactor.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <utility>

namespace suite::events::test {

class FakeLoop : public suite::events::Reactor {
 public:
  Id watchReadable(int, std::function<void()>) override { return 0; }
  void unwatch(Id) override {}
  Id addTimer(std::chrono::milliseconds interval, bool, std::function<void()> fn) override {
    timers[++next] = {now + interval.count() / 1000.0, std::move(fn)};
    return next;
  }
  void cancelTimer(Id id) override { timers.erase(id); }
  // Fires every timer due up to t, in time order.
  void advanceTo(double t) {
    for (;;) {
      auto due = std::min_element(timers.begin(), timers.end(),
                                  [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
      if (due == timers.end() || due->second.first > t + 1e-9) break;
      now = due->second.first;
      auto fn = std::move(due->second.second);
      timers.erase(due);
      fn();
    }
    now = t;
  }
  double now = 0;
  Id next = 0;
  std::map<Id, std::pair<double, std::function<void()>>> timers;
};

}  // namespace suite::events::test
