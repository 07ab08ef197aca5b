/*
 * Matches folder ids from a dump to real folders by counting shared file names. The names are
 * gathered first with add, then locate walks the roots once, tallies the hits per folder and keeps
 * a clear winner, and folder only looks the answer up. Names added after locate have no effect
 * until it runs again.
 */
#include "apps/importer/core/DumpPlaces.h"

#include "platform/files/Files.h"

#include <filesystem>
#include <unordered_map>

namespace importer {

namespace fs = std::filesystem;

// Visits a folder before those below it. A root that is empty or not a directory gives no visit at
// all. The hidden-folder rule applies below the root only, so a hidden root is still searched.
void ForEachFolderUnder(const std::string& root, const std::function<void(const std::string&)>& visit) {
  std::error_code ec;
  if (root.empty() || !fs::is_directory(root, ec)) return;
  visit(root);
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    if (entry.is_symlink(ec) || !entry.is_directory(ec)) continue;
    if (entry.path().filename().string().starts_with(".")) {
      // Without this the walk would skip the hidden folder itself but still descend into it.
      it.disable_recursion_pending();
      continue;
    }
    visit(entry.path().string());
  }
}

// Names are kept as a set, so one named twice for a folder counts once and cannot tip the tally.
void DumpPlaces::add(std::int16_t vRefNum, std::int32_t parID, const std::string& name) {
  if (!name.empty()) names_[{vRefNum, parID}].insert(name);
}

void DumpPlaces::locate(const std::vector<std::string>& roots,
                        const std::function<std::string(std::int16_t, std::int32_t)>& byThisDisksIds) {
  // Which of the dump's folders name each wanted file name.
  std::unordered_map<std::string, std::vector<Key>> wanted;
  for (const auto& [key, names] : names_)
    for (const std::string& n : names) wanted[n].push_back(key);
  // For each of the dump's folders: how many of its names each folder here holds.
  std::map<Key, std::map<std::string, std::size_t>> held;
  auto look = [&](const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
      // The match is on the exact name, and the entry's kind is not checked: a subfolder of that
      // name counts too.
      auto found = wanted.find(it->path().filename().string());
      if (found == wanted.end()) continue;
      for (const Key& key : found->second) ++held[key][folder.string()];
    }
  };
  std::set<std::string> seen;
  for (const std::string& root : roots)
    ForEachFolderUnder(suite::files::normalizePath(root), [&](const std::string& folder) {
      // Roots may overlap. Tallied twice, a folder holding 2 of the names would score 4 and beat
      // one holding 3.
      if (seen.insert(folder).second) look(folder);
    });
  for (const auto& [key, counts] : held) {
    std::size_t best = 0;
    std::vector<std::string> tied;
    for (const auto& [folder, n] : counts) {
      // With counts A 3, B 5 and C 5, A leads first, B clears the list, and C joins B: a tie.
      // Folders holding none of the names never enter the map, so best ends at 1 or more.
      if (n > best) {
        best = n;
        tied.clear();
      }
      if (n == best) tied.push_back(folder);
    }
    if (tied.size() == 1) {
      found_[key] = tied.front();
      continue;
    }
    const std::string named = byThisDisksIds ? byThisDisksIds(key.first, key.second) : std::string();
    for (const std::string& folder : tied)
      if (!named.empty() && suite::files::normalizePath(named) == folder) found_[key] = folder;
  }
}

std::string DumpPlaces::folder(std::int16_t vRefNum, std::int32_t parID) const {
  auto it = found_.find({vRefNum, parID});
  return it == found_.end() ? std::string() : it->second;
}

}  // namespace importer
