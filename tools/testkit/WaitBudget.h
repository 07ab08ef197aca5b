// The waits of one long test drawn from one budget that ends before the
// test's own time bound: a wait that does not end fails where it stands, by
// name, rather than the whole test being killed at its bound with nothing
// said. Every wait prints its name and how long it took as it ends, so that
// the output of a slow run shows where the time went.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace suite::test {

class WaitBudget {
 public:
  explicit WaitBudget(std::chrono::milliseconds budget);

  // Waits until `done` answers true, asking every `poll`, for at most `cap`
  // and never past the budget's end. True when it came; false at the end,
  // with failed() then naming this wait.
  bool until(const std::string& name, const std::function<bool()>& done, std::chrono::milliseconds cap,
             std::chrono::milliseconds poll = std::chrono::milliseconds(50));

  // What is left of the budget, at most `cap`: the time-out to give a wait
  // of its own (waitForWindow and the like), whose end is then told with
  // ended().
  std::chrono::milliseconds left(std::chrono::milliseconds cap) const;
  // Tells a wait timed with left() over: prints it, and notes it when it failed.
  bool ended(const std::string& name, std::chrono::steady_clock::time_point began, bool came);

  // "<name> did not end in <n> s (<spent> s of the <budget> s budget spent)"
  // for the first wait that failed, "" while none did.
  const std::string& failed() const { return failed_; }

 private:
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point end_;
  std::string failed_;
};

}  // namespace suite::test
