// What every writer does before its first byte: remove an existing file of
// that name and create the new one with the format's type and the creator of
// the options (or of the running program).
#pragma once

#include "libs/zelcore/QxFile.h"

namespace zel::file {

// 0; 4022 when an existing file cannot be removed; 4011 when the new one
// cannot be created.
int16_t createNewFile(FSSpec* spec, OSType type, const QX_SAVE_OPTION_TAG* options);

}  // namespace zel::file
