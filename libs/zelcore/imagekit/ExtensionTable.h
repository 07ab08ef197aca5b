// File name extensions and the format codes they stand for.
#pragma once

#include <cstdint>
#include <string>

namespace zel::imagekit {

// The format code of the path's extension, compared without regard to case;
// 0 without an extension or for one not in the table (which, with `say`,
// also writes "Image kit:Unknow ext name" to the standard error stream).
int16_t formatOfName(const std::string& path, bool say);

}  // namespace zel::imagekit
