/*
 * Keeps each scan's pages in a locked folder inside the save folder and moves them out beside the
 * user's files when the job ends. make creates the folder and locks it, and the object holds that
 * lock until finish, an assignment or its destruction. finish and keepAbandoned both go through
 * emptyInto, which moves the pages out in name order and removes the folder only if nothing is
 * left. Destruction alone just drops the lock: the pages stay until keepAbandoned runs on the same
 * save folder and finds theirs unlocked.
 */
#include "libs/scanhost/ScanJobFolder.h"

#include "libs/scanhost/UniqueName.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace files = suite::files;
namespace fs = std::filesystem;

namespace scanhost {

namespace {

// Attempts at a free name when another writer takes the one found first.
constexpr int kMoveAttempts = 3;

// O_CLOEXEC matters for the lock: a helper program that inherited the descriptor would keep the
// folder locked after this program ended.
int openForLock(const std::string& folder) { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

bool isJobFolder(const std::string& folder) { return files::fileName(folder).rfind(kJobFolderPrefix, 0) == 0; }

// The pages of a folder in name order (the pages' scan order).
std::vector<std::string> filesOf(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // A folder that cannot be read ends the walk with what was found so far. Subfolders are not
  // listed, so one inside a job folder keeps that folder from being removed.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (!it->is_directory(ec) && it->path().filename() != kStopRequestName) out.push_back(it->path().string());
  // Directory order is unspecified, and the moves hand out numbers in this order. Names with
  // equally wide numbers sort as scanned: Scan009 before Scan010.
  std::sort(out.begin(), out.end());
  return out;
}

// The folder's pages moved out beside it; the folder removed once empty.
std::vector<std::string> emptyInto(const std::string& folder, const std::string& saveFolder) {
  std::vector<std::string> kept = moveIntoFolder(filesOf(folder), saveFolder);
  std::error_code ec;
  // The marker must go first, or the folder would never count as empty.
  fs::remove(fs::path(folder) / kStopRequestName, ec);
  // is_empty answers false on an error, so a folder in doubt stays. remove is not recursive: a
  // page arriving in between makes it fail instead of being deleted.
  if (fs::is_empty(folder, ec)) fs::remove(folder, ec);
  else suite::events::logLine("Scanning: pages could not leave " + folder + "; they stay there");
  return kept;
}

}  // namespace

std::vector<std::string> moveIntoFolder(const std::vector<std::string>& paths, const std::string& folder) {
  std::vector<std::string> moved;
  if (!files::isDirectory(folder)) files::makeFolders(folder);
  const std::string into = files::normalizePath(folder);
  for (const std::string& p : paths) {
    // Missing files are skipped, so the result can be shorter than `paths` and positions need not
    // match.
    if (!files::exists(p)) continue;
    if (files::parentPath(files::normalizePath(p)) == into) {
      moved.push_back(p);
      continue;
    }
    // A name taken meanwhile moves on to the next number.
    for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
      const std::string target = uniqueNumberedName(files::joinPath(folder, files::fileName(p)));
      if (target.empty()) break;
      if (files::moveNoReplace(p, target) == noErr) {
        moved.push_back(target);
        break;
      }
    }
    // A page still at its old path was not moved and is absent from the result.
    if (files::exists(p)) suite::events::logLine("Scanning: a page could not be moved into " + folder + ": " + p);
  }
  return moved;
}

std::string userFolderOf(const std::string& folder) { return isJobFolder(folder) ? files::parentPath(folder) : folder; }

bool stopRequestedFor(const std::string& page) {
  const std::string folder = files::parentPath(files::normalizePath(page));
  std::error_code ec;
  return isJobFolder(folder) && fs::exists(fs::path(folder) / kStopRequestName, ec);
}

ScanJobFolder ScanJobFolder::make(const std::string& saveFolder, int* errnoValue) {
  ScanJobFolder job;
  // Cleared so that an older error is not reported as the reason; ENOENT stands in when nothing
  // sets errno.
  errno = 0;
  const std::string folder = files::isDirectory(saveFolder) ? files::makeTemporaryFolder(saveFolder, kJobFolderPrefix)
                                                            : std::string();
  if (folder.empty()) {
    if (errnoValue) *errnoValue = errno != 0 ? errno : ENOENT;
    return job;
  }
  const int fd = openForLock(folder);
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Read before close and remove, which may overwrite errno.
    if (errnoValue) *errnoValue = errno;
    if (fd >= 0) ::close(fd);
    std::error_code ec;
    fs::remove(folder, ec);
    return job;
  }
  job.folder_ = folder;
  job.saveFolder_ = saveFolder;
  job.lock_ = fd;
  if (errnoValue) *errnoValue = 0;
  return job;
}

ScanJobFolder::~ScanJobFolder() { release(); }

// The source is left with -1 and no folder, so its destructor cannot close the lock now held here.
ScanJobFolder::ScanJobFolder(ScanJobFolder&& other) noexcept
    : folder_(std::exchange(other.folder_, {})),
      saveFolder_(std::exchange(other.saveFolder_, {})),
      lock_(std::exchange(other.lock_, -1)) {}

ScanJobFolder& ScanJobFolder::operator=(ScanJobFolder&& other) noexcept {
  if (this != &other) {
    // Gives up only the lock of the job held so far; its pages stay in their folder for
    // keepAbandoned.
    release();
    folder_ = std::exchange(other.folder_, {});
    saveFolder_ = std::exchange(other.saveFolder_, {});
    lock_ = std::exchange(other.lock_, -1);
  }
  return *this;
}

bool ScanJobFolder::requestStop() const {
  if (folder_.empty()) return false;
  const std::string marker = files::joinPath(folder_, kStopRequestName);
  // The file's existence is the whole message. Without O_EXCL a repeated request succeeds as well.
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    suite::events::logLine("Scanning: the stop request could not be written in " + folder_);
    return false;
  }
  ::close(fd);
  return true;
}

void ScanJobFolder::release() {
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
}

std::vector<std::string> ScanJobFolder::finish() {
  if (folder_.empty()) return {};
  // Moved while the lock is still held, or another program's keepAbandoned could take the folder
  // for an ended job and move the same pages.
  std::vector<std::string> kept = emptyInto(folder_, saveFolder_);
  release();
  folder_.clear();
  return kept;
}

std::vector<std::string> ScanJobFolder::keepAbandoned(const std::string& saveFolder) {
  std::vector<std::string> kept;
  std::error_code ec;
  std::vector<std::string> folders;
  for (fs::directory_iterator it(saveFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kJobFolderPrefix, 0) == 0 && !it->is_symlink(ec) && it->is_directory(ec))
      folders.push_back(it->path().string());
  }
  // The folders are collected before any is emptied, because moving pages changes the directory
  // being walked.
  std::sort(folders.begin(), folders.end());
  for (const std::string& folder : folders) {
    const int fd = openForLock(folder);
    if (fd < 0) continue;
    // A job that still runs holds its lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::vector<std::string> pages = emptyInto(folder, saveFolder);
      if (!pages.empty())
        suite::events::logLine("Scanning: " + std::to_string(pages.size()) + " pages of an ended scan kept in " +
                               saveFolder);
      kept.insert(kept.end(), pages.begin(), pages.end());
    }
    ::close(fd);
  }
  return kept;
}

}  // namespace scanhost
