// Runs a looper's loop on a thread of its own: the background thumbnail
// parser of an item pool.
#pragma once

#include <functional>

// What a worker runs.
class DsLooper {
 public:
  virtual ~DsLooper() = default;
  // The loop, on the calling thread; it ends when the looper is told to stop
  // (or, for some loopers, by itself).
  virtual void runLoop() = 0;
  // The keep-running flag. Setting it makes any loop started before stale: a
  // stale loop ends without parsing.
  virtual void setRunning(bool running) = 0;
  // YES while a loop of this looper is parsing.
  virtual bool isParsing() const = 0;
  // Returns once no loop of this looper is parsing.
  virtual void waitWhileParsing() const = 0;
  // The loop of the latest setRunning(true), for a new thread: it holds all
  // it needs, so it never touches a looper object that has gone.
  virtual std::function<void()> loopForThread() = 0;
};

class DsWorker {
 public:
  // The looper is not owned; it outlives the worker.
  explicit DsWorker(DsLooper* looper);
  // Stops the loop first.
  ~DsWorker();
  DsWorker(const DsWorker&) = delete;
  DsWorker& operator=(const DsWorker&) = delete;

  // Lets a loop that is still parsing end first (so at most one parses),
  // then sets the looper running and starts its loop on a new thread.
  void start();
  // Clears the running flag and returns once no loop of the looper is parsing.
  // A thread that has not yet begun parsing ends without parsing.
  void stop();

 private:
  DsLooper* looper_;
};
