// Paths, volumes and system folders, the settings tree's working folders and
// small helpers for names and dates.
#include "apps/dossimo/core/DsUtility.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "platform/files/Files.h"

#include <filesystem>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>

namespace fsx = suite::files;

namespace {

// The users' folder: where home folders live on this system.
constexpr const char* kUsersFolder = "/home";

// The root is a system folder by itself only: everything is below it.
bool atOrBelow(const std::string& path, const std::string& folder) {
  // Every absolute path begins with "/", so without this line the prefix test below would decide
  // for the root. With it "/" matches only itself, and listing the root as a system folder does
  // not make "/etc" one.
  if (folder == "/") return path == "/";
  // The character after the prefix must be a slash, so that a folder whose name merely begins the
  // same way does not match: with folder "/usr", "/usr/lib" matches, while "/usrlocal" has "l" at
  // index 4 and does not.
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

// Answers the named folder under the preferences folder and makes it on first use. Nothing comes
// back when it cannot be made, so callers must test the result before they use the path.
std::optional<std::string> workFolder(const char* name) {
  const std::string path = fsx::joinPath(DsEnvironment::defaultDsEnvironment().ds9Preferences(), name);
  if (fsx::isDirectory(path)) return path;
  if (fsx::makeFolders(path) != noErr) return std::nullopt;
  return path;
}

// Formats a time in the local zone with its numeric offset. The fraction of a second is dropped. A
// four-digit year gives 25 characters, well inside the 64-byte buffer.
std::string dateText(const struct timespec& when) {
  struct tm local{};
  ::localtime_r(&when.tv_sec, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return text;
}

}  // namespace

std::string DsUtility::currentVolumesPath() const { return fsx::volumeName("/"); }

std::string DsUtility::fullPathFromRef(FSRef ref) const {
  // The reference is passed by value, so the terminator is written into a copy. It bounds the read
  // even when the caller filled the path array to its last byte.
  ref.path[sizeof ref.path - 1] = '\0';
  return fsx::normalizePath(ref.path);
}

std::vector<std::string> DsUtility::systemFolderArray() const {
  // The Linux places of the system's top level, its libraries, its
  // applications, its documentation and the user's own settings and data.
  const std::string candidates[] = {
      "/", "/usr", "/opt", "/usr/share/doc", fsx::preferencesFolder(), fsx::dataFolder(), fsx::cacheFolder(),
  };
  std::vector<std::string> out;
  for (const std::string& c : candidates) {
    if (!fsx::isDirectory(c)) continue;  // a lookup that fails is left out
    std::string p = fsx::normalizePath(c);
    // Candidates are compared after normalizing, so two settings that lead to the same folder give
    // one entry. The order of the candidates is kept.
    if (!containsString(out, p)) out.push_back(p);
  }
  return out;
}

bool DsUtility::isSystemDirectory(std::string_view pathView) const {
  if (pathView.empty()) return false;
  const std::string path = fsx::normalizePath(pathView);
  // The users' folder and the home folder count only by themselves. What lies inside the home
  // folder is judged by the list below, which takes in the settings, data and cache folders with
  // everything under them.
  if (path == fsx::normalizePath(kUsersFolder) || path == fsx::normalizePath(fsx::homeFolder())) return true;
  for (const std::string& folder : systemFolderArray())
    if (atOrBelow(path, folder)) return true;
  return false;
}

bool DsUtility::isSystemDiskDirectory(std::string_view pathView) const {
  // An empty or missing path answers YES, so a YES does not prove that the path is a mounted
  // volume. For an existing path the answer is whether it is its own mount point.
  if (pathView.empty() || !fsx::exists(pathView)) return true;
  const std::string path = fsx::normalizePath(pathView);
  return fsx::mountPoint(path) == path;
}

std::optional<std::string> DsUtility::getTempFolder() const { return workFolder("TempFolder"); }
std::optional<std::string> DsUtility::getMergePDFTempFolder() const { return workFolder("MergePDFTmpFolder"); }

void DsUtility::removeMergePDFTmpFolder() const {
  // The getter makes the folder when it is missing, so the folder is absent afterwards in that
  // case too. When it cannot be made there is nothing to remove.
  if (auto folder = getMergePDFTempFolder()) fsx::removeAll(*folder);
}

void DsUtility::removeJobFiles(const std::vector<std::string>& paths, std::string_view folderView) const {
  if (folderView.empty() || !fsx::isDirectory(folderView)) return;
  // Compared as written (a job's file may already be gone), ".." resolved.
  auto lexical = [](std::string_view p) {
    // Trailing slashes are cut, since lexically_normal() keeps one: "/t/job/" and "/t/job" must
    // compare equal. The size test keeps a lone "/" from becoming empty.
    std::string s = std::filesystem::path(p).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  const std::string folder = lexical(folderView);
  // The slash at the end keeps a neighbour such as "/t2/x" out when the folder is "/t". It also
  // keeps out the shared folder itself, which has no slash after its name, so it is never removed
  // as a whole.
  const std::string prefix = folder + "/";
  for (const std::string& path : paths) {
    if (path.empty() || path[0] != '/') continue;
    const std::string full = lexical(path);
    if (full.compare(0, prefix.size(), prefix) != 0) continue;  // not in the shared folder
    // The first component below the shared folder: the job's subfolder, or the file itself.
    const std::string rest = full.substr(prefix.size());
    const size_t slash = rest.find('/');
    // With the folder "/t", the path "/t/job-1/made.pdf" leaves "job-1/made.pdf"; the slash is at
    // 5, so "/t/job-1" goes with all it holds. "/t/x.pdf" has no further slash and only that file
    // goes.
    fsx::removeAll(slash == std::string::npos ? full : prefix + rest.substr(0, slash));
  }
}

std::string DsUtility::DBPath() const { return DsEnvironment::defaultDsEnvironment().dataBaseFile(); }
std::string DsUtility::DsSoundsPath() const { return DsEnvironment::defaultDsEnvironment().SoundsFolder(); }

// A slash would split the name into path components, so each becomes a colon: "a/b" turns into
// "a:b". The length stays the same.
std::string DsUtility::correctFileName(std::string_view name) const {
  std::string out(name);
  for (char& c : out)
    if (c == '/') c = ':';
  return out;
}

// Puts "file:" before the path and writes each space as "%20", so "/a b" gives "file:/a%20b".
// Other characters are copied as they are.
std::string DsUtility::transferPath(std::string_view path) const {
  std::string out = "file:";
  for (char c : path) {
    if (c == ' ') out += "%20";
    else out += c;
  }
  return out;
}

std::string DsUtility::displaypathAtPath(std::string_view pathView) const {
  const std::string path(pathView);
  const std::string name = fsx::fileName(path);
  // A path that exists is already spelled as on the disk. Only a miss leads to the folder search,
  // which ignores case: asked for "Scan.PDF", it answers "scan.pdf" if that is the entry there.
  if (fsx::exists(path)) return name;
  // The owner closes the directory on each way out, including the return inside the loop, where
  // the entry's name is copied into the result first. A folder that cannot be opened leaves the
  // name as given.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(fsx::parentPath(path).c_str()), ::closedir);
  if (dir) {
    while (dirent* e = ::readdir(dir.get()))
      if (::strcasecmp(e->d_name, name.c_str()) == 0) return e->d_name;
  }
  return name;
}

std::optional<std::string> DsUtility::getModifyDateTimeInFinder(std::string_view path) const {
  struct stat st{};
  // The view need not end in a null byte, so it is copied to a string for the system call. The
  // call follows symbolic links and so gives the time of the target.
  if (path.empty() || ::stat(std::string(path).c_str(), &st) != 0) return std::nullopt;
  return dateText(st.st_mtim);
}

namespace {
std::optional<struct timespec> creationTimespec(std::string_view path) {
  if (path.empty()) return std::nullopt;
  struct statx sx{};
  // Flags of 0 make the call follow symbolic links, as the modification time's lookup does. The
  // mask that comes back, not the one asked for, tells which times the file system supplied.
  if (::statx(AT_FDCWD, std::string(path).c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return std::nullopt;
  // File systems that keep no birth time give the modification time.
  const struct statx_timestamp& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
  struct timespec when{};
  when.tv_sec = t.tv_sec;
  when.tv_nsec = t.tv_nsec;
  return when;
}
}  // namespace

std::optional<std::string> DsUtility::getCreateDateTimeInFinder(std::string_view path) const {
  const auto when = creationTimespec(path);
  return when ? std::optional<std::string>(dateText(*when)) : std::nullopt;
}

std::optional<std::time_t> DsUtility::creationTime(std::string_view path) const {
  const auto when = creationTimespec(path);
  return when ? std::optional<std::time_t>(when->tv_sec) : std::nullopt;
}

// Sorts ascending in place, and duplicates stay. Each pass carries the largest remaining index to
// the end, so the next one stops earlier: {3, 1, 2} becomes {1, 3, 2} and then {1, 2, 3} in the
// first pass.
void DsUtility::sortSelectionSetByItemIndex(std::vector<int>& indexes) const {
  const std::size_t count = indexes.size();
  if (count < 2) return;
  for (std::size_t i = 0; i + 1 < count; ++i)
    for (std::size_t j = 1; j < count - i; ++j)
      if (indexes[j] < indexes[j - 1]) std::swap(indexes[j - 1], indexes[j]);
}
