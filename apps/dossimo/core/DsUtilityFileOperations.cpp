// File operations on the library: unique names, moves and copies that never
// replace what is there, free-space tests, folder sizes and the undo trash.
#include "apps/dossimo/core/DsUtility.h"

#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "platform/files/Files.h"
#include "platform/files/PendingFile.h"
#include "apps/dossimo/core/DsByteSize.h"
#include "platform/files/Trash.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fsx = suite::files;

namespace {

// The nearest existing folder at or above the path: the volume a file that
// is not there yet would live on.
std::string existingAncestor(std::string_view path) {
  std::string p = fsx::normalizePath(path);
  while (!p.empty() && p != "/" && !fsx::exists(p)) p = fsx::parentPath(p);
  return p.empty() ? "/" : p;
}

bool isRealDirectory(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Data bytes of everything below a folder: files, links (their own size) and
// subfolders, walked without following links.
std::uint64_t treeDataSize(const std::string& folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return 0;
  std::uint64_t sum = 0;
  while (dirent* e = ::readdir(dir.get())) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat st{};
    if (::fstatat(::dirfd(dir.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) sum += treeDataSize(fsx::joinPath(folder, e->d_name));
    else if (st.st_size > 0) sum += static_cast<std::uint64_t>(st.st_size);
  }
  return sum;
}

std::optional<std::vector<std::string>> transferList(const DsUtility& u, const std::vector<std::string>& paths,
                                                     std::string_view folder, bool copy,
                                                     const DsUtility::StepProgress& progress) {
  const bool go = (!copy && u.isListInSameVolume(paths, folder)) || u.compareSpaceSize(paths, folder);
  if (!go) {
    DsMainThread::performAndWait([] { DsAlert::runOK("DiskFreeSpace.NotEnough"); });
    return std::nullopt;
  }
  std::vector<std::string> done;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (progress && !progress(i, paths.size())) return done;
    const std::string& path = paths[i];
    const std::string target = fsx::joinPath(folder, fsx::fileName(path));
    // A taken target makes this entry fail; it is neither renamed nor replaced.
    const bool ok = copy ? u.copyObjAtPath(path, target) : u.moveObjAtPath(path, target);
    if (ok) done.push_back(path);
  }
  return done;
}

std::vector<std::string> entryNames(const std::string& folder) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return names;
  while (dirent* e = ::readdir(dir.get()))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  return names;
}

}  // namespace

// ---- unique names --------------------------------------------------------------

std::string DsUtility::getUniqueName(std::string_view pathView) const {
  const std::string path(pathView);
  // Any entry counts as taken, a dangling link too: a name that only looks
  // free could not be created.
  if (!fsx::exists(path)) return path;
  const std::string folder = fsx::parentPath(path);
  const auto [stem, ext] = fsx::splitExtension(fsx::fileName(path));
  return fsx::firstUnusedPath(
      [&folder, &stem = stem, &ext = ext](int n) {
        std::string name = stem + "_" + std::to_string(n);
        if (!ext.empty()) name += "." + ext;
        return fsx::joinPath(folder, name);
      },
      1);
}

std::string DsUtility::getUniqueFolderName(std::string_view pathView) const {
  const std::string path(pathView);
  if (!fsx::exists(path)) return path;
  const std::string folder = fsx::parentPath(path);
  const std::string stem = fsx::splitExtension(fsx::fileName(path)).first;
  return fsx::firstUnusedPath([&](int n) { return fsx::joinPath(folder, stem + "_" + std::to_string(n)); }, 1);
}

// ---- single entries ------------------------------------------------------------

bool DsUtility::removeObjAtPath(std::string_view path) const { return !path.empty() && fsx::removeAll(path) == noErr; }

bool DsUtility::moveObjAtPath(std::string_view path, std::string_view toPath) const {
  if (path.empty() || toPath.empty()) return false;
  return fsx::moveNoReplace(path, toPath) == noErr;
}

bool DsUtility::copyObjAtPath(std::string_view path, std::string_view toPath) const {
  if (path.empty() || toPath.empty()) return false;
  return fsx::copyNoReplace(path, toPath) == noErr;
}

bool DsUtility::renameObjAtPath(std::string_view path, std::string_view newPath) const {
  // Unlike rename(2), a taken new name is refused and both entries stay.
  if (!path.empty() && !newPath.empty() && fsx::moveNoReplace(path, newPath) == noErr) return true;
  DsAlert::runOK("NoWritePermissionMsgForAction");
  return false;
}

std::optional<std::string> DsUtility::moveOneFile(std::string_view pathView, std::string_view toDestFolder,
                                                  int flag) const {
  const std::string path(pathView);
  if (path.empty() || !fsx::exists(path) || ::access(path.c_str(), W_OK) != 0) return std::nullopt;
  if (fsx::isDirectory(path) && !isSupportedPackageFile(path)) return std::nullopt;
  std::string target = fsx::joinPath(toDestFolder, fsx::fileName(path));
  bool ok;
  if (flag == 1) {
    if (fsx::exists(target)) target = getUniqueName(target);
    ok = !target.empty() && fsx::copyNoReplace(path, target) == noErr;
  } else {
    ok = fsx::moveNoReplace(path, target) == noErr;
  }
  if (!ok) return std::nullopt;
  return target;
}

std::optional<std::vector<std::string>> DsUtility::moveByPathList(const std::vector<std::string>& paths,
                                                                  std::string_view toDirPath,
                                                                  const StepProgress& progress) const {
  return transferList(*this, paths, toDirPath, false, progress);
}

std::optional<std::vector<std::string>> DsUtility::copyByPathList(const std::vector<std::string>& paths,
                                                                  std::string_view toDirPath,
                                                                  const StepProgress& progress) const {
  return transferList(*this, paths, toDirPath, true, progress);
}

// ---- volumes and space -----------------------------------------------------------

bool DsUtility::isPathInSameVolume(std::string_view path, std::string_view dstPath) const {
  if (path.empty() || dstPath.empty()) return false;
  return fsx::sameVolume(path, dstPath);
}

bool DsUtility::isListInSameVolume(const std::vector<std::string>& paths, std::string_view dstPath) const {
  return !paths.empty() && isPathInSameVolume(paths.front(), dstPath);
}

bool DsUtility::compareSpaceSize(const std::vector<std::string>& paths, std::string_view withFolder) const {
  const double free = getDiskFreeSize(withFolder);
  double sum = 0;
  for (const std::string& p : paths) {
    // A folder (a package document included) needs room for what it holds,
    // not for its own small directory entry.
    // One look at each entry (a paste may hold thousands); a file counts as
    // getFileSize counts it, an entry that is gone as nothing.
    struct stat st{};
    if (::lstat(p.c_str(), &st) != 0) continue;
    sum += S_ISDIR(st.st_mode) ? static_cast<double>(treeDataSize(p)) : static_cast<double>(static_cast<float>(st.st_size));
  }
  return free > sum + kSpaceMargin;
}

bool DsUtility::compareFolderSpaceSize(std::string_view folder, std::string_view withFolder) const {
  return static_cast<double>(getDiskFreeSize(withFolder)) > static_cast<double>(getFolderSize(folder)) + kSpaceMargin;
}

float DsUtility::getDiskFreeSize(std::string_view path) const {
  if (path.empty()) return 0;
  struct statvfs vfs{};
  if (::statvfs(existingAncestor(path).c_str(), &vfs) != 0) return 0;
  return static_cast<float>(static_cast<double>(vfs.f_bavail) * static_cast<double>(vfs.f_frsize));
}

float DsUtility::getFileSize(std::string_view path) const {
  struct stat st{};
  if (path.empty() || ::lstat(std::string(path).c_str(), &st) != 0) return 0;
  return static_cast<float>(st.st_size);
}

float DsUtility::getFolderSize(std::string_view pathView) const {
  const std::string path(pathView);
  if (path.empty()) return 0;
  if (isSystemDiskDirectory(path)) {
    struct statvfs vfs{};
    if (::statvfs(path.c_str(), &vfs) != 0) return 0;
    return static_cast<float>(static_cast<double>(vfs.f_blocks) * static_cast<double>(vfs.f_frsize));
  }
  FSRef ref{};
  int isDir = 0;
  if (FSPathMakeRef(path.c_str(), &ref, &isDir) != noErr) return 0;
  return static_cast<float>(fastFolderSizeAtFSRef(ref));
}

std::uint64_t DsUtility::fastFolderSizeAtFSRef(const FSRef& ref) const { return treeDataSize(ref.path); }

std::optional<std::string> DsUtility::getFreeSize(std::string_view path) const {
  if (path.empty()) return std::nullopt;
  return formatFreeSize(getDiskFreeSize(path));
}

std::string DsUtility::formatFreeSize(float bytes) { return dsByteSizeText(static_cast<double>(bytes)); }

bool DsUtility::fileAllWritable(const std::vector<std::string>& paths) const {
  for (const std::string& p : paths) {
    if (p.empty()) continue;
    if (::access(p.c_str(), W_OK) != 0) return false;
  }
  return true;
}

bool DsUtility::folderIsWritable(std::string_view path) const {
  return !path.empty() && ::access(std::string(path).c_str(), W_OK) == 0;
}

// ---- the undo trash ----------------------------------------------------------------

namespace {

// Where each entry of an undo trash folder came from and when the user
// deleted it, kept beside the entries so that the desktop Trash can name
// their real places and the time of the delete (not the later time they
// leave the undo trash).
constexpr const char* kOriginsFile = ".ds9origins.plist";
constexpr const char* kOriginPathKey = "path";
constexpr const char* kOriginDeletedKey = "deleted";  // seconds since 1970

struct Origin {
  std::string path;
  std::time_t deletedAt = 0;  // 0: not known
};

suite::plist::Dict readOrigins(const std::string& folder) {
  suite::plist::Value root;
  // A damaged or missing list only loses the original places, never an entry.
  if (suite::plist::readFile(fsx::joinPath(folder, kOriginsFile), root) != suite::plist::Status::ok) return {};
  const auto* d = root.get<suite::plist::Dict>();
  return d ? *d : suite::plist::Dict{};
}

// An entry's record: a dictionary, or (as written before) the path alone.
Origin originOf(const suite::plist::Dict& origins, const std::string& name) {
  Origin o;
  if (const suite::plist::Dict* d = origins.dict(name)) {
    o.path = d->string(kOriginPathKey);
    o.deletedAt = static_cast<std::time_t>(std::max<std::int64_t>(0, d->integer(kOriginDeletedKey)));
  } else {
    o.path = origins.string(name);
  }
  if (o.path.empty() || o.path[0] != '/') o.path.clear();
  return o;
}

// Gives the info file of an entry just moved into a desktop trash the time
// of the user's delete. The info file is replaced whole, through a private
// name beside it; on any failure it keeps the time of the move.
void setTrashedDeletionDate(const std::string& trashedEntry, std::time_t deletedAt) {
  const std::string trash = fsx::parentPath(fsx::parentPath(trashedEntry));
  const std::string info = fsx::joinPath(fsx::joinPath(trash, "info"), fsx::fileName(trashedEntry) + ".trashinfo");
  std::string text;
  {
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(info.c_str(), "rb"), std::fclose);
    if (!in) return;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) text.append(buffer, n);
  }
  constexpr std::string_view kKey = "\nDeletionDate=";
  const std::size_t at = text.find(kKey);
  if (at == std::string::npos) return;
  const std::size_t end = text.find('\n', at + kKey.size());
  // The date in the desktop Trash's own form.
  const std::string stamped = fsx::trashInfoText("", deletedAt);
  const std::size_t dateAt = stamped.find(kKey);
  if (end == std::string::npos || dateAt == std::string::npos) return;
  const std::string dateLine = stamped.substr(dateAt, stamped.find('\n', dateAt + kKey.size()) - dateAt);
  text.replace(at, end - at, dateLine);
  fsx::PendingFile pending(info, {0600, false, ""});
  if (pending.isOpen() && ::write(pending.descriptor(), text.data(), text.size()) == static_cast<ssize_t>(text.size()))
    pending.commit();
}

}  // namespace

void DsUtility::recordUndoTrashOrigin(std::string_view trashedEntry, std::string_view originalPath) const {
  const std::string folder = fsx::parentPath(trashedEntry);
  if (folder.empty() || !isRealDirectory(folder)) return;
  suite::plist::Dict origins = readOrigins(folder);
  suite::plist::Dict entry;
  entry.set(kOriginPathKey, std::string(originalPath));
  entry.set(kOriginDeletedKey, static_cast<std::int64_t>(std::time(nullptr)));
  origins.set(fsx::fileName(trashedEntry), suite::plist::Value(std::move(entry)));
  suite::plist::writeFile(fsx::joinPath(folder, kOriginsFile), suite::plist::Value(std::move(origins)));
}

bool DsUtility::moveDsTrashFilesToSystemTrash(std::string_view folderView) const {
  const std::string folder(folderView);
  // A link standing for the folder is never followed: what it points at is
  // not the undo trash's to throw away.
  if (!isRealDirectory(folder)) return false;
  const suite::plist::Dict origins = readOrigins(folder);
  bool all = true;
  for (const std::string& name : entryNames(folder)) {
    if (name == kOriginsFile) continue;
    const Origin origin = originOf(origins, name);
    std::string trashed;
    if (fsx::moveToTrash(fsx::joinPath(folder, name), &trashed, origin.path) != noErr) {
      all = false;
      continue;
    }
    if (origin.deletedAt > 0) setTrashedDeletionDate(trashed, origin.deletedAt);
  }
  if (all) ::unlink(fsx::joinPath(folder, kOriginsFile).c_str());
  return all;
}

std::string DsUtility::DsTrashFolder() const {
  const std::string path = DsEnvironment::defaultDsEnvironment().ds9TrashFolder();
  // A link in the folder's place goes to the desktop Trash as a link, and a
  // real folder takes its place; what it pointed at stays where it is.
  struct stat st{};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) fsx::moveToTrash(path);
  if (isRealDirectory(path)) {
    moveDsTrashFilesToSystemTrash(path);
    // Removes the folder only when everything left it: whatever could not go
    // to the desktop Trash waits here rather than being lost.
    ::rmdir(path.c_str());
  }
  if (!fsx::exists(path)) fsx::makeFolders(path);
  return path;
}
