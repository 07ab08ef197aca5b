#include "platform/ui/HookModule.h"

#include "platform/bundle/Bundle.h"
#include "platform/events/Log.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace suite::ui {

namespace {

bool anySet(std::initializer_list<const char*> variables) {
  for (const char* v : variables) {
    const char* value = std::getenv(v);
    if (value && *value) return true;
  }
  return false;
}

// The lib folder of the prefix the running program itself sits in, whatever
// SUITE_PREFIX says: the hooks come from the program's own build.
std::string ownLibFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return bundle::prefixForExecutable(exe.string()) + "/lib";
}

}  // namespace

bool offscreenPlatform() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform) return false;
  const std::string_view p(platform);
  return p == "offscreen" || p.starts_with("offscreen:");
}

std::unique_ptr<HookModule> HookModule::open(std::string_view name, std::initializer_list<const char*> variables) {
  if (!offscreenPlatform() || !anySet(variables)) return nullptr;
  const std::string folder = ownLibFolder();
  if (folder.empty()) return nullptr;
  return openPath(folder + "/lib" + std::string(name) + ".so", variables);
}

std::unique_ptr<HookModule> HookModule::openPath(const std::string& path,
                                                 std::initializer_list<const char*> variables) {
  if (!offscreenPlatform() || !anySet(variables)) return nullptr;
  // Every symbol bound now, so that a module that does not fit the program
  // fails here with its reason rather than in the middle of a test; never
  // unloaded, since what it installs lives as long as the program.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* why = ::dlerror();
    events::logLine("test hooks not loaded: " + std::string(why ? why : path));
    return nullptr;
  }
  return std::unique_ptr<HookModule>(new HookModule(handle, path));
}

void* HookModule::symbol(const char* name) const {
  ::dlerror();
  return ::dlsym(handle_, name);
}

std::unique_ptr<AlertScript> HookModule::alertScript(const char* variable) const {
  auto* make = entry<AlertScriptEntry>(kAlertScriptEntry);
  return std::unique_ptr<AlertScript>(make ? make(variable) : nullptr);
}

}  // namespace suite::ui
