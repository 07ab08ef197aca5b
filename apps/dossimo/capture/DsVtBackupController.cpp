#include "apps/dossimo/capture/DsVtBackupController.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "libs/recordlayer/RecordLayer.h"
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

std::string backupText(sqlite3* db, const char* sql, int32_t key) {
  Statement st(db, sql);
  if (!st) return {};
  sqlite3_bind_int(st.get(), 1, key);
  if (!st.step()) return {};
  const auto* t = sqlite3_column_text(st.get(), 0);
  return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st.get(), 0)) : std::string();
}

// The columns of one row kept as they are, looked up by name.
VtDBManager::StoredColumn* column(VtDBManager::StoredRow& row, std::string_view name) {
  for (VtDBManager::StoredColumn& c : row)
    if (c.name == name) return &c;
  return nullptr;
}
int64_t intColumn(VtDBManager::StoredRow& row, std::string_view name) {
  const VtDBManager::StoredColumn* c = column(row, name);
  if (!c) return 0;
  return c->type == SQLITE_INTEGER ? c->integer : c->type == SQLITE_FLOAT ? static_cast<int64_t>(c->real) : 0;
}
std::string textColumn(VtDBManager::StoredRow& row, std::string_view name) {
  const VtDBManager::StoredColumn* c = column(row, name);
  if (!c) return {};
  if (c->type == SQLITE_TEXT || c->type == SQLITE_BLOB) return c->bytes;
  if (c->type == SQLITE_INTEGER) return std::to_string(c->integer);
  return {};
}

// The text of a result column as SQLite reads it out ("" for NULL).
std::string columnText(sqlite3_stmt* st, int c) {
  const auto* t = sqlite3_column_text(st, c);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, c)))
           : std::string();
}

// A regular file at `path` itself, never reached through a link.
bool isPlainFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

// Every page row of the viewer's ObjectTable of `db`, in row order, read in
// one query: a folder of thousands of documents costs no lookup per row.
std::vector<DsVtBackupController::ObjectRow> DsVtBackupController::objectRows(sqlite3* db) {
  std::vector<ObjectRow> rows;
  Statement st(db,
               "select FileID, FilePath, FileIndex, OCRResPath, ModifiedDate, CreatedDate from ObjectTable order by rowid;");
  while (st.step()) {
    sqlite3_stmt* r = st.get();
    rows.push_back({sqlite3_column_int(r, 0), columnText(r, 1), sqlite3_column_int(r, 2), columnText(r, 3),
                    columnText(r, 4), columnText(r, 5)});
  }
  return rows;
}

// The destination's rows by path and page, read once when first needed and
// kept up to date with the rows this controller adds.
bool DsVtBackupController::destinationHas(const std::string& filePath, int32_t fileIndex) {
  if (!dstRowsRead_) {
    for (const ObjectRow& row : objectRows(dst_->connection())) dstRows_.emplace(row.filePath, row.fileIndex);
    dstRowsRead_ = true;
  }
  return dstRows_.count({filePath, fileIndex}) > 0;
}

DsVtBackupController::Places DsVtBackupController::Places::fromEnvironment() {
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  return {env.vtDataBaseFile(), env.vistrelJPStampFolderPath(), env.vistrelENStampFolderPath()};
}

bool DsVtBackupController::defaultIsJPStamp() { return DsEnvironment::firstPreferredLanguage() == "ja"; }

DsVtBackupController::DsVtBackupController(Places places, bool isJPStamp)
    : places_(std::move(places)), isJPStamp_(isJPStamp) {}

DsVtBackupController::~DsVtBackupController() {
  // Rows held for a caller that never committed them do not land.
  if (held_) takeBackDestination();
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

int DsVtBackupController::commitDestination() {
  if (!dst_) return -1;
  if (writeError_ != 0) return writeError_;
  const int rc = held_ ? dst_->commitChanges() : dst_->retSetVtDataBase();
  held_ = false;
  if (rc > 0) destinationFailed(rc);
  else copiedPictures_.clear();
  return rc;
}

void DsVtBackupController::takeBackDestination() {
  if (!dst_) return;
  if (held_) dst_->rollbackChanges();
  held_ = false;
  qxRollbackDataBase(dst_->connection());
  for (const std::string& picture : copiedPictures_) fsx::removeAll(picture);
  copiedPictures_.clear();
  dstRows_.clear();
  dstRowsRead_ = false;
}

void DsVtBackupController::destinationFailed(int code) {
  if (writeError_ == 0) writeError_ = code;
  if (systemError_ == 0) systemError_ = qxLastSystemError(dst_->connection());
  takeBackDestination();
}

void DsVtBackupController::endCopy() {
  // A statement that failed midway may have taken its unit's other rows
  // with it, and a commit that fails (a full disk) is taken back whole, so
  // that a later commit finds nothing to write: either failure is kept for
  // commitDestination.
  if (const int failed = qxTakeLastError(dst_->connection()); failed != 0 && writeError_ == 0) writeError_ = failed;
  held_ = true;  // the copy's unit is open
  if (writeError_ != 0) {
    destinationFailed(writeError_);
    return;
  }
  if (holdChanges_) return;
  held_ = false;
  if (const int rc = dst_->commitChanges(); rc > 0) destinationFailed(rc);
}

int32_t DsVtBackupController::copyObjectRow(const ObjectRow& row, const std::string& filePath) {
  // The two dates are stored exchanged in a backup; copying exchanges them
  // either way.
  const int32_t made = dst_->addObjectTableRecord(
      filePath, row.fileIndex, row.ocrResultPath.empty() ? std::nullopt : std::optional<std::string>(row.ocrResultPath),
      /*createdDate=*/row.modifiedDate, /*modifiedDate=*/row.createdDate);
  if (made >= 0) dstRows_.emplace(filePath, row.fileIndex);
  return made;
}

void DsVtBackupController::copyAnnotations(int32_t from, int32_t to, bool toBackup,
                                           const std::map<int32_t, int32_t>& stampIndexes) {
  // The page's annotations with the page each is on, in row order.
  std::vector<std::pair<int32_t, int32_t>> annotations;
  {
    Statement st(src_->connection(), "select RecID, FilePage from AnnotationTable where FileID = ?1 order by rowid;");
    if (!st) return;
    sqlite3_bind_int(st.get(), 1, from);
    while (st.step()) annotations.emplace_back(sqlite3_column_int(st.get(), 0), sqlite3_column_int(st.get(), 1));
  }
  for (const auto& [recID, filePage] : annotations) {
    std::optional<VtDBManager::StoredRow> row = src_->annotationRow(recID);
    if (!row) continue;
    const int64_t type = intColumn(*row, "AnnoType");
    if (type < 1 || type > kLastAnnoType) continue;
    if (type == kStampAnno && intColumn(*row, "AnnoStampType") != kTextStamp) {
      // An image stamp names its picture: by file name in a backup, in the
      // stamp folder of the user's language when restored.
      // A backup names pictures by plain file name; anything else is not followed.
      const std::string stored = textColumn(*row, "AnnoStampData");
      const std::string name = toBackup ? plainName(stored) : (plainName(stored) == stored ? stored : std::string());
      const std::string picture =
          toBackup || name.empty() ? name
                                   : fsx::joinPath(isJPStamp_ ? places_.jpStampFolder : places_.enStampFolder, name);
      if (VtDBManager::StoredColumn* c = column(*row, "AnnoStampData")) {
        c->type = SQLITE_TEXT;
        c->bytes = picture;
      }
    }
    if (type == kStampAnno)
      if (auto it = stampIndexes.find(static_cast<int32_t>(intColumn(*row, "AnnoStyle"))); it != stampIndexes.end())
        if (VtDBManager::StoredColumn* c = column(*row, "AnnoStyle")) {
          c->type = SQLITE_INTEGER;
          c->integer = it->second;
        }
    dst_->addAnnotationRow(to, filePage, *row);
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
  qxTakeLastError(dst_->connection());
  dst_->beginChanges();
  // Most documents have no row in the viewer's database: the rows there are
  // read in one query, so a folder of thousands costs no lookup per file.
  std::map<std::string, std::vector<ObjectRow>> withRows;
  for (ObjectRow& row : objectRows(src_->connection())) withRows[row.filePath].push_back(std::move(row));
  for (const std::string& path : files) {
    if (path.size() < srcPrefix.size() || path.compare(0, srcPrefix.size(), srcPrefix) != 0) continue;
    const auto rows = withRows.find(path);
    if (rows == withRows.end()) continue;
    const std::string relative = path.substr(srcPrefix.size());
    // Every page's row, with its own annotations.
    for (const ObjectRow& row : rows->second) {
      if (destinationHas(relative, row.fileIndex)) continue;
      const int32_t to = copyObjectRow(row, relative);
      if (to >= 0) copyAnnotations(row.fileID, to, true, {});
    }
  }
  backupCustomStamps();
  endCopy();
}

void DsVtBackupController::backupCustomStamps() {
  for (const int32_t recID : ids(src_->connection(), "select RecID from StampTable where CanModify = 1 order by rowid;")) {
    const int32_t index = src_->fieldStampTableStampIndex(recID);
    if (dst_->recordIDWithStampIndex(index) >= 0) continue;
    const std::string name = backupText(src_->connection(), "select StampName from StampTable where RecID = ?1;", recID);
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
    const std::string name = backupText(src_->connection(), "select StampName from StampTable where RecID = ?1;", recID);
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
      const std::string thereName = backupText(dst_->connection(), "select StampName from StampTable where RecID = ?1;", there);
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
      if (fsx::copyNoReplace(fsx::joinPath(dbBackupFolderPath_, file), picture) == noErr) copiedPictures_.push_back(picture);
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
  qxTakeLastError(dst_->connection());
  dst_->beginChanges();
  // What the viewer database holds now, with its lock taken.
  dstRows_.clear();
  dstRowsRead_ = false;
  for (const ObjectRow& row : objectRows(src_->connection())) {
    const std::string& relative = row.filePath;
    // Only rows inside the restored folder: nothing is ever written for a
    // path outside it.
    if (relative.empty() || relative.front() != '/' || relative.find("/../") != std::string::npos ||
        relative.ends_with("/..") || relative.find("/./") != std::string::npos)
      continue;
    if (!within.empty() && relative.compare(0, within.size() + 1, within + "/") != 0) continue;
    const std::string full = destPrefix + relative;
    if (destinationHas(full, row.fileIndex)) continue;
    const int32_t to = copyObjectRow(row, full);
    if (to >= 0) made.emplace_back(row.fileID, to);
  }
  if (made.empty()) {
    endCopy();
    return 0;
  }
  const std::map<int32_t, int32_t> stampIndexes = restoreCustomStamps();
  for (const auto& [from, to] : made) copyAnnotations(from, to, false, stampIndexes);
  endCopy();
  return writeError_ != 0 ? 0 : static_cast<int>(made.size());
}
