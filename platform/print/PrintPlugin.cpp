#include "platform/print/PrintPlugin.h"

#include "platform/bundle/Bundle.h"

#include <type_traits>

#include <dlfcn.h>

namespace suite::print {

namespace {

// The plug-in's entry points, looked up by name once it is loaded.
struct PrintJobClass {
  using Job = void;
  Job* (*init)() = nullptr;
  Job* (*initWithContentsOfFile)(const char*) = nullptr;
  int (*doPrintController)(Job*, const char* const*, int) = nullptr;
  int (*writeDsPrintInfoOfFile)(Job*, const char*) = nullptr;
  int (*doPageSetup)(Job*) = nullptr;
  void (*release)(Job*) = nullptr;
  // Optional: a plug-in without it gives no reason.
  const char* (*failureReason)(Job*) = nullptr;
};

// Loads the plug-in for one operation and lets it go at the end. The library
// stays mapped after it is let go (it brings a window-system toolkit whose
// exit handlers may still run), but nothing of it is used again until the
// next load.
class LoadedFramework {
 public:
  LoadedFramework() {
    handle_ = ::dlopen(pluginPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) return;
    const auto look = [this](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(handle_, name));
      return fn != nullptr;
    };
    ok_ = look(cls_.init, "DsPrintJob_init") && look(cls_.initWithContentsOfFile, "DsPrintJob_initWithContentsOfFile") &&
          look(cls_.doPrintController, "DsPrintJob_doPrintController") &&
          look(cls_.writeDsPrintInfoOfFile, "DsPrintJob_writeDsPrintInfoOfFile") &&
          look(cls_.doPageSetup, "DsPrintJob_doPageSetup") && look(cls_.release, "DsPrintJob_release");
    look(cls_.failureReason, "DsPrintJob_failureReason");
  }
  ~LoadedFramework() {
    if (handle_) ::dlclose(handle_);
  }
  LoadedFramework(const LoadedFramework&) = delete;
  LoadedFramework& operator=(const LoadedFramework&) = delete;

  const PrintJobClass* jobClass() const { return ok_ ? &cls_ : nullptr; }

 private:
  void* handle_ = nullptr;
  bool ok_ = false;
  PrintJobClass cls_;
};

}  // namespace

std::string pluginPath() { return bundle::resolveBundlePath("print.framework"); }

PluginResult printFiles(const std::vector<std::string>& paths, const std::optional<std::string>& setting,
                        bool storeSetting, std::string* reason) {
  LoadedFramework framework;
  const PrintJobClass* cls = framework.jobClass();
  if (!cls) return PluginResult::missing;
  void* job = setting ? cls->initWithContentsOfFile(setting->c_str()) : cls->init();
  if (!job) return PluginResult::failed;
  std::vector<const char*> list;
  for (const std::string& p : paths) list.push_back(p.c_str());
  const bool printed = cls->doPrintController(job, list.data(), static_cast<int>(list.size())) >= 0;
  if (!printed && reason) {
    const char* why = cls->failureReason ? cls->failureReason(job) : nullptr;
    *reason = why ? why : "";
  }
  if (storeSetting && setting) cls->writeDsPrintInfoOfFile(job, setting->c_str());
  cls->release(job);
  return printed ? PluginResult::done : PluginResult::failed;
}

PluginResult runPageSetup() {
  LoadedFramework framework;
  const PrintJobClass* cls = framework.jobClass();
  if (!cls) return PluginResult::missing;
  void* job = cls->init();
  if (!job) return PluginResult::failed;
  cls->doPageSetup(job);
  cls->release(job);
  return PluginResult::done;
}

}  // namespace suite::print
