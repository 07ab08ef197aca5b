// Reading a scan settings file that may have been damaged (cut short by a
// full disk or a crash, written over by something else). A damaged file is
// never read as zeros and later written back over: it is moved aside as
// "<name>.damaged", the program takes its defaults, and the user is told
// once, with the name the damaged file now has.
#pragma once

#include "platform/plist/Plist.h"

#include <optional>
#include <string>

namespace scanhost {

struct SettingsRead {
  // The file's dictionary; empty when it is missing or was damaged.
  std::optional<suite::plist::Dict> settings;
  // Where a damaged file was put ("" when it was not damaged).
  std::string keptAs;
};

// Reads the dictionary at `path`. A file that is there but reads as no
// dictionary is moved to "<path>.damaged" (a free variant of that name when
// it is taken) and one alert says so; when `defaults` names a file, a copy of
// it then takes the damaged file's place and is read instead.
SettingsRead readSettingsFile(const std::string& path, const std::string& defaults = {});

}  // namespace scanhost
