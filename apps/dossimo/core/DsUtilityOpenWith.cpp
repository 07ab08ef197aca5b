// The applications offered to open a selection of documents.
//
// An application is named by its desktop entry's path; an entry of a list is
// that path followed by "(version)" when the application states a version.
#include "apps/dossimo/core/DsUtility.h"
#include "platform/bundle/Bundle.h"
#include "platform/files/Files.h"
#include "platform/launch/Applications.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace fsx = suite::files;
namespace launch = suite::launch;
namespace plist = suite::plist;

namespace {

// Stands as an entry of its own between the default application and the others. Code that handles
// these lists recognizes it by comparing the whole entry.
const std::string kSeparator = "-";
// The suffix an application's name carries on this desktop, turned into a
// blank in display names.
constexpr std::string_view kApplicationSuffix = ".desktop";

bool listContains(const std::vector<std::string>& list, const std::string& entry) {
  return std::find(list.begin(), list.end(), entry) != list.end();
}

}  // namespace

// Builds {default, "-", others...}, or just the others when no default is known.
// `interSectionPath` relies on this shape, with the separator at index 1.
std::vector<std::string> DsUtility::applicationsPathList(std::string_view pathView) const {
  const std::string path(pathView);
  const std::vector<std::string> all = launch::applicationsForFile(path);
  if (all.empty()) return {};
  std::vector<std::string> list;
  const auto byDefault = launch::defaultApplicationForFile(path);
  if (byDefault) {
    list.push_back(*byDefault);
    list.push_back(kSeparator);
  }
  // `app` is a copy because trailing slashes are cut from it; a lone "/" stays.
  for (std::string app : all) {
    if (byDefault && app == *byDefault) continue;
    while (app.size() > 1 && app.back() == '/') app.pop_back();
    list.push_back(app);
  }
  return addVersion(list);
}

// "/apps/x.desktop" with version 2.1 becomes "/apps/x.desktop(2.1)". Later comparisons use the
// whole entry, so the same path with a different version counts as a different application.
std::vector<std::string> DsUtility::addVersion(const std::vector<std::string>& paths) const {
  std::vector<std::string> out;
  for (const std::string& path : paths) {
    if (path == kSeparator) {
      out.push_back(path);
      continue;
    }
    const std::string version = versionByPath(path);
    out.push_back(version.empty() ? path : path + "(" + version + ")");
  }
  return out;
}

std::string DsUtility::versionByPath(std::string_view applicationPath) const {
  return launch::applicationVersion(std::string(applicationPath));
}

// An entry that occurs more than once is dropped with all its copies: {A, "-", B, B, C} becomes
// {A, "-", C}. The order of the rest is kept.
std::vector<std::string> DsUtility::deleteSameApplication(const std::vector<std::string>& list) const {
  std::map<std::string, int> counts;
  for (const std::string& e : list) ++counts[e];
  std::vector<std::string> out;
  for (const std::string& e : list)
    if (counts[e] == 1) out.push_back(e);
  return out;
}

// Keeps what both lists hold, in the order of `a`. The one-entry cases are settled before the code
// below reads index 1 of both lists, and a lone separator never counts as common.
std::vector<std::string> DsUtility::interSectionPath(const std::vector<std::string>& a,
                                                     const std::vector<std::string>& b) const {
  if (a.empty() || b.empty()) return {};
  if (a == b) return a;
  if (a.size() == 1) return (a[0] != kSeparator && listContains(b, a[0])) ? a : std::vector<std::string>{};
  if (b.size() == 1) return (b[0] != kSeparator && listContains(a, b[0])) ? b : std::vector<std::string>{};
  std::vector<std::string> out;
  // Both lists share their default, so the block at the top survives: {D, "-", X, Y} and {D, "-",
  // Y, Z} give {D, "-", Y}.
  if (a[1] == kSeparator && b[1] == kSeparator && a[0] == b[0]) {
    out = {a[0], kSeparator};
    const std::vector<std::string> restB(b.begin() + 2, b.end());
    for (auto it = a.begin() + 2; it != a.end(); ++it)
      if (listContains(restB, *it)) out.push_back(*it);
    return out;
  }
  // Without a shared default the separator has no meaning and is left out: {D, "-", X} and {X,
  // "-", D} give {D, X}.
  for (const std::string& e : a)
    if (e != kSeparator && listContains(b, e)) out.push_back(e);
  return out;
}

// Folds the lists from left to right into one, wrapped in an outer list. Lists with nothing in
// common give one empty inner list, while no input or an empty first list gives an empty outer
// list.
std::vector<std::vector<std::string>> DsUtility::interSectionArray(
    const std::vector<std::vector<std::string>>& lists) const {
  if (lists.empty() || lists.front().empty()) return {};
  std::vector<std::string> result = lists.front();
  for (std::size_t i = 1; i < lists.size(); ++i) result = interSectionPath(result, lists[i]);
  return {result};
}

// Names stand at the same index as their entries. The version stays in the name:
// "/apps/foo.desktop(2.1)" becomes "foo (2.1)".
std::vector<std::string> DsUtility::applicationsNameList(const std::vector<std::string>& entries) const {
  std::vector<std::string> names;
  for (const std::string& entry : entries) {
    std::string name = fsx::fileName(entry);
    if (name.find(kApplicationSuffix) != std::string::npos) {
      // Every occurrence, without regard to case, becomes one blank.
      std::string out;
      for (std::size_t i = 0; i < name.size();) {
        bool match = i + kApplicationSuffix.size() <= name.size();
        for (std::size_t k = 0; match && k < kApplicationSuffix.size(); ++k)
          match = std::tolower(static_cast<unsigned char>(name[i + k])) == kApplicationSuffix[k];
        if (match) {
          out += ' ';
          i += kApplicationSuffix.size();
        } else {
          out += name[i++];
        }
      }
      name = out;
    }
    names.push_back(name);
  }
  return names;
}

// Returns two parallel lists, entries and names, holding the applications common to the whole
// selection. The first file of each extension stands for the others with it, so ten files of one
// extension cost one lookup. Files without an extension share one lookup too.
std::vector<std::vector<std::string>> DsUtility::openWithApplications(const std::vector<std::string>& paths) const {
  std::vector<std::string> seen;
  std::vector<std::vector<std::string>> lists;
  for (const std::string& path : paths) {
    const std::string ext = fsx::splitExtension(fsx::fileName(path)).second;
    if (listContains(seen, ext)) continue;
    seen.push_back(ext);
    lists.push_back(deleteSameApplication(applicationsPathList(path)));
  }
  const auto common = interSectionArray(lists);
  if (common.empty()) return {};
  return {common.front(), applicationsNameList(common.front())};
}

// The keys of the property list are application identifiers. Those not installed are left out, and
// an unreadable list gives an empty dictionary.
plist::Dict DsUtility::openWithApplicationList() const {
  plist::Dict out;
  plist::Value root;
  if (plist::readFile(suite::bundle::resourcePath("Dossimo", "ApplicationList.plist"), root) != plist::Status::ok)
    return out;
  if (const plist::Dict* dict = root.get<plist::Dict>())
    for (const auto& [key, value] : *dict)
      if (isApplicationInstalled(key)) out.set(key, value);
  return out;
}
