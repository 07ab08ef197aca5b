// A settings folder with the shipped stamp list, and raw looks into the file.
#pragma once

#include "apps/vistrel/db/VtDBManager.h"
#include "tools/testkit/Sandbox.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vtdbtest {

inline std::string shippedStampList() { return suite::test::fixture("apps/vistrel/resources/preDef/StampList.plist"); }

// A settings folder inside the sandbox holding the shipped StampList.plist.
inline std::string settingsFolder(const suite::test::Sandbox& sandbox, bool withList = true) {
  const std::string dir = sandbox.path("settings");
  std::filesystem::create_directories(dir);
  if (withList)
    std::filesystem::copy_file(shippedStampList(), dir + "/StampList.plist",
                               std::filesystem::copy_options::overwrite_existing);
  return dir;
}

// One connection of the test's own, outside the record layer.
class RawDB {
 public:
  explicit RawDB(const std::string& path) { sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr); }
  ~RawDB() { sqlite3_close(db_); }
  RawDB(const RawDB&) = delete;
  RawDB& operator=(const RawDB&) = delete;
  sqlite3* get() const { return db_; }
  // The first column of every row, as text.
  std::vector<std::string> column(const std::string& sql) const {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      out.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
    }
    sqlite3_finalize(st);
    return out;
  }
  int exec(const std::string& sql) const { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace vtdbtest
