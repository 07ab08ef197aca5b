/*
 * Opens the engine library and looks its entry points up by name. The handle is stored only after
 * "main" was found, so a refused library leaves it null and the next load starts afresh. Entry
 * pointers handed out earlier are no longer valid after release.
 */
#include "apps/ocrrunner/core/OCREngine.h"

#include "platform/files/Files.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>

namespace ocrrunner {

std::string OCREngine::defaultPath() {
  std::array<char, 4096> exe{};
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  // readlink writes no NUL, so the length it returns bounds the string.
  const std::string program = n > 0 ? std::string(exe.data(), std::size_t(n)) : std::string();
  const std::string bin = suite::files::parentPath(program);
  return suite::files::joinPath(suite::files::parentPath(bin), "lib/libglyphon.so");
}

OCREngine::OCREngine(std::string path) : path_(std::move(path)) {}

OCREngine::~OCREngine() { release(); }

bool OCREngine::load(std::string& error) {
  if (handle_) return true;
  // Clears any older loader error, so the text read after a failed dlopen belongs to that call.
  dlerror();
  void* handle = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = why ? why : "cannot open " + path_;
    return false;
  }
  if (!::dlsym(handle, "main")) {
    error = path_ + ": no command entry \"main\"";
    ::dlclose(handle);
    return false;
  }
  handle_ = handle;
  return true;
}

void OCREngine::release() {
  if (handle_) ::dlclose(handle_);
  // The null handle makes a second release, such as the destructor's, do nothing.
  handle_ = nullptr;
}

OCREngine::MainEntry OCREngine::mainEntry() const {
  return handle_ ? reinterpret_cast<MainEntry>(::dlsym(handle_, "main")) : nullptr;
}

OCREngine::DeskewEntry OCREngine::deskewEntry() const {
  return handle_ ? reinterpret_cast<DeskewEntry>(::dlsym(handle_, "deskewImage")) : nullptr;
}

}  // namespace ocrrunner
