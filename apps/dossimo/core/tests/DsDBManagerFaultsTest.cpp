// The library database under faults: another program holding the file, a
// read-only file, damage, a file that is no database. Each gives the caller
// a clear status and the user a message, and no change is reported done
// that is not on disk.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <set>

#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsCrashRecovery.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "tools/testkit/Sandbox.h"

namespace fs = std::filesystem;

namespace {

class PathItem : public DsDBItem {
 public:
  explicit PathItem(std::string path) : path_(std::move(path)) {}
  std::string path() const override { return path_; }
  std::string audioFile() const override { return ""; }
  void setAudioFile(const std::string&) override {}

 private:
  std::string path_;
};

class PathFactory : public DsDBItemFactory {
 public:
  DsDBItemPtr createSourceItemWithPath(const std::string& path) override {
    return path.empty() ? nullptr : std::make_shared<PathItem>(path);
  }
  DsDBItemPtr createStackItem() override { return nullptr; }
};

DsDBItemList itemsOf(const std::string& folder, const std::vector<std::string>& names) {
  DsDBItemList out;
  for (auto& n : names) out.push_back(std::make_shared<PathItem>(folder + "/" + n));
  return out;
}

// The names the file holds for a folder, read beside the manager.
std::set<std::string> storedNames(const std::string& db, const std::string& folder) {
  std::set<std::string> out;
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "select FilePath from Object where FolderPath = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, folder.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
      out.insert(fs::path(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).filename().string());
    sqlite3_finalize(st);
  }
  sqlite3_close(raw);
  return out;
}

// Makes a file read-only even for root (immutable flag), else by its mode.
// False when neither can be done here.
bool makeReadOnly(const std::string& path, bool on) {
  if (::geteuid() != 0) return ::chmod(path.c_str(), on ? 0444 : 0644) == 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

class DsDBManagerFaults : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    previous_ = DsAlert::setHandler([this](const DsAlertRequest& r) {
      alerts.push_back(r.messageKey);
      return 0;  // the default button: "Restore" where it is offered
    });
    db = sandbox.path("Prefs/DataBase/dataBase.db");
    backup = sandbox.path("Prefs/Backup/dataBase.db");
    lib = sandbox.path("lib");
    // 3,000 records: the folder A, B, C and a crowd of others.
    DsDBManager writer;
    ASSERT_EQ(writer.createDatabase(db), 0);
    for (int f = 0; f < 30; ++f) {
      std::vector<std::string> names;
      for (int i = 0; i < 100; ++i) names.push_back("page " + std::to_string(i) + ".tif");
      ASSERT_EQ(writer.writeDataBaseWithItemList(itemsOf(sandbox.path("other/" + std::to_string(f)), names)), 0);
    }
    ASSERT_EQ(writer.writeDataBaseWithItemList(itemsOf(lib, {"A", "B", "C"})), 0);
    ASSERT_EQ(writer.closeDataBase(), 0);
    fs::create_directories(fs::path(backup).parent_path());
    fs::copy_file(db, backup);
    alerts.clear();
  }
  void TearDown() override {
    makeReadOnly(db, false);
    DsAlert::setHandler(previous_);
  }

  // The manager opened with a short busy time-out, and another program's
  // connection holding a write transaction past it (the caller ends it).
  sqlite3* openWhileAnotherWrites(DsDBManager& manager) {
    constexpr int kBusyTimeoutMs = 100;
    manager.setBusyTimeout(kBusyTimeoutMs);
    manager.setItemFactory(std::make_shared<PathFactory>());
    EXPECT_EQ(manager.createDatabase(db), 0);
    sqlite3* other = nullptr;
    EXPECT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    if (sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK) return other;
    sqlite3_close(other);
    return nullptr;
  }

  std::vector<std::string> alerts;
  std::string db, backup, lib;
  DsAlert::Handler previous_;
};

using Release = std::function<void()>;

}  // namespace

TEST_F(DsDBManagerFaults, EveryFaultIsToldAndNothingIsReportedSavedThatIsNotOnDisk) {
  const std::set<std::string> before{"A", "B", "C"}, after{"A", "C"};
  struct Case {
    const char* name;
    std::function<Release(const std::string& db)> fault;  // applied before the open
    bool withBackup;
    int openResult;
    DsDBManager::Condition condition;
    std::vector<std::string> openAlerts;
    int changeResult;  // of the folder change made next
    std::vector<std::string> changeAlerts;
  };
  const auto scramblePage = [](const std::string& path) -> Release {
    // One 4 KiB page in the middle of the table, overwritten with noise.
    const auto size = fs::file_size(path);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    std::mt19937 noise(7);
    f.seekp(static_cast<std::streamoff>((size / 4096 / 2) * 4096));
    for (int i = 0; i < 4096; ++i) f.put(static_cast<char>(noise()));
    return {};
  };
  const auto notADatabase = [](const std::string& path) -> Release {
    std::ofstream(path, std::ios::trunc) << "FilePath,FolderPath\n/a,/b\n";
    return {};
  };
  const auto truncated = [](const std::string& path) -> Release {
    fs::resize_file(path, fs::file_size(path) / 2);
    return {};
  };
  const auto lockedPastTheTimeOut = [](const std::string& path) -> Release {
    auto* raw = new sqlite3*{};
    sqlite3_open(path.c_str(), raw);
    sqlite3_exec(*raw, "BEGIN EXCLUSIVE; update Object set Level = 0 where RecID = 0;", nullptr, nullptr, nullptr);
    return [raw] {
      sqlite3_exec(*raw, "ROLLBACK;", nullptr, nullptr, nullptr);
      sqlite3_close(*raw);
      delete raw;
    };
  };
  const auto readOnly = [](const std::string& path) -> Release {
    return makeReadOnly(path, true) ? Release([path] { makeReadOnly(path, false); }) : Release();
  };
  using C = DsDBManager::Condition;
  const Case cases[] = {
      {"read-only file", readOnly, true, 0, C::readOnly, {"DsDBReadOnlyMsg"}, SQLITE_READONLY, {}},
      {"scrambled page, backup", scramblePage, true, 0, C::writable, {"DsDBRestoredDamagedMsg"}, 0, {}},
      {"scrambled page, no backup", scramblePage, false, 0, C::damaged, {"DsDBDamagedNoBackupMsg"}, SQLITE_CORRUPT,
       {}},
      {"not a database, backup", notADatabase, true, 0, C::writable, {"DsDBRestoredNotADatabaseMsg"}, 0, {}},
      {"not a database, no backup", notADatabase, false, -1, C::closed, {"DsDBNotADatabaseMsg"}, -1, {}},
      {"truncated, backup", truncated, true, 0, C::writable, {"DsDBRestored"}, 0, {}},
      {"locked past the time-out", lockedPastTheTimeOut, true, -1, C::closed, {"DsDBLockedMsg"}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::copy_file(backup, db, fs::copy_options::overwrite_existing);
    for (const char* s : {".damaged", ".damaged-journal"}) fs::remove(db + s);
    if (!c.withBackup) fs::rename(backup, backup + ".away");
    Release release = c.fault(db);
    if (!release && c.condition == C::readOnly) {
      std::printf("this machine cannot make a read-only file; case skipped\n");
      continue;
    }
    alerts.clear();
    qxSetBusyTimeout(nullptr, 100);  // the open's own wait, too
    {
      DsDBManager manager;
      manager.setBusyTimeout(100);
      manager.setItemFactory(std::make_shared<PathFactory>());
      if (c.withBackup) manager.setBackupDatabase(backup);
      EXPECT_EQ(manager.createDatabase(db), c.openResult);
      EXPECT_EQ(manager.condition(), c.condition);
      ASSERT_EQ(alerts.size(), c.openAlerts.size());
      for (size_t i = 0; i < alerts.size(); ++i) EXPECT_EQ(alerts[i].rfind(c.openAlerts[i], 0), 0u) << alerts[i];
      if (c.condition == C::writable && c.openResult == 0) {
        // Restored: the library as at the last normal quit, the bad file kept beside it.
        EXPECT_TRUE(fs::exists(db + ".damaged"));
        EXPECT_EQ(manager.createItemListWithPath(lib)->size(), 3u);
      }
      if (c.condition == C::readOnly) {
        EXPECT_EQ(manager.createItemListWithPath(lib)->size(), 3u);
      }

      alerts.clear();
      const int changed = manager.updateDataBaseWithItemList(itemsOf(lib, {"A", "C"}), lib);
      EXPECT_EQ(changed, c.changeResult);
      EXPECT_EQ(alerts, c.changeAlerts);
      EXPECT_FALSE(manager.hasPendingChanges());
      if (release) release();
      release = {};
      const int closed = manager.closeDataBase();
      if (c.condition == C::damaged) {
        EXPECT_EQ(closed, SQLITE_CORRUPT);
      }
      // A second change refused in the same way tells the user nothing new.
      if (c.condition == C::readOnly) {
        EXPECT_EQ(alerts.size(), 0u);
      }
    }
    if (c.condition != C::damaged && c.openResult == 0) {
      EXPECT_EQ(storedNames(db, lib), c.changeResult == 0 ? after : before);
    }
    if (release) release();
    makeReadOnly(db, false);
    qxSetBusyTimeout(nullptr, QX_BUSY_TIMEOUT_MS);
    if (!c.withBackup) fs::rename(backup + ".away", backup);
    EXPECT_TRUE(DsCrashRecovery::isDatabaseSound(backup));  // the backup is never touched
  }
}

// An order written on its own thread that another program keeps from the
// file is made again as a change: kept, told once, saved once the file is free.
TEST_F(DsDBManagerFaults, AnOrderWrittenApartThatMeetsABusyFileIsKeptAndTold) {
  DsDBManager manager;
  manager.setApartFrom(1);
  sqlite3* other = openWhileAnotherWrites(manager);
  ASSERT_NE(other, nullptr);

  EXPECT_EQ(manager.updateDataBaseWithItemListSoon(itemsOf(lib, {"C", "A"}), lib), 0);
  manager.finishWriting();
  EXPECT_EQ(alerts, std::vector<std::string>{"DsDBChangesPendingMsg"});
  EXPECT_TRUE(manager.hasPendingChanges());
  EXPECT_EQ(storedNames(db, lib), (std::set<std::string>{"A", "B", "C"}));

  ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(manager.commitChanges(), 0);
  EXPECT_FALSE(manager.hasPendingChanges());
  EXPECT_EQ(storedNames(db, lib), (std::set<std::string>{"A", "C"}));
  EXPECT_EQ(manager.closeDataBase(), 0);
}

// A scanned page written on its own thread that another program keeps from
// the file is stored again as a change: kept, told once, saved once the file is free.
TEST_F(DsDBManagerFaults, AScannedPageWrittenApartThatMeetsABusyFileIsKeptAndTold) {
  DsDBManager manager;
  sqlite3* other = openWhileAnotherWrites(manager);
  ASSERT_NE(other, nullptr);

  std::vector<std::function<void()>> posted;
  std::mutex postedLock;
  const DsDBManager::Poster toWindow = [&](std::function<void()> work) {
    const std::lock_guard lock(postedLock);
    posted.push_back(std::move(work));
  };
  int stored = 0;
  EXPECT_EQ(manager.addScannedPageInDB({lib + "/Scan001.jpg"}, toWindow, [&] { ++stored; }), 0)
      << "the window does not wait for the file";
  manager.finishWriting();
  EXPECT_EQ(stored, 1) << "the page is shown, its record kept to be saved";
  EXPECT_EQ(alerts, std::vector<std::string>{"DsDBChangesPendingMsg"});
  EXPECT_TRUE(manager.hasPendingChanges());
  EXPECT_EQ(storedNames(db, lib), (std::set<std::string>{"A", "B", "C"}));

  ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(manager.commitChanges(), 0);
  EXPECT_FALSE(manager.hasPendingChanges());
  EXPECT_EQ(storedNames(db, lib), (std::set<std::string>{"A", "B", "C", "Scan001.jpg"}));
  EXPECT_EQ(manager.getLastIDInFolder(lib), manager.recordOfFile(lib + "/Scan001.jpg"));
  EXPECT_EQ(manager.closeDataBase(), 0);
}

TEST_F(DsDBManagerFaults, AChangeMetByABusyFileIsKeptToldAndSavedOnceTheFileIsFree) {
  DsDBManager manager;
  sqlite3* other = openWhileAnotherWrites(manager);
  ASSERT_NE(other, nullptr);

  EXPECT_EQ(manager.updateDataBaseWithItemList(itemsOf(lib, {"C", "A"}), lib), SQLITE_BUSY);
  EXPECT_EQ(alerts, std::vector<std::string>{"DsDBChangesPendingMsg"});
  EXPECT_TRUE(manager.hasPendingChanges());
  EXPECT_EQ(manager.commitChanges(), SQLITE_BUSY);
  EXPECT_EQ(manager.renameOneFolderTo(lib + "-renamed", lib), SQLITE_BUSY);
  EXPECT_EQ(alerts.size(), 1u);  // told once for the whole spell
  EXPECT_EQ(storedNames(db, lib), (std::set<std::string>{"A", "B", "C"}));

  // The other program lets go: the next commit saves both changes, in order.
  ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(manager.commitChanges(), 0);
  EXPECT_FALSE(manager.hasPendingChanges());
  EXPECT_EQ(storedNames(db, lib), std::set<std::string>{});
  EXPECT_EQ(storedNames(db, lib + "-renamed"), (std::set<std::string>{"A", "C"}));

  // A reader that keeps the commit from finishing: the change waits in the
  // open transaction and is saved by the close.
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN; select count(*) from Object;", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(manager.writeDataBaseWithItemList(itemsOf(lib, {"D"})), SQLITE_BUSY);
  EXPECT_TRUE(manager.hasPendingChanges());
  EXPECT_EQ(manager.closeDataBase(), SQLITE_BUSY);
  EXPECT_NE(manager.dataBase(), nullptr);
  sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(manager.closeDataBase(), 0);
  EXPECT_EQ(storedNames(db, lib), std::set<std::string>{"D"});

  // A reader kept out past the time-out is told so, not shown an empty folder in silence.
  ASSERT_EQ(manager.openDatabase(db), 0);
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
  alerts.clear();
  manager.setBusyTimeout(100);
  EXPECT_EQ(manager.createItemListWithPath(lib), std::nullopt);
  EXPECT_EQ(alerts, std::vector<std::string>{"DsDBReadFailedMsg"});
  sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(manager.createItemListWithPath(lib)->size(), 1u);
}

// Orders staged to land with something else: unseen by others until
// committed; a commit that cannot finish takes the whole unit back, told to
// nobody and never saved later; a committed one can still be taken back.
TEST_F(DsDBManagerFaults, AStagedOrderLandsWholeOrNotAtAll) {
  DsDBManager manager;
  manager.setBusyTimeout(100);
  manager.setItemFactory(std::make_shared<PathFactory>());
  ASSERT_EQ(manager.createDatabase(db), 0);
  const std::string restored = sandbox.path("restored");
  const std::vector<DsDBItemList> lists = {itemsOf(restored, {"R1", "R2"}), itemsOf(restored + "/sub", {"S"})};
  const std::set<std::string> none;

  ASSERT_EQ(manager.stageItemLists(lists), 0);
  EXPECT_EQ(storedNames(db, restored), none) << "nothing is seen before the commit";
  EXPECT_EQ(manager.stageItemLists(lists), -1) << "one staged unit at a time";
  EXPECT_EQ(manager.takeBackStaged(), 0);
  EXPECT_EQ(manager.commitStaged(), -1);
  EXPECT_EQ(manager.commitChanges(), 0);
  EXPECT_EQ(storedNames(db, restored), none);

  // A reader keeps the commit from finishing.
  ASSERT_EQ(manager.stageItemLists(lists), 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN; select count(*) from Object;", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(manager.commitStaged(), SQLITE_BUSY);
  sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_FALSE(manager.hasPendingChanges());
  EXPECT_EQ(manager.writeDataBaseWithItemList(itemsOf(lib, {"D"})), 0);
  EXPECT_EQ(manager.closeDataBase(), 0);
  EXPECT_EQ(storedNames(db, restored), none) << "the failed unit never lands";
  EXPECT_EQ(storedNames(db, lib), (std::set<std::string>{"A", "B", "C", "D"}));
  EXPECT_TRUE(alerts.empty());

  // Committed, then taken back: the file holds what it held before.
  ASSERT_EQ(manager.openDatabase(db), 0);
  ASSERT_EQ(manager.stageItemLists(lists), 0);
  ASSERT_EQ(manager.commitStaged(), 0);
  EXPECT_EQ(storedNames(db, restored), (std::set<std::string>{"R1", "R2"}));
  EXPECT_EQ(storedNames(db, restored + "/sub"), std::set<std::string>{"S"});
  EXPECT_EQ(manager.takeBackStaged(), 0);
  EXPECT_EQ(storedNames(db, restored), none);
  EXPECT_EQ(storedNames(db, restored + "/sub"), none);
  EXPECT_EQ(storedNames(db, lib), (std::set<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(manager.takeBackStaged(), -1) << "taken back once";
  EXPECT_EQ(manager.writeDataBaseWithItemList(itemsOf(lib, {"E"})), 0) << "changes go on as before";
  EXPECT_EQ(storedNames(db, lib), (std::set<std::string>{"A", "B", "C", "D", "E"}));
}

TEST_F(DsDBManagerFaults, DamageFoundWhileOpenStopsWritesAndOffersTheBackup) {
  DsDBManager manager;
  manager.setItemFactory(std::make_shared<PathFactory>());
  manager.setBackupDatabase(backup);
  ASSERT_EQ(manager.createDatabase(db), 0);
  ASSERT_EQ(manager.updateDataBaseWithItemList(itemsOf(lib, {"C"}), lib), 0);
  ASSERT_EQ(manager.closeDataBase(), 0);
  // Damage a page of the table, then open without the check, as a program of
  // another kind would, and read: the layer notices and refuses writes.
  {
    const auto size = fs::file_size(db);
    std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>((size / 4096 / 2) * 4096 + 8));
    for (int i = 0; i < 64; ++i) f.put('\x5a');
  }
  sqlite3* raw = qxCreateDataBase(db.c_str());
  ASSERT_NE(raw, nullptr);
  qxSetCurrentDataBase(raw);
  qxIdList* all = qxGetAllIDArrayInOneTable("Object", "FolderPath");
  std::free(all);
  EXPECT_EQ(qxGetDataBaseState(raw) & QX_DB_DAMAGED, QX_DB_DAMAGED);
  EXPECT_EQ(qxUpdateRecordForInt("Object", "Level", 1, "RecID", 0), SQLITE_CORRUPT);
  EXPECT_EQ(qxCommitDataBase(raw), 0);  // nothing was pending
  EXPECT_EQ(qxAbandonDataBase(raw), SQLITE_OK);

  // The manager's own open finds it and restores the copy of the last quit.
  alerts.clear();
  ASSERT_EQ(manager.createDatabase(db), 0);
  EXPECT_EQ(alerts, std::vector<std::string>{"DsDBRestoredDamagedMsg"});
  EXPECT_EQ(manager.condition(), DsDBManager::Condition::writable);
  EXPECT_EQ(manager.createItemListWithPath(lib)->size(), 3u);
  EXPECT_EQ(manager.updateDataBaseWithItemList(itemsOf(lib, {"B"}), lib), 0);
  EXPECT_EQ(manager.closeDataBase(), 0);
  EXPECT_EQ(storedNames(db, lib), std::set<std::string>{"B"});
}

TEST_F(DsDBManagerFaults, StoredFilesGetTheKeyIndexWhenOpened) {
  auto indexes = [&] {
    sqlite3* raw = nullptr;
    sqlite3_open(db.c_str(), &raw);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "select count(*) from sqlite_master where type = 'index' and tbl_name = 'Object'", -1, &st,
                       nullptr);
    sqlite3_step(st);
    int n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return n;
  };
  {
    sqlite3* raw = nullptr;
    sqlite3_open(db.c_str(), &raw);
    ASSERT_EQ(sqlite3_exec(raw, "drop index Object_RecID;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  }
  EXPECT_EQ(indexes(), 0);
  DsDBManager manager;
  ASSERT_EQ(manager.createDatabase(db), 0);
  EXPECT_EQ(indexes(), 1);
  ASSERT_EQ(manager.closeDataBase(), 0);
  ASSERT_EQ(manager.createDatabase(db), 0);
  EXPECT_EQ(indexes(), 1);
}
