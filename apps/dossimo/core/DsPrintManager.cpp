#include "apps/dossimo/core/DsPrintManager.h"

#include "apps/dossimo/core/DsUtility.h"
#include "platform/bundle/Bundle.h"
#include "platform/ui/Alert.h"

#include <algorithm>
#include <iterator>

#include <dlfcn.h>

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
};

// Loads the plug-in for one operation and lets it go at the end. The library
// stays mapped after it is let go (it brings a window-system toolkit whose
// exit handlers may still run), but nothing of it is used again until the
// next load.
class LoadedFramework {
 public:
  LoadedFramework() {
    handle_ = ::dlopen(DsPrintManager::frameworkPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) return;
    const auto look = [this](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(handle_, name));
      return fn != nullptr;
    };
    ok_ = look(cls_.init, "DsPrintJob_init") && look(cls_.initWithContentsOfFile, "DsPrintJob_initWithContentsOfFile") &&
          look(cls_.doPrintController, "DsPrintJob_doPrintController") &&
          look(cls_.writeDsPrintInfoOfFile, "DsPrintJob_writeDsPrintInfoOfFile") &&
          look(cls_.doPageSetup, "DsPrintJob_doPageSetup") && look(cls_.release, "DsPrintJob_release");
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

void runJob(const std::vector<std::string>& paths, const std::optional<std::string>& setting, bool store) {
  LoadedFramework framework;
  const PrintJobClass* cls = framework.jobClass();
  if (!cls) return;
  void* job = setting ? cls->initWithContentsOfFile(setting->c_str()) : cls->init();
  if (!job) return;
  std::vector<const char*> list;
  for (const std::string& p : paths) list.push_back(p.c_str());
  cls->doPrintController(job, list.data(), static_cast<int>(list.size()));
  if (store && setting) cls->writeDsPrintInfoOfFile(job, setting->c_str());
  cls->release(job);
}

}  // namespace

DsPrintManager& DsPrintManager::defaultPrintManager() {
  static DsPrintManager manager;
  return manager;
}

std::string DsPrintManager::frameworkPath() { return suite::bundle::resolveBundlePath("print.framework"); }

void DsPrintManager::printFiles(const std::vector<std::string>& paths) { runJob(paths, printSettingFile_, false); }

void DsPrintManager::printFiles(const std::vector<std::string>& paths, const std::optional<std::string>& withSetting,
                                bool atomically) {
  runJob(paths, withSetting, atomically);
}

void DsPrintManager::printAcceptedFiles(const std::vector<std::string>& paths) {
  const DsUtility util;
  std::vector<std::string> printable;
  std::copy_if(paths.begin(), paths.end(), std::back_inserter(printable),
               [&](const std::string& p) { return util.bePrint(p); });
  if (printable.empty()) return;
  if (printable.size() != paths.size() &&
      suite::ui::runAlertPanel(" ", "SupportFileAlertMessage", "ContinueButton", "CancelButton") !=
          suite::ui::NSAlertDefaultReturn)
    return;
  printFiles(printable);
}

void DsPrintManager::runLayout() {
  LoadedFramework framework;
  const PrintJobClass* cls = framework.jobClass();
  if (!cls) return;
  if (void* job = cls->init()) {
    cls->doPageSetup(job);
    cls->release(job);
  }
}
