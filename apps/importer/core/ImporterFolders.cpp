// The importer's folders, found or made one level at a time.
#include "apps/importer/core/ImporterUtil.h"

#include "platform/bundle/Bundle.h"
#include "platform/files/Catalog.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LException.h"
#include "platform/valentina/Valentina.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace importer {

namespace {

// Finds the folders of the preferences tree, the program's own folder, and items and old database
// files inside them. Each folder getter calls the getter of its parent and hands the result to
// child(), so asking for a deep folder walks down from the Preferences folder and makes the levels
// whose flag says so. An empty specification from a missing parent passes down, and everything
// below it is empty too. gHelperRules and gDs8Override are read afresh at each call, so they must
// be set before the getters whose result they should change.
bool gHelperRules = false;
std::string gDs8Override;

// stat follows symbolic links, so a link to a folder counts as a folder.
bool isFolder(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder `name` in `parent`: made when `make` says so, else its
// specification whether or not it exists; empty when the parent is missing.
FSSpec child(const FSSpec& parent, const char* name, bool make) {
  FSSpec out{};
  if (IsEmptySpec(parent) || !isFolder(parent.path)) return out;
  if (make) {
    // CreateFolderByName may fail and still fill out. Only when it left nothing is the
    // specification built here, so that the caller still gets a path to name.
    if (CreateFolderByName(parent, name, out) != noErr && IsEmptySpec(out))
      FSMakeSpecInFolder(parent.path, name, &out);
    return out;
  }
  FSMakeSpecInFolder(parent.path, name, &out);
  return out;
}

// The composed (NFC) form of a UTF-8 name as UTF-16 units; nothing for a
// name that is not UTF-8, which then matches only by its bytes.
std::optional<std::u16string> composedForm(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // The first call only measures: with no room given, ICU reports the needed length and
  // U_BUFFER_OVERFLOW_ERROR, which is therefore not a failure here.
  u_strFromUTF8(nullptr, 0, &length, name.data(), static_cast<int32_t>(name.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::u16string units(static_cast<std::size_t>(length), u'\0');
  // ICU functions return at once when status already holds an error, so the overflow from
  // measuring has to be cleared before the real call.
  status = U_ZERO_ERROR;
  u_strFromUTF8(units.data(), length, nullptr, name.data(), static_cast<int32_t>(name.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) return std::nullopt;
  // Measured again, because normalizing changes the length: "e" followed by U+0301 is two units
  // and composes to the single unit U+00E9.
  const int32_t needed = unorm2_normalize(nfc, units.data(), length, nullptr, 0, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::u16string out(static_cast<std::size_t>(needed), u'\0');
  status = U_ZERO_ERROR;
  unorm2_normalize(nfc, units.data(), length, out.data(), needed, &status);
  if (U_FAILURE(status)) return std::nullopt;
  return out;
}

}  // namespace

bool ItemNamedInFolder(const std::string& folder, const std::string& name, std::string& path) {
  // The name must be one plain component, so that the joined path names an item directly in the
  // folder; a zero byte would cut the path short in system calls.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return false;
  const std::string exact = suite::files::joinPath(folder, name);
  // An exact match wins outright, even when another item has the same text in a different form.
  if (suite::files::exists(exact)) {
    path = exact;
    return true;
  }
  const std::optional<std::u16string> wanted = composedForm(name);
  // Without this return, an empty wanted would equal the empty form of every entry that is not
  // UTF-8.
  if (!wanted) return false;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  std::string found;
  int matches = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    // Counting goes on after the first match, since a second one makes the answer ambiguous; only
    // the first name is kept.
    if (composedForm(entry) == wanted && ++matches == 1) found = entry;
  }
  ::closedir(dir);
  // Two items of one text (composed and decomposed side by side) while the
  // record names neither by its bytes: it is not guessed which.
  if (matches != 1) return false;
  path = suite::files::joinPath(folder, found);
  return true;
}

void SetHelperFolderRules(bool helper) { gHelperRules = helper; }
void SetDs8PreferencesFolder(const std::string& path) { gDs8Override = path; }

bool IsEmptySpec(const FSSpec& spec) { return spec.path[0] == 0; }

FSSpec GetUserPreferenceFSSpec() {
  FSSpec out{};
  FSPathMakeSpec(suite::files::preferencesFolder().c_str(), &out);
  return out;
}

FSSpec GetDsPrefenceSpec() { return child(GetUserPreferenceFSSpec(), kDsPreferencesName, true); }
// An override folder must already exist: it is not made here, and a missing one gives an empty
// specification, which leaves the folders below it empty as well.
FSSpec GetDs8PrefenceSpec() {
  if (!gDs8Override.empty()) {
    FSSpec out{};
    if (isFolder(gDs8Override)) FSPathMakeSpec(gDs8Override.c_str(), &out);
    return out;
  }
  // Under the importer's rules the folder is named but not made. While it is missing,
  // GetDs8DataTempFolder is empty although its own flag is true, because child() needs an existing
  // parent.
  return child(GetDsPrefenceSpec(), kDs8PreferencesName, gHelperRules);
}
FSSpec GetDataBaseTempFolder() { return child(GetDs8PrefenceSpec(), kDs8DataBaseName, gHelperRules); }
FSSpec GetDsStampDBFolder() { return child(GetDataBaseTempFolder(), kStampZELName, true); }
// The same folder as GetDsStampDBFolder, but looked up without being made.
FSSpec GetDsUB8StampZELFolder() { return child(GetDataBaseTempFolder(), kStampZELName, false); }
FSSpec GetCurrentSettingTempFolder() { return child(GetDs8PrefenceSpec(), kImportSettingName, !gHelperRules); }
FSSpec GetImportStampFolder() { return child(GetCurrentSettingTempFolder(), kImportStampName, true); }
FSSpec GetImportSoundFolder() { return child(GetCurrentSettingTempFolder(), kImportSoundName, true); }
FSSpec GetDs8DataTempFolder() { return child(GetDs8PrefenceSpec(), kDs8DataName, true); }
FSSpec GetOCRResultTempFolder() { return child(GetDs8DataTempFolder(), kOCRTempName, true); }
FSSpec GetDs8SoundTempFolder() { return child(GetDs8DataTempFolder(), kDsSoundName, true); }
FSSpec GetDs7UBPrefenceSpec() { return child(GetUserPreferenceFSSpec(), kDs7UBPreferencesName, true); }
FSSpec GetDs7UBDataBaseTempFolder() { return child(GetDs7UBPrefenceSpec(), kDs7UBDataBaseName, true); }
// Only this last level is left unmade; GetDs7UBPrefenceSpec still makes the folder above it.
FSSpec GetDs7UBDataBase() { return child(GetDs7UBPrefenceSpec(), kDs7UBDataBaseName, false); }
FSSpec GetDs7UBStampZELFolder() { return child(GetDs7UBDataBaseTempFolder(), kStampZELName, true); }

// Makes no Ds7Data folder: when it is missing the error is returned and out keeps its former
// value.
OSErr GetDs7UBDataTempFolder(FSSpec& out) {
  FSSpec parent = GetDs7UBPrefenceSpec();
  if (IsEmptySpec(parent) || !isFolder(parent.path)) return fnfErr;
  FSSpec spec{};
  OSErr err = FSMakeSpecInFolder(parent.path, kDs7DataName, &spec);
  if (err == noErr) out = spec;
  return err;
}

OSErr GetDs7UBSoundTempFolder(FSSpec& out) {
  FSSpec data{};
  if (OSErr err = GetDs7UBDataTempFolder(data); err != noErr) return err;
  FSSpec spec{};
  OSErr err = FSMakeSpecInFolder(data.path, kDsSoundName, &spec);
  if (err == noErr) out = spec;
  return err;
}

// id is written only on success; the volume number is read but not passed on.
bool GetFolderID(const FSSpec& folder, long& id) {
  int16_t vol = 0;
  int32_t dir = 0;
  if (IsEmptySpec(folder) || !suite::files::catalog::folderID(folder.path, &vol, &dir)) return false;
  suite::files::catalog::remember(folder.path);
  id = dir;
  return true;
}

OSErr CreateFolderByName(const FSSpec& parent, const char* name, FSSpec& out) {
  long id = 0;
  // The id itself is not used further; asking for it checks that the parent can be found before
  // anything is made.
  if (IsEmptySpec(parent) || !GetFolderID(parent, id)) return -1;
  FSSpec spec{};
  OSErr err = FSMakeSpecInFolder(parent.path, name, &spec);
  // Only a missing item leads to a new folder; one that already exists is returned as it is.
  if (err == fnfErr) err = suite::files::makeFolders(spec.path, 0755);
  if (err == noErr) {
    std::string made = spec.path;  // FSPathMakeSpec clears its output first
    // The specification is built again now that the folder exists.
    FSPathMakeSpec(made.c_str(), &spec);
  }
  // Set even when making the folder failed, as long as there is a path; child() relies on this.
  if (!IsEmptySpec(spec)) out = spec;
  return err;
}

// Makes nothing, and passes on the result of FSMakeSpecInFolder, so the caller has to check for an
// error.
OSErr GetSubSpecByName(const FSSpec& folder, FSSpec& out, const char* name) {
  long id = 0;
  if (IsEmptySpec(folder) || !GetFolderID(folder, id)) return -1;
  return FSMakeSpecInFolder(folder.path, name, &out);
}

FSSpec GetApplicationFolder() {
  FSSpec out{};
  std::string bin = suite::bundle::binFolder();
  suite::files::makeFolders(bin, 0755);
  FSPathMakeSpec(bin.c_str(), &out);
  return out;
}

void GetAppFolder(FSSpec* info, std::string& name) {
  if (!info) throw LException(err_NilPointer, "GetAppFolder");
  char self[SUITE_PATH_MAX] = {};
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  // readlink adds no ending zero, so the text is taken by its length n.
  if (n <= 0) throw LException(procNotFound, "the running program's file");
  std::string folder = suite::files::parentPath(std::string(self, static_cast<std::size_t>(n)));
  FSSpec spec{};
  FSPathMakeSpec(folder.c_str(), &spec);
  *info = spec;
  // This is the folder's name, not the program's: for /opt/suite/bin/importer it is "bin".
  name = suite::files::fileName(folder);
}

// Returns 1 whether the folder was found or had to be created, so the number does not tell the two
// apart.
std::int32_t GetFolderInAppFolder(FSSpec& out, const char* name) {
  FSSpec app{};
  std::string appName;
  GetAppFolder(&app, appName);
  std::vector<std::string> entries;
  if (DIR* d = ::opendir(app.path)) {
    while (dirent* e = ::readdir(d)) entries.emplace_back(e->d_name);
    ::closedir(d);
  }
  std::sort(entries.begin(), entries.end());  // catalog order
  for (const std::string& e : entries)
    if (e == name && isFolder(suite::files::joinPath(app.path, e))) {
      FSMakeSpecInFolder(app.path, name, &out);
      return 1;
    }
  CreateFolderByName(app, name, out);
  return 1;
}

// ---- old database files ----

FSSpec OldDatabaseSpec(const FSSpec& folder, const char* name) {
  FSSpec out{};
  if (IsEmptySpec(folder)) return out;
  std::string n = name ? name : kOldDatabaseName;
  // Every spelling that differs only in case becomes kOldDatabaseName, so "DsDataBase" leads to
  // the same path on a disk that tells case apart. Other names stay as given.
  if (strcasecmp(n.c_str(), kOldDatabaseName) == 0) n = kOldDatabaseName;
  FSMakeSpecInFolder(folder.path, n.c_str(), &out);
  return out;
}

FSSpec GetDs8DataBaseFile() { return OldDatabaseSpec(GetDataBaseTempFolder()); }
FSSpec GetDs7UBDataBaseFile() { return OldDatabaseSpec(GetDs7UBDataBase()); }
FSSpec GetDs7PpcDataBaseFile() { return OldDatabaseSpec(child(GetDsPrefenceSpec(), kDs7PpcDataBaseName, false)); }

// The main file must be a regular file; for the companions, whose endings are added to its full
// path, existing is enough.
bool OldDatabaseIsComplete(const FSSpec& mainFile) {
  if (IsEmptySpec(mainFile) || !suite::files::isRegularFile(mainFile.path)) return false;
  for (const char* ending : fbl::kCompanionEndings)
    if (!suite::files::exists(std::string(mainFile.path) + ending)) return false;
  return true;
}

}  // namespace importer
