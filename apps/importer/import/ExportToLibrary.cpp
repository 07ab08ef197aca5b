#include "apps/importer/import/ExportToLibrary.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/importer/core/ImporterUtil.h"
#include "platform/files/Files.h"

#include <filesystem>

namespace importer {

namespace files = suite::files;

std::string LibraryDataBasePath() { return DsEnvironment::defaultDsEnvironment().dataBaseFile(); }
std::string LibrarySoundsFolder() { return DsEnvironment::defaultDsEnvironment().SoundsFolder(); }

std::string GetFullPathString(const FSSpec& spec) {
  if (IsEmptySpec(spec) || !files::exists(spec.path)) return {};
  return files::normalizePath(spec.path);
}

std::string getUniqueName(const std::string& path) {
  if (!files::exists(path)) return path;
  const std::string folder = files::parentPath(path);
  const std::pair<std::string, std::string> parts = files::splitExtension(files::fileName(path));
  const std::string stem = parts.first, ext = parts.second.empty() ? "" : "." + parts.second;
  return files::firstUnusedPath([&](int n) { return files::joinPath(folder, stem + "_" + std::to_string(n) + ext); },
                                1);
}

namespace {

std::string numberedName(const std::string& folder, const std::string& stem, const std::string& ext, int n) {
  return files::joinPath(folder, n == 0 ? stem + ext : stem + "_" + std::to_string(n) + ext);
}

bool sameBytes(const std::string& a, const std::string& b) {
  std::string x, y;
  return files::readFile(a, x) == noErr && files::readFile(b, y) == noErr && x == y;
}

// The longest a memo's copy name is tried further on before giving up.
constexpr int kMemoNameTries = 1000;
// A memo is copied under ".<its name><this>" first and takes its name only
// when whole.
constexpr const char* kMemoPartSuffix = ".import-part";

}  // namespace

void SweepInterruptedRuns(const std::string& libraryPath) {
  const std::string folder = files::parentPath(libraryPath);
  const std::string olderCopy = files::fileName(libraryPath) + ".import-";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    auto digitsAfter = [&](const std::string& prefix) {
      return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
             name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
    };
    if (digitsAfter(kRunFolderPrefix) || digitsAfter(olderCopy)) files::removeAll(entry.path().string());
  }
}

std::optional<std::string> recordAudeoAnnotation(const Str255 name, int nth) {
  const std::string text = Str255Text(name);
  // A name from the database is used only as one plain file name.
  if (text.empty() || text == "." || text == ".." || text.find('/') != std::string::npos ||
      text.find('\0') != std::string::npos || nth < 0)
    return std::nullopt;
  const std::string sounds = LibrarySoundsFolder();
  if (files::makeFolders(sounds, 0755) != noErr) return std::nullopt;
  // The version 8 sound folder is looked at, never made: it may be the
  // user's own old library.
  const FSSpec ds8 = GetDs8PrefenceSpec();
  if (IsEmptySpec(ds8)) return std::nullopt;
  const std::string source = files::joinPath(files::joinPath(files::joinPath(ds8.path, kDs8DataName), kDsSoundName), text);
  if (!files::isRegularFile(source)) return std::nullopt;
  const std::pair<std::string, std::string> parts = files::splitExtension(files::fileName(source));
  const std::string stem = parts.first, ext = parts.second.empty() ? "" : "." + parts.second;
  // This record's own name first; a name someone else's file holds, or that
  // is taken between the look and the copy, is passed for the next one.
  for (int n = nth; n < nth + kMemoNameTries; ++n) {
    const std::string destination = numberedName(sounds, stem, ext, n);
    if (files::exists(destination)) {
      if (sameBytes(source, destination)) return destination;
      continue;
    }
    // A run killed in the middle of a copy must leave nothing under the
    // memo's name: the next run would take the part for someone else's file
    // and copy the memo again under the next name. A part a killed run left
    // is this name's own and goes first.
    const std::string part = files::joinPath(sounds, "." + files::fileName(destination) + kMemoPartSuffix);
    if (files::exists(part)) files::removeAll(part);
    if (files::copyNoReplace(source, part) != noErr) return std::nullopt;
    const OSErr err = files::moveNoReplace(part, destination);
    if (err == noErr) return destination;
    files::removeAll(part);
    if (err != dupFNErr) return std::nullopt;
  }
  return std::nullopt;
}

DsSourceItemFactory& DsSourceItemFactory::defaultSourceItemFactory() {
  static DsSourceItemFactory factory;
  return factory;
}

DsDBItemPtr DsSourceItemFactory::createSourceItemWithPath(const std::string& path) { return DsSourceItem::make(path); }

DsDBItemPtr DsSourceItemFactory::createStackItem() { return DsStackSoureItem::make(); }

}  // namespace importer
