// Running work on the program's main thread from any thread, waiting until
// it is done. The program declares its main thread once, with the way to hand
// work to its loop (the Qt shell's postToMainThread, or a plain RunLoop's
// post); until then there is no main loop and work runs at once on the
// calling thread. Once the declared main thread is forgotten (the program is
// ending), work handed from other threads is cancelled instead: window code
// must never run on a watcher's or parser's thread.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <thread>
#include <memory>
#include <mutex>

// One piece of work handed to the main thread.
class DsMainThreadCall {
 public:
  explicit DsMainThreadCall(std::function<void()> work) : work_(std::move(work)) {}
  // Runs the work unless it was cancelled; on the main thread.
  void run();
  // Stops the work from running if it has not started; answers whether it was stopped.
  bool cancel();
  // Waits until the work has run (true) or was cancelled (false). An exception
  // the work raised is raised again here.
  bool wait();
  // Whether it was cancelled (and so will never run).
  bool isCancelled();

 private:
  enum class State { pending, running, done, cancelled };
  std::mutex mutex_;
  std::condition_variable cv_;
  State state_ = State::pending;
  std::function<void()> work_;
  std::exception_ptr error_;
};

class DsMainThread {
 public:
  using Poster = std::function<void(std::function<void()>)>;

  // Declares the calling thread the main thread; `post` hands work to its
  // loop from any thread. An empty poster forgets the main thread: from then
  // on work from any other thread is cancelled, and what was handed over and
  // has not started is cancelled too.
  static void setMainThread(Poster post);
  static bool isMainThread();
  // Hands the work to the main thread and answers the call to wait on. On the
  // main thread itself, or with no main thread ever declared, the work has
  // already run when this returns; after the main thread was forgotten, work
  // from another thread comes back cancelled.
  static std::shared_ptr<DsMainThreadCall> post(std::function<void()> work);
  // post() and wait().
  static bool performAndWait(std::function<void()> work);
  // Cancels the calls the given thread handed to the main thread that have
  // not started, so that a main thread about to wait for that thread does
  // not wait on work only it could run. Called on the main thread.
  static void cancelPendingFrom(std::thread::id poster);
};

// Passes every message to its target on the main thread and waits for it:
//   DsMainThreadProxy proxy(&delegate);
//   proxy.perform([&](Delegate& d) { d.changed(path); });
// The target is not owned; it must outlive the calls.
template <class T>
class DsMainThreadProxy {
 public:
  explicit DsMainThreadProxy(T* target) : target_(target) {}
  T* target() const { return target_; }
  // Runs message(target) on the main thread; answers once it has returned.
  template <class F>
  void perform(F&& message) const {
    T* target = target_;
    DsMainThread::performAndWait([target, &message] { message(*target); });
  }

 private:
  T* target_;
};

// A proxy for the receiver.
template <class T>
DsMainThreadProxy<T> mainThreadProxy(T& target) {
  return DsMainThreadProxy<T>(&target);
}
