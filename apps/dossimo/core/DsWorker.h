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
  // YES while a loop of this looper is parsing (a stale one may still be
  // finishing the item in its hands).
  virtual bool isParsing() const = 0;
  // Returns once no loop of this looper is parsing.
  virtual void waitWhileParsing() const = 0;
  // The loop of the latest setRunning(true), for a new thread: it holds all
  // it needs, so it never touches a looper object that has gone. It begins
  // parsing only once no other loop of the looper is parsing.
  virtual std::function<void()> loopForThread() = 0;
};

class DsWorker {
 public:
  // The looper is not owned; it outlives the worker.
  explicit DsWorker(DsLooper* looper);
  // Stops the loop and waits until no loop of the looper is parsing.
  ~DsWorker();
  DsWorker(const DsWorker&) = delete;
  DsWorker& operator=(const DsWorker&) = delete;

  // Stops the loop there is and starts a new one on a new thread; the new
  // loop begins parsing once the old has finished the item in its hands
  // (so at most one parses).
  void start();
  // Clears the running flag and returns at once: a loop parsing finishes
  // the item in its hands on its own thread and ends, and a thread that has
  // not yet begun parsing ends without parsing. (The window calls this
  // around every change of the list; waiting for a page's decode here held
  // the window for as long.)
  void stop();

 private:
  DsLooper* looper_;
};
