// The old-database manager: deleting records with what hangs on them,
// unlinking them from their folder's chain, taking files out of stacks,
// and removing annotation records.
#include "apps/importer/core/DsDBManager.h"

#include "apps/importer/core/ImporterUtil.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <unordered_set>

namespace importer {

namespace {

// Link columns are read as signed longs and used as record ids, with 0 for no record.
fbl::REC_ID recordIdOf(fbl::I_Field& field) { return static_cast<fbl::REC_ID>(field.get_Value()->get_Long()); }

// A companion's name is used only when it is one plain file name: a name
// from the database never leads out of the companion's folder.
bool isPlainNameToDelete(const std::string& name) {
  // The name later goes through c_str(), where a NUL would end it early and make it name another
  // item than the one tested here.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

// Unlinks the record first, while its own links can still be read, then empties it if it is a
// folder, then removes its files and annotations, and the record itself last. Returns -1 when the
// record is absent or cannot be reached.
std::int16_t DsDBManager::DeleteARecord(fbl::REC_ID id) {
  DsObjectTable& t = database_.objectTable;
  if (!t.get_RecordExists(id)) return -1;
  RemoveRelationRecord(id);
  DeleteNextLevel(id);
  // The two calls above move the table's current record, so it is set again before the type is
  // read.
  if (!t.GoToRecord(id)) return -1;
  std::int32_t type = t.fileType.get_Value()->get_Long();
  if (type == 2 || type == kFileTypeStackMember) {
    DeleteAttachmentFile(id);
    RemoveAnnotationRecord(id);
  }
  t.DeleteRecord(id);
  t.Flush();
  database_.Flush();
  return 0;
}

// Empties a folder but leaves its own record in place. The list starts with the folder itself, so
// a child that leads back to it is passed over.
void DsDBManager::DeleteNextLevel(fbl::REC_ID folder) {
  std::vector<fbl::REC_ID> open{folder};
  deleteLevel(folder, open);
}

// Works depth first, so a folder's record goes only after its contents. With folder 5 holding
// folder 6 and file 7, and 6 holding file 8, the records go in the order 8, 6, 7.
void DsDBManager::deleteLevel(fbl::REC_ID folder, std::vector<fbl::REC_ID>& open) {
  DsObjectTable& t = database_.objectTable;
  auto key = t.parID.get_Value()->Clone(true);
  key->put_Long(static_cast<std::int32_t>(folder));
  auto found = t.parID.FindValue(*key, nullptr, 0);
  if (!found) return;
  for (fbl::REC_ID child : found->ids()) {
    // A folder that holds itself, or one being emptied further up, is not
    // entered again (a damaged library may hold such circles).
    if (std::find(open.begin(), open.end(), child) != open.end()) continue;
    if (!t.GoToRecord(child)) return;
    if (t.fileType.get_Value()->get_Long() == kFileTypeFolder) {
      // The list holds just the path from the starting folder down to here, such as 5, 6 while 6
      // is being emptied, so the pop must match the push.
      open.push_back(child);
      deleteLevel(child, open);
      open.pop_back();
    } else {
      // Both calls need the record still there: the first reads the companion names from it.
      DeleteAttachmentFile(child);
      RemoveAnnotationRecord(child);
    }
    // Deletion goes by id, because the recursion and the calls above may have left the table on
    // another record.
    t.DeleteRecord(child);
    t.Flush();
  }
}

// Takes a file out of the chain that nextID forms. With 3 to 4 to 5, removing 4 clears its link,
// finds 3 as the record pointing at 4, and points 3 at 5. Folders are left as they are and give 0.
std::int16_t DsDBManager::RemoveRelationRecord(fbl::REC_ID id) {
  DsObjectTable& t = database_.objectTable;
  if (!t.GoToRecord(id)) return -1;
  std::int32_t type = t.fileType.get_Value()->get_Long();
  if (type == kFileTypeFolder) return 0;
  // Kept before the link is cleared, since the predecessor needs it below.
  std::int32_t successor = t.nextID.get_Value()->get_Long();
  t.nextID.get_Value(fbl::forUpdate)->put_Long(0);
  t.UpdateRecord(0);
  t.Flush();
  fbl::REC_ID predecessor = SearchRecordinObjectByField(kColNextID, static_cast<std::int32_t>(id));
  if (predecessor == 0 || !t.GoToRecord(predecessor)) return -1;
  t.nextID.get_Value(fbl::forUpdate)->put_Long(successor);
  t.UpdateRecord(0);
  t.Flush();
  // The type was read at the start; by now the table stands on the predecessor.
  if (type == kFileTypeStackMember) DB_UnStackOneFile(id);
  return 0;
}

// Stack members are linked through stackID, and the first has stackIndex 1, the others 0. Taking
// 11 out of 10, 11, 12 leaves 10 pointing at 12, and the record taken out becomes type 2 with no
// stack link.
std::int16_t DsDBManager::DB_UnStackOneFile(fbl::REC_ID id) {
  DsObjectTable& t = database_.objectTable;
  if (id == 0 || !t.get_RecordExists(id)) return 0;
  // Asked before the link is cleared, while the record is still joined to its stack.
  fbl::REC_ID first = GetFirstStackID(id);
  if (!t.GoToRecord(id)) return 0;
  fbl::REC_ID successor = recordIdOf(t.stackID);
  t.stackID.get_Value(fbl::forUpdate)->put_Long(0);
  t.stackIndex.get_Value(fbl::forUpdate)->put_Long(0);
  t.fileType.get_Value(fbl::forUpdate)->put_Long(2);
  t.UpdateRecord(0);
  t.Flush();
  // The member that pointed at this record takes over its successor; a successor of 0 makes it the
  // last one.
  fbl::REC_ID predecessor = SearchRecordinObjectByField(kColStackID, static_cast<std::int32_t>(id));
  if (predecessor != 0) {
    if (!t.GoToRecord(predecessor)) return -1;
    t.stackID.get_Value(fbl::forUpdate)->put_Long(static_cast<std::int32_t>(successor));
    t.stackIndex.get_Value(fbl::forUpdate)->put_Long(0);
    t.UpdateRecord(0);
    t.Flush();
  }
  // Number the members left from the first; a chain that comes back on
  // itself is walked once.
  std::unordered_set<fbl::REC_ID> seen{id};
  // When the first member is the one leaving, numbering starts at the one after it.
  fbl::REC_ID member = first == id ? successor : first;
  // Since id is already in the set, a link back to the removed record ends the walk too.
  for (int index = 1; member != 0 && seen.insert(member).second; ++index) {
    if (!t.GoToRecord(member)) return -1;
    fbl::REC_ID next = recordIdOf(t.stackID);
    if (index == 1 && next != 0) {
      t.stackIndex.get_Value(fbl::forUpdate)->put_Long(1);
    } else if (index == 1) {
      // A single member left is no stack any more: taking 11 out of 10, 11 turns 10 back into type
      // 2 with index 0.
      t.stackIndex.get_Value(fbl::forUpdate)->put_Long(0);
      t.fileType.get_Value(fbl::forUpdate)->put_Long(2);
    } else {
      t.stackIndex.get_Value(fbl::forUpdate)->put_Long(0);
    }
    t.UpdateRecord(0);
    t.Flush();
    member = next;
  }
  t.UpdateRecord(0);
  t.Flush();
  return 0;
}

// The names are not cleared in the record, so this suits a record that is about to be deleted, as
// in both callers here. Failures are passed over, and the caller is not told.
void DsDBManager::DeleteAttachmentFile(fbl::REC_ID id) {
  DsObjectTable& t = database_.objectTable;
  if (!t.GoToRecord(id)) return;
  struct Companion {
    fbl::I_Field& field;
    FSSpec (*folder)();
  };
  // The thumbnail's folder is the version 8 data folder.
  const Companion companions[] = {{t.ocrFileName, GetOCRResultTempFolder},
                                  {t.audioName, GetDs8SoundTempFolder},
                                  {t.thumbnailName, GetDs8DataTempFolder}};
  // All names are copied out of the record before the first file is touched.
  std::vector<std::pair<std::string, FSSpec (*)()>> names;
  for (const Companion& c : companions) {
    Str255 text;
    StringToStr255(c.field.get_Value()->get_String(-1), text);
    names.emplace_back(Str255Text(text), c.folder);
  }
  for (const auto& [name, folderOf] : names) {
    // A record without this companion has an empty name and drops out here, before the folder is
    // asked for.
    if (!isPlainNameToDelete(name)) continue;
    FSSpec folder = folderOf();
    long dirID = 0;
    if (!GetFolderID(folder, dirID)) continue;
    FSSpec item{};
    if (GetSubSpecByName(folder, item, name.c_str()) != noErr) continue;
    // A file, or an empty folder; never what is inside a folder.
    if (::unlink(item.path) != 0) ::rmdir(item.path);
  }
}

// Collects the matching ids first and deletes afterwards, so the search result is not walked while
// the table changes. Returns -1 when there is nothing to remove.
std::int16_t DsDBManager::RemoveAnnotationRecord(fbl::REC_ID fileID) {
  // The item size must match the 32-bit ids that are added and fetched.
  LArray list(sizeof(std::uint32_t));
  SearchRecorArrayInAnnoByField(1, static_cast<std::int32_t>(fileID), &list);
  if (list.GetCount() == 0) return -1;
  DsAnnoTable& a = database_.annoTable;
  // LArray counts from 1, so the last index equals the count.
  for (LArray::ArrayIndexT i = 1; i <= list.GetCount(); ++i) {
    std::uint32_t id = 0;
    list.FetchItemAt(i, &id);
    if (!a.GoToRecord(id)) continue;
    a.DeleteRecord(id);
    a.UpdateRecord(0);
    a.Flush();
  }
  return 0;
}

// Appends matching record ids to the list without emptying it first. False means no such column,
// no list, a column type that cannot be searched here, or no match.
bool DsDBManager::SearchRecorArrayInAnnoByField(std::int32_t column, std::int32_t value, LArray* list) {
  fbl::I_Field* field = database_.annoTable.get_Field(static_cast<std::uint32_t>(column));
  if (!field || !list) return false;
  auto key = field->get_Value()->Clone(true);
  // The key is filled according to the column's type: -1 becomes 4294967295 for an unsigned column
  // and true for a boolean one.
  switch (field->get_Type()) {
    case fbl::EFieldType::kLong: key->put_Long(value); break;
    case fbl::EFieldType::kULong: key->put_ULong(static_cast<std::uint32_t>(value)); break;
    case fbl::EFieldType::kBoolean: key->put_Boolean(value != 0); break;
    default: return false;
  }
  auto found = field->FindValue(*key, nullptr, 0);
  if (!found || found->get_Count() == 0) return false;
  for (fbl::REC_ID id : found->ids()) {
    std::uint32_t item = id;
    list->AddItem(&item);
  }
  return true;
}

// True means that annotations were found for the file, even if some of them could not be reached
// and were skipped.
bool DsDBManager::DeleteFileAnnotationsInDB(std::int32_t fileID) {
  DsAnnoTable& a = database_.annoTable;
  auto key = a.fileRecID.get_Value()->Clone(true);
  key->put_Long(fileID);
  auto found = a.fileRecID.FindValue(*key, nullptr, 0);
  if (!found || found->get_Count() == 0) return false;
  for (fbl::REC_ID id : found->ids()) {
    if (!a.GoToRecord(id)) continue;
    a.fileRecID.get_Value(fbl::forUpdate)->put_Long(0);
    a.DeleteRecord(id);
    a.Flush();
  }
  return true;
}

// With onePageOnly at 0 the page is ignored and annotations on all pages go. The result tells
// whether the file has annotations, not whether one was deleted: with notes on pages 1 and 3,
// asking for page 2 deletes nothing and returns true.
bool DsDBManager::DeleteFileAnnotationsInDB(std::int32_t fileID, std::uint8_t onePageOnly, std::int16_t page) {
  DsAnnoTable& a = database_.annoTable;
  auto key = a.fileRecID.get_Value()->Clone(true);
  key->put_Long(fileID);
  auto found = a.fileRecID.FindValue(*key, nullptr, 0);
  if (!found || found->get_Count() == 0) return false;
  for (fbl::REC_ID id : found->ids()) {
    if (!a.GoToRecord(id)) continue;
    if (onePageOnly && a.filePage.get_Value()->get_Long() != page) continue;
    a.DeleteRecord(id);
    a.Flush();
  }
  return true;
}

// A file without a record gives id 0 and returns false before the annotation table is searched.
bool DsDBManager::DeleteAllAnnotationsInFile(const FSSpec& file) {
  fbl::REC_ID id = SearchRecordInObject(file);
  return id != 0 && DeleteFileAnnotationsInDB(static_cast<std::int32_t>(id));
}

bool DsDBManager::DeleteAllAnnotationsInFile(const FSSpec& file, std::uint8_t onePageOnly, std::int16_t page) {
  fbl::REC_ID id = SearchRecordInObject(file);
  return id != 0 && DeleteFileAnnotationsInDB(static_cast<std::int32_t>(id), onePageOnly, page);
}

}  // namespace importer
