// A windowed program's test hooks live in a module of their own,
// lib<name>.so in the lib folder beside the program, built with the program
// but never installed. The program opens it only on the offscreen platform
// with one of the hooks' variables set, so a program on a real display never
// loads it, and an installed program has none to load.
//
// The module calls into the program (the program is linked to export its
// symbols); the program reaches the module only through the entries below,
// each declared extern "C" in the module.
#pragma once

#include "platform/ui/Alert.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

// Declares a hook module's entry: C linkage, so that the program finds it by
// its plain name, and exported from the module.
#define SUITE_HOOK_ENTRY extern "C" __attribute__((visibility("default")))

// The entry `function` (declared with SUITE_HOOK_ENTRY) of the hook module
// `module` (a pointer, maybe null): a function pointer, null without it.
#define SUITE_HOOK(module, function) ((module) ? (module)->entry<decltype(function)>(#function) : nullptr)

namespace suite::ui {

// True with the offscreen platform (QT_QPA_PLATFORM "offscreen", with or
// without its options "offscreen:...").
bool offscreenPlatform();

class HookModule {
 public:
  // The entry every hook module offers: the alert script that `variable`
  // names (a new object the caller owns), or null when it names none.
  static constexpr const char* kAlertScriptEntry = "suiteHookAlertScript";
  using AlertScriptEntry = AlertScript*(const char* variable);

  // lib<name>.so from the lib folder beside the running program, opened only
  // on the offscreen platform with one of `variables` set and not empty; null
  // otherwise, or when it cannot be opened (then the log says why).
  static std::unique_ptr<HookModule> open(std::string_view name, std::initializer_list<const char*> variables);
  // The same for the module at `path`.
  static std::unique_ptr<HookModule> openPath(const std::string& path, std::initializer_list<const char*> variables);
  // The module stays loaded until the program ends: what it installed
  // (handlers, scripts) may be used until then.
  ~HookModule() = default;
  HookModule(const HookModule&) = delete;
  HookModule& operator=(const HookModule&) = delete;

  // The module's entry `name` as a function of type F; null when it has none.
  template <class F>
  F* entry(const char* name) const {
    return reinterpret_cast<F*>(symbol(name));
  }
  // The module's alert script for `variable` (see kAlertScriptEntry).
  std::unique_ptr<AlertScript> alertScript(const char* variable) const;

  const std::string& path() const { return path_; }

 private:
  HookModule(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void* symbol(const char* name) const;

  void* handle_;
  std::string path_;
};

}  // namespace suite::ui
