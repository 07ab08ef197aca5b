#include "platform/process/OnDemand.h"

#include "platform/events/Log.h"
#include "platform/events/Send.h"
#include "platform/process/Process.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace suite::process {

namespace {

constexpr std::chrono::seconds kStartTimeout{30};

struct Job {
  events::AppleEvent event;
  std::string program;
  std::function<void(OSErr)> onFailure;
};

// One worker, started with the first event and kept for the process's life,
// so that events to one program keep their order while it starts.
struct Worker {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> jobs;
  bool busy = false;
  OSType busyTarget = 0;  // the target of the event in hand while busy
  bool started = false;

  void run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !jobs.empty(); });
        job = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        busyTarget = job.event.target;
      }
      perform(job);
      {
        std::lock_guard lock(mutex);
        busy = false;
      }
      changed.notify_all();
    }
  }

  static void perform(Job& job) {
    const OSType target = job.event.target;
    const std::string name = events::fourCCString(target);
    OSErr err = noErr;
    if (!events::isServing(target)) {
      // A program that holds its lock is already starting: it is waited for, not launched twice.
      if (!isRunning(target)) err = launchProgram(job.program);
      if (err == noErr && !waitUntilServing(target, kStartTimeout)) err = events::errAETimeout;
      if (err != noErr) {
        events::logLine("starting " + job.program + " for '" + name + "' failed (" + std::to_string(err) + ")");
        if (job.onFailure) job.onFailure(err);
        return;
      }
    }
    err = events::sendEvent(job.event, events::kAENoReply);
    if (err != noErr) {
      events::logLine("sending '" + events::fourCCString(job.event.eventID) + "' to '" + name + "' failed (" +
                      std::to_string(err) + ")");
      if (job.onFailure) job.onFailure(err);
    }
  }
};

Worker& worker() {
  // Never destroyed: the detached thread may still wait on it while the process exits.
  static Worker* w = std::make_unique<Worker>().release();
  return *w;
}

}  // namespace

void sendStartingProgram(const events::AppleEvent& event, std::string_view program,
                         std::function<void(OSErr)> onFailure) {
  Worker& w = worker();
  std::lock_guard lock(w.mutex);
  if (!w.started) {
    std::thread([&w] { w.run(); }).detach();
    w.started = true;
  }
  w.jobs.push_back({event, std::string(program), std::move(onFailure)});
  w.changed.notify_all();
}

bool isSendingTo(OSType target) {
  Worker& w = worker();
  std::lock_guard lock(w.mutex);
  if (w.busy && w.busyTarget == target) return true;
  for (const Job& job : w.jobs)
    if (job.event.target == target) return true;
  return false;
}

void waitForStartingSends() {
  Worker& w = worker();
  std::unique_lock lock(w.mutex);
  w.changed.wait(lock, [&] { return w.jobs.empty() && !w.busy; });
}

}  // namespace suite::process
