// Building "Object" records from the files on disk: single records, the
// volumes and the Desktop, and the folder tree down to a file.
#include "apps/importer/core/DsDBManager.h"

#include "apps/importer/core/ImporterUtil.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LException.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace importer {

namespace files = suite::files;

namespace {

// The fileType value of a file's record; folders, volumes and the Desktop get kFileTypeFolder.
constexpr std::int32_t kFileTypeFile = 2;
// Starting zoomSize of a new record, 0 for a folder and 1 for a file. The conversion later puts
// the user's own value over a file's.
constexpr std::int32_t kZoomFolder = 0;
constexpr std::int32_t kZoomFile = 1;
// What GetObjectName tells of a name it could not read.
constexpr std::int32_t kNoEncoding = 0;

// Finder flags that keep an item out of the tree.
constexpr std::uint16_t kIsInvisible = 0x4000;
constexpr std::uint16_t kIsAlias = 0x8000;
constexpr std::uint16_t kHasBundle = 0x2000;
// Where a file carried over from the old system keeps its Finder information.
constexpr const char* kFinderInfoAttribute = "user.com.apple.FinderInfo";
// The flags are two bytes, high byte first, at offsets 8 and 9, so at least 10 bytes of the
// attribute are needed.
constexpr std::size_t kFinderFlagsOffset = 8;

// File systems that hold no user's files.
const std::set<std::string>& pseudoFileSystems() {
  // A function-local static, built once on the first call and shared from then on.
  static const std::set<std::string> kinds = {
      "proc",   "sysfs",     "devtmpfs",  "devpts",  "cgroup",  "cgroup2",     "securityfs", "debugfs",
      "tracefs", "pstore",   "bpf",       "mqueue",  "hugetlbfs", "configfs",  "fusectl",    "autofs",
      "binfmt_misc", "nsfs", "rpc_pipefs", "efivarfs", "selinuxfs", "ramfs", "fuse.gvfsd-fuse", "fuse.portal"};
  return kinds;
}

// A tree matches only as a whole path component: "/dev" and "/dev/shm" count, "/device" does not.
// Under "/run" the volumes below "/run/media/" are let through.
bool underSystemTree(const std::string& mountPoint) {
  for (const char* tree : {"/proc", "/sys", "/dev", "/run"})
    if (mountPoint == tree || mountPoint.rfind(std::string(tree) + "/", 0) == 0)
      return mountPoint.rfind("/run/media/", 0) != 0;  // removable volumes mount there
  return false;
}

// "\040" and friends of mountinfo back into bytes.
std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Three more characters must follow the backslash. Anything that is not three octal digits
    // falls through and is copied as it stands, backslash included.
    if (text[i] == '\\' && i + 3 < text.size()) {
      const bool octal = std::all_of(text.begin() + static_cast<long>(i) + 1, text.begin() + static_cast<long>(i) + 4,
                                     [](char c) { return c >= '0' && c <= '7'; });
      if (octal) {
        // For "\040" this is 0 * 64 + 4 * 8 + 0 = 32, a space.
        out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// The mount points of the real file systems, in the table's order, each once.
std::vector<std::string> mountedVolumes() {
  std::vector<std::string> out;
  std::ifstream in("/proc/self/mountinfo");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string id, parent, devs, root, point, options, word;
    if (!(fields >> id >> parent >> devs >> root >> point >> options)) continue;
    // A line has a varying number of optional fields before a lone "-", and the type comes right
    // after it. In "30 1 8:2 / /data rw shared:1 - ext4" the loop eats "shared:1" and "-", and
    // type becomes "ext4".
    while (fields >> word && word != "-") {
    }
    std::string type;
    if (!(fields >> type)) continue;
    // Decoded only after the line was split, since a decoded space would have broken the field in
    // two, and before the tests and the result, which need the real path.
    point = unescape(point);
    if (pseudoFileSystems().count(type) || underSystemTree(point)) continue;
    if (std::find(out.begin(), out.end(), point) == out.end()) out.push_back(point);
  }
  return out;
}

// Reads the attribute of the item itself, never of a link's target. A missing attribute gives -1
// and a short one too few bytes; both end as 0, "no flags". Bytes 0x40 0x00 give 0x4000, an
// invisible item.
std::uint16_t finderFlags(const std::string& path) {
  unsigned char info[32] = {};
  const ssize_t n = ::lgetxattr(path.c_str(), kFinderInfoAttribute, info, sizeof info);
  if (n < static_cast<ssize_t>(kFinderFlagsOffset + 2)) return 0;
  return static_cast<std::uint16_t>((info[kFinderFlagsOffset] << 8) | info[kFinderFlagsOffset + 1]);
}

// The extension compared without regard to case or diacritics: "app".
bool isAppName(const std::string& name) {
  std::string ext;
  if (GetExtensionName(name, ext) != 0 || ext.size() != 3) return false;
  std::string lower = ext;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "app";
}

// A path is a volume's root when the mount point it belongs to is the path itself.
bool isMountRoot(const std::string& path) { return files::mountPoint(path) == path; }

}  // namespace

// Makes the record of one item but does not place it: parent and chain links are the callers'
// work. Gives 0 for a closed database, an empty spec, an unsupported file or a failed add. With
// lookFirst an existing record is returned unchanged; without it nothing is searched, so the
// caller must accept a second record for the same item.
fbl::REC_ID DsDBManager::BuildOneSingleRecord(const FSSpec& item, std::uint8_t lookFirst) {
  if (!IsOpen() || IsEmptySpec(item)) return 0;
  const bool folder = FSSpecIsAFolder(&item);
  if (!folder && !IsSupportedFileType(item)) return 0;
  if (lookFirst)
    if (fbl::REC_ID found = SearchRecordInObject(item); found != 0) return found;

  HFSUniStr255 name;
  unsigned long hint = kNoEncoding;
  FSRef ref{};
  if (FSPathMakeRef(item.path, &ref, nullptr) != noErr || GetObjectName(&ref, &name, &hint) != noErr) {
    name = HFSUniStr255{};
    hint = kNoEncoding;
  }
  // Both dates start at 0 and keep it if the file's times cannot be had; the record is made
  // anyway.
  unsigned long modified = 0, created = 0;
  GetModifiedTimeInFinder(item, &modified);
  GetCreateTimeInFinder(item, &created);

  DsObjectTable& t = database_.objectTable;
  t.SetBlank(fbl::forAdd);
  t.fileName.get_Value(fbl::forAdd)->put_Units(UnitsOf(name));
  t.modifyDate.get_Value(fbl::forAdd)->put_ULong(static_cast<std::uint32_t>(modified));
  t.createDate.get_Value(fbl::forAdd)->put_ULong(static_cast<std::uint32_t>(created));
  t.nameEncoding.get_Value(fbl::forAdd)->put_Long(static_cast<std::int32_t>(hint));
  t.nameLength.get_Value(fbl::forAdd)->put_Long(name.length);
  t.objectRefNum.get_Value(fbl::forAdd)->put_Long(item.vRefNum);
  t.objectParID.get_Value(fbl::forAdd)->put_Long(item.parID);
  t.isShowAnnon.get_Value(fbl::forAdd)->put_Boolean(true);
  t.hasAnno.get_Value(fbl::forAdd)->put_Boolean(false);
  t.fileType.get_Value(fbl::forAdd)->put_Long(folder ? kFileTypeFolder : kFileTypeFile);
  t.zoomSize.get_Value(fbl::forAdd)->put_Long(folder ? kZoomFolder : kZoomFile);
  // The FSSpec name: at most 63 bytes, cut at a character.
  std::string specName = isMountRoot(item.path) ? files::volumeName(item.path) : files::fileName(item.path);
  // The cut moves back over UTF-8 continuation bytes, so a two-byte character across bytes 62 and
  // 63 is left out whole and 62 bytes remain.
  std::size_t cut = std::min<std::size_t>(specName.size(), 63);
  while (cut > 0 && cut < specName.size() && (static_cast<unsigned char>(specName[cut]) & 0xC0) == 0x80) --cut;
  t.specName.get_Value(fbl::forAdd)->put_String(specName.substr(0, cut).c_str());
  const fbl::REC_ID id = t.AddRecord();
  t.Flush();
  if (id == 0) return 0;
  // The record also holds its own number, which is known only after AddRecord, hence a second
  // write.
  SetLongFieldInfoInObject(id, kColMyRecID, static_cast<std::int32_t>(id));
  return id;
}

void DsDBManager::AddOneVolRecord(const FSSpec& root) {
  const fbl::REC_ID id = BuildOneSingleRecord(root, 0);
  if (id != 0) SetLongFieldInfoInObject(id, kColFileType, kFileTypeFolder);
}

// The volumes have to come first. BuildARecord climbs from the Desktop until it meets a folder
// with a record and gives up at a volume that has none.
void DsDBManager::BuildDataBase() {
  for (const std::string& volume : mountedVolumes()) {
    FSSpec root{};
    if (FSPathMakeSpec(volume.c_str(), &root) != noErr) continue;
    AddOneVolRecord(root);
  }
  const std::string desktop = files::desktopFolder();
  FSSpec spec{};
  if (!files::isDirectory(desktop) || FSPathMakeSpec(desktop.c_str(), &spec) != noErr) return;
  // Marked as a folder afterwards. GoToRecord comes first because building the record may have
  // left the table standing elsewhere.
  if (fbl::REC_ID id = BuildARecord(spec, false, false); id != 0) {
    database_.objectTable.GoToRecord(id);
    database_.objectTable.fileType.get_Value(fbl::forUpdate)->put_Long(kFileTypeFolder);
    database_.objectTable.UpdateRecord();
  }
}

// Makes the item's record together with those of all folders above it that lack one, and links
// each to its parent. Even with lookFirst off nothing is doubled, because BuildOneSingleRecord
// searches again; an item that has a record is then just given its parent anew.
fbl::REC_ID DsDBManager::BuildARecord(const FSSpec& spec, bool lookFirst, bool nextLevel) {
  if (!IsOpen() || IsEmptySpec(spec)) return 0;
  fbl::REC_ID id = lookFirst ? SearchRecordInObject(spec) : 0;
  if (id != 0) {
    if (nextLevel) BuildNextLevel(id, spec);
    return id;
  }
  // The item and its folders without a record, the item first.
  std::vector<FSSpec> missing{spec};
  fbl::REC_ID parent = 0;
  for (std::string at = files::normalizePath(spec.path);;) {
    // Tested before going up, so the climb never passes from a volume into the file system it is
    // mounted on.
    if (isMountRoot(at)) return 0;  // a volume without its record
    const std::string up = files::parentPath(at);
    FSSpec upSpec{};
    if (up.empty() || FSPathMakeSpec(up.c_str(), &upSpec) != noErr) return 0;
    parent = SearchRecordInObject(upSpec);
    if (parent != 0) break;
    missing.push_back(upSpec);
    at = up;
  }
  fbl::REC_ID last = 0;
  // Walked backwards, so a parent exists before its child. If only "/vol" has a record,
  // "/vol/a/b/c" gathers c, b, a; then a is made under "/vol", b under a and c under b.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    last = BuildOneSingleRecord(*it, 1);
    if (last == 0) continue;  // the next one hangs on the same parent
    SetLongFieldInfoInObject(last, kColParID, static_cast<std::int32_t>(parent));
    parent = last;
  }
  // Reads one level only: BuildNextLevel calls back with nextLevel off. If the item itself got no
  // record, last is 0 and nothing is read, though its folders may have been made.
  if (nextLevel && last != 0) BuildNextLevel(last, spec);
  return last;
}

// A folder's files form a chain: the folder's next number leads to the first file and each file's
// to the following one. With folder 5 holding 8 and 9, new file 12 becomes the next of 9; in an
// empty folder it becomes the next of 5.
fbl::REC_ID DsDBManager::BuildOneFileRecord(const FSSpec& file, const FSSpec& folder) {
  fbl::REC_ID folderID = SearchRecordInObject(folder);
  if (folderID == 0) folderID = BuildARecord(folder, false, false);
  fbl::REC_ID endID = 0;
  // The end is looked up before the file's record is made, so a new record cannot be mistaken for
  // it. It stays 0 for a folder without files.
  if (auto list = GetFilesInFolder(folderID); list && list->GetCount() > 0) endID = GetEndIDinFolder(folderID);
  const fbl::REC_ID fileID = BuildOneSingleRecord(file, 1);
  if (fileID == 0 || !database_.objectTable.get_RecordExists(fileID)) return 0;
  // Without a folder record the parent written is 0, and the file is not linked into a chain.
  SetLongFieldInfoInObject(fileID, kColParID, static_cast<std::int32_t>(folderID));
  // A file already in the chain is not linked again (a circle would follow).
  if (endID == fileID) return fileID;
  if (folderID != 0)
    SetLongFieldInfoInObject(endID == 0 ? folderID : endID, kColNextID, static_cast<std::int32_t>(fileID));
  return fileID;
}

// Adds what a folder holds directly; subfolders get a record but are not opened. A folder that
// cannot be opened throws, while an entry that cannot be used is passed over. Items with a record
// are left alone, so calling it again adds only what is new.
void DsDBManager::BuildNextLevel(fbl::REC_ID folder, const FSSpec& folderSpec) {
  const std::string path = files::normalizePath(folderSpec.path);
  DIR* dir = ::opendir(path.c_str());
  if (!dir) throw LException(OSErrFromErrno(errno), "BuildNextLevel");
  // The names are gathered and the directory closed before any record is built, because readdir
  // gives no order and the chain follows the order in which files are added.
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
  ::closedir(dir);
  std::sort(names.begin(), names.end());  // catalog order
  for (const std::string& name : names) {
    if (name.empty() || name[0] == '.') continue;  // invisible, and "." and ".."
    const std::string itemPath = files::joinPath(path, name);
    struct stat st{};
    if (::lstat(itemPath.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;  // aliases are never followed
    const std::uint16_t flags = finderFlags(itemPath);
    if (flags & (kIsInvisible | kIsAlias | kHasBundle)) continue;
    // The name decides only where no Finder flags are set. An item with other flags than the three
    // above is kept, even when its name ends in "app".
    if (flags == 0 && isAppName(name)) continue;
    FSSpec item{};
    if (FSPathMakeSpec(itemPath.c_str(), &item) != noErr) continue;
    if (SearchRecordInObject(item) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // The parent's record is found by path in there; the number this call was given is then
      // written over it, so the item hangs on exactly this folder.
      if (fbl::REC_ID id = BuildARecord(item, false, false); id != 0) {
        SetLongFieldInfoInObject(id, kColParID, static_cast<std::int32_t>(folder));
        SetLongFieldInfoInObject(id, kColFileType, kFileTypeFolder);
      }
    } else if (S_ISREG(st.st_mode) && IsSupportedFileType(item)) {
      if (fbl::REC_ID id = BuildOneFileRecord(item, folderSpec); id != 0) {
        SetLongFieldInfoInObject(id, kColParID, static_cast<std::int32_t>(folder));
        SetLongFieldInfoInObject(id, kColFileType, kFileTypeFile);
      }
    }
  }
}

}  // namespace importer
