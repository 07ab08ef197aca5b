// Talking to the suite's running programs from a test: their test events,
// their quit, and how long things took.
#pragma once

#include "platform/events/Events.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace vttest {

namespace ev = suite::events;
using namespace std::chrono_literals;

inline constexpr OSType kViewer = ev::fourCC("vTrL");
inline constexpr OSType kHelper = ev::fourCC("OCRU");
inline constexpr OSType kDossimo = ev::fourCC("Ds9x");

// A test command run in the program; its answer ("" when refused).
inline std::string hook(OSType target, OSType code, const std::vector<std::string>& command) {
  ev::AppleEvent reply;
  const OSErr err = ev::sendEvent(ev::AppleEvent::make(code, target, ev::textList(command)), ev::kAEWaitReply,
                                  60 * 60, &reply);
  if (err != noErr || !reply.directObject()) return {};
  return reply.directObject()->asText().value_or("");
}

inline QJsonObject state(OSType target, OSType code) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(hook(target, code, {"state"}))).object();
}

inline bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool ok = done();
  while (!ok && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    ok = done();
  }
  return ok;
}

// Asks the program to quit and waits for it: its exit status, -1 when it
// did not end normally in time. `pid` becomes -1 once it has ended.
inline int quitAndWait(OSType target, pid_t& pid) {
  EXPECT_EQ(ev::sendEvent(ev::AppleEvent::make(ev::fourCC("aevt"), ev::fourCC("quit"), target, ev::Descriptor::list())),
            noErr);
  int status = 0;
  if (!waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) return -1;
  pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline long msSince(std::chrono::steady_clock::time_point t) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count());
}

}  // namespace vttest
