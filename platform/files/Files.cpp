#include "platform/files/Files.h"

#include "platform/files/Catalog.h"

#include "platform/files/Comments.h"
#include "platform/files/PendingFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace suite::files {

namespace {

// Test seams (see seams:: below).
// After a rename: a comment kept in the folder store (links, file systems
// without user attributes) is keyed by name, so it is carried to the new
// name; an attribute moved with the entry already.
void carryStoredComment(const std::string& from, const std::string& to, const std::string& comment) {
  if (comment.empty()) return;
  if (readComment(to) != comment) writeComment(to, comment);
  forgetStoredComment(from);
}

// The piece a file's copy goes by (kernel copy or read/write): progress and
// Cancel are seen after each.
constexpr std::size_t kCopyPiece = std::size_t{1} << 17;

bool gForceCrossDevice = false;
std::function<void(const std::string&)> gAfterCrossDeviceCopy;
std::function<int(const std::string&)> gWriteFailure;
std::uint64_t gKernelCopyLimit = UINT64_MAX;

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // The XDG rules say a relative value is invalid and must be ignored.
  if (v && *v == '/') return v;
  return fallback;
}

int renameNoReplace(const char* from, const char* to) {
#ifdef SYS_renameat2
  return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE));
#else
  errno = ENOSYS;
  return -1;
#endif
}

// What a copy saw of each source entry, so that a move can tell whether the
// source changed while it was copied (a file still being written, an entry
// added to a folder) before it removes the source.
struct SourceState {
  std::string path;
  dev_t dev;
  ino_t ino;
  off_t size;
  struct timespec mtime, ctime;
};
using SourceStates = std::vector<SourceState>;

void remember(SourceStates* seen, const std::string& path, const struct stat& st) {
  if (seen) seen->push_back({path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim});
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// True when every entry is still as the copy saw it.
bool unchangedSince(const SourceStates& seen) {
  for (const SourceState& s : seen) {
    struct stat st{};
    if (::lstat(s.path.c_str(), &st) != 0) return false;
    if (st.st_dev != s.dev || st.st_ino != s.ino || st.st_size != s.size || !sameTime(st.st_mtim, s.mtime) ||
        !sameTime(st.st_ctim, s.ctime))
      return false;
  }
  return true;
}

// A long copy's progress: bytes done of the total, and whether the caller
// called it off.
struct CopyProgressState {
  const suite::files::CopyProgress* report = nullptr;
  std::uint64_t total = 0;
  std::uint64_t done = 0;
  bool cancelled = false;
  // Reports; false when the caller cancels.
  bool advance(std::uint64_t bytes) {
    done += bytes;
    if (report && *report && !(*report)(done, total)) cancelled = true;
    return !cancelled;
  }
};

// Extended attributes travel with the data (the comment among them). An
// attribute the target cannot take is passed over, except the comment, which
// then goes to the folder's comment store. Never follows a final link.
void copyAttributes(const std::string& from, const std::string& to) {
  bool commentListed = false;
  std::vector<char> names(4096);
  ssize_t n = ::llistxattr(from.c_str(), names.data(), names.size());
  if (n < 0 && errno == ERANGE) {
    ssize_t need = ::llistxattr(from.c_str(), nullptr, 0);
    if (need > 0) {
      names.resize(static_cast<size_t>(need));
      n = ::llistxattr(from.c_str(), names.data(), names.size());
    }
  }
  for (ssize_t off = 0; n > 0 && off < n;) {
    const std::string name(names.data() + off);
    off += static_cast<ssize_t>(name.size()) + 1;
    if (name == kCommentAttribute) commentListed = true;
    if (name.rfind("user.", 0) != 0 || name == kCommentAttribute) continue;
    ssize_t size = ::lgetxattr(from.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) continue;
    std::vector<char> value(static_cast<size_t>(size) + 1);
    size = ::lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
    if (size >= 0) ::lsetxattr(to.c_str(), name.c_str(), value.data(), static_cast<size_t>(size), 0);
  }
  // The comment may live in the source folder's store (links, file systems
  // without user attributes); readComment finds it in either place. When the
  // list was read and holds no comment attribute, only the store can.
  const std::string comment = n >= 0 && !commentListed ? readStoredComment(from) : readComment(from);
  if (!comment.empty()) writeComment(to, comment);
}

OSErr copyFileContents(const std::string& from, const std::string& to, SourceStates* seen,
                       CopyProgressState* progress) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return OSErrFromErrno(errno);
  struct stat st{};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return paramErr;
  }
  remember(seen, from, st);
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    int e = errno;
    ::close(in);
    return OSErrFromErrno(e);
  }
  OSErr err = noErr;
  // The kernel copies between the two files itself (no trip through our
  // memory, shared blocks where the file system can); a file system or
  // kernel that cannot hands the rest of the file to the read/write loop,
  // which goes on from where the kernel stopped (both offsets moved alike).
  // Both go by pieces, so progress, Cancel and the write-failure seam see
  // each piece.
  bool atEnd = false;
  for (std::uint64_t copied = 0;;) {
    const int injected = gWriteFailure ? gWriteFailure(to) : 0;
    if (injected) {
      err = OSErrFromErrno(injected);
      break;
    }
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(kCopyPiece, gKernelCopyLimit - copied));
    const ssize_t n = piece == 0 ? (errno = EXDEV, -1) : ::copy_file_range(in, nullptr, out, nullptr, piece, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) break;
      err = OSErrFromErrno(errno);
      break;
    }
    // 0 after some bytes is the end. At once it is an empty file, or one the
    // kernel cannot copy this way (some virtual file systems say 0 at once):
    // the loop below reads until read says the end.
    if (n == 0) {
      atEnd = copied > 0;
      break;
    }
    copied += static_cast<std::uint64_t>(n);
    if (progress && !progress->advance(static_cast<std::uint64_t>(n))) {
      err = userCanceledErr;
      break;
    }
  }
  std::unique_ptr<char[]> buf;
  if (err == noErr && !atEnd) buf = std::make_unique_for_overwrite<char[]>(kCopyPiece);
  for (; err == noErr && !atEnd;) {
    ssize_t n = ::read(in, buf.get(), kCopyPiece);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = OSErrFromErrno(errno);
      break;
    }
    if (n == 0) break;
    for (ssize_t off = 0; off < n;) {
      const int injected = gWriteFailure ? gWriteFailure(to) : 0;
      ssize_t w = injected ? (errno = injected, -1) : ::write(out, buf.get() + off, static_cast<size_t>(n - off));
      if (w < 0) {
        if (errno == EINTR) continue;
        err = OSErrFromErrno(errno);
        break;
      }
      off += w;
    }
    if (err != noErr) break;
    if (progress && !progress->advance(static_cast<std::uint64_t>(n))) {
      err = userCanceledErr;
      break;
    }
  }
  if (err == noErr) copyAttributes(from, to);
  // A move removes its source once the copy is complete: the copy must be
  // on the disk first. A plain copy leaves its source, so it is not forced
  // out file by file (as cp does not).
  if (err == noErr && seen && ::fsync(out) != 0) err = OSErrFromErrno(errno);
  if (err == noErr) {
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
  }
  if (::close(out) != 0 && err == noErr) err = OSErrFromErrno(errno);
  ::close(in);
  if (err != noErr) ::unlink(to.c_str());
  return err;
}

OSErr copyEntry(const std::string& from, const std::string& to, SourceStates* seen, CopyProgressState* progress,
                bool* madeFolder, std::string* failedEntry);

// Copies a file, symlink or folder tree to `to`, which must not exist.
// Links are copied as links, never followed.
// `madeFolder`, when given, is set once a folder was made at `to`, so that a
// failure later on knows there is a partial copy to remove. `failedEntry`,
// when given, is set to the entry of `from` whose copy failed (the deepest
// one, so that a message can name the file rather than its folder).
OSErr copyTree(const std::string& from, const std::string& to, SourceStates* seen,
               CopyProgressState* progress = nullptr, bool* madeFolder = nullptr, std::string* failedEntry = nullptr) {
  const OSErr err = copyEntry(from, to, seen, progress, madeFolder, failedEntry);
  if (err != noErr && failedEntry && failedEntry->empty()) *failedEntry = from;
  return err;
}

OSErr copyEntry(const std::string& from, const std::string& to, SourceStates* seen, CopyProgressState* progress,
                bool* madeFolder, std::string* failedEntry) {
  struct stat st{};
  if (::lstat(from.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (S_ISLNK(st.st_mode)) {
    remember(seen, from, st);
    std::error_code ec;
    auto target = fs::read_symlink(from, ec);
    if (ec) return OSErrFromErrno(ec.value());
    if (::symlink(target.c_str(), to.c_str()) != 0) return OSErrFromErrno(errno);
    copyAttributes(from, to);
    return noErr;
  }
  if (S_ISDIR(st.st_mode)) {
    remember(seen, from, st);
    if (::mkdir(to.c_str(), st.st_mode & 07777 ? (st.st_mode & 07777) | S_IRWXU : 0777) != 0)
      return OSErrFromErrno(errno);
    if (madeFolder) *madeFolder = true;
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      // Each entry takes its own comment along; the store is written anew.
      if (name == kCommentStoreName) continue;
      OSErr err = copyTree(from + "/" + name, to + "/" + name, seen, progress, nullptr, failedEntry);
      if (err != noErr) return err;
    }
    if (ec) return OSErrFromErrno(ec.value());
    copyAttributes(from, to);
    ::chmod(to.c_str(), st.st_mode & 07777);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, to.c_str(), times, 0);
    return noErr;
  }
  if (S_ISREG(st.st_mode)) return copyFileContents(from, to, seen, progress);
  return paramErr;  // devices, sockets and pipes are not documents
}

// The bytes of the regular files of a tree (links not followed).
std::uint64_t treeBytes(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  if (S_ISREG(st.st_mode)) return static_cast<std::uint64_t>(st.st_size);
  if (!S_ISDIR(st.st_mode)) return 0;
  std::uint64_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
    total += treeBytes(it->path().string());
  return total;
}

// Whether two files hold the same bytes, read back from the disk.
bool sameContents(const std::string& a, const std::string& b) {
  const int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  const int fb = ::open(b.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  bool same = fa >= 0 && fb >= 0;
  struct stat sa{}, sb{};
  if (same) same = ::fstat(fa, &sa) == 0 && ::fstat(fb, &sb) == 0 && sa.st_size == sb.st_size;
  std::vector<char> ba(1 << 16), bb(1 << 16);
  while (same) {
    const ssize_t na = ::read(fa, ba.data(), ba.size());
    if (na < 0 && errno == EINTR) continue;
    ssize_t nb = 0;
    while (nb < na) {
      const ssize_t r = ::read(fb, bb.data() + nb, static_cast<size_t>(na - nb));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      nb += r;
    }
    if (na < 0 || nb != na || std::memcmp(ba.data(), bb.data(), static_cast<size_t>(na)) != 0) same = false;
    if (na <= 0) break;
  }
  if (same) {
    // Both must end together.
    char c;
    same = ::read(fb, &c, 1) == 0;
  }
  if (fa >= 0) ::close(fa);
  if (fb >= 0) ::close(fb);
  return same;
}

// Whether the copy `to` is the tree `from`: the same entries, files of the
// same size and bytes, links to the same targets.
bool sameTree(const std::string& from, const std::string& to) {
  struct stat sf{}, st{};
  if (::lstat(from.c_str(), &sf) != 0 || ::lstat(to.c_str(), &st) != 0) return false;
  if ((sf.st_mode & S_IFMT) != (st.st_mode & S_IFMT)) return false;
  if (S_ISREG(sf.st_mode)) return sameContents(from, to);
  if (S_ISLNK(sf.st_mode)) {
    std::error_code e1, e2;
    return fs::read_symlink(from, e1) == fs::read_symlink(to, e2) && !e1 && !e2;
  }
  if (!S_ISDIR(sf.st_mode)) return false;
  std::error_code ec;
  std::size_t entries = 0;
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == kCommentStoreName) continue;
    ++entries;
    if (!sameTree(from + "/" + name, to + "/" + name)) return false;
  }
  if (ec) return false;
  std::size_t copied = 0;
  for (fs::directory_iterator it(to, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string() != kCommentStoreName) ++copied;
  return !ec && copied == entries;
}

// Removes what `name` in the open folder `dirFd` is, without ever following a
// link: a link is removed as a link, and a folder is entered only through a
// descriptor opened with O_NOFOLLOW, so a folder swapped for a link while we
// work cannot lead the removal elsewhere.
int removeAt(int dirFd, const char* name) {
  if (::unlinkat(dirFd, name, 0) == 0) return 0;
  if (errno != EISDIR && errno != EPERM) return errno;
  int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    int e = errno;
    ::close(fd);
    return e;
  }
  int firstError = 0;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    int rc = removeAt(::dirfd(d), e->d_name);
    if (rc != 0 && firstError == 0) firstError = rc;
  }
  ::closedir(d);
  if (::unlinkat(dirFd, name, AT_REMOVEDIR) != 0 && firstError == 0) firstError = errno;
  return firstError;
}


// The sidecar's own move or copy, after its file's. A missing sidecar is no error.
void carrySidecar(const std::string& from, const std::string& to, bool move) {
  const std::string sideFrom = appleDoublePath(from), sideTo = appleDoublePath(to);
  struct stat st{};
  if (sideFrom.empty() || sideTo.empty() || ::lstat(sideFrom.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (exists(sideTo)) return;  // never replaces
  if (move && !gForceCrossDevice && renameNoReplace(sideFrom.c_str(), sideTo.c_str()) == 0) return;
  if (copyFileContents(sideFrom, sideTo, nullptr, nullptr) == noErr && move) ::unlink(sideFrom.c_str());
}

}  // namespace

std::string homeFolder() {
  const char* h = std::getenv("HOME");
  if (h && *h) return h;
  return "/";
}

std::string preferencesFolder() { return envOr("XDG_CONFIG_HOME", joinPath(homeFolder(), ".config")); }
std::string cacheFolder() { return envOr("XDG_CACHE_HOME", joinPath(homeFolder(), ".cache")); }
std::string dataFolder() { return envOr("XDG_DATA_HOME", joinPath(homeFolder(), ".local/share")); }
std::string temporaryFolder() {
  const char* t = std::getenv("TMPDIR");
  if (t && *t == '/') return normalizePath(t);
  return "/tmp";
}

std::string userFolder(std::string_view xdgKey, std::string_view fallbackName) {
  // user-dirs.dirs lines look like: XDG_DOCUMENTS_DIR="$HOME/Documents"
  std::ifstream in(joinPath(preferencesFolder(), "user-dirs.dirs"));
  std::string line;
  const std::string key = std::string(xdgKey) + "=\"";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    auto end = line.rfind('"');
    if (end <= key.size()) break;
    std::string value = line.substr(key.size(), end - key.size());
    if (value.rfind("$HOME", 0) == 0) value = homeFolder() + value.substr(5);
    if (!value.empty() && value[0] == '/' && value != homeFolder()) return normalizePath(value);
    break;
  }
  return joinPath(homeFolder(), fallbackName);
}

std::string documentsFolder() { return userFolder("XDG_DOCUMENTS_DIR", "Documents"); }
std::string desktopFolder() { return userFolder("XDG_DESKTOP_DIR", "Desktop"); }

std::string normalizePath(std::string_view path) {
  if (path.empty()) return {};
  fs::path p(path);
  std::error_code ec;
  if (p.is_relative()) p = fs::current_path(ec) / p;
  fs::path c = fs::weakly_canonical(p, ec);
  if (ec) c = p.lexically_normal();
  std::string s = c.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string parentPath(std::string_view path) {
  std::string s(path);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  auto slash = s.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return s.substr(0, slash);
}

std::string fileName(std::string_view path) {
  std::string s(path);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  if (s == "/") return s;
  auto slash = s.rfind('/');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

std::string joinPath(std::string_view folder, std::string_view name) {
  std::string s(folder);
  if (s.empty()) return std::string(name);
  if (s.back() != '/') s += '/';
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  s += name;
  return s;
}

std::string fileURL(std::string_view path) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

std::pair<std::string, std::string> splitExtension(std::string_view name) {
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {std::string(name), {}};
  return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

bool exists(std::string_view path) {
  struct stat st{};
  return ::lstat(std::string(path).c_str(), &st) == 0;
}

bool isDirectory(std::string_view path) {
  struct stat st{};
  return ::stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(std::string_view path) {
  struct stat st{};
  return ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
// The nearest existing folder at or above `path`, so that a file yet to be
// created is placed on the volume it will live on.
std::string existingAncestor(std::string_view path) {
  std::string p = normalizePath(path);
  while (p != "/" && !exists(p)) p = parentPath(p);
  return p;
}
}  // namespace

bool sameVolume(std::string_view a, std::string_view b) {
  struct stat sa{}, sb{};
  if (::stat(existingAncestor(a).c_str(), &sa) != 0) return false;
  if (::stat(existingAncestor(b).c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev;
}

std::string mountPoint(std::string_view path) {
  std::string p = existingAncestor(path);
  struct stat st{};
  if (::stat(p.c_str(), &st) != 0) return "/";
  while (p != "/") {
    std::string up = parentPath(p);
    struct stat su{};
    if (::stat(up.c_str(), &su) != 0 || su.st_dev != st.st_dev) break;
    p = up;
  }
  return p;
}

std::string volumeName(std::string_view path) { return fileName(mountPoint(path)); }

OSErr makeFolders(std::string_view path, unsigned mode) {
  std::string p = normalizePath(path);
  if (p.empty()) return paramErr;
  struct stat st{};
  if (::stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? noErr : errFSNotAFolder;
  if (p != "/") {
    OSErr err = makeFolders(parentPath(p), mode);
    if (err != noErr) return err;
  }
  if (::mkdir(p.c_str(), mode) != 0 && errno != EEXIST) return OSErrFromErrno(errno);
  return isDirectory(p) ? noErr : errFSNotAFolder;
}

OSErr moveNoReplace(std::string_view from, std::string_view to) { return moveWithProgress(from, to, CopyProgress{}); }

namespace {
OSErr moveEntry(const std::string& from, const std::string& to, const CopyProgress& report);
}  // namespace

OSErr moveWithProgress(std::string_view fromView, std::string_view toView, const CopyProgress& report) {
  const std::string from(fromView), to(toView);
  const OSErr err = moveEntry(from, to, report);
  // A folder moved takes its comment stores along.
  if (err == noErr) {
    forgetKeptStoresUnder(from);
    forgetKeptStoresUnder(to);
  }
  return err;
}

namespace {
OSErr moveEntry(const std::string& from, const std::string& to, const CopyProgress& report) {
  // A rename that works proves the source there and the target's folder a
  // folder, so these checks run only once it did not (or is not tried).
  const auto checked = [&]() -> OSErr {
    if (!exists(from)) return fnfErr;
    if (!isDirectory(parentPath(to))) return dirNFErr;
    return noErr;
  };
  int e = EXDEV;
  // Only a comment in the folder store is keyed by name and must be carried;
  // one in the entry's attribute moves with the entry.
  const std::string comment = readStoredComment(from).empty() ? std::string() : readComment(from);
  if (!gForceCrossDevice) {
    if (renameNoReplace(from.c_str(), to.c_str()) == 0) {
      carrySidecar(from, to, true);
      carryStoredComment(from, to, comment);
      return noErr;
    }
    e = errno;
  }
  if (const OSErr err = checked(); err != noErr) return err;
  if (e == EEXIST || e == ENOTEMPTY) return dupFNErr;
  if (e == EINVAL || e == ENOSYS) {
    // The file system has no no-replace rename. A hard link refuses an
    // existing target atomically for files; folders fall back to a check.
    struct stat st{};
    ::lstat(from.c_str(), &st);
    if (!S_ISDIR(st.st_mode)) {
      if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        carrySidecar(from, to, true);
        carryStoredComment(from, to, comment);
        return noErr;
      }
      if (errno == EEXIST) return dupFNErr;
      if (errno != EXDEV && errno != EPERM) return OSErrFromErrno(errno);
    } else {
      if (exists(to)) return dupFNErr;
      if (::rename(from.c_str(), to.c_str()) == 0) {
        carrySidecar(from, to, true);
        carryStoredComment(from, to, comment);
        return noErr;
      }
      if (errno != EXDEV) return OSErrFromErrno(errno);
    }
    e = EXDEV;
  }
  if (e != EXDEV) return OSErrFromErrno(e);
  if (exists(to)) return dupFNErr;
  // The source must be removable once copied, or the move would leave a copy
  // behind beside a source still in place: a folder the user may not change
  // (or a read-only disk) refuses the move before anything is copied.
  if (::access(parentPath(from).c_str(), W_OK | X_OK) != 0) return OSErrFromErrno(errno);
  struct stat source{};
  const bool sourceIsFolder = ::lstat(from.c_str(), &source) == 0 && S_ISDIR(source.st_mode);
  SourceStates seen;
  CopyProgressState progress;
  progress.report = &report;
  if (report) progress.total = treeBytes(from);
  OSErr err = copyTree(from, to, &seen, &progress);
  if (err == noErr && gAfterCrossDeviceCopy) gAfterCrossDeviceCopy(from);
  // Whatever changed in the source while it was copied exists only there:
  // the move is called off and the source stays whole.
  if (err == noErr && !unchangedSince(seen)) err = fBsyErr;
  // The copy is read back from the disk and compared with the source before
  // the source goes: a copy the disk did not keep intact calls the move off.
  if (err == noErr && !sameTree(from, to)) err = ioErr;
  if (err != noErr) {
    removeAll(to);
    return err;
  }
  OSErr removed = removeAll(from);
  // The sidecar follows only a move that happened. A comment kept in the
  // source folder's store must not stay behind for a later entry of the same name.
  if (removed == noErr) {
    carrySidecar(from, to, true);
    forgetStoredComment(from);
  }
  // A file that would not go is still whole where it was: its copy goes, so
  // that the failed move leaves one file, not two. (A folder may have lost
  // part of itself by now; its copy is then the only whole one and stays.)
  if (removed != noErr && !sourceIsFolder && exists(from)) removeAll(to);
  return removed;
}
}  // namespace

OSErr copyNoReplace(std::string_view from, std::string_view to) { return copyWithProgress(from, to, CopyProgress{}); }

OSErr copyWithProgress(std::string_view from, std::string_view to, const CopyProgress& report) {
  return copyWithProgress(from, to, report, nullptr);
}

OSErr copyWithProgress(std::string_view fromView, std::string_view toView, const CopyProgress& report,
                       std::string* failedEntry) {
  const std::string from(fromView), to(toView);
  if (failedEntry) failedEntry->clear();
  // Each source folder's comment store is read once, not once for each of
  // its files.
  const CommentStoreCache storeReads;
  CopyProgressState progress;
  progress.report = &report;
  if (report) progress.total = treeBytes(from);
  // The copy creates its target exclusively (O_EXCL, mkdir, symlink), so an
  // existing target is refused without a check beforehand.
  bool madeFolder = false;
  OSErr err = copyTree(from, to, nullptr, &progress, &madeFolder, failedEntry);
  if (err == noErr) {
    carrySidecar(from, to, false);
    return noErr;
  }
  // A file's partial copy removes itself; a folder's is removed here.
  if (madeFolder) {
    removeAll(to);
    return err;
  }
  // Nothing was made: the answer names the first of these that fails.
  if (!exists(from)) return fnfErr;
  if (exists(to)) return dupFNErr;
  if (!isDirectory(parentPath(to))) return dirNFErr;
  return err;
}

OSErr removeAll(std::string_view pathView) {
  std::string path(pathView);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (!exists(path)) return fnfErr;
  if (path == "/") return paramErr;
  // The entry's folder may be reached through links; the entry itself never is.
  const std::string folder = parentPath(path), name = fileName(path);
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return OSErrFromErrno(errno);
  int rc = removeAt(dirFd, name.c_str());
  ::close(dirFd);
  forgetKeptStoresUnder(path);
  return OSErrFromErrno(rc);
}

std::string appleDoublePath(std::string_view path) {
  std::string name = fileName(path);
  if (name.empty() || name == "/" || name == "." || name == ".." || name.rfind("._", 0) == 0) return {};
  return joinPath(parentPath(path), "._" + name);
}

namespace seams {
void setForceCrossDevice(bool force) { gForceCrossDevice = force; }
void setAfterCrossDeviceCopy(std::function<void(const std::string& source)> hook) {
  gAfterCrossDeviceCopy = std::move(hook);
}
void setWriteFailure(std::function<int(const std::string& target)> failure) { gWriteFailure = std::move(failure); }
int injectedWriteFailure(const std::string& target) { return gWriteFailure ? gWriteFailure(target) : 0; }
void setKernelCopyLimit(std::uint64_t bytes) { gKernelCopyLimit = bytes; }
}  // namespace seams

OSErr readFile(std::string_view path, std::string& bytes) {
  bytes.clear();
  int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return OSErrFromErrno(errno);
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return paramErr;
  }
  if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return OSErrFromErrno(e);
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return noErr;
}

OSErr writeFileAtomically(std::string_view path, std::string_view bytes, unsigned mode) {
  return writeFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), mode);
}

namespace {

// Writes straight into an open descriptor: what a device or a pipe needs,
// since it cannot be replaced by a file.
OSErr writeAllTo(int fd, std::span<const std::uint8_t> bytes) {
  size_t off = 0;
  while (off < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (w < 0) {
      if (errno == EINTR) continue;
      return OSErrFromErrno(errno);
    }
    off += static_cast<size_t>(w);
  }
  return noErr;
}

}  // namespace

OSErr writeFileAtomically(std::string_view pathView, std::span<const std::uint8_t> bytes, unsigned mode) {
  std::string path(pathView);
  // Renaming over the path would replace whatever stands there: a link to
  // the user's file would become a copy beside it, and a device or a pipe
  // (root may write to /dev/full) a plain file. A link is followed to its
  // file; a device or a pipe is written as it is.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real) {
      path = real;
      std::free(real);
    }
  }
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return OSErrFromErrno(errno);
    OSErr err = writeAllTo(fd, bytes);
    if (::close(fd) != 0 && err == noErr) err = OSErrFromErrno(errno);
    return err;
  }
  std::string folder = parentPath(path);
  if (!isDirectory(folder)) return dirNFErr;
  PendingFile pending(path, {static_cast<mode_t>(mode), false, ""});
  if (!pending.isOpen()) return OSErrFromErrno(pending.errorNumber());
  if (const OSErr err = writeAllTo(pending.descriptor(), bytes); err != noErr) return err;
  if (!pending.commit()) return OSErrFromErrno(pending.errorNumber());
  // Make the rename itself durable.
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return noErr;
}

std::string firstUnusedPath(const std::function<std::string(int)>& candidate, int first, int limit) {
  for (int n = first; n < first + limit; ++n) {
    std::string p = candidate(n);
    if (!exists(p)) return p;
  }
  return {};
}

std::string uniqueName(std::string_view path) {
  if (!exists(path)) return std::string(path);
  // The numbered candidates run through every 32-bit value at most; a folder
  // that full is not a case worth more than a stop.
  constexpr std::int64_t kLastNumber = INT32_MAX;
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
  const auto [stem, ext] = splitExtension(fileName(path));
  for (std::int64_t n = 1; n <= kLastNumber; ++n) {
    std::string candidate = folder + stem + "-" + std::to_string(n) + "." + ext;
    if (!exists(candidate)) return candidate;
  }
  return std::string(path);
}

std::string makeTemporaryFolder(std::string_view parent, std::string_view prefix) {
  if (makeFolders(parent, 0700) != noErr) return {};
  std::string tmpl = joinPath(parent, std::string(prefix) + "XXXXXX");
  if (!::mkdtemp(tmpl.data())) return {};
  return tmpl;
}

}  // namespace suite::files

using namespace suite::files;

extern "C" {

OSErr OSErrFromErrno(int err) {
  switch (err) {
    case 0: return noErr;
    case ENOENT: return fnfErr;
    case ENOTDIR: return dirNFErr;
    case EEXIST: case ENOTEMPTY: return dupFNErr;
    case EACCES: case EPERM: return permErr;
    case EROFS: return wPrErr;
    case ENOSPC: case EDQUOT: return dskFulErr;
    case EFBIG: return fsDataTooBigErr;
    case ENAMETOOLONG: case EINVAL: return bdNamErr;
    case EBUSY: case ETXTBSY: return fBsyErr;
    case EMFILE: case ENFILE: return tmfoErr;
    case ENOMEM: return memFullErr;
    case EISDIR: return paramErr;
    case ENODEV: case ENXIO: return nsvErr;
    default: return ioErr;
  }
}

OSType FourCharCode(const char code[4]) {
  return (OSType(static_cast<unsigned char>(code[0])) << 24) | (OSType(static_cast<unsigned char>(code[1])) << 16) |
         (OSType(static_cast<unsigned char>(code[2])) << 8) | OSType(static_cast<unsigned char>(code[3]));
}

static OSErr copyPath(const std::string& path, char* out) {
  if (path.size() + 1 > SUITE_PATH_MAX) return bdNamErr;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return noErr;
}

OSErr FSPathMakeSpec(const char* pathText, FSSpec* spec) {
  if (!pathText || !spec || !*pathText) return paramErr;
  std::memset(spec, 0, sizeof *spec);
  std::string path = normalizePath(pathText);
  if (OSErr err = copyPath(path, spec->path); err != noErr) return err;
  struct stat ps{};
  if (::stat(parentPath(path).c_str(), &ps) != 0 || !S_ISDIR(ps.st_mode)) return dirNFErr;
  spec->vRefNum = static_cast<int16_t>(ps.st_dev & 0xFFFF);
  spec->parID = static_cast<int32_t>(ps.st_ino & 0x7FFFFFFF);
  // The folder can be found again by its id alone (FSMakeFSSpec).
  suite::files::catalog::remember(parentPath(path));
  return exists(path) ? noErr : fnfErr;
}

OSErr FSPathMakeRef(const char* pathText, FSRef* ref, int* isDirectory) {
  if (!pathText || !ref || !*pathText) return paramErr;
  std::memset(ref, 0, sizeof *ref);
  std::string path = normalizePath(pathText);
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (isDirectory) *isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
  return copyPath(path, ref->path);
}

OSErr FSpGetName(const FSSpec* spec, char* name, int capacity) {
  if (!spec || !name || capacity <= 0) return paramErr;
  std::string n = fileName(spec->path);
  if (n.size() + 1 > static_cast<size_t>(capacity)) {
    name[0] = 0;
    return bdNamErr;
  }
  std::memcpy(name, n.c_str(), n.size() + 1);
  return noErr;
}

OSErr FSMakeSpecInFolder(const char* parentPathText, const char* name, FSSpec* spec) {
  if (!parentPathText || !name || !*name || std::strchr(name, '/')) return bdNamErr;
  return FSPathMakeSpec(joinPath(parentPathText, name).c_str(), spec);
}

}  // extern "C"
