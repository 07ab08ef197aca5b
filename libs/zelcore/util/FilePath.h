// Reading the path out of an FSSpec safely.
#pragma once

#include "platform/files/MacTypes.h"

#include <cstring>
#include <string>

namespace zel::util {

// The FSSpec's path, or "" when the FSSpec is null, empty, not absolute or not
// terminated inside its buffer.
inline std::string specPath(const FSSpec* spec) {
  if (!spec) return {};
  const void* end = std::memchr(spec->path, 0, sizeof spec->path);
  if (!end || spec->path[0] != '/') return {};
  return std::string(spec->path);
}

}  // namespace zel::util
