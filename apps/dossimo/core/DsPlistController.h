// Reads and writes the browser's settings file as one whole dictionary.
#pragma once

#include "platform/plist/Plist.h"

#include <optional>

class DsPlistController {
 public:
  // The only index: the main window's UI settings file (DsUIPrefs.plist).
  static constexpr int kUIPrefsIndex = 0;

  // The dictionary of the file of that index; nothing when the index is not
  // known, the file is missing or unreadable, or its root is not a dictionary.
  std::optional<suite::plist::Dict> readSettingsFromPlist(int index) const;

  // Writes the whole dictionary to the file of that index atomically (a
  // reader sees the old file or the new one, never a part). Any other index
  // writes nothing. true when the file was written.
  bool writeSettingsToPlist(const suite::plist::Dict& settings, int plistIndex) const;
};
