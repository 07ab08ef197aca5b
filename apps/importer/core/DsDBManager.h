// The old-database manager: one version 8 database (tables "Object",
// "AnnotationTable", "StampTable"), opened or created when it is made and
// closed when it is deleted, and the lookups of its "Object" records: by a
// column's value, by file, by name, along a folder's chain of files and a
// stack's chain of members.
//
// Record ids are unsigned 32-bit, 0 meaning none. Every chain walk stops
// when an id comes back (a damaged library may link records in a circle).
#pragma once

#include "apps/importer/core/AnnoRecords.h"
#include "apps/importer/core/DsDatabase.h"
#include "apps/importer/core/ImporterTypes.h"
#include "platform/powerplant/LArray.h"

#include <memory>
#include <string>
#include <vector>

namespace importer {

// The replace dialog and its check box.
inline constexpr ResIDT kReplaceDialogID = 1000;
inline constexpr PaneIDT kApplyToAllCheckBox = 1003;
// The engine's cache, set once per run.
inline constexpr std::uint32_t kEngineCacheBytes = 4194304;

class DsDBManager {
 public:
  // Opens the database at `file`, or creates it there when no file exists.
  explicit DsDBManager(const FSSpec& file);
  // The importer's form: creates or opens at `second`, then opens `first`
  // when it exists.
  DsDBManager(const FSSpec& first, const FSSpec& second);
  // The helper's form: the converted database at `converted` (created when
  // missing) and the version 7 database at `ds7` (left closed when there is
  // no file), whose records the "old" operations then read.
  struct HelperForm {};
  DsDBManager(const FSSpec& ds7, const FSSpec& converted, HelperForm);
  ~DsDBManager();
  DsDBManager(const DsDBManager&) = delete;
  DsDBManager& operator=(const DsDBManager&) = delete;

  // The status of the open or create (fbl::errNone when the database is
  // usable). A damaged file is never created over: the manager then stays
  // closed and every lookup answers "none".
  fbl::ERR_TYPE GetOpenStatus() const { return openStatus_; }
  bool IsOpen() const { return database_.get_IsOpen(); }
  DsDatabase& GetDatabase() { return database_; }
  bool GetApplyToAll() const { return applyToAll_ != 0; }

  // Does nothing in the importer (the helper's form reads a version 7 database).
  void InitalDs7UBDataBase(const FSSpec& file);
  // Runs dialog 1000; true for 900, false for 901.
  bool AdjustReplaceDialog();

  fbl::REC_ID SearchRecordinObjectByField(std::int32_t column, std::int32_t value);
  fbl::REC_ID SearchRecordInObject(const FSSpec& item);
  fbl::REC_ID SearchRecordInObjectByName(const FSSpec& item, HFSUniStr255 name);
  // A new list of u32 record ids (the caller's), or null.
  std::unique_ptr<LArray> GetFilesInFolder(fbl::REC_ID folder);
  fbl::REC_ID GetEndIDinFolder(fbl::REC_ID start);
  fbl::REC_ID GetLastStackID(fbl::REC_ID id);
  fbl::REC_ID GetFirstStackID(fbl::REC_ID id);
  std::int32_t GetNameFieldInfoInOldObject(fbl::REC_ID id, HFSUniStr255& name);
  static bool EqualHFSUniStr(HFSUniStr255 a, HFSUniStr255 b);

  // Single columns of "Object" records by number: 0, or -1 for a missing
  // record or a column the accessor does not take.
  std::int16_t GetLongFieldInfoInObject(fbl::REC_ID id, std::int16_t column, std::int32_t& value);
  std::int16_t GetLongFieldInfoInOldObject(fbl::REC_ID id, std::int16_t column, std::int32_t& value);
  std::int16_t GetULongFieldInfoInObject(fbl::REC_ID id, std::int16_t column, std::uint32_t& value);
  std::int16_t GetBooleanFieldInfoInObject(fbl::REC_ID id, std::int16_t column, std::uint8_t& value);
  // UTF-8, cut to 255 bytes at a character.
  std::int16_t GetStringFieldInfoInObject(fbl::REC_ID id, std::int16_t column, Str255 value);
  std::int16_t GetNameFieldInfoInObject(fbl::REC_ID id, std::int16_t column, HFSUniStr255& name);
  std::int16_t SetLongFieldInfoInObject(fbl::REC_ID id, std::int16_t column, std::int32_t value);
  std::int16_t SetULongFieldInfoInObject(fbl::REC_ID id, std::int16_t column, std::uint32_t value);
  std::int16_t SetBooleanFieldInfoInObject(fbl::REC_ID id, std::int16_t column, std::uint8_t value);
  std::int16_t SetStringFieldInfoInObject(fbl::REC_ID id, std::int16_t column, const Str255 value);
  std::int16_t SetNameFieldInfoInObject(fbl::REC_ID id, std::int16_t column, HFSUniStr255 name);

  // The record's file on disk. Names from the database are taken only as
  // one plain name each. GetFileSpecByID trusts the record's volume number
  // and folder id (this machine's, of folders met in this process);
  // GetFileSpecByOldID goes through the old library's own records, the
  // chain of holders from the volume down, and only for a library whose
  // records reach no volume through the ids.
  bool GetFileSpecByID(fbl::REC_ID id, FSSpec& spec);
  bool GetFileSpecByOldID(fbl::REC_ID id, FSSpec& spec);
  enum class HolderChain { found, itemMissing, noChain };
  // The path of the record's item through its holders' names (found), or
  // why there is none: the chain reaches a volume of this machine but an
  // item on the way is not there (itemMissing), or it reaches none.
  HolderChain PathThroughHolders(fbl::REC_ID id, std::string& path);
  // The record's place as the old library names it, for telling the user:
  // its holders' names and its own, joined by "/" ("record N" when it has
  // no readable name).
  std::string NameThroughHolders(fbl::REC_ID id);
  bool GetFileRefByID(fbl::REC_ID id, FSRef& ref);
  bool GetFileRefByALLParID(fbl::REC_ID id, FSRef& ref);
  // Removes the record's annotations, OCR result and sound note.
  void DeleteDBInfoByDBId(fbl::REC_ID id);

  // Taking records out while the folder and stack chains stay sound.
  std::int16_t DeleteARecord(fbl::REC_ID id);
  void DeleteNextLevel(fbl::REC_ID folder);
  std::int16_t RemoveRelationRecord(fbl::REC_ID id);
  std::int16_t DB_UnStackOneFile(fbl::REC_ID id);
  // Deletes the record's companion files (OCR result, sound, thumbnail); a
  // name that is not one plain file name is left alone.
  void DeleteAttachmentFile(fbl::REC_ID id);
  std::int16_t RemoveAnnotationRecord(fbl::REC_ID fileID);
  bool SearchRecorArrayInAnnoByField(std::int32_t column, std::int32_t value, LArray* list);
  bool DeleteFileAnnotationsInDB(std::int32_t fileID);
  bool DeleteFileAnnotationsInDB(std::int32_t fileID, std::uint8_t onePageOnly, std::int16_t page);
  bool DeleteAllAnnotationsInFile(const FSSpec& file);
  bool DeleteAllAnnotationsInFile(const FSSpec& file, std::uint8_t onePageOnly, std::int16_t page);
  static bool GetVolRefByVolName(HFSUniStr255 name, FSRef* ref);

  // ---- records built from the files on disk ----
  // The record of one volume root, folder or file (its name, dates,
  // place, kind), not linked; 0 for a file of a type the library does not
  // take. With `lookFirst`, an item's existing record is answered instead.
  fbl::REC_ID BuildOneSingleRecord(const FSSpec& item, std::uint8_t lookFirst);
  void AddOneVolRecord(const FSSpec& root);
  // The mounted volumes and the Desktop folder.
  void BuildDataBase();
  // The item's record with every missing folder above it, top-down, each
  // linked to the one above; 0 when it cannot be recorded (also on a
  // volume that has no record).
  fbl::REC_ID BuildARecord(const FSSpec& spec, bool lookFirst, bool nextLevel);
  // The file's record appended to its folder's chain.
  fbl::REC_ID BuildOneFileRecord(const FSSpec& file, const FSSpec& folder);
  // Records what lies directly in the folder and has no record yet; dot
  // names, symbolic links (never followed), bundles and ".app" items
  // without Finder flags are left out. A folder that cannot be read throws.
  void BuildNextLevel(fbl::REC_ID folder, const FSSpec& folderSpec);

  // ---- stamp names and pictures ----
  static std::uint32_t GetNewStampIDByOldID(std::uint32_t oldID, const StampMap* map);
  // Writes a picture stamp's picture (a built-in one's mask too) into the
  // stamp picture folder under the stamp's name.
  void CopyStampImageToTempFolder(const DsStampInfo& stamp);
  // The picture named `name` in the stamp picture folder (and its ".mask");
  // the outputs are left alone when there is no such file.
  void LoadStampImageFromTempFolder(ZelRecord& picture, bool loadMask, ZelRecord& mask, const Str255 name);
  void CreateOneNuLLStampToDB(DsStampInfo*) {}
  bool CopyDs7UBStampToDs(const Str255 name, FSSpec& out);
  bool IsHaveExistInDB(const FSSpec& file);
  bool ConfirmStampIsUsing(std::uint32_t stampID);
  void UpdateStampTable();
  struct StampName {
    std::uint32_t id = 0;
    std::string name;
    std::int16_t kind = 0;
  };
  using StampNameList = std::vector<StampName>;
  std::unique_ptr<StampNameList> GetAllStampsName();
  std::unique_ptr<StampNameList> GetAllStampsNameForShow();
  void GetUniqueStampName(const Str255 name, Str255 out);

  // ---- old annotations ----
  std::int16_t GetOneOldAnnotation(std::int32_t id, UBAnnoInfo* info, std::uint8_t multiPage);
  std::unique_ptr<AnnoList> GetFileAnnotationsInOldDB(std::int32_t fileID, std::uint8_t multiPage);
  struct MergeFile {
    std::uint32_t oldRecord = 0;
    FSSpec file{};
  };
  void DoMergeAnnoToFile(const std::vector<MergeFile>* files);
  void CreateAnnotation(std::int32_t fileID, UBAnnoInfo* info);
  bool SetFileAnnotationsInDB(std::int32_t fileID, const AnnoList* list);
  bool SetAnnotationsInFile(const FSSpec& file, const AnnoList* list);

  // ---- stamp and annotation records ----
  bool GetOneOldStamp(fbl::REC_ID id, DsStampInfo* info);
  bool GetOneStamp(fbl::REC_ID id, DsStampInfo* info, bool loadPicture);
  fbl::REC_ID CreateOneStampToDB(const DsStampInfo& stamp, bool copyPicture);
  std::int32_t ResetOneStamp(fbl::REC_ID id, const DsStampInfo& stamp);
  fbl::REC_ID ImportStampRec(fbl::REC_ID oldID);
  bool ImportAnnotationRec(std::int32_t oldFile, std::int32_t newFile, StampMap* map, std::uint8_t multiPage);
  std::int16_t GetOneAnnotation(fbl::REC_ID id, UBAnnoInfo* info);
  std::unique_ptr<AnnoList> GetFileAnnotationsInDB(std::int32_t fileID);
  std::unique_ptr<AnnoList> GetAnnotationsInFile(const FSSpec& file);

  // ---- the version 7 conversion (the helper's form) ----
  // Copies every version 7 record whose file exists and that carries
  // something of the user's into the converted database; false when there
  // was nothing to copy or the user stopped it from the replace dialog.
  bool ImportUBDatabaseRecord();
  bool UsesDs7() const { return ds7_ && ds7_->get_IsOpen(); }

  // The folder tree into the library database at `libraryPath` (written
  // whole or not at all): 1 when the export ran, 0 when the "Object" table
  // offered nothing to walk, -1 when the library database could not be
  // written. Defined with the import runs.
  int ImportUBDatabaseToDs9(const std::string& libraryPath);
  // The files whose records say they carry annotations and that exist, in
  // the table's order, each with its record (its annotations' owner); 1
  // when the table had records to walk.
  struct AnnotatedFile {
    fbl::REC_ID record = 0;
    FSSpec file{};
  };
  int ImportUBAnnoDatabaseToVt(std::vector<AnnotatedFile>& files);

 private:
  fbl::ERR_TYPE openOrCreate(const FSSpec& file);
  std::unique_ptr<fbl::BitSet> findName(const HFSUniStr255& name);
  void deleteLevel(fbl::REC_ID folder, std::vector<fbl::REC_ID>& open);
  fbl::I_Field* reach(fbl::REC_ID id, std::int16_t column);
  // The record and its holders, the top first; false for a circle or a
  // holder that cannot be read.
  bool holdersOf(fbl::REC_ID id, std::vector<fbl::REC_ID>& chain);

  DsDatabase database_;
  std::unique_ptr<Ds7Database> ds7_;
  std::uint8_t applyToAll_ = 0;
  fbl::ERR_TYPE openStatus_ = fbl::errNotOpen;
};

// The manager of the running import, null when none.
extern DsDBManager* g_DBManager;

// Engine strings into Mac OS strings. The counted forms carry UTF-8, cut to
// 255 bytes at a character (a unit 0 ends the text); the Unicode forms are
// cut to 255 units.
void StringToStr255(fbl::String text, Str255& out);
void StringToPString(fbl::String text, unsigned char*& out);
void StringToUniChar(fbl::String text, HFSUniStr255& out);
void StringToHFSUniStr(fbl::String text, HFSUniStr255& out, std::int32_t count);

// The 25 built-in stamp names (share/ImportDsOldData/InitialStampNames.txt),
// "" for a missing entry.
std::vector<std::string> GetAllInitialStampName();
// `name` made distinct from the built-in names: one equal to one of them
// (case and diacritics aside) gets "1", the whole cut to 31 bytes at a character.
void GetOneNameByStrStamp(const Str255 name, Str255 out);
// Equal apart from case and diacritical marks.
bool EqualStampNames(std::string_view a, std::string_view b);
// Copies the file `from` into `folder` as `name`: action 0 fails when the
// name is taken, 1 replaces, 2 takes a free name ("A1", "A2", ...; "b1.aiff"
// for "b.aiff"). The copy's path in `copied`.
enum ECopyAction { kCopyFail = 0, kCopyReplace = 1, kCopyRename = 2 };
OSErr CopyFileAs(const std::string& from, const std::string& folder, const std::string& name, ECopyAction action,
                 std::string* copied);

}  // namespace importer
