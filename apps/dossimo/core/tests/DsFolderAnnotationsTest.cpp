/*
 * Checks how annotation flags travel from the viewer's database to the items of a folder's pool.
 * The reading tests write a database through VtDBManager and put the question to
 * dsReadFolderAnnotations directly. The pool tests install a reader of their own, which
 * DsSourceItemPool calls on another thread, and the answer comes back as work posted to the
 * fixture's run loop. Nothing reaches the items or the delegate until that loop runs, so a test
 * first waits for the lookup and then runs the loop until the delegate has counted an arrival.
 */
#include "apps/dossimo/core/DsFolderAnnotations.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsSourceItemPool.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "platform/events/RunLoop.h"
#include "tools/testkit/Sandbox.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One page of one file. A file with several pages takes several rows, as c.tif does with pages 0
// and 2.
struct Row {
  std::string path;
  int page;
  bool annotated;
};

// A viewer database written by the viewer's own operations.
void writeViewerDatabase(const std::string& file, const std::vector<Row>& rows) {
  VtDBManager db(VtDBManager::OtherFile{file, true}, false);
  ASSERT_TRUE(db.available());
  int line = 0;
  for (const Row& r : rows) {
    // The returned id ties the line to its page record. A row that is not annotated still gets a
    // record, so b.jpg is known to the database and yet has no annotation.
    const int32_t id = db.addObjectTableRecord(r.path, r.page, std::nullopt, "", "");
    ASSERT_GE(id, 0);
    if (r.annotated) db.addLineAnno(id, r.page, line++, 1, VtColor{}, 1.0, {VtPoint{1, 1}, VtPoint{5, 5}});
  }
}

// Reads the raw bytes so that two states of a file can be compared exactly. A missing file reads
// as an empty string.
std::string bytesOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DsFolderAnnotationsTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    // Work meant for the main thread is queued on loop and runs only while a test drives it. The
    // lambda holds this, so TearDown has to remove it.
    DsMainThread::setMainThread([this](std::function<void()> work) { loop.post(std::move(work)); });
    fs::create_directories(sandbox.path("lib"));
  }
  void TearDown() override {
    // The reader goes first, as it may refer to locals of the finished test. The loop then drains
    // what is still queued, and only after that is the main thread hook taken away.
    dsSetFolderAnnotationReader({});
    loop.runFor(20ms);
    DsMainThread::setMainThread({});
  }
  std::string lib(const std::string& name) const { return sandbox.path("lib/" + name); }
  std::string dbFile() const { return sandbox.path("VtDataBase.db"); }

  suite::events::RunLoop loop;
  // A cancel flag that stays false, for the direct calls that are to run to their end.
  const std::atomic<bool> never{false};
};

// One query answers for the folder's own files and no others: not those of
// a subfolder, nor of a folder whose name only begins the same, whatever
// characters the names hold.
TEST_F(DsFolderAnnotationsTest, ReadsTheRowsOfTheFolderOwnFilesOnly) {
  // The name holds characters with a meaning in SQL: % and _ in LIKE, the quote in string
  // literals, and [ in GLOB.
  const std::string odd = lib("50%_o'k [1].jpg");
  // The neighbours lie on both sides of the folder in byte order: '-' sorts before '/' and '2'
  // after it, so lib-x/ and lib2/ would expose a loose range as well as a loose prefix.
  writeViewerDatabase(dbFile(), {{lib("a.jpg"), 0, true},
                                 {lib("b.jpg"), 0, false},
                                 {lib("c.tif"), 0, false},
                                 {lib("c.tif"), 2, true},
                                 {odd, 0, true},
                                 {lib("sub/d.jpg"), 0, true},
                                 {sandbox.path("lib2/e.jpg"), 0, true},
                                 {sandbox.path("lib-x/f.jpg"), 0, true},
                                 {sandbox.path("li/g.jpg"), 0, true}});
  const DsFolderAnnotations answer = dsReadFolderAnnotations(dbFile(), sandbox.path("lib"), never);
  // The four are a.jpg, b.jpg, c.tif and the odd name. The two rows of c.tif count as one file,
  // and b.jpg counts although it has no annotation.
  EXPECT_EQ(answer.fileCount(), 4u);
  EXPECT_TRUE(answer.onPage(lib("a.jpg"), 0));
  EXPECT_FALSE(answer.onPage(lib("b.jpg"), 0));
  EXPECT_FALSE(answer.onPage(lib("c.tif"), 0));
  EXPECT_TRUE(answer.onPage(lib("c.tif"), 2));
  EXPECT_TRUE(answer.onAnyPage(lib("c.tif")));
  EXPECT_FALSE(answer.onAnyPage(lib("b.jpg")));
  EXPECT_TRUE(answer.onPage(odd, 0));
  EXPECT_FALSE(answer.onAnyPage(lib("sub/d.jpg")));
  EXPECT_FALSE(answer.onAnyPage(sandbox.path("lib2/e.jpg")));
}

// No database, something else under its name, or a database without the
// viewer's tables: no answer, and the file is left as it was.
TEST_F(DsFolderAnnotationsTest, AnswersNothingForAMissingOrForeignFileAndLeavesItAlone) {
  EXPECT_TRUE(dsReadFolderAnnotations(dbFile(), sandbox.path("lib"), never).empty());
  // sqlite3_open creates a missing file by default, so this proves that asking made none.
  EXPECT_FALSE(fs::exists(dbFile()));

  sandbox.write("VtDataBase.db", "not a database at all");
  EXPECT_TRUE(dsReadFolderAnnotations(dbFile(), sandbox.path("lib"), never).empty());
  EXPECT_EQ(bytesOf(dbFile()), "not a database at all");

  fs::remove(dbFile());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dbFile().c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "create table Other (x integer);", nullptr, nullptr, nullptr);
  // Closed before the bytes are taken, so that before holds the finished file.
  sqlite3_close(db);
  const std::string before = bytesOf(dbFile());
  EXPECT_TRUE(dsReadFolderAnnotations(dbFile(), sandbox.path("lib"), never).empty());
  EXPECT_EQ(bytesOf(dbFile()), before);
}

// While the viewer writes, the question waits for it rather than answering
// nothing.
TEST_F(DsFolderAnnotationsTest, WaitsForTheViewerWriting) {
  writeViewerDatabase(dbFile(), {{lib("a.jpg"), 0, true}});
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(dbFile().c_str(), &writer), SQLITE_OK);
  // The lock is taken before the reader starts, and the 100 ms below give the reader time to run
  // into it. The commit then lets it through.
  ASSERT_EQ(sqlite3_exec(writer, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);
  DsFolderAnnotations answer;
  std::thread reader([&] { answer = dsReadFolderAnnotations(dbFile(), sandbox.path("lib"), never); });
  std::this_thread::sleep_for(100ms);
  sqlite3_exec(writer, "commit;", nullptr, nullptr, nullptr);
  // answer is written by the thread without a lock, so it may be read only after the join.
  reader.join();
  sqlite3_close(writer);
  EXPECT_TRUE(answer.onPage(lib("a.jpg"), 0));
}

class Recorder : public DsSourceItemPoolDelegate {
 public:
  // Checks its thread on each call, which is also why arrivals can be a plain int.
  void annotationsArrived() override {
    EXPECT_TRUE(DsMainThread::isMainThread());
    ++arrivals;
  }
  int arrivals = 0;
};

// A folder's pool asks once, off the main thread, and its items (stack
// members too) take their flags on the main thread when the answer comes.
TEST_F(DsFolderAnnotationsTest, APoolAsksOnceOffTheMainThreadAndItsItemsTakeTheAnswer) {
  // c.jpg is on disk but gets no database row, which covers a file the answer does not mention.
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) sandbox.write(std::string("lib/") + name, "x");
  writeViewerDatabase(dbFile(), {{lib("a.jpg"), 0, true}, {lib("b.jpg"), 0, false}, {lib("d.jpg"), 0, true}});
  // The reader runs on another thread, so asked and onMain are touched under this mutex. The
  // reader lets go of it before it starts the query.
  std::mutex m;
  std::vector<std::string> asked;
  bool onMain = false;
  dsSetFolderAnnotationReader([&](const std::string& folder, const std::atomic<bool>& cancelled) {
    {
      std::lock_guard g(m);
      asked.push_back(folder);
      onMain = onMain || DsMainThread::isMainThread();
    }
    return dsReadFolderAnnotations(dbFile(), folder, cancelled);
  });
  DsSourceItemPool pool(sandbox.path("lib"));
  Recorder recorder;
  pool.setDelegate(&recorder);
  ASSERT_EQ(pool.itemCount(), 4u);
  // Even if the answer is ready by now, the flags are still false, since the loop that delivers it
  // has not run yet.
  for (const DsSourceItemPtr& item : pool.itemList()) EXPECT_FALSE(item->hasAnno()) << item->path();
  pool.waitForAnnotationLookup();
  // The 30 seconds are just an upper limit; the loop stops as soon as the delegate is called.
  ASSERT_TRUE(loop.runUntil([&] { return recorder.arrivals > 0; }, 30s));
  for (const DsSourceItemPtr& item : pool.itemList())
    EXPECT_EQ(item->hasAnno(), item->name() == "a.jpg" || item->name() == "d.jpg") << item->path();
  {
    std::lock_guard g(m);
    // Four items led to a single question, and it named the folder.
    EXPECT_EQ(asked, (std::vector<std::string>{sandbox.path("lib")}));
    EXPECT_FALSE(onMain);
  }

  // A stack's members keep their own flags after the next question.
  for (const DsSourceItemPtr& item : pool.itemList()) item->setAnno(false);
  // The flags were cleared just above, so a true one seen below can come only from the second
  // answer. The checks go by name, so it does not matter which two items are stacked.
  pool.stackItems({pool.itemAtIndex(0), pool.itemAtIndex(1)}, 0);
  pool.lookUpAnnotations();
  pool.waitForAnnotationLookup();
  // The first arrival is still counted, so the second answer shows as more than 1.
  ASSERT_TRUE(loop.runUntil([&] { return recorder.arrivals > 1; }, 30s));
  auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(pool.itemAtIndex(0));
  ASSERT_TRUE(stack);
  ASSERT_EQ(stack->itemList().size(), 2u);
  for (const DsSourceItemPtr& member : stack->itemList())
    EXPECT_EQ(member->hasAnno(), member->name() == "a.jpg" || member->name() == "d.jpg") << member->path();
  // recorder was declared after pool and is destroyed first, so the pool must let go of it here.
  pool.setDelegate(nullptr);
}

// A pool that goes while its question waits leaves at once, and the answer
// that comes after reaches nothing.
TEST_F(DsFolderAnnotationsTest, APoolGoneBeforeItsAnswerIsNeverTold) {
  std::atomic<bool> entered{false};
  std::atomic<bool> sawCancel{false};
  // Holds the question open until it is cancelled. Without a cancel from the pool this reader
  // would not return.
  dsSetFolderAnnotationReader([&](const std::string& folder, const std::atomic<bool>& cancelled) {
    entered = true;
    while (!cancelled) std::this_thread::sleep_for(1ms);
    sawCancel = true;
    DsFolderAnnotations a;
    // An annotated row is returned even after the cancel, so there is a real answer that could be
    // delivered by mistake.
    a.addRow(folder + "/a.jpg", 0, true);
    return a;
  });
  sandbox.write("lib/a.jpg", "x");
  Recorder recorder;
  {
    // The inner scope ends the pool while its reader is known to be running. recorder lives
    // outside it and so can still be checked.
    DsSourceItemPool pool(sandbox.path("lib"));
    pool.setDelegate(&recorder);
    while (!entered) std::this_thread::sleep_for(1ms);
  }
  // There is no wait before this check, so the pool's end must both set the flag and last until
  // the reader has seen it.
  EXPECT_TRUE(sawCancel);
  // Gives any work that was posted all the same a chance to run before the count is checked.
  loop.runFor(50ms);
  EXPECT_EQ(recorder.arrivals, 0);
}

}  // namespace
