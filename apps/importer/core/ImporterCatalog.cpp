// Catalog names, dates and paths of files, small string helpers, and programs.
#include "apps/importer/core/ImporterUtil.h"

#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "platform/valentina/Valentina.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace importer {

namespace {

// A volume's root is named after the volume.
std::string catalogName(const std::string& path) {
  // A path that is its own mount point is a volume's root, whose last path part need not be the
  // volume's name.
  if (suite::files::mountPoint(path) == path) return suite::files::volumeName(path);
  return suite::files::fileName(path);
}

// Shared by both date calls. The date is zeroed before the checks that can fail, so a caller that
// ignores the error sees 0 and not an old value. The result is shifted to the Mac epoch and cut to
// 32 bits.
OSErr dateOf(const FSSpec& spec, unsigned long* date, bool creation) {
  if (!date) return paramErr;
  *date = 0;
  if (IsEmptySpec(spec)) return fnfErr;
  struct statx sx{};
  // Flag 0 follows symbolic links, so the date is that of the link's target. The mask in the reply
  // tells whether a creation date was really delivered.
  if (::statx(AT_FDCWD, spec.path, 0, STATX_MTIME | STATX_BTIME, &sx) != 0) return OSErrFromErrno(errno);
  // Where the file system keeps no creation date, the modification date stands in.
  std::int64_t seconds = creation && (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
  *date = static_cast<std::uint32_t>(seconds + kMacEpochOffset);
  return noErr;
}

}  // namespace

bool FSSpecIsAFolder(const FSSpec* spec) { return spec && !IsEmptySpec(*spec) && suite::files::isDirectory(spec->path); }

OSErr GetModifiedTimeInFinder(const FSSpec& spec, unsigned long* date) { return dateOf(spec, date, false); }
OSErr GetCreateTimeInFinder(const FSSpec& spec, unsigned long* date) { return dateOf(spec, date, true); }

OSErr GetObjectName(const FSRef* ref, HFSUniStr255* name, unsigned long* hint) {
  if (!ref || !name) return paramErr;
  struct stat st{};
  // lstat looks at the link itself, so a link whose target is gone still has a name.
  if (ref->path[0] == 0 || ::lstat(ref->path, &st) != 0) return fnfErr;
  *name = MakeHFSUniStrFromUtf8(catalogName(ref->path));
  if (hint) *hint = 0x08000100;  // Unicode, UTF-8 form
  return noErr;
}

// On false, name is left unchanged.
bool GetDisplayFileName(const FSSpec& spec, Str255 name) {
  if (IsEmptySpec(spec) || !suite::files::exists(spec.path)) return false;
  SetStr255(name, catalogName(spec.path));
  return true;
}

// The list runs from the item up to its volume's root. With the root /media/disk,
// /media/disk/a/b.jpg gives three entries: b.jpg, a, disk. A root gives just itself, and a missing
// item gives null.
std::unique_ptr<LArray> GetAllParentSpec(const FSSpec& spec) {
  if (IsEmptySpec(spec) || !suite::files::exists(spec.path)) return nullptr;
  std::string root = suite::files::mountPoint(spec.path);
  if (root.empty()) return nullptr;
  auto list = std::make_unique<LArray>(static_cast<std::uint32_t>(sizeof(FSSpec)));
  list->AddItem(&spec);
  std::string path = spec.path;
  while (path != root && path != "/") {
    path = suite::files::parentPath(path);
    FSSpec folder{};
    // A failure here ends the climb but still returns the entries so far, so a list need not reach
    // the root.
    if (FSPathMakeSpec(path.c_str(), &folder) != noErr) break;
    list->AddItem(&folder);
  }
  return list;
}

// Climbs from the item to the volume's root collecting names, then joins them in reverse. With ':'
// and a volume named Disk, the file b.jpg in folder a gives "Disk:a:b.jpg". Returns 1 on success;
// on 0 the path is empty.
std::int32_t GetPathManually(const FSRef* ref, std::string& path, char16_t separator) {
  path.clear();
  if (!ref || ref->path[0] == 0 || !suite::files::exists(ref->path)) return 0;
  std::string root = suite::files::mountPoint(ref->path);
  if (root.empty()) return 0;
  std::vector<std::string> names;
  std::string p = ref->path;
  for (;;) {
    names.push_back(catalogName(p));
    if (p == root || p == "/") break;
    p = suite::files::parentPath(p);
  }
  std::string sep = fbl::Utf16ToStorage(std::u16string(1, separator));
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (it != names.rbegin()) path += sep;
    path += *it;
  }
  return 1;
}

void Str255ToHFSUniStr255(HFSUniStr255& out, const Str255 text) { out = MakeHFSUniStrFromUtf8(Str255Text(text)); }

// Stops at kCStringLimit, so text with no zero byte before it yields the limit; null yields 0.
long CStringLength(const char* text) {
  if (!text) return 0;
  long n = 0;
  while (n < kCStringLimit && text[n]) ++n;
  return n;
}

void AppendCString(char* buffer, const char* text) {
  if (!buffer || !text) return;
  // The + 1 copies the closing zero byte too. The buffer must have room for both texts and that
  // byte, and the two must not overlap.
  std::memcpy(buffer + CStringLength(buffer), text, static_cast<std::size_t>(CStringLength(text)) + 1);
}

bool GetAppInProcess(unsigned long signature) { return suite::process::isRunning(static_cast<OSType>(signature)); }

OSErr LaunchApp(const FSSpec& application) {
  if (IsEmptySpec(application)) return fnfErr;
  // A program is started from bin/ by its name; "X.app" names program X.
  std::string name = suite::files::fileName(application.path);
  // "Viewer.app" becomes "Viewer"; a bare ".app" is kept, since cutting it would leave an empty
  // name.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".app") == 0) name.resize(name.size() - 4);
  return suite::process::launchProgram(name);
}

OSErr DoLaunchOnlyApplication(const FSSpec& application) { return LaunchApp(application); }

}  // namespace importer
