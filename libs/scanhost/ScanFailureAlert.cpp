#include "libs/scanhost/ScanFailureAlert.h"

#include "platform/files/Files.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"

#include <cerrno>
#include <cstring>

namespace scanhost {

namespace {

std::string text(const char* key) { return suite::ui::localizedString(key); }

void replaceFirst(std::string& s, std::string_view what, std::string_view with) {
  if (const auto at = s.find(what); at != std::string::npos) s.replace(at, what.size(), with);
}

}  // namespace

std::string keptPagesText(std::size_t keptPages, const std::string& keptFolder) {
  if (keptPages == 0) return {};
  std::string s = text(keptPages == 1 ? "Alert_PageKept" : "Alert_PagesKept");
  replaceFirst(s, "%d", std::to_string(keptPages));
  replaceFirst(s, "%@", keptFolder);
  return s;
}

std::string reasonForErrno(int errnoValue) {
  return errnoValue != 0 ? std::string(std::strerror(errnoValue)) + "." : std::string();
}

std::string reasonForOSErr(OSErr err) {
  switch (err) {
    case noErr: return {};
    case dskFulErr: return reasonForErrno(ENOSPC);
    case wPrErr:
    case vLckdErr: return reasonForErrno(EROFS);
    case fnfErr:
    case dirNFErr: return reasonForErrno(ENOENT);
    case permErr:
    case wrPermErr:
    case afpAccessDenied: return reasonForErrno(EACCES);
    case memFullErr: return reasonForErrno(ENOMEM);
    default: return reasonForErrno(EIO);
  }
}

void alertScanFailure(std::string_view action, const std::string& path, const std::string& reason,
                      std::size_t keptPages, const std::string& keptFolder) {
  // Without a file the sentence names the action alone.
  const char* key = path.empty() ? "Alert_RunFailedNoFile" : "Alert_RunFailed";
  std::string message = text(key);
  replaceFirst(message, "%@", action);
  if (!path.empty()) replaceFirst(message, "%@", suite::files::fileName(path));
  replaceFirst(message, "%@", reason);
  if (const std::string kept = keptPagesText(keptPages, keptFolder); !kept.empty()) message += " " + kept;
  suite::ui::Alert a = suite::ui::makeAlert("", "", "OK_BUTTON");
  a.messageKey = key;
  a.message = message;
  suite::ui::runAlert(a);
}

}  // namespace scanhost
