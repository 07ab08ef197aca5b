// What the event server needs of a program's main loop: to be called when a
// descriptor becomes readable and when a timer fires. The plain RunLoop
// (faceless programs, tools, tests) and the Qt adapter in platform/ui both
// provide it, so handlers always run on the thread that runs the loop: the
// program's main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace suite::events {

class Reactor {
 public:
  using Id = std::uint64_t;
  virtual ~Reactor() = default;

  // Calls `onReadable` on the loop's thread whenever `fd` can be read.
  virtual Id watchReadable(int fd, std::function<void()> onReadable) = 0;
  virtual void unwatch(Id id) = 0;
  // Calls `onTimer` after `interval` (and every `interval` when repeating).
  virtual Id addTimer(std::chrono::milliseconds interval, bool repeating, std::function<void()> onTimer) = 0;
  virtual void cancelTimer(Id id) = 0;
  // Whether the calling thread runs the loop; nothing when the loop cannot
  // tell (it has not run yet, or does not know).
  virtual std::optional<bool> runsOnThisThread() const { return std::nullopt; }
};

}  // namespace suite::events
