// The list of applications that open a recognition result, for the page
// strip's "OCRResultOpenWith" submenu: the default application, a
// separator, the others sorted by title with equal titles once, a
// separator and "Other". Applications are desktop entries.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct VtOpenWithEntry {
  std::string appFullPath;      // "AppFullPath": a desktop entry, "--" or "Other"
  std::string appNameForTitle;  // "AppNameForTitle"
  bool operator==(const VtOpenWithEntry&) const = default;
};

class VtOpenWithList {
 public:
  static constexpr const char* kSeparator = "--";
  static constexpr const char* kOther = "Other";

  // What the desktop says (replaceable in tests).
  struct Applications {
    std::function<std::vector<std::string>(const std::string& sample)> forFile;
    std::function<std::optional<std::string>(const std::string& sample)> defaultFor;
    std::function<std::string(const std::string& app)> version;
    std::function<std::string(const std::string& app)> displayName;
  };
  static Applications desktopApplications();

  // The whole list for documents of the sample's type; empty when the
  // desktop knows no application for it.
  static std::vector<VtOpenWithEntry> openAppList(const std::string& sample, const Applications& apps,
                                                  const std::string& localizedOther);
  static VtOpenWithEntry oneMenuItemDictionary(const std::string& app, const Applications& apps,
                                               const std::string& localizedOther);
  // Applications known to read the package format of results (matched by
  // their desktop entry's file name); the others are given plain RTF.
  static bool readsRTFD(const std::string& app);
};
