/*
 * Runs a DsDBManager against a real SQLite file in a sandbox and checks how the order of a
 * folder's items is kept as linked rows. A test creates files, wraps them in items, lets the
 * manager write them, and then looks at the result from two sides: the manager's own read,
 * shortened to strings by describe, and the raw rows fetched by records. The files matter as much
 * as the rows, since the factory makes no item for a path that is not on disk. Row numbers start
 * at 0 in a new database and many tests use them as literals, so the order of the writes inside a
 * test must not be changed.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apps/dossimo/core/DsDBManager.h"
#include "tools/testkit/Sandbox.h"

namespace {

// Small stand-ins for the item classes: a plain item and a stack.
class TestItem : public DsDBItem {
 public:
  explicit TestItem(std::string path, std::string audio = "") : path_(std::move(path)), audio_(std::move(audio)) {}
  std::string path() const override { return path_; }
  std::string audioFile() const override { return audio_; }
  void setAudioFile(const std::string& f) override { audio_ = f; }

 private:
  std::string path_, audio_;
};

class TestStack : public DsDBItem {
 public:
  // An empty stack has no first member to ask, so it answers with an empty path instead of
  // indexing into nothing.
  std::string path() const override { return members_.empty() ? "" : members_[0]->path(); }
  std::string audioFile() const override { return ""; }
  void setAudioFile(const std::string&) override {}
  bool isStack() const override { return true; }
  DsDBItemList items() const override { return members_; }
  void addItem(const DsDBItemPtr& item) override { members_.push_back(item); }
  int currentIndex() const override { return current_; }
  // The index is stored unchecked, so it may point past the members, as when a member's file is
  // gone at the time of a read.
  void setCurrentIndex(int i) override { current_ = i; }

 private:
  DsDBItemList members_;
  int current_ = 0;
};

// Makes items only for files that exist, as the real factory does.
class TestFactory : public DsDBItemFactory {
 public:
  DsDBItemPtr createSourceItemWithPath(const std::string& path) override {
    // Null stands for a file that is gone; the tests that remove files count on it to see the item
    // left out of the list.
    if (path.empty() || !std::filesystem::exists(path)) return nullptr;
    return std::make_shared<TestItem>(path);
  }
  DsDBItemPtr createStackItem() override { return std::make_shared<TestStack>(); }
};

// A readable form of an item list: "A", "[B1 B2]@1", audio as "A~memo".
std::string describe(const DsDBItemPtr& item, const std::string& base) {
  auto name = [&](const DsDBItemPtr& i) {
    // Cuts off the base and the slash after it, so with base "/lib" the path "/lib/sub/x" becomes
    // "sub/x". The path must lie below the base: substr throws for an empty or shorter one.
    std::string s = i->path().substr(base.size() + 1);
    if (!i->audioFile().empty()) s += "~" + std::filesystem::path(i->audioFile()).filename().string();
    return s;
  };
  if (!item->isStack()) return name(item);
  std::string s = "[";
  // Before the first member s holds just the bracket, so its size is 1 and no space is put in.
  for (auto& m : item->items()) s += (s.size() > 1 ? " " : "") + name(m);
  return s + "]@" + std::to_string(item->currentIndex());
}

std::vector<std::string> describe(const std::optional<DsDBItemList>& list, const std::string& base) {
  if (!list) return {"<none>"};
  std::vector<std::string> out;
  for (auto& i : *list) out.push_back(describe(i, base));
  return out;
}

// One row of the Object table without its RecID, which is the key in the map that records returns.
// nextID links the entries of a folder, stackID links the members of one stack, and -1 in either
// ends that chain. first is 1 on the row that heads a folder, and stackIndex is -1 on a row that
// heads no stack.
struct Record {
  std::string file, folder;
  int stackIndex, stackID, nextID, first;
  std::string audio;
};

class DsDBManagerTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    dbPath = sandbox.path("Prefs/DataBase/dataBase.db");
    lib = sandbox.path("lib");
    // A fatal failure here makes gtest skip the test body, so no test runs on a manager without a
    // database.
    ASSERT_EQ(manager.createDatabase(dbPath), 0);
    manager.setItemFactory(std::make_shared<TestFactory>());
  }

  // Really writes the file, so naming a removed file again through file, item or stack brings it
  // back to disk.
  std::string file(const std::string& rel) { return sandbox.write("lib/" + rel, "x"); }
  DsDBItemPtr item(const std::string& rel, const std::string& audio = "") {
    return std::make_shared<TestItem>(file(rel), audio);
  }
  DsDBItemPtr stack(std::vector<std::string> rels, int current) {
    auto s = std::make_shared<TestStack>();
    for (auto& r : rels) s->addItem(item(r));
    s->setCurrentIndex(current);
    return s;
  }
  // The strings are relative to lib even when a folder below it is read: reading lib/sub gives
  // "sub/x", not "x".
  std::vector<std::string> read(const std::string& folder) {
    return describe(manager.createItemListWithPath(folder), lib);
  }

  // Every record of the table in key order, read beside the manager.
  std::map<int, Record> records() {
    std::map<int, Record> out;
    sqlite3_stmt* st = nullptr;
    // Goes through the manager's own connection, so a database must be open. If the statement
    // cannot be prepared, st stays null, no row is stepped to and the map comes back empty.
    sqlite3_prepare_v2(manager.dataBase(),
                       "select RecID, FilePath, FolderPath, CurrentStackIndex, StackID, NextID, FirstIDInFolder, "
                       "AudioName from Object order by RecID",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      // Copies the text at once, because SQLite keeps the pointer valid only until the next step
      // or finalize. The column must not be NULL, as that comes back as a null pointer.
      auto text = [&](int c) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); };
      out[sqlite3_column_int(st, 0)] = {text(1),
                                        text(2),
                                        sqlite3_column_int(st, 3),
                                        sqlite3_column_int(st, 4),
                                        sqlite3_column_int(st, 5),
                                        sqlite3_column_int(st, 6),
                                        text(7)};
    }
    // A statement left open would keep SQLite from fully closing the connection, and some tests
    // close the manager and remove its file after calling this.
    sqlite3_finalize(st);
    return out;
  }

  DsDBManager manager;
  std::string dbPath, lib;
};

TEST_F(DsDBManagerTest, AFolderNeverWrittenHasNoRecords) {
  EXPECT_FALSE(manager.hasDataBase(lib));
  // A folder without rows gives no list at all rather than an empty one, and -1 where a row number
  // is asked for.
  EXPECT_EQ(manager.createItemListWithPath(lib), std::nullopt);
  EXPECT_EQ(manager.getLastIDInFolder(lib), -1);
}

TEST_F(DsDBManagerTest, ItemsAndAStackAreChainedAndReadBackInOrder) {
  // Rows are numbered in list order with the members of a stack in place: A is 0, B1 is 1, B2 is 2
  // and C is 3.
  manager.writeDataBaseWithItemList({item("A", sandbox.path("memo.aiff")), stack({"B1", "B2"}, 1), item("C")});
  auto r = records();
  ASSERT_EQ(r.size(), 4u);
  // A (first, NextID to B1), B1 (stack index, StackID to B2, NextID to C), B2 (StackID -1), C (NextID -1).
  const Record& a = r[0];
  const Record& b1 = r[1];
  const Record& b2 = r[2];
  const Record& c = r[3];
  EXPECT_EQ(a.file, lib + "/A");
  EXPECT_EQ(a.folder, lib);
  EXPECT_EQ(a.audio, sandbox.path("memo.aiff"));
  EXPECT_EQ(std::make_tuple(a.stackIndex, a.stackID, a.nextID, a.first), std::make_tuple(-1, -1, 1, 1));
  // The head of a stack carries two links: StackID 2 goes on inside the stack, NextID 3 goes on in
  // the folder and so jumps over B2.
  EXPECT_EQ(std::make_tuple(b1.stackIndex, b1.stackID, b1.nextID, b1.first), std::make_tuple(1, 2, 3, 0));
  // A later member has no NextID of its own; the folder's chain goes on through the head alone.
  EXPECT_EQ(std::make_tuple(b2.stackIndex, b2.stackID, b2.nextID, b2.first), std::make_tuple(-1, -1, -1, 0));
  EXPECT_EQ(std::make_tuple(c.stackIndex, c.stackID, c.nextID, c.first), std::make_tuple(-1, -1, -1, 0));
  EXPECT_EQ(b2.audio, "");

  EXPECT_TRUE(manager.hasDataBase(lib));
  EXPECT_TRUE(manager.isStackItem(1));
  EXPECT_FALSE(manager.isStackItem(2));
  EXPECT_EQ(manager.getLastIDInFolder(lib), 3);
  EXPECT_EQ(read(lib), (std::vector<std::string>{"A~memo.aiff", "[B1 B2]@1", "C"}));

  // Writing the folder again replaces its chain.
  manager.updateDataBaseWithItemList({item("C"), stack({"B2", "B1"}, 0), item("A")}, lib);
  // Four rows and not eight show that the rows of the first write were removed.
  EXPECT_EQ(records().size(), 4u);
  EXPECT_EQ(read(lib), (std::vector<std::string>{"C", "[B2 B1]@0", "A"}));
}

TEST_F(DsDBManagerTest, FoldersKeepTheirOwnChainsAndOddNamesSurvive) {
  // The apostrophe would end a quoted SQL string early if it reached a statement undoubled, so it
  // stands in both a folder and a file name.
  const std::string quoted = lib + "/l'image";
  manager.writeDataBaseWithItemList({item("l'image/it's.tif"), item("l'image/b_1.tif")});
  manager.writeDataBaseWithItemList({item("sub/x"), item("sub/y")});
  // Put there for the b_1 check below: as a LIKE pattern, "b_1" would match the folder "bX1",
  // because an underscore stands for any one character.
  manager.writeDataBaseWithItemList({item("bX1/z")});
  EXPECT_TRUE(manager.hasDataBase(quoted));
  EXPECT_FALSE(manager.hasDataBase(lib + "/L'IMAGE"));
  EXPECT_FALSE(manager.hasDataBase(lib + "/b_1")) << "no pattern matching in an exact search";
  EXPECT_EQ(read(quoted), (std::vector<std::string>{"l'image/it's.tif", "l'image/b_1.tif"}));
  EXPECT_EQ(read(lib + "/sub"), (std::vector<std::string>{"sub/x", "sub/y"}));
}

// The folder's rows are read at once; a link to a row stored under another
// folder (left by an older program or a move) is still followed.
// A folder's order written on its own thread stores the rows, under the
// numbers, that the write made at once stores, also over an older order
// and after the rows of another folder.
TEST_F(DsDBManagerTest, AnOrderWrittenApartStoresTheRowsOfAWriteMadeAtOnce) {
  // Lowers the size from which an order goes to its own thread; lists as short as these could
  // otherwise be written at once and the two ways would not be compared.
  manager.setApartFrom(1);
  const auto write = [&](bool apart) {
    EXPECT_EQ(manager.closeDataBase(), 0);
    // Both runs must begin with a new file, or the row numbers would differ for reasons that have
    // nothing to do with the thread. The close comes first so that the file is not removed under
    // an open connection.
    std::filesystem::remove(dbPath);
    EXPECT_EQ(manager.createDatabase(dbPath), 0);
    // Takes row 0 for another folder, so the order of lib has to be numbered after rows that stay
    // in place.
    EXPECT_EQ(manager.writeDataBaseWithItemList({item("other/o")}), 0);
    const auto store = [&](const DsDBItemList& items) {
      return apart ? manager.updateDataBaseWithItemListSoon(items, lib) : manager.updateDataBaseWithItemList(items, lib);
    };
    EXPECT_EQ(store({item("A", sandbox.path("memo.aiff")), stack({"B1", "B2", "B3"}, 2),
                     std::make_shared<TestStack>(), item("C")}),
              0);
    // Follows the first store without a wait, so in the apart run the earlier order may still be
    // on its way when this one replaces it.
    EXPECT_EQ(store({item("C"), stack({"B3", "B1"}, 0), item("A", sandbox.path("memo.aiff"))}), 0);
    // The rows are read straight from the table next, so the thread's work has to be complete by
    // then.
    manager.finishWriting();
    std::vector<std::string> rows;
    for (const auto& [id, r] : records())
      rows.push_back(std::to_string(id) + " " + r.file + " " + r.folder + " " + std::to_string(r.stackIndex) + " " +
                     std::to_string(r.stackID) + " " + std::to_string(r.nextID) + " " + std::to_string(r.first) + " " +
                     r.audio);
    return rows;
  };
  const std::vector<std::string> atOnce = write(false);
  // One row for other/o and four for C, B3, B1 and A; the five rows of the first order are gone
  // and its empty stack never had one.
  EXPECT_EQ(atOnce.size(), 5u);
  // The run written apart comes second, so its database is the one left open and the read below
  // checks it.
  EXPECT_EQ(write(true), atOnce);
  EXPECT_EQ(read(lib), (std::vector<std::string>{"C", "[B3 B1]@0", "A~memo.aiff"}));
}

// Whatever comes after a write on its own thread waits for it: a read of
// the folder sees the new order, and a close right after keeps it.
TEST_F(DsDBManagerTest, AnOrderWrittenApartIsReadBackAndKeptByAClose) {
  // A small folder's order is written at once: it is there before anything waits.
  EXPECT_EQ(manager.updateDataBaseWithItemListSoon({item("A")}, lib), 0);
  EXPECT_EQ(records().size(), 1u);
  manager.setApartFrom(1);
  const std::uint64_t before = manager.generation();
  EXPECT_EQ(manager.updateDataBaseWithItemListSoon({item("A"), item("B")}, lib), 0);
  // The generation has to differ as soon as the call returns; nothing in between has waited for
  // the write.
  EXPECT_NE(manager.generation(), before);
  EXPECT_EQ(read(lib), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(manager.updateDataBaseWithItemListSoon({item("B"), item("A")}, lib), 0);
  EXPECT_EQ(manager.closeDataBase(), 0);
  // If this refused order were held back and stored later, the read after reopening would give A
  // alone instead of B and A.
  EXPECT_EQ(manager.updateDataBaseWithItemListSoon({item("A")}, lib), -1) << "written with no database";
  ASSERT_EQ(manager.openDatabase(dbPath), 0);
  EXPECT_EQ(read(lib), (std::vector<std::string>{"B", "A"}));
}

// Scanned pages are stored on the library's own thread as they come: the
// first at the end of its folder's chain, or heading a folder without one,
// each later one at the end of the stack the first heads; a page heard of
// twice is stored once. Reads and a close wait for the write.
TEST_F(DsDBManagerTest, ScannedPagesWrittenApartAreChainedAndStackedAsTheyCome) {
  ASSERT_EQ(manager.writeDataBaseWithItemList({item("other/o")}), 0);  // 0
  ASSERT_EQ(manager.writeDataBaseWithItemList({item("A")}), 0);        // 1
  // Work handed to the window thread, run here by hand; what ran once each page was stored.
  std::vector<std::function<void()>> posted;
  std::mutex postedLock;
  // May be called from the write's thread, hence the lock. It only queues the work; nothing runs
  // until runPosted is called.
  const DsDBManager::Poster toWindow = [&](std::function<void()> work) {
    const std::lock_guard lock(postedLock);
    posted.push_back(std::move(work));
  };
  // Takes one piece of work at a time and releases the lock before running it. Work that posts
  // again would otherwise block on a mutex its own thread already holds.
  const auto runPosted = [&] {
    for (;;) {
      std::function<void()> work;
      {
        const std::lock_guard lock(postedLock);
        if (posted.empty()) return;
        work = std::move(posted.front());
        posted.erase(posted.begin());
      }
      work();
    }
  };
  // Has no lock of its own: the callbacks are expected on this thread, either while a read or a
  // close waits for the write or when posted work is run.
  std::vector<std::string> stored;
  const auto add = [&](const std::vector<std::string>& run) {
    // The callback keeps a copy of the run, because the caller's vector grows: the word for S1
    // must still name S1 after S2 and S3 have been added.
    return manager.addScannedPageInDB(run, toWindow, [&stored, run] { stored.push_back(run.back()); });
  };
  std::vector<std::string> run;
  // Each call passes the whole run so far, with the new page last: S1, then S1 S2, then S1 S2 S3.
  for (const char* page : {"S1", "S2", "S3"}) {
    run.push_back(file(page));
    EXPECT_EQ(add(run), 0);
  }
  EXPECT_EQ(add(run), 0) << "the last page heard of again";
  EXPECT_EQ(add({file("empty/E1")}), 0);
  EXPECT_EQ(read(lib), (std::vector<std::string>{"A", "[S1 S2 S3]@0"}));
  EXPECT_EQ(read(lib + "/empty"), (std::vector<std::string>{"empty/E1"}));
  // No posted work has been run yet, so these five came from the waiting reads. S3 is named twice,
  // since a page heard of again still gets its callback though it gets no second row.
  EXPECT_EQ(stored, (std::vector<std::string>{run[0], run[1], run[2], run[2], lib + "/empty/E1"}));
  // Word from the write's thread: the window joins it and runs what waited for it.
  EXPECT_EQ(add({file("empty/E2")}), 0);
  // The limit turns word that never arrives into a failed check instead of a test that hangs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (stored.size() < 6 && std::chrono::steady_clock::now() < deadline) {
    runPosted();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(stored.size(), 6u);
  runPosted();  // word of a write waited for already changes nothing
  EXPECT_EQ(stored.size(), 6u);
  EXPECT_EQ(manager.closeDataBase(), 0);
  ASSERT_EQ(manager.openDatabase(dbPath), 0);
  std::vector<std::string> rows;
  for (const auto& [id, r] : records())
    rows.push_back(std::to_string(id) + " " + r.file.substr(lib.size() + 1) + " " + std::to_string(r.stackIndex) + " " +
                   std::to_string(r.stackID) + " " + std::to_string(r.nextID) + " " + std::to_string(r.first) +
                   (r.folder == DsDBManager::folderOf(r.file) ? "" : " elsewhere"));
  // A links to S1 through NextID 2, and the scanned stack runs 2, 3, 4 through StackID. E2 came as
  // a run of its own, so it follows E1 through NextID 6 and is not stacked on it.
  EXPECT_EQ(rows, (std::vector<std::string>{"0 other/o -1 -1 -1 1", "1 A -1 -1 2 1", "2 S1 0 3 -1 0",
                                            "3 S2 -1 4 -1 0", "4 S3 -1 -1 -1 0", "5 empty/E1 -1 -1 6 1",
                                            "6 empty/E2 -1 -1 -1 0"}));
}

TEST_F(DsDBManagerTest, AChainThroughARowOfAnotherFolderIsFollowed) {
  const std::string sub = lib + "/sub";
  manager.writeDataBaseWithItemList({item("sub/x"), stack({"sub/s1", "sub/s2"}, 1), item("sub/y")});  // 0, 1, 2, 3
  manager.writeDataBaseWithItemList({item("other/o"), item("other/p")});                              // 4, 5
  // The new link comes first and the row it is set on second, so this makes row 0 point to row 4.
  manager.setNextID(4, 0);  // x -> other/o
  manager.setNextID(1, 4);  // other/o -> the stack
  manager.setStackID(5, 2);  // the stack's last member -> other/p
  // The walk goes 0, 4, 1, 3. Row 4 is passed but left out, as its folder is other, while other/p
  // is kept because it is reached as a member of the stack.
  EXPECT_EQ(read(sub), (std::vector<std::string>{"sub/x", "[sub/s1 sub/s2 other/p]@1", "sub/y"}));
  // Rows of the sub folder that the other folder's chain passes are not its items.
  EXPECT_EQ(read(lib + "/other"), (std::vector<std::string>{"other/o"}));
}

TEST_F(DsDBManagerTest, FilesThatAreGoneAndEmptyStacksAreLeftOut) {
  auto gone = item("gone");
  manager.writeDataBaseWithItemList(
      {item("A"), std::make_shared<TestStack>(), stack({"S1", "S2", "S3"}, 2), gone, item("C")});
  std::filesystem::remove(lib + "/gone");
  std::filesystem::remove(lib + "/S2");
  // The stored index 2 comes back unchanged, although without S2 the stack has positions 0 and 1
  // only.
  EXPECT_EQ(read(lib), (std::vector<std::string>{"A", "[S1 S3]@2", "C"}));
}

// A read is whole when writing its items back would store the same rows;
// then their signature is that of the list written.
TEST_F(DsDBManagerTest, AReadIsWholeOnlyWhenItsItemsAreAllTheFolderHolds) {
  const auto wholeRead = [&](const std::string& folder) {
    // Starts true so that an expected false can only come from the read; the flag used for the
    // first read below starts false for the same reason.
    bool whole = true;
    manager.createItemListWithPath(folder, &whole);
    return whole;
  };
  const DsDBItemList written{item("A", sandbox.path("memo.aiff")), stack({"B1", "B2"}, 1), item("C")};
  manager.writeDataBaseWithItemList(written);
  bool whole = false;
  const auto back = manager.createItemListWithPath(lib, &whole);
  ASSERT_TRUE(back);
  EXPECT_TRUE(whole);
  EXPECT_EQ(DsDBManager::orderSignature(*back), DsDBManager::orderSignature(written));
  EXPECT_FALSE(wholeRead(lib + "/nothing")) << "no stored order";

  // Another order, a memo, a turned stack: another signature.
  for (const DsDBItemList& other : {DsDBItemList{item("C"), stack({"B1", "B2"}, 1), item("A", sandbox.path("memo.aiff"))},
                                    DsDBItemList{item("A"), stack({"B1", "B2"}, 1), item("C")},
                                    DsDBItemList{item("A", sandbox.path("memo.aiff")), stack({"B1", "B2"}, 0), item("C")},
                                    DsDBItemList{item("A", sandbox.path("memo.aiff")), item("B1"), item("B2"), item("C")}})
    EXPECT_NE(DsDBManager::orderSignature(other), DsDBManager::orderSignature(written));

  // A gone file, a chain through another folder's row, a row no chain reaches.
  std::filesystem::remove(lib + "/C");
  EXPECT_FALSE(wholeRead(lib));
  // After several rewrites the row numbers are no longer plain to see, so rows are found by path.
  // A missing one fails the test and yields -1, which the setters ignore as a row.
  const auto idOf = [&](const std::string& rel) {
    for (const auto& [id, r] : records())
      if (r.file == lib + "/" + rel) return id;
    ADD_FAILURE() << "no record of " << rel;
    return -1;
  };
  // Making item C writes its file again, so the folder can be whole once more.
  manager.updateDataBaseWithItemList({item("A"), item("C")}, lib);
  ASSERT_TRUE(wholeRead(lib));
  manager.writeDataBaseWithItemList({item("other/o")});
  manager.setNextID(idOf("other/o"), idOf("A"));
  manager.setNextID(idOf("C"), idOf("other/o"));
  // The chain runs A, other/o, C. Both items of lib are found, but writing them back would link A
  // straight to C, which is not what is stored.
  EXPECT_FALSE(wholeRead(lib));
  manager.updateDataBaseWithItemList({item("A"), item("C")}, lib);
  ASSERT_TRUE(wholeRead(lib));
  // Ends the chain at A, so C still has a row in the folder that no link leads to.
  manager.setNextID(-1, idOf("A"));
  EXPECT_FALSE(wholeRead(lib));
}

TEST_F(DsDBManagerTest, ANewStackJoinsTheEndOfTheChain) {
  manager.writeDataBaseWithItemList({item("A"), item("C")});
  manager.addStackItemInDBWithFiles({file("P1"), file("P2")});
  EXPECT_EQ(read(lib), (std::vector<std::string>{"A", "C", "[P1 P2]@0"}));

  // In a folder without records the stack is the whole chain.
  manager.addStackItemInDBWithFiles({file("new/Q1"), file("new/Q2")});
  EXPECT_EQ(read(lib + "/new"), (std::vector<std::string>{"[new/Q1 new/Q2]@0"}));
  manager.addStackItemInDBWithFiles({});
  // A, C, P1, P2, Q1 and Q2: the empty list added no row.
  EXPECT_EQ(records().size(), 6u);

  manager.insertToDBWithFiles({file("R")}, lib);
  // Even a single file inserted this way becomes a stack, read back as one member in brackets.
  EXPECT_EQ(read(lib), (std::vector<std::string>{"A", "C", "[P1 P2]@0", "[R]@0"}));
}

TEST_F(DsDBManagerTest, RenameMovesTheFolderAndEveryFolderBelowIt) {
  manager.writeDataBaseWithItemList({item("scan_1/a"), item("scan_1/b")});
  manager.writeDataBaseWithItemList({item("scan_1/sub/c")});
  manager.writeDataBaseWithItemList({item("scan_1/sub/deeper/d")});
  manager.writeDataBaseWithItemList({item("scanX1/sub/e")});  // '_' is no wildcard
  manager.writeDataBaseWithItemList({item("SCAN_1/sub/f")});  // case differs
  manager.writeDataBaseWithItemList({item("scan_12/g")});     // a sibling with a longer name
  std::filesystem::rename(lib + "/scan_1", lib + "/renamed");

  // The new path comes first, the old one second. The folder on disk has its new name already, so
  // the items can be found once the rows follow.
  manager.renameOneFolderTo(lib + "/renamed", lib + "/scan_1");

  EXPECT_EQ(read(lib + "/renamed"), (std::vector<std::string>{"renamed/a", "renamed/b"}));
  EXPECT_EQ(read(lib + "/renamed/sub"), (std::vector<std::string>{"renamed/sub/c"}));
  EXPECT_EQ(read(lib + "/renamed/sub/deeper"), (std::vector<std::string>{"renamed/sub/deeper/d"}));
  EXPECT_FALSE(manager.hasDataBase(lib + "/scan_1"));
  EXPECT_FALSE(manager.hasDataBase(lib + "/scan_1/sub"));
  EXPECT_EQ(read(lib + "/scanX1/sub"), (std::vector<std::string>{"scanX1/sub/e"}));
  EXPECT_EQ(read(lib + "/SCAN_1/sub"), (std::vector<std::string>{"SCAN_1/sub/f"}));
  // A bare prefix test without the slash would also catch this folder and turn scan_12 into
  // renamed2.
  EXPECT_EQ(read(lib + "/scan_12"), (std::vector<std::string>{"scan_12/g"}));
}

TEST_F(DsDBManagerTest, LoopingChainsEndAtTheRepeat) {
  manager.writeDataBaseWithItemList({item("A"), stack({"B1", "B2"}, 0), item("C")});
  manager.setNextID(0, 3);   // C -> A
  manager.setStackID(1, 2);  // B2 -> B1
  EXPECT_EQ(read(lib), (std::vector<std::string>{"A", "[B1 B2]@0", "C"}));
  // C is the last row because its link leads back to A, which the walk has already seen.
  EXPECT_EQ(manager.getLastIDInFolder(lib), 3);
  manager.addStackItemInDBWithFiles({file("N")});  // finds the end and links after it
  // The new stack is row 4, and linking it replaces the link from C to A, which also opens the
  // loop.
  EXPECT_EQ(records()[3].nextID, 4);
}

TEST_F(DsDBManagerTest, NegativeIdsChangeNothing) {
  manager.writeDataBaseWithItemList({item("A")});
  auto before = records();
  // As a link -1 means "no next row", so a caller may well pass it on as a row number; it must
  // then touch no row.
  manager.setNextID(5, -1);
  manager.setStackID(5, -1);
  manager.setStackIndex(5, -1);
  manager.setFirstIDFlagInFolder(-1);
  EXPECT_EQ(records()[0].nextID, before[0].nextID);
  EXPECT_EQ(manager.addOneItemToDB(nullptr), -1);
  EXPECT_EQ(manager.getAudioFile(99), "");
  EXPECT_EQ(DsDBManager::getConvertString("it's 'x'"), "it''s ''x''");
  EXPECT_EQ(DsDBManager::folderOf("/a/b.tif"), "/a");
  EXPECT_EQ(DsDBManager::folderOf("/b.tif"), "/");
  // The trailing slash is dropped before the last part is cut: "/a/sub/" counts as "/a/sub", whose
  // folder is "/a".
  EXPECT_EQ(DsDBManager::folderOf("/a/sub/"), "/a");
}

TEST_F(DsDBManagerTest, OpeningSwitchesDatabasesAndBadFilesAreRefused) {
  manager.writeDataBaseWithItemList({item("A")});
  const std::string backup = sandbox.path("Backup/Ds9Backup.db");
  ASSERT_EQ(manager.createDatabase(backup), 0);
  // Creating a second database switches to it, and the rows of the first are not seen there.
  EXPECT_FALSE(manager.hasDataBase(lib));
  manager.writeDataBaseWithItemList({item("B"), item("C")});
  ASSERT_EQ(manager.openDatabase(dbPath), 0);
  EXPECT_EQ(read(lib), (std::vector<std::string>{"A"}));
  ASSERT_EQ(manager.openDatabase(backup), 0);
  EXPECT_EQ(read(lib), (std::vector<std::string>{"B", "C"}));

  // SQLite does not read the header when it opens a file, so the refusal needs an actual look at
  // the content.
  EXPECT_EQ(manager.openDatabase(sandbox.write("junk.db", std::string(2048, 'j'))), -1);
  // The failed open has also let go of the backup that was open before, which is why the last
  // close finds nothing and returns -1.
  EXPECT_EQ(manager.dataBase(), nullptr);
  std::filesystem::create_directories(sandbox.path("adir.db"));
  EXPECT_EQ(manager.createDatabase(sandbox.path("adir.db")), -1);
  EXPECT_EQ(manager.closeDataBase(), -1);
}

TEST_F(DsDBManagerTest, AKilledProgramKeepsWhatEachCommandStored) {
  // A SQLite connection must not be carried over a fork, so the parent closes its own before the
  // child is started.
  manager.closeDataBase();
  const std::string db = dbPath;
  const std::string a = file("A"), b1 = file("B1"), b2 = file("B2"), c = file("C");
  // The child runs commands, then dies by SIGKILL without closing anything.
  EXPECT_EXIT(
      {
        DsDBManager child;
        child.createDatabase(db);
        child.updateDataBaseWithItemList({std::make_shared<TestItem>(a), std::make_shared<TestItem>(c)},
                                         DsDBManager::folderOf(a));
        child.addStackItemInDBWithFiles({b1, b2});
        child.renameOneFolderTo(DsDBManager::folderOf(a) + "-x", DsDBManager::folderOf(a));
        child.renameOneFolderTo(DsDBManager::folderOf(a), DsDBManager::folderOf(a) + "-x");
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  // The two renames in the child cancel out, so the rows should name the files that the parent
  // made.
  ASSERT_EQ(manager.openDatabase(dbPath), 0);
  EXPECT_EQ(read(lib), (std::vector<std::string>{"A", "C", "[B1 B2]@0"}));
}

TEST_F(DsDBManagerTest, AnObjectTableOfAnotherShapeFailsQuietlyAndKeepsItsRows) {
  manager.closeDataBase();
  const std::string odd = sandbox.path("odd.db");
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(odd.c_str(), &raw), SQLITE_OK);
  // The table has the expected name but none of the expected columns, so statements on those
  // columns fail while creating the database still succeeds.
  ASSERT_EQ(sqlite3_exec(raw, "create table Object(Other text); insert into Object values ('kept');", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(raw);

  ASSERT_EQ(manager.createDatabase(odd), 0);
  EXPECT_FALSE(manager.hasDataBase(lib));
  EXPECT_EQ(manager.addOneFileToDB(file("A")), -1);
  // These calls have nothing useful to return here; what counts is that they come back and that
  // the old row is intact at the end.
  manager.writeDataBaseWithItemList({item("A"), stack({"B1", "B2"}, 0)});
  manager.addStackItemInDBWithFiles({file("C")});
  manager.renameOneFolderTo(lib + "/x", lib);
  EXPECT_EQ(manager.createItemListWithPath(lib), std::nullopt);
  EXPECT_EQ(manager.closeDataBase(), 0);

  ASSERT_EQ(sqlite3_open(odd.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // Joins all values into one string, so a lost row would give NULL and an added value would show
  // after a comma.
  sqlite3_prepare_v2(raw, "select group_concat(Other) from Object", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "kept");
  sqlite3_finalize(st);
  sqlite3_close(raw);
}

TEST(DsDBManagerSingleton, IsOneObject) {
  EXPECT_EQ(&DsDBManager::defaultDBManager(), &DsDBManager::defaultDBManager());
}

}  // namespace
