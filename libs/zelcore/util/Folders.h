// Folder finders shared inside the library.
#pragma once

#include "platform/files/MacTypes.h"

#include <string>

namespace zel::util {

// Finds the folder `name` in the application's folder by walking its items
// (exact, case-sensitive names), creating it when it is missing. False when
// it can be neither found nor made.
bool xxGetTempFolder(const std::string& name, FSSpec* out);

// The folder that holds "ZelTempFile" for a base folder spec (null: the
// program's cache folder), made when missing; "" on failure.
std::string tempBaseFor(const FSSpec* base);

}  // namespace zel::util
