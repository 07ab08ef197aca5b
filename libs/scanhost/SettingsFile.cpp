/*
 * Reads a settings dictionary and, when the status comes back malformed, clears the file out of
 * the way, may put a copy of the defaults there, and alerts the user. The status from dictAt
 * steers all of this, so a parsed file whose root is no dictionary is turned into malformed there
 * and takes the same path.
 */
#include "libs/scanhost/SettingsFile.h"

#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/ui/Alert.h"
#include "platform/ui/FailureAlert.h"
#include "platform/ui/Localizable.h"

namespace files = suite::files;
namespace plist = suite::plist;

namespace scanhost {

namespace {

constexpr const char* kDamagedSuffix = ".damaged";

std::optional<plist::Dict> dictAt(const std::string& path, plist::Status* status) {
  plist::Value root;
  *status = plist::readFile(path, root);
  if (*status != plist::Status::ok) return std::nullopt;
  if (const plist::Dict* d = root.get<plist::Dict>()) return *d;
  *status = plist::Status::malformed;  // a property list, but not of settings
  return std::nullopt;
}

void tell(const std::string& path, const std::string& keptAs) {
  std::string reason = suite::ui::localizedString("Alert_SettingsDamaged");
  // A text without the placeholder is shown as it stands.
  if (const auto at = reason.find("%@"); at != std::string::npos)
    reason.replace(at, 2, "\u201c" + files::fileName(keptAs) + "\u201d");
  suite::ui::runAlert(suite::ui::makeFailureAlert("read the settings in", path, reason));
}

}  // namespace

SettingsRead readSettingsFile(const std::string& path, const std::string& defaults) {
  SettingsRead out;
  plist::Status status = plist::Status::ok;
  out.settings = dictAt(path, &status);
  // Only malformed goes on. With ok the dictionary is returned; with another status settings is
  // empty and the file is left untouched.
  if (status != plist::Status::malformed) return out;
  const std::string aside = files::uniqueName(path + kDamagedSuffix);
  if (files::moveNoReplace(path, aside) != noErr) {
    // It stays where it is, unread; the defaults are used all the same.
    suite::events::logLine("Scanning: the damaged settings file " + path + " could not be put aside");
    return out;
  }
  out.keptAs = aside;
  suite::events::logLine("Scanning: the damaged settings file " + path + " is kept as " + aside);
  // Needs the move above to have freed the path, since the copy replaces nothing. If it fails,
  // settings stays empty.
  if (!defaults.empty() && files::isRegularFile(defaults) && files::copyNoReplace(defaults, path) == noErr)
    out.settings = dictAt(path, &status);
  tell(path, aside);
  return out;
}

}  // namespace scanhost
