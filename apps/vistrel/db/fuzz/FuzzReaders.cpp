// libFuzzer target: a row of every table made from arbitrary bytes (each
// column's kind and value taken from the input), read through every reader
// of the viewer database.
#include "apps/vistrel/db/VtDBManager.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Kept between inputs, so the file is created once and an input only replaces its rows.
std::unique_ptr<VtDBManager> gManager;

// A cursor over the fuzz input. Past the end it yields zeros and short strings, so an input of any
// length still fills all three rows.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  std::string bytes(size_t n) {
    // `at` stays at or below `size`, so the subtraction cannot wrap.
    n = std::min(n, size - at);
    std::string s(reinterpret_cast<const char*>(data + at), n);
    at += n;
    return s;
  }
};

// Binds one value of a kind the input chooses: NULL, integer, real, text, blob.
void bindValue(sqlite3_stmt* st, int index, Input& in) {
  // A byte of 7 picks 7 % 5 = 2, a real; an exhausted input gives 0 and so NULL.
  switch (in.byte() % 5) {
    case 0: sqlite3_bind_null(st, index); break;
    case 1: {
      int64_t v = 0;
      for (int k = 0; k < 8; ++k) v = (v << 8) | in.byte();
      sqlite3_bind_int64(st, index, v);
      break;
    }
    case 2: {
      // Any bit pattern is let through, infinities and NaN included; SQLite stores a NaN as NULL.
      uint64_t bits = 0;
      for (int k = 0; k < 8; ++k) bits = (bits << 8) | in.byte();
      double d;
      std::memcpy(&d, &bits, sizeof d);
      sqlite3_bind_double(st, index, d);
      break;
    }
    case 3: {
      // One length byte, so at most 255 bytes. SQLITE_TRANSIENT makes SQLite copy them, as `s`
      // ends with this case.
      const std::string s = in.bytes(in.byte());
      sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
    default: {
      const std::string s = in.bytes(in.byte());
      sqlite3_bind_blob(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
}

// The insert names no columns, so `columns` must equal the table's own count; otherwise the
// prepare fails and the table stays empty.
void fillRow(sqlite3* db, const char* table, int columns, Input& in) {
  std::string sql = std::string("insert into ") + table + " values (";
  for (int i = 0; i < columns; ++i) sql += i ? ",?" : "?";
  sql += ")";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return;
  for (int i = 1; i <= columns; ++i) bindValue(st, i, in);
  sqlite3_step(st);
  sqlite3_finalize(st);
}

std::string gFolder;

void removeFolder() {
  // The connection is closed before its folder is deleted.
  gManager.reset();
  if (!gFolder.empty()) std::filesystem::remove_all(gFolder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vtdbfuzzXXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  gFolder = pattern;
  gManager = std::make_unique<VtDBManager>(gFolder, false);
  std::atexit(removeFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Covers a driver that calls this entry without the initialiser.
  if (!gManager) LLVMFuzzerInitialize(nullptr, nullptr);
  VtDBManager& m = *gManager;
  sqlite3* db = m.connection();
  if (!db) return 0;
  // Drops the previous input's rows, so a finding depends on the current input alone.
  sqlite3_exec(db, "delete from ObjectTable; delete from StampTable; delete from AnnotationTable;", nullptr, nullptr,
               nullptr);
  Input in{data, size};
  // The three rows draw on one cursor in this order; a short input leaves the later tables mostly
  // NULL.
  fillRow(db, "ObjectTable", 10, in);
  fillRow(db, "StampTable", 18, in);
  fillRow(db, "AnnotationTable", 26, in);
  // A key column equals 1 when its kind byte is 1 and the eight bytes after it are seven zeros and
  // a 1. Key -1 needs eight FF bytes.
  for (int32_t key = -1; key <= 1; ++key) {
    m.fieldFileIndex(key);
    m.fieldOCRResultPath(key);
    m.fieldModifiedDate(key);
    m.fileIDInObjectTable(std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 16)), key);
    m.fieldStampTitleName(key);
    m.fieldStampImagePath(key);
    m.fielStampTextContents(key);
    m.fieldStampTextColor(key);
    m.fieldStampTextFont(key);
    m.fieldStampCanModify(key);
    m.fieldStampType(key);
    m.fieldStampTableStampIndex(key);
    m.recordIDWithStampIndex(key);
    m.recordIDListWithFieldID(key, key);
    m.recordIDListWithFileID(key);
    m.fieldAnnoColor(key);
    m.fieldAnnoTextColor(key);
    m.fieldAnnoTextFont(key);
    m.filedAnnoRect(key);
    m.fieldLineData(key);
    m.fieldTextContents(key);
    m.fieldStampData(key);
    m.fieldAnnoStampType(key);
    m.fieldAnnoStampIndex(key);
  }
  m.wholeRecIDList();
  m.retSetVtDataBase();
  return 0;
}
