// Round trips through a program's window thread, timed from outside as a
// window manager times them: the window is sent _NET_WM_PING, one at a time,
// every so often, and the program's event loop answers each when it gets to
// it (Qt answers on its window thread). A trip that takes long is the window
// not answering the user for as long, whatever kept it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace suite::test {

class WindowPinger {
 public:
  struct Options {
    std::chrono::milliseconds every{10};
    // A trip this long is late: `onLate` runs (on the pinger's thread) once
    // for it, while the program has still not answered, with how long it
    // has waited.
    std::chrono::milliseconds late{100};
    std::function<void(std::chrono::milliseconds waited)> onLate;
  };

  // Pings `window` (an X window id, as xdotool gives it) on `display` (":N").
  WindowPinger(const std::string& display, const std::string& window);
  WindowPinger(const std::string& display, const std::string& window, Options options);
  ~WindowPinger();
  WindowPinger(const WindowPinger&) = delete;
  WindowPinger& operator=(const WindowPinger&) = delete;

  // Whether it could connect and is pinging.
  bool started() const { return started_; }

  struct Figures {
    std::size_t trips = 0;
    double longestMs = 0;
    double percentile99Ms = 0;
    // When the longest trip was sent, from the pinger's start.
    double longestSentAtS = 0;
  };
  // The trips answered since the start or the last `restart()`; a ping
  // still waiting counts with the time it has waited so far.
  Figures figures() const;
  // Starts the count afresh.
  void restart();
  // Stops pinging (also when the window is gone); figures() stays.
  void stop();

 private:
  void run(int window);

  Options options_;
  bool started_ = false;
  void* connection_ = nullptr;  // xcb_connection_t
  std::thread thread_;
  int wakeFd_[2] = {-1, -1};
  mutable std::mutex lock_;
  struct Trip {
    double ms;
    double sentAtS;
  };
  std::vector<Trip> trips_;
  std::chrono::steady_clock::time_point start_, waitingSince_;
  bool waiting_ = false;
};

// A line that tells the figures: "<what>: <n> window round trips, longest <x> ms
// (sent at <t> s), 99th percentile <y> ms".
std::string describeRoundTrips(const std::string& what, const WindowPinger::Figures& f);

// The stack of each thread of the process, as gdb reads it (a short wait:
// the process stops while it is read); empty when gdb cannot.
std::string threadStacks(pid_t pid);

// Options for pinging the window of `pid`: with SUITE_LATE_WINDOW_STACKS
// naming a folder, each late trip's stacks (threadStacks, which stops the
// program a moment and so lengthens that trip) are added to
// <folder>/<name>.stacks, to see what kept the window; without it none.
WindowPinger::Options stacksWhenLate(pid_t pid, const std::string& name);

// Prints the figures (describeRoundTrips) and records the longest trip in
// milliseconds as the test's property `key`.
void recordRoundTrips(const std::string& key, const std::string& what, const WindowPinger& pinger);

}  // namespace suite::test
