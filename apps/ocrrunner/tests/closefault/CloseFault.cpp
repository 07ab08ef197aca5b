// Loaded into the helper program by the fault tests (LD_PRELOAD): closing a
// file whose path contains the text in CLOSE_FAILS_FOR closes it and then
// answers ENOSPC, as a file system that finds no room for the file's last
// blocks only at the close does.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool failsAtClose(int fd) {
  const char* marker = std::getenv("CLOSE_FAILS_FOR");
  if (!marker || !*marker || fd < 0) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  const ssize_t n = ::readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return std::strstr(path, marker) != nullptr;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int close(int fd) {
  static auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "close"));
  const bool fail = failsAtClose(fd);
  const int result = real(fd);
  if (fail && result == 0) {
    errno = ENOSPC;
    return -1;
  }
  return result;
}

__attribute__((visibility("default"))) int fclose(FILE* file) {
  static auto real = reinterpret_cast<int (*)(FILE*)>(::dlsym(RTLD_NEXT, "fclose"));
  const bool fail = file && failsAtClose(::fileno(file));
  const int result = real(file);
  if (fail && result == 0) {
    errno = ENOSPC;
    return EOF;
  }
  return result;
}

}  // extern "C"
