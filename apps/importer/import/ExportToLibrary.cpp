#include "apps/importer/import/ExportToLibrary.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/importer/core/ImporterUtil.h"
#include "platform/files/Files.h"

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

std::optional<std::string> recordAudeoAnnotation(const Str255 name) {
  const std::string text = Str255Text(name);
  // A name from the database is used only as one plain file name.
  if (text.empty() || text == "." || text == ".." || text.find('/') != std::string::npos ||
      text.find('\0') != std::string::npos)
    return std::nullopt;
  const std::string sounds = LibrarySoundsFolder();
  if (files::makeFolders(sounds, 0755) != noErr) return std::nullopt;
  // The version 8 sound folder is looked at, never made: it may be the
  // user's own old library.
  const FSSpec ds8 = GetDs8PrefenceSpec();
  if (IsEmptySpec(ds8)) return std::nullopt;
  const std::string source = files::joinPath(files::joinPath(files::joinPath(ds8.path, kDs8DataName), kDsSoundName), text);
  if (!files::isRegularFile(source)) return std::nullopt;
  // A name taken between the look and the copy is tried again further on.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string destination = getUniqueName(files::joinPath(sounds, files::fileName(source)));
    if (destination.empty()) return std::nullopt;
    const OSErr err = files::copyNoReplace(source, destination);
    if (err == noErr) return destination;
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
