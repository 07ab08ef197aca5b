#include "tools/testkit/WindowPing.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace suite::test {

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr const char* kGdb = "/usr/bin/gdb";
// The longest gdb may take to read a stopped process's stacks.
constexpr auto kStackReadBound = std::chrono::seconds(60);
// The part of the trips under the figure the percentile gives.
constexpr double kPercentile = 0.99;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

WindowPinger::WindowPinger(const std::string& display, const std::string& window)
    : WindowPinger(display, window, Options{}) {}

WindowPinger::WindowPinger(const std::string& display, const std::string& window, Options options)
    : options_(std::move(options)) {
  start_ = Clock::now();
  char* end = nullptr;
  const unsigned long id = std::strtoul(window.c_str(), &end, 0);
  if (window.empty() || *end != '\0' || id == 0) return;
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  connection_ = c;
  if (xcb_connection_has_error(c) || ::pipe(wakeFd_) != 0) return;
  started_ = true;
  thread_ = std::thread([this, id] { run(static_cast<int>(id)); });
}

WindowPinger::~WindowPinger() {
  stop();
  if (connection_) xcb_disconnect(static_cast<xcb_connection_t*>(connection_));
  for (int fd : wakeFd_)
    if (fd >= 0) ::close(fd);
}

void WindowPinger::stop() {
  if (!thread_.joinable()) return;
  const char wake = 1;
  if (::write(wakeFd_[1], &wake, 1) != 1) std::perror("WindowPinger: wake");
  thread_.join();
}

void WindowPinger::restart() {
  const std::lock_guard<std::mutex> hold(lock_);
  trips_.clear();
}

WindowPinger::Figures WindowPinger::figures() const {
  std::vector<Trip> trips;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    trips = trips_;
    if (waiting_)
      trips.push_back({Ms(Clock::now() - waitingSince_).count(),
                       std::chrono::duration<double>(waitingSince_ - start_).count()});
  }
  Figures f;
  f.trips = trips.size();
  if (trips.empty()) return f;
  const auto longest = std::max_element(trips.begin(), trips.end(), [](const Trip& a, const Trip& b) { return a.ms < b.ms; });
  f.longestMs = longest->ms;
  f.longestSentAtS = longest->sentAtS;
  std::vector<double> ms;
  for (const Trip& t : trips) ms.push_back(t.ms);
  std::sort(ms.begin(), ms.end());
  f.percentile99Ms = ms[std::min(ms.size() - 1, static_cast<std::size_t>(kPercentile * static_cast<double>(ms.size())))];
  return f;
}

void WindowPinger::run(int windowId) {
  auto* c = static_cast<xcb_connection_t*>(connection_);
  const auto window = static_cast<xcb_window_t>(windowId);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_atom_t protocols = internAtom(c, "WM_PROTOCOLS");
  const xcb_atom_t ping = internAtom(c, "_NET_WM_PING");
  // The answer is sent to the root window for the window manager and the
  // root's listeners: programs send it to those of its structure (Qt) or of
  // its substructure.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  // A window destroyed while a ping waits never answers it: its end is heard.
  const uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &structure);
  xcb_flush(c);
  const int xFd = xcb_get_file_descriptor(c);
  // Waits up to `timeout` for the X connection or the stop; false on the stop
  // or a broken connection.
  auto wait = [&](std::chrono::milliseconds timeout) {
    pollfd fds[2] = {{wakeFd_[0], POLLIN, 0}, {xFd, POLLIN, 0}};
    if (::poll(fds, 2, static_cast<int>(timeout.count())) < 0) return true;
    return !(fds[0].revents & POLLIN) && !xcb_connection_has_error(c);
  };
  uint32_t serial = 0;
  bool gone = false, stopped = false;
  while (!gone && !stopped) {
    ++serial;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = ping;
    event.data.data32[1] = serial;
    event.data.data32[2] = window;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    const auto sent = Clock::now();
    {
      const std::lock_guard<std::mutex> hold(lock_);
      waiting_ = true;
      waitingSince_ = sent;
    }
    bool answered = false, toldLate = false;
    while (!answered && !gone && !stopped) {
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
      if (!toldLate && waited >= options_.late) {
        toldLate = true;
        if (options_.onLate) options_.onLate(waited);
      }
      const auto untilLate = toldLate ? std::chrono::milliseconds(100) : options_.late - waited;
      if (!wait(std::max(untilLate, std::chrono::milliseconds(1)))) {
        stopped = true;
        break;
      }
      while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        const uint8_t type = e->response_type & 0x7f;
        if (type == 0) {
          // The window is gone (an error of the sent ping): nothing answers now.
          gone = gone || reinterpret_cast<xcb_generic_error_t*>(e)->error_code == XCB_WINDOW;
        } else if (type == XCB_DESTROY_NOTIFY) {
          gone = gone || reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window == window;
        } else if (type == XCB_CLIENT_MESSAGE) {
          const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
          answered = answered || (m->type == protocols && m->data.data32[0] == ping && m->data.data32[1] == serial &&
                                  m->data.data32[2] == window);
        }
        std::free(e);
      }
    }
    {
      // A ping still waiting when the pinger stops counts as long as it
      // waited; one sent to a window that went is no trip.
      const std::lock_guard<std::mutex> hold(lock_);
      waiting_ = false;
      if (answered || !gone)
        trips_.push_back({Ms(Clock::now() - sent).count(), std::chrono::duration<double>(sent - start_).count()});
    }
    if (!answered) break;
    const auto next = sent + options_.every;
    while (Clock::now() < next) {
      if (!wait(std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()) +
                std::chrono::milliseconds(1))) {
        stopped = true;
        break;
      }
      while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        const uint8_t type = e->response_type & 0x7f;
        gone = gone || (type == XCB_DESTROY_NOTIFY &&
                        reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window == window) ||
               (type == 0 && reinterpret_cast<xcb_generic_error_t*>(e)->error_code == XCB_WINDOW);
        std::free(e);
      }
      if (gone) break;
    }
  }
}

std::string describeRoundTrips(const std::string& what, const WindowPinger::Figures& f) {
  char line[256];
  std::snprintf(line, sizeof line, "%s: %zu window round trips, longest %.1f ms (sent at %.1f s), 99th percentile %.1f ms",
                what.c_str(), f.trips, f.longestMs, f.longestSentAtS, f.percentile99Ms);
  return line;
}

std::string threadStacks(pid_t pid) {
  const RunResult r = runProgram(kGdb, {"-p", std::to_string(pid), "-batch", "-nx", "-ex", "thread apply all bt"}, {},
                                 kStackReadBound);
  // gdb ends in an error when a thread's stack cannot be read to its end:
  // what it read is kept, with why it stopped.
  return r.out.empty() ? std::string{} : r.out + r.err;
}

WindowPinger::Options stacksWhenLate(pid_t pid, const std::string& name) {
  WindowPinger::Options o;
  const char* folder = std::getenv("SUITE_LATE_WINDOW_STACKS");
  if (!folder || !*folder) return o;
  const std::string file = std::string(folder) + "/" + name + ".stacks";
  o.onLate = [pid, file](std::chrono::milliseconds waited) {
    std::ofstream(file, std::ios::app) << "--- the window has not answered for " << waited.count() << " ms\n"
                                       << threadStacks(pid) << "\n";
  };
  return o;
}

void recordRoundTrips(const std::string& key, const std::string& what, const WindowPinger& pinger) {
  const WindowPinger::Figures f = pinger.figures();
  std::printf("%s\n", describeRoundTrips(what, f).c_str());
  ::testing::Test::RecordProperty(key, std::to_string(static_cast<long long>(f.longestMs + 0.5)));
}

}  // namespace suite::test
