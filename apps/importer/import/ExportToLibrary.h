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
// The folders of an import's runs beside the new library database
// ("<prefix><pid>"): each holds what its run writes before it takes its
// place, and goes at the run's end.
inline const std::string kRunFolderPrefix = ".ImportDsOldData-run-";
// Removes what runs killed before their end left beside the library
// database: their run folders and the working copies older runs kept next
// to it ("dataBase.db.import-<pid>"). Only one import runs at a time, so
// none of them is in use.
void SweepInterruptedRuns(const std::string& libraryPath);

// Copies the version 8 sound memo `name` into the library's sound folder;
// its new path, or nothing (empty name, not one plain file name, no such
// file, copy failed). The copy's name follows from the old record: the
// `nth` record of this import naming that memo gets "memo.aiff" (n 0),
// "memo_1.aiff", ... A file of that name holding the same bytes is a copy
// an interrupted run made and is taken as it is; one with other bytes is
// the user's, and the copy goes on to the next name.
std::optional<std::string> recordAudeoAnnotation(const Str255 name, int nth);

class DsSourceItemFactory {
 public:
  static DsSourceItemFactory& defaultSourceItemFactory();
  // A plain library item for the path, whatever the file's kind.
  DsDBItemPtr createSourceItemWithPath(const std::string& path);
  DsDBItemPtr createStackItem();
};

}  // namespace importer
