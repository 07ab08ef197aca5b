/*
 * Drives DsCrashRecovery against real SQLite and property list files in a sandbox, checking the
 * start and quit flag, the restore decision and the backup copy. The helpers build a database,
 * spoil one, or count its rows, and each test arranges a live and a backup file before making the
 * call under test. Row counts differ between the two files, so the count or the bytes found
 * afterwards show which one survived.
 */
#include "apps/dossimo/core/DsCrashRecovery.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/Sandbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

namespace plist = suite::plist;
using suite::test::readAll;
using Outcome = DsCrashRecovery::Outcome;

namespace {

// A small SQLite database with one table holding `rows` rows.
void makeDatabase(const std::string& path, int rows) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The path must not already hold a table T: the create would fail unnoticed and the inserts
  // would add to the old rows. One transaction spans all the inserts, so they do not each pay for
  // a commit.
  sqlite3_exec(db, "pragma synchronous=off; begin; create table T (v text);", nullptr, nullptr, nullptr);
  // Each row stores 100 characters, so 200 rows carry 20,000 bytes of text and the file runs well
  // past the 8192 bytes that damage() can reach.
  for (int i = 0; i < rows; ++i)
    sqlite3_exec(db, "insert into T values (printf('%.100c', 'x'));", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Gives -1 when the file cannot be opened or T cannot be read, which keeps a failure apart from an
// empty table's 0. The read-only open also never creates a missing file.
int rowCount(const std::string& path) {
  sqlite3* db = nullptr;
  int n = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select count(*) from T;", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  // SQLite may hand back a handle even when the open fails, so the close stands outside the
  // success branch.
  sqlite3_close(db);
  return n;
}

// A database whose second page is overwritten: it opens, but the integrity check fails.
void damage(const std::string& path) {
  std::string bytes = readAll(path);
  // Bytes from offset 4096 on are overwritten, so a shorter file would pass through unchanged and
  // the test would prove nothing. The first 4096 bytes, with the SQLite header, stay intact.
  ASSERT_GT(bytes.size(), 4096u);
  for (std::size_t i = 4096; i < std::min<std::size_t>(bytes.size(), 8192); ++i) bytes[i] = '\x5a';
  ASSERT_EQ(suite::files::writeFileAtomically(path, std::string_view(bytes)), noErr);
}

}  // namespace

class DsCrashRecoveryTest : public suite::test::SandboxTest {
 protected:
  std::string live = sandbox.path("db/dataBase.db");
  std::string backup = sandbox.path("backup/dataBase.db");
  std::string flag = sandbox.path("flag.plist");
  void SetUp() override {
    // SQLite creates a missing file but not its folder, so both folders must exist before
    // makeDatabase runs.
    suite::files::makeFolders(sandbox.path("db"));
    suite::files::makeFolders(sandbox.path("backup"));
  }
};

TEST_F(DsCrashRecoveryTest, TheFlagTellsARunningRunFromANormalEnd) {
  EXPECT_EQ(DsCrashRecovery::readFlag(flag), DsCrashRecovery::FlagState::missing);
  // Start-up keeps other keys; quit writes the one key alone.
  plist::Dict d;
  d.set("other", "kept");
  // Starts from a normal end, so the running state read below can only come from markRunStarted
  // turning "1" into "0".
  d.set("normallyExit", "1");
  ASSERT_EQ(plist::writeFile(flag, plist::Value(d)), noErr);
  ASSERT_TRUE(DsCrashRecovery::markRunStarted(flag));
  EXPECT_EQ(DsCrashRecovery::readFlag(flag), DsCrashRecovery::FlagState::running);
  plist::Value v;
  ASSERT_EQ(plist::readFile(flag, v), plist::Status::ok);
  EXPECT_EQ(v.get<plist::Dict>()->string("other"), "kept");
  EXPECT_EQ(v.get<plist::Dict>()->string("normallyExit"), "0");

  ASSERT_TRUE(DsCrashRecovery::markRunEnded(flag));
  EXPECT_EQ(DsCrashRecovery::readFlag(flag), DsCrashRecovery::FlagState::endedNormally);
  ASSERT_EQ(plist::readFile(flag, v), plist::Status::ok);
  // The size of 1 shows that "other", kept at start-up, is gone after the quit.
  EXPECT_EQ(v.get<plist::Dict>()->size(), 1u);

  // Not a property list, or a number instead of the string: no crash is assumed
  // from the number, and a broken file reads as missing.
  sandbox.write("flag.plist", "garbage");
  EXPECT_EQ(DsCrashRecovery::readFlag(flag), DsCrashRecovery::FlagState::missing);
  // An unreadable flag file must not block start-up: it is replaced by a valid one.
  ASSERT_TRUE(DsCrashRecovery::markRunStarted(flag));
  EXPECT_EQ(DsCrashRecovery::readFlag(flag), DsCrashRecovery::FlagState::running);
}

TEST_F(DsCrashRecoveryTest, ANewerSoundDatabaseIsNeverReplacedByTheOlderBackup) {
  makeDatabase(backup, 1);
  makeDatabase(live, 5);  // work committed after the last normal quit
  EXPECT_EQ(DsCrashRecovery::restoreIfDamaged(live, backup), Outcome::keptSoundDatabase);
  EXPECT_EQ(rowCount(live), 5);
}

TEST_F(DsCrashRecoveryTest, ADamagedOrMissingDatabaseIsRestoredFromASoundBackup) {
  struct Case {
    const char* name;
    bool liveExists, liveDamaged, liveGarbage, backupExists, backupDamaged;
    Outcome expected;
  };
  const Case cases[] = {
      {"damaged pages", true, true, false, true, false, Outcome::restored},
      {"not a database", true, false, true, true, false, Outcome::restored},
      {"missing", false, false, false, true, false, Outcome::restored},
      {"damaged, no backup", true, true, false, false, false, Outcome::noUsableBackup},
      {"damaged, damaged backup", true, true, false, true, true, Outcome::noUsableBackup},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing a file that is not there is no error, so the first pass works too. Later passes
    // need it, since makeDatabase expects a fresh path.
    std::filesystem::remove(live);
    std::filesystem::remove(backup);
    if (c.backupExists) {
      // 300 rows here against 200 in the live file: the two can match byte for byte only if the
      // backup was copied over.
      makeDatabase(backup, 300);
      if (c.backupDamaged) damage(backup);
    }
    if (c.liveExists) {
      makeDatabase(live, 200);
      if (c.liveDamaged) damage(live);
      if (c.liveGarbage) sandbox.write("db/dataBase.db", "not a database at all");
    }
    // Taken after the damage, so a refused restore is held to leaving even the spoiled bytes as
    // they were.
    const std::string before = c.liveExists ? readAll(live) : "";
    EXPECT_EQ(DsCrashRecovery::restoreIfDamaged(live, backup), c.expected);
    if (c.expected == Outcome::restored) {
      EXPECT_EQ(readAll(live), readAll(backup));
      EXPECT_TRUE(DsCrashRecovery::isDatabaseSound(live));
    } else if (c.liveExists) {
      EXPECT_EQ(readAll(live), before);  // nothing lost
    }
  }
}

TEST_F(DsCrashRecoveryTest, TheDamagedDatabasesJournalDoesNotFollowTheRestoredCopy) {
  makeDatabase(backup, 2);
  makeDatabase(live, 200);
  damage(live);
  // SQLite looks for a rollback journal by the database's name plus "-journal", so one left behind
  // could be taken as belonging to the restored file.
  sandbox.write("db/dataBase.db-journal", "stale journal of the damaged file");
  EXPECT_EQ(DsCrashRecovery::restoreIfDamaged(live, backup), Outcome::restored);
  EXPECT_FALSE(suite::files::exists(live + "-journal"));
  EXPECT_EQ(rowCount(live), 2);
}

TEST_F(DsCrashRecoveryTest, TheBackupIsAWholeCopyAndNeedsItsFolder) {
  makeDatabase(live, 3);
  makeDatabase(backup, 1);
  ASSERT_TRUE(DsCrashRecovery::backupDatabase(live, backup));
  EXPECT_EQ(readAll(backup), readAll(live));
  // No temporary file is left beside it.
  int entries = 0;
  // A count of 1 is the backup itself; a leftover temporary file would make it 2.
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(sandbox.path("backup"))) ++entries;
  EXPECT_EQ(entries, 1);
  EXPECT_FALSE(DsCrashRecovery::backupDatabase(live, sandbox.path("nofolder/dataBase.db")));
  // A missing live database leaves the old backup as it was.
  const std::string old = readAll(backup);
  EXPECT_FALSE(DsCrashRecovery::backupDatabase(sandbox.path("db/none.db"), backup));
  EXPECT_EQ(readAll(backup), old);
}
