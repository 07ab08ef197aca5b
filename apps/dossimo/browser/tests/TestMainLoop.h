// A main loop for tests of work handed to the main thread: while it lives
// it is the declared main thread, and posted work waits in a queue until
// the test drains it.
#pragma once

#include "apps/dossimo/core/DsMainThreadProxy.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class TestMainLoop {
 public:
  TestMainLoop() {
    DsMainThread::setMainThread([this](std::function<void()> work) {
      std::lock_guard g(m_);
      q_.push_back(std::move(work));
      cv_.notify_all();
    });
  }
  ~TestMainLoop() { DsMainThread::setMainThread({}); }
  TestMainLoop(const TestMainLoop&) = delete;
  TestMainLoop& operator=(const TestMainLoop&) = delete;
  // Runs posted work until `until` holds.
  void runUntil(const std::function<bool()>& until) {
    while (!until()) {
      std::function<void()> work;
      {
        std::unique_lock l(m_);
        cv_.wait(l, [this] { return !q_.empty(); });
        work = std::move(q_.front());
        q_.pop_front();
      }
      work();
    }
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> q_;
};
