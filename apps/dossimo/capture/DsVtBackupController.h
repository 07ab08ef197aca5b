// The viewer's rows of backed-up documents: their ObjectTable rows (every
// page), their annotations (every column, text colours included) and the
// user's custom stamps, copied from the viewer database into a backup
// database "VtBackup.db" of the same three tables, and back on restore.
//
// Both files are opened through the viewer's own database manager; what
// this class adds are the differences of a backup: paths relative to the
// backed-up folder's parent, the two dates stored exchanged, stamp pictures
// carried beside the backup database by file name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class VtDBManager;
typedef struct sqlite3 sqlite3;

class DsVtBackupController {
 public:
  struct Places {
    std::string vtDataBaseFile;  // the viewer database
    std::string jpStampFolder;   // where stamp pictures live, by language
    std::string enStampFolder;
    static Places fromEnvironment();
  };

  explicit DsVtBackupController(Places places = Places::fromEnvironment(), bool isJPStamp = defaultIsJPStamp());
  // Commits and closes the destination, then the source.
  ~DsVtBackupController();
  DsVtBackupController(const DsVtBackupController&) = delete;
  DsVtBackupController& operator=(const DsVtBackupController&) = delete;

  static bool defaultIsJPStamp();
  bool isJPStamp() const { return isJPStamp_; }

  // Mode 0: the viewer database as the source (when it exists); mode 1: as
  // the destination (made, with its built-in stamps, when missing).
  void openSrcDBForProcess(int mode);
  // Index 0: an existing file as the source (-1 when missing or not one of
  // ours); index 1: opened or made as the destination (-1 when one is open
  // already or it cannot be).
  int openVtDataBase(const std::string& path, int dbIndex);

  // The viewer rows of the documents (absolute paths) into the backup
  // database; FilePath loses its first srcPrefix.size() characters.
  void backupVtDBFromFiles(const std::vector<std::string>& files, const std::string& backupDBPath,
                           const std::string& srcPrefix);
  // Every row of the backup whose FilePath lies inside `within` (a
  // relative folder such as "/Invoices"; empty: anywhere without "..") into
  // the viewer database, under destPrefix + FilePath. Answers the number of
  // ObjectTable rows made.
  int restoreVtDBFromFiles(const std::string& destPrefix, const std::string& backupDBPath,
                           const std::string& within = {});
  // Makes the destination's rows durable now: 0, or SQLite's code of the
  // failed commit, or of a write of the copy that failed (its rows were
  // then taken back); -1 with no destination.
  int commitDestination();
  // The rows a copy makes are held uncommitted until commitDestination, or
  // taken back by takeBackDestination (or when this controller goes), so
  // that they land together with a restored folder or not at all.
  void holdChanges() { holdChanges_ = true; }
  // Takes back what was not committed: the rows held, and the stamp
  // pictures the copy put into the stamp folder.
  void takeBackDestination();
  // The errno behind the destination's failed write (EFBIG, ENOSPC), or 0.
  int destinationSystemError() const { return systemError_; }

  VtDBManager* source() const { return src_.get(); }
  VtDBManager* destination() const { return dst_.get(); }

 private:
  // One page row of an ObjectTable as stored (texts as SQLite reads them out).
  struct ObjectRow {
    int32_t fileID = 0;
    std::string filePath;
    int32_t fileIndex = 0;
    std::string ocrResultPath, modifiedDate, createdDate;
  };
  static std::vector<ObjectRow> objectRows(sqlite3* db);
  bool destinationHas(const std::string& filePath, int32_t fileIndex);
  int32_t copyObjectRow(const ObjectRow& row, const std::string& filePath);
  // Ends a copy's unit of changes: kept, or taken back when a write failed.
  void endCopy();
  // A failed write or commit of the destination: kept with its errno, and
  // everything uncommitted taken back, so that no later commit writes it.
  void destinationFailed(int code);
  void copyAnnotations(int32_t from, int32_t to, bool toBackup, const std::map<int32_t, int32_t>& stampIndexes);
  void backupCustomStamps();
  std::map<int32_t, int32_t> restoreCustomStamps();

  Places places_;
  bool isJPStamp_;
  std::string dbBackupFolderPath_;
  std::unique_ptr<VtDBManager> src_;
  std::unique_ptr<VtDBManager> dst_;
  // The destination's rows by path and page.
  std::set<std::pair<std::string, int32_t>> dstRows_;
  bool dstRowsRead_ = false;
  int writeError_ = 0;  // the first failed write of a copy, SQLite's code
  int systemError_ = 0;
  bool holdChanges_ = false;
  bool held_ = false;  // a copy's unit is open, uncommitted
  std::vector<std::string> copiedPictures_;
};
