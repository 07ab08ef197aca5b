#include "platform/files/Comments.h"

#include "platform/files/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace suite::files {

namespace {

// Keeps a descriptor open for as long as it lives.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string withoutTrailingSlashes(std::string_view path) {
  std::string p(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool isSymlink(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The attribute of the entry itself; nothing when it has none or cannot have one.
bool readAttribute(const std::string& path, std::string& value, int& error) {
  std::vector<char> buffer(4096);
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t n = ::lgetxattr(path.c_str(), kCommentAttribute, buffer.data(), buffer.size());
    if (n >= 0) {
      value.assign(buffer.data(), static_cast<std::size_t>(n));
      return true;
    }
    error = errno;
    if (error != ERANGE) return false;
    ssize_t needed = ::lgetxattr(path.c_str(), kCommentAttribute, nullptr, 0);
    if (needed < 0) {
      error = errno;
      return false;
    }
    buffer.resize(static_cast<std::size_t>(needed) + 1);
  }
  return false;
}

bool attributeRefused(int error, bool symlink) {
  switch (error) {
    case ENOTSUP:
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
    case E2BIG:
    case ENOSPC:
      return true;
    case EPERM:
      // User attributes are never allowed on symbolic links; on other
      // entries EPERM means the entry is immutable, which must stay a refusal.
      return symlink;
    default:
      return false;
  }
}

OSErr errorFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return fnfErr;
    case EACCES:
      return permErr;
    case EPERM:
    case EROFS:
      return wrPermErr;
    default:
      return ioErr;
  }
}

void appendEncoded(std::string& out, std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (c == '%' || c == ' ' || c < 0x20 || c == 0x7F) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool decode(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

std::string storePathFor(const std::string& path) { return joinPath(parentPath(path), kCommentStoreName); }

// The stores read while a CommentStoreCache lives, keyed by the store's path.
// `generation` counts this process's store writes: a read that overlapped a
// write is not kept.
struct StoreCache {
  std::mutex lock;
  int scopes = 0;
  std::uint64_t generation = 0;
  std::map<std::string, std::map<std::string, std::string>> stores;
};

StoreCache& storeCache() {
  static StoreCache cache;
  return cache;
}

// Drops every kept store once a write is done (a folder may be reached by
// more than one path, so not only the one written).
class StoreWritten {
 public:
  StoreWritten() = default;
  StoreWritten(const StoreWritten&) = delete;
  StoreWritten& operator=(const StoreWritten&) = delete;
  ~StoreWritten() {
    StoreCache& c = storeCache();
    std::lock_guard g(c.lock);
    ++c.generation;
    c.stores.clear();
  }
};

// The kept entries of a store, when a cache is live and holds them.
std::optional<std::map<std::string, std::string>> keptEntries(const std::string& store) {
  StoreCache& c = storeCache();
  std::lock_guard g(c.lock);
  auto it = c.stores.find(store);
  if (c.scopes == 0 || it == c.stores.end()) return std::nullopt;
  return it->second;
}

// The store's entries; a missing or unreadable store has none.
std::map<std::string, std::string> storeEntries(const std::string& store) {
  StoreCache& c = storeCache();
  std::uint64_t generation = 0;
  bool keep = false;
  {
    std::lock_guard g(c.lock);
    if (c.scopes > 0) {
      auto it = c.stores.find(store);
      if (it != c.stores.end()) return it->second;
      keep = true;
      generation = c.generation;
    }
  }
  std::string bytes;
  std::map<std::string, std::string> entries;
  if (readFile(store, bytes) == noErr) entries = parseCommentStore(bytes);
  if (keep) {
    std::lock_guard g(c.lock);
    if (c.scopes > 0 && c.generation == generation) c.stores.emplace(store, entries);
  }
  return entries;
}

std::string readStoreEntry(const std::string& path) {
  const auto entries = storeEntries(storePathFor(path));
  auto it = entries.find(fileName(path));
  return it == entries.end() ? std::string() : it->second;
}

// Changes one entry of the folder store under an exclusive lock on the
// folder, so that two programs writing comments in one folder keep both.
// An empty comment removes the entry; a store left empty is removed.
OSErr writeStoreEntry(const std::string& path, std::string_view comment, bool onlyIfPresent) {
  const std::string folder = parentPath(path);
  const std::string name = fileName(path);
  if (name.empty() || folder.empty()) return paramErr;
  const std::string store = storePathFor(path);
  if (comment.empty()) {
    // Nothing to remove from a store known not to hold the name.
    const auto kept = keptEntries(store);
    if (kept && !kept->contains(name)) return noErr;
  }
  if (onlyIfPresent && !exists(store)) return noErr;
  const StoreWritten written;

  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return errorFromErrno(errno);
  while (::flock(dir.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return ioErr;
  }
  std::string bytes;
  std::map<std::string, std::string> entries;
  OSErr readErr = readFile(store, bytes);
  if (readErr == noErr) {
    entries = parseCommentStore(bytes);
  } else if (exists(store)) {
    return readErr;  // never overwrite a store that cannot be read
  }
  if (comment.empty()) {
    if (entries.erase(name) == 0) return noErr;
  } else {
    entries[name] = std::string(comment);
  }
  if (entries.empty()) {
    if (::unlink(store.c_str()) != 0 && errno != ENOENT) return errorFromErrno(errno);
    return noErr;
  }
  return writeFileAtomically(store, formatCommentStore(entries), 0644);
}

}  // namespace

std::size_t utf16Length(std::string_view s) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    if (c < 0x80) len = 1;
    else if ((c & 0xE0) == 0xC0 && c >= 0xC2) len = 2;
    else if ((c & 0xF0) == 0xE0) len = 3;
    else if ((c & 0xF8) == 0xF0 && c <= 0xF4) len = 4;
    bool valid = len > 0 && i + len <= s.size();
    for (std::size_t k = 1; valid && k < len; ++k)
      valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      ++units;
      ++i;
      continue;
    }
    units += (len == 4) ? 2 : 1;
    i += len;
  }
  return units;
}

std::map<std::string, std::string> parseCommentStore(std::string_view text) {
  std::map<std::string, std::string> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) continue;
    std::string name, comment;
    if (!decode(line.substr(0, blank), name) || !decode(line.substr(blank + 1), comment)) continue;
    if (name.empty() || name.find('/') != std::string::npos || comment.empty()) continue;
    entries[name] = comment;
  }
  return entries;
}

std::string formatCommentStore(const std::map<std::string, std::string>& entries) {
  std::string out;
  for (const auto& [name, comment] : entries) {
    appendEncoded(out, name);
    out += ' ';
    appendEncoded(out, comment);
    out += '\n';
  }
  return out;
}

std::string readComment(std::string_view pathIn) {
  const std::string path = withoutTrailingSlashes(pathIn);
  if (path.empty() || !exists(path)) return {};
  std::string value;
  int error = 0;
  if (readAttribute(path, value, error)) return value;
  if (error != ENODATA && !attributeRefused(error, isSymlink(path))) return {};
  return readStoreEntry(path);
}

std::string readStoredComment(std::string_view pathIn) {
  const std::string path = withoutTrailingSlashes(pathIn);
  if (path.empty() || fileName(path).empty()) return {};
  return readStoreEntry(path);
}

CommentStoreCache::CommentStoreCache() {
  StoreCache& c = storeCache();
  std::lock_guard g(c.lock);
  ++c.scopes;
}

CommentStoreCache::~CommentStoreCache() {
  StoreCache& c = storeCache();
  std::lock_guard g(c.lock);
  if (--c.scopes == 0) c.stores.clear();
}

void forgetKeptStoresUnder(std::string_view pathIn) {
  const std::string inside = withoutTrailingSlashes(pathIn) + "/";
  StoreCache& c = storeCache();
  std::lock_guard g(c.lock);
  for (auto it = c.stores.lower_bound(inside); it != c.stores.end() && it->first.starts_with(inside);)
    it = c.stores.erase(it);
}

OSErr forgetStoredComment(std::string_view pathIn) {
  const std::string path = withoutTrailingSlashes(pathIn);
  if (path.empty()) return paramErr;
  return writeStoreEntry(path, {}, true);
}

OSErr writeComment(std::string_view pathIn, std::string_view comment) {
  const std::string path = withoutTrailingSlashes(pathIn);
  if (path.empty()) return paramErr;
  if (comment.find('\0') != std::string_view::npos) return paramErr;
  if (!exists(path)) return fnfErr;
  const bool symlink = isSymlink(path);

  if (comment.empty()) {
    if (::lremovexattr(path.c_str(), kCommentAttribute) != 0) {
      int error = errno;
      if (error != ENODATA && !attributeRefused(error, symlink)) return errorFromErrno(error);
    }
    return writeStoreEntry(path, {}, true);
  }

  if (::lsetxattr(path.c_str(), kCommentAttribute, comment.data(), comment.size(), 0) == 0) {
    // A comment kept in the folder store before is now stale.
    writeStoreEntry(path, {}, true);
    return noErr;
  }
  const int error = errno;
  if (!attributeRefused(error, symlink)) return errorFromErrno(error);
  // An older attribute would hide the stored comment from readers.
  ::lremovexattr(path.c_str(), kCommentAttribute);
  return writeStoreEntry(path, comment, false);
}

}  // namespace suite::files
