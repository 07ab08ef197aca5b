// The old folder tree into the library database: folder by folder, the
// files and stacks of the old chain in their order, each file's sound memo
// copied into the library's sound folder.
#include "apps/importer/core/DsDBManager.h"

#include "apps/importer/core/ImporterUtil.h"
#include "apps/importer/import/ExportToLibrary.h"
#include "platform/files/Files.h"

#include <unistd.h>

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

// Where the new library database is written before it takes its place, so
// that an interrupted run leaves no half library behind.
std::string workingCopyPath(const std::string& libraryPath) {
  return libraryPath + ".import-" + std::to_string(::getpid());
}

}  // namespace

int DsDBManager::ImportUBDatabaseToDs9(const std::string& libraryPath) {
  if (!IsOpen()) return 0;
  auto selection = database_.objectTable.SelectAllRecords();
  if (!selection || selection->get_IsEmpty()) return 0;
  fbl::SetIterator it(*selection);
  if (!it.HasItems()) return 0;

  const std::string folder = files::parentPath(libraryPath);
  if (files::makeFolders(folder, 0755) != noErr) return -1;
  const std::string working = workingCopyPath(libraryPath);
  files::removeAll(working);
  Ds9DBManager& writer = Ds9DBManager::defaultDBManager();
  if (writer.createDatabase(working) != 0) {
    writer.closeDataBase();
    files::removeAll(working);
    return -1;
  }
  DsSourceItemFactory& factory = DsSourceItemFactory::defaultSourceItemFactory();

  // One file's item: its path and its copied sound memo.
  auto itemFor = [&](fbl::REC_ID id, const FSSpec& spec) -> DsDBItemPtr {
    // A record that names a folder where a file should be is left out.
    const std::string path = GetFullPathString(spec);
    if (path.empty() || files::isDirectory(path)) return nullptr;
    DsDBItemPtr item = factory.createSourceItemWithPath(path);
    if (!item) return nullptr;
    Str255 audio{};
    if (GetStringFieldInfoInObject(id, kColAudioName, audio) == 0)
      if (auto copied = recordAudeoAnnotation(audio)) item->setAudioFile(*copied);
    return item;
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
    FSSpec spec{};
    if (!GetFileSpecByOldID(record, spec)) continue;
    // Two records of one folder give its files once.
    if (!folders.first(record) || !foldersDone.insert(files::normalizePath(spec.path)).second) continue;

    DsDBItemList list;
    Walk chain;
    chain.first(record);
    std::int32_t next = 0;
    if (GetLongFieldInfoInObject(record, kColNextID, next) != 0) continue;
    for (auto entry = static_cast<fbl::REC_ID>(next); chain.first(entry);) {
      const fbl::REC_ID current = entry;
      entry = GetLongFieldInfoInObject(current, kColNextID, next) == 0 ? static_cast<fbl::REC_ID>(next) : 0;
      FSSpec entrySpec{};
      if (!GetFileSpecByOldID(current, entrySpec) || GetFullPathString(entrySpec).empty()) continue;
      std::int32_t kind = 0;
      if (GetLongFieldInfoInObject(current, kColFileType, kind) != 0) continue;
      if (kind == 2) {
        if (DsDBItemPtr item = itemFor(current, entrySpec)) list.push_back(item);
        continue;
      }
      std::int32_t stackIndex = 0;
      if (kind != kFileTypeStackMember || GetLongFieldInfoInObject(current, kColStackIndex, stackIndex) != 0 ||
          stackIndex == 0)
        continue;
      DsDBItemPtr stack = factory.createStackItem();
      stack->setCurrentIndex(stackIndex - 1);
      if (DsDBItemPtr item = itemFor(current, entrySpec)) stack->addItem(item);
      Walk members;
      members.first(current);
      std::int32_t member = 0;
      if (GetLongFieldInfoInObject(current, kColStackID, member) == 0) {
        for (auto m = static_cast<fbl::REC_ID>(member); members.first(m);) {
          FSSpec memberSpec{};
          if (GetFileSpecByOldID(m, memberSpec))
            if (DsDBItemPtr item = itemFor(m, memberSpec)) stack->addItem(item);
          if (GetLongFieldInfoInObject(m, kColStackID, member) != 0) break;
          m = static_cast<fbl::REC_ID>(member);
        }
      }
      list.push_back(stack);
    }
    if (!list.empty()) writer.writeDataBaseWithItemList(list);
  }

  const int closed = writer.closeDataBase();
  // The library database takes its place only whole, and never over one
  // that appeared meanwhile.
  OSErr moved = closed == 0 ? files::moveNoReplace(working, libraryPath) : OSErr(ioErr);
  if (moved != noErr) {
    files::removeAll(working);
    return -1;
  }
  return 1;
}

}  // namespace importer
