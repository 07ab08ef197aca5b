/*
 * Stores files, stamps and annotations in three SQLite tables through the record layer, whose qx
 * calls mostly work on one current connection. Public operations therefore make the manager's
 * connection current for their duration, and writing ones also open a Unit, which nests by a depth
 * counter and commits when the outermost ends. Opening checks the file, creates missing tables and
 * seeds the built-in stamps. Numeric-looking texts need special care, since column affinity would
 * turn them into numbers. Without an open database the operations fall back to -1, an empty value
 * or no action.
 */
#include "apps/vistrel/db/VtDBManager.h"

#include "platform/unicode/Utf8.h"

#include "libs/recordlayer/RecordLayer.h"
#include "platform/plist/Plist.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <sys/stat.h>

namespace {

// Table and column names are joined into SQL text, because SQL cannot bind identifiers; they must
// remain constants of the program.
constexpr const char* kObjectTable = "ObjectTable";
constexpr const char* kStampTable = "StampTable";
constexpr const char* kAnnotationTable = "AnnotationTable";
constexpr const char* kFileID = "FileID";
constexpr const char* kRecID = "RecID";

// Column lists, in the physical order other programs of the suite expect;
// the declared types are written exactly so.
constexpr const char* kObjectColumns[] = {
    "FilePath:QString",     "FileID:integer",    "FileIndex:integer",  "OCRResPath:QString", "ModifiedDate:QString",
    "CreatedDate:QString",  "Reserved1:integer", "Reserved2:integer",  "Reserved3:QString",  "Reserved4:QString"};
// Each entry is "name:type". SQLite finds none of its type words in "QString", so such columns get
// numeric affinity and a text like "0012" would be stored as the number 12. That is why text
// writes go through keepTextAsWritten.
constexpr const char* kStampColumns[] = {
    "RecID:integer",           "StampIndex:integer",       "StampName:QString",    "StampTitleName:QString",
    "StampImagePath:QString",  "CanModify:integer",        "StampType:integer",    "StampTextContent:QString",
    "StampTextFontName:QString", "StampTextFontSize:integer", "StampTextR:double",  "StampTextG:double",
    "StampTextB:double",       "IsJPStamp:integer",        "Reserved1:QString",    "Reserved2:QString",
    "Reserved3:integer",       "Reserved4:integer"};
constexpr const char* kAnnotationColumns[] = {
    "RecID:integer",      "FileID:integer",         "FilePage:integer",      "AnnoIndex:integer",
    "AnnoType:integer",   "AnnoX:integer",          "AnnoY:integer",         "AnnoWidth:integer",
    "AnnoHeight:integer", "AnnoR:double",           "AnnoG:double",          "AnnoB:double",
    "TextFontName:QString", "TextFontSize:integer", "TextR:double",          "TextG:double",
    "TextB:double",       "AnnoStyle:integer",      "AnnoStampType:integer", "AnnoStampData:integer",
    "AnnoLinePointCount:integer", "AnnoData:blob",  "Reserved1:QString",     "Reserved2:QString",
    "Reserved3:integer",  "Reserved4:integer"};

// Bytes of the line blob: a leading integer, then x and y per point.
constexpr std::size_t kLineBlobHead = 4;
// Two 4-byte integers per point, so a line of 3 points takes 4 + 3 * 8 = 28 bytes.
constexpr std::size_t kLinePointBytes = 8;

// A text column of numeric affinity turns a text that reads as a number into
// that number ("0012" becomes 12). Only texts made of these characters can;
// they are checked after writing and kept as their bytes when changed.
bool mayReadAsNumber(const std::string& text) {
  // A wide test on purpose of its use: "e-+" passes although it is no number, which costs an extra
  // read or a blob but loses nothing. An empty text cannot turn into a number.
  if (text.empty()) return false;
  return text.find_first_not_of(" \t\n\f\r\v+-.0123456789eE") == std::string::npos;
}

// NaN and infinities give 0, and values beyond the int32 range are clamped, because casting them
// directly is undefined. 12.9 gives 12 and -12.9 gives -12.
int32_t truncated(double v) {
  if (!std::isfinite(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);  // toward zero
}

// Fields of one row for the record layer's insert of a whole row; the texts
// and blobs stay the caller's until the insert is done.
qxFieldValue intField(const char* field, int64_t v) { return {field, SQLITE_INTEGER, v, 0, nullptr, 0}; }
qxFieldValue realField(const char* field, double v) { return {field, SQLITE_FLOAT, 0, v, nullptr, 0}; }
// The field points into v without copying it, so passing a temporary string would leave a dangling
// pointer by the time of the insert.
qxFieldValue textField(const char* field, const std::string& v) {
  return {field, SQLITE_TEXT, 0, 0, v.data(), static_cast<int32_t>(v.size())};
}
qxFieldValue blobField(const char* field, const void* bytes, std::size_t length) {
  return {field, SQLITE_BLOB, 0, 0, bytes, static_cast<int32_t>(length)};
}
qxFieldValue nullField(const char* field) { return {field, SQLITE_NULL, 0, 0, nullptr, 0}; }

// Takes ownership of the record layer's list: the ids are copied out, then the block is released
// with free. A null list reads as no ids.
std::vector<int32_t> takeList(qxIdList* list) {
  std::vector<int32_t> ids;
  if (!list) return ids;
  ids.assign(list->ids, list->ids + list->count);
  std::free(list);
  return ids;
}

// Writes the lowest byte first whatever the machine's own order, so the blob is portable: 258
// becomes 02 01 00 00. getInt32 must mirror this order.
void putInt32(unsigned char* at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  at[0] = static_cast<unsigned char>(u);
  at[1] = static_cast<unsigned char>(u >> 8);
  at[2] = static_cast<unsigned char>(u >> 16);
  at[3] = static_cast<unsigned char>(u >> 24);
}

int32_t getInt32(const unsigned char* at) {
  // Bytes are widened to unsigned before shifting, so a top byte of 0x80 or more does not shift
  // into a sign bit.
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                              static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

using suite::unicode::appendUtf8;

// Code points of UTF-8 text; a malformed sequence reads as U+FFFD.
std::u32string codePoints(const std::string& s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t c = b;
    if (b >= 0x80) {
      // The lead byte gives the number of continuation bytes and the first bits of the code point.
      // E2 82 AC: extra is 2 and c starts as 2, then becomes 0x82 and finally 0x20AC.
      if ((b & 0xE0) == 0xC0) extra = 1, c = b & 0x1F;
      else if ((b & 0xF0) == 0xE0) extra = 2, c = b & 0x0F;
      else if ((b & 0xF8) == 0xF0) extra = 3, c = b & 0x07;
      else extra = 4;  // no lead byte
    }
    bool ok = extra < 4 && i + extra < s.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + k]);
      ok = (n & 0xC0) == 0x80;
      c = (c << 6) | (n & 0x3F);
    }
    // A bad sequence uses up one byte and reading resumes at the next, so a cut-off E2 82 at the
    // end yields two U+FFFD. Surrogate values are refused here because vtEncodeUTF16 would
    // otherwise write them as halves of a pair.
    if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += c;
    i += extra + 1;
  }
  return out;
}

}  // namespace

// Writes little-endian UTF-16 behind the byte order mark FF FE. An empty text is therefore two
// bytes long, not zero.
std::vector<unsigned char> vtEncodeUTF16(const std::string& utf8) {
  std::vector<unsigned char> out{0xFF, 0xFE};
  auto unit = [&](uint16_t u) {
    out.push_back(static_cast<unsigned char>(u & 0xFF));
    out.push_back(static_cast<unsigned char>(u >> 8));
  };
  for (char32_t c : codePoints(utf8)) {
    // Code points above 0xFFFF need a surrogate pair. U+1F600 minus 0x10000 is 0xF600; its upper
    // ten bits give D83D and its lower ten DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      unit(static_cast<uint16_t>(0xD800 + (c >> 10)));
      unit(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      unit(static_cast<uint16_t>(c));
    }
  }
  return out;
}

// Reads what vtEncodeUTF16 writes, and big-endian text too when it starts with FE FF. Without a
// mark the bytes are taken as little-endian. Null or empty input gives an empty string.
std::string vtDecodeUTF16(const unsigned char* bytes, std::size_t length) {
  std::string out;
  if (!bytes) return out;
  length &= ~std::size_t{1};  // an odd last byte is no unit
  bool little = true;
  std::size_t i = 0;
  if (length >= 2) {
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) i = 2;
    else if (bytes[0] == 0xFE && bytes[1] == 0xFF) little = false, i = 2;
  }
  auto unitAt = [&](std::size_t at) -> uint16_t {
    return little ? static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8)
                  : static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
  };
  while (i < length) {
    const uint16_t u = unitAt(i);
    i += 2;
    // A high surrogate is joined with the next unit only if that is a low one. Otherwise it
    // becomes U+FFFD by itself and the next unit is read afresh, so a valid character after a
    // stray half is not lost. The even length ensures that a whole unit is there to read.
    if (u >= 0xD800 && u <= 0xDBFF && i < length) {
      const uint16_t low = unitAt(i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        i += 2;
        appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
        continue;
      }
    }
    appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? U'\uFFFD' : char32_t(u));
  }
  return out;
}

// The manager's connection is current while an operation runs; the
// caller's comes back afterwards.
class VtDBManager::Current {
 public:
  // Remembers the connection that was current before replacing it, which lets instances nest. A
  // null db changes nothing. When there was no earlier connection, the destructor leaves the
  // manager's one current.
  explicit Current(sqlite3* db) : previous_(qxGetCurrentDataBase()) {
    if (db) qxSetCurrentDataBase(db);
  }
  ~Current() {
    if (previous_) qxSetCurrentDataBase(previous_);
  }
  Current(const Current&) = delete;
  Current& operator=(const Current&) = delete;

 private:
  sqlite3* previous_;
};

// One unit of changes, committed when the outermost unit ends.
class VtDBManager::Unit {
 public:
  // current_ is set up before beginChanges runs, and it outlives the destructor body, so both the
  // begin and the commit see the manager's connection. The commit's result is dropped here; use
  // writeUnit where failure must be noticed.
  explicit Unit(VtDBManager& m) : m_(m), current_(m.db_) { m_.beginChanges(); }
  ~Unit() { m_.commitChanges(); }
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

 private:
  VtDBManager& m_;
  Current current_;
};

// A failed open does not throw: db_ stays null, condition_ tells why, and later operations answer
// with their fallback values.
VtDBManager::VtDBManager(std::string dbWorkDir, bool isJPStamp) : dbWorkDir_(std::move(dbWorkDir)), isJPStamp_(isJPStamp) {
  createVtDataBase(0);
}

VtDBManager::~VtDBManager() {
  if (!db_) return;
  {
    Current current(db_);
    // Changes still open are committed before closing. Setting the depth to 1 makes this call
    // count as the outermost one, however deep the nesting was.
    if (depth_ > 0) {
      depth_ = 1;
      commitChanges();
    }
  }
  // If the close is refused, the connection is abandoned instead; db_ is given up in both cases.
  if (qxCloseDataBase(db_) != SQLITE_OK) qxAbandonDataBase(db_);
  db_ = nullptr;
}

// Opens a database at a given path and does not seed stamps into it. The folder part becomes the
// work directory; a bare file name uses ".".
VtDBManager::VtDBManager(OtherFile file, bool isJPStamp)
    : isJPStamp_(isJPStamp), otherPath_(std::move(file.path)), seedStamps_(false), mayComplete_(file.create) {
  const auto slash = otherPath_.rfind('/');
  dbWorkDir_ = slash == std::string::npos ? std::string(".") : otherPath_.substr(0, slash);
  // Without permission to create, the path must already be a regular file. This is tested before
  // the open call so that a mistyped path cannot bring a new database into being.
  if (!mayComplete_) {
    struct stat st {};
    if (::stat(otherPath_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  }
  createVtDataBase(0);
}

std::string VtDBManager::dataBasePath() const {
  return otherPath_.empty() ? dbWorkDir_ + "/" + kDataBaseFileName : otherPath_;
}

// Sets db_ only after the file has passed its check, so a non-null db_ means an opened and checked
// database. On failure condition_ distinguishes a busy file, a damaged one and one that cannot be
// opened.
int VtDBManager::open() {
  int rc = 0;
  sqlite3* db = qxCreateDataBaseWithResult(dataBasePath().c_str(), &rc);
  if (!db) {
    // SQLite's extended result codes carry the primary code in the low byte, so the mask catches
    // the variants as well: 517, a form of busy, gives 5, which is SQLITE_BUSY.
    condition_ = (rc & 0xff) == SQLITE_BUSY ? Condition::busy
                 : (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT ? Condition::damaged
                                                                                 : Condition::unopenable;
    return -1;
  }
  rc = qxCheckDataBase(db);
  if (rc != SQLITE_OK) {
    // Left as it is: nothing is written into a file that fails its check.
    qxAbandonDataBase(db);
    condition_ = (rc & 0xff) == SQLITE_BUSY ? Condition::busy : Condition::damaged;
    return -1;
  }
  db_ = db;
  condition_ = Condition::open;
  return 0;
}

// Can be called again on an open manager: the connection is reused and the tables are looked at
// once more.
int VtDBManager::createVtDataBase(int) {
  if (!db_ && open() != 0) return -1;
  Current current(db_);
  return completeTables();
}

bool VtDBManager::tableExists(const char* table) {
  sqlite3_stmt* st = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(db_, "select 1 from sqlite_master where type = 'table' and name = ?1;", -1, &st, nullptr) ==
      SQLITE_OK) {
    sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
    found = sqlite3_step(st) == SQLITE_ROW;
  }
  sqlite3_finalize(st);
  return found;
}

// A single row with an index below kBuiltInStampCount counts as seeded. Custom stamps must
// therefore use indexes from that count upward, or they would pass for built-in ones.
bool VtDBManager::hasBuiltInStamps() {
  sqlite3_stmt* st = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(db_, "select 1 from StampTable where StampIndex >= 0 and StampIndex < ?1 limit 1;", -1, &st,
                         nullptr) == SQLITE_OK) {
    sqlite3_bind_int(st, 1, kBuiltInStampCount);
    found = sqlite3_step(st) == SQLITE_ROW;
  }
  sqlite3_finalize(st);
  return found;
}

// Finds out what is missing before writing anything, so a complete file is not touched. Missing
// tables and built-in stamps are then added in one transaction.
int VtDBManager::completeTables() {
  struct Spec {
    const char* table;
    const char* const* columns;
    int count;
  };
  const Spec specs[] = {{kObjectTable, kObjectColumns, int(std::size(kObjectColumns))},
                        {kStampTable, kStampColumns, int(std::size(kStampColumns))},
                        {kAnnotationTable, kAnnotationColumns, int(std::size(kAnnotationColumns))}};
  bool missing = false;
  for (const Spec& s : specs) missing = missing || !tableExists(s.table);
  if (!missing && (!seedStamps_ || hasBuiltInStamps())) return 0;
  if (!mayComplete_) {
    // A file that may not be changed lacks a table: it is not one of ours.
    if (qxCloseDataBase(db_) != SQLITE_OK) qxAbandonDataBase(db_);
    db_ = nullptr;
    condition_ = Condition::damaged;
    return -1;
  }
  // A read-only file that lacks something stays open and readable, though the call reports -1.
  if (qxGetDataBaseState(db_) & QX_DB_READONLY) return -1;
  int rc = 0;
  beginChanges();
  for (const Spec& s : specs)
    if (!tableExists(s.table)) rc = qxCreateOneTable(s.table, s.columns, s.count);
  // The seeding opens its own Unit, which nests in the transaction begun above; its end does not
  // commit yet.
  if (seedStamps_ && !hasBuiltInStamps()) initStampsTable();
  commitChanges();
  return rc;
}

int VtDBManager::retSetVtDataBase() {
  if (!db_) return -1;
  Current current(db_);
  return qxCommitDataBase(db_);
}

// Only the step from depth 0 to 1 starts a transaction. With an outer and an inner unit the depth
// goes 1, 2, 1, 0, and the record layer sees one begin and one commit. The depth is counted even
// if the begin fails, which is why writeUnit resets it then.
int VtDBManager::beginChanges() {
  if (!db_) return -1;
  if (depth_++ > 0) return 0;
  Current current(db_);
  return qxBeginChanges(db_);
}

// An unmatched call, or one made after a rollback has reset the depth, returns -1 and does
// nothing. Inner calls return 0 without anything having been committed yet.
int VtDBManager::commitChanges() {
  if (!db_ || depth_ == 0) return -1;
  if (--depth_ > 0) return 0;
  Current current(db_);
  qxEndChanges(db_, 1);
  return qxCommitDataBase(db_);
}

// Runs the writes as one all-or-nothing step. Many helpers return no status, so errors are
// collected from the connection: an old error is cleared first, and one recorded during the writes
// causes a rollback even if the callback returned true. Do not call this inside an open unit whose
// changes must survive, since a rollback discards those as well.
bool VtDBManager::writeUnit(const std::function<bool()>& writes) {
  if (!db_) return false;
  Current current(db_);
  qxTakeLastError(db_);
  if (beginChanges() != 0) {
    depth_ = 0;
    return false;
  }
  const bool wrote = writes();
  if (!wrote || qxTakeLastError(db_) != 0) {
    rollbackChanges();
    return false;
  }
  return commitChanges() == 0;
}

void VtDBManager::rollbackChanges() {
  if (!db_ || depth_ == 0) return;
  // The depth drops to 0 however deep the nesting is, so commits still due from enclosing units
  // find nothing to do instead of committing half of the work.
  depth_ = 0;
  Current current(db_);
  qxEndChanges(db_, 0);
}

// ---- private helpers ----------------------------------------------------------

int32_t VtDBManager::newRecord(const char* table, const char* keyField) {
  // The record layer call names no connection, so the caller must have made the manager's one
  // current, usually by holding a Unit. The same holds for the other helpers below that do not
  // create a Current themselves.
  if (!db_) return -1;
  return qxBuildOneRecord(table, keyField);
}

// A negative key, such as the -1 of a failed newRecord, is ignored.
void VtDBManager::writeText(const char* table, const char* field, const char* keyField, int32_t key,
                            const std::string& text) {
  if (!db_ || key < 0) return;
  qxUpdateRecordForString(table, field, text.c_str(), keyField, key);
  keepTextAsWritten(table, field, keyField, key, text);
}

// Reads the value back and rewrites it as a blob if it differs. "0012" comes back as "12", so its
// four bytes are stored, and affinity leaves blobs alone. "12" comes back equal and stays as it
// is.
void VtDBManager::keepTextAsWritten(const char* table, const char* field, const char* keyField, int32_t key,
                                    const std::string& text) {
  // Kept as its bytes when the column's affinity made a number of it, so it
  // reads back as written.
  if (mayReadAsNumber(text) && readText(table, field, keyField, key) != text)
    qxSetData(text.data(), static_cast<int32_t>(text.size()), table, field, keyField, key);
}

// No value means that the row does not exist, or that no database is open. An existing row with
// NULL or an empty text gives an empty string, so callers can tell the two apart.
std::optional<std::string> VtDBManager::readText(const char* table, const char* field, const char* keyField,
                                                 int32_t key) {
  if (!db_ || !rowExists(table, keyField, key)) return std::nullopt;
  unsigned char* bytes = nullptr;
  int32_t length = 0;
  qxGetData1(table, field, keyField, key, &bytes, &length);
  // The record layer hands over a buffer that must be released with free; the owner does so on
  // every return path.
  std::unique_ptr<unsigned char, decltype(&std::free)> owned(bytes, &std::free);
  if (!bytes || length <= 0) return std::string();
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

bool VtDBManager::rowExists(const char* table, const char* keyField, int32_t key) {
  if (!db_) return false;
  const std::string sql = std::string("select 1 from ") + table + " where " + keyField + " = ?1 limit 1;";
  sqlite3_stmt* st = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_int(st, 1, key);
    found = sqlite3_step(st) == SQLITE_ROW;
  }
  sqlite3_finalize(st);
  return found;
}

// Ordinary texts use the record layer's exact search. For a text that may read as a number, every
// row is read back and compared, which costs time in proportion to the table but finds both the
// numeric and the blob form.
std::vector<int32_t> VtDBManager::rowsWithText(const char* table, const char* field, const char* keyField,
                                               const std::string& text) {
  if (!db_) return {};
  if (!mayReadAsNumber(text))
    return takeList(qxSearchAllRecordsInTableForString(table, field, text.c_str(), keyField, QX_MATCH_EXACT, nullptr));
  // A text kept as its bytes matches no text search: compare what reads back.
  std::vector<int32_t> found;
  for (int32_t id : takeList(qxGetAllIDArrayInOneTable(table, keyField)))
    if (readText(table, field, keyField, id) == text) found.push_back(id);
  return found;
}

int32_t VtDBManager::readInt(const char* table, const char* field, const char* keyField, int32_t key) {
  if (!db_) return -1;
  Current current(db_);
  return qxGetValueForInt(table, field, keyField, key);
}

// Works only on tables keyed by RecID. Without a database the name is empty and the size is -1.
VtFont VtDBManager::readFont(const char* table, const char* nameField, const char* sizeField, int32_t key) {
  Current current(db_);
  VtFont font;
  font.name = readText(table, nameField, kRecID, key).value_or(std::string());
  font.size = readInt(table, sizeField, kRecID, key);
  return font;
}

// The prefix selects the three columns: "StampText" writes StampTextR, StampTextG and StampTextB.
// Alpha has no column, so readColor answers 1.0 for it.
void VtDBManager::writeColor(const char* table, const char* prefix, int32_t key, const VtColor& color) {
  const std::string p(prefix);
  // Components are single precision where the colours come from.
  qxUpdateRecordForDouble(table, (p + "R").c_str(), static_cast<float>(color.red), kRecID, key);
  qxUpdateRecordForDouble(table, (p + "G").c_str(), static_cast<float>(color.green), kRecID, key);
  qxUpdateRecordForDouble(table, (p + "B").c_str(), static_cast<float>(color.blue), kRecID, key);
}

VtColor VtDBManager::readColor(const char* table, const char* prefix, int32_t key) {
  const std::string p(prefix);
  if (!db_) return {-1.0, -1.0, -1.0, 1.0};
  return {qxGetValueForDouble(table, (p + "R").c_str(), kRecID, key),
          qxGetValueForDouble(table, (p + "G").c_str(), kRecID, key),
          qxGetValueForDouble(table, (p + "B").c_str(), kRecID, key), 1.0};
}

void VtDBManager::writeRect(int32_t recID, const VtRect& r) {
  qxUpdateRecordForInt(kAnnotationTable, "AnnoX", truncated(r.x), kRecID, recID);
  qxUpdateRecordForInt(kAnnotationTable, "AnnoY", truncated(r.y), kRecID, recID);
  qxUpdateRecordForInt(kAnnotationTable, "AnnoWidth", truncated(r.width), kRecID, recID);
  qxUpdateRecordForInt(kAnnotationTable, "AnnoHeight", truncated(r.height), kRecID, recID);
}

// ---- ObjectTable ----------------------------------------------------------------

int32_t VtDBManager::addObjectTableRecord(const std::string& filePath, int32_t fileIndex,
                                          const std::optional<std::string>& ocrResPath, const std::string& createdDate,
                                          const std::string& modifiedDate) {
  if (!db_) return -1;
  Unit unit(*this);
  // The whole row in one insert: a restore writes thousands of them.
  const qxFieldValue fields[] = {textField("FilePath", filePath), intField("FileIndex", fileIndex),
                                 ocrResPath ? textField("OCRResPath", *ocrResPath) : nullField("OCRResPath"),
                                 textField("ModifiedDate", modifiedDate), textField("CreatedDate", createdDate)};
  const int32_t id = qxInsertRecordWithFields(kObjectTable, kFileID, fields, static_cast<int>(std::size(fields)));
  if (id < 0) return -1;
  // The insert bypasses writeText, so each text is checked afterwards for a change by affinity.
  // This happens inside the same Unit, so a half-corrected row is not committed in between.
  keepTextAsWritten(kObjectTable, "FilePath", kFileID, id, filePath);
  if (ocrResPath) keepTextAsWritten(kObjectTable, "OCRResPath", kFileID, id, *ocrResPath);
  keepTextAsWritten(kObjectTable, "ModifiedDate", kFileID, id, modifiedDate);
  keepTextAsWritten(kObjectTable, "CreatedDate", kFileID, id, createdDate);
  return id;
}

// An argument without a value leaves its column as it is; an empty string overwrites it with an
// empty text.
void VtDBManager::updateObjectTableRecord(int32_t fileID, const std::optional<std::string>& ocrResPath,
                                          const std::optional<std::string>& createdDate,
                                          const std::optional<std::string>& modifiedDate) {
  if (!db_) return;
  Unit unit(*this);
  if (ocrResPath) writeText(kObjectTable, "OCRResPath", kFileID, fileID, *ocrResPath);
  if (createdDate) writeText(kObjectTable, "CreatedDate", kFileID, fileID, *createdDate);
  if (modifiedDate) writeText(kObjectTable, "ModifiedDate", kFileID, fileID, *modifiedDate);
}

void VtDBManager::removeObjectTableRecord(int32_t fileID) {
  if (!db_) return;
  Unit unit(*this);
  // The file's annotations go first, within the same transaction, so no committed state has
  // annotations whose file row is gone.
  removeAnnotationTableRecord(fileID);
  qxDeleteRecord(kObjectTable, kFileID, fileID);
}

void VtDBManager::removeAllObjectTableRecords() {
  if (!db_) return;
  Unit unit(*this);
  // Annotations are not touched here; removeAllAnnotationTableRecords clears them.
  qxDeleteAllRecords(kObjectTable);
}

// A path may occur several times with different indexes, so both must match. The first matching
// row wins, and -1 means none.
int32_t VtDBManager::fileIDInObjectTable(const std::string& filePath, int32_t fileIndex) {
  if (!db_) return -1;
  Current current(db_);
  for (int32_t id : rowsWithText(kObjectTable, "FilePath", kFileID, filePath))
    if (qxGetValueForInt(kObjectTable, "FileIndex", kFileID, id) == fileIndex) return id;
  return -1;
}

std::vector<int32_t> VtDBManager::fileIDsInObjectTable(const std::string& filePath) {
  if (!db_) return {};
  Current current(db_);
  return rowsWithText(kObjectTable, "FilePath", kFileID, filePath);
}

int32_t VtDBManager::fieldFileIndex(int32_t fileID) {
  return readInt(kObjectTable, "FileIndex", kFileID, fileID);
}

// An empty string can mean no such row, a NULL column or an empty path.
std::string VtDBManager::fieldOCRResultPath(int32_t fileID) {
  Current current(db_);
  return readText(kObjectTable, "OCRResPath", kFileID, fileID).value_or(std::string());
}

std::string VtDBManager::fieldModifiedDate(int32_t fileID) {
  Current current(db_);
  return readText(kObjectTable, "ModifiedDate", kFileID, fileID).value_or(std::string());
}

// ---- StampTable -------------------------------------------------------------------

int32_t VtDBManager::addCustomImageStamp(const std::string& title, int32_t stampIndex, const std::string& imagePath) {
  // The title is stored as both name and title name. The row is marked modifiable, has type 0 for
  // an image stamp, and takes its language from the manager, which decides whether wholeRecIDList
  // will list it.
  if (!db_) return -1;
  Unit unit(*this);
  const int32_t id = newRecord(kStampTable, kRecID);
  if (id < 0) return -1;
  qxUpdateRecordForInt(kStampTable, "StampIndex", stampIndex, kRecID, id);
  writeText(kStampTable, "StampName", kRecID, id, title);
  writeText(kStampTable, "StampTitleName", kRecID, id, title);
  writeText(kStampTable, "StampImagePath", kRecID, id, imagePath);
  qxUpdateRecordForInt(kStampTable, "CanModify", 1, kRecID, id);
  qxUpdateRecordForInt(kStampTable, "StampType", 0, kRecID, id);
  qxUpdateRecordForInt(kStampTable, "IsJPStamp", isJPStamp_ ? 1 : 0, kRecID, id);
  return id;
}

int32_t VtDBManager::addCustomTextStamp(const std::string& title, int32_t stampIndex, const std::string& textContents,
                                        const VtFont& textFont, const VtColor& textColor) {
  if (!db_) return -1;
  Unit unit(*this);
  const int32_t id = newRecord(kStampTable, kRecID);
  if (id < 0) return -1;
  qxUpdateRecordForInt(kStampTable, "StampIndex", stampIndex, kRecID, id);
  writeText(kStampTable, "StampName", kRecID, id, title);
  writeText(kStampTable, "StampTitleName", kRecID, id, title);
  qxUpdateRecordForInt(kStampTable, "CanModify", 1, kRecID, id);
  qxUpdateRecordForInt(kStampTable, "StampType", 1, kRecID, id);
  writeText(kStampTable, "StampTextContent", kRecID, id, textContents);
  writeText(kStampTable, "StampTextFontName", kRecID, id, textFont.name);
  // The stamp's font size is cut to whole points, so 12.7 is stored as 12. Annotation rows differ:
  // they store the size as given.
  qxUpdateRecordForInt(kStampTable, "StampTextFontSize", truncated(textFont.size), kRecID, id);
  writeColor(kStampTable, "StampText", id, textColor);
  qxUpdateRecordForInt(kStampTable, "IsJPStamp", isJPStamp_ ? 1 : 0, kRecID, id);
  return id;
}

void VtDBManager::updateCustomImageStamp(int32_t recID, const std::string& stampName, const std::string& imagePath) {
  if (!db_) return;
  Unit unit(*this);
  writeText(kStampTable, "StampName", kRecID, recID, stampName);
  writeText(kStampTable, "StampTitleName", kRecID, recID, stampName);
  writeText(kStampTable, "StampImagePath", kRecID, recID, imagePath);
}

// Index, type, language and the modifiable mark stay as they were. Whether the stamp may be
// modified is not tested here; fieldStampCanModify gives the caller that mark.
void VtDBManager::updateCustomTextStamp(int32_t recID, const std::string& stampName, const std::string& textContents,
                                        const VtFont& textFont, const VtColor& textColor) {
  if (!db_) return;
  Unit unit(*this);
  writeText(kStampTable, "StampName", kRecID, recID, stampName);
  writeText(kStampTable, "StampTitleName", kRecID, recID, stampName);
  writeText(kStampTable, "StampTextContent", kRecID, recID, textContents);
  writeText(kStampTable, "StampTextFontName", kRecID, recID, textFont.name);
  qxUpdateRecordForInt(kStampTable, "StampTextFontSize", truncated(textFont.size), kRecID, recID);
  writeColor(kStampTable, "StampText", recID, textColor);
}

void VtDBManager::removeStampTableRecord(int32_t recID) {
  if (!db_) return;
  Unit unit(*this);
  qxDeleteRecord(kStampTable, kRecID, recID);
}

// Searches the stamps of both languages and answers the first match, or -1 when there is none.
int32_t VtDBManager::recordIDWithStampIndex(int32_t stampIndex) {
  if (!db_) return -1;
  Current current(db_);
  const auto ids = takeList(qxSearchAllRecordsInTableForInt(kStampTable, "StampIndex", stampIndex, kRecID, nullptr));
  return ids.empty() ? -1 : ids.front();
}

// Despite the name, the list covers only the stamps of the manager's own language setting.
std::vector<int32_t> VtDBManager::wholeRecIDList() {
  if (!db_) return {};
  Current current(db_);
  return takeList(qxSearchAllRecordsInTableForInt(kStampTable, "IsJPStamp", isJPStamp_ ? 1 : 0, kRecID, nullptr));
}

std::string VtDBManager::fieldStampTitleName(int32_t recID) {
  Current current(db_);
  return readText(kStampTable, "StampTitleName", kRecID, recID).value_or(std::string());
}

std::string VtDBManager::fieldStampImagePath(int32_t recID) {
  Current current(db_);
  return readText(kStampTable, "StampImagePath", kRecID, recID).value_or(std::string());
}

std::string VtDBManager::fielStampTextContents(int32_t recID) {
  Current current(db_);
  return readText(kStampTable, "StampTextContent", kRecID, recID).value_or(std::string());
}

VtColor VtDBManager::fieldStampTextColor(int32_t recID) {
  Current current(db_);
  return readColor(kStampTable, "StampText", recID);
}

VtFont VtDBManager::fieldStampTextFont(int32_t recID) {
  return readFont(kStampTable, "StampTextFontName", "StampTextFontSize", recID);
}

int32_t VtDBManager::fieldStampCanModify(int32_t recID) {
  return readInt(kStampTable, "CanModify", kRecID, recID);
}

int32_t VtDBManager::fieldStampType(int32_t recID) {
  return readInt(kStampTable, "StampType", kRecID, recID);
}

int32_t VtDBManager::fieldStampTableStampIndex(int32_t recID) {
  return readInt(kStampTable, "StampIndex", kRecID, recID);
}

// Returns the number of stamps added. If the list file is missing or unreadable it returns 0 and
// the table stays without built-in stamps; completeTables then tries again the next time it runs.
int VtDBManager::initStampsTable() {
  if (!db_) return 0;
  suite::plist::Value root;
  if (suite::plist::readFile(dbWorkDir_ + "/" + kStampListFileName, root) != suite::plist::Status::ok) return 0;
  const auto* list = root.get<suite::plist::Array>();
  if (!list) return 0;
  Unit unit(*this);
  int seeded = 0;
  const int count = std::min<int>(kBuiltInStampCount, static_cast<int>(list->size()));
  // The stamp index is the position in the list, not a running count, so a skipped entry leaves a
  // gap. With entry 2 left out, entry 3 still gets index 3. This matters because the image folder
  // and the language mark are both derived from i.
  for (int i = 0; i < count; ++i) {
    // An entry without a dictionary, a name or a kind is left out; the rest
    // of the list is still seeded.
    const auto* entry = (*list)[static_cast<std::size_t>(i)].get<suite::plist::Dict>();
    if (!entry) continue;
    const auto* name = entry->find("stampName");
    const auto* title = entry->find("stampTitleName");
    const auto* type = entry->find("stampType");
    if (!name || !name->is<std::string>() || !title || !title->is<std::string>() || !type ||
        (!type->is<std::int64_t>() && !type->is<double>()))
      continue;
    const int32_t id = newRecord(kStampTable, kRecID);
    if (id < 0) continue;
    const std::string stampName = entry->string("stampName");
    qxUpdateRecordForInt(kStampTable, "StampIndex", i, kRecID, id);
    writeText(kStampTable, "StampName", kRecID, id, stampName);
    writeText(kStampTable, "StampTitleName", kRecID, id, entry->string("stampTitleName"));
    writeText(kStampTable, "StampImagePath", kRecID, id,
              dbWorkDir_ + "/VtStamps" + (i <= kLastJapaneseStampIndex ? "/JpStamps/" : "/EnStamps/") + stampName);
    qxUpdateRecordForInt(kStampTable, "CanModify", static_cast<int32_t>(entry->integer("canModify")), kRecID, id);
    qxUpdateRecordForInt(kStampTable, "StampType", static_cast<int32_t>(entry->integer("stampType")), kRecID, id);
    writeText(kStampTable, "StampTextContent", kRecID, id, entry->string("stampTextContent"));
    writeText(kStampTable, "StampTextFontName", kRecID, id, entry->string("stampTextFontName"));
    qxUpdateRecordForInt(kStampTable, "StampTextFontSize", static_cast<int32_t>(entry->integer("stampTextFontSize")),
                         kRecID, id);
    // The colour is not taken from the list: every built-in stamp gets the default VtColor.
    writeColor(kStampTable, "StampText", id, VtColor{});
    qxUpdateRecordForInt(kStampTable, "IsJPStamp", i <= kLastJapaneseStampIndex ? 1 : 0, kRecID, id);
    ++seeded;
  }
  return seeded;
}

// ---- AnnotationTable ---------------------------------------------------------------

void VtDBManager::addCommonAnnoRecord(int32_t recID, int32_t fileID, int32_t filePage, int32_t annoIndex,
                                      int32_t annoType) {
  if (!db_) return;
  Unit unit(*this);
  qxUpdateRecordForInt(kAnnotationTable, "FileID", fileID, kRecID, recID);
  qxUpdateRecordForInt(kAnnotationTable, "FilePage", filePage, kRecID, recID);
  qxUpdateRecordForInt(kAnnotationTable, "AnnoIndex", annoIndex, kRecID, recID);
  qxUpdateRecordForInt(kAnnotationTable, "AnnoType", annoType, kRecID, recID);
}

// One annotation row written by one statement: the columns a kind writes,
// NULL for the others, as the column-by-column writers would leave them.
struct VtDBManager::AnnoRow {
  int32_t fileID = 0, filePage = 0, annoIndex = 0, annoType = 0;
  std::optional<VtRect> rect;
  std::optional<VtColor> annoColor, textColor;
  std::optional<std::string> fontName;
  std::optional<double> fontSize;
  // AnnoStyle has two uses: addLineAnno puts the line style there, and addStampAnno the value that
  // fieldAnnoStampIndex reads back.
  std::optional<int32_t> style, stampType, pointCount;
  std::optional<std::string> stampData;
  std::optional<std::vector<unsigned char>> data;
};

// Writes the whole row in one insert and answers its new RecID. The fields point into row, which
// therefore has to stay unchanged until the insert returns. Stamp data that may read as a number
// is written as a blob from the start, so no read-back is needed as in keepTextAsWritten.
int32_t VtDBManager::insertAnnotationRow(const AnnoRow& row) {
  if (!db_) return -1;
  Unit unit(*this);
  if (depth_ == 0) return -1;
  std::vector<qxFieldValue> fields{intField(kFileID, row.fileID), intField("FilePage", row.filePage),
                                   intField("AnnoIndex", row.annoIndex), intField("AnnoType", row.annoType)};
  // For a row without a rectangle the four columns become NULL, not 0; the zeros passed below are
  // then ignored.
  auto rect = [&](const char* field, double v) {
    fields.push_back(row.rect ? intField(field, truncated(v)) : nullField(field));
  };
  rect("AnnoX", row.rect ? row.rect->x : 0);
  rect("AnnoY", row.rect ? row.rect->y : 0);
  rect("AnnoWidth", row.rect ? row.rect->width : 0);
  rect("AnnoHeight", row.rect ? row.rect->height : 0);
  // Components are single precision where the colours come from.
  auto colour = [&](const char* r, const char* g, const char* b, const std::optional<VtColor>& c) {
    fields.push_back(c ? realField(r, static_cast<float>(c->red)) : nullField(r));
    fields.push_back(c ? realField(g, static_cast<float>(c->green)) : nullField(g));
    fields.push_back(c ? realField(b, static_cast<float>(c->blue)) : nullField(b));
  };
  colour("AnnoR", "AnnoG", "AnnoB", row.annoColor);
  fields.push_back(row.fontName ? textField("TextFontName", *row.fontName) : nullField("TextFontName"));
  fields.push_back(row.fontSize ? realField("TextFontSize", *row.fontSize) : nullField("TextFontSize"));
  colour("TextR", "TextG", "TextB", row.textColor);
  fields.push_back(row.style ? intField("AnnoStyle", *row.style) : nullField("AnnoStyle"));
  fields.push_back(row.stampType ? intField("AnnoStampType", *row.stampType) : nullField("AnnoStampType"));
  // Kept as its bytes where the column's affinity would make a number of it.
  if (!row.stampData) fields.push_back(nullField("AnnoStampData"));
  else if (mayReadAsNumber(*row.stampData))
    fields.push_back(blobField("AnnoStampData", row.stampData->data(), row.stampData->size()));
  else fields.push_back(textField("AnnoStampData", *row.stampData));
  fields.push_back(row.pointCount ? intField("AnnoLinePointCount", *row.pointCount) : nullField("AnnoLinePointCount"));
  fields.push_back(row.data ? blobField("AnnoData", row.data->data(), row.data->size()) : nullField("AnnoData"));
  return qxInsertRecordWithFields(kAnnotationTable, kRecID, fields.data(), static_cast<int>(fields.size()));
}

int32_t VtDBManager::addLineAnno(int32_t fileID, int32_t filePage, int32_t lineIndex, int32_t annoType,
                                 const VtColor& lineColor, double lineStyle, const std::vector<VtPoint>& lineData) {
  AnnoRow row;
  row.fileID = fileID, row.filePage = filePage, row.annoIndex = lineIndex, row.annoType = annoType;
  row.annoColor = lineColor;
  row.style = truncated(lineStyle);
  const std::size_t n = lineData.size();
  // The stored count covers the leading integer and both coordinates of every point: 3 points give
  // 7. fieldLineData undoes this with (count - 1) / 2.
  row.pointCount = static_cast<int32_t>(2 * n + 1);
  std::vector<unsigned char> blob(kLineBlobHead + kLinePointBytes * n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    // Coordinates lose their fraction here. Point k starts at byte 4 + 8 * k, so point 1 has x at
    // byte 12 and y at byte 16; the leading four bytes stay zero.
    putInt32(&blob[kLineBlobHead + kLinePointBytes * k], truncated(lineData[k].x));
    putInt32(&blob[kLineBlobHead + kLinePointBytes * k + 4], truncated(lineData[k].y));
  }
  row.data = std::move(blob);
  return insertAnnotationRow(row);
}

int32_t VtDBManager::addHighLighterAnno(int32_t fileID, int32_t filePage, int32_t highLighterIndex, int32_t annoType,
                                        const VtRect& highLighterRect, const VtColor& highLighterColor) {
  AnnoRow row;
  row.fileID = fileID, row.filePage = filePage, row.annoIndex = highLighterIndex, row.annoType = annoType;
  row.rect = highLighterRect;
  row.annoColor = highLighterColor;
  return insertAnnotationRow(row);
}

int32_t VtDBManager::addStampAnno(int32_t fileID, int32_t filePage, int32_t stampIndex, int32_t annoType,
                                  const VtRect& stampRect, int32_t stampStyle, int32_t stampType,
                                  const std::optional<std::string>& stampData, const std::optional<VtFont>& stampFont,
                                  const std::optional<VtColor>& stampColor) {
  AnnoRow row;
  row.fileID = fileID, row.filePage = filePage, row.annoIndex = stampIndex, row.annoType = annoType;
  row.rect = stampRect;
  // Two numbers are easily confused: stampIndex goes into AnnoIndex, while stampStyle goes into
  // AnnoStyle, the column fieldAnnoStampIndex reads.
  row.style = stampStyle;
  row.stampType = stampType;
  if (stampFont) {
    row.fontName = stampFont->name;
    row.fontSize = stampFont->size;
  }
  row.textColor = stampColor;
  row.stampData = stampData;
  return insertAnnotationRow(row);
}

int32_t VtDBManager::addTextAnno(int32_t fileID, int32_t filePage, int32_t textIndex, int32_t annoType,
                                 const VtRect& textRect, const VtColor& annoColor, const VtColor& textColor,
                                 const VtFont& textFont, const std::string& textData) {
  AnnoRow row;
  row.fileID = fileID, row.filePage = filePage, row.annoIndex = textIndex, row.annoType = annoType;
  row.rect = textRect;
  // For other text kinds the annotation colour passed in is dropped and its columns are NULL.
  if (annoType == kVtAnnoStickyNote) row.annoColor = annoColor;
  row.textColor = textColor;
  row.fontName = textFont.name;
  row.fontSize = textFont.size;
  // Stored as UTF-16 with a byte order mark; fieldTextContents decodes the same form.
  row.data = vtEncodeUTF16(textData);
  return insertAnnotationRow(row);
}

std::vector<int32_t> VtDBManager::recordIDListWithFieldID(int32_t fileID, int32_t annoType) {
  if (!db_) return {};
  Current current(db_);
  // The conditions take the form "column:value", such as "FileID:7". Both strings need names
  // because the array holds pointers into them during the search.
  const std::string a = "FileID:" + std::to_string(fileID), b = "AnnoType:" + std::to_string(annoType);
  const char* conditions[] = {a.c_str(), b.c_str()};
  return takeList(qxSearchAllRecordsForMultiConditionForNumber(kAnnotationTable, kRecID, conditions, 2, 1));
}

std::vector<int32_t> VtDBManager::recordIDListWithFileID(int32_t fileID) {
  if (!db_) return {};
  Current current(db_);
  return takeList(qxSearchAllRecordsInTableForInt(kAnnotationTable, "FileID", fileID, kRecID, nullptr));
}

VtColor VtDBManager::fieldAnnoColor(int32_t recID) {
  Current current(db_);
  return readColor(kAnnotationTable, "Anno", recID);
}

VtColor VtDBManager::fieldAnnoTextColor(int32_t recID) {
  Current current(db_);
  return readColor(kAnnotationTable, "Text", recID);
}

VtFont VtDBManager::fieldAnnoTextFont(int32_t recID) {
  // Stored as written (a fractional size stays so); read back whole points.
  return readFont(kAnnotationTable, "TextFontName", "TextFontSize", recID);
}

// The edges were cut to whole numbers when stored, so a rectangle does not read back exactly as it
// was given.
VtRect VtDBManager::filedAnnoRect(int32_t recID) {
  if (!db_) return {-1, -1, -1, -1};
  Current current(db_);
  return {double(qxGetValueForInt(kAnnotationTable, "AnnoX", kRecID, recID)),
          double(qxGetValueForInt(kAnnotationTable, "AnnoY", kRecID, recID)),
          double(qxGetValueForInt(kAnnotationTable, "AnnoWidth", kRecID, recID)),
          double(qxGetValueForInt(kAnnotationTable, "AnnoHeight", kRecID, recID))};
}

// Three outcomes: no value when the row is missing or no database is open, an empty list when the
// row holds no usable line data, and otherwise the points.
std::optional<std::vector<VtPoint>> VtDBManager::fieldLineData(int32_t recID) {
  if (!db_) return std::nullopt;
  Current current(db_);
  if (!rowExists(kAnnotationTable, kRecID, recID)) return std::nullopt;
  const int32_t count = qxGetValueForInt(kAnnotationTable, "AnnoLinePointCount", kRecID, recID);
  unsigned char* bytes = nullptr;
  int32_t length = 0;
  qxGetData1(kAnnotationTable, "AnnoData", kRecID, recID, &bytes, &length);
  std::unique_ptr<unsigned char, decltype(&std::free)> owned(bytes, &std::free);
  std::vector<VtPoint> points;
  if (count < 1 || !bytes || length < 0) return points;
  const std::size_t wanted = static_cast<std::size_t>((count - 1) / 2);
  // The number of whole points that fit in the blob: a length of 20 gives (20 - 4) / 8 = 2, even
  // if the count asks for 3. Lengths under 4 are handled apart, because the unsigned subtraction
  // would wrap to a huge number.
  const std::size_t room = static_cast<std::size_t>(length) < kLineBlobHead
                               ? 0
                               : (static_cast<std::size_t>(length) - kLineBlobHead) / kLinePointBytes;
  // Never past the end of the blob, whatever the count says.
  const std::size_t n = std::min(wanted, room);
  points.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char* at = bytes + kLineBlobHead + kLinePointBytes * k;
    points.push_back({static_cast<float>(getInt32(at)), static_cast<float>(getInt32(at + 4))});
  }
  return points;
}

// No value means that the row is missing; an existing row without data gives an empty text.
std::optional<std::string> VtDBManager::fieldTextContents(int32_t recID) {
  if (!db_) return std::nullopt;
  Current current(db_);
  if (!rowExists(kAnnotationTable, kRecID, recID)) return std::nullopt;
  unsigned char* bytes = nullptr;
  int32_t length = 0;
  qxGetData1(kAnnotationTable, "AnnoData", kRecID, recID, &bytes, &length);
  std::unique_ptr<unsigned char, decltype(&std::free)> owned(bytes, &std::free);
  return vtDecodeUTF16(bytes, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string VtDBManager::fieldStampData(int32_t recID) {
  Current current(db_);
  return readText(kAnnotationTable, "AnnoStampData", kRecID, recID).value_or(std::string());
}

int32_t VtDBManager::fieldAnnoStampType(int32_t recID) {
  if (!db_) return -1;
  Current current(db_);
  const int32_t v = qxGetValueForInt(kAnnotationTable, "AnnoStampType", kRecID, recID);
  // Negative results are folded into -1, so callers have one value to test for.
  return v < 0 ? -1 : v;
}

// Reads AnnoStyle, where addStampAnno put its stampStyle argument; AnnoIndex is a different
// number. For a line annotation the same column holds the line style.
int32_t VtDBManager::fieldAnnoStampIndex(int32_t recID) {
  if (!db_) return -1;
  Current current(db_);
  const int32_t v = qxGetValueForInt(kAnnotationTable, "AnnoStyle", kRecID, recID);
  return v < 0 ? -1 : v;
}

void VtDBManager::removeAnnotationTableRecord(int32_t fileID) {
  if (!db_) return;
  Unit unit(*this);
  // The ids are fully collected before the first delete, so deleting does not disturb the search.
  for (int32_t id : recordIDListWithFileID(fileID)) qxDeleteRecord(kAnnotationTable, kRecID, id);
}

void VtDBManager::removeAllAnnotationTableRecords() {
  if (!db_) return;
  Unit unit(*this);
  qxDeleteAllRecords(kAnnotationTable);
}

// ---- rows kept as they are -----------------------------------------------------

namespace {
// The columns a kept row carries: every one of the table but its keys.
bool isKeptColumn(const char* spec) {
  // Comparing up to and including the colon matches whole names only, and the lengths 6, 7 and 9
  // count that colon. These columns are left out because addAnnotationRow supplies the file and
  // page itself and the row gets a new RecID.
  return std::strncmp(spec, "RecID:", 6) != 0 && std::strncmp(spec, "FileID:", 7) != 0 &&
         std::strncmp(spec, "FilePage:", 9) != 0;
}
std::string columnName(const char* spec) {
  const char* colon = std::strchr(spec, ':');
  return colon ? std::string(spec, colon) : std::string(spec);
}
}  // namespace

// Copies one row with each value in the storage class SQLite reports, so that addAnnotationRow can
// write it back in the same form, blobs standing for numeric-looking texts included. The result
// owns its bytes and stays valid after the statement is gone.
std::optional<VtDBManager::StoredRow> VtDBManager::annotationRow(int32_t recID) {
  if (!db_) return std::nullopt;
  Current current(db_);
  std::string sql = "select ";
  std::vector<std::string> names;
  for (const char* spec : kAnnotationColumns)
    if (isKeptColumn(spec)) {
      // names grows in step with the select list, so result column k belongs to names[k].
      names.push_back(columnName(spec));
      sql += (names.size() > 1 ? ", " : "") + names.back();
    }
  sql += " from AnnotationTable where RecID = ?1;";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return std::nullopt;
  }
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> owned(st, &sqlite3_finalize);
  sqlite3_bind_int(st, 1, recID);
  if (sqlite3_step(st) != SQLITE_ROW) return std::nullopt;
  StoredRow row;
  for (int k = 0; k < static_cast<int>(names.size()); ++k) {
    StoredColumn c;
    c.name = names[static_cast<std::size_t>(k)];
    c.type = sqlite3_column_type(st, k);
    if (c.type == SQLITE_INTEGER) c.integer = sqlite3_column_int64(st, k);
    else if (c.type == SQLITE_FLOAT) c.real = sqlite3_column_double(st, k);
    else if (c.type == SQLITE_TEXT || c.type == SQLITE_BLOB) {
      const void* b = c.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, k)) : sqlite3_column_blob(st, k);
      // The length is asked for after the pointer, the order SQLite requires, since fetching the
      // text may convert the value and change its size.
      const int n = sqlite3_column_bytes(st, k);
      if (b && n > 0) c.bytes.assign(static_cast<const char*>(b), static_cast<std::size_t>(n));
    }
    row.push_back(std::move(c));
  }
  return row;
}

// Writes a kept row as a new one under the given file and page, and answers its new RecID. Columns
// absent from row are not named in the insert.
int32_t VtDBManager::addAnnotationRow(int32_t fileID, int32_t filePage, const StoredRow& row) {
  if (!db_) return -1;
  Unit unit(*this);
  std::vector<qxFieldValue> fields{intField(kFileID, fileID), intField("FilePage", filePage)};
  std::vector<std::string> names;  // the table's own names, for the fields
  // The reserve is essential: the fields keep pointers to the characters of these strings, and a
  // growing vector would move the strings and leave those pointers dangling. At most one name is
  // added per column of row, so the space is enough.
  names.reserve(row.size());
  for (const StoredColumn& c : row) {
    // Only the table's own kept columns, each once: a name is never taken
    // from outside.
    const char* known = nullptr;
    for (const char* spec : kAnnotationColumns)
      if (isKeptColumn(spec) && columnName(spec) == c.name) known = spec;
    // Unknown names and repeats are skipped without failing the row; of two entries with the same
    // name, the first is used.
    if (!known || std::find(names.begin(), names.end(), c.name) != names.end()) continue;
    names.push_back(columnName(known));
    const char* field = names.back().c_str();
    switch (c.type) {
      case SQLITE_INTEGER: fields.push_back(intField(field, c.integer)); break;
      case SQLITE_FLOAT: fields.push_back(realField(field, c.real)); break;
      // No check by keepTextAsWritten is needed for rows from annotationRow: a value that came out
      // of such a column as text has already passed its affinity unchanged, and will again.
      case SQLITE_TEXT: fields.push_back(textField(field, c.bytes)); break;
      case SQLITE_BLOB: fields.push_back(blobField(field, c.bytes.data(), c.bytes.size())); break;
      default: fields.push_back(nullField(field)); break;
    }
  }
  return qxInsertRecordWithFields(kAnnotationTable, kRecID, fields.data(), static_cast<int>(fields.size()));
}
