// The old folder tree into the library database: the places of dataBase.db
// and its sound folder, the full path of a file, a free name beside a taken
// one, the copy of a sound memo, and the item factory the export uses.
#pragma once

#include "apps/dossimo/core/DsDBManager.h"
#include "apps/importer/core/ImporterTypes.h"

#include <memory>
#include <optional>
#include <string>

namespace importer {

// The library core's writer of dataBase.db, under the name the importer
// gives it (its own DsDBManager is the old-database manager).
using Ds9DBManager = ::DsDBManager;

// Where the main application keeps them.
std::string LibraryDataBasePath();
std::string LibrarySoundsFolder();

// The item's plain, normalised absolute path; "" when it does not exist.
std::string GetFullPathString(const FSSpec& spec);
// `path` when nothing is there, else "<stem>_1<.ext>", "_2", ... beside it.
std::string getUniqueName(const std::string& path);
// Copies the version 8 sound memo `name` into the library's sound folder
// under a free name; its new path, or nothing (empty name, not one plain
// file name, no such file, copy failed).
std::optional<std::string> recordAudeoAnnotation(const Str255 name);

class DsSourceItemFactory {
 public:
  static DsSourceItemFactory& defaultSourceItemFactory();
  // A plain library item for the path, whatever the file's kind.
  DsDBItemPtr createSourceItemWithPath(const std::string& path);
  DsDBItemPtr createStackItem();
};

}  // namespace importer
