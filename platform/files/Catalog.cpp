// The map from folder ids to folders (see Catalog.h).
#include "platform/files/Catalog.h"

#include "platform/files/Files.h"

#include <cstring>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace suite::files::catalog {

namespace {
// Guards gFolders alone and is released around each stat, so a slow disk does not hold up other
// threads' lookups.
std::mutex gLock;
std::map<std::pair<int16_t, int32_t>, std::string> gFolders;

// FSPathMakeSpec fills vRefNum and parID with these same masks; change one without the other and
// its ids are no longer found here. Inode 0x80000005 gives 5, so a directory id is never negative.
std::pair<int16_t, int32_t> idOf(const struct stat& st) {
  return {static_cast<int16_t>(st.st_dev & 0xFFFF), static_cast<int32_t>(st.st_ino & 0x7FFFFFFF)};
}
}  // namespace

bool folderID(std::string_view path, int16_t* vRefNum, int32_t* dirID) {
  struct stat st{};
  if (::stat(std::string(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  auto id = idOf(st);
  if (vRefNum) *vRefNum = id.first;
  if (dirID) *dirID = id.second;
  return true;
}

void remember(std::string_view path) {
  struct stat st{};
  std::string p(path);
  if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  std::lock_guard<std::mutex> hold(gLock);
  // A folder met again by another path keeps only the latest one.
  gFolders[idOf(st)] = std::move(p);
}

std::string folderPath(int16_t vRefNum, int32_t dirID) {
  std::string path;
  {
    std::lock_guard<std::mutex> hold(gLock);
    auto it = gFolders.find({vRefNum, dirID});
    if (it == gFolders.end()) return {};
    path = it->second;
  }
  struct stat st{};
  // Comparing the id again catches a different folder now standing at the remembered path.
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || idOf(st) != std::make_pair(vRefNum, dirID)) {
    std::lock_guard<std::mutex> hold(gLock);
    gFolders.erase({vRefNum, dirID});
    return {};
  }
  return path;
}

}  // namespace suite::files::catalog

extern "C" OSErr FSMakeFSSpec(int16_t vRefNum, int32_t dirID, const char* name, FSSpec* spec) {
  if (!spec) return paramErr;
  std::memset(spec, 0, sizeof *spec);
  std::string folder = suite::files::catalog::folderPath(vRefNum, dirID);
  if (folder.empty()) return dirNFErr;
  // The spec then names the folder as an item, so its parID is the parent's id, not dirID.
  if (!name || !*name) return FSPathMakeSpec(folder.c_str(), spec);
  return FSMakeSpecInFolder(folder.c_str(), name, spec);
}
