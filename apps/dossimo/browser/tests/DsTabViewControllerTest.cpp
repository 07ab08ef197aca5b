// The content area controller over recording views: stacks, selection
// caches, folder watching, the capability answers on a folder of real
// documents, sorting, the delayed search and filter on a loop whose time the
// test drives, and the cover-flow data.
#include "apps/dossimo/browser/DsTabViewController.h"

#include "apps/dossimo/browser/DsItemSort.h"
#include "apps/dossimo/browser/DsFilterDSController.h"
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsClipboardPool.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "platform/files/Trash.h"
#include "apps/dossimo/core/DsImageSourceItem.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "platform/events/RunLoop.h"
#include "platform/files/Comments.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/ui/Alert.h"
#include "platform/pdf/tests/TextPdf.h"
#include "platform/events/tests/FakeLoop.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <optional>

namespace plist = suite::plist;
using namespace std::chrono_literals;
using Names = std::vector<std::string>;

namespace {

class RecordingView : public DsContentView {
 public:
  std::vector<DsSourceItemPtr> cells;
  int restructs = 0, displays = 0, tops = 0, rowSelections = 0;
  bool focused = false;
  const double* clock = nullptr;
  std::vector<double> topTimes;  // when each scroll to the top came (a delivered search or filter)
  void restructViewWithItemList(const std::vector<DsSourceItemPtr>& items) override {
    cells = items;
    ++restructs;
  }
  void updateItemAtIndex(int) override {}
  void setNeedsDisplay() override { ++displays; }
  void scrollToTop() override {
    ++tops;
    if (clock) topTimes.push_back(*clock);
  }
  void scaleBy(double) override {}
  std::pair<int, int> getUpdateRegion(double) const override { return {0, static_cast<int>(cells.size())}; }
  double visibleTop() const override { return 0; }
  DsSize cellSize() const override { return {64, 64}; }
  void selectRows() override { ++rowSelections; }
  bool isFirstResponder() const override { return focused; }
  int mouseItem = -1;
  std::vector<int> edits;  // the cells whose name editing began
  int mouseItemIndex() const override { return mouseItem; }
  void editItemIndex(int index) override { edits.push_back(index); }
};

class RecordingTab : public DsContentTabView {
 public:
  std::string selected;
  std::vector<plist::Dict> flowData;
  void selectTabViewItem(const std::string& identifier) override { selected = identifier; }
  double thumbnailSliderValue() const override { return 0.5; }
  void showListFlowdeckView(bool, double) override {}
  void setupFlowdeckViewData(const std::vector<plist::Dict>& data) override { flowData = data; }
};

using suite::events::test::FakeLoop;

class DsTabViewControllerTest : public suite::test::SandboxTest {
 protected:
  // The main loop is run only at the end: the parsers wait for it, so item
  // facts the test sets are never overwritten meanwhile.
  suite::events::RunLoop mainLoop;
  FakeLoop loop;
  RecordingView thumbs, list;
  RecordingTab tab;
  std::unique_ptr<DsTabViewController> c;

  void SetUp() override {
    DsMainThread::setMainThread([this](std::function<void()> work) { mainLoop.post(std::move(work)); });
    DsDBManager::defaultDBManager().setItemFactory(DsSourceItemFactory::sharedFactory());
    ASSERT_EQ(DsDBManager::defaultDBManager().createDatabase(sandbox.path("db/dataBase.db")), 0);
    c = std::make_unique<DsTabViewController>(loop, [this] { return loop.now; });
    c->setThumbnailView(&thumbs);
    c->setListView(&list);
    c->setTabView(&tab);
    c->switchView(1);
  }
  void TearDown() override {
    c.reset();
    mainLoop.runFor(50ms);
    DsDBManager::defaultDBManager().closeDataBase();
    DsDBManager::defaultDBManager().setItemFactory(nullptr);
    DsMainThread::setMainThread({});
  }

  std::string folder(const Names& names, const std::string& rel = "lib") {
    suite::files::makeFolders(sandbox.path(rel));
    for (const auto& n : names) sandbox.write(rel + "/" + n, n);
    return sandbox.path(rel);
  }
  // Shows the folder, its items in name order (a listing comes in the file system's order).
  std::string show(const Names& names, const std::string& rel = "lib") {
    const std::string f = folder(names, rel);
    c->createItemListWithPath(f);
    c->sortBy(DsSortByName, true);
    return f;
  }
  DsSourceItemPtr item(const std::string& name) const {
    for (const auto& i : c->itemPool()->itemList())
      if (i->name() == name) return i;
    ADD_FAILURE() << "no item " << name;
    return nullptr;
  }
  void select(const Names& names) {
    c->selectNoneItems();
    for (const auto& n : names) item(n)->setSelected(true);
    c->updateView();
  }
  static Names names(const std::vector<DsSourceItemPtr>& items) {
    Names out;
    for (const auto& i : items) {
      if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(i)) {
        std::string s = "(";
        for (const auto& m : stack->itemList()) s += m->name() + (m == stack->itemList().back() ? ")" : ",");
        out.push_back(s);
      } else {
        out.push_back(i->name());
      }
    }
    return out;
  }
  Names whole() const { return names(c->itemPool()->itemList()); }
};

TEST_F(DsTabViewControllerTest, StacksAndUnstacksRebuildBothViews) {
  show({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
  select({"a.jpg", "b.jpg"});
  c->stack();
  EXPECT_EQ(names(thumbs.cells), (Names{"(a.jpg,b.jpg)", "c.jpg", "d.jpg", "e.jpg"}));
  EXPECT_EQ(names(list.cells), names(thumbs.cells));

  // A selected stack and an image: one stack of the stack's pages, then the image.
  c->selectNoneItems();
  thumbs.cells[0]->setSelected(true);
  item("d.jpg")->setSelected(true);
  c->updateView();
  c->stack();
  EXPECT_EQ(whole(), (Names{"(a.jpg,b.jpg,d.jpg)", "c.jpg", "e.jpg"}));
  Names selectedFiles;
  for (const auto& p : c->selectedItemPathList()) selectedFiles.push_back(suite::files::fileName(p));
  EXPECT_EQ(selectedFiles, (Names{"a.jpg", "b.jpg", "d.jpg"}));
  EXPECT_TRUE(c->canUnstack());

  // Unstacking the current page of three pages leaves two, the page standing before them.
  auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(thumbs.cells[0]);
  ASSERT_TRUE(stack);
  stack->setCurrentIndex(1);
  c->unStackCurrentPage();
  EXPECT_EQ(whole(), (Names{"b.jpg", "(a.jpg,d.jpg)", "c.jpg", "e.jpg"}));
  // Of two pages: the stack dissolves.
  select({});
  stack->setSelected(true);
  c->updateView();
  c->unStackCurrentPage();
  EXPECT_EQ(whole(), (Names{"b.jpg", "a.jpg", "d.jpg", "c.jpg", "e.jpg"}));
  EXPECT_EQ(names(thumbs.cells), whole());
}

TEST_F(DsTabViewControllerTest, SelectionCachesListOnlyShownItems) {
  show({"a.jpg", "b.jpg", "c.txt"});
  int posted = 0;
  auto& center = suite::ui::NotificationCenter::defaultCenter();
  suite::ui::ObserverRegistration r(center, center.addObserver(kDsSelectionModifyNotification, c.get(),
                                                               [&](const auto&) { ++posted; }));
  c->searchWithString_realy("a");
  c->selectAllItems();
  EXPECT_GT(posted, 0);
  EXPECT_EQ(names(c->selectedItems()), Names{"a.jpg"});
  EXPECT_EQ(c->selectedItemPathCount(), 1);
  // The hidden ones were marked too: they come back selected.
  c->searchWithString_realy("");
  EXPECT_EQ(names(c->genarateSelectedItems()), (Names{"a.jpg", "b.jpg", "c.txt"}));

  // A stack of two pages alone allows a batch rename.
  select({"a.jpg", "b.jpg"});
  c->stack();
  select({});
  c->itemPool()->itemList().front()->setSelected(true);
  c->updateView();
  EXPECT_EQ(c->selectedItemCount(), 1);
  EXPECT_EQ(c->selectedItemPathCount(), 2);
  EXPECT_TRUE(c->canBetchRename());
  EXPECT_FALSE(c->canWallPaper());
}

TEST_F(DsTabViewControllerTest, CellsSelectTheirOwnItemWhenItemsFollowHiddenOnes) {
  show({"a.jpg", "b.txt", "c.jpg"});
  c->searchWithString_realy("jpg");
  EXPECT_EQ(whole(), (Names{"a.jpg", "c.jpg", "b.txt"}));
  c->addItemToItemList(c->newItemsFromFiles({sandbox.write("lib/d.jpg", "d")}).front());
  c->unstack();  // a rebuild without filtering: d stands behind the hidden b
  EXPECT_EQ(whole(), (Names{"a.jpg", "c.jpg", "b.txt", "d.jpg"}));
  ASSERT_EQ(names(thumbs.cells), (Names{"a.jpg", "c.jpg", "d.jpg"}));
  for (const auto& cell : std::vector<DsSourceItemPtr>(thumbs.cells)) {
    c->selectNoneItems();
    c->selectOneItem(cell);
    EXPECT_EQ(c->selectedItems(), std::vector<DsSourceItemPtr>{cell});
  }
  // Drag data names positions in the whole list.
  EXPECT_EQ(c->ItemIndexs({item("d.jpg"), item("b.txt")}), (std::vector<std::size_t>{3, 2}));
}

TEST_F(DsTabViewControllerTest, OnlyAWriteInTheShownFolderRefreshes) {
  const std::string f = show({"a.jpg"});
  const std::string sub = f + "/sub";
  suite::files::makeFolders(sub);
  sandbox.write("lib/b.jpg", "b");
  const int before = thumbs.restructs;
  auto watch = DsQueue::create();
  ASSERT_TRUE(watch);
  DsQueue& queue = *watch;
  c->watcher(queue, DsFileMonitorWriteNotification, sub);
  c->watcher(queue, DsFileMonitorDeleteNotification, f);
  EXPECT_EQ(thumbs.restructs, before);
  EXPECT_EQ(whole(), Names{"a.jpg"});
  c->watcher(queue, DsFileMonitorWriteNotification, f);
  EXPECT_EQ(whole(), (Names{"a.jpg", "b.jpg"}));

  // The folder vanishes while shown: nothing is left, nothing breaks.
  suite::files::removeAll(f);
  c->refresh();
  EXPECT_TRUE(thumbs.cells.empty());
}

// Another program saves over a shown picture in place (the same file, its
// bytes replaced): the folder's watch hears of it and the item's thumbnail
// is made again from the new picture, with no command.
TEST_F(DsTabViewControllerTest, APictureSavedOverInPlaceGetsItsNewThumbnail) {
  namespace io = suite::imageio;
  constexpr std::uint32_t kBlue = 0xff0000ffu, kRed = 0xffff0000u;
  constexpr int kSide = 32;
  const auto picture = [&](std::uint32_t colour) {
    const std::string made = sandbox.path("made.png");
    EXPECT_TRUE(io::writeImage(made, io::Bitmap{kSide, kSide, std::vector<std::uint32_t>(kSide * kSide, colour)}));
    return suite::test::readAll(made);
  };
  const std::string f = folder({});
  const std::string shown = sandbox.write("lib/shown.png", picture(kBlue));
  c->createItemListWithPath(f);
  const DsSourceItemPtr it = item("shown.png");
  ASSERT_TRUE(it);
  const auto middle = [&]() -> std::optional<std::uint32_t> {
    const DsImagePtr t = it->thumbnail();
    if (!t || t->pixels.empty()) return std::nullopt;
    return t->pixels[t->pixels.size() / 2];
  };
  ASSERT_TRUE(mainLoop.runUntil([&] { return middle() == kBlue; }, 30s));

  struct stat before{};
  ASSERT_EQ(::stat(shown.c_str(), &before), 0);
  const std::string red = picture(kRed);
  {
    std::ofstream over(shown, std::ios::binary | std::ios::trunc);
    over << red;
  }
  struct stat after{};
  ASSERT_EQ(::stat(shown.c_str(), &after), 0);
  ASSERT_EQ(after.st_ino, before.st_ino) << "the picture must be saved over, not replaced";
  EXPECT_TRUE(mainLoop.runUntil([&] { return middle() == kRed; }, 30s)) << "the thumbnail stays blue";
  EXPECT_EQ(c->itemPool()->itemList().size(), 1u);
}

TEST_F(DsTabViewControllerTest, TheSamePathBuildsAFreshPoolAndTheLeftOrderIsStored) {
  const std::string f = show({"a.jpg", "b.jpg", "c.jpg"});
  const DsSourceItemPtr first = item("a.jpg");
  sortIndex = DsSortByName;
  c->sortBy(DsSortByName, false);
  EXPECT_EQ(whole(), (Names{"c.jpg", "b.jpg", "a.jpg"}));
  c->createItemListWithPath(f);
  EXPECT_NE(item("a.jpg"), first);
  EXPECT_EQ(whole(), (Names{"c.jpg", "b.jpg", "a.jpg"}));
  // A stored order naming a file that is gone shows what is there.
  suite::files::removeAll(f + "/b.jpg");
  c->createItemListWithPath(folder({"x.jpg"}, "other"));
  c->createItemListWithPath(f);
  EXPECT_EQ(whole(), (Names{"c.jpg", "a.jpg"}));
}

// The order of a folder left is stored on the library's own thread, and a
// close of the library right after (a quit) keeps it.
TEST_F(DsTabViewControllerTest, TheOrderOfAFolderLeftIsKeptByACloseRightAfter) {
  DsDBManager& db = DsDBManager::defaultDBManager();
  db.setApartFrom(1);
  const std::string f = show({"a.jpg", "b.jpg", "c.jpg"});
  sortIndex = DsSortByName;
  c->sortBy(DsSortByName, false);
  c->createItemListWithPath(folder({"x.jpg"}, "other"));
  ASSERT_EQ(db.closeDataBase(), 0);
  ASSERT_EQ(db.openDatabase(sandbox.path("db/dataBase.db")), 0);
  c->createItemListWithPath(f);
  EXPECT_EQ(whole(), (Names{"c.jpg", "b.jpg", "a.jpg"}));
  db.setApartFrom(DsDBManager::kRowsWorthAThread);
}

// ---- capabilities ----

TEST_F(DsTabViewControllerTest, CapabilitiesFollowTheSelection) {
  namespace io = suite::imageio;
  const std::string f = folder({"movie.mov", "note.txt"});
  sandbox.write("lib/three.pdf", suite::pdf::test::textPdf({"1", "2", "3"}));
  sandbox.write("lib/one.pdf", suite::pdf::test::textPdf({"1"}));
  auto picture = [&](const std::string& name, int pages) {
    std::vector<io::Bitmap> images(static_cast<std::size_t>(pages), io::Bitmap{8, 8, std::vector<std::uint32_t>(64, 0xff336699u)});
    ASSERT_TRUE(io::writeImages(f + "/" + name, images));
  };
  picture("two.tif", 2);
  picture("photo.jpg", 1);
  picture("locked.jpg", 1);
  ASSERT_EQ(::chmod((f + "/locked.jpg").c_str(), 0444), 0);
  c->createItemListWithPath(f);

  using Q = bool (DsTabViewController::*)() const;
  const std::vector<std::pair<const char*, Q>> tests = {
      {"print", &DsTabViewController::canPrint},          {"saveAsPDF", &DsTabViewController::canSaveAsPDF},
      {"saveAs", &DsTabViewController::canSaveAs},        {"splite", &DsTabViewController::canSplite},
      {"spliteTiff", &DsTabViewController::canSpliteTiff}, {"merge", &DsTabViewController::canMerge},
      {"multiTiff", &DsTabViewController::canMergeToMultiTiff}, {"ocr", &DsTabViewController::canOCR},
      {"rename", &DsTabViewController::canBetchRename},   {"properties", &DsTabViewController::canShowProperties},
      {"tessaly", &DsTabViewController::canTessaly},      {"wallPaper", &DsTabViewController::canWallPaper},
      {"delete", &DsTabViewController::canDelete},        {"unstack", &DsTabViewController::canUnstack},
  };
  struct Case {
    Names selection;
    std::string yes;  // the answers that are YES, in the order of `tests`
  };
  const std::vector<Case> cases = {
      {{}, "delete"},
      {{"three.pdf"}, "print saveAs splite properties delete"},
      {{"one.pdf"}, "print saveAs properties delete"},
      {{"two.tif"}, "print saveAsPDF saveAs spliteTiff ocr properties tessaly wallPaper delete"},
      {{"photo.jpg"}, "print saveAsPDF saveAs ocr properties tessaly wallPaper delete"},
      {{"photo.jpg", "two.tif"}, "print saveAsPDF saveAs merge multiTiff ocr rename properties tessaly delete"},
      {{"three.pdf", "one.pdf"}, "print saveAs merge rename properties delete"},
      {{"movie.mov"}, "properties delete"},
      {{"note.txt", "photo.jpg"}, "print saveAsPDF saveAs merge ocr rename properties delete"},
      {{"locked.jpg"}, "print saveAsPDF saveAs ocr properties tessaly wallPaper"},
  };
  for (const Case& k : cases) {
    select(k.selection);
    std::string yes;
    for (const auto& [name, test] : tests)
      if ((c.get()->*test)()) yes += (yes.empty() ? "" : " ") + std::string(name);
    EXPECT_EQ(yes, k.yes) << ::testing::PrintToString(k.selection);
  }
  // Select All is offered while a content view has the focus.
  EXPECT_FALSE(c->canSelectAll());
  list.focused = true;
  EXPECT_TRUE(c->canSelectAll());
  EXPECT_TRUE(DsTabViewController::isFileLocked(f + "/locked.jpg"));
  EXPECT_FALSE(DsTabViewController::isFileLocked(f + "/gone.jpg"));
}

// ---- sorting ----

TEST_F(DsTabViewControllerTest, SortsByKeyWithTheListsReverseRule) {
  show({"a.jpg", "b.jpg", "c.jpg", "d.txt"});
  const Names start = whole();
  for (const auto& i : c->itemPool()->itemList()) i->setSize(4096);
  struct Case {
    int view, key;
    bool ascending;
    Names expected;
  };
  const std::vector<Case> cases = {
      {2, DsSortBySize, true, {"d.txt", "c.jpg", "b.jpg", "a.jpg"}},  // all alike: the list reverses
      {2, DsSortByComment, true, {"a.jpg", "b.jpg", "c.jpg", "d.txt"}},  // no comments: reversed again
      {1, DsSortBySize, true, {"a.jpg", "b.jpg", "c.jpg", "d.txt"}},  // sorted, equal ones keep their order
      {3, DsSortBySize, false, {"a.jpg", "b.jpg", "c.jpg", "d.txt"}},
      {1, DsSortByName, false, {"d.txt", "c.jpg", "b.jpg", "a.jpg"}},
      {2, DsSortByName, true, {"a.jpg", "b.jpg", "c.jpg", "d.txt"}},
  };
  ASSERT_EQ(start, (Names{"a.jpg", "b.jpg", "c.jpg", "d.txt"}));
  for (const Case& k : cases) {
    c->switchView(k.view);
    c->sortBy(k.key, k.ascending);
    EXPECT_EQ(whole(), k.expected) << "view " << k.view << " key " << k.key;
  }

  // Dates sort by their text.
  item("a.jpg")->setModifyDate("2009-01-10 08:00:00");
  item("b.jpg")->setModifyDate("2009-01-09 23:59:59");
  item("c.jpg")->setModifyDate("2010-01-01 00:00:00");
  item("d.txt")->setModifyDate("2008-12-31 12:00:00");
  c->sortBy(DsSortByModifyDate, true);
  EXPECT_EQ(whole(), (Names{"d.txt", "b.jpg", "a.jpg", "c.jpg"}));

  // Hidden items stay behind in their order and come back there.
  c->searchWithString_realy("jpg");
  EXPECT_EQ(whole(), (Names{"b.jpg", "a.jpg", "c.jpg", "d.txt"}));
  c->sortBy(DsSortByName, false);
  EXPECT_EQ(whole(), (Names{"c.jpg", "b.jpg", "a.jpg", "d.txt"}));
  c->searchWithString_realy("");
  EXPECT_EQ(whole(), (Names{"c.jpg", "b.jpg", "a.jpg", "d.txt"}));
}

TEST_F(DsTabViewControllerTest, HeaderClicksFlipTheDirection) {
  show({"b.jpg", "a.jpg", "c.jpg"});
  item("a.jpg")->setSize(10);
  item("b.jpg")->setSize(20);
  item("c.jpg")->setSize(30);
  c->switchView(2);
  DsListViewController& lc = c->listViewController();
  int redraws = 0;
  lc.setHeadersChanged([&] { ++redraws; });
  struct Step {
    std::string column;
    bool ascending;
    Names expected;
  };
  const std::vector<Step> steps = {
      {"name", true, {"a.jpg", "b.jpg", "c.jpg"}},
      {"name", false, {"c.jpg", "b.jpg", "a.jpg"}},
      {"size", true, {"a.jpg", "b.jpg", "c.jpg"}},
      {"name", false, {"c.jpg", "b.jpg", "a.jpg"}},  // another column flips as well
  };
  for (const Step& s : steps) {
    lc.sortAndUpdateTableHeaderCellStatus(s.column);
    EXPECT_EQ(lc.isAsc(), s.ascending) << s.column;
    EXPECT_EQ(whole(), s.expected) << s.column;
    for (const auto& [column, cell] : lc.headerCells()) EXPECT_EQ(cell.isHeaderHiligher, column == s.column);
    EXPECT_EQ(lc.headerCells().at(s.column).isAscSort, s.ascending);
  }
  EXPECT_GT(redraws, 0);
  // The Sort menu asks for a direction and gets it.
  lc.sortByMenuIndex(2, false);
  EXPECT_FALSE(lc.isAsc());
  EXPECT_EQ(whole(), (Names{"c.jpg", "b.jpg", "a.jpg"}));
  // An index without column sorts by name, and the headers then show that sort.
  lc.sortByMenuIndex(7, true);
  EXPECT_EQ(whole(), (Names{"a.jpg", "b.jpg", "c.jpg"}));
  for (const auto& [column, cell] : lc.headerCells()) EXPECT_EQ(cell.isHeaderHiligher, column == "name") << column;
}

// ---- delayed search and filter ----

TEST_F(DsTabViewControllerTest, TypingFiltersOnceAfterAQuietSecond) {
  show({"a.jpg", "b.jpg", "c.txt"});
  std::vector<double> filtered;
  const int base = thumbs.tops;
  auto type = [&](double t, const std::string& text) {
    loop.advanceTo(t);
    c->searchWithString(text);
  };
  auto deliveries = [&] { return thumbs.tops - base; };  // each delivered search scrolls to the top
  type(0, "j");
  type(0.5, "jp");
  type(0.9, "jpg");
  loop.advanceTo(1.89);
  EXPECT_EQ(deliveries(), 0);
  EXPECT_EQ(c->searchStr(), "jpg");
  loop.advanceTo(1.9);
  EXPECT_EQ(deliveries(), 1);
  // "jpg" finds names by their extension.
  EXPECT_EQ(names(thumbs.cells), (Names{"a.jpg", "b.jpg"}));

  // A long burst is delivered once its limit is passed, and its last text last.
  thumbs.clock = &loop.now;
  double last = 0;
  for (int i = 0; i <= 19; ++i) {
    last = 10 + 0.3 * i;
    type(last, i % 2 ? "txt" : "a");
  }
  loop.advanceTo(last + 10);
  ASSERT_FALSE(thumbs.topTimes.empty());
  EXPECT_GT(thumbs.topTimes.front(), 10 + 4.0);
  EXPECT_LE(thumbs.topTimes.front(), 10 + 4.0 + 1.0 + 1e-6);
  EXPECT_NEAR(thumbs.topTimes.back(), last + 1.0, 1e-6);
  EXPECT_EQ(names(thumbs.cells), Names{"c.txt"});

  // A new folder keeps the search text; the format filter starts with every type present.
  c->createItemListWithPath(folder({"a.pdf", "b.txt", "x.jpg"}, "other"));
  EXPECT_EQ(names(thumbs.cells), (Names{"b.txt"}));
  std::vector<int> present = c->validFormatsForFilter(), shown = c->filterFmt();
  std::sort(present.begin(), present.end());
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(present, (std::vector<int>{1, 5, 7}));
  EXPECT_EQ(shown, present);
  // Filtering by formats: only the PDF documents (index 5) once delivered.
  c->searchWithString("");
  c->filteWithFileFormats({5});
  EXPECT_EQ(names(thumbs.cells), (Names{"b.txt"}));
  loop.advanceTo(loop.now + 1.0);
  EXPECT_EQ(names(thumbs.cells), (Names{"a.pdf"}));
}

TEST_F(DsTabViewControllerTest, NamesThatAreNotUtf8AreKeptSortedAndSearched) {
  const std::string raw = "caf\xe9-\xff.jpg";
  show({raw, "b.jpg", "A.jpg"});
  c->sortBy(DsSortByName, true);
  EXPECT_EQ(whole().size(), 3u);
  EXPECT_EQ(whole().front(), "A.jpg");
  const auto paths = c->contentList();
  EXPECT_NE(std::find(paths.begin(), paths.end(), sandbox.path("lib/" + raw)), paths.end());
  c->searchWithString_realy("\xff");
  c->searchWithString_realy("caf");
  EXPECT_EQ(names(thumbs.cells), Names{raw});
}

// ---- cover flow ----

TEST_F(DsTabViewControllerTest, CoverFlowDataDescribesWhatEachItemShows) {
  const CoverFlowInterface flow;
  EXPECT_TRUE(flow.createCoverFlowDataSource({}).empty());

  auto& factory = DsSourceItemFactory::defaultSourceItemFactory();
  auto stack = DsStackSoureItem::make();
  for (const char* n : {"p1.jpg", "p2.jpg", "p3.jpg"}) {
    auto page = factory.createSourceItem(sandbox.write(std::string("lib/") + n, n));
    page->setSize(1000.0 + n[1]);
    page->setModifyDate(std::string("2009-01-0") + n[1] + " 10:00:00");
    stack->addItem(page);
  }
  stack->setCurrentIndex(2);
  auto pdf = factory.createSourceItem(sandbox.write("lib/doc.pdf", suite::pdf::test::textPdf({"x"})));
  auto image = std::dynamic_pointer_cast<DsImageSourceItem>(factory.createSourceItem(sandbox.path("lib/p1.jpg")));
  ASSERT_TRUE(image);
  image->setFileDPI({300, 150});

  const auto data = flow.createCoverFlowDataSource({stack, pdf, image});
  ASSERT_EQ(data.size(), 3u);
  EXPECT_EQ(data[0].string("filePath"), sandbox.path("lib/p3.jpg"));
  EXPECT_EQ(data[0].string("modifyDate"), "2009-01-03 10:00:00");
  EXPECT_EQ(data[0].real("fileSize"), 1000.0 + '3');
  EXPECT_FALSE(data[0].contains("fileComment"));
  EXPECT_EQ(data[1].real("w_dpi", -1), 0);
  EXPECT_EQ(data[1].real("h_dpi", -1), 0);
  EXPECT_EQ(data[2].real("w_dpi"), 300);
  EXPECT_EQ(data[2].real("h_dpi"), 150);
  EXPECT_EQ(flow.convertToPathList(data),
            (Names{sandbox.path("lib/p3.jpg"), sandbox.path("lib/doc.pdf"), sandbox.path("lib/p1.jpg")}));

  // View 3 hands the shown items' data to the strip.
  show({"z.jpg"}, "shown");
  c->switchView(3);
  EXPECT_EQ(tab.selected, "TileView");
  ASSERT_EQ(tab.flowData.size(), 1u);
  EXPECT_EQ(tab.flowData[0].string("filePath"), sandbox.path("shown/z.jpg"));
}

TEST_F(DsTabViewControllerTest, ListRowsSelectByItemAndTurnStackPages) {
  show({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
  select({"a.jpg", "b.jpg", "c.jpg"});
  c->stack();
  DsListViewController& rows = c->listViewController();
  rows.restructViewWithItemList(list.cells);
  ASSERT_EQ(names(rows.itemList()), (Names{"(a.jpg,b.jpg,c.jpg)", "d.jpg"}));
  EXPECT_EQ(rows.selectedRowSet(), (std::vector<int>{0}));

  // The table selects row 1: only its item is selected; an empty change keeps it.
  rows.tableViewSelectionDidChange({1});
  EXPECT_EQ(rows.selectedRowSet(), (std::vector<int>{1}));
  EXPECT_EQ(names(c->selectedItems()), (Names{"d.jpg"}));
  rows.tableViewSelectionDidChange({});
  rows.tableViewSelectionDidChange({7});
  EXPECT_EQ(names(c->selectedItems()), (Names{"d.jpg"}));
  c->selectNoneItems();
  EXPECT_FALSE(rows.selectedRowSet().has_value());

  // The lower arrow shows the next page, the upper one turns it back; other rows do nothing.
  auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(rows.itemList()[0]);
  ASSERT_TRUE(stack);
  EXPECT_TRUE(rows.nextStackPage(0));
  EXPECT_EQ(stack->currentItem()->name(), "b.jpg");
  EXPECT_TRUE(rows.previousStackPage(0));
  EXPECT_EQ(stack->currentItem()->name(), "a.jpg");
  for (int row : {1, -1, 2}) {
    EXPECT_FALSE(rows.nextStackPage(row)) << row;
    EXPECT_FALSE(rows.previousStackPage(row)) << row;
  }

  // Dragging both rows carries every page of the stack and the pool positions;
  // rows out of range are left out.
  const auto drag = rows.writeRowsWithIndexes({0, 1, 5});
  Names files;
  for (const auto& p : drag.filePaths) files.push_back(suite::files::fileName(p));
  EXPECT_EQ(files, (Names{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
  EXPECT_EQ(drag.itemIndexs, c->ItemIndexs(rows.itemList()));
  EXPECT_TRUE(rows.writeRowsWithIndexes({}).filePaths.empty());
}

}  // namespace

namespace {

TEST_F(DsTabViewControllerTest, RenameKeepsTheExtensionFollowsThePoolAndRefusesTakenOrBadNames) {
  struct Case {
    std::string typed;
    std::optional<std::string> renamedTo;  // nothing: both files stay as they were
  };
  for (const Case& k : std::vector<Case>{{"b", "b.jpg"},
                                         {"b.JPG", "b.JPG"},
                                         {"b.png", "b.png.jpg"},
                                         {"x/y", "x:y.jpg"},
                                         {"c.jpg", std::nullopt},
                                         {"c", std::nullopt},
                                         {".hidden", std::nullopt},
                                         {"a:b", std::nullopt},
                                         {"", std::nullopt},
                                         {"a.jpg", std::nullopt}}) {
    SCOPED_TRACE(k.typed);
    suite::files::removeAll(sandbox.path("lib"));
    const std::string f = show({"a.jpg", "c.jpg"});
    const auto got = c->renameItem(k.typed, f + "/a.jpg");
    if (!k.renamedTo) {
      EXPECT_FALSE(got.has_value());
      EXPECT_EQ(suite::test::readAll(sandbox.path("lib/a.jpg")), "a.jpg");
      EXPECT_EQ(suite::test::readAll(sandbox.path("lib/c.jpg")), "c.jpg");
      continue;
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, f + "/" + *k.renamedTo);
    EXPECT_FALSE(suite::files::exists(f + "/a.jpg"));
    EXPECT_EQ(suite::test::readAll(sandbox.path("lib/" + *k.renamedTo)), "a.jpg");
    EXPECT_EQ(c->itemPool()->fetchItemByPath(*got), item(*k.renamedTo));
  }
}

TEST_F(DsTabViewControllerTest, RenameFromAViewRebuildsItWithTheNewName) {
  const std::string f = show({"a.jpg", "c.jpg"});
  c->rename("b", f + "/a.jpg");
  EXPECT_EQ(names(thumbs.cells), (Names{"b.jpg", "c.jpg"}));
  c->rename("c", f + "/b.jpg");  // taken: nothing changes
  EXPECT_EQ(names(thumbs.cells), (Names{"b.jpg", "c.jpg"}));
}

// The Rename menu command edits the grid's clicked cell, or in the list
// views the first selected row's name, and only with a selection whose
// first file may be written.
TEST_F(DsTabViewControllerTest, RenameMenuCommandEditsTheGridsClickedCell) {
  const std::string f = show({"a.jpg", "b.jpg", "locked.jpg"});
  ASSERT_EQ(::chmod((f + "/locked.jpg").c_str(), 0444), 0);
  struct Case {
    Names selection;
    int view;
    std::vector<int> edits;
    bool canRename;
    std::vector<int> rowEdits = {};
  };
  // The list shows the grid's items; its table records the rows it edits.
  std::vector<int> rowEdits;
  c->listViewController().restructViewWithItemList(thumbs.cells);
  c->listViewController().setNameEditor([&rowEdits](int row) { rowEdits.push_back(row); });
  const std::vector<Case> cases = {
      {{}, 1, {}, false},
      {{"b.jpg"}, 1, {1}, true},
      {{"locked.jpg"}, 1, {}, false},
      {{"a.jpg", "b.jpg"}, 1, {1}, false},  // the menu item is off; the command itself still edits
      {{"b.jpg"}, 2, {}, true, {1}},
      {{"b.jpg", "a.jpg"}, 3, {}, false, {0}},  // the first selected row in list order
      {{"locked.jpg"}, 2, {}, false},
      {{}, 2, {}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::PrintToString(k.selection) + " view " + std::to_string(k.view));
    c->switchView(k.view);
    select(k.selection);
    thumbs.edits.clear();
    rowEdits.clear();
    thumbs.mouseItem = 1;
    c->renameByMainMenu();
    EXPECT_EQ(thumbs.edits, k.edits);
    EXPECT_EQ(rowEdits, k.rowEdits);
    EXPECT_EQ(c->canRename(), k.canRename);
  }
}

// ---- edits with undo ----

std::string bytesOf(const std::string& path) {
  std::string b;
  suite::files::readFile(path, b);
  return b;
}

class DsTabViewEditsTest : public DsTabViewControllerTest {
 protected:
  AppController app;
  void SetUp() override {
    DsTabViewControllerTest::SetUp();
    DsEnvironment::defaultDsEnvironment().initDsWorkDir();
    c->setUndoStore(&app);
  }
  Names shown() const { return names(thumbs.cells); }
};

TEST_F(DsTabViewEditsTest, DeleteUndoRedoUndoPutsTheFilesBackWhole) {
  const std::string a = show({"a.jpg", "b.pdf", "c.txt"}, "A");
  select({"a.jpg", "c.txt"});
  c->deleteItems();
  EXPECT_EQ(shown(), (Names{"b.pdf"}));
  EXPECT_FALSE(suite::files::exists(a + "/a.jpg"));
  app.undo();
  EXPECT_EQ(bytesOf(a + "/a.jpg"), "a.jpg");
  EXPECT_EQ(bytesOf(a + "/c.txt"), "c.txt");
  EXPECT_EQ(c->itemPool()->itemList().size(), 3u);
  app.redo();
  EXPECT_FALSE(suite::files::exists(a + "/c.txt"));
  app.undo();
  EXPECT_EQ(bytesOf(a + "/c.txt"), "c.txt");
  EXPECT_TRUE(app.undoManager.canRedo());

  // Deleted in A, undone while B is shown: back in A, B unchanged.
  select({"b.pdf"});
  c->deleteItems();
  show({"x.jpg"}, "B");
  app.undo();
  EXPECT_EQ(bytesOf(a + "/b.pdf"), "b.pdf");
  EXPECT_EQ(shown(), (Names{"x.jpg"}));
}

// A file that cannot go to the undo trash (here the disk takes no copy of
// it) stays where it was, shown, with nothing of it in the undo trash, and
// the user is told which file and why; the others go.
TEST_F(DsTabViewEditsTest, ADeleteThatCannotMoveAFileSaysSoAndLeavesNoCopy) {
  const std::string a = show({"beach.jpg", "dune.jpg"}, "A");
  select({"beach.jpg", "dune.jpg"});
  suite::files::seams::setForceCrossDevice(true);
  suite::files::seams::setWriteFailure(
      [](const std::string& target) { return target.find("beach.jpg") != std::string::npos ? ENOSPC : 0; });
  suite::ui::AlertScript alerts;
  c->deleteItems();
  suite::files::seams::setWriteFailure({});
  suite::files::seams::setForceCrossDevice(false);
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_NE(alerts.alerts()[0].message.find("beach.jpg"), std::string::npos) << alerts.alerts()[0].message;
  EXPECT_NE(alerts.alerts()[0].message.find("The disk is full."), std::string::npos) << alerts.alerts()[0].message;
  EXPECT_EQ(bytesOf(a + "/beach.jpg"), "beach.jpg");
  EXPECT_FALSE(suite::files::exists(a + "/dune.jpg"));
  EXPECT_EQ(shown(), (Names{"beach.jpg"}));
  const std::string trash = DsEnvironment::defaultDsEnvironment().ds9TrashFolder();
  EXPECT_FALSE(suite::files::exists(trash + "/beach.jpg"));
  EXPECT_TRUE(suite::files::exists(trash + "/dune.jpg"));
}

TEST_F(DsTabViewEditsTest, CopyPastePasteAndUndoTakesTheSecondSetOnly) {
  const std::string a = show({"a.jpg"}, "A");
  select({"a.jpg"});
  c->copyItems(false);
  const std::string b = show({"keep.txt"}, "B");
  c->pasteItems();
  c->pasteItems();
  EXPECT_EQ(bytesOf(b + "/a.jpg"), "a.jpg");
  EXPECT_EQ(bytesOf(b + "/a_1.jpg"), "a.jpg");
  app.undo();
  EXPECT_TRUE(suite::files::exists(b + "/a.jpg"));
  EXPECT_FALSE(suite::files::exists(b + "/a_1.jpg"));
  app.redo();
  EXPECT_TRUE(suite::files::exists(b + "/a_1.jpg"));
  EXPECT_TRUE(suite::files::exists(a + "/a.jpg"));
}

TEST_F(DsTabViewEditsTest, APasteThatEmptiesTheUndoTrashEndsTheEarlierRecord) {
  const std::string a = show({"gone.jpg", "moved.jpg"}, "A");
  select({"gone.jpg"});
  c->deleteItems();
  EXPECT_FALSE(app.undoQueue.empty());
  select({"moved.jpg"});
  c->copyItems(true);
  const std::string b = show({}, "B");
  c->pasteItems();
  EXPECT_EQ(bytesOf(b + "/moved.jpg"), "moved.jpg");
  EXPECT_TRUE(app.undoQueue.empty());  // Undo disabled: nothing could come back
  EXPECT_FALSE(app.undoManager.canUndo());
  // The deleted file is in the desktop Trash, listed under its place.
  EXPECT_EQ(bytesOf(suite::files::dataFolder() + "/Trash/files/gone.jpg"), "gone.jpg");
  std::string original;
  suite::files::readTrashInfo(suite::files::dataFolder() + "/Trash/info/gone.jpg.trashinfo", original);
  EXPECT_EQ(original, a + "/gone.jpg");
}

TEST_F(DsTabViewEditsTest, RenameUndoAndRedoAlternate) {
  const std::string a = show({"scan.tif"}, "A");
  c->rename("page", a + "/scan.tif");
  EXPECT_TRUE(suite::files::exists(a + "/page.tif"));
  for (int i = 0; i < 2; ++i) {
    app.undo();
    EXPECT_TRUE(suite::files::exists(a + "/scan.tif"));
    EXPECT_FALSE(suite::files::exists(a + "/page.tif"));
    app.redo();
    EXPECT_TRUE(suite::files::exists(a + "/page.tif"));
  }
  EXPECT_EQ(shown(), (Names{"page.tif"}));
}

TEST_F(DsTabViewEditsTest, BatchRenameTable) {
  const std::string a = show({"a.jpg", "photo2.jpg", "b.png"}, "A");
  select({"a.jpg", "photo2.jpg", "b.png"});
  // In the order the documents are listed: a, b, photo2.
  c->betchRename("photo", "1", {});
  for (const char* n : {"photo1.jpg", "photo2.jpg", "photo3.png"}) EXPECT_TRUE(suite::files::exists(a + "/" + n)) << n;

  const std::string s = show({"x1.tif", "x2.tif", "x3.jpg"}, "S");
  select({"x1.tif", "x2.tif", "x3.jpg"});
  c->stack();
  c->selectAllItems();
  c->betchRename("p", "0", {});
  for (const char* n : {"p0.tif", "p1.tif", "p2.jpg"}) EXPECT_TRUE(suite::files::exists(s + "/" + n)) << n;
}

TEST_F(DsTabViewEditsTest, BatchRenameAsksOnceWithApplyToAllAndNeverReplacesUnasked) {
  const std::string a = show({"m.jpg", "n.jpg", "q1.jpg", "q2.jpg"}, "A");
  select({"m.jpg", "n.jpg"});
  int asked = 0;
  // Other answers leave the document as it is: nothing is replaced.
  c->betchRename("q", "1", [&](const std::string&, bool&) { return ++asked, 0; });
  EXPECT_EQ(bytesOf(a + "/q1.jpg"), "q1.jpg");
  EXPECT_EQ(bytesOf(a + "/m.jpg"), "m.jpg");
  asked = 0;
  select({"m.jpg", "n.jpg"});
  c->betchRename("q", "1", [&](const std::string& name, bool& all) {
    EXPECT_EQ(name, "q1.jpg");
    all = true;
    return ++asked, 1;
  });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(bytesOf(a + "/q1.jpg"), "m.jpg");
  EXPECT_EQ(bytesOf(a + "/q2.jpg"), "n.jpg");
  EXPECT_EQ(bytesOf(suite::files::dataFolder() + "/Trash/files/q1.jpg"), "q1.jpg");
  EXPECT_EQ(bytesOf(suite::files::dataFolder() + "/Trash/files/q2.jpg"), "q2.jpg");
}

// Comments kept in the folder's comment store (where a file system or a link
// refuses the attribute) follow their documents through a paste and a batch
// rename just as attribute comments do, and no store entry stays under a name
// a document left. The rename onto a replaced name whose old file carried the
// same comment shows that the store is read afresh after each change.
TEST_F(DsTabViewEditsTest, CommentsInTheFolderStoreFollowPasteAndBatchRename) {
  namespace files = suite::files;
  struct Case {
    const char* what;
    std::function<std::string(const std::string& a)> run;  // answers the folder the documents end in
    std::map<std::string, std::string> expected;           // name there -> comment
    bool sourcesLeave;                                      // old names must read no comment
  };
  const std::vector<Case> cases = {
      {"copy and paste",
       [&](const std::string&) {
         c->copyItems(false);
         const std::string b = show({}, "B-copy");
         c->pasteItems();
         return b;
       },
       {{"a.txt", "same"}, {"b.txt", "note b"}, {"c.txt", "note c"}},
       false},
      {"cut and paste",
       [&](const std::string&) {
         c->copyItems(true);
         const std::string b = show({}, "B-cut");
         c->pasteItems();
         return b;
       },
       {{"a.txt", "same"}, {"b.txt", "note b"}, {"c.txt", "note c"}},
       true},
      {"batch rename, the first name replacing a file of the same comment",
       [&](const std::string& a) {
         c->betchRename("n", "0", [](const std::string&, bool& all) { return all = true, 1; });
         return a;
       },
       {{"n0.txt", "same"}, {"n1.txt", "note b"}, {"n2.txt", "note c"}},
       true},
  };
  int round = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string a = show({"a.txt", "b.txt", "c.txt", "n0.txt"}, "A" + std::to_string(round++));
    // a, c and n0 keep theirs in the store; b in its attribute.
    ASSERT_EQ(files::writeFileAtomically(a + "/" + files::kCommentStoreName,
                                         files::formatCommentStore({{"a.txt", "same"}, {"c.txt", "note c"}, {"n0.txt", "same"}})),
              noErr);
    ASSERT_EQ(files::writeComment(a + "/b.txt", "note b"), noErr);
    ASSERT_EQ(files::readComment(a + "/a.txt"), "same");
    select({"a.txt", "b.txt", "c.txt"});
    const std::string to = k.run(a);
    for (const auto& [name, comment] : k.expected) {
      EXPECT_EQ(files::readComment(to + "/" + name), comment) << name;
    }
    EXPECT_EQ(bytesOf(to + "/" + k.expected.begin()->first), "a.txt");
    for (const char* old : {"a.txt", "b.txt", "c.txt"}) {
      if (!k.sourcesLeave) {
        EXPECT_EQ(files::readComment(a + "/" + old), k.expected.at(old)) << old;
        continue;
      }
      // A new file under a name a document left starts without a comment.
      ASSERT_FALSE(files::exists(a + "/" + old)) << old;
      ASSERT_EQ(files::writeFileAtomically(a + "/" + old, std::string("new")), noErr);
      EXPECT_EQ(files::readComment(a + "/" + old), "") << old;
    }
  }
}

// ---- long edits under the progress sheet ----

struct SilentSheet : DsProgressPresenter {
  std::size_t updates = 0;
  void showSheet(const std::string&, std::function<void()>) override {}
  void updateSheet(const DsProgress&) override { ++updates; }
  void closeSheet() override {}
};

// Each file of the folder (links and sub-folders aside) with its bytes.
std::map<std::string, std::string> contentsOf(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file()) out[e.path().filename().string()] = bytesOf(e.path().string());
  return out;
}

TEST_F(DsTabViewEditsTest, ACancelledPasteDropOrBatchRenameLeavesEveryDocumentWholeOnce) {
  enum class Op { copy, cut, rename, drop, treeDrop };
  const struct {
    Op op;
    const char* name;
    int cancelAt;  // the document during which the user cancels
  } cases[] = {{Op::copy, "copy", 1000},
               {Op::cut, "cut across file systems", 100},
               {Op::rename, "batch rename", 1000},
               {Op::drop, "files dropped from elsewhere, moved across file systems", 100},
               {Op::treeDrop, "documents dropped on a side-bar folder, moved across file systems", 100}};
  constexpr int kFiles = 2000;
  for (const auto& k : cases) {
    const int kCancelAt = k.cancelAt;
    SCOPED_TRACE(k.name);
    const std::string rel = "src-" + std::to_string(static_cast<int>(k.op));
    Names files;
    for (int i = 0; i < kFiles; ++i) files.push_back("f" + std::to_string(10000 + i) + ".txt");
    const std::string src = show(files, rel);
    const auto before = contentsOf(src);
    c->selectAllItems();
    SilentSheet presenter;
    DsProgressSheet sheet(presenter);
    c->setProgressSheet([&] { return &sheet; });
    const std::string cancelTarget = "f" + std::to_string(10000 + kCancelAt - 1) + ".txt";
    std::optional<std::vector<std::string>> wentToFolder;
    std::string dest = src;
    if (k.op == Op::rename) {
      // The 1000th new name is taken by a file outside the selection: its
      // question is where the user cancels (and answers for a unique name).
      sandbox.write(rel + "/n" + std::to_string(kCancelAt - 1) + ".txt", "other");
      c->betchRename("n", "0", [&](const std::string&, bool&) {
        sheet.cancel();
        return 2;
      });
    } else {
      if (k.op == Op::copy || k.op == Op::cut) c->copyItems(k.op == Op::cut);
      // A side-bar folder is not the one shown.
      dest = k.op == Op::treeDrop ? folder({}, rel + "-dest") : show({}, rel + "-dest");
      // Moves across file systems are each forced to disk and read back: the
      // Cancel comes earlier there.
      suite::files::seams::setForceCrossDevice(k.op == Op::cut || k.op == Op::drop || k.op == Op::treeDrop);
      // The Cancel comes while the file where it is due is being written.
      suite::files::seams::setWriteFailure([&](const std::string& target) {
        if (suite::files::fileName(target) == cancelTarget) sheet.cancel();
        return 0;
      });
      std::vector<std::string> paths;
      for (const auto& n : files) paths.push_back(src + "/" + n);
      if (k.op == Op::drop) {
        c->insertDragItems(paths, -1, false);
      } else if (k.op == Op::treeDrop) {
        c->moveDragFilesFromTabView(paths, dest, 16, [&](const std::vector<std::string>& w) { wentToFolder = w; });
        EXPECT_FALSE(wentToFolder) << "answered before the work ended";
      } else {
        c->pasteItems();
      }
    }
    while (sheet.isRunning()) mainLoop.runFor(5ms);
    suite::files::seams::setWriteFailure({});
    suite::files::seams::setForceCrossDevice(false);
    EXPECT_GT(presenter.updates, 0u);

    // Every document once, whole, under its old or its new name.
    auto after = contentsOf(src);
    const auto arrived = contentsOf(dest);
    if (k.op == Op::rename) after.erase("n" + std::to_string(kCancelAt - 1) + ".txt");
    std::map<std::string, int> seen;
    for (const auto& [name, bytes] : after) ++seen[bytes];
    if (dest != src)
      for (const auto& [name, bytes] : arrived) ++seen[bytes];
    for (const auto& [name, bytes] : before) EXPECT_EQ(seen[bytes], k.op == Op::copy ? (arrived.count(name) ? 2 : 1) : 1) << name;
    EXPECT_EQ(std::accumulate(seen.begin(), seen.end(), 0, [](int n, const auto& s) { return n + s.second; }),
              k.op == Op::copy ? kFiles + kCancelAt : kFiles);
    // Stopped where the user cancelled: the first 1000 done, the rest untouched.
    if (k.op == Op::rename) {
      EXPECT_EQ(bytesOf(src + "/n0.txt"), "f10000.txt");
      EXPECT_EQ(bytesOf(src + "/n" + std::to_string(kCancelAt - 1) + "_1.txt"), cancelTarget);
      EXPECT_EQ(bytesOf(src + "/f" + std::to_string(10000 + kCancelAt) + ".txt"), "f" + std::to_string(10000 + kCancelAt) + ".txt");
      EXPECT_EQ(c->itemPool()->itemList().size(), static_cast<std::size_t>(kFiles + 1));
    } else if (k.op == Op::treeDrop) {
      // The shown folder keeps the rest; the answer names what went.
      EXPECT_EQ(arrived.size(), static_cast<std::size_t>(kCancelAt));
      EXPECT_EQ(c->itemPool()->itemList().size(), static_cast<std::size_t>(kFiles - kCancelAt));
      ASSERT_TRUE(wentToFolder);
      EXPECT_EQ(wentToFolder->size(), static_cast<std::size_t>(kCancelAt));
      EXPECT_EQ(wentToFolder->back(), src + "/" + cancelTarget);
    } else {
      EXPECT_EQ(arrived.size(), static_cast<std::size_t>(kCancelAt));
      EXPECT_EQ(c->itemPool()->itemList().size(), static_cast<std::size_t>(kCancelAt));
      EXPECT_EQ(arrived.count(cancelTarget), 1u);
    }
    if (k.op == Op::cut) {
      // What was not moved stays on the clipboard, still to be pasted.
      EXPECT_EQ(DsClipboardPool::defaultDsClipboarPool().arrayInDsClipboardPool().size(),
                static_cast<std::size_t>(kFiles - kCancelAt));
    }
    if (k.op == Op::copy) {
      // The copies made are the record: Undo would take them all away.
      EXPECT_EQ(app.undoQueue.size(), static_cast<std::size_t>(kCancelAt));
      EXPECT_TRUE(app.undoManager.canUndo());
    }
    c->setProgressSheet({});
  }
}

// ---- drops ----

TEST_F(DsTabViewEditsTest, DropsTable) {
  show({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}, "A");
  // The first two dragged behind the last keep their order.
  c->reorderWithSelectItems({item("a.jpg"), item("b.jpg")}, 4, false);
  EXPECT_EQ(shown(), (Names{"c.jpg", "d.jpg", "a.jpg", "b.jpg"}));
  // A copy-drag onto a neighbour stacks with it and appends a copy.
  c->stackDragSelectItems({item("c.jpg")}, 1, true);
  EXPECT_EQ(shown(), (Names{"(c.jpg,d.jpg)", "a.jpg", "b.jpg", "c_1.jpg"}));

  // Outside files into an empty folder append; onto a document they stack there.
  const std::string outside = folder({"x.jpg", "y.jpg", "z.jpg"}, "out");
  const std::string e = show({}, "E");
  std::vector<std::string> paths{outside + "/x.jpg"};
  for (int i = 0; i < 2000; ++i) paths.push_back(outside + "/vanished" + std::to_string(i) + ".jpg");
  c->insertDragItems(paths, -1, true);
  EXPECT_EQ(shown(), (Names{"x.jpg"}));
  c->stackInsertDragItems({outside + "/y.jpg", outside + "/z.jpg"}, 0, true);
  EXPECT_EQ(shown(), (Names{"(y.jpg,z.jpg,x.jpg)"}));
  EXPECT_TRUE(suite::files::exists(outside + "/y.jpg"));
  EXPECT_EQ(bytesOf(e + "/z.jpg"), "z.jpg");
}

TEST_F(DsTabViewEditsTest, DropsOnAFolderCopyLockedSelectionsAndVerifyMovesAcrossFileSystems) {
  const std::string a = show({"free.jpg", "locked.jpg", "m.jpg"}, "A");
  const std::string dest = folder({}, "Dest");
  ASSERT_EQ(::chmod((a + "/locked.jpg").c_str(), 0444), 0);
  // With no sheet the drop is done at once, and so is its answer.
  const auto dropOn = [&](const std::vector<std::string>& paths) {
    std::optional<std::vector<std::string>> answer;
    c->moveDragFilesFromTabView(paths, dest, 16, [&](const std::vector<std::string>& w) { answer = w; });
    EXPECT_TRUE(answer);
    return answer.value_or(std::vector<std::string>{"no answer"});
  };
  auto went = dropOn({a + "/free.jpg", a + "/locked.jpg"});
  EXPECT_EQ(went.size(), 2u);
  EXPECT_TRUE(suite::files::exists(a + "/free.jpg"));  // copied, not moved
  EXPECT_EQ(bytesOf(dest + "/locked.jpg"), "locked.jpg");
  ::chmod((a + "/locked.jpg").c_str(), 0644);

  suite::files::seams::setForceCrossDevice(true);
  // A copy that fails on the way (the disk full) keeps the source, and no part of it arrives.
  suite::files::seams::setWriteFailure([](const std::string&) { return ENOSPC; });
  EXPECT_TRUE(dropOn({a + "/m.jpg"}).empty());
  suite::files::seams::setWriteFailure({});
  EXPECT_EQ(bytesOf(a + "/m.jpg"), "m.jpg");
  EXPECT_FALSE(suite::files::exists(dest + "/m.jpg"));
  went = dropOn({a + "/m.jpg"});
  suite::files::seams::setForceCrossDevice(false);
  EXPECT_EQ(went, std::vector<std::string>{a + "/m.jpg"});
  EXPECT_FALSE(suite::files::exists(a + "/m.jpg"));
  EXPECT_EQ(bytesOf(dest + "/m.jpg"), "m.jpg");
  EXPECT_EQ(shown(), (Names{"free.jpg", "locked.jpg"}));
}

}  // namespace

// The folder emptied asks the format filter to show no kind, delivered a
// second later; files that came meanwhile still show once it is delivered.
TEST_F(DsTabViewControllerTest, FilesAddedRightAfterTheFolderWasEmptiedStayShown) {
  const std::string f = show({"a.jpg", "b.png", "c.pdf"});
  DsFilterDSController filter([this](const std::vector<int>& kinds) { c->filteWithFileFormats(kinds); });
  std::vector<int> present = c->validFormatsForFilter();
  filter.restructWithFormats(present);
  c->setFormatFilterRefresher([&filter](const std::vector<int>& kinds) { filter.refreshWithFormates(kinds); });
  for (const char* n : {"a.jpg", "b.png", "c.pdf"}) std::filesystem::remove(f + "/" + n);
  c->refresh();
  EXPECT_TRUE(thumbs.cells.empty());
  loop.advanceTo(loop.now + 0.3);
  sandbox.write("lib/d.png", "d");
  sandbox.write("lib/e.png", "e");
  c->refresh();
  EXPECT_EQ(names(thumbs.cells), (Names{"d.png", "e.png"}));
  loop.advanceTo(loop.now + 5);
  EXPECT_EQ(names(thumbs.cells), (Names{"d.png", "e.png"}));
}
