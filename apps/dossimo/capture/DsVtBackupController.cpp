#include "apps/dossimo/capture/DsVtBackupController.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "platform/files/Files.h"

#include <sys/stat.h>

#include <sqlite3.h>

#include <set>

namespace fsx = suite::files;

namespace {

constexpr int32_t kTextStamp = 1;  // AnnoStampType / StampType of a text stamp
constexpr int32_t kImageStamp = 0;
constexpr int32_t kStampAnno = 4;
constexpr int32_t kLastAnnoType = 6;

// A name taken from a database as one plain file name, or "".
std::string plainName(const std::string& stored) {
  const std::string name = fsx::fileName(stored);
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return {};
  return name;
}

// A prepared statement, finalised when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (db) sqlite3_prepare_v2(db, sql, -1, &st_, nullptr);
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return st_; }
  explicit operator bool() const { return st_ != nullptr; }
  bool step() { return st_ && sqlite3_step(st_) == SQLITE_ROW; }

 private:
  sqlite3_stmt* st_ = nullptr;
};

std::vector<int32_t> ids(sqlite3* db, const char* sql, int32_t key = 0) {
  std::vector<int32_t> out;
  Statement st(db, sql);
  if (!st) return out;
  if (sqlite3_bind_parameter_count(st.get()) > 0) sqlite3_bind_int(st.get(), 1, key);
  while (st.step()) out.push_back(sqlite3_column_int(st.get(), 0));
  return out;
}

std::string text(sqlite3* db, const char* sql, int32_t key) {
  Statement st(db, sql);
  if (!st) return {};
  sqlite3_bind_int(st.get(), 1, key);
  if (!st.step()) return {};
  const auto* t = sqlite3_column_text(st.get(), 0);
  return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st.get(), 0)) : std::string();
}

// The texts of the first column of every row, as SQLite reads them out.
std::set<std::string> texts(sqlite3* db, const char* sql) {
  std::set<std::string> out;
  Statement st(db, sql);
  if (!st) return out;
  while (st.step()) {
    const auto* t = sqlite3_column_text(st.get(), 0);
    if (t) out.emplace(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 0)));
  }
  return out;
}

// One row's columns as stored, keys left out.
struct RowValues {
  std::vector<std::string> names;
  std::vector<sqlite3_value*> values;
  RowValues() = default;
  RowValues(const RowValues&) = delete;
  RowValues& operator=(const RowValues&) = delete;
  ~RowValues() {
    for (sqlite3_value* v : values) sqlite3_value_free(v);
  }
  int index(const std::string& name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }
  int32_t intValue(const std::string& name) const {
    const int i = index(name);
    return i < 0 ? 0 : sqlite3_value_int(values[i]);
  }
  std::string textValue(const std::string& name) const {
    const int i = index(name);
    if (i < 0 || sqlite3_value_type(values[i]) == SQLITE_NULL) return {};
    const auto* t = sqlite3_value_text(values[i]);
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_value_bytes(values[i])) : std::string();
  }
};

void readAnnotationRow(sqlite3* db, int32_t recID, RowValues& row) {
  Statement st(db, "select * from AnnotationTable where RecID = ?1;");
  if (!st) return;
  sqlite3_bind_int(st.get(), 1, recID);
  if (!st.step()) return;
  for (int c = 0; c < sqlite3_column_count(st.get()); ++c) {
    const std::string name = sqlite3_column_name(st.get(), c);
    if (name == "RecID" || name == "FileID") continue;
    row.names.push_back(name);
    row.values.push_back(sqlite3_value_dup(sqlite3_column_value(st.get(), c)));
  }
}

// Sets every column of the row but its keys; `replaced` overrides some.
void writeAnnotationRow(sqlite3* db, int32_t recID, const RowValues& row,
                        const std::map<std::string, std::string>& replacedText,
                        const std::map<std::string, int32_t>& replacedInt) {
  if (row.names.empty()) return;
  std::string sql = "update AnnotationTable set ";
  for (std::size_t i = 0; i < row.names.size(); ++i) sql += (i ? ", " : "") + row.names[i] + " = ?" + std::to_string(i + 1);
  sql += " where RecID = ?" + std::to_string(row.names.size() + 1) + ";";
  Statement st(db, sql.c_str());
  if (!st) return;
  for (std::size_t i = 0; i < row.names.size(); ++i) {
    const int at = static_cast<int>(i + 1);
    if (auto t = replacedText.find(row.names[i]); t != replacedText.end())
      sqlite3_bind_text(st.get(), at, t->second.c_str(), static_cast<int>(t->second.size()), SQLITE_TRANSIENT);
    else if (auto n = replacedInt.find(row.names[i]); n != replacedInt.end())
      sqlite3_bind_int(st.get(), at, n->second);
    else
      sqlite3_bind_value(st.get(), at, row.values[i]);
  }
  sqlite3_bind_int(st.get(), static_cast<int>(row.names.size() + 1), recID);
  sqlite3_step(st.get());
}


// A regular file at `path` itself, never reached through a link.
bool isPlainFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

DsVtBackupController::Places DsVtBackupController::Places::fromEnvironment() {
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  return {env.vtDataBaseFile(), env.vistrelJPStampFolderPath(), env.vistrelENStampFolderPath()};
}

bool DsVtBackupController::defaultIsJPStamp() { return DsEnvironment::firstPreferredLanguage() == "ja"; }

DsVtBackupController::DsVtBackupController(Places places, bool isJPStamp)
    : places_(std::move(places)), isJPStamp_(isJPStamp) {}

DsVtBackupController::~DsVtBackupController() {
  dst_.reset();  // commits
  src_.reset();
}

void DsVtBackupController::openSrcDBForProcess(int mode) {
  if (mode == 0 && !src_) {
    if (!fsx::isRegularFile(places_.vtDataBaseFile)) return;
    auto m = std::make_unique<VtDBManager>(VtDBManager::OtherFile{places_.vtDataBaseFile, false}, isJPStamp_);
    if (m->available()) src_ = std::move(m);
  } else if (mode == 1 && !dst_) {
    const std::string folder = fsx::parentPath(places_.vtDataBaseFile);
    fsx::makeFolders(folder);
    // The viewer's own creation and seeding when the file is missing.
    auto m = std::make_unique<VtDBManager>(folder, isJPStamp_);
    if (m->available() && m->dataBasePath() == places_.vtDataBaseFile) dst_ = std::move(m);
  }
}

int DsVtBackupController::openVtDataBase(const std::string& path, int dbIndex) {
  if (dbIndex == 0) {
    src_.reset();
    if (!fsx::isRegularFile(path)) return -1;
    auto m = std::make_unique<VtDBManager>(VtDBManager::OtherFile{path, false}, isJPStamp_);
    if (!m->available()) return -1;
    src_ = std::move(m);
    return 0;
  }
  if (dbIndex != 1 || dst_) return -1;
  auto m = std::make_unique<VtDBManager>(VtDBManager::OtherFile{path, true}, isJPStamp_);
  if (!m->available()) return -1;
  dst_ = std::move(m);
  return 0;
}

int DsVtBackupController::commitDestination() { return dst_ ? dst_->retSetVtDataBase() : -1; }

int32_t DsVtBackupController::copyObjectRow(int32_t from, const std::string& filePath) {
  sqlite3* s = src_->connection();
  const std::string ocr = src_->fieldOCRResultPath(from);
  const std::string modified = text(s, "select ModifiedDate from ObjectTable where FileID = ?1;", from);
  const std::string created = text(s, "select CreatedDate from ObjectTable where FileID = ?1;", from);
  // The two dates are stored exchanged in a backup; copying exchanges them
  // either way.
  return dst_->addObjectTableRecord(filePath, src_->fieldFileIndex(from),
                                    ocr.empty() ? std::nullopt : std::optional<std::string>(ocr),
                                    /*createdDate=*/modified, /*modifiedDate=*/created);
}

void DsVtBackupController::copyAnnotations(int32_t from, int32_t to, bool toBackup,
                                           const std::map<int32_t, int32_t>& stampIndexes) {
  for (const int32_t recID : src_->recordIDListWithFileID(from)) {
    RowValues row;
    readAnnotationRow(src_->connection(), recID, row);
    const int32_t type = row.intValue("AnnoType");
    if (type < 1 || type > kLastAnnoType) continue;
    // A row made by the viewer's own writer, then given every column of the original.
    const int32_t made = dst_->addHighLighterAnno(to, row.intValue("FilePage"), row.intValue("AnnoIndex"), type,
                                                  VtRect{}, VtColor{});
    if (made < 0) continue;
    std::map<std::string, std::string> texts;
    std::map<std::string, int32_t> ints;
    if (type == kStampAnno && row.intValue("AnnoStampType") != kTextStamp) {
      // An image stamp names its picture: by file name in a backup, in the
      // stamp folder of the user's language when restored.
      // A backup names pictures by plain file name; anything else is not followed.
      const std::string stored = row.textValue("AnnoStampData");
      const std::string name = toBackup ? plainName(stored) : (plainName(stored) == stored ? stored : std::string());
      texts["AnnoStampData"] =
          toBackup || name.empty() ? name
                                   : fsx::joinPath(isJPStamp_ ? places_.jpStampFolder : places_.enStampFolder, name);
    }
    if (type == kStampAnno)
      if (auto it = stampIndexes.find(row.intValue("AnnoStyle")); it != stampIndexes.end()) ints["AnnoStyle"] = it->second;
    writeAnnotationRow(dst_->connection(), made, row, texts, ints);
  }
}

void DsVtBackupController::backupVtDBFromFiles(const std::vector<std::string>& files, const std::string& backupDBPath,
                                               const std::string& srcPrefix) {
  dbBackupFolderPath_ = fsx::parentPath(backupDBPath);
  if (!dst_) openVtDataBase(backupDBPath, 1);
  if (!dst_ || !src_) {
    if (dst_) dst_->retSetVtDataBase();
    return;
  }
  dst_->beginChanges();
  // Most documents have no row in the viewer's database: the paths that do
  // are read in one query, so a folder of thousands costs no lookup per file.
  const std::set<std::string> withRows = texts(src_->connection(), "select FilePath from ObjectTable;");
  for (const std::string& path : files) {
    if (path.size() < srcPrefix.size() || path.compare(0, srcPrefix.size(), srcPrefix) != 0) continue;
    if (!withRows.count(path)) continue;
    const std::string relative = path.substr(srcPrefix.size());
    // Every page's row, with its own annotations.
    for (const int32_t from : src_->fileIDsInObjectTable(path)) {
      if (dst_->fileIDInObjectTable(relative, src_->fieldFileIndex(from)) >= 0) continue;
      const int32_t to = copyObjectRow(from, relative);
      if (to >= 0) copyAnnotations(from, to, true, {});
    }
  }
  backupCustomStamps();
  dst_->commitChanges();
}

void DsVtBackupController::backupCustomStamps() {
  for (const int32_t recID : ids(src_->connection(), "select RecID from StampTable where CanModify = 1 order by rowid;")) {
    const int32_t index = src_->fieldStampTableStampIndex(recID);
    if (dst_->recordIDWithStampIndex(index) >= 0) continue;
    const std::string name = text(src_->connection(), "select StampName from StampTable where RecID = ?1;", recID);
    const int32_t type = src_->fieldStampType(recID);
    if (type == kTextStamp) {
      dst_->addCustomTextStamp(name, index, src_->fielStampTextContents(recID), src_->fieldStampTextFont(recID),
                               src_->fieldStampTextColor(recID));
    } else if (type == kImageStamp) {
      const std::string picture = src_->fieldStampImagePath(recID);
      const std::string file = plainName(picture);
      if (file.empty()) continue;
      fsx::copyNoReplace(picture, fsx::joinPath(dbBackupFolderPath_, file));
      dst_->addCustomImageStamp(name, index, file);
    }
  }
}

std::map<int32_t, int32_t> DsVtBackupController::restoreCustomStamps() {
  std::map<int32_t, int32_t> renumbered;
  std::set<int32_t> used(
      [&] {
        const auto all = ids(dst_->connection(), "select StampIndex from StampTable;");
        return std::set<int32_t>(all.begin(), all.end());
      }());
  const std::string folder = isJPStamp_ ? places_.jpStampFolder : places_.enStampFolder;
  for (const int32_t recID : ids(src_->connection(), "select RecID from StampTable order by rowid;")) {
    int32_t index = src_->fieldStampTableStampIndex(recID);
    const std::string name = text(src_->connection(), "select StampName from StampTable where RecID = ?1;", recID);
    const int32_t type = src_->fieldStampType(recID);
    if (type != kTextStamp && type != kImageStamp) continue;
    const std::string stored = type == kImageStamp ? src_->fieldStampImagePath(recID) : std::string();
    const std::string file = plainName(stored) == stored ? stored : std::string();
    if (type == kImageStamp && file.empty()) continue;
    // A stamp's picture is a plain file inside the backup, or the stamp is
    // left out: a link there would be copied as a link.
    if (type == kImageStamp && !isPlainFile(fsx::joinPath(dbBackupFolderPath_, file))) continue;
    const std::string picture = type == kImageStamp ? fsx::joinPath(folder, file) : std::string();
    if (const int32_t there = dst_->recordIDWithStampIndex(index); there >= 0) {
      // The same stamp is there already.
      const std::string thereName = text(dst_->connection(), "select StampName from StampTable where RecID = ?1;", there);
      const bool same = dst_->fieldStampType(there) == type && thereName == name &&
                        (type == kTextStamp ? dst_->fielStampTextContents(there) == src_->fielStampTextContents(recID)
                                            : fsx::fileName(dst_->fieldStampImagePath(there)) == file);
      if (same) continue;
      // Another stamp holds the index: this one takes the first free custom
      // index, and the restored annotations that name it follow.
      int32_t free = VtDBManager::kBuiltInStampCount;
      while (used.count(free)) ++free;
      renumbered[index] = free;
      index = free;
    }
    used.insert(index);
    if (type == kTextStamp) {
      dst_->addCustomTextStamp(name, index, src_->fielStampTextContents(recID), src_->fieldStampTextFont(recID),
                               src_->fieldStampTextColor(recID));
    } else {
      fsx::makeFolders(folder);
      fsx::copyNoReplace(fsx::joinPath(dbBackupFolderPath_, file), picture);
      dst_->addCustomImageStamp(name, index, picture);
    }
  }
  return renumbered;
}

int DsVtBackupController::restoreVtDBFromFiles(const std::string& destPrefix, const std::string& backupDBPath,
                                               const std::string& within) {
  dbBackupFolderPath_ = fsx::parentPath(backupDBPath);
  if (openVtDataBase(backupDBPath, 0) != 0 || !dst_) return 0;
  std::vector<std::pair<int32_t, int32_t>> made;
  dst_->beginChanges();
  for (const int32_t from : ids(src_->connection(), "select FileID from ObjectTable order by rowid;")) {
    const std::string relative = text(src_->connection(), "select FilePath from ObjectTable where FileID = ?1;", from);
    // Only rows inside the restored folder: nothing is ever written for a
    // path outside it.
    if (relative.empty() || relative.front() != '/' || relative.find("/../") != std::string::npos ||
        relative.ends_with("/..") || relative.find("/./") != std::string::npos)
      continue;
    if (!within.empty() && relative.compare(0, within.size() + 1, within + "/") != 0) continue;
    const std::string full = destPrefix + relative;
    if (dst_->fileIDInObjectTable(full, src_->fieldFileIndex(from)) >= 0) continue;
    const int32_t to = copyObjectRow(from, full);
    if (to >= 0) made.emplace_back(from, to);
  }
  if (made.empty()) {
    dst_->commitChanges();
    return 0;
  }
  const std::map<int32_t, int32_t> stampIndexes = restoreCustomStamps();
  for (const auto& [from, to] : made) copyAnnotations(from, to, false, stampIndexes);
  dst_->commitChanges();
  return static_cast<int>(made.size());
}
