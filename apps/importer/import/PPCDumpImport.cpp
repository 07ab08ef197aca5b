// The PowerPC dump import: the dump named by the request is read and its
// files, fields, sounds, annotations and stamps written into "DsDataBase" of
// the version 8 folder, which the importer then imports.
//
// The dump names each file by volume, folder id and name, in the numbers of
// the computer that wrote it. Its folders are found by the names they held
// (DumpPlaces) under the home folder and the old programs' preference
// folders; this disk's ids only break a tie. A file whose folder is not
// found is passed over: nothing is guessed.
#include "apps/importer/import/CAppearanceApp.h"

#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/DsDatabase.h"
#include "apps/importer/core/DumpPlaces.h"
#include "apps/importer/core/ImportReport.h"
#include "apps/importer/core/ImporterUtil.h"
#include "apps/importer/core/PPCDump.h"
#include "platform/events/Log.h"
#include "platform/files/Catalog.h"
#include "platform/files/Files.h"
#include "platform/powerplant/UModalDialogs.h"

#include <cstring>

namespace importer {

namespace files = suite::files;

namespace {

// Field 26 is the flag the viewer import tests before it loads a record's annotations.
constexpr std::int16_t kDumpColAuthor = 20, kDumpColKeywords = 21, kDumpColMemo = 22, kDumpColZoomSize = 25, kDumpColHasAnno = 26;

// Accepts a single path component, so a name joined to a folder stays directly in it. "a/b", "..",
// an empty name and one with an embedded zero byte are refused.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// The user's documents (hidden folders aside) and the old programs' own
// folders, where their sound memos lie.
std::vector<std::string> dumpRoots() {
  const std::string prefs = files::preferencesFolder();
  return {files::homeFolder(), files::joinPath(prefs, kDs7UBPreferencesName),
          files::joinPath(files::joinPath(prefs, kDsPreferencesName), kDs7PpcDataBaseName)};
}

// Once remembered, a folder can be found by its id, which is what ResolveDumpFile counts on when
// it tries a second time.
void meetHomeFolders() {
  // Every folder under them, remembered by its id.
  for (const std::string& root : dumpRoots())
    ForEachFolderUnder(root, [](const std::string& folder) { files::catalog::remember(folder); });
}

}  // namespace

// An empty name asks for the folder itself. The out parameter is written on success alone, so a
// caller's spec survives a failed lookup.
bool CAppearanceApp::ResolveDumpFile(std::int16_t vRefNum, std::int32_t parID, const std::string& name, FSSpec& out) {
  if (!name.empty() && !plainName(name)) return false;
  FSSpec spec{};
  OSErr err = FSMakeFSSpec(vRefNum, parID, name.c_str(), &spec);
  // The walk over the home folders is costly, so it waits for the first unknown folder id and is
  // done once per object. The flag is set before the walk, and later misses fail at once.
  if (err == dirNFErr && !homeFoldersMet_) {
    homeFoldersMet_ = true;
    meetHomeFolders();
    err = FSMakeFSSpec(vRefNum, parID, name.c_str(), &spec);
  }
  if (err != noErr || !files::exists(spec.path)) return false;
  out = spec;
  return true;
}

// Runs one dump import from start to end. g_DBManager has to be open before the dump is read,
// because stamps are written to the database during the reading, while files and annotations are
// collected and written afterwards.
void CAppearanceApp::DoImportPPCDB(const PackedSpec& request) {
  // An "apply to all" answer from an earlier import must not decide this one.
  replaceForAll_ = false;
  // The old databases' folders are known by their ids once looked at.
  GetDs7UBDataBaseFile();
  GetDs7PpcDataBaseFile();
  const FSSpec folder = GetDataBaseTempFolder();
  long id = 0;
  if (IsEmptySpec(folder) || !GetFolderID(folder, id)) {
    UModalAlerts::CautionAlert(kAlertNoConvertedFolder);
    return;
  }
  const FSSpec converted = OldDatabaseSpec(folder, kConvertedDatabaseName);
  // Asked before the manager is constructed on the same spec, so it tells what was there before
  // this run. BuildDataBase is then called for a database that was not complete, and an existing
  // one keeps its records.
  const bool existed = OldDatabaseIsComplete(converted);
  delete g_DBManager;
  // The global is a bare owning pointer: the previous manager is deleted before this line, and
  // this one is deleted and the pointer cleared below.
  g_DBManager = std::make_unique<DsDBManager>(converted).release();
  if (g_DBManager->IsOpen()) {
    if (!existed) g_DBManager->BuildDataBase();
    PPCObjectList objects;
    AnnoList annos;
    LoadPPCDBSettingFile(request, objects, annos);
    ImportDatabaseRecord(objects, annos);
  }
  delete g_DBManager;
  g_DBManager = nullptr;
  EndConversion();
}

// Both lists stay as they came in when the dump cannot be resolved or read, so the import that
// follows finds no files and does nothing.
void CAppearanceApp::LoadPPCDBSettingFile(const PackedSpec& request, PPCObjectList& objects, AnnoList& annos) {
  FSSpec file{};
  if (request.name.empty() || !ResolveDumpFile(request.vRefNum, request.parID, request.name, file)) return;
  std::string bytes;
  if (files::readFile(file.path, bytes) != noErr) return;
  // The callback is handed a stamp from the dump and answers with the id of its new database
  // record, or 0 when the stamp could not be copied.
  const PPCDumpResult result = ReadPPCDump(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), objects, annos,
      [this](DsStampInfo& stamp) -> std::uint32_t {
        FSSpec copy{};
        if (!g_DBManager || !CopyImportStampToDs(stamp.stampName, copy)) return 0;
        const std::string copied = files::fileName(copy.path);
        // The stamp is rewritten to the copy's name and folder before its record is made;
        // otherwise the record would point to the place the dump named.
        SetStr255(stamp.stampName, copied);
        stamp.location.vRefNum = copy.vRefNum;
        stamp.location.parID = copy.parID;
        std::memset(stamp.location.name, 0, sizeof stamp.location.name);
        const std::size_t n = std::min(copied.size(), kStr63Max);
        // A Pascal string: the length byte first, then the characters. "Star" is stored as 4 and
        // four letters, and a longer name is cut at kStr63Max. The clearing above leaves zeros
        // after the text.
        stamp.location.name[0] = static_cast<unsigned char>(n);
        std::memcpy(stamp.location.name + 1, copied.data(), n);
        return static_cast<std::uint32_t>(g_DBManager->CreateOneStampToDB(stamp, false));
      });
  ImportReport& report = CurrentImportReport();
  const std::string dumpName = "The dump \"" + files::fileName(file.path) + "\"";
  // Neither a short dump nor refused records stop the import. What the lists hold is still
  // written, and the report tells the user what is lacking.
  if (result.cutShort)
    report.leftOut(dumpName, "It ends inside a record, so whatever followed its " + std::to_string(result.records) +
                                 " whole records is missing.");
  if (result.refused)
    report.leftOut(std::to_string(result.refused) + (result.refused == 1 ? " record of " : " records of ") + dumpName,
                   "A name is longer than its field.");
  if (result.cutShort || result.refused)
    suite::events::logLine("PpcDbImporter: dump " + std::to_string(result.records) + " records kept, " +
                           std::to_string(result.refused) + " refused" + (result.cutShort ? ", cut short" : ""));
}

// Matches on the ids of the dump, not on those of the new database. Matches are appended in the
// dump's order, and a file without annotations adds nothing.
void CAppearanceApp::GetAnnotaionByID(std::uint32_t oldID, const AnnoList& annos, AnnoList& out) {
  for (const UBAnnoInfo& a : annos)
    if (a.fileRecID == oldID) out.push_back(a);
}

// The box is stored whichever button was chosen, so the caller must look at both values: "replace"
// with the box on answers for later files too, "skip" with it on ends the import.
bool CAppearanceApp::AdjustReplaceDialog() {
  const bool replace = g_DBManager->AdjustReplaceDialog();
  replaceForAll_ = g_DBManager->GetApplyToAll();
  return replace;
}

// Places each file of the dump on this disk, finds or makes its record, then writes fields, sound
// memo and annotations to that record. A file that cannot be placed or recorded is reported and
// the loop goes on.
void CAppearanceApp::ImportDatabaseRecord(const PPCObjectList& objects, const AnnoList& annos) {
  if (!g_DBManager || !g_DBManager->IsOpen()) return;
  DsDBManager& db = *g_DBManager;
  // The dump's folders by what they held, never by the numbers of the
  // computer that wrote it alone.
  DumpPlaces places;
  // All names go in before any folder is located, since a folder is recognised by the set of names
  // it held, sounds included.
  for (const PPCObjectRecord& o : objects) {
    places.add(o.vRefNum, o.parID, o.name);
    places.add(o.soundVRefNum, o.soundParID, o.soundName);
  }
  // The lookup by number is handed over as a function, and an empty string means that the numbers
  // lead to no folder here.
  places.locate(dumpRoots(), [this](std::int16_t vRefNum, std::int32_t parID) {
    FSSpec folder{};
    return ResolveDumpFile(vRefNum, parID, "", folder) ? std::string(folder.path) : std::string();
  });
  // True when the named item lies in the located folder and is a regular file. The regular-file
  // test comes last, so out may be filled although the answer is false.
  auto placed = [&](std::int16_t vRefNum, std::int32_t parID, const std::string& name, FSSpec& out) {
    const std::string folder = places.folder(vRefNum, parID);
    std::string path;
    return !folder.empty() && plainName(name) && ItemNamedInFolder(folder, name, path) &&
           FSPathMakeSpec(path.c_str(), &out) == noErr && files::isRegularFile(out.path);
  };
  ImportReport& report = CurrentImportReport();
  for (const PPCObjectRecord& o : objects) {
    FSSpec file{}, folder{};
    AnnoList mine;
    // Collected before the file is placed, so that the annotations of a file left out are still
    // counted as read.
    GetAnnotaionByID(o.oldID, annos, mine);
    report.read(ImportThing::file);
    report.read(ImportThing::annotation, mine.size());
    if (!o.soundName.empty()) report.read(ImportThing::memo);
    if (!placed(o.vRefNum, o.parID, o.name, file) ||
        FSPathMakeSpec(places.folder(o.vRefNum, o.parID).c_str(), &folder) != noErr) {
      const std::string there = places.folder(o.vRefNum, o.parID);
      if (there.empty())
        report.leftOut(o.name.empty() ? "A file without a name" : o.name,
                       "No one folder holds the files the dump names with it (none does, or several alike do).");
      else
        report.leftOut(files::joinPath(there, o.name), "The file is not where the dump says.");
      continue;
    }
    // Record id 0 means the file is not in the database yet.
    fbl::REC_ID record = db.SearchRecordInObject(file);
    if (record == 0) {
      record = db.BuildOneFileRecord(file, folder);
    } else {
      // Can be true here only after a "replace" with the box on, since a "skip" with the box on
      // has already returned.
      bool replace = replaceForAll_;
      if (!replace) {
        replace = AdjustReplaceDialog();
        // "Skip" with the box on stops the import; with it off only this
        // file is passed over, and its record stays whole.
        if (!replace && replaceForAll_) return;
        if (!replace) continue;
      }
      // The id stays in use: the fields, the memo and the annotations below are written to the
      // same record again.
      db.DeleteDBInfoByDBId(record);
    }
    if (record == 0) {
      report.leftOut(file.path, "The file cannot be recorded.");
      continue;
    }
    report.carried(ImportThing::file);

    db.SetStringFieldInfoInObject(record, kDumpColAuthor, o.author);
    db.SetStringFieldInfoInObject(record, kDumpColKeywords, o.keywords);
    db.SetStringFieldInfoInObject(record, kDumpColMemo, o.memo);
    db.SetLongFieldInfoInObject(record, kDumpColZoomSize, o.zoomSize);
    // Any nonzero value in the dump becomes 1.
    db.SetBooleanFieldInfoInObject(record, kDumpColHasAnno, o.hasAnno != 0 ? 1 : 0);

    if (!o.soundName.empty()) {
      FSSpec sound{};
      std::string copied;
      const FSSpec sounds = GetDs8SoundTempFolder();
      // The tests run from left to right, so nothing is copied unless there is a sound folder and
      // the sound was found.
      if (!IsEmptySpec(sounds) && placed(o.soundVRefNum, o.soundParID, o.soundName, sound) &&
          CopyFileAs(sound.path, sounds.path, o.soundName, kCopyRename, &copied) == noErr) {
        Str255 name{};
        // The name stored is the one the copy reports, as kCopyRename may give it another name
        // than the dump's.
        SetStr255(name, files::fileName(copied));
        db.SetStringFieldInfoInObject(record, kColAudioName, name);
        report.carried(ImportThing::memo);
      } else {
        report.leftOut("The sound memo \"" + o.soundName + "\" of " + file.path,
                       "The sound file is not where the dump says.");
      }
    }

    // An empty list is passed on as well, and failing to write it is not reported because nothing
    // was lost.
    if (db.SetFileAnnotationsInDB(static_cast<std::int32_t>(record), &mine))
      report.carried(ImportThing::annotation, mine.size());
    else if (!mine.empty())
      report.leftOut(std::to_string(mine.size()) + " annotations of " + file.path, "They cannot be written.");
  }
}

// Copies one stamp, with its mask if there is one, into the version 8 stamp folder. On false the
// callback returns 0 and no stamp record is made.
bool CAppearanceApp::CopyImportStampToDs(const Str255 stampName, FSSpec& out) {
  // The user's own folder of stamps to import, looked at, never made; the
  // version 8 folder may be the importer's work folder.
  const std::string name = Str255Text(stampName);
  if (!plainName(name)) return false;
  const std::string importFolder = files::joinPath(
      files::joinPath(files::joinPath(files::joinPath(files::preferencesFolder(), kDsPreferencesName), kDs8PreferencesName),
                      kImportSettingName),
      kImportStampName);
  const std::string source = files::joinPath(importFolder, name);
  const FSSpec stamps = GetDsStampDBFolder();
  if (!files::isRegularFile(source) || IsEmptySpec(stamps)) return false;
  Str255 unique{};
  // The source is found under the dump's name, but the copy gets a name from GetOneNameByStrStamp,
  // which is checked again before it becomes part of a path.
  GetOneNameByStrStamp(stampName, unique);
  const std::string copyName = Str255Text(unique);
  if (!plainName(copyName)) return false;
  std::string copied;
  if (CopyFileAs(source, stamps.path, copyName, kCopyFail, &copied) != noErr) return false;
  if (FSPathMakeSpec(copied.c_str(), &out) != noErr) return false;
  // The mask follows the copy's name: if "Star" was copied as "Star 1", "Star.mask" becomes "Star
  // 1.mask". Its result is ignored, so a stamp whose mask fails to copy still counts.
  const std::string mask = source + ".mask";
  if (files::isRegularFile(mask)) CopyFileAs(mask, stamps.path, files::fileName(copied) + ".mask", kCopyFail, nullptr);
  return true;
}

}  // namespace importer
