// The viewer database VtDataBase.db: one row per file page (ObjectTable), the
// stamp catalogue (StampTable) and every image annotation (AnnotationTable).
//
// A manager owns one connection of the record layer. It makes that connection
// current only while one of its operations runs and then hands the previous
// one back, so a program with a database of its own (the main application)
// can keep a manager open beside it.
//
// Changes are grouped into units: every writer called on its own is one unit,
// committed when it returns; a caller doing several writes for one user
// command (a page's annotations) brackets them with beginChanges() and
// commitChanges(), so the command is kept whole or not at all and no lock
// outlives it. Creating the file and seeding the stamps is one unit, and a
// file that lacks a table or the built-in stamps is completed when opened.
//
// A file that cannot be opened, or fails its check, is left untouched: the
// manager is then unavailable (available() is false), its writers change
// nothing and its readers answer as for a missing row.
#pragma once

#include "apps/vistrel/db/VtDBTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct sqlite3 sqlite3;

class VtDBManager {
 public:
  static constexpr const char* kDataBaseFileName = "VtDataBase.db";
  static constexpr const char* kStampListFileName = "StampList.plist";
  // Catalogue numbers: 0-41 the built-in Japanese set, 42-67 the English set.
  static constexpr int kBuiltInStampCount = 68;
  static constexpr int kLastJapaneseStampIndex = 41;

  // Why the file is not available.
  enum class Condition { open, unopenable, damaged, busy };

  // `dbWorkDir` is the viewer settings folder (it must exist); `isJPStamp`
  // is true in the Japanese localisation. Opens (or creates) the file.
  VtDBManager(std::string dbWorkDir, bool isJPStamp);
  // Another file of the same three tables (a backup of the viewer's rows):
  // no built-in stamps are seeded. With `create` a missing file is made and
  // missing tables are added; without it the file must exist with all three
  // tables and is never changed on opening (else unavailable, damaged).
  struct OtherFile {
    std::string path;
    bool create = false;
  };
  VtDBManager(OtherFile file, bool isJPStamp);
  // Commits what is pending and closes.
  ~VtDBManager();
  VtDBManager(const VtDBManager&) = delete;
  VtDBManager& operator=(const VtDBManager&) = delete;

  // Opens or creates the file; for a new file, or one lacking tables or the
  // built-in stamps, completes it in one unit. 0 for a file that was already
  // complete, the result of the last creation step otherwise, -1 when the
  // file is unavailable.
  int createVtDataBase(int ignored = 0);
  // Commits what is pending (called after a page's annotations are written).
  int retSetVtDataBase();

  bool available() const { return db_ != nullptr; }
  Condition condition() const { return condition_; }
  const std::string& dbWorkDir() const { return dbWorkDir_; }
  std::string dataBasePath() const;
  bool isJPStamp() const { return isJPStamp_; }
  sqlite3* connection() const { return db_; }

  // One unit for a user command; units nest and only the outermost commit
  // commits. rollbackChanges() takes back the outermost unit.
  int beginChanges();
  int commitChanges();
  void rollbackChanges();
  // Runs `writes` as one unit and commits it: true when every statement of
  // it worked and the commit was written. When `writes` answers false or a
  // statement failed, the whole unit is taken back and nothing it did stays.
  bool writeUnit(const std::function<bool()>& writes);

  // ---- ObjectTable ----
  int32_t addObjectTableRecord(const std::string& filePath, int32_t fileIndex, const std::optional<std::string>& ocrResPath,
                               const std::string& createdDate, const std::string& modifiedDate);
  void updateObjectTableRecord(int32_t fileID, const std::optional<std::string>& ocrResPath,
                               const std::optional<std::string>& createdDate,
                               const std::optional<std::string>& modifiedDate);
  // Removes the row and the page's annotation rows with it, in one unit: a
  // later row given the same FileID must not inherit another page's drawings.
  void removeObjectTableRecord(int32_t fileID);
  void removeAllObjectTableRecords();
  int32_t fileIDInObjectTable(const std::string& filePath, int32_t fileIndex);
  // Every page's row of the path (exact text), in row order.
  std::vector<int32_t> fileIDsInObjectTable(const std::string& filePath);
  int32_t fieldFileIndex(int32_t fileID);
  std::string fieldOCRResultPath(int32_t fileID);
  std::string fieldModifiedDate(int32_t fileID);

  // ---- StampTable ----
  int32_t addCustomImageStamp(const std::string& title, int32_t stampIndex, const std::string& imagePath);
  int32_t addCustomTextStamp(const std::string& title, int32_t stampIndex, const std::string& textContents,
                             const VtFont& textFont, const VtColor& textColor);
  void updateCustomImageStamp(int32_t recID, const std::string& stampName, const std::string& imagePath);
  void updateCustomTextStamp(int32_t recID, const std::string& stampName, const std::string& textContents,
                             const VtFont& textFont, const VtColor& textColor);
  void removeStampTableRecord(int32_t recID);
  int32_t recordIDWithStampIndex(int32_t stampIndex);
  // RecIDs of the current language's set, in row order; empty when none.
  std::vector<int32_t> wholeRecIDList();
  std::string fieldStampTitleName(int32_t recID);
  std::string fieldStampImagePath(int32_t recID);
  std::string fielStampTextContents(int32_t recID);
  VtColor fieldStampTextColor(int32_t recID);
  VtFont fieldStampTextFont(int32_t recID);
  int32_t fieldStampCanModify(int32_t recID);
  int32_t fieldStampType(int32_t recID);
  int32_t fieldStampTableStampIndex(int32_t recID);
  // Seeds the built-in stamps from StampList.plist of the settings folder:
  // every entry of the first 68 that is sound; the number seeded.
  int initStampsTable();

  // ---- AnnotationTable ----
  int32_t addLineAnno(int32_t fileID, int32_t filePage, int32_t lineIndex, int32_t annoType, const VtColor& lineColor,
                      double lineStyle, const std::vector<VtPoint>& lineData);
  int32_t addHighLighterAnno(int32_t fileID, int32_t filePage, int32_t highLighterIndex, int32_t annoType,
                             const VtRect& highLighterRect, const VtColor& highLighterColor);
  int32_t addStampAnno(int32_t fileID, int32_t filePage, int32_t stampIndex, int32_t annoType, const VtRect& stampRect,
                       int32_t stampStyle, int32_t stampType, const std::optional<std::string>& stampData,
                       const std::optional<VtFont>& stampFont, const std::optional<VtColor>& stampColor);
  int32_t addTextAnno(int32_t fileID, int32_t filePage, int32_t textIndex, int32_t annoType, const VtRect& textRect,
                      const VtColor& annoColor, const VtColor& textColor, const VtFont& textFont,
                      const std::string& textData);
  void addCommonAnnoRecord(int32_t recID, int32_t fileID, int32_t filePage, int32_t annoIndex, int32_t annoType);

  std::vector<int32_t> recordIDListWithFieldID(int32_t fileID, int32_t annoType);
  std::vector<int32_t> recordIDListWithFileID(int32_t fileID);
  VtColor fieldAnnoColor(int32_t recID);
  VtColor fieldAnnoTextColor(int32_t recID);
  VtFont fieldAnnoTextFont(int32_t recID);
  VtRect filedAnnoRect(int32_t recID);
  // nullopt when the row does not exist.
  std::optional<std::vector<VtPoint>> fieldLineData(int32_t recID);
  std::optional<std::string> fieldTextContents(int32_t recID);
  std::string fieldStampData(int32_t recID);
  int32_t fieldAnnoStampType(int32_t recID);
  int32_t fieldAnnoStampIndex(int32_t recID);
  void removeAnnotationTableRecord(int32_t fileID);
  void removeAllAnnotationTableRecords();

  // A row's stored columns as they are (but its RecID, FileID and FilePage),
  // for a row the caller cannot make an object of and must keep: written
  // back under another page row with addAnnotationRow, unchanged.
  struct StoredColumn {
    std::string name;
    int type = 5;  // SQLite's fundamental type; 5 NULL
    int64_t integer = 0;
    double real = 0;
    std::string bytes;  // text or blob
    bool operator==(const StoredColumn&) const = default;
  };
  using StoredRow = std::vector<StoredColumn>;
  std::optional<StoredRow> annotationRow(int32_t recID);
  int32_t addAnnotationRow(int32_t fileID, int32_t filePage, const StoredRow& row);

 private:
  class Current;
  class Unit;
  int open();
  int completeTables();
  bool tableExists(const char* table);
  bool hasBuiltInStamps();
  int32_t newRecord(const char* table, const char* keyField);
  void writeText(const char* table, const char* field, const char* keyField, int32_t key, const std::string& text);
  void keepTextAsWritten(const char* table, const char* field, const char* keyField, int32_t key,
                         const std::string& text);
  std::optional<std::string> readText(const char* table, const char* field, const char* keyField, int32_t key);
  bool rowExists(const char* table, const char* keyField, int32_t key);
  int32_t readInt(const char* table, const char* field, const char* keyField, int32_t key);
  VtFont readFont(const char* table, const char* nameField, const char* sizeField, int32_t key);
  std::vector<int32_t> rowsWithText(const char* table, const char* field, const char* keyField,
                                    const std::string& text);
  void writeColor(const char* table, const char* prefix, int32_t key, const VtColor& color);
  VtColor readColor(const char* table, const char* prefix, int32_t key);
  void writeRect(int32_t recID, const VtRect& rect);
  struct AnnoRow;
  int32_t insertAnnotationRow(const AnnoRow& row);

  sqlite3* db_ = nullptr;
  std::string dbWorkDir_;
  bool isJPStamp_ = false;
  std::string otherPath_;  // set for another file than the viewer's own
  bool seedStamps_ = true;
  bool mayComplete_ = true;
  Condition condition_ = Condition::unopenable;
  int depth_ = 0;
};

// UTF-16 with a byte-order mark (FF FE, little-endian units), as AnnoData
// holds texts; and its reading: the mark decides the order (none: little-
// endian), an odd last byte is dropped and an unpaired surrogate reads as
// U+FFFD.
std::vector<unsigned char> vtEncodeUTF16(const std::string& utf8);
std::string vtDecodeUTF16(const unsigned char* bytes, std::size_t length);
