#include "libs/scanhost/ScanFailureAlert.h"

#include "platform/ui/Alert.h"
#include "platform/ui/FailureAlert.h"
#include "platform/ui/Localizable.h"

namespace scanhost {

namespace {

// What a failure without a system reason reads (the suite's own words).
const suite::ui::FailureReason kUnknownReason{"Failure.Unknown", "An unknown error occurred."};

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
  return suite::ui::reasonText(errnoValue != 0 ? suite::ui::failureReasonForErrno(errnoValue) : kUnknownReason);
}

std::string reasonForOSErr(OSErr err) {
  return suite::ui::reasonText(err != noErr ? suite::ui::failureReasonForOSErr(err) : kUnknownReason);
}

void alertScanFailure(std::string_view action, const std::string& path, const std::string& reason,
                      std::size_t keptPages, const std::string& keptFolder) {
  suite::ui::Alert a =
      suite::ui::makeFailureAlert(action, path, reason.empty() ? suite::ui::reasonText(kUnknownReason) : reason);
  if (const std::string kept = keptPagesText(keptPages, keptFolder); !kept.empty()) a.message += " " + kept;
  suite::ui::runAlert(a);
}

}  // namespace scanhost
