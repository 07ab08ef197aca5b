// The old folder tree into the library database: folder by folder, the
// files and stacks of the old chain in their order, each file's sound memo
// copied into the library's sound folder, its author, keywords and memo
// into its comment.
#include "apps/importer/core/DsDBManager.h"

#include "apps/dossimo/core/DsFileComment.h"
#include "apps/importer/core/ImporterUtil.h"
#include "apps/importer/import/ExportToLibrary.h"
#include "apps/importer/core/ImportReport.h"
#include "platform/files/Files.h"
#include "platform/ui/FailureAlert.h"
#include "platform/ui/Localizable.h"

#include <cerrno>
#include <unistd.h>

#include <map>
#include <unordered_set>

namespace importer {

namespace files = suite::files;

namespace {

// A damaged library may link records in a circle: each walk takes an id once.
class Walk {
 public:
  bool first(fbl::REC_ID id) { return id != 0 && seen_.insert(id).second; }

 private:
  std::unordered_set<fbl::REC_ID> seen_;
};

// The user's own columns of a file's record.
constexpr std::int16_t kColAuthor = 20, kColKeywords = 21, kColMemo = 22;

// What the failure alert says could not be done.
constexpr const char* kWriteLibraryAction = "write the new library";

// Where the new library database is written before it takes its place, so
// that an interrupted run leaves no half library behind: a folder of this
// run's own beside it, which the next start sweeps away when a run was
// killed before it could.
std::string workingCopyPath(const std::string& libraryPath) {
  return files::joinPath(files::joinPath(files::parentPath(libraryPath), kRunFolderPrefix + std::to_string(::getpid())),
                         files::fileName(libraryPath));
}

}  // namespace

int DsDBManager::ImportUBDatabaseToDs9(const std::string& libraryPath) {
  if (!IsOpen()) return 0;
  auto selection = database_.objectTable.SelectAllRecords();
  if (!selection || selection->get_IsEmpty()) return 0;
  fbl::SetIterator it(*selection);
  if (!it.HasItems()) return 0;

  const std::string folder = files::parentPath(libraryPath);
  if (OSErr err = files::makeFolders(folder, 0755); err != noErr) {
    suite::ui::alertFailureOSErr(kWriteLibraryAction, libraryPath, err);
    return -1;
  }
  const std::string working = workingCopyPath(libraryPath);
  const std::string runFolder = files::parentPath(working);
  files::removeAll(runFolder);
  Ds9DBManager& writer = Ds9DBManager::defaultDBManager();
  if (files::makeFolders(runFolder, 0700) != noErr || writer.createDatabase(working) != 0) {
    writer.closeDataBase();
    files::removeAll(runFolder);
    // The folder's own state says why, where it can.
    suite::ui::alertFailure(kWriteLibraryAction, libraryPath, ::access(folder.c_str(), W_OK) != 0 ? errno : EIO);
    return -1;
  }
  DsSourceItemFactory& factory = DsSourceItemFactory::defaultSourceItemFactory();
  ImportReport& report = CurrentImportReport();

  // What the old library holds: every file's record (stack members too)
  // and every stack, each to be carried or named as left out.
  std::unordered_set<fbl::REC_ID> fileRecords;
  for (fbl::REC_ID id : selection->ids()) {
    std::int32_t type = 0;
    if (GetLongFieldInfoInObject(id, kColFileType, type) != 0) {
      report.leftOut(NameThroughHolders(id), "The record cannot be read.");
      continue;
    }
    if (type != kFileTypeFolder) fileRecords.insert(id);
    std::int32_t stackIndex = 0;
    if (type == kFileTypeStackMember && GetLongFieldInfoInObject(id, kColStackIndex, stackIndex) == 0 && stackIndex != 0)
      report.read(ImportThing::stack);
  }
  report.read(ImportThing::file, fileRecords.size());
  std::unordered_set<fbl::REC_ID> met;
  // How many records of this import named each memo so far: each copy's name follows from it.
  std::map<std::string, int> memoNames;

  // The record's author, keywords and memo become the file's comment, where
  // the library keeps comments, so that File Info shows them; a comment
  // the file has already stays, with them after it unless it holds them.
  auto carryComments = [&](fbl::REC_ID id, const std::string& path) {
    std::vector<std::string> lines;
    const std::pair<std::int16_t, const char*> fields[] = {
        {kColAuthor, "ImportCommentAuthor"}, {kColKeywords, "ImportCommentKeywords"}, {kColMemo, nullptr}};
    for (const auto& [column, label] : fields) {
      Str255 value{};
      if (GetStringFieldInfoInObject(id, column, value) != 0 || value[0] == 0) continue;
      std::string line = label ? suite::ui::localizedString(label) : std::string("%1");
      if (const auto at = line.find("%1"); at != std::string::npos) line.replace(at, 2, Str255Text(value));
      lines.push_back(line);
    }
    if (lines.empty()) return;
    std::string comment;
    for (const std::string& l : lines) comment += (comment.empty() ? "" : "\n") + l;
    const std::string had = DsFileComment::spotlightCommentAtPath(path);
    if (had.find(comment) != std::string::npos) return;
    if (!DsFileComment::changeFileSpotlightComment(had.empty() ? comment : had + "\n" + comment, path))
      report.leftOut("The author, keywords and memo of " + path, "They cannot be kept as the file's comment.");
  };

  // One file's item: its path and its copied sound memo.
  auto itemFor = [&](fbl::REC_ID id, const FSSpec& spec) -> DsDBItemPtr {
    met.insert(id);
    // A record that names a folder where a file should be is left out.
    const std::string path = GetFullPathString(spec);
    if (path.empty() || files::isDirectory(path)) {
      report.leftOut(NameThroughHolders(id), "A folder stands where the file should be.");
      return nullptr;
    }
    DsDBItemPtr item = factory.createSourceItemWithPath(path);
    if (!item) {
      report.leftOut(NameThroughHolders(id), "The file cannot be recorded.");
      return nullptr;
    }
    report.carried(ImportThing::file);
    carryComments(id, path);
    Str255 audio{};
    if (GetStringFieldInfoInObject(id, kColAudioName, audio) == 0 && audio[0] != 0) {
      report.read(ImportThing::memo);
      if (auto copied = recordAudeoAnnotation(audio, memoNames[Str255Text(audio)]++)) {
        item->setAudioFile(*copied);
        report.carried(ImportThing::memo);
      } else {
        report.leftOut("The sound memo \"" + Str255Text(audio) + "\" of " + NameThroughHolders(id),
                       "The sound file is not in the old library's sound folder.");
      }
    }
    return item;
  };
  // A record whose file is not where the old library's records put it.
  auto missing = [&](fbl::REC_ID id) {
    met.insert(id);
    report.leftOut(NameThroughHolders(id), "The file is not where the old library says.");
  };

  // Every place is the old library's own: its records and their chain of
  // names, never the volume numbers and folder ids they carry (another
  // machine's, for a library brought over from the old computer).
  Walk folders;
  std::unordered_set<std::string> foldersDone;
  for (fbl::REC_ID record = it.FirstItem(); record != 0; record = it.NextItem()) {
    // Only folders lead anywhere; a file's own record is passed over here.
    std::int32_t type = 0;
    if (GetLongFieldInfoInObject(record, kColFileType, type) != 0 || type != kFileTypeFolder) continue;
    // A folder that is not there: its files are named as left out.
    FSSpec spec{};
    const bool folderThere = GetFileSpecByOldID(record, spec);
    // Two records of one folder give its files once.
    if (!folders.first(record) || (folderThere && !foldersDone.insert(files::normalizePath(spec.path)).second)) continue;

    DsDBItemList list;
    Walk chain;
    chain.first(record);
    std::int32_t next = 0;
    if (GetLongFieldInfoInObject(record, kColNextID, next) != 0) continue;
    for (auto entry = static_cast<fbl::REC_ID>(next); chain.first(entry);) {
      const fbl::REC_ID current = entry;
      entry = GetLongFieldInfoInObject(current, kColNextID, next) == 0 ? static_cast<fbl::REC_ID>(next) : 0;
      std::int32_t kind = 0;
      if (GetLongFieldInfoInObject(current, kColFileType, kind) != 0) continue;  // no record: named above
      FSSpec entrySpec{};
      const bool found = folderThere && GetFileSpecByOldID(current, entrySpec) && !GetFullPathString(entrySpec).empty();
      if (kind == 2) {
        if (!found)
          missing(current);
        else if (DsDBItemPtr item = itemFor(current, entrySpec))
          list.push_back(item);
        continue;
      }
      std::int32_t stackIndex = 0;
      if (kind != kFileTypeStackMember || GetLongFieldInfoInObject(current, kColStackIndex, stackIndex) != 0 ||
          stackIndex == 0)
        continue;
      DsDBItemPtr stack = factory.createStackItem();
      stack->setCurrentIndex(stackIndex - 1);
      if (!found)
        missing(current);
      else if (DsDBItemPtr item = itemFor(current, entrySpec))
        stack->addItem(item);
      Walk members;
      members.first(current);
      std::int32_t member = 0;
      if (GetLongFieldInfoInObject(current, kColStackID, member) == 0) {
        for (auto m = static_cast<fbl::REC_ID>(member); members.first(m);) {
          FSSpec memberSpec{};
          if (!folderThere || !GetFileSpecByOldID(m, memberSpec))
            missing(m);
          else if (DsDBItemPtr item = itemFor(m, memberSpec))
            stack->addItem(item);
          if (GetLongFieldInfoInObject(m, kColStackID, member) != 0) break;
          m = static_cast<fbl::REC_ID>(member);
        }
      }
      list.push_back(stack);
      report.carried(ImportThing::stack);
    }
    if (!list.empty()) writer.writeDataBaseWithItemList(list);
  }
  // Files no folder's chain led to: a broken or circular link cut them off.
  for (fbl::REC_ID id : selection->ids())
    if (fileRecords.count(id) && !met.count(id))
      report.leftOut(NameThroughHolders(id), "No folder's list of files leads to it (a link is broken or comes back on itself).");

  const int closed = writer.closeDataBase();
  // The library database takes its place only whole, and never over one
  // that appeared meanwhile.
  OSErr moved = closed == 0 ? files::moveNoReplace(working, libraryPath) : OSErr(ioErr);
  files::removeAll(runFolder);
  if (moved != noErr) {
    suite::ui::alertFailureOSErr(kWriteLibraryAction, libraryPath, moved);
    return -1;
  }
  return 1;
}

}  // namespace importer
