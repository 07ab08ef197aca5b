/*
 * Hands each log line to the installed sink, or writes it to standard error when none is set and
 * the environment asks for it.
 */
#include "platform/events/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace suite::events {

namespace {
std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}
LogSink& sink() {
  static LogSink s;
  return s;
}
}  // namespace

LogSink setLogSink(LogSink s) {
  std::lock_guard g(sinkMutex());
  LogSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

bool debugLogWanted() {
  const char* debug = std::getenv("SUITE_DEBUG");
  return debug && *debug && std::string_view(debug) != "0";
}

void logLine(std::string_view line) {
  LogSink s;
  {
    // Copied under the lock but called after it is released, so a sink may itself call logLine or
    // setLogSink without deadlocking.
    std::lock_guard g(sinkMutex());
    s = sink();
  }
  if (s) {
    s(line);
    return;
  }
  if (!debugLogWanted()) return;
  std::string out = "events: " + std::string(line) + "\n";
  std::fwrite(out.data(), 1, out.size(), stderr);
}

}  // namespace suite::events
