#include "apps/dossimo/core/DsMainThreadProxy.h"

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::mutex gMutex;
DsMainThread::Poster gPoster;
std::thread::id gMainThread;
// The thread that was the main thread until it was forgotten; work from any
// other thread is refused from then on (until a main thread is declared again).
std::thread::id gEndedMainThread;
bool gEnded = false;

// Calls handed over from other threads that may not have run yet, with the
// thread that handed each. A call is forgotten once nothing holds it.
std::mutex gPendingMutex;
std::vector<std::pair<std::thread::id, std::weak_ptr<DsMainThreadCall>>> gPending;

void remember(const std::shared_ptr<DsMainThreadCall>& call) {
  std::lock_guard g(gPendingMutex);
  // Run calls are dropped by their holders at once; sweeping them out now
  // and then keeps the list as short as the calls still waiting.
  if (gPending.size() >= 64)
    std::erase_if(gPending, [](const auto& e) { return e.second.expired(); });
  gPending.emplace_back(std::this_thread::get_id(), call);
}

}  // namespace

void DsMainThreadCall::run() {
  {
    std::lock_guard g(mutex_);
    if (state_ != State::pending) return;
    state_ = State::running;
  }
  std::exception_ptr error;
  try {
    work_();
  } catch (...) {
    error = std::current_exception();
  }
  {
    std::lock_guard g(mutex_);
    error_ = error;
    state_ = State::done;
    work_ = nullptr;  // what the work holds goes now, on the main thread
  }
  cv_.notify_all();
}

bool DsMainThreadCall::cancel() {
  {
    std::lock_guard g(mutex_);
    if (state_ != State::pending) return false;
    state_ = State::cancelled;
  }
  cv_.notify_all();
  return true;
}

bool DsMainThreadCall::isCancelled() {
  std::lock_guard g(mutex_);
  return state_ == State::cancelled;
}

bool DsMainThreadCall::wait() {
  std::unique_lock g(mutex_);
  cv_.wait(g, [&] { return state_ == State::done || state_ == State::cancelled; });
  if (error_) std::rethrow_exception(error_);
  return state_ == State::done;
}

void DsMainThread::setMainThread(Poster post) {
  bool forgotten = false;
  {
    std::lock_guard g(gMutex);
    forgotten = gPoster && !post;
    gEnded = forgotten;
    gEndedMainThread = forgotten ? gMainThread : std::thread::id();
    gPoster = std::move(post);
    gMainThread = gPoster ? std::this_thread::get_id() : std::thread::id();
  }
  if (!forgotten) return;
  // Nothing runs what was handed over and has not started: its posters must
  // not wait for it.
  std::vector<std::shared_ptr<DsMainThreadCall>> calls;
  {
    std::lock_guard g(gPendingMutex);
    for (auto& [poster, weak] : gPending)
      if (auto call = weak.lock()) calls.push_back(std::move(call));
    gPending.clear();
  }
  for (const auto& call : calls) call->cancel();
}

bool DsMainThread::isMainThread() {
  std::lock_guard g(gMutex);
  return gPoster && gMainThread == std::this_thread::get_id();
}

std::shared_ptr<DsMainThreadCall> DsMainThread::post(std::function<void()> work) {
  auto call = std::make_shared<DsMainThreadCall>(std::move(work));
  Poster poster;
  bool refused = false;
  {
    std::lock_guard g(gMutex);
    if (gPoster && gMainThread != std::this_thread::get_id()) poster = gPoster;
    refused = gEnded && gEndedMainThread != std::this_thread::get_id();
  }
  if (refused) {
    call->cancel();
  } else if (poster) {
    remember(call);
    poster([call] { call->run(); });
  } else {
    call->run();
  }
  return call;
}

bool DsMainThread::performAndWait(std::function<void()> work) { return post(std::move(work))->wait(); }

void DsMainThread::cancelPendingFrom(std::thread::id poster) {
  std::vector<std::shared_ptr<DsMainThreadCall>> calls;
  {
    std::lock_guard g(gPendingMutex);
    for (auto it = gPending.begin(); it != gPending.end();) {
      if (it->first == poster || it->second.expired()) {
        if (auto call = it->second.lock()) calls.push_back(std::move(call));
        it = gPending.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& call : calls) call->cancel();
}
