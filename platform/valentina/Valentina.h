// The old libraries' database engine, as the importers call it, over SQLite.
//
// A database is declared in code (a database object, then its tables, each
// table's fields in order) before its file is opened or created. On disk a
// database is one SQLite file (the "main file") with three empty companions
// beside it, named after it with ".blb", ".dat" and ".ind"; the old programs
// looked for all four. Inside the main file:
//   - one SQLite table per engine table, with a hidden key column "__RecID"
//     (INTEGER PRIMARY KEY AUTOINCREMENT: ids are never given out twice, so a
//     link to a deleted record never lands on a newer one) and one column per
//     field, named after it, in declared order;
//   - a table "__schema" (table, position, name, type, length) that the open
//     compares with the declaration: a database whose layout differs fails to
//     open with errSchemaMismatch and is left as it is.
// Strings are kept as UTF-8 (an unpaired UTF-16 surrogate in its three-byte
// form, so that what was put is what is read) and cut to the field's length
// in UTF-16 units, never inside a surrogate pair.
//
// Changes collect in one transaction that a flush (or closing) commits;
// reads and updates that change nothing never write to the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace fbl {

using REC_ID = std::uint32_t;
using ERR_TYPE = int;

// The engine's own status codes.
enum : ERR_TYPE {
  errNone = 0,
  errFileNotFound = 201,      // open: no main file there
  errFileExists = 202,        // create: something is there already
  errCompanionMissing = 203,  // open: one of the three companions is missing
  errNotDatabase = 204,       // open: the main file is not a database of ours (cut, zeroed, foreign)
  errSchemaMismatch = 205,    // open: tables or fields differ from the declaration
  errIO = 206,                // the file could not be read or written
  errNotOpen = 207,           // an operation that needs an open database
  errNoLocation = 208,        // open or create before a location was set
  errBadDeclaration = 209     // no fields, or two of one name
};

// Endings of the three companion files.
inline constexpr const char* kCompanionEndings[] = {".blb", ".dat", ".ind"};

// Start and end of the engine; the cache size is accepted and not needed.
void ValentinaInit(std::uint32_t cacheBytes);
void ValentinaShutDown();
bool ValentinaIsRunning();

enum class EFieldType { kLong, kULong, kBoolean, kString, kBLOB };
// "long", "ulong", "bool", "string", "BLOB": the names the layout table keeps.
const char* FieldTypeName(EFieldType type);

// Field attribute flags.
inline constexpr std::uint32_t fIndexed = 2;

// Text as UTF-16 units.
class String {
 public:
  String() = default;
  explicit String(std::u16string units) : units_(std::move(units)) {}
  std::int32_t length() const { return static_cast<std::int32_t>(units_.size()); }
  // The unit at `index`; 0 outside the text.
  char16_t operator[](std::int32_t index) const;
  const std::u16string& units() const { return units_; }
  std::string utf8() const;

 private:
  std::u16string units_;
};

// UTF-16 to UTF-8 (unpaired surrogates in their three-byte form) and back
// (bytes that are not UTF-8 become U+FFFD each).
std::string Utf16ToStorage(std::u16string_view units);
std::u16string StorageToUtf16(std::string_view bytes);
// UTF-8 text into UTF-16 (bad bytes become U+FFFD).
std::u16string Utf8ToUtf16(std::string_view text);
// The first `maxUnits` units, one fewer when the cut would split a pair.
std::u16string CutUnits(std::u16string units, std::size_t maxUnits);

// A set of record ids, in ascending order.
class BitSet {
 public:
  std::uint32_t get_Count() const { return static_cast<std::uint32_t>(ids_.size()); }
  bool get_IsEmpty() const { return ids_.empty(); }
  void Append(REC_ID id) { ids_.push_back(id); }
  const std::vector<REC_ID>& ids() const { return ids_; }

 private:
  std::vector<REC_ID> ids_;
};

class SetIterator {
 public:
  explicit SetIterator(const BitSet& set) : set_(set) {}
  bool HasItems() const { return !set_.get_IsEmpty(); }
  REC_ID FirstItem();
  REC_ID NextItem();  // 0 at the end

 private:
  const BitSet& set_;
  std::size_t next_ = 0;
};

// One value of a field's type.
class I_Value {
 public:
  I_Value(EFieldType type, std::uint32_t maxLength) : type_(type), maxLength_(maxLength) {}

  EFieldType get_Type() const { return type_; }
  std::int32_t get_Long() const { return static_cast<std::int32_t>(number_); }
  std::uint32_t get_ULong() const { return static_cast<std::uint32_t>(number_); }
  bool get_Boolean() const { return number_ != 0; }
  // The first `length` units of the text, all of it for -1.
  String get_String(std::int32_t length = -1) const;

  void put_Long(std::int32_t v);
  void put_ULong(std::uint32_t v);
  void put_Boolean(bool v);
  // Zero-ended UTF-16 or UTF-8 text (null puts the empty text), cut to the
  // field's length.
  void put_String(const char16_t* text);
  void put_String(const char* text);
  void put_Units(std::u16string units);

  // A value of the same type; with `copyData` its content too.
  std::unique_ptr<I_Value> Clone(bool copyData) const;

  // What the storage keeps.
  std::int64_t number() const { return number_; }
  const std::u16string& text() const { return text_; }
  void Reset();
  void LoadNumber(std::int64_t v) { number_ = v; }
  void LoadText(std::u16string units);

 private:
  EFieldType type_;
  std::uint32_t maxLength_;
  std::int64_t number_ = 0;
  std::u16string text_;
};

class I_Table;

// Modes of I_Field::get_Value.
enum EValueAccess { forRead = 0, forAdd = 1, forUpdate = 2 };

class I_Field {
 public:
  I_Field(I_Table& table, std::string name, EFieldType type, std::uint32_t maxLength, std::uint32_t flags);
  virtual ~I_Field() = default;
  I_Field(const I_Field&) = delete;
  I_Field& operator=(const I_Field&) = delete;

  const std::string& get_Name() const { return name_; }
  EFieldType get_Type() const { return type_; }
  std::uint32_t get_MaxLength() const { return maxLength_; }
  std::uint32_t get_Flags() const { return flags_; }
  std::uint32_t get_Position() const { return position_; }
  I_Table& get_Table() const { return table_; }

  // The field's value in the current record (or the new record's buffer).
  // Asking for it to add or update marks the field changed.
  I_Value* get_Value(int access = forRead);
  // Empties the value (0, false, empty text, no BLOB data) and marks it changed.
  void SetBlank(int access = forUpdate);
  // The records whose field equals `key` (a value of this field's type), in
  // ascending order; null when none or when the database is not open.
  std::unique_ptr<BitSet> FindValue(const I_Value& key, const BitSet* selection = nullptr, int flags = 0) const;

  bool changed() const { return changed_; }
  void clearChanged() { changed_ = false; }
  void setPosition(std::uint32_t p) { position_ = p; }

 protected:
  friend class I_Table;
  I_Table& table_;
  std::string name_;
  EFieldType type_;
  std::uint32_t maxLength_;
  std::uint32_t flags_;
  std::uint32_t position_ = 0;
  I_Value value_;
  bool changed_ = false;
};

// A BLOB field: its data are read when asked for, not with the record.
class I_FldBlob : public I_Field {
 public:
  I_FldBlob(I_Table& table, std::string name, std::uint32_t segmentSize);
  std::uint32_t get_SegmentSize() const { return segmentSize_; }
  // Size of the current record's data.
  std::uint32_t get_DataSize();
  // Copies up to `size` bytes of the data into `buffer`; the count copied.
  std::uint32_t ReadData(void* buffer, std::uint32_t size);
  // Replaces the data of the record being filled or changed.
  void WriteData(const void* buffer, std::uint32_t size);

  // Storage side.
  const std::vector<std::uint8_t>& pending() const { return data_; }
  void reset();
  void markStale() { loaded_ = false; }

 private:
  bool load();
  std::uint32_t segmentSize_;
  std::vector<std::uint8_t> data_;
  bool loaded_ = false;
};

class I_Database;

class I_Table {
 public:
  I_Table(I_Database& db, std::string name);
  virtual ~I_Table();
  I_Table(const I_Table&) = delete;
  I_Table& operator=(const I_Table&) = delete;

  const std::string& get_Name() const { return name_; }
  I_Database& get_Database() const { return db_; }
  std::uint32_t get_FieldCount() const { return static_cast<std::uint32_t>(fields_.size()); }
  // The field at `position` (from 1), null outside.
  I_Field* get_Field(std::uint32_t position) const;
  I_Field* get_Field(std::string_view name) const;
  const std::vector<I_Field*>& fields() const { return fields_; }

  bool get_RecordExists(REC_ID id) const;
  // Makes the record current and loads its values; false when it does not exist.
  bool GoToRecord(REC_ID id);
  // Makes the record current with only these fields loaded; the others keep
  // what they held. A record part of which lies on a damaged page can still
  // give the fields that lie before it. False when even these cannot be read.
  bool GoToRecordFields(REC_ID id, std::span<I_Field* const> fields);
  REC_ID get_CurrentRecordID() const { return current_; }
  std::unique_ptr<BitSet> SelectAllRecords() const;
  std::uint32_t get_RecordCount() const;
  // An empty buffer for a new record.
  void SetBlank(int mode = forUpdate);
  // Stores the buffer as a new record; its id, 0 on failure.
  REC_ID AddRecord();
  // Stores the changed fields of the current record; true when nothing had
  // to change or the change was stored.
  bool UpdateRecord(int flags = 0);
  bool DeleteRecord(REC_ID id);
  // Commits what was changed.
  ERR_TYPE Flush();

  // Declaration side.
  void AddField(I_Field* field);
  void RemoveField(I_Field* field);
  std::string quotedName() const;

 private:
  void loadCurrent();
  // Reads these (non-BLOB) fields of the record in one query and makes it current.
  bool loadRecord(REC_ID id, const std::vector<I_Field*>& values);
  I_Database& db_;
  std::string name_;
  std::vector<I_Field*> fields_;
  REC_ID current_ = 0;
};

class I_Database {
 public:
  I_Database();
  virtual ~I_Database();
  I_Database(const I_Database&) = delete;
  I_Database& operator=(const I_Database&) = delete;

  // Where the main file is (a plain path; "" clears it).
  void SetLocation(std::string mainFile);
  const std::string& get_Location() const { return location_; }
  // Opens the main file at the location; the database's status code.
  ERR_TYPE Open();
  // Makes a new database at the location (never over an existing file).
  ERR_TYPE Create();
  ERR_TYPE Flush();
  void Close();
  bool get_IsOpen() const { return db_ != nullptr; }
  // The status of the last open or create.
  ERR_TYPE get_LastError() const { return lastError_; }
  std::string get_LastMessage() const { return lastMessage_; }

  const std::vector<I_Table*>& tables() const { return tables_; }
  I_Table* get_Table(std::string_view name) const;

  // Storage side.
  sqlite3* handle() const { return db_; }
  bool beginWrite();
  void AddTable(I_Table* table);
  void RemoveTable(I_Table* table);

 private:
  ERR_TYPE fail(ERR_TYPE code, std::string message);
  ERR_TYPE checkLayout();
  std::string location_;
  sqlite3* db_ = nullptr;
  bool inTransaction_ = false;
  ERR_TYPE lastError_ = errNone;
  std::string lastMessage_;
  std::vector<I_Table*> tables_;
};

// Declaring objects: a database made current on construction, tables made
// current on the current database, fields declared on the current table in
// construction order.
class VDK_Database : public I_Database {
 public:
  VDK_Database();
  ~VDK_Database() override;
};

class VDK_Table : public I_Table {
 public:
  explicit VDK_Table(const char* name);
  ~VDK_Table() override;
};

class VDK_Long : public I_Field {
 public:
  VDK_Long(const char* name, std::uint32_t flags = 0);
  ~VDK_Long() override;
};
class VDK_ULong : public I_Field {
 public:
  VDK_ULong(const char* name, std::uint32_t flags = 0);
  ~VDK_ULong() override;
};
class VDK_Boolean : public I_Field {
 public:
  VDK_Boolean(const char* name, std::uint32_t flags = 0);
  ~VDK_Boolean() override;
};
class VDK_String : public I_Field {
 public:
  VDK_String(const char* name, std::uint32_t maxLength, std::uint32_t flags = 0);
  ~VDK_String() override;
};
class VDK_BLOB : public I_FldBlob {
 public:
  VDK_BLOB(const char* name, std::uint32_t segmentSize);
  ~VDK_BLOB() override;
};

// The database and table that declarations currently go to.
I_Database* CurrentDatabase();
I_Table* CurrentTable();

}  // namespace fbl
