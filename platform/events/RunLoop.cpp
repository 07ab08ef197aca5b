/*
 * Waits in poll for descriptors, timers and handed-over work, then runs their callbacks on the
 * calling thread, one turn at a time. run, runFor and runUntil clear the stop flag and repeat
 * runOnce until their own end condition. Within a turn, posted work goes first, then ready
 * descriptors, then due timers. Other threads reach the loop through post and stop, which write to
 * an eventfd to end the wait; the watch and timer maps have no lock and belong to the loop's
 * thread.
 */
#include "platform/events/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

namespace suite::events {

using Clock = std::chrono::steady_clock;

RunLoop::RunLoop() {
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) throw std::runtime_error("eventfd failed");
}

RunLoop::~RunLoop() {
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

Reactor::Id RunLoop::watchReadable(int fd, std::function<void()> onReadable) {
  Id id = nextId_++;
  watches_[id] = Watch{fd, std::move(onReadable)};
  return id;
}

void RunLoop::unwatch(Id id) { watches_.erase(id); }

Reactor::Id RunLoop::addTimer(std::chrono::milliseconds interval, bool repeating, std::function<void()> onTimer) {
  Id id = nextId_++;
  if (interval.count() < 0) interval = std::chrono::milliseconds(0);
  timers_[id] = Timer{Clock::now() + interval, interval, repeating, std::move(onTimer)};
  return id;
}

void RunLoop::cancelTimer(Id id) { timers_.erase(id); }

void RunLoop::post(std::function<void()> work) {
  {
    std::lock_guard g(postMutex_);
    posted_.push_back(std::move(work));
  }
  wake();
}

void RunLoop::wake() {
  std::uint64_t one = 1;
  ssize_t n = ::write(wakeFd_, &one, sizeof one);
  (void)n;
}

void RunLoop::stop() {
  stopped_ = true;
  wake();
}

void RunLoop::runOnce(std::chrono::milliseconds maxWait) {
  thread_ = std::this_thread::get_id();
  auto now = Clock::now();
  auto wait = maxWait;
  for (auto& [id, t] : timers_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t.due - now);
    if (left < wait) wait = std::max(left, std::chrono::milliseconds(0));
  }

  std::vector<pollfd> fds;
  std::vector<Id> ids;
  fds.push_back(pollfd{wakeFd_, POLLIN, 0});
  ids.push_back(0);
  for (auto& [id, w] : watches_) {
    fds.push_back(pollfd{w.fd, POLLIN, 0});
    ids.push_back(id);
  }
  int n = ::poll(fds.data(), fds.size(), int(wait.count()));
  if (n < 0 && errno != EINTR) return;

  if (n > 0 && (fds[0].revents & POLLIN)) {
    std::uint64_t v;
    // One read resets the eventfd counter, so several wakes that came before it cost a single
    // turn.
    ssize_t r = ::read(wakeFd_, &v, sizeof v);
    (void)r;
  }
  std::vector<std::function<void()>> work;
  {
    std::lock_guard g(postMutex_);
    // Swapping leaves the lock free while the work runs, so it may call post; what it posts waits
    // for the next turn.
    work.swap(posted_);
  }
  for (auto& w : work) w();

  if (n > 0) {
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      // A callback may have removed this or another watch meanwhile.
      auto it = watches_.find(ids[i]);
      if (it == watches_.end()) continue;
      // Copied because the callback may unwatch itself, which would destroy the stored function
      // while it runs.
      auto fn = it->second.fn;
      fn();
    }
  }

  now = Clock::now();
  std::vector<Id> due;
  for (auto& [id, t] : timers_)
    if (t.due <= now) due.push_back(id);
  for (Id id : due) {
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;
    auto fn = it->second.fn;
    if (it->second.repeating) {
      // Counted from now, not from the missed due time: a 100 ms timer served 250 ms late fires
      // once, then 100 ms later. The 1 ms floor keeps a zero interval from being always due.
      it->second.due = now + std::max(it->second.interval, std::chrono::milliseconds(1));
    } else {
      timers_.erase(it);
    }
    fn();
  }
}

void RunLoop::run() {
  stopped_ = false;
  while (!stopped_) runOnce(std::chrono::milliseconds(1000));
}

void RunLoop::runFor(std::chrono::milliseconds duration) {
  stopped_ = false;
  auto end = Clock::now() + duration;
  while (!stopped_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) break;
    runOnce(left);
  }
}

bool RunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  stopped_ = false;
  auto end = Clock::now() + timeout;
  while (!done() && !stopped_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) break;
    // done() may turn true without anything waking the loop, so a single wait is cut to 50 ms.
    runOnce(std::min(left, std::chrono::milliseconds(50)));
  }
  return done();
}

}  // namespace suite::events
