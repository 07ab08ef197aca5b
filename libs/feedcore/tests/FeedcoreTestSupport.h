// Shared helpers of the scanner library's tests: counted strings and a
// scripted manager installed for one test.
#pragma once

#include "libs/feedcore/FKSession.h"
#include "libs/feedcore/TWConnection.h"
#include "platform/twain/ScriptedManager.h"

#include <cstring>
#include <memory>
#include <string>

namespace feedcore_test {

struct Str255 {
  unsigned char bytes[256] = {0};
  explicit Str255(std::string_view s) {
    bytes[0] = static_cast<unsigned char>(s.size());
    std::memcpy(bytes + 1, s.data(), s.size());
  }
  operator const unsigned char*() const { return bytes; }
};

inline std::string text(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// Installs a scripted manager for the life of the object and closes any
// session the test leaves open.
class ScriptedScope {
 public:
  ScriptedScope() {
    auto m = std::make_unique<suite::twain::ScriptedManager>();
    manager = m.get();
    previous_ = suite::twain::installManager(std::move(m));
  }
  ~ScriptedScope() {
    FKTerminate();
    deallocValue();
    suite::twain::installManager(std::move(previous_));
  }
  suite::twain::ScriptedManager* manager;

 private:
  std::unique_ptr<suite::twain::Manager> previous_;
};

}  // namespace feedcore_test
