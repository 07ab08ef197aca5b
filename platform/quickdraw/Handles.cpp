// Relocatable blocks: the master pointer sits at the start of a header that
// also keeps the block's size.

#include "platform/quickdraw/QdTypes.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

struct Master {
  char* pointer;
  size_t size;
};

}  // namespace

extern "C" Handle NewHandle(size_t size) {
  auto* m = static_cast<Master*>(std::malloc(sizeof(Master)));
  if (!m) return nullptr;
  m->pointer = static_cast<char*>(std::calloc(size ? size : 1, 1));
  if (!m->pointer) {
    std::free(m);
    return nullptr;
  }
  m->size = size;
  return &m->pointer;
}

extern "C" Handle NewHandleWithData(const void* data, size_t size) {
  Handle h = NewHandle(size);
  if (h && size) std::memcpy(*h, data, size);
  return h;
}

extern "C" size_t GetHandleSize(Handle handle) {
  return handle ? reinterpret_cast<Master*>(handle)->size : 0;
}

extern "C" void DisposeHandle(Handle handle) {
  if (!handle) return;
  auto* m = reinterpret_cast<Master*>(handle);
  std::free(m->pointer);
  std::free(m);
}
