// Stamps and annotations between the old database and memory: reading,
// creating and rewriting records, carrying a file's annotations and their
// stamps over, and the complete annotation set of a file.
#include "apps/importer/core/DsDBManager.h"

#include "apps/importer/core/ImporterUtil.h"
#include "libs/zelcore/QxFile.h"
#include "platform/files/Catalog.h"
#include "platform/files/Files.h"

#include <cstring>

namespace importer {

namespace files = suite::files;

namespace {

// What the annotation readers return when the record does not exist, cannot be reached or has
// nowhere to go; a record that was read gives 1. Callers compare with 1, so both values belong to
// the contract.
constexpr std::int16_t kAnnoMissing = 255;

// The cast keeps only the low bits that fit T, without a range check. A stored 65535 stays 65535
// as uint16_t but becomes -1 as int16_t, so T has to match the signedness of the member being
// filled.
template <class T>
T narrow(fbl::I_Field& f) {
  return static_cast<T>(f.get_Value()->get_Long());
}

// An empty field gives nullopt, not an empty vector, so callers can tell "no data" from data.
HandleBytes readBlob(fbl::VDK_BLOB& field) {
  const std::uint32_t size = field.get_DataSize();
  if (size == 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(size);
  // ReadData's result becomes the final length, so a short read leaves no zero bytes at the end.
  bytes.resize(field.ReadData(bytes.data(), size));
  return bytes;
}

// Finds records by value through a clone of the field's own value object, so the key has the
// field's type and the current record's value is not overwritten. A search without a hit gives an
// empty vector, never a null.
std::vector<fbl::REC_ID> recordsWhere(fbl::I_Field& field, std::int32_t value) {
  auto key = field.get_Value()->Clone(true);
  key->put_Long(value);
  auto found = field.FindValue(*key, nullptr, 0);
  if (!found || found->get_IsEmpty()) return {};
  return found->ids();
}

// The first byte of a counted string is its length and the text starts at the second. The length
// is held to max before the copy: a count of 70 with a max of 63 passes on 63 bytes. The text goes
// on as a C string, so a zero byte inside it would end it early.
void putName(fbl::I_Field& field, int access, const unsigned char* counted, std::size_t max) {
  const std::size_t n = std::min<std::size_t>(counted[0], max);
  field.get_Value(access)->put_String(std::string(reinterpret_cast<const char*>(counted + 1), n).c_str());
}

// Resets what identifies a stamp and what it carries. The name, scale and text settings keep their
// earlier values, so after a failed read only the return value and these members mean anything.
void clearStamp(DsStampInfo* info) {
  info->stampKind = 0;
  info->location = StampLocation{};
  info->stampData.reset();
  info->picture.reset();
  info->mask.reset();
}

}  // namespace

// ---- old annotations ----

namespace {

// One annotation record of either version's table (their fields share names).
template <class Table>
UBAnnoInfo readAnnotation(Table& t, std::uint8_t multiPage) {
  // The template relies on both tables naming their fields alike; a column added here must exist
  // in both. The record must already be the current one, because the fields are read from wherever
  // the table stands.
  UBAnnoInfo a;
  a.fileRecID = narrow<std::uint32_t>(t.fileRecID);
  a.filePage = multiPage ? 1 : 0;  // the page column is not read: version 7 has none
  a.annoIndex = narrow<std::uint32_t>(t.annoIndex);
  a.annoKind = narrow<std::uint16_t>(t.annoKind);
  a.annoScale = narrow<std::int16_t>(t.annoScale);
  a.frameTop = narrow<std::int16_t>(t.frameTop);
  a.frameLeft = narrow<std::int16_t>(t.frameLeft);
  a.frameBottom = narrow<std::int16_t>(t.frameBottom);
  a.frameRight = narrow<std::int16_t>(t.frameRight);
  a.annoColorR = narrow<std::uint16_t>(t.annoColorR);
  a.annoColorG = narrow<std::uint16_t>(t.annoColorG);
  a.annoColorB = narrow<std::uint16_t>(t.annoColorB);
  a.size = narrow<std::int16_t>(t.size);
  a.style = narrow<std::int16_t>(t.style);
  a.textFont = narrow<std::int16_t>(t.textFont);
  a.textColorR = narrow<std::uint16_t>(t.textColorR);
  a.textColorG = narrow<std::uint16_t>(t.textColorG);
  a.textColorB = narrow<std::uint16_t>(t.textColorB);
  a.textFace = narrow<std::uint8_t>(t.textFace);
  a.stamp = narrow<std::uint32_t>(t.stamp);
  a.data = readBlob(t.data);
  return a;
}

}  // namespace

// Reads from the version 7 table when one is in use and from the current database otherwise. The
// record's existence is tested before moving to it, and info is assigned only after both succeed,
// so a failure leaves the caller's struct as it was.
std::int16_t DsDBManager::GetOneOldAnnotation(std::int32_t id, UBAnnoInfo* info, std::uint8_t multiPage) {
  const auto rec = static_cast<fbl::REC_ID>(id);
  if (!info) return kAnnoMissing;
  if (UsesDs7()) {
    Ds7AnnoTable& t = ds7_->annoTable;
    if (!t.get_RecordExists(rec) || !t.GoToRecord(rec)) return kAnnoMissing;
    *info = readAnnotation(t, multiPage);
    return 1;
  }
  DsAnnoTable& t = database_.annoTable;
  if (!t.get_RecordExists(rec) || !t.GoToRecord(rec)) return kAnnoMissing;
  *info = readAnnotation(t, multiPage);
  return 1;
}

// Returns null when the database is closed or no record names the file. A record that cannot be
// read is dropped without failing the rest, so a list that is not null can still be empty.
std::unique_ptr<AnnoList> DsDBManager::GetFileAnnotationsInOldDB(std::int32_t fileID, std::uint8_t multiPage) {
  if (!IsOpen()) return nullptr;
  // The two tables are different types; the cast to the base field class gives both branches of
  // the conditional one common reference type.
  const std::vector<fbl::REC_ID> ids =
      recordsWhere(UsesDs7() ? static_cast<fbl::I_Field&>(ds7_->annoTable.fileRecID) : database_.annoTable.fileRecID, fileID);
  if (ids.empty()) return nullptr;
  auto list = std::make_unique<AnnoList>();
  for (fbl::REC_ID id : ids) {
    // Record number 0 stands for "no record" throughout this class.
    if (id == 0) continue;
    UBAnnoInfo item;
    if (GetOneOldAnnotation(static_cast<std::int32_t>(id), &item, multiPage) == 1) list->push_back(std::move(item));
  }
  return list;
}

void DsDBManager::DoMergeAnnoToFile(const std::vector<MergeFile>* files) {
  if (!files) return;
  for (const MergeFile& f : *files) {
    // One page is assumed unless the file is a TIFF, the only type asked for its page count. Only
    // a count above 1 sets the multi-page flag, which puts the annotations on page 1 instead of
    // page 0.
    std::uint16_t pages = 1;
    // A copy, because the vector is const and the page count call takes a pointer to a spec it
    // could change.
    FSSpec file = f.file;
    if (GetFileType(file) == Code("TIFF")) qxGetFilePageNum(&file, &pages);
    // Read and let go: the lists were never put anywhere.
    GetFileAnnotationsInOldDB(static_cast<std::int32_t>(f.oldRecord), pages > 1 ? 1 : 0);
  }
}

// Adds one record and changes its argument: the stamp number is cleared for kinds that do not use
// it. Callers that need their annotation unchanged pass a copy, as SetFileAnnotationsInDB does.
void DsDBManager::CreateAnnotation(std::int32_t fileID, UBAnnoInfo* info) {
  if (!info || !IsOpen()) return;
  DsAnnoTable& t = database_.annoTable;
  constexpr int kAdd = fbl::forAdd;
  // Every value below is put into the record being added, selected by kAdd, and not into the
  // current record. Nothing is stored until AddRecord, so all fields have to be put before it.
  t.SetBlank(kAdd);
  t.fileRecID.get_Value(kAdd)->put_Long(fileID);
  t.filePage.get_Value(kAdd)->put_Long(info->filePage);
  t.annoIndex.get_Value(kAdd)->put_Long(static_cast<std::int32_t>(info->annoIndex));
  t.annoKind.get_Value(kAdd)->put_Long(info->annoKind);
  t.annoScale.get_Value(kAdd)->put_Long(info->annoScale);
  t.frameTop.get_Value(kAdd)->put_Long(info->frameTop);
  t.frameLeft.get_Value(kAdd)->put_Long(info->frameLeft);
  t.frameBottom.get_Value(kAdd)->put_Long(info->frameBottom);
  t.frameRight.get_Value(kAdd)->put_Long(info->frameRight);
  t.annoColorR.get_Value(kAdd)->put_Long(info->annoColorR);
  t.annoColorG.get_Value(kAdd)->put_Long(info->annoColorG);
  t.annoColorB.get_Value(kAdd)->put_Long(info->annoColorB);
  t.size.get_Value(kAdd)->put_Long(info->size);
  t.style.get_Value(kAdd)->put_Long(info->style);
  t.textFont.get_Value(kAdd)->put_Long(info->textFont);
  t.textColorR.get_Value(kAdd)->put_Long(info->textColorR);
  t.textColorG.get_Value(kAdd)->put_Long(info->textColorG);
  t.textColorB.get_Value(kAdd)->put_Long(info->textColorB);
  t.textFace.get_Value(kAdd)->put_Long(info->textFace);
  // Only texts (11: vertical) and stamps keep a value here.
  if (info->annoKind != kAnnoText && info->annoKind != kAnnoStamp) info->stamp = 0;
  t.stamp.get_Value(kAdd)->put_Long(static_cast<std::int32_t>(info->stamp));
  // The blob is blanked first and written only when there are bytes, so missing data and an empty
  // vector are stored alike, and both read back as nullopt.
  t.data.SetBlank(kAdd);
  if (info->data && !info->data->empty())
    t.data.WriteData(info->data->data(), static_cast<std::uint32_t>(info->data->size()));
  t.AddRecord();
  t.Flush();
}

// Replaces the file's whole set: the old records are deleted, then one is added for each item in
// list order. A null list means "leave as is" and succeeds without touching anything, while an
// empty list removes everything.
bool DsDBManager::SetFileAnnotationsInDB(std::int32_t fileID, const AnnoList* list) {
  if (!list) return true;
  DeleteFileAnnotationsInDB(fileID);
  for (const UBAnnoInfo& item : *list) {
    // CreateAnnotation may clear the stamp number, so it gets a copy and the caller's const list
    // stays as it is.
    UBAnnoInfo copy = item;
    CreateAnnotation(fileID, &copy);
  }
  return true;
}

// Null is an error here, unlike in SetFileAnnotationsInDB. An empty list deletes the file's
// annotations; a list with items needs a file that already has an object record, since none is
// created here and the call returns false without one.
bool DsDBManager::SetAnnotationsInFile(const FSSpec& file, const AnnoList* list) {
  if (!list) return false;
  if (list->empty()) {
    DeleteAllAnnotationsInFile(file);
    return true;
  }
  const fbl::REC_ID record = SearchRecordInObject(file);
  if (record == 0) return false;
  return SetFileAnnotationsInDB(static_cast<std::int32_t>(record), list);
}

// ---- stamps ----

namespace {

// One stamp record of either version's table (their fields share names).
template <class Table>
DsStampInfo readStamp(Table& t) {
  // As with annotations, the table must stand on the wanted record. The picture and mask are not
  // filled here; GetOneStamp adds them when asked.
  DsStampInfo s;
  s.stampKind = narrow<std::uint16_t>(t.stampKind);
  StringToStr255(t.stampName.get_Value()->get_String(-1), s.stampName);
  s.isPrefab = t.isPrefab.get_Value()->get_Boolean() ? 1 : 0;
  s.stampScale = narrow<std::int16_t>(t.stampScale);
  s.location.vRefNum = narrow<std::int16_t>(t.imageRefNum);
  s.location.parID = t.imageParID.get_Value()->get_Long();
  Str255 spec{};
  StringToStr255(t.specName.get_Value()->get_String(-1), spec);
  // A damaged database may hold more than the field's 63 bytes: cut at a character.
  std::string specText = Str255Text(spec);
  // The loop steps back while the first byte left out is a UTF-8 continuation byte, 10xxxxxx. With
  // 64 bytes whose last two form one character, n starts at 63, byte 63 is a continuation byte, n
  // becomes 62 and the whole character is dropped, not half of it.
  std::size_t n = std::min(specText.size(), kStr63Max);
  while (n > 0 && n < specText.size() && (static_cast<unsigned char>(specText[n]) & 0xC0) == 0x80) --n;
  // A counted name: length first, then the bytes, with no terminating zero. Readers must go by the
  // length.
  s.location.name[0] = static_cast<unsigned char>(n);
  std::memcpy(s.location.name + 1, specText.data(), n);
  s.textFont = narrow<std::int16_t>(t.textFont);
  s.textSize = narrow<std::int16_t>(t.textSize);
  s.textColorR = narrow<std::uint16_t>(t.textColorR);
  s.textColorG = narrow<std::uint16_t>(t.textColorG);
  s.textColorB = narrow<std::uint16_t>(t.textColorB);
  s.textFace = narrow<std::uint8_t>(t.textFace);
  // A text stamp always has its bytes, possibly none.
  if (IsTextStamp(s.stampKind)) s.stampData = readBlob(t.stampData).value_or(std::vector<std::uint8_t>{});
  return s;
}

}  // namespace

// Without a version 7 database the stamp comes from the current one, with no picture loaded. A
// record that cannot be read clears info through clearStamp and gives false.
bool DsDBManager::GetOneOldStamp(fbl::REC_ID id, DsStampInfo* info) {
  if (!info) return false;
  if (!UsesDs7()) return GetOneStamp(id, info, false);
  Ds7StampTable& t = ds7_->stampTable;
  if (!t.get_RecordExists(id) || !t.GoToRecord(id)) {
    clearStamp(info);
    return false;
  }
  *info = readStamp(t);
  return true;
}

// The picture is loaded only for picture stamps and only on request, because it comes from a file
// in a folder and not from the record.
bool DsDBManager::GetOneStamp(fbl::REC_ID id, DsStampInfo* info, bool loadPicture) {
  if (!info) return false;
  DsStampTable& t = database_.stampTable;
  if (!IsOpen() || !t.get_RecordExists(id) || !t.GoToRecord(id)) {
    clearStamp(info);
    return false;
  }
  // Built in a local and moved over at the end, so info is replaced as a whole and keeps nothing
  // from an earlier stamp.
  DsStampInfo s = readStamp(t);
  if (IsPictureStamp(s.stampKind) && loadPicture)
    LoadStampImageFromTempFolder(s.picture, s.isPrefab != 0, s.mask, s.stampName);
  *info = std::move(s);
  return true;
}

// Returns the new record's number, or 0 when the database is closed. The fields are adjusted on a
// copy; the text bytes and the picture are taken from the caller's stamp itself.
fbl::REC_ID DsDBManager::CreateOneStampToDB(const DsStampInfo& stamp, bool copyPicture) {
  if (!IsOpen()) return 0;
  DsStampInfo copy = stamp.CopyFields();
  DsStampTable& t = database_.stampTable;
  constexpr int kAdd = fbl::forAdd;
  t.SetBlank(kAdd);
  t.stampKind.get_Value(kAdd)->put_Long(copy.stampKind);
  putName(t.stampName, kAdd, copy.stampName, 255);
  t.isPrefab.get_Value(kAdd)->put_Boolean(copy.isPrefab != 0);
  t.stampScale.get_Value(kAdd)->put_Long(copy.stampScale);
  t.stampData.SetBlank(kAdd);
  // Each kind stores only its own half: a picture stamp has its text settings zeroed, a text stamp
  // loses its file location. A stamp of neither kind keeps both as given.
  if (IsPictureStamp(copy.stampKind)) {
    copy.textFont = copy.textSize = 0;
    copy.textColorR = copy.textColorG = copy.textColorB = 0;
    copy.textFace = 0;
    // Callers that have already put the picture file in place pass false, as ImportStampRec does,
    // and no second copy is made.
    if (stamp.picture && copyPicture) CopyStampImageToTempFolder(stamp);
  } else if (IsTextStamp(copy.stampKind)) {
    copy.location = StampLocation{};
    if (stamp.stampData && !stamp.stampData->empty())
      t.stampData.WriteData(stamp.stampData->data(), static_cast<std::uint32_t>(stamp.stampData->size()));
  }
  t.imageRefNum.get_Value(kAdd)->put_Long(copy.location.vRefNum);
  t.imageParID.get_Value(kAdd)->put_Long(copy.location.parID);
  putName(t.specName, kAdd, copy.location.name, kStr63Max);
  // The picture file's catalog name, when there is such a file.
  HFSUniStr255 name;
  // Name and hint start empty and are emptied again if any step of the lookup fails, since a
  // failing call may have filled them partly. The stamp record is then still added, just without a
  // catalog name.
  unsigned long hint = 0;
  const std::string locationName(reinterpret_cast<const char*>(copy.location.name + 1),
                                 std::min<std::size_t>(copy.location.name[0], kStr63Max));
  // The tests run from left to right and stop at the first failure: an empty name, as a text stamp
  // has after its location was blanked, or one with a slash never reaches the file system.
  FSSpec file{};
  FSRef ref{};
  if (locationName.empty() || locationName.find('/') != std::string::npos ||
      FSMakeFSSpec(copy.location.vRefNum, copy.location.parID, locationName.c_str(), &file) != noErr ||
      FSPathMakeRef(file.path, &ref, nullptr) != noErr || GetObjectName(&ref, &name, &hint) != noErr) {
    name = HFSUniStr255{};
    hint = 0;
  }
  t.imageName.get_Value(kAdd)->put_Units(UnitsOf(name));
  t.nameEncoding.get_Value(kAdd)->put_Long(static_cast<std::int32_t>(hint));
  t.nameLength.get_Value(kAdd)->put_Long(name.length);
  t.textFont.get_Value(kAdd)->put_Long(copy.textFont);
  t.textSize.get_Value(kAdd)->put_Long(copy.textSize);
  t.textColorR.get_Value(kAdd)->put_Long(copy.textColorR);
  t.textColorG.get_Value(kAdd)->put_Long(copy.textColorG);
  t.textColorB.get_Value(kAdd)->put_Long(copy.textColorB);
  t.textFace.get_Value(kAdd)->put_Long(copy.textFace);
  const fbl::REC_ID id = t.AddRecord();
  t.Flush();
  return id;
}

// Rewrites an existing record in place, so its number and the annotations that refer to it stay
// valid. Gives 0 on success and -1 when the database is closed or the record is not there.
std::int32_t DsDBManager::ResetOneStamp(fbl::REC_ID id, const DsStampInfo& stamp) {
  DsStampTable& t = database_.stampTable;
  if (!IsOpen() || !t.get_RecordExists(id) || !t.GoToRecord(id)) return -1;
  DsStampInfo copy = stamp.CopyFields();
  // With kUpd the values go to the current record, which GoToRecord above has selected;
  // UpdateRecord then stores them.
  constexpr int kUpd = fbl::forUpdate;
  putName(t.stampName, kUpd, copy.stampName, 255);
  t.stampKind.get_Value(kUpd)->put_Long(copy.stampKind);
  t.stampScale.get_Value(kUpd)->put_Long(copy.stampScale);
  // Blanked for every kind, so a stamp that changes from text to picture does not keep its old
  // bytes.
  t.stampData.SetBlank(kUpd);
  if (copy.stampKind == kStampText) {
    copy.location = StampLocation{};
    if (stamp.stampData && !stamp.stampData->empty())
      t.stampData.WriteData(stamp.stampData->data(), static_cast<std::uint32_t>(stamp.stampData->size()));
  } else if (copy.stampKind == kStampPicture) {
    copy.textFont = copy.textSize = 0;
    copy.textColorR = copy.textColorG = copy.textColorB = 0;
    copy.textFace = 0;
    if (stamp.picture) CopyStampImageToTempFolder(stamp);
  }
  t.imageRefNum.get_Value(kUpd)->put_Long(copy.location.vRefNum);
  t.imageParID.get_Value(kUpd)->put_Long(copy.location.parID);
  putName(t.specName, kUpd, copy.location.name, kStr63Max);
  // A prefab stamp is not looked up on disk; its encoding and name length are simply 0. The others
  // go through the same lookup as in CreateOneStampToDB.
  if (copy.isPrefab) {
    t.nameEncoding.get_Value(kUpd)->put_Long(0);
    t.nameLength.get_Value(kUpd)->put_Long(0);
  } else {
    HFSUniStr255 name;
    unsigned long hint = 0;
    const std::string locationName(reinterpret_cast<const char*>(copy.location.name + 1),
                                   std::min<std::size_t>(copy.location.name[0], kStr63Max));
    FSSpec file{};
    FSRef ref{};
    if (locationName.empty() || locationName.find('/') != std::string::npos ||
        FSMakeFSSpec(copy.location.vRefNum, copy.location.parID, locationName.c_str(), &file) != noErr ||
        FSPathMakeRef(file.path, &ref, nullptr) != noErr || GetObjectName(&ref, &name, &hint) != noErr) {
      name = HFSUniStr255{};
      hint = 0;
    }
    t.imageName.get_Value(kUpd)->put_Units(UnitsOf(name));
    t.nameEncoding.get_Value(kUpd)->put_Long(static_cast<std::int32_t>(hint));
    t.nameLength.get_Value(kUpd)->put_Long(name.length);
  }
  t.textFont.get_Value(kUpd)->put_Long(copy.textFont);
  t.textSize.get_Value(kUpd)->put_Long(copy.textSize);
  t.textColorR.get_Value(kUpd)->put_Long(copy.textColorR);
  t.textColorG.get_Value(kUpd)->put_Long(copy.textColorG);
  t.textColorB.get_Value(kUpd)->put_Long(copy.textColorB);
  t.textFace.get_Value(kUpd)->put_Long(copy.textFace);
  t.UpdateRecord();
  t.Flush();
  return 0;
}

// Carries one picture stamp over and returns its new number. Gives 0 for a stamp that cannot be
// read, for a text stamp and when the picture file cannot be copied.
fbl::REC_ID DsDBManager::ImportStampRec(fbl::REC_ID oldID) {
  DsStampInfo stamp;
  if (!GetOneOldStamp(oldID, &stamp) || IsTextStamp(stamp.stampKind)) return 0;
  stamp.stampKind = kStampPictureCarried;
  FSSpec copied{};
  if (!CopyDs7UBStampToDs(stamp.stampName, copied)) return 0;
  // The record must name the file as it was actually copied, so the name comes from the resulting
  // path and not from the old record.
  SetStr255(stamp.stampName, files::fileName(copied.path));
  return CreateOneStampToDB(stamp, false);
}

// Copies a file's annotations to its new record and swaps old stamp numbers for new ones. No old
// annotations counts as success, and whatever the new record has is then left alone.
bool DsDBManager::ImportAnnotationRec(std::int32_t oldFile, std::int32_t newFile, StampMap* map,
                                      std::uint8_t multiPage) {
  auto list = GetFileAnnotationsInOldDB(oldFile, multiPage);
  if (!list) return true;
  for (UBAnnoInfo& item : *list) {
    if (item.annoKind != kAnnoStamp || item.stamp == 0) continue;
    // The map outlives this call, so a stamp shared by several annotations or files is carried
    // over once. If old stamp 12 becomes record 40, the pair {40, 12} is added, new number first,
    // and the next annotation with stamp 12 gets 40.
    std::uint32_t newID = GetNewStampIDByOldID(item.stamp, map);
    if (newID == 0) {
      newID = ImportStampRec(item.stamp);
      if (map) map->push_back({newID, item.stamp});
    }
    // A stamp that could not be carried leaves 0 here; the annotation itself is still written.
    item.stamp = newID;
  }
  return SetFileAnnotationsInDB(newFile, list.get());
}

// Uses the shared reader with page 0, then sets the page from this table's own column, which the
// reader leaves out.
std::int16_t DsDBManager::GetOneAnnotation(fbl::REC_ID id, UBAnnoInfo* info) {
  DsAnnoTable& t = database_.annoTable;
  if (!info || !IsOpen() || !t.get_RecordExists(id) || !t.GoToRecord(id)) return kAnnoMissing;
  *info = readAnnotation(t, 0);
  info->filePage = t.filePage.get_Value()->get_Long();
  return 1;
}

// The counterpart of GetFileAnnotationsInOldDB that always reads the converted database, even
// while a version 7 one is in use. The conversion calls it to see whether annotations were really
// written.
std::unique_ptr<AnnoList> DsDBManager::GetFileAnnotationsInDB(std::int32_t fileID) {
  if (!IsOpen()) return nullptr;
  const std::vector<fbl::REC_ID> ids = recordsWhere(database_.annoTable.fileRecID, fileID);
  if (ids.empty()) return nullptr;
  auto list = std::make_unique<AnnoList>();
  for (fbl::REC_ID id : ids) {
    if (id == 0) continue;
    UBAnnoInfo item;
    if (GetOneAnnotation(id, &item) == 1) list->push_back(std::move(item));
  }
  return list;
}

// Null means either that the file has no object record or that the record has no annotations; the
// caller cannot tell which.
std::unique_ptr<AnnoList> DsDBManager::GetAnnotationsInFile(const FSSpec& file) {
  const fbl::REC_ID record = SearchRecordInObject(file);
  if (record == 0) return nullptr;
  return GetFileAnnotationsInDB(static_cast<std::int32_t>(record));
}

}  // namespace importer
