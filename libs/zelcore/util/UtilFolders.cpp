// The library's folders: the application's folder, the palette folder, the
// temp folder and its temp files, and the sweep of stale temp files.
#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/util/FileRefs.h"
#include "libs/zelcore/util/Folders.h"
#include "libs/zelcore/util/FilePath.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <sys/stat.h>
#include <vector>

using namespace zel::util;
namespace sf = suite::files;

namespace {

constexpr const char* kTempFolderName = "ZelTempFile";
constexpr const char* kPaletteFolderName = "ZelPalette";
constexpr std::size_t kSweepLimit = 10;

// A name that stays inside its folder.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool statPath(const std::string& path, struct stat* st) { return ::stat(path.c_str(), st) == 0; }

bool isFolder(const std::string& path) {
  struct stat st{};
  return statPath(path, &st) && S_ISDIR(st.st_mode);
}

// Entry names of a folder in a stable order.
std::vector<std::string> folderItems(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// "qx" digits ".tmp": the form of the block memory's temp-file names.
bool looksLikeTempName(const std::string& n) {
  if (n.size() < 7 || n.compare(0, 2, "qx") != 0 || n.compare(n.size() - 4, 4, ".tmp") != 0) return false;
  return std::all_of(n.begin() + 2, n.end() - 4, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A temp file whose owner is still running holds the lock its creator took
// (qxUtilCreateFile); a file nobody locks belongs to a process that is gone.
bool inUse(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // also drops the probe's own lock
  return locked;
}

bool folderInFolder(const std::string& folder, const std::string& name, FSSpec* out) {
  if (!isFolder(folder) || !plainName(name)) return false;
  std::string path = sf::joinPath(folder, name);
  if (!isFolder(path)) {
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (!isFolder(path)) return false;
  }
  return FSPathMakeSpec(path.c_str(), out) == noErr;
}

}  // namespace

namespace zel::util {

bool xxGetTempFolder(const std::string& name, FSSpec* out) {
  if (!out || !plainName(name)) return false;
  QX_CATALOG_INFO info{};
  Str255 folderName{};
  if (qxGetAppFolder(&info, folderName) != noErr) {
    if (sf::makeFolders(applicationFolder()) != noErr || qxGetAppFolder(&info, folderName) != noErr) return false;
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& item : folderItems(info.path))
      if (item == name && isFolder(sf::joinPath(info.path, item)))
        return FSPathMakeSpec(sf::joinPath(info.path, item).c_str(), out) == noErr;
    if (pass == 0 && ::mkdir(sf::joinPath(info.path, name).c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return false;
}

std::string tempBaseFor(const FSSpec* base) {
  if (!base) {
    // The application's folder is read-only once installed; the program's
    // cache folder takes its place and only the user may look inside.
    std::string folder = defaultTempBase();
    return sf::makeFolders(folder, 0700) == noErr ? folder : std::string();
  }
  std::string path = specPath(base);
  return isFolder(path) ? path : std::string();
}

}  // namespace zel::util

QX_API OSErr qxGetAppFolder(QX_CATALOG_INFO* block, StringPtr name) {
  if (!block) return paramErr;
  std::string folder = applicationFolder();
  struct stat st{}, parent{};
  if (!statPath(folder, &st)) return OSErrFromErrno(errno);
  if (!S_ISDIR(st.st_mode)) return errFSNotAFolder;
  if (folder.size() + 1 > sizeof block->path) return bdNamErr;
  statPath(sf::parentPath(folder), &parent);
  block->ioVRefNum = static_cast<int16_t>(st.st_dev & 0xFFFF);
  block->ioDirID = static_cast<int32_t>(st.st_ino & 0x7FFFFFFF);
  block->ioDrParID = static_cast<int32_t>(parent.st_ino & 0x7FFFFFFF);
  block->ioFDirIndex = -1;
  block->ioNamePtr = name;
  if (name) toPascal(sf::fileName(folder).substr(0, 255), name);
  std::memcpy(block->path, folder.c_str(), folder.size() + 1);
  return noErr;
}

QX_API uint8_t qxUtilGetFolderID(FSSpec* folder, uint32_t* id) {
  std::string path = specPath(folder);
  struct stat st{};
  if (path.empty() || !id || !statPath(path, &st) || !S_ISDIR(st.st_mode)) return 0;
  *id = static_cast<uint32_t>(st.st_ino & 0x7FFFFFFF);
  return 1;
}

QX_API uint8_t qxUtilCreateFolder(FSSpec* spec, uint32_t* id) {
  std::string path = specPath(spec);
  if (path.empty() || ::mkdir(path.c_str(), 0777) != 0) return 0;
  if (id) qxUtilGetFolderID(spec, id);
  return 1;
}

QX_API uint8_t qxUtilGetFolderInFolder(FSSpec* folder, StringPtr name, FSSpec* out) {
  if (!folder || !name || !out) return 0;
  return folderInFolder(specPath(folder), fromPascal(name), out) ? 1 : 0;
}

QX_API uint8_t qxUtilGetFolderInApFolder(StringPtr name, FSSpec* out) {
  if (!name || !out) return 0;
  std::string app = applicationFolder();
  if (!isFolder(app) && sf::makeFolders(app) != noErr) return 0;
  return folderInFolder(app, fromPascal(name), out) ? 1 : 0;
}

QX_API uint8_t qxGetPaletteFolder(FSSpec* out) { return xxGetTempFolder(kPaletteFolderName, out) ? 1 : 0; }

QX_API uint8_t qxUtilGetFileInFolder(FSSpec* folder, FSSpec* out, int32_t index) {
  std::string path = specPath(folder);
  Str255 name{};
  if (path.empty() || !out || !qxUtilGetRandomString(name, index)) return 0;
  OSErr err = FSMakeSpecInFolder(path.c_str(), fromPascal(name).c_str(), out);
  return err == noErr || err == fnfErr ? 1 : 0;
}

QX_API uint8_t qxUtilGetTempFile(FSSpec* out, FSSpec* base, int32_t index) {
  if (!out) return 0;
  std::string baseFolder = tempBaseFor(base);
  FSSpec temp{};
  if (baseFolder.empty() || !folderInFolder(baseFolder, kTempFolderName, &temp)) return 0;
  return qxUtilGetFileInFolder(&temp, out, index);
}

QX_API uint8_t qxUtilGetTempFiles(FSSpec* out, int32_t count, FSSpec* base) {
  if (!out || count < 0) return 0;
  // The folder is found (or made) once for all of them: finding it walks and
  // checks its whole path.
  std::string baseFolder = tempBaseFor(base);
  FSSpec temp{};
  if (baseFolder.empty() || !folderInFolder(baseFolder, kTempFolderName, &temp)) return 0;
  for (int32_t i = 0; i < count; ++i)
    if (!qxUtilGetFileInFolder(&temp, &out[i], i)) return 0;
  return 1;
}

QX_API int16_t qxUtilDelPreTmpFile(FSSpec* base) {
  std::string baseFolder = tempBaseFor(base);
  FSSpec temp{};
  if (baseFolder.empty() || !folderInFolder(baseFolder, kTempFolderName, &temp)) return 0;
  const OSType mine = programCreator();
  std::vector<std::string> stale;
  for (const std::string& item : folderItems(temp.path)) {
    std::string path = sf::joinPath(temp.path, item);
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    OSType creator = 0;
    bool supported = true;
    bool has = readCreator(path, &creator, &supported);
    // Where the file system keeps no creator, the temp-file name decides.
    // Files another running instance (or this one) still uses stay.
    if (((has && creator == mine) || (!supported && looksLikeTempName(item))) && !inUse(path)) stale.push_back(path);
    if (stale.size() == kSweepLimit) break;
  }
  for (const std::string& path : stale) {
    FSSpec spec{};
    if (FSPathMakeSpec(path.c_str(), &spec) == noErr) qxUtilDelete(&spec);
  }
  return static_cast<int16_t>(stale.size());
}
