#include "tools/testkit/WaitBudget.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace suite::test {

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

WaitBudget::WaitBudget(std::chrono::milliseconds budget) : start_(Clock::now()), end_(start_ + budget) {}

std::chrono::milliseconds WaitBudget::left(std::chrono::milliseconds cap) const {
  const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now());
  return std::clamp(rest, std::chrono::milliseconds(0), cap);
}

bool WaitBudget::until(const std::string& name, const std::function<bool()>& done, std::chrono::milliseconds cap,
                       std::chrono::milliseconds poll) {
  const auto began = Clock::now();
  const auto deadline = began + left(cap);
  bool came = false;
  for (;;) {
    if ((came = done())) break;
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(poll);
  }
  return ended(name, began, came);
}

bool WaitBudget::ended(const std::string& name, Clock::time_point began, bool came) {
  const auto now = Clock::now();
  std::printf("wait \"%s\": %s after %.1f s (%.1f s into the test)\n", name.c_str(), came ? "came" : "NOT come",
              seconds(now - began), seconds(now - start_));
  std::fflush(stdout);
  if (!came && failed_.empty()) {
    char text[160];
    std::snprintf(text, sizeof text, " did not end in %.1f s (%.1f s of the %.0f s budget spent)", seconds(now - began),
                  seconds(now - start_), seconds(end_ - start_));
    failed_ = name + text;
  }
  return came;
}

}  // namespace suite::test
