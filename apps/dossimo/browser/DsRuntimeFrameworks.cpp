/*
 * Loads a plug-in library, checks that it speaks the expected interface version, and has it create
 * one controller of the named class. Every failure gives null, and all but an absent file are
 * logged. The returned object owns both library and controller, so the controller must not be used
 * once the last shared pointer is gone.
 */
#include "apps/dossimo/browser/DsRuntimeFrameworks.h"

#include "platform/bundle/Bundle.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"

#include <dlfcn.h>

namespace {

void refuse(const std::string& path, const std::string& why) {
  suite::events::logLine("Dossimo: run-time library " + path + " not loaded: " + why);
}

}  // namespace

std::string DsRuntimeFramework::frameworkPath(const std::string& name) { return suite::bundle::libraryPath(name); }

std::shared_ptr<DsRuntimeFramework> DsRuntimeFramework::load(const std::string& path, const std::string& className) {
  if (path.empty() || path.front() != '/' || !suite::files::isRegularFile(path)) return nullptr;  // absent: no message
  // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps the
  // library's symbols from serving libraries loaded afterwards.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    refuse(path, e ? e : "not a library");
    return nullptr;
  }
  std::shared_ptr<DsRuntimeFramework> f(new DsRuntimeFramework);
  f->handle_ = handle;  // closed by the destructor from here on
  auto version = reinterpret_cast<DsPluginInterfaceVersionFunc>(dlsym(handle, "DsPluginInterfaceVersion"));
  auto create = reinterpret_cast<DsPluginCreateFunc>(dlsym(handle, "DsPluginCreate"));
  if (!version || !create) {
    refuse(path, "no DsPluginInterfaceVersion/DsPluginCreate");
    return nullptr;
  }
  // Must pass before create is called, since the controller's interface is only known to match
  // when the versions are equal.
  if (const int v = version(); v != kDsPluginInterfaceVersion) {
    refuse(path, "interface version " + std::to_string(v) + ", expected " + std::to_string(kDsPluginInterfaceVersion));
    return nullptr;
  }
  f->controller_.reset(create(className.c_str()));
  if (!f->controller_) {
    refuse(path, "no class " + className);
    return nullptr;
  }
  f->className_ = className;
  return f;
}

DsRuntimeFramework::~DsRuntimeFramework() {
  // The controller's code, its destructor included, lives in the library, so it has to go before
  // dlclose.
  controller_.reset();
  if (handle_) dlclose(handle_);
}
