// The library database: for each library folder, the order of its items, which
// files form stacks, and each item's audio memo, kept in table Object of
// dataBase.db through the record layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

#include "libs/recordlayer/RecordLayer.h"

// What the library database needs of an item. The item classes implement it;
// a stack answers isStack() and keeps its members in page order.
class DsDBItem {
 public:
  virtual ~DsDBItem() = default;
  virtual std::string path() const = 0;
  // The full path of the attached audio memo, or "" for none.
  virtual std::string audioFile() const = 0;
  virtual void setAudioFile(const std::string& file) = 0;

  virtual bool isStack() const { return false; }
  virtual std::vector<std::shared_ptr<DsDBItem>> items() const { return {}; }
  virtual void addItem(const std::shared_ptr<DsDBItem>&) {}
  virtual int currentIndex() const { return 0; }
  virtual void setCurrentIndex(int) {}
};

using DsDBItemPtr = std::shared_ptr<DsDBItem>;
using DsDBItemList = std::vector<DsDBItemPtr>;

// Makes items for the records read back. createSourceItemWithPath returns
// nullptr for a file that cannot be shown (for example one that is gone).
class DsDBItemFactory {
 public:
  virtual ~DsDBItemFactory() = default;
  virtual DsDBItemPtr createSourceItemWithPath(const std::string& path) = 0;
  virtual DsDBItemPtr createStackItem() = 0;
};

class DsDBManager {
 public:
  // The process-wide manager, made on first use.
  static DsDBManager& defaultDBManager();

  DsDBManager();
  ~DsDBManager();
  DsDBManager(const DsDBManager&) = delete;
  DsDBManager& operator=(const DsDBManager&) = delete;

  // The item classes register their factory here; without one nothing is built.
  void setItemFactory(std::shared_ptr<DsDBItemFactory> factory) { factory_ = std::move(factory); }

  // ---- connection ----
  // Creates the folder and the file when missing (with table Object) and makes
  // the connection current. The file is checked first ("pragma quick_check"):
  // a file that is no database, is truncated or damaged is set aside and
  // replaced by a sound backup (setBackupDatabase) when there is one; the
  // user is told what happened either way. -1 when no usable database could
  // be opened (also for one kept locked by another program past the busy
  // time-out). A read-only file opens, and the library stays readable.
  int createDatabase(const std::string& path);
  // Commits and closes the open file, then opens path and makes it current.
  int openDatabase(const std::string& path);
  // Saves what is pending, then closes. When changes cannot be saved, their
  // code is returned and the connection stays open.
  int closeDataBase();
  int setCurrentDataBase(sqlite3* db);
  sqlite3* dataBase() const { return dataBase_; }
  // Saves what is pending: changes that failed earlier are tried again first.
  // 0 when everything is on disk, else the code of what failed.
  int commitChanges();

  // The copy taken at each normal quit, offered when the database is found damaged.
  void setBackupDatabase(const std::string& path) { backupPath_ = path; }
  // How the open database stands.
  enum class Condition { closed, writable, readOnly, damaged };
  Condition condition() const;
  // Changes that could not be saved yet (another program held the file):
  // they are tried again at the next change, commit or close.
  bool hasPendingChanges() const { return !pending_.empty() || uncommitted_; }
  // Replaces a damaged database by the backup: the damaged file is set aside
  // beside it, never deleted. 0, or -1 when there is no sound backup or the
  // copy failed (the damaged database then stays open, read only).
  int restoreFromBackup();
  // The busy time-out of the connection (tests shorten it).
  void setBusyTimeout(int milliseconds);

  // ---- folder order (each leaves the library consistent and committed) ----
  // Each change answers 0 once it is on disk, else the code of the failure:
  // SQLITE_BUSY (another program holds the file past the busy time-out: the
  // change is kept and tried again), SQLITE_READONLY, SQLITE_CORRUPT (the
  // file is damaged: nothing more is written), -1 without a database. The
  // user is told by an alert.
  bool hasDataBase(const std::string& folderPath);
  // The folder's items in stored order; nullopt when the folder has no records.
  std::optional<DsDBItemList> createItemListWithPath(const std::string& folderPath);
  // The same; `whole` tells whether the items are all the folder's records
  // hold, so that writing them back would store the same rows.
  std::optional<DsDBItemList> createItemListWithPath(const std::string& folderPath, bool* whole);
  int writeDataBaseWithItemList(const DsDBItemList& items);
  // Counts the changes made through this manager and the files it opened,
  // closed or restored: an order read or written at one count is still the
  // stored one while the count stays.
  std::uint64_t generation() const { return generation_; }
  // What a folder's stored order holds of the items, in order (paths, memos,
  // stacks with their current page): equal for two lists that store alike.
  static std::string orderSignature(const DsDBItemList& items);
  int updateDataBaseWithItemList(const DsDBItemList& items, const std::string& atFolder);
  // The same, written on a thread of its own over a connection of its own
  // when the database can take it so (open, writable, nothing pending), so
  // that the window does not wait for the rows of a large folder; else at
  // once. Until it is done every change, open, close, commit or restore, and
  // every read of that folder, waits for it; one the file did not take is
  // made again as an ordinary change, kept and told as such. 0, or the code
  // of the write made at once.
  int updateDataBaseWithItemListSoon(const DsDBItemList& items, const std::string& atFolder);
  // Waits for the order being written on its own thread, if any.
  void finishWriting();
  // The fewest rows an order must have to be written on its own thread (tests lower it).
  static constexpr std::size_t kRowsWorthAThread = 1000;
  void setApartFrom(std::size_t rows) { apartFrom_ = rows; }
  int deleteAllRecordsAtPath(const std::string& folderPath);

  // ---- orders that land together with something else, or not at all ----
  // The folders' orders written as one unit and left uncommitted, for a
  // caller that puts something else in place with them (a restored folder).
  // What was pending is saved first. 0, or the code of the failure (the unit
  // is then taken back). Until commitStaged or takeBackStaged nothing else
  // may change the database. These tell nobody: the caller shows the failure.
  int stageItemLists(const std::vector<DsDBItemList>& lists);
  // Commits the staged unit: 0, or the code of the failure, the unit then
  // taken back whole, never kept for a later commit.
  int commitStaged();
  // Takes the staged unit back: by a rollback while uncommitted, by deleting
  // its rows again (committed at once) after commitStaged, until the next
  // stageItemLists. 0, or the code of the failure.
  int takeBackStaged();
  // The errno behind the last failure of the staged unit (EFBIG, ENOSPC), or 0.
  int stagedSystemError() const { return stagedSystemError_; }
  // A new stack of saved pages in a folder that is not on screen, after its chain.
  int addStackItemInDBWithFiles(const std::vector<std::string>& files);
  // The last of `run`, the pages a scan still going has saved so far into
  // one folder, stored at once, so that a program ended mid-run finds them
  // stacked: the run's first page at the end of its folder's chain, each
  // later one at the end of the stack the first page heads. Written on the
  // library's own thread when the database can take it so, as an order
  // left behind is (see updateDataBaseWithItemListSoon); 0, or the code of
  // the write made at once.
  // `stored` runs on the window thread once the record is in the file (or
  // the file did not take it and it waits as a pending change, told): at
  // once for a write made at once, else when the write is waited for or
  // when `toWindow` (which hands work to the window thread's loop; none:
  // the write is made at once) brings word that it ended.
  using Poster = std::function<void(std::function<void()>)>;
  int addScannedPageInDB(const std::vector<std::string>& run, const Poster& toWindow = {},
                         std::function<void()> stored = {});
  // After a folder was renamed on disk: its records and those of every folder below it.
  int renameOneFolderTo(const std::string& newPath, const std::string& old);

  // ---- record building blocks ----
  int addOneItemToDB(const DsDBItemPtr& item);
  int addOneFileToDB(const std::string& filePath);
  int addOneStackItemToDB(const DsDBItemPtr& stack);
  int addStackToDBWithFiles(const std::vector<std::string>& files);
  int getLastIDInFolder(const std::string& folderPath);
  // The record of the file, -1 when it has none.
  int recordOfFile(const std::string& filePath);
  void insertToDBWithFiles(const std::vector<std::string>& files, const std::string& atFolder);
  bool isStackItem(int recId);
  std::string getAudioFile(int recId);
  DsDBItemPtr buildOneItem(int recId);
  DsDBItemPtr buildOneStackItem(int recId);
  void setNextID(int value, int atID);
  void setStackID(int value, int atID);
  void setStackIndex(int value, int atID);
  void setFirstIDFlagInFolder(int recId);

  // Text with every single quote doubled, for the literal list of an insert.
  static std::string getConvertString(const std::string& text);
  // The path without its last component ("/a/b.tif" -> "/a", "/b.tif" -> "/").
  static std::string folderOf(const std::string& path);

 private:
  // A row of a folder's order as it is written: its page, and its links as
  // places in the list of rows (-1 for none).
  struct OrderRow {
    std::string path, audioName;
    int stackIndex = -1;
    int stackLink = -1, nextLink = -1;
  };
  // The rows of a folder's items in chain order, each item's pages one
  // after another (a single document is its own page).
  static std::vector<OrderRow> orderRows(const DsDBItemList& items);
  // `work` run as one transaction over a connection of its own to `file`:
  // SQLITE_OK once committed, else the code of what failed (the file is then as it was).
  static int runApart(const std::string& file, int busyTimeout, const std::function<int(sqlite3*)>& work);
  // The rows of one folder, and a scanned page's record, written over `db`.
  static int writeRowsApart(sqlite3* db, const std::string& folder, const std::vector<OrderRow>& rows);
  static int addScannedPageApart(sqlite3* db, const std::vector<std::string>& run);
  // addScannedPageInDB made at once, as a change.
  int addScannedPageNow(const std::vector<std::string>& run);
  // Whether the database can take a write on its own thread now (open,
  // writable, nothing pending or open on the window's connection).
  bool canWriteApart() const;
  // Starts `work` on the library's own thread; `again` makes it as an
  // ordinary change should the file not take it. Nothing may be running apart.
  void startApart(const std::string& folder, std::function<int(sqlite3*)> work, std::function<void()> again,
                  const Poster& toWindow = {}, std::function<void()> done = {});
  // Waits for a write on its own thread of `folder` (of any folder when empty).
  void settle(const std::string& folder = {});
  struct ApartWrite;
  std::unique_ptr<ApartWrite> apart_;
  std::uint64_t apartCount_ = 0;
  // Word from a write's thread that reaches the window after this manager is gone is dropped.
  std::shared_ptr<DsDBManager*> self_ = std::make_shared<DsDBManager*>(this);

  // A row of a folder's order as the chain walk reads it.
  struct StoredRow {
    std::string filePath, audioName;
    int nextID = 0, stackID = 0, stackIndex = 0;
  };
  // A folder's rows by id, and the ids flagged first in it, in table order.
  struct FolderRows {
    std::unordered_map<int, StoredRow> rows;
    std::vector<int> firstHeads;
  };
  FolderRows readFolderRows(const std::string& folderPath);
  DsDBItemPtr buildItem(const StoredRow& row);
  // The folder's rows a read made items of, and whether it met a row of another folder.
  struct RowTally {
    std::unordered_set<int> built;
    bool outside = false;
  };
  DsDBItemPtr buildStack(int recId, const FolderRows& folder, RowTally& tally);
  // What a new row links to (-1 for none), and whether it heads its folder's chain.
  struct RecordLinks {
    int stackID;
    int nextID;
    bool firstInFolder;
  };
  int addRecord(const std::string& filePath, const std::string& audioName, int stackIndex,
                RecordLinks links = RecordLinks{-1, -1, false});
  std::vector<int> recordsInFolder(const std::string& folderPath);
  std::string stringField(const char* field, int recId);
  int intField(const char* field, int recId);
  void deleteRecordsAtPath(const std::string& folderPath);
  // Writes the items' rows; the ids they got go to `added` when given.
  void writeItems(const DsDBItemList& items, std::vector<int>* added = nullptr);
  // Ends a staged unit that failed with `code`: its errno kept, taken back.
  int dropStaged(int code);
  void renameRecords(const std::string& newPath, const std::string& old);
  // True once a statement of the change being made has failed; the change
  // then stops, and its first failure is kept in failure_.
  bool failed();

  // A folder-order change: run as one unit, committed; kept when the file is busy.
  int change(std::function<void()> work);
  int saveChanges();
  int runUnit(const std::function<void()>& work);
  // Opening with the checks and the backup.
  int openChecked(const std::string& path, bool create);
  int reportFailure(int code);
  void tellOnce(bool& told, const std::string& messageKey);
  void offerRestore();
  void tellReadFailure();

  sqlite3* dataBase_ = nullptr;
  std::shared_ptr<DsDBItemFactory> factory_;
  std::string path_, backupPath_;
  std::vector<std::function<void()>> pending_;
  bool uncommitted_ = false;  // a commit failed: changes wait in the open transaction
  int failure_ = 0;
  bool inChange_ = false;
  int busyTimeout_ = QX_BUSY_TIMEOUT_MS;
  std::size_t apartFrom_ = kRowsWorthAThread;
  bool toldPending_ = false, toldReadOnly_ = false, toldDamaged_ = false;
  std::uint64_t generation_ = 0;
  // The staged unit: how far it went, and the rows it made.
  enum class Staged { none, open, committed };
  Staged staged_ = Staged::none;
  std::vector<int> stagedRows_;
  int stagedSystemError_ = 0;
};
