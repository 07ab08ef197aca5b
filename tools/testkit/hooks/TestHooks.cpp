/*
 * Loads alert answers from a file named by an environment variable and replays them through a
 * closure that shares ownership of the answers and the reading position, so both outlive the call
 * that loaded them.
 */
#include "tools/testkit/hooks/TestHooks.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

suite::ui::AlertScript* suiteHookAlertScript(const char* variable) {
  static_assert(std::is_same_v<decltype(suiteHookAlertScript), suite::ui::HookModule::AlertScriptEntry>);
  // The caller owns the raw pointer, null when no script applies.
  return suite::testhooks::makeAlertScriptFromEnvironment(variable).release();
}

namespace suite::testhooks {

bool enabledBy(const char* variable) {
  const char* value = std::getenv(variable);
  return suite::ui::offscreenPlatform() && value && *value;
}

std::unique_ptr<suite::ui::AlertScript> makeAlertScriptFromEnvironment(const char* variable) {
  const char* script = std::getenv(variable);
  if (!suite::ui::offscreenPlatform() || !script || !*script) return nullptr;
  auto answers = std::make_shared<std::vector<int>>();
  {
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line)) {
      try {
        answers->push_back(std::stoi(line));
      } catch (...) {
        // A line that doesn't parse still takes a slot, keeping later answers matched to their
        // alerts: 0, x, -1 gives 0, default, -1.
        answers->push_back(suite::ui::NSAlertDefaultReturn);
      }
    }
  }
  // Behind a pointer since the closure's captures are const; copies of it advance one position.
  auto next = std::make_shared<std::size_t>(0);
  const std::string log = std::string(script) + ".log";
  auto hook = std::make_unique<suite::ui::AlertScript>();
  hook->respondWith([answers, next, log](const suite::ui::Alert& alert) {
    // The temporary stream closes with this statement, so the record is written before the alert
    // is answered.
    std::ofstream(log, std::ios::app) << alert.titleKey << '|' << alert.messageKey << '\n';
    if (*next < answers->size()) return (*answers)[(*next)++];
    return int(suite::ui::NSAlertDefaultReturn);
  });
  return hook;
}

}  // namespace suite::testhooks
