/*
 * Builds the "open with" menu in three passes: order the application paths, turn each into a
 * titled entry, then drop repeated titles and sort the middle part. The separators and "Other"
 * travel through the same list as the applications, marked by reserved path values, and the sort
 * finds its range by looking for the separators. Desktop lookups go through the Applications
 * callbacks, and an unset callback counts as an empty answer.
 */
#include "apps/vistrel/core/nav/VtOpenWithList.h"

#include "platform/launch/Applications.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

// The applications that read a result package as it is written.
constexpr std::array<std::string_view, 3> kRTFDReaders = {"TextEdit.desktop", "Pages.desktop", "Xcode.desktop"};

// A path without a slash is returned whole; "/x/edit.desktop" gives "edit.desktop".
std::string lastComponent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the last extension goes: "a.b.desktop" becomes "a.b". A name whose only dot comes first,
// such as ".edit", is kept whole so that the title is not empty.
std::string withoutExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool titleBefore(const std::string& a, const std::string& b) {
  // The characters are taken as unsigned because std::tolower is undefined for negative values,
  // which bytes above 127 can be in a plain char.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

}  // namespace

VtOpenWithList::Applications VtOpenWithList::desktopApplications() {
  Applications a;
  a.forFile = [](const std::string& s) { return suite::launch::applicationsForFile(s); };
  a.defaultFor = [](const std::string& s) { return suite::launch::defaultApplicationForFile(s); };
  a.version = [](const std::string& app) { return suite::launch::applicationVersion(app); };
  a.displayName = [](const std::string& app) { return suite::launch::applicationDisplayName(app); };
  return a;
}

VtOpenWithEntry VtOpenWithList::oneMenuItemDictionary(const std::string& app, const Applications& apps,
                                                      const std::string& localizedOther) {
  // The reserved values are answered before any lookup, since they are not desktop entries.
  if (app == kSeparator) return {kSeparator, kSeparator};
  if (app == kOther) return {kOther, localizedOther};
  // The name the desktop shows stands where a bundle's file name would; an
  // entry without one is named by its file.
  std::string title = apps.displayName ? apps.displayName(app) : std::string();
  if (title.empty()) title = withoutExtension(lastComponent(app));
  const std::string version = apps.version ? apps.version(app) : std::string();
  // The version is part of the title, so "Edit (1.0)" and "Edit (2.0)" count as different and both
  // stay in the list.
  if (!version.empty()) title += " (" + version + ")";
  return {app, title};
}

std::vector<VtOpenWithEntry> VtOpenWithList::openAppList(const std::string& sample, const Applications& apps,
                                                         const std::string& localizedOther) {
  const std::vector<std::string> answer = apps.forFile ? apps.forFile(sample) : std::vector<std::string>{};
  // No application means no menu at all, not one with only separators and "Other".
  if (answer.empty()) return {};
  const std::optional<std::string> def = apps.defaultFor ? apps.defaultFor(sample) : std::nullopt;
  std::vector<std::string> paths;
  // The default comes first even if the desktop's answer does not contain it, and the loop below
  // skips it so it is not listed twice. Default d with answer {b, a, d} gives d, --, b, a, --,
  // Other. Without a default the list begins with the separator.
  if (def) paths.push_back(*def);
  paths.emplace_back(kSeparator);
  for (const std::string& app : answer)
    if (!def || app != *def) paths.push_back(app);
  paths.emplace_back(kSeparator);
  paths.emplace_back(kOther);

  std::vector<VtOpenWithEntry> list;
  for (const std::string& p : paths) list.push_back(oneMenuItemDictionary(p, apps, localizedOther));
  // Equal titles once: the first stays.
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    // The two separators share a title, so comparing from the first would remove the second, which
    // the sort below needs as its end.
    if (list[i].appFullPath == kSeparator) continue;
    const std::string title = list[i].appNameForTitle;
    list.erase(std::remove_if(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, list.end(),
                              [&](const VtOpenWithEntry& e) { return e.appNameForTitle == title; }),
               list.end());
  }
  // The applications between the two separators, by title regardless of case.
  const auto first = std::find_if(list.begin(), list.end(), [](const auto& e) { return e.appFullPath == kSeparator; });
  const auto closing = std::find_if(list.rbegin(), list.rend(), [](const auto& e) { return e.appFullPath == kSeparator; });
  if (first != list.end() && closing != list.rend()) {
    // The base of a reverse iterator lies one past its element, so one step back is the closing
    // separator itself. The sorted range excludes both separators: in the example b, a becomes a,
    // b while d and "Other" keep their places.
    const auto end = closing.base() - 1;
    if (first + 1 < end)
      std::stable_sort(first + 1, end, [](const auto& a, const auto& b) { return titleBefore(a.appNameForTitle, b.appNameForTitle); });
  }
  return list;
}

bool VtOpenWithList::readsRTFD(const std::string& app) {
  const std::string name = lastComponent(app);
  // The whole file name must match, including case and extension.
  return std::find(kRTFDReaders.begin(), kRTFDReaders.end(), name) != kRTFDReaders.end();
}
