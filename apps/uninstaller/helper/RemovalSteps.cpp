/*
 * Removes an installed suite from its prefix in numbered steps, following a manifest of files and
 * folders. The text inputs are parsed strictly first, and runStep then works from the parsed
 * manifest. Each entry is reached from an open descriptor of the prefix, folder by folder and
 * without following links, so removal stays inside the prefix. Entries that are gone or have
 * changed kind do not count as errors, so a step can be repeated. The file steps compute their
 * share from the manifest alone, so every step of one uninstall must be given the same manifest.
 */
#include "apps/uninstaller/helper/RemovalSteps.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uninstaller {

namespace {

// An open folder, closed when it goes.
class Fd {
 public:
  // A negative number means that no descriptor is held, and the destructor then closes nothing.
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The source is emptied, otherwise both objects would close the same descriptor.
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  // Swapping hands the old descriptor to the source, which closes it when it is destroyed. The
  // walk in openParent relies on this to release each folder it leaves.
  Fd& operator=(Fd&& o) noexcept {
    std::swap(fd_, o.fd_);
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::vector<std::string> partsOf(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The loop also runs when start equals the size, so empty parts are kept: "a/" gives "a" and "",
  // and "a//b" gives "a", "" and "b". validRelative needs them to refuse such paths.
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

bool validRelative(std::string_view path) {
  // A zero byte is refused because the system calls would end the path there and act on a shorter
  // name.
  if (path.empty() || path.front() == '/' || path.back() == '/' || path.find('\0') != std::string_view::npos)
    return false;
  for (const std::string& part : partsOf(path))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

bool inHelperFolder(const std::string& path) {
  // The length test comes first so that the index below is valid. The slash is required so that a
  // folder whose name merely begins the same way does not match.
  return path.size() > kHelperFolder.size() && path.compare(0, kHelperFolder.size(), kHelperFolder) == 0 &&
         path[kHelperFolder.size()] == '/';
}

// Only failed stops a step. From openParent, removed merely says that the parent folder was
// opened.
enum class Outcome { removed, absent, skipped, failed };

// Opens the folder holding the last part of `rel`, walking from the prefix
// without following links. Outcome::absent when a folder on the way is gone,
// skipped when one is no folder (a link or a file in its place).
Outcome openParent(int prefixFd, const std::vector<std::string>& parts, Fd& out, std::string& why) {
  // A duplicate is used because cur closes what it holds, and the caller still needs its own
  // prefix descriptor.
  Fd cur(::fcntl(prefixFd, F_DUPFD_CLOEXEC, 0));
  if (cur.get() < 0) return why = std::strerror(errno), Outcome::failed;
  // The last part is left for the caller. A path of one part skips the loop and yields the prefix
  // itself.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    // O_NOFOLLOW guards only the last component of a path, so each folder is opened on its own,
    // relative to the one before.
    Fd next(::openat(cur.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) {
      if (errno == ENOENT) return Outcome::absent;
      if (errno == ELOOP || errno == ENOTDIR) return Outcome::skipped;
      return why = parts[i] + ": " + std::strerror(errno), Outcome::failed;
    }
    cur = std::move(next);
  }
  out = std::move(cur);
  return Outcome::removed;
}

// Removes one entry of the manifest: a file (or whatever non-folder stands
// in its place, a link included, never what it points to), or a folder only
// when it is empty.
Outcome removeEntry(int prefixFd, const std::string& rel, bool folder, std::string& why) {
  const auto parts = partsOf(rel);
  Fd parent;
  if (Outcome o = openParent(prefixFd, parts, parent, why); o != Outcome::removed) return o;
  struct stat st{};
  if (::fstatat(parent.get(), parts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Outcome::absent : (why = rel + ": " + std::strerror(errno), Outcome::failed);
  // A folder where a file was installed is somebody else's now, and so is a
  // file where the suite had a folder.
  if (S_ISDIR(st.st_mode) != folder) return Outcome::skipped;
  // AT_REMOVEDIR fails on a folder with anything in it, so nothing is ever removed recursively.
  if (::unlinkat(parent.get(), parts.back().c_str(), folder ? AT_REMOVEDIR : 0) != 0) {
    // The entry may have vanished since it was looked up, which is the result wanted anyway.
    if (errno == ENOENT) return Outcome::absent;
    // Not empty: something not ours is inside, so the folder stays.
    if (folder && (errno == ENOTEMPTY || errno == EEXIST)) return Outcome::skipped;
    return why = rel + ": " + std::strerror(errno), Outcome::failed;
  }
  return Outcome::removed;
}

}  // namespace

std::optional<int> parseStep(std::string_view text) {
  // Each step has one spelling: "0" and "5" can pass, while "05", "100" and empty text are turned
  // away before any number is read.
  if (text.empty() || text.size() > 2 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  int value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: for "5x" the parser stops before the x, and the step is
  // refused.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 0 || value > kLastStep || value % kStepSize != 0) return std::nullopt;
  return value;
}

// A single bad line refuses the whole manifest, so no removal starts from a partly understood
// list. Empty text gives an empty manifest, and why may be null.
std::optional<Manifest> parseManifest(std::string_view text, std::string* why) {
  Manifest m;
  std::size_t start = 0, lineNo = 0;
  while (start < text.size()) {
    // A last line without a newline ends at the end of the text.
    const std::size_t nl = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, nl - start);
    start = nl + 1;
    // Blank and comment lines are counted too, so the reported number matches the file as an
    // editor shows it.
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;
    // Drops the two-character mark, so "f bin/x" gives "bin/x". A bare "f " gives an empty path,
    // which is then refused.
    const std::string_view path = line.size() > 2 ? line.substr(2) : std::string_view{};
    const bool file = line.starts_with("f "), folder = line.starts_with("d ");
    if ((!file && !folder) || !validRelative(path)) {
      if (why) *why = "manifest line " + std::to_string(lineNo) + " is refused";
      return std::nullopt;
    }
    (file ? m.files : m.folders).emplace_back(path);
  }
  return m;
}

// Returns an empty string when all is well, otherwise the reason. The folders are checked as well
// as the file, because whoever may write to a folder can replace what is in it.
std::string checkTrustedChain(const std::string& path, const std::string& top, uid_t owner) {
  if (path.empty() || path.front() != '/' || top.empty() || top.front() != '/') return "not an absolute path";
  // A trailing slash is cut so that the walk can meet this folder by plain comparison; "/opt/"
  // becomes "/opt", and "/" stays.
  const std::string stop = top.size() > 1 && top.back() == '/' ? top.substr(0, top.size() - 1) : top;
  if (stop != "/" && path != stop && !(path.starts_with(stop) && path[stop.size()] == '/'))
    return path + " is not inside " + stop;
  std::string cur = path;
  // Climbs from the path to the top folder, both included: "/opt/s/h" with top "/opt" checks
  // "/opt/s/h", "/opt/s" and "/opt".
  for (;;) {
    struct stat st{};
    if (::lstat(cur.c_str(), &st) != 0) return cur + ": " + std::strerror(errno);
    if (S_ISLNK(st.st_mode)) return cur + " is a symbolic link";
    if (st.st_uid != owner) return cur + " does not belong to user " + std::to_string(owner);
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return cur + " is writable by others";
    if (cur == stop || cur == "/") break;
    const auto slash = cur.rfind('/');
    cur = slash == 0 ? "/" : cur.substr(0, slash);
  }
  return {};
}

StepReport runStep(int step, const std::string& prefix, const Manifest& manifest) {
  StepReport report;
  if (step < 0 || step > kLastStep || step % kStepSize != 0) return report.message = "bad step", report;
  Fd root(::open(prefix.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (root.get() < 0) return report.message = prefix + ": " + std::strerror(errno), report;
  std::string why;
  // Absent and skipped entries pass without being counted, so the total holds only what this call
  // really removed.
  auto count = [&](Outcome o) {
    if (o == Outcome::removed) ++report.removed;
    return o != Outcome::failed;
  };
  // Step 0 only shows that the prefix can be opened.
  if (step == 0) return report.ok = true, report;

  if (step < kLastStep) {
    // The helper's own files are held back until the last step, since the steps in between still
    // have to run it.
    std::vector<std::string> files;
    for (const std::string& f : manifest.files)
      if (!inHelperFolder(f)) files.push_back(f);
    const std::size_t slice = static_cast<std::size_t>(step / kStepSize - 1);
    const std::size_t n = files.size();
    // The bounds are scaled by integer division, so neighbouring slices meet without gap or
    // overlap and the last ends at n. With 10 files and 4 slices they would begin at 0, 2, 5 and
    // 7, giving 2, 3, 2 and 3 files. With fewer files than slices, some are empty.
    for (std::size_t i = slice * n / kFileSteps; i < (slice + 1) * n / kFileSteps; ++i)
      if (!count(removeEntry(root.get(), files[i], false, why))) return report.message = why, report;
    return report.ok = true, report;
  }

  // The last step: the helper and its manifest, then the folders left empty, deepest first.
  for (const std::string& f : manifest.files)
    if (inHelperFolder(f) && !count(removeEntry(root.get(), f, false, why))) return report.message = why, report;
  // The manifest is removed by name, so it need not list itself; if it did, it is already absent
  // here, which passes.
  if (!count(removeEntry(root.get(), std::string(kHelperFolder) + "/" + std::string(kManifestName), false, why)))
    return report.message = why, report;
  std::vector<std::string> folders = manifest.folders;
  // More slashes means deeper, so "share/a/b" comes before "share/a" and that before "share". A
  // parent can only be removed once its subfolders are gone. Equal depths go in descending name
  // order, which keeps the sequence fixed.
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    const auto da = std::count(a.begin(), a.end(), '/'), db = std::count(b.begin(), b.end(), '/');
    return da != db ? da > db : a > b;
  });
  for (const std::string& d : folders)
    if (!count(removeEntry(root.get(), d, true, why))) return report.message = why, report;
  report.ok = true;
  return report;
}

}  // namespace uninstaller
