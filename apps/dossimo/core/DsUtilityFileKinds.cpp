// File kinds: the type a file has is decided by the extension of its name
// alone; no file is ever opened to learn it.
#include "apps/dossimo/core/DsUtility.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

struct ExtensionRow {
  const char* extension;  // upper case
  OSType type;
};

// The first matching row wins.
constexpr std::array kTypeTable{
    ExtensionRow{"JPEG", DsTypeCode("JPEG")}, ExtensionRow{"JPG", DsTypeCode("JPEG")},
    ExtensionRow{"TIFF", DsTypeCode("TIFF")}, ExtensionRow{"TIF", DsTypeCode("TIFF")},
    ExtensionRow{"PICT", DsTypeCode("PICT")}, ExtensionRow{"PIC", DsTypeCode("PICT")},
    ExtensionRow{"PCT", DsTypeCode("PICT")},  ExtensionRow{"BMP", DsTypeCode("BMP ")},
    ExtensionRow{"PCX", DsTypeCode("PCX ")},  ExtensionRow{"GIFF", DsTypeCode("GIFf")},
    ExtensionRow{"GIF", DsTypeCode("GIFf")},  ExtensionRow{"PNG", DsTypeCode("PNG ")},
    ExtensionRow{"TGA", DsTypeCode("TGA ")},  ExtensionRow{"SGI", DsTypeCode("SGI ")},
    ExtensionRow{"PSD", DsTypeCode("PSD ")},  ExtensionRow{"EXR", DsTypeCode("EXR ")},
    ExtensionRow{"JP2", DsTypeCode("JP2 ")},  ExtensionRow{"TXT", DsTypeCode("TEXT")},
    ExtensionRow{"HTML", DsTypeCode("HTML")}, ExtensionRow{"HTM", DsTypeCode("HTML")},
    ExtensionRow{"XML", DsTypeCode("XML ")},  ExtensionRow{"RTF", DsTypeCode("RTF ")},
    ExtensionRow{"RTFD", DsTypeCode("RTFD")}, ExtensionRow{"PDF", DsTypeCode("PDF ")},
    ExtensionRow{"DOC", DsTypeCode("W8BN")},  ExtensionRow{"DOCX", DsTypeCode("W8BN")},
    ExtensionRow{"XLS", DsTypeCode("XLS8")},  ExtensionRow{"PPT", DsTypeCode("SLD8")},
    ExtensionRow{"PPS", DsTypeCode("PPSS")},  ExtensionRow{"WAV", DsTypeCode("WAVE")},
    ExtensionRow{"WAVE", DsTypeCode("WAVE")}, ExtensionRow{"AIF", DsTypeCode("AIFF")},
    ExtensionRow{"AIFF", DsTypeCode("AIFF")}, ExtensionRow{"MID", DsTypeCode("Midi")},
    ExtensionRow{"MIDI", DsTypeCode("Midi")}, ExtensionRow{"MP3", DsTypeCode("Mp3f")},
    ExtensionRow{"MOV", DsTypeCode("MooV")},  ExtensionRow{"MPG", DsTypeCode("MPEG")},
    ExtensionRow{"M4V", DsTypeCode("MPEG")},  ExtensionRow{"MP4", DsTypeCode("MPEG")},
    ExtensionRow{"MPEG", DsTypeCode("MPEG")}, ExtensionRow{"VFW", DsTypeCode("VfW ")},
    ExtensionRow{"AVI", DsTypeCode("VfW ")},  ExtensionRow{"KEY", DsTypeCode("KEY ")},
    ExtensionRow{"NUMBERS", DsTypeCode("NUMB")}, ExtensionRow{"PAGES", DsTypeCode("PAGE")},
};

// The format filter's table, in filter-index order (index = position + 1).
struct FilterRow {
  OSType type;
  std::array<const char*, 2> extensions;
};
constexpr std::array kFilterTable{
    FilterRow{DsTypeCode("JPEG"), {"JPEG", "JPG"}}, FilterRow{DsTypeCode("PNG "), {"PNG", nullptr}},
    FilterRow{DsTypeCode("BMP "), {"BMP", nullptr}}, FilterRow{DsTypeCode("TIFF"), {"TIFF", "TIF"}},
    FilterRow{DsTypeCode("PDF "), {"PDF", nullptr}}, FilterRow{DsTypeCode("GIFf"), {"GIFF", "GIF"}},
    FilterRow{DsTypeCode("TEXT"), {"TXT", nullptr}}, FilterRow{DsTypeCode("RTF "), {"RTF", nullptr}},
    FilterRow{DsTypeCode("HTML"), {"HTML", "HTM"}},  FilterRow{DsTypeCode("XML "), {"XML", nullptr}},
    FilterRow{DsTypeCode("OTHE"), {nullptr, nullptr}},
};

constexpr std::array kImageKinds{DsTypeCode("JPEG"), DsTypeCode("TIFF"), DsTypeCode("PICT"), DsTypeCode("BMP "),
                                 DsTypeCode("GIFf"), DsTypeCode("PNG "), DsTypeCode("TGA "), DsTypeCode("SGI "),
                                 DsTypeCode("PSD "), DsTypeCode("EXR "), DsTypeCode("JP2 ")};
constexpr std::array kViewerOnlyKinds{DsTypeCode("PDF "), DsTypeCode("TEXT"), DsTypeCode("RTF "),
                                      DsTypeCode("RTFD"), DsTypeCode("HTML"), DsTypeCode("XML "),
                                      DsTypeCode("W8BN")};
constexpr std::array kOfficeKinds{DsTypeCode("W8BN"), DsTypeCode("XLS8"), DsTypeCode("SLD8"), DsTypeCode("PPSS"),
                                  DsTypeCode("TEXT"), DsTypeCode("RTF "), DsTypeCode("HTML")};
constexpr std::array kVideoKinds{DsTypeCode("MooV"), DsTypeCode("MPEG"), DsTypeCode("VfW ")};
constexpr std::array kAudioKinds{DsTypeCode("WAVE"), DsTypeCode("AIFF"), DsTypeCode("Midi"), DsTypeCode("Mp3f")};

template <class Array>
bool kindsContain(const Array& a, OSType t) {
  return std::find(a.begin(), a.end(), t) != a.end();
}

// The upper-cased extension of the path's last component ("" when none, or
// when the name's only dot leads it), as fileName and splitExtension take
// them. Read in place: a folder's every file is asked its kind at each
// visit, and copies of the path and its pieces held the window.
std::string upperExtension(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

bool extensionIn(std::string_view path, std::initializer_list<const char*> upper) {
  const std::string ext = upperExtension(path);
  if (ext.empty()) return false;
  return std::any_of(upper.begin(), upper.end(), [&](const char* e) { return ext == e; });
}

// A folder's entry: its name and the kind readdir told (DT_UNKNOWN where
// the file system tells none).
struct Entry {
  std::string name;
  unsigned char kind = DT_UNKNOWN;
};

// A folder's entries in the order the file system lists them.
std::vector<Entry> entries(const std::string& folder) {
  std::vector<Entry> out;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return out;
  while (dirent* e = ::readdir(dir.get())) {
    std::string name = e->d_name;
    if (name != "." && name != "..") out.push_back({std::move(name), e->d_type});
  }
  return out;
}

// The two rules both folder listings share: no dot-names, no applications.
bool passesListingRules(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  return suite::files::splitExtension(name).second != "app";
}

// Full paths of a folder's entries that pass the listing rules and
// `keep(full path, kind)`; nothing when the folder is not a directory.
template <typename Keep>
std::vector<std::string> listFolder(const std::string& folder, Keep keep) {
  std::vector<std::string> out;
  if (!suite::files::isDirectory(folder)) return out;
  for (const Entry& entry : entries(folder)) {
    if (!passesListingRules(entry.name)) continue;
    std::string full = suite::files::joinPath(folder, entry.name);
    if (keep(full, entry.kind)) out.push_back(std::move(full));
  }
  return out;
}

}  // namespace

OSType DsUtility::getFileTypeByExtension(std::string_view path) const {
  const std::string ext = upperExtension(path);
  if (ext.empty()) return 0;
  for (const auto& row : kTypeTable)
    if (ext == row.extension) return row.type;
  return 0;
}

bool DsUtility::isSupportFile(std::string_view path) const {
  return !upperExtension(path).empty() && getFileTypeByExtension(path) != 0;
}

bool DsUtility::ISImageFile(std::string_view path) const { return kindsContain(kImageKinds, getFileTypeByExtension(path)); }

bool DsUtility::isSupportForVistrel(std::string_view path) const {
  const OSType t = getFileTypeByExtension(path);
  if (t == 0) return false;
  return kindsContain(kImageKinds, t) || kindsContain(kViewerOnlyKinds, t);
}
bool DsUtility::bePrint(std::string_view path) const { return isSupportForVistrel(path); }
bool DsUtility::canMerge(std::string_view path) const { return isSupportForVistrel(path); }

bool DsUtility::isOfficeFile(std::string_view path) const { return kindsContain(kOfficeKinds, getFileTypeByExtension(path)); }

bool DsUtility::isIWorkFile(std::string_view path) const { return extensionIn(path, {"KEY", "NUMBERS", "PAGES"}); }

bool DsUtility::isSupportedPackageFile(std::string_view path) const {
  return extensionIn(path, {"KEY", "NUMBERS", "PAGES", "RTFD"});
}

int DsUtility::getThumbnailTypeIndexForVideoOrAudio(std::string_view path) const {
  const OSType t = getFileTypeByExtension(path);
  if (kindsContain(kVideoKinds, t)) return 3;
  if (kindsContain(kAudioKinds, t)) return 2;
  return 1;
}

bool DsUtility::canSaveToMultiTIFF(const std::vector<std::string>& paths) const {
  if (paths.empty()) return false;
  return std::all_of(paths.begin(), paths.end(), [this](const std::string& p) { return ISImageFile(p); });
}

OSType DsUtility::getFileTypeByExtensionForTreeFilter(std::string_view path) const {
  if (path.empty()) return 0;
  const std::string ext = upperExtension(path);
  for (const auto& row : kFilterTable)
    for (const char* e : row.extensions)
      if (e && ext == e) return row.type;
  return DsTypeCode("OTHE");
}

OSType DsUtility::getFilterType(int index) const {
  if (index < 1 || index > static_cast<int>(kFilterTable.size())) return DsTypeCode("    ");
  return kFilterTable[static_cast<std::size_t>(index - 1)].type;
}

int DsUtility::typeIndexOfFile(std::string_view path) const {
  const OSType t = getFileTypeByExtensionForTreeFilter(path);
  for (std::size_t i = 0; i < kFilterTable.size(); ++i)
    if (kFilterTable[i].type == t) return static_cast<int>(i + 1);
  return 0;
}

bool DsUtility::shouldHiddenInView(std::string_view pathView) const {
  const std::string path(pathView);
  // Folders, and what the Mac learns from the item's flags: an alias is a
  // symbolic link here (hidden whatever it points at), and an invisible
  // entry is one whose name begins with a dot. One look at the entry
  // itself answers all three: a folder of ten thousand pictures is listed
  // at every visit.
  struct stat lst{};
  if (::lstat(path.c_str(), &lst) != 0) return false;
  if (S_ISLNK(lst.st_mode) || S_ISDIR(lst.st_mode)) return true;
  const std::string name = suite::files::fileName(path);
  return !name.empty() && name[0] == '.';
}

bool DsUtility::shouldHiddenInView(std::string_view path, unsigned char listedKind) const {
  // The kind the listing told answers without a look at the entry (the
  // listing's rules have left out the dot names already).
  if (listedKind == DT_UNKNOWN) return shouldHiddenInView(path);
  return listedKind == DT_LNK || listedKind == DT_DIR;
}

std::vector<std::string> DsUtility::fileterFolder(std::string_view folderView) const {
  return listFolder(std::string(folderView), [this](const std::string& full, unsigned char kind) {
    return !shouldHiddenInView(full, kind) || isSupportedPackageFile(full);
  });
}

std::vector<std::string> DsUtility::findFoldersAtPath(std::string_view folderView) const {
  return listFolder(std::string(folderView), [this](const std::string& full, unsigned char kind) {
    return shouldHiddenInView(full, kind) && suite::files::isDirectory(full) && !isSupportedPackageFile(full);
  });
}
