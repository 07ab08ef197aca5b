#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsImageSourceItem.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsPDFSourceItem.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsSourceItemPool.h"
#include "apps/dossimo/core/DsSpecialSourceItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/events/RunLoop.h"
#include "tools/testkit/Sandbox.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Names = std::vector<std::string>;

namespace {

// An item that counts how it is parsed, on which thread, and how many parses
// run at once.
struct ParseLog {
  std::atomic<int> thumbnails{0};
  std::atomic<int> facts{0};
  std::atomic<int> inParse{0};
  std::atomic<int> mostAtOnce{0};
  std::atomic<bool> onMainThread{false};
};

class ProbeItem : public DsSourceItem {
 public:
  ProbeItem(const std::string& path, ParseLog* log) : DsSourceItem(path), log_(log) {}
  void parseItemInfo() override {
    ++log_->facts;
    DsSourceItem::parseItemInfo();
  }
  void parseThumbnailWithSize(DsSize size) override {
    const int now = ++log_->inParse;
    int most = log_->mostAtOnce;
    while (now > most && !log_->mostAtOnce.compare_exchange_weak(most, now)) {
    }
    if (DsMainThread::isMainThread()) log_->onMainThread = true;
    if (whileParsing) whileParsing();
    ++log_->thumbnails;
    lastSize = size;
    std::this_thread::sleep_for(2ms);
    DsSourceItem::parseThumbnailWithSize(size);
    if (afterParsing) afterParsing();
    --log_->inParse;
  }
  DsSize lastSize{};
  // Run inside the parse, counted as parsing (an item whose read takes long).
  std::function<void()> whileParsing;
  // Run once the thumbnail is made, before the parse returns.
  std::function<void()> afterParsing;

 private:
  ParseLog* log_;
};

// An item whose thumbnail shows what its file held when it was read (its
// width is the file's length), and that can be held between that read and
// handing the thumbnail in: a reader taking long over a page.
class ReadOnceItem : public DsSourceItem {
 public:
  using DsSourceItem::DsSourceItem;
  DsImagePtr genarateThumbnailWithSize(DsSize) override {
    auto image = std::make_shared<DsImage>();
    image->width = static_cast<int>(suite::test::readAll(path()).size());
    image->height = 1;
    if (afterRead) afterRead();
    return image;
  }
  std::function<void()> afterRead;
};

class PoolRecorder : public DsSourceItemPoolDelegate {
 public:
  void thumbnailParseBegin() override {
    EXPECT_TRUE(DsMainThread::isMainThread());
    events.push_back("begin");
  }
  void thumbnailParseContinue(int index) override {
    EXPECT_TRUE(DsMainThread::isMainThread());
    events.push_back(std::to_string(index));
    indexes.push_back(index);
  }
  void thumbnailParseEnd() override {
    EXPECT_TRUE(DsMainThread::isMainThread());
    events.push_back("end");
  }
  int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
  std::vector<std::string> events;
  std::vector<int> indexes;
};

class DsSourceItemPoolTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    DsMainThread::setMainThread([this](std::function<void()> work) { loop.post(std::move(work)); });
    fs::create_directories(sandbox.path("lib"));
  }
  void TearDown() override {
    loop.runFor(50ms);  // lets threads of pools that are gone finish their calls
    DsMainThread::setMainThread({});
  }

  std::string lib(const std::string& name) const { return sandbox.path("lib/" + name); }
  std::string file(const std::string& name) const { return sandbox.write("lib/" + name, name); }
  DsSourceItemPtr probe(const std::string& name) {
    return std::make_shared<ProbeItem>(file(name), &log);
  }
  std::vector<DsSourceItemPtr> probes(const Names& names) {
    std::vector<DsSourceItemPtr> out;
    for (auto& n : names) out.push_back(probe(n));
    return out;
  }
  static Names names(const std::vector<DsSourceItemPtr>& items) {
    Names out;
    for (auto& i : items) {
      if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(i)) {
        std::string s = "stack(";
        for (auto& m : stack->itemList()) s += m->name() + (m == stack->itemList().back() ? "" : ",");
        out.push_back(s + ")");
      } else {
        out.push_back(i->name());
      }
    }
    return out;
  }
  bool waitFor(const std::function<bool()>& done) { return loop.runUntil(done, 30s); }

  suite::events::RunLoop loop;
  ParseLog log;
  PoolRecorder recorder;
};

// ---- building and reconciling ----

TEST_F(DsSourceItemPoolTest, AFolderWithoutRecordsIsListedWithItsItemClasses) {
  file("c.jpg");
  file("a.pdf");
  file("b.txt");
  fs::create_directories(lib("sub"));
  file(".hidden.jpg");
  DsSourceItemPool pool(sandbox.path("lib"));
  EXPECT_EQ(pool.folder(), sandbox.path("lib"));
  const std::vector<std::string> listing = DsUtility().fileterFolder(sandbox.path("lib"));
  ASSERT_EQ(pool.itemCount(), 3u);
  ASSERT_EQ(pool.contentList(), listing);  // the folder's own order
  for (auto& item : pool.itemList()) {
    const std::string ext = fs::path(item->path()).extension().string();
    if (ext == ".jpg") {
      EXPECT_TRUE(std::dynamic_pointer_cast<DsImageSourceItem>(item));
    }
    if (ext == ".pdf") {
      EXPECT_TRUE(std::dynamic_pointer_cast<DsPDFSourceItem>(item));
    }
    if (ext == ".txt") {
      EXPECT_TRUE(std::dynamic_pointer_cast<DsSpecialSourceItem>(item));
    }
  }
  DsSourceItemPool none;
  EXPECT_FALSE(none.folder());
  EXPECT_EQ(none.itemCount(), 0u);
}

class DsSourceItemPoolDBTest : public DsSourceItemPoolTest {
 protected:
  void SetUp() override {
    DsSourceItemPoolTest::SetUp();
    DsDBManager::defaultDBManager().setItemFactory(DsSourceItemFactory::sharedFactory());
    ASSERT_EQ(DsDBManager::defaultDBManager().createDatabase(sandbox.path("db/dataBase.db")), 0);
  }
  void TearDown() override {
    DsDBManager::defaultDBManager().closeDataBase();
    DsDBManager::defaultDBManager().setItemFactory(nullptr);
    DsSourceItemPoolTest::TearDown();
  }
  DsSourceItemPtr item(const std::string& name) { return DsSourceItem::make(file(name)); }
};

TEST_F(DsSourceItemPoolDBTest, StoredOrderIsReconciledWithTheDisk) {
  auto stack = DsStackSoureItem::make();
  stack->addItem(item("c.jpg"));
  stack->addItem(item("d.jpg"));
  DsDBManager::defaultDBManager().writeDataBaseWithItemList({item("b.jpg"), stack, item("a.jpg")});
  fs::remove(lib("d.jpg"));
  file("e.jpg");

  DsSourceItemPool pool(sandbox.path("lib"));
  EXPECT_EQ(names(pool.itemList()), (Names{"b.jpg", "c.jpg", "a.jpg", "e.jpg"}));
  for (auto& i : pool.itemList()) {
    EXPECT_FALSE(i->isHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<DsImageSourceItem>(i)) << i->name();
  }
}

TEST_F(DsSourceItemPoolDBTest, WritingBackKeepsOrderAndStacks) {
  for (const char* n : {"p.jpg", "q.jpg", "r.jpg", "s.jpg"}) file(n);
  {
    DsSourceItemPool pool(sandbox.path("lib"));
    ASSERT_EQ(pool.itemCount(), 4u);
    // Reverse the listing and stack the middle two.
    std::vector<DsSourceItemPtr> items(pool.itemList().rbegin(), pool.itemList().rend());
    pool.deleteAllItem();
    pool.addItemsFromList(items);
    pool.stackItems({items[1], items[2]}, 1);
    pool.deleteItemList({items[1], items[2]}, false);
    pool.writeDataBase();
    EXPECT_EQ(pool.itemCount(), 3u);
  }
  DsSourceItemPool again(sandbox.path("lib"));
  ASSERT_EQ(again.itemCount(), 3u);
  EXPECT_TRUE(std::dynamic_pointer_cast<DsStackSoureItem>(again.itemAtIndex(1)));
  DsSourceItemPool none;
  none.addItem(item("x.jpg"));
  none.writeDataBase();  // a pool without folder writes nothing
  DsSourceItemPool still(sandbox.path("lib"));
  EXPECT_EQ(still.itemCount(), 4u);  // x.jpg came as a new file, after the stored three
  EXPECT_EQ(still.itemAtIndex(3)->name(), "x.jpg");
}

// Leaving a folder as it was read stores nothing again; a change to it, or
// to the library meanwhile, stores the order as before.
TEST_F(DsSourceItemPoolDBTest, AnUnchangedFolderIsNotWrittenAgain) {
  DsDBManager& db = DsDBManager::defaultDBManager();
  auto stack = DsStackSoureItem::make();
  stack->addItem(item("c.jpg"));
  stack->addItem(item("d.jpg"));
  db.writeDataBaseWithItemList({item("b.jpg"), stack, item("a.jpg")});
  const auto writes = [&](DsSourceItemPool& pool) {
    const std::uint64_t before = db.generation();
    pool.writeDataBase();
    return db.generation() != before;
  };
  {
    DsSourceItemPool pool(sandbox.path("lib"));
    EXPECT_FALSE(writes(pool));
    pool.itemAtIndex(1)->setCurrentIndex(1);  // the stack turned to its second page
    EXPECT_TRUE(writes(pool));
    EXPECT_FALSE(writes(pool)) << "as just written";
    db.addStackItemInDBWithFiles({file("elsewhere/x.jpg")});
    EXPECT_TRUE(writes(pool)) << "the library changed meanwhile";
  }
  {
    file("e.jpg");  // a new file joins the stored order
    DsSourceItemPool pool(sandbox.path("lib"));
    EXPECT_EQ(names(pool.itemList()), (Names{"b.jpg", "stack(c.jpg,d.jpg)", "a.jpg", "e.jpg"}));
    EXPECT_TRUE(writes(pool));
  }
  DsSourceItemPool again(sandbox.path("lib"));
  EXPECT_EQ(names(again.itemList()), (Names{"b.jpg", "stack(c.jpg,d.jpg)", "a.jpg", "e.jpg"}));
  EXPECT_EQ(again.itemAtIndex(1)->currentIndex(), 1);
  EXPECT_FALSE(writes(again));
}

// An empty folder that had no order stored is left without a write (which
// would wait for the order of a large folder left before); one whose files
// all went, its order still stored, is written empty, and so is an empty one
// when the library changed since it was read.
TEST_F(DsSourceItemPoolDBTest, AnEmptyFolderWithNothingStoredIsNotWritten) {
  DsDBManager& db = DsDBManager::defaultDBManager();
  const auto writes = [&](DsSourceItemPool& pool) {
    const std::uint64_t before = db.generation();
    pool.writeDataBase();
    return db.generation() != before;
  };
  fs::create_directories(sandbox.path("empty"));
  {
    DsSourceItemPool pool(sandbox.path("empty"));
    EXPECT_FALSE(writes(pool));
  }
  {
    DsSourceItemPool pool(sandbox.path("empty"));
    db.addStackItemInDBWithFiles({file("elsewhere/x.jpg")});
    EXPECT_TRUE(writes(pool)) << "the library changed meanwhile";
  }
  db.writeDataBaseWithItemList({item("a.jpg"), item("b.jpg")});
  ASSERT_TRUE(db.hasDataBase(sandbox.path("lib")));
  fs::remove(lib("a.jpg"));
  fs::remove(lib("b.jpg"));
  DsSourceItemPool emptied(sandbox.path("lib"));
  EXPECT_EQ(emptied.itemCount(), 0u);
  EXPECT_TRUE(writes(emptied));
  EXPECT_FALSE(db.hasDataBase(sandbox.path("lib")));
}

TEST_F(DsSourceItemPoolTest, RefreshDropsGoneFilesAndAppendsNewOnes) {
  DsSourceItemPool pool;
  auto stack = DsStackSoureItem::make();
  stack->addItem(probe("s1.jpg"));
  stack->addItem(probe("s2.jpg"));
  auto emptyStack = DsStackSoureItem::make();
  emptyStack->addItem(probe("t1.jpg"));
  // A dot file the listing leaves out is still on disk: the item stays.
  pool.addItemsFromList({probe("keep.jpg"), probe("gone.jpg"), stack, emptyStack, probe(".dot.jpg")});
  fs::remove(lib("gone.jpg"));
  fs::remove(lib("s2.jpg"));
  fs::remove(lib("t1.jpg"));
  file("new.pdf");
  pool.refreshItems(sandbox.path("lib"));
  EXPECT_EQ(names(pool.itemList()), (Names{"keep.jpg", "s1.jpg", ".dot.jpg", "new.pdf"}));
}

// ---- editing ----

TEST_F(DsSourceItemPoolTest, StackingFlattensStacksAndLeavesTheItemsForTheCaller) {
  DsSourceItemPool pool;
  auto x = probe("x.jpg"), y = probe("y.jpg"), z = probe("z.jpg");
  auto yz = DsStackSoureItem::make();
  yz->addItem(y);
  yz->addItem(z);
  pool.addItemsFromList({probe("a.jpg"), x, yz, probe("b.jpg")});
  pool.stackItems({x, yz}, 2);
  EXPECT_EQ(names(pool.itemList()), (Names{"a.jpg", "x.jpg", "stack(x.jpg,y.jpg,z.jpg)", "stack(y.jpg,z.jpg)", "b.jpg"}));
  for (auto& i : {x, y, z}) EXPECT_TRUE(i->isSelected()) << i->name();
  EXPECT_EQ(std::dynamic_pointer_cast<DsStackSoureItem>(pool.itemAtIndex(2))->currentIndex(), 0);
}

TEST_F(DsSourceItemPoolTest, UnstackingPutsTheMembersInPlace) {
  DsSourceItemPool pool;
  auto pq = DsStackSoureItem::make();
  pq->addItem(probe("p.jpg"));
  pq->addItem(probe("q.jpg"));
  pool.addItemsFromList({probe("a.jpg"), probe("b.jpg"), probe("c.jpg"), pq, probe("d.jpg")});
  pool.unStackItem(pq);
  EXPECT_EQ(names(pool.itemList()), (Names{"a.jpg", "b.jpg", "c.jpg", "p.jpg", "q.jpg", "d.jpg"}));
  EXPECT_TRUE(fs::exists(lib("p.jpg")));
  pool.unStackItem(pq);  // no longer in the pool: nothing
  pool.unStackItem(pool.itemAtIndex(0));  // not a stack: nothing
  EXPECT_EQ(pool.itemCount(), 6u);
}

TEST_F(DsSourceItemPoolTest, FilterMovesHiddenItemsToTheEnd) {
  DsSourceItemPool pool;
  pool.addItemsFromList(probes({"a.jpg", "b.pdf", "c.jpg", "d.pdf"}));
  pool.filteItemWithFormats({5}, std::nullopt);
  EXPECT_EQ(names(pool.itemList()), (Names{"b.pdf", "d.pdf", "a.jpg", "c.jpg"}));
  EXPECT_EQ(names(pool.notHiddenItemList()), (Names{"b.pdf", "d.pdf"}));
  EXPECT_EQ(names(pool.hiddenItemList()), (Names{"a.jpg", "c.jpg"}));
  pool.filteItemWithFormats({5}, std::string("D."));
  EXPECT_EQ(names(pool.itemList()), (Names{"d.pdf", "b.pdf", "a.jpg", "c.jpg"}));
}

TEST_F(DsSourceItemPoolTest, DeletingKeepsWhatCannotGoToTheUndoTrash) {
  DsUtility().DsTrashFolder();
  DsSourceItemPool pool;
  auto a = probe("a.jpg"), b = probe("b.jpg"), c = probe("c.jpg");
  pool.addItemsFromList({a, b, c});
  EXPECT_FALSE(pool.deleteItemList(pool.itemList(), false));  // its own list: nothing
  EXPECT_EQ(pool.itemCount(), 3u);
  fs::remove(lib("b.jpg"));
  auto removed = pool.deleteItemList({a, b}, true);
  ASSERT_TRUE(removed);
  EXPECT_EQ(names(*removed), (Names{"a.jpg"}));
  EXPECT_EQ(names(pool.itemList()), (Names{"b.jpg", "c.jpg"}));
  EXPECT_FALSE(fs::exists(lib("a.jpg")));
  EXPECT_TRUE(pool.deleteItem(c, false));
  EXPECT_TRUE(fs::exists(lib("c.jpg")));
  EXPECT_EQ(pool.indexOfItem(c), DsSourceItemPool::NSNotFound);
  EXPECT_EQ(pool.indexOfItem(b), 0u);
}

TEST_F(DsSourceItemPoolTest, QueriesLookIntoStacks) {
  DsSourceItemPool pool;
  EXPECT_EQ(pool.itemAtIndex(0), nullptr);
  auto stack = DsStackSoureItem::make();
  auto m1 = probe("m1.pdf"), m2 = probe("m2.jpg");
  stack->addItem(m1);
  stack->addItem(m2);
  auto locked = probe("locked.jpg");
  ::chmod(locked->path().c_str(), 0444);
  locked->parseItemInfo();
  pool.addItemsFromList({probe("a.jpg"), stack, locked});
  pool.insertItem(probe("first.jpg"), 0);
  pool.insertItemFromArray(probes({"i1.jpg", "i2.jpg"}), 99);  // past the end: appended
  EXPECT_EQ(names(pool.itemList()), (Names{"first.jpg", "a.jpg", "stack(m1.pdf,m2.jpg)", "locked.jpg", "i1.jpg",
                                           "i2.jpg"}));
  EXPECT_EQ(pool.itemAtIndex(99)->name(), "i2.jpg");
  EXPECT_EQ(names(pool.itemsAtIndexs({1, 3})), (Names{"a.jpg", "locked.jpg"}));
  EXPECT_EQ(pool.contentList().size(), 7u);
  EXPECT_EQ(pool.contentListFormItems({stack}), (std::vector<std::string>{m1->path(), m2->path()}));
  EXPECT_TRUE(pool.pathInPool(m2->path()));
  EXPECT_FALSE(pool.pathInPool(lib("none.jpg")));
  EXPECT_EQ(pool.itemWithPath(m2->path()), stack);
  EXPECT_EQ(pool.fetchItemByPath(m2->path()), m2);
  EXPECT_EQ(pool.itemWithPath(lib("a.jpg"))->name(), "a.jpg");
  EXPECT_EQ(pool.fetchItemByPath(lib("none.jpg")), nullptr);
  EXPECT_EQ(names(pool.lockItems(pool.itemList())), (Names{"locked.jpg"}));

  pool.filteItemWithFormats({5}, std::nullopt);  // PDF only: m1 shows, m2 is hidden
  EXPECT_EQ(pool.nohiddenContentList(), (std::vector<std::string>{m1->path()}));
  stack->setSelected(true);
  EXPECT_EQ(pool.selectedList(), (std::vector<DsSourceItemPtr>{stack}));
  ::chmod(locked->path().c_str(), 0644);
}

// ---- the parser ----

TEST_F(DsSourceItemPoolTest, ParserWalksTheVisibleItemsOnItsThread) {
  DsSourceItemPool pool;
  pool.addItemsFromList(probes({"a.pdf", "b.jpg", "c.pdf", "d.pdf"}));
  pool.filteItemWithFormats({5}, std::nullopt);  // b.jpg hidden, at the end
  pool.setDelegate(&recorder);
  pool.setThumbnailSize({120, 90});
  EXPECT_EQ(pool.thumbnailSize().width, 120);
  pool.startThumbnailParser();
  ASSERT_TRUE(waitFor([&] { return recorder.indexes.size() >= 3; }));
  loop.runFor(100ms);  // nothing more comes: it waits for a new base
  pool.stopThumbnailParser();
  ASSERT_TRUE(waitFor([&] { return recorder.count("end") == 1; }));
  EXPECT_FALSE(pool.isParsing());
  EXPECT_EQ(recorder.events, (Names{"begin", "0", "1", "2", "end"}));
  EXPECT_EQ(log.thumbnails, 3);
  EXPECT_EQ(log.facts, 3);  // facts of items that had no thumbnail
  EXPECT_FALSE(log.onMainThread);
  for (auto& item : pool.notHiddenItemList()) EXPECT_TRUE(item->thumbnail()) << item->name();
  EXPECT_FALSE(pool.itemList().back()->thumbnail());  // the hidden one

  // Restarted (a new cell size): thumbnails again, facts not again.
  recorder.events.clear();
  pool.setThumbnailSize({200, 200});
  pool.restartThumbnailParser();
  ASSERT_TRUE(waitFor([&] { return log.thumbnails == 6; }));
  pool.stopThumbnailParser();
  EXPECT_EQ(log.facts, 3);
  EXPECT_EQ(static_cast<ProbeItem&>(*pool.itemAtIndex(0)).lastSize.width, 200);
}

TEST_F(DsSourceItemPoolTest, LoopBaseStartsOneCellBeforeTheFirstVisible) {
  DsSourceItemPool pool;
  pool.addItemsFromList(probes({"0.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg", "8.jpg"}));
  pool.setDelegate(&recorder);
  pool.setLoopBase(7, 3);
  pool.startThumbnailParser();
  ASSERT_TRUE(waitFor([&] { return recorder.indexes.size() >= 3; }));
  // The visible cells come side by side, in any order.
  const auto sorted = [&](std::size_t from, std::size_t to) {
    std::vector<int> v(recorder.indexes.begin() + static_cast<std::ptrdiff_t>(from),
                       recorder.indexes.begin() + static_cast<std::ptrdiff_t>(to));
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(0, 3), (std::vector<int>{6, 7, 8}));
  // Scrolled back to the top: served at once, from item 0 (the cells 0 to 3
  // side by side, then the next screen in order).
  pool.setLoopBase(0, 3);
  ASSERT_TRUE(waitFor([&] { return recorder.indexes.size() >= 9; }));
  pool.stopThumbnailParser();
  // (It walks on to the end; what came after item 5 depends on timing.)
  recorder.indexes.resize(9);
  EXPECT_EQ(sorted(3, 7), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(std::vector<int>(recorder.indexes.begin() + 7, recorder.indexes.end()), (std::vector<int>{4, 5}));
}

// With the visible cells known the walk ends a screen beyond them, and a
// scroll lets the thumbnails far from the new cells go: memory follows the
// window, not the folder.
TEST_F(DsSourceItemPoolTest, WithTheVisibleCellsKnownTheWalkStaysNearThem) {
  Names all;
  for (int i = 0; i < 40; ++i) all.push_back(std::to_string(100 + i) + ".jpg");
  DsSourceItemPool pool;
  pool.addItemsFromList(probes(all));
  pool.setDelegate(&recorder);
  pool.setLoopBase(0, 5);  // five cells shown from the top
  EXPECT_EQ(pool.loopEnd(), 11);
  pool.startThumbnailParser();
  ASSERT_TRUE(waitFor([&] { return recorder.indexes.size() >= 11; }));
  loop.runFor(200ms);
  // The visible cells (and the one before them) side by side, in any order;
  // then the screen beyond them, one by one.
  ASSERT_EQ(recorder.indexes.size(), 11u);
  std::vector<int> visible(recorder.indexes.begin(), recorder.indexes.begin() + 6);
  std::sort(visible.begin(), visible.end());
  EXPECT_EQ(visible, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(std::vector<int>(recorder.indexes.begin() + 6, recorder.indexes.end()), (std::vector<int>{6, 7, 8, 9, 10}));
  EXPECT_LE(log.mostAtOnce, 4) << "a few readers, not one per cell";
  EXPECT_FALSE(log.onMainThread);

  // Scrolled to cell 30: 29 to 39 are read; 0 to 18 (beyond two screens) let go.
  recorder.indexes.clear();
  pool.setLoopBase(30, 5);
  ASSERT_TRUE(waitFor([&] { return recorder.indexes.size() >= 11; }));
  loop.runFor(200ms);
  pool.stopThumbnailParser();
  ASSERT_EQ(recorder.indexes.size(), 11u);
  EXPECT_EQ(*std::min_element(recorder.indexes.begin(), recorder.indexes.begin() + 6), 29);
  EXPECT_EQ(recorder.indexes.back(), 39);
  const auto items = pool.itemList();
  for (int i = 0; i < 40; ++i) EXPECT_EQ(items[static_cast<std::size_t>(i)]->thumbnail() != nullptr, i >= 29) << i;
}

TEST_F(DsSourceItemPoolTest, StopRightAfterStartStillBeginsAndEnds) {
  DsSourceItemPool pool;
  pool.addItemsFromList(probes({"a.jpg", "b.jpg"}));
  pool.setDelegate(&recorder);
  pool.startThumbnailParser();
  pool.stopThumbnailParser();
  EXPECT_FALSE(pool.isParsing());
  ASSERT_TRUE(waitFor([&] { return recorder.count("end") == 1; }));
  loop.runFor(100ms);
  EXPECT_EQ(recorder.events, (Names{"begin", "end"}));
  EXPECT_EQ(log.thumbnails, 0);
  EXPECT_FALSE(pool.isParsing());
}

TEST_F(DsSourceItemPoolTest, StartingAgainBeforeTheThreadRunsParsesWithOneLoop) {
  DsSourceItemPool pool;
  pool.addItemsFromList(probes({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
  pool.setDelegate(&recorder);
  for (int i = 0; i < 5; ++i) {
    pool.startThumbnailParser();
    pool.stopThumbnailParser();
  }
  pool.startThumbnailParser();
  pool.startThumbnailParser();  // a start while one may be parsing
  ASSERT_TRUE(waitFor([&] { return log.thumbnails >= 4 && recorder.count("begin") == 7; }));
  loop.runFor(150ms);
  pool.stopThumbnailParser();
  ASSERT_TRUE(waitFor([&] { return recorder.count("end") == 7; }));
  EXPECT_EQ(log.mostAtOnce, 1);
  EXPECT_EQ(log.thumbnails, 4);  // only the last start parsed; the stale ones ended without parsing
}

// A stop while an item is being read returns at once (the window stops the
// parser around every change of its list and must not wait for a page's
// decode); the item is finished on the parser's thread, and a loop started
// meanwhile begins only after it, so that one loop parses at a time.
TEST_F(DsSourceItemPoolTest, AStopReturnsWhileAnItemIsReadAndTheNextLoopBeginsAfterIt) {
  // How long the slow item is held at most: a stop that waits for it
  // returns after this, and fails here, rather than hang the test.
  constexpr auto kHeldAtMost = 10s;
  DsSourceItemPool pool;
  const auto items = probes({"slow.jpg", "b.jpg", "c.jpg"});
  std::promise<void> opened;
  const std::shared_future<void> gate = opened.get_future().share();
  std::atomic<int> held{0};
  static_cast<ProbeItem&>(*items[0]).whileParsing = [&] {
    ++held;
    gate.wait();
  };
  pool.addItemsFromList(items);
  pool.setDelegate(&recorder);
  pool.startThumbnailParser();
  ASSERT_TRUE(waitFor([&] { return held == 1; }));
  std::promise<void> checked;
  std::atomic<bool> openedByBound{false};
  std::thread opener([&, done = checked.get_future()] {
    if (done.wait_for(kHeldAtMost) == std::future_status::timeout) openedByBound = true;
    opened.set_value();
  });
  pool.stopThumbnailParser();
  EXPECT_FALSE(openedByBound) << "the stop waited for the item in hand";
  EXPECT_TRUE(pool.isParsing());  // the stale loop still has its item
  pool.startThumbnailParser();
  loop.runFor(100ms);
  EXPECT_EQ(held, 1);  // the new loop has not begun beside it
  EXPECT_EQ(log.thumbnails, 0);
  checked.set_value();
  opener.join();
  // The stale loop ends after its item; the new one reads the three.
  ASSERT_TRUE(waitFor([&] { return log.thumbnails == 4; }));
  loop.runFor(100ms);
  pool.stopThumbnailParser();
  ASSERT_TRUE(waitFor([&] { return recorder.count("end") == 2 && !pool.isParsing(); }));
  EXPECT_EQ(log.thumbnails, 4);
  EXPECT_EQ(held, 2);
  EXPECT_EQ(log.mostAtOnce, 1);
  EXPECT_EQ(recorder.count("begin"), 2);
  for (const auto& item : pool.itemList()) EXPECT_TRUE(item->thumbnail()) << item->name();
}

// The window's refresh after a save stops the parser while a reader still
// makes the saved picture's first thumbnail from the file as it was. What
// that stale reader hands in is dropped, and the next walk makes the
// thumbnail from the saved file; the walk passes every cell it covers, so
// the window is not left waiting for a thumbnail that never comes.
TEST_F(DsSourceItemPoolTest, ALatePictureOfAFileSavedMeanwhileIsDroppedAndTheNextWalkMakesIt) {
  constexpr auto kHeldAtMost = 10s;
  const std::string saved = "a longer saved picture";
  DsSourceItemPool pool;
  std::vector<std::shared_ptr<ReadOnceItem>> items;
  for (const char* name : {"a.png", "b.png", "c.png"}) items.push_back(DsSourceItem::make<ReadOnceItem>(file(name)));
  for (const auto& item : items) pool.addItem(item);
  const std::size_t before = suite::test::readAll(items[0]->path()).size();
  ASSERT_NE(before, saved.size());
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> held{false};
  items[0]->afterRead = [&] {
    if (held.exchange(true)) return;  // only the first read is held
    released.wait_for(kHeldAtMost);
  };
  pool.setDelegate(&recorder);
  constexpr int kVisibleCells = 3;
  pool.setLoopBase(0, kVisibleCells);
  pool.startThumbnailParser();
  ASSERT_TRUE(waitFor([&] { return held.load(); }));

  // The refresh the save brings, as the window makes it.
  pool.stopThumbnailParser();
  sandbox.write("lib/a.png", saved);
  pool.refreshItems(sandbox.path("lib"));
  ASSERT_EQ(pool.itemCount(), items.size());
  pool.setLoopBase(0, kVisibleCells);
  pool.startThumbnailParser();
  release.set_value();

  // Done: every cell the walk covers has its thumbnail or has been passed.
  const auto walkDone = [&] {
    const auto shown = pool.notHiddenItemList();
    const auto end = std::min<std::size_t>(static_cast<std::size_t>(pool.loopEnd()), shown.size());
    for (std::size_t i = static_cast<std::size_t>(pool.loopBase()); i < end; ++i)
      if (!shown[i]->thumbnail() && static_cast<int>(i) >= pool.loopDone()) return false;
    return true;
  };
  ASSERT_TRUE(waitFor([&] { return walkDone() && items[0]->thumbnail(); })) << "the window stays busy";
  pool.stopThumbnailParser();
  ASSERT_TRUE(waitFor([&] { return !pool.isParsing(); }));
  EXPECT_EQ(items[0]->thumbnail()->width, static_cast<int>(saved.size())) << "the thumbnail shows the file before its save";
  EXPECT_FALSE(items[0]->isContentModify());
  for (const auto& item : items) EXPECT_TRUE(item->thumbnail()) << item->name();
}

TEST_F(DsSourceItemPoolTest, PaletteParserWalksEveryItemOnceAndEnds) {
  DsSourceItemLinerPool pool;
  pool.addItemsFromList(probes({"a.jpg", "b.pdf", "c.jpg"}));
  pool.filteItemWithFormats({5}, std::nullopt);  // hidden ones are parsed too
  pool.setDelegate(&recorder);
  pool.startThumbnailParser();
  ASSERT_TRUE(waitFor([&] { return recorder.count("end") == 1; }));
  EXPECT_EQ(recorder.events, (Names{"begin", "0", "1", "2", "end"}));
  EXPECT_EQ(log.thumbnails, 3);
  EXPECT_EQ(log.facts, 3);
  EXPECT_FALSE(pool.isParsing());
  pool.stopThumbnailParser();
}

// A program saving a picture over itself (in place, at the same length,
// within the same second) while the palette reads it: the palette keeps the
// facts of the file its thumbnail was made from, so that the refresh the
// save brings finds the file changed and has the thumbnail made again.
TEST_F(DsSourceItemPoolTest, APaletteItemSavedOverAfterItsThumbnailIsMadeIsMadeAgainOnRefresh) {
  constexpr long kNanosecondsPerSecond = 1'000'000'000;
  constexpr long kHalfSecond = kNanosecondsPerSecond / 2;
  struct Case {
    const char* name;
    bool savedWhileMade;  // else saved after the pass, before a second one
  };
  const Case cases[] = {
      {"saved between its thumbnail and its facts", true},
      {"saved before a later pass that keeps its thumbnail", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DsSourceItemLinerPool pool;
    PoolRecorder events;
    const std::string path = sandbox.write(std::string("lib/saved") + (c.savedWhileMade ? "1" : "2") + ".jpg", "old picture");
    auto item = std::make_shared<ProbeItem>(path, &log);
    // Another picture of the same length written into the same file, its
    // time moved within the second the old one had.
    const auto saveOver = [&] {
      struct stat before{};
      ASSERT_EQ(::stat(path.c_str(), &before), 0);
      {
        std::FILE* f = std::fopen(path.c_str(), "r+");
        ASSERT_NE(f, nullptr);
        std::fputs("new picture", f);
        std::fclose(f);
      }
      const timespec times[2] = {before.st_atim,
                                 {before.st_mtim.tv_sec, (before.st_mtim.tv_nsec + kHalfSecond) % kNanosecondsPerSecond}};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
      struct stat after{};
      ASSERT_EQ(::stat(path.c_str(), &after), 0);
      ASSERT_EQ(after.st_ino, before.st_ino);
      ASSERT_EQ(after.st_size, before.st_size);
    };
    if (c.savedWhileMade) item->afterParsing = saveOver;
    pool.addItem(item);
    pool.setDelegate(&events);
    pool.startThumbnailParser();
    ASSERT_TRUE(waitFor([&] { return events.count("end") == 1; }));
    ASSERT_TRUE(item->thumbnail());
    if (!c.savedWhileMade) {
      saveOver();
      pool.startThumbnailParser();
      ASSERT_TRUE(waitFor([&] { return events.count("end") == 2; }));
      ASSERT_TRUE(item->thumbnail());
    }
    pool.stopThumbnailParser();
    pool.refreshItems(sandbox.path("lib"));
    EXPECT_FALSE(item->thumbnail()) << "the old file's thumbnail stays after the refresh";
  }
}

TEST_F(DsSourceItemPoolTest, ADestroyedPoolTellsItsDelegateNothingMore) {
  auto pool = std::make_unique<DsSourceItemPool>();
  pool->addItemsFromList(probes({"a.jpg", "b.jpg", "c.jpg"}));
  pool->setDelegate(&recorder);
  pool->startThumbnailParser();
  ASSERT_TRUE(waitFor([&] { return recorder.indexes.size() >= 1; }));
  pool.reset();
  const auto seen = recorder.events;
  loop.runFor(200ms);
  EXPECT_EQ(recorder.events, seen);
  EXPECT_EQ(recorder.count("end"), 0);

  // Destroyed while its thread still waits for the begin call.
  auto early = std::make_unique<DsSourceItemPool>();
  early->addItemsFromList(probes({"d.jpg"}));
  PoolRecorder other;
  early->setDelegate(&other);
  early->startThumbnailParser();
  early.reset();
  loop.runFor(200ms);
  EXPECT_TRUE(other.events.empty());
}

TEST_F(DsSourceItemPoolTest, ParsingRealFilesMakesTheirThumbnails) {
  DsSourceItemPool pool;
  auto& factory = DsSourceItemFactory::defaultSourceItemFactory();
  pool.addItem(factory.createSourceItem(sandbox.write("lib/bad.jpg", "no picture")));
  pool.addItem(factory.createSourceItem(sandbox.write("lib/notes.txt", "words")));
  pool.setDelegate(&recorder);
  pool.startThumbnailParser();
  ASSERT_TRUE(waitFor([&] { return recorder.indexes.size() >= 2; }));
  pool.stopThumbnailParser();
  for (auto& item : pool.itemList()) {
    ASSERT_TRUE(item->thumbnail()) << item->name();
    EXPECT_TRUE(item->thumbnailWantsBackground()) << item->name();  // both fell back to the icon
    EXPECT_NE(item->modifyDate(), "") << item->name();
  }
}

}  // namespace

namespace {

class DsSourceItemPoolOrderTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    DsMainThread::setMainThread([this](std::function<void()> work) { loop.post(std::move(work)); });
  }
  void TearDown() override {
    loop.runFor(50ms);
    DsMainThread::setMainThread({});
  }
  Names namesIn(const DsSourceItemPool& pool) const {
    Names out;
    for (const DsSourceItemPtr& item : pool.itemList()) out.push_back(item->name());
    return out;
  }
  suite::events::RunLoop loop;
};

}  // namespace

// A folder without a stored order shows its documents by name as a person
// reads them (case set aside, digits before letters), whatever order the
// file system lists them in; files added later follow, by name among
// themselves.
TEST_F(DsSourceItemPoolOrderTest, AFolderWithoutAStoredOrderIsListedByName) {
  for (const char* name : {"zebra.jpg", "Apple.jpg", "banana.jpg", "10.jpg", "apricot.jpg", "Éclair.jpg", "eagle.jpg"})
    sandbox.write(std::string("lib/") + name, "x");
  DsSourceItemPool pool(sandbox.path("lib"));
  EXPECT_EQ(namesIn(pool),
            (Names{"10.jpg", "Apple.jpg", "apricot.jpg", "banana.jpg", "eagle.jpg", "Éclair.jpg", "zebra.jpg"}));
  for (const char* name : {"young.jpg", "Aardvark.jpg"}) sandbox.write(std::string("lib/") + name, "x");
  pool.refreshItems(sandbox.path("lib"));
  const Names after = namesIn(pool);
  ASSERT_EQ(after.size(), 9u);
  EXPECT_EQ(Names(after.end() - 2, after.end()), (Names{"Aardvark.jpg", "young.jpg"}));
}
