// A plain main loop for programs without a window system: descriptors,
// timers, and work handed over from other threads, all run on the thread
// that calls run().
#pragma once

#include "platform/events/Reactor.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace suite::events {

class RunLoop : public Reactor {
 public:
  RunLoop();
  ~RunLoop() override;
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  Id watchReadable(int fd, std::function<void()> onReadable) override;
  void unwatch(Id id) override;
  Id addTimer(std::chrono::milliseconds interval, bool repeating, std::function<void()> onTimer) override;
  void cancelTimer(Id id) override;
  std::optional<bool> runsOnThisThread() const override {
    const std::thread::id t = thread_.load();
    if (t == std::thread::id()) return std::nullopt;
    return t == std::this_thread::get_id();
  }

  // Runs `work` on the loop's thread at its next turn. Safe from any thread.
  void post(std::function<void()> work);

  // Runs until stop() is called.
  void run();
  // Runs until stop() or until `duration` has passed.
  void runFor(std::chrono::milliseconds duration);
  // Runs until `done()` answers true (checked after each turn) or `timeout`
  // has passed; answers done().
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // Makes run() return after the current turn. Safe from any thread.
  void stop();

  // One turn: waits at most `maxWait` for something to do and does it.
  void runOnce(std::chrono::milliseconds maxWait);

 private:
  struct Watch {
    int fd;
    std::function<void()> fn;
  };
  struct Timer {
    std::chrono::steady_clock::time_point due;
    std::chrono::milliseconds interval;
    bool repeating;
    std::function<void()> fn;
  };
  void wake();

  int wakeFd_ = -1;  // eventfd
  Id nextId_ = 1;
  std::map<Id, Watch> watches_;
  std::map<Id, Timer> timers_;
  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  std::atomic<bool> stopped_{false};
  std::atomic<std::thread::id> thread_{};  // the thread that last ran a turn
};

}  // namespace suite::events
