/*
 * Loads and saves one settings dictionary at the path the default environment gives, refusing any
 * index but kUIPrefsIndex before the disk is touched.
 */
#include "apps/dossimo/core/DsPlistController.h"

#include "apps/dossimo/core/DsEnvironment.h"

std::optional<suite::plist::Dict> DsPlistController::readSettingsFromPlist(int index) const {
  if (index != kUIPrefsIndex) return std::nullopt;
  suite::plist::Value root;
  if (suite::plist::readFile(DsEnvironment::defaultDsEnvironment().dsUIPrefsFile(), root) != suite::plist::Status::ok)
    return std::nullopt;
  // A readable file can still hold an array or a string at its root, which counts as no settings.
  const auto* dict = root.get<suite::plist::Dict>();
  if (!dict) return std::nullopt;
  return *dict;
}

bool DsPlistController::writeSettingsToPlist(const suite::plist::Dict& settings, int plistIndex) const {
  if (plistIndex != kUIPrefsIndex) return false;
  return suite::plist::writeFile(DsEnvironment::defaultDsEnvironment().dsUIPrefsFile(), suite::plist::Value(settings)) ==
         noErr;
}
