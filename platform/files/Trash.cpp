#include "platform/files/Trash.h"

#include "platform/files/Files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace suite::files {

namespace {

constexpr std::size_t kNameMax = 255;
constexpr std::string_view kInfoSuffix = ".trashinfo";

// A trash folder we may use: a real folder (not a symlink) that we own.
bool isOwnFolder(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// Makes files/ and info/ inside a trash folder; "" when that fails.
std::string readyTrash(const std::string& trash) {
  for (const char* sub : {"files", "info"}) {
    std::string p = joinPath(trash, sub);
    if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (!isOwnFolder(p)) return {};
  }
  return trash;
}

// The path of an entry with its folder normalised but its own name kept, so
// that a symbolic link is trashed as the link, not as what it points at.
std::string absoluteEntryPath(std::string_view path) {
  std::string folder = normalizePath(parentPath(path));
  return joinPath(folder, fileName(path));
}

// Shortens a name so that name + ".trashinfo" fits in one directory entry,
// cutting the stem at a UTF-8 character boundary.
std::string fittingName(const std::string& name) {
  if (name.size() + kInfoSuffix.size() + 8 <= kNameMax) return name;
  auto [stem, ext] = splitExtension(name);
  std::size_t room = kNameMax - kInfoSuffix.size() - 8 - (ext.empty() ? 0 : ext.size() + 1);
  if (ext.size() > 32 || room < 16) {  // an absurd extension: cut the whole name
    stem = name;
    ext.clear();
    room = kNameMax - kInfoSuffix.size() - 8;
  }
  std::size_t cut = std::min(room, stem.size());
  while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
  stem.resize(cut);
  return ext.empty() ? stem : stem + "." + ext;
}

std::string candidateName(const std::string& name, int n) {
  if (n == 1) return name;
  auto [stem, ext] = splitExtension(name);
  std::string c = stem + "." + std::to_string(n);
  if (!ext.empty()) c += "." + ext;
  return c;
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t w = ::write(fd, text.data(), text.size());
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(w));
  }
  return true;
}

bool isUnreserved(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-_.!~*'()/").find(static_cast<char>(c)) != std::string_view::npos;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string homeTrashFolder() { return joinPath(dataFolder(), "Trash"); }

std::string topDirTrashFolder(std::string_view topdirView) {
  const std::string topdir(topdirView);
  const std::string uid = std::to_string(::getuid());

  // An administrator's shared .Trash, usable only when it is a real folder
  // with the sticky bit (otherwise another user could tamper with it).
  const std::string shared = joinPath(topdir, ".Trash");
  struct stat st{};
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    const std::string mine = joinPath(shared, uid);
    if (::mkdir(mine.c_str(), 0700) == 0 || errno == EEXIST) {
      if (isOwnFolder(mine)) {
        std::string t = readyTrash(mine);
        if (!t.empty()) return t;
      }
    }
  }
  const std::string own = joinPath(topdir, ".Trash-" + uid);
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return {};
  if (!isOwnFolder(own)) return {};
  return readyTrash(own);
}

std::string trashFolderFor(std::string_view path) {
  // The entry's own file system decides, not what a link points at: a link
  // goes to the trash of the folder that holds it, as a link.
  const std::string entry = absoluteEntryPath(path);
  struct stat es{}, hs{};
  const bool known = ::lstat(entry.c_str(), &es) == 0 || ::stat(parentPath(entry).c_str(), &es) == 0;
  const std::string homeTrash = homeTrashFolder();
  std::string homeProbe = homeTrash;
  while (homeProbe != "/" && !exists(homeProbe)) homeProbe = parentPath(homeProbe);
  if (known && ::stat(homeProbe.c_str(), &hs) == 0 && hs.st_dev == es.st_dev) {
    if (makeFolders(homeTrash, 0700) != noErr) return {};
    const std::string home = normalizePath(homeTrash);
    if (!isOwnFolder(home)) return {};
    return readyTrash(home);
  }
  return topDirTrashFolder(mountPoint(parentPath(entry)));
}

std::string encodeTrashPath(std::string_view path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (unsigned char c : path) {
    if (isUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string decodeTrashPath(std::string_view encoded) {
  std::string out;
  out.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%' && i + 2 < encoded.size()) {
      int hi = hexValue(encoded[i + 1]), lo = hexValue(encoded[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += encoded[i];
  }
  return out;
}

std::string trashInfoText(std::string_view recordedPath, std::time_t deletedAt) {
  struct tm local{};
  ::localtime_r(&deletedAt, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  std::string text = "[Trash Info]\nPath=";
  text += encodeTrashPath(recordedPath);
  text += "\nDeletionDate=";
  text += date;
  text += "\n";
  return text;
}

OSErr moveToTrash(std::string_view pathView, std::string* trashedPath, std::string_view originalPath) {
  if (pathView.empty() || !exists(pathView)) return fnfErr;
  const std::string path = absoluteEntryPath(pathView);
  if (path == "/") return paramErr;
  const std::string trash = trashFolderFor(path);
  if (trash.empty()) return dirNFErr;
  // Never trash the trash, or a trash folder into itself.
  if (path == trash || path.rfind(trash + "/", 0) == 0 || trash.rfind(path + "/", 0) == 0) return paramErr;

  // The home trash records absolute paths; a file system's own trash records
  // them relative to its top folder, so that they survive another mount point.
  std::string recorded = originalPath.empty() ? path : std::string(originalPath);
  if (trash != normalizePath(homeTrashFolder())) {
    std::string top = mountPoint(parentPath(path));
    if (top != "/" && recorded.rfind(top + "/", 0) == 0) recorded = recorded.substr(top.size() + 1);
    else if (top == "/" && !recorded.empty() && recorded[0] == '/') recorded = recorded.substr(1);
  }
  const std::string text = trashInfoText(recorded, std::time(nullptr));
  const std::string name = fittingName(fileName(path));

  for (int n = 1; n < 100000; ++n) {
    const std::string candidate = candidateName(name, n);
    const std::string info = joinPath(joinPath(trash, "info"), candidate + std::string(kInfoSuffix));
    const std::string target = joinPath(joinPath(trash, "files"), candidate);
    // The info file is made first and exclusively: it reserves the name.
    int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return OSErrFromErrno(errno);
    }
    bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    written = (::close(fd) == 0) && written;
    if (!written) {
      ::unlink(info.c_str());
      return ioErr;
    }
    if (exists(target)) {  // an entry left without its info file
      ::unlink(info.c_str());
      continue;
    }
    OSErr err = moveNoReplace(path, target);
    if (err == dupFNErr) {
      ::unlink(info.c_str());
      continue;
    }
    if (err != noErr) {
      ::unlink(info.c_str());
      return err;
    }
    if (trashedPath) *trashedPath = target;
    return noErr;
  }
  return dupFNErr;
}

bool readTrashInfo(std::string_view infoPath, std::string& originalPath, std::string* deletionDate) {
  std::string text;
  if (readFile(infoPath, text) != noErr) return false;
  bool inGroup = false, sawGroup = false, havePath = false;
  std::string rawPath, date;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inGroup = line == "[Trash Info]";
      sawGroup = sawGroup || inGroup;
      continue;
    }
    if (!inGroup) continue;
    if (!havePath && line.rfind("Path=", 0) == 0) {
      rawPath = line.substr(5);
      havePath = true;
    } else if (date.empty() && line.rfind("DeletionDate=", 0) == 0) {
      date = line.substr(13);
    }
  }
  if (!sawGroup || !havePath || rawPath.empty()) return false;
  std::string decoded = decodeTrashPath(rawPath);
  if (decoded[0] != '/') {
    // Relative to the top folder of the file system the trash belongs to.
    std::string trash = parentPath(parentPath(infoPath));
    std::string above = parentPath(trash);
    std::string top = fileName(above) == ".Trash" ? parentPath(above) : above;
    decoded = joinPath(top, decoded);
  }
  originalPath = decoded;
  if (deletionDate) *deletionDate = date;
  return true;
}

}  // namespace suite::files
