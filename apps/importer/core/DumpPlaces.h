// Where the folders a PowerPC dump names lie on this disk. The dump names
// each file (and each sound memo) by a volume number, a folder id and a
// name, all of the computer that wrote it: for a library brought over from
// that computer the numbers name nothing here, or a wrong folder. So each
// folder the dump names is found by what the dump says it held: the one
// folder under the searched roots that holds the most of those names. A tie
// is broken only by this disk's own ids naming one of the tied folders;
// otherwise the folder stays unknown and its files are not guessed at.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace importer {

// Calls `visit` with `root` and every folder below it (read only; symbolic
// links not followed, hidden folders passed over with what they hold).
void ForEachFolderUnder(const std::string& root, const std::function<void(const std::string&)>& visit);

class DumpPlaces {
 public:
  // The dump says `name` lies in the folder (vRefNum, parID).
  void add(std::int16_t vRefNum, std::int32_t parID, const std::string& name);
  // Looks through the folders under `roots` (read only; symbolic links not
  // followed, hidden folders below a root passed over). `byThisDisksIds`
  // answers the folder this disk's ids name ("" for none).
  void locate(const std::vector<std::string>& roots,
              const std::function<std::string(std::int16_t, std::int32_t)>& byThisDisksIds);
  // The folder found for (vRefNum, parID); "" when none was.
  std::string folder(std::int16_t vRefNum, std::int32_t parID) const;

 private:
  using Key = std::pair<std::int16_t, std::int32_t>;
  std::map<Key, std::set<std::string>> names_;
  std::map<Key, std::string> found_;
};

}  // namespace importer
