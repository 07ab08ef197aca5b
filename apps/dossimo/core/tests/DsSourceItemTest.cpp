#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsClipboardPool.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsFileComment.h"
#include "apps/dossimo/core/DsFileServices.h"
#include "apps/dossimo/core/DsSourceItem.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Comments.h"
#include "platform/files/Files.h"
#include "platform/thumbnails/ThumbnailCache.h"
#include "tools/testkit/Sandbox.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

namespace fs = std::filesystem;
using suite::files::exists;
using suite::test::readAll;

namespace {

// An item class of its own, to see that copies keep the class and to count
// annotation checks.
class CountingItem : public DsSourceItem {
 public:
  using DsSourceItem::DsSourceItem;
  void parseAnnotation(const DsFolderAnnotations&) override {
    ++annotationChecks;
    setAnno(true);
  }
  int annotationChecks = 0;

 protected:
  DsSourceItemPtr newItemWithPath(const std::string& path) const override { return make<CountingItem>(path); }
};

// An item whose thumbnail shows what its file held when it was read (its
// width is the file's length), and that can be held between that read and
// handing the thumbnail in: a reader taking long over a page.
class ReadingItem : public DsSourceItem {
 public:
  using DsSourceItem::DsSourceItem;
  DsImagePtr genarateThumbnailWithSize(DsSize) override {
    auto image = std::make_shared<DsImage>();
    image->width = static_cast<int>(readAll(path()).size());
    image->height = 1;
    if (afterRead) afterRead();
    return image;
  }
  std::function<void()> afterRead;

 protected:
  DsSourceItemPtr newItemWithPath(const std::string& path) const override { return make<ReadingItem>(path); }
};

class DsSourceItemTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    previous = DsAlert::setHandler([this](const DsAlertRequest& r) {
      alerts.push_back(r.messageKey);
      return 0;
    });
    DsUtility().DsTrashFolder();  // the undo trash, as at start
  }
  void TearDown() override { DsAlert::setHandler(previous); }

  std::string lib(const std::string& rel) const { return sandbox.path("lib/" + rel); }
  std::string file(const std::string& rel, std::size_t bytes = 10) const {
    return sandbox.write("lib/" + rel, std::string(bytes, 'x'));
  }
  // Sets the modification time `seconds` into the past.
  static void age(const std::string& path, int seconds) {
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    struct utimbuf times{st.st_atime - seconds, st.st_mtime - seconds};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
  }

  std::vector<std::string> alerts;
  DsAlert::Handler previous;
};

}  // namespace

// The annotation flag comes from the folder's answer later: making an item
// asks nothing.
TEST_F(DsSourceItemTest, MakingAnItemReadsOnlyNames) {
  auto item = DsSourceItem::make(file("Scan 001.txt", 200));
  EXPECT_EQ(item->name(), "Scan 001.txt");
  EXPECT_EQ(item->displayName(), "Scan 001.txt");
  EXPECT_EQ(item->size(), 0);
  EXPECT_EQ(item->modifyDate(), "");
  EXPECT_EQ(item->comment(), "");
  EXPECT_FALSE(item->isLock());
  EXPECT_EQ(item->level(), 0);
  EXPECT_FALSE(item->hasAnno());
  EXPECT_EQ(item->thumbnail(), nullptr);

  auto counted = DsSourceItem::make<CountingItem>(file("b.txt"));
  EXPECT_EQ(counted->annotationChecks, 0);
  EXPECT_FALSE(counted->hasAnno());
}

// A small file takes a whole block; an empty one takes none and shows 0.
// An item's size is its file's length, small files included (as the desktop shows them).
TEST_F(DsSourceItemTest, FileFactsGiveTheFilesOwnLength) {
  struct Case {
    std::size_t bytes;
    double shown;
  } cases[] = {{0, 0}, {1, 1}, {607, 607}, {1023, 1023}, {1024, 1024}, {5000, 5000}};
  for (const auto& c : cases) {
    auto item = DsSourceItem::make(file("f" + std::to_string(c.bytes) + ".txt", c.bytes));
    item->parseItemInfo();
    EXPECT_EQ(item->size(), c.shown) << c.bytes;
  }
}

TEST_F(DsSourceItemTest, FileFactsReadDatesKindLockAndComment) {
  std::string path = file("notes.txt", 50);
  ASSERT_TRUE(DsFileComment::changeFileSpotlightComment("line one\nline two\r", path));
  auto item = DsSourceItem::make(path);
  item->parseItemInfo();
  EXPECT_EQ(item->comment(), "line oneline two");
  ASSERT_EQ(item->modifyDate().size(), 19u);
  EXPECT_EQ(item->modifyDate(), DsUtility().getModifyDateTimeInFinder(path)->substr(0, 19));
  EXPECT_EQ(item->createDate().size(), 19u);
  EXPECT_EQ(item->documentType(), "TXT document");
  EXPECT_FALSE(item->isLock());

  // The owner's write bit cleared is a locked file, also for the super-user.
  ::chmod(path.c_str(), 0444);
  item->parseItemInfo();
  EXPECT_TRUE(item->isLock());

  // A kind service installed by the application is asked instead.
  auto old = DsFileServices::setKindProvider([](const std::string&) { return std::string("Plain text document"); });
  item->parseItemInfo();
  EXPECT_EQ(item->documentType(), "Plain text document");
  // A service that cannot tell leaves the kind as it was.
  DsFileServices::setKindProvider([](const std::string&) { return std::nullopt; });
  item->parseItemInfo();
  EXPECT_EQ(item->documentType(), "Plain text document");
  DsFileServices::setKindProvider(old);
}

TEST_F(DsSourceItemTest, AMissingFileGivesAnItemWithoutFacts) {
  auto item = DsSourceItemFactory::defaultSourceItemFactory().createSourceItem(lib("gone.pdf"));
  ASSERT_NE(item, nullptr);
  item->parseItemInfo();
  EXPECT_TRUE(item->isLock());
  EXPECT_EQ(item->size(), 0);
  EXPECT_EQ(item->modifyDate(), "");
  EXPECT_EQ(item->documentType(), "");
  EXPECT_FALSE(item->isContentEixt());
  EXPECT_EQ(item->updateWithContent(), nullptr);
  EXPECT_FALSE(item->removeContent());
}

TEST_F(DsSourceItemTest, FactoryKindsComeFromTheExtensionAlone) {
  auto& factory = DsSourceItemFactory::defaultSourceItemFactory();
  struct Case {
    const char* name;
    int kind;
  } cases[] = {{"notes.xml", 1}, {"archive.zip", 1}, {"README", 1},  {"scan.pcx", 2}, {"photo.JPG", 2},
               {"clip.mp3", 3},  {"song.wav", 3},    {"doc.pdf", 4}, {"page.tif", 5}, {"letter.rtf", 6},
               {"a.txt", 6},     {"deck.key", 6}};
  for (const auto& c : cases) EXPECT_EQ(factory.checkFileType(lib(c.name)), c.kind) << c.name;
}

TEST_F(DsSourceItemTest, FactoryUsesTheRegisteredClassAndFallsBackToAPlainItem) {
  auto& factory = DsSourceItemFactory::defaultSourceItemFactory();
  auto oldImage = factory.setItemMaker(DsSourceItemFactory::kImageKind,
                                       [](const std::string& p) { return DsSourceItem::make<CountingItem>(p); });
  // A movie item that cannot be made gives a plain item.
  auto oldMovie = factory.setItemMaker(DsSourceItemFactory::kMovieKind, [](const std::string&) { return nullptr; });
  EXPECT_NE(dynamic_cast<CountingItem*>(factory.createSourceItem(lib("scan.pcx")).get()), nullptr);
  auto movie = factory.createSourceItem(lib("clip.mp3"));
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(typeid(*movie), typeid(DsSourceItem));
  EXPECT_EQ(typeid(*factory.createSourceItem(lib("notes.xml"))), typeid(DsSourceItem));
  // The library database gets the same items and empty stacks.
  EXPECT_NE(std::dynamic_pointer_cast<CountingItem>(factory.createSourceItemWithPath(lib("x.png"))), nullptr);
  EXPECT_TRUE(factory.createStackItem()->isStack());
  factory.setItemMaker(DsSourceItemFactory::kImageKind, oldImage);
  factory.setItemMaker(DsSourceItemFactory::kMovieKind, oldMovie);
}

TEST_F(DsSourceItemTest, FilterMatchesTheFormatAndTheSearchTextIgnoringCase) {
  struct Case {
    const char* name;
    std::vector<int> fmts;
    std::optional<std::string> search;
    bool hidden;
  } cases[] = {
      {"Tax2009.JPG", {1}, "Tax", false},  {"tax.jpg", {1}, "Tax", false},   {"holiday.jpg", {1}, "Tax", true},
      {"Tax.png", {1}, "Tax", true},       {"Tax.png", {1, 2}, "Tax", false}, {"holiday.jpg", {1}, "", false},
      {"holiday.jpg", {1}, std::nullopt, false}, {"holiday.jpg", {}, std::nullopt, true},
      {"data.zip", {11}, std::nullopt, false},   {"data.zip", {1, 2, 3}, std::nullopt, true},
      {"Überweisung.pdf", {5}, "über", false},   {"ΣΧΕΔΙΟ.pdf", {5}, "σχέ", true},
      {"ΣΧΕΔΙΟ.pdf", {5}, "σχε", false},
  };
  for (const auto& c : cases) {
    auto item = DsSourceItem::make(lib(c.name));
    item->filteWithFmts(c.fmts, c.search);
    EXPECT_EQ(item->isHidden(), c.hidden) << c.name << " / " << c.search.value_or("(none)");
  }
}

TEST_F(DsSourceItemTest, AHiddenItemIsNeverSelected) {
  auto item = DsSourceItem::make(lib("a.jpg"));
  item->setSelected(true);
  EXPECT_TRUE(item->isSelected());
  item->filteWithFmts({2}, std::nullopt);
  EXPECT_FALSE(item->isSelected());
  item->filteWithFmts({1}, std::nullopt);
  EXPECT_TRUE(item->isSelected());
}

TEST_F(DsSourceItemTest, SetPathRenewsTheNames) {
  auto item = DsSourceItem::make(lib("a.pdf"));
  item->setName("custom");
  item->setPath(lib("a.pdf"));  // the same path changes nothing
  EXPECT_EQ(item->name(), "custom");
  item->setPath(lib("sub/b.pdf"));
  EXPECT_EQ(item->name(), "b.pdf");
  EXPECT_EQ(item->displayName(), "b.pdf");
}

TEST_F(DsSourceItemTest, CopyIntoTheSameFolderMakesAUniqueNameAndKeepsTheClass) {
  std::string report = file("report.pdf", 300);
  auto item = DsSourceItem::make<CountingItem>(report);
  auto copy = item->copy(sandbox.path("lib"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->path(), lib("report_1.pdf"));
  EXPECT_NE(dynamic_cast<CountingItem*>(copy.get()), nullptr);
  EXPECT_EQ(copy->size(), 0);  // not parsed yet
  EXPECT_EQ(readAll(lib("report_1.pdf")), std::string(300, 'x'));
  EXPECT_EQ(item->path(), report);

  fs::create_directories(lib("other"));
  auto there = item->copy(lib("other"));
  ASSERT_NE(there, nullptr);
  EXPECT_EQ(there->path(), lib("other/report.pdf"));
  EXPECT_EQ(item->copy(lib("missing")), nullptr);
}

TEST_F(DsSourceItemTest, CutMovesTheFileButNotIntoItsOwnFolder) {
  std::string a = file("a.pdf");
  auto item = DsSourceItem::make(a);
  EXPECT_EQ(item->cut(sandbox.path("lib")), nullptr);
  EXPECT_EQ(item->cut(sandbox.path("lib") + "/"), nullptr);
  EXPECT_TRUE(exists(a));

  fs::create_directories(lib("dest"));
  file("dest/a.pdf", 3);
  auto moved = item->cut(lib("dest"));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->path(), lib("dest/a_1.pdf"));
  EXPECT_FALSE(exists(a));
  EXPECT_EQ(item->path(), a);  // the receiver keeps its old path
  EXPECT_EQ(readAll(lib("dest/a.pdf")), "xxx");
  EXPECT_EQ(moved->cut(lib("missing")), nullptr);
}

TEST_F(DsSourceItemTest, RemoveGoesToTheUndoTrashAndMovesBack) {
  std::string a = file("a.pdf");
  auto item = DsSourceItem::make(a);
  const std::string trash = DsEnvironment::defaultDsEnvironment().ds9TrashFolder();
  ASSERT_TRUE(item->removeContent());
  EXPECT_FALSE(exists(a));
  EXPECT_TRUE(exists(trash + "/a.pdf"));
  EXPECT_EQ(item->path(), a);
  EXPECT_FALSE(item->removeContent());  // already gone
  ASSERT_TRUE(item->moveBackFromPath(trash));
  EXPECT_TRUE(exists(a));
  EXPECT_FALSE(item->moveBackFromPath(trash));
}

TEST_F(DsSourceItemTest, RenameFollowsOnlyOnSuccess) {
  std::string a = file("a.pdf");
  file("taken.pdf");
  auto item = DsSourceItem::make(a);
  item->rename(lib("taken.pdf"));
  EXPECT_EQ(item->path(), a);
  EXPECT_EQ(alerts, std::vector<std::string>{"NoWritePermissionMsgForAction"});
  item->rename(lib("b.pdf"));
  EXPECT_EQ(item->path(), lib("b.pdf"));
  EXPECT_EQ(item->name(), "b.pdf");
  EXPECT_TRUE(exists(lib("b.pdf")));
}

TEST_F(DsSourceItemTest, ThumbnailIsTheIconUntilDroppedWhateverTheSize) {
  auto item = DsSourceItem::make(file("a.zip"));
  item->parseThumbnailWithSize({128, 128});
  DsImagePtr first = item->thumbnail();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width, 256);
  EXPECT_EQ(first->height, 256);
  item->parseThumbnailWithSize({512, 512});
  EXPECT_EQ(item->thumbnail(), first);
  item->emptyThumbnail();
  EXPECT_EQ(item->thumbnail(), nullptr);

  int asked = 0;
  auto old = DsFileServices::setIconProvider([&](const std::string&, DsSize size) {
    ++asked;
    auto image = std::make_shared<DsImage>();
    image->width = static_cast<int>(size.width);
    image->height = static_cast<int>(size.height);
    return image;
  });
  item->parseThumbnailWithSize({64, 64});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(item->thumbnail()->width, 256);
  DsFileServices::setIconProvider(old);
}

TEST_F(DsSourceItemTest, RefreshDropsTheThumbnailOfAChangedFileOnly) {
  std::string a = file("a.txt");
  auto item = DsSourceItem::make<CountingItem>(a);
  // Never parsed: counts as changed, but there is no thumbnail to drop.
  age(a, 100);
  EXPECT_TRUE(item->isContentModify());
  EXPECT_EQ(item->updateWithContent(), item);
  EXPECT_EQ(item->thumbnail(), nullptr);

  item->parseItemInfo();
  item->parseThumbnailWithSize({256, 256});
  EXPECT_FALSE(item->isContentModify());
  EXPECT_EQ(item->updateWithContent(), item);
  EXPECT_NE(item->thumbnail(), nullptr);

  age(a, 50);  // touched: a new modification time
  EXPECT_TRUE(item->isContentModify());
  EXPECT_EQ(item->updateWithContent(), item);
  EXPECT_EQ(item->thumbnail(), nullptr);
  EXPECT_EQ(item->annotationChecks, 0);  // the pool's refresh asks the folder instead

  fs::remove(a);
  EXPECT_FALSE(item->isContentModify());
  EXPECT_EQ(item->updateWithContent(), nullptr);
}

// A picture another program rewrites in place, within the second its facts
// were read in, is still a changed file: by its length, or by its
// modification time below the second.
TEST_F(DsSourceItemTest, ARewriteWithinTheSameSecondDropsTheThumbnail) {
  constexpr long kWholeSecond = 1'700'000'000;
  constexpr long kReadAt = 200'000'000;  // nanoseconds into that second
  struct Case {
    const char* name;
    std::string content;  // written over the file's "abcd"
    long nanoseconds;     // its modification time then, in the same second
    bool changed;
  };
  const Case cases[] = {
      {"same length, later in the second", "wxyz", kReadAt + 1, true},
      {"longer, the same time", "abcdef", kReadAt, true},
      {"shorter, the same time", "ab", kReadAt, true},
      {"the same bytes and time again", "abcd", kReadAt, false},
  };
  for (const Case& c : cases) {
    const std::string a = sandbox.write("rewrite.png", "abcd");
    const auto setTime = [&](long ns) {
      const struct timespec times[2] = {{kWholeSecond, ns}, {kWholeSecond, ns}};
      ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
    };
    setTime(kReadAt);
    auto item = DsSourceItem::make<CountingItem>(a);
    item->parseItemInfo();
    item->parseThumbnailWithSize({256, 256});
    ASSERT_NE(item->thumbnail(), nullptr) << c.name;
    // The desktop cache's thumbnail of the file as it was read; its facts (the
    // second and the length) can pass for the rewritten file's.
    const std::string cached = suite::thumbnails::thumbnailPath(suite::thumbnails::CacheSize::normal,
                                                                suite::thumbnails::fileUri(a));
    fs::create_directories(fs::path(cached).parent_path());
    sandbox.write(cached.substr(sandbox.root().size() + 1), "png");
    sandbox.write("rewrite.png", c.content);
    setTime(c.nanoseconds);
    EXPECT_EQ(item->isContentModify(), c.changed) << c.name;
    EXPECT_EQ(item->updateWithContent(), item) << c.name;
    EXPECT_EQ(item->thumbnail() == nullptr, c.changed) << c.name;
    EXPECT_EQ(fs::exists(cached), !c.changed) << c.name;
  }
}

// A refresh brought by a save comes while a stopped reader still makes the
// item's first thumbnail from the file as it was: the next reader makes it
// again from the file as it is, rather than find the old one in place.
TEST_F(DsSourceItemTest, ARefreshWhileTheFirstThumbnailIsMadeHasItMadeAgain) {
  const std::string a = sandbox.write("lib/a.png", "abcd");
  const std::string saved = "abcdefgh";
  auto item = DsSourceItem::make<ReadingItem>(a);
  std::promise<void> read, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> held{false};
  item->afterRead = [&] {
    if (held.exchange(true)) return;  // only the first reader is held
    read.set_value();
    released.wait();
  };
  item->parseItemInfo();
  std::thread reader([&] { item->parseThumbnailWithSize({256, 256}); });
  read.get_future().wait();
  sandbox.write("lib/a.png", saved);
  EXPECT_EQ(item->updateWithContent(), item);
  release.set_value();
  reader.join();
  // The next reader, as the parser walks an item.
  if (!item->thumbnail()) item->parseItemInfo();
  item->parseThumbnailWithSize({256, 256});
  ASSERT_NE(item->thumbnail(), nullptr);
  EXPECT_EQ(item->thumbnail()->width, static_cast<int>(saved.size())) << "the thumbnail shows the file before its save";
  EXPECT_FALSE(item->isContentModify());
}

TEST_F(DsSourceItemTest, FetchByPath) {
  auto item = DsSourceItem::make(lib("a.pdf"));
  EXPECT_TRUE(item->compareWithPath(lib("a.pdf")));
  EXPECT_EQ(item->fetchItemByPath(lib("a.pdf")), item);
  EXPECT_EQ(item->fetchItemByPath(lib("b.pdf")), nullptr);
}

TEST_F(DsSourceItemTest, ClipboardHoldsTheLastCutOrCopy) {
  auto& clipboard = DsClipboardPool::defaultDsClipboarPool();
  auto a = DsSourceItem::make(lib("a.pdf")), b = DsSourceItem::make(lib("b.pdf")), c = DsSourceItem::make(lib("c.pdf"));
  // A copy in the browser: empty, append, set the flag.
  clipboard.removeDsClipboardPool();
  clipboard.copyArrayToDsClipboardPool({a, b, c});
  clipboard.setNeedDelete(false);
  EXPECT_EQ(clipboard.arrayInDsClipboardPool(), (std::vector<DsSourceItemPtr>{a, b, c}));
  EXPECT_FALSE(clipboard.isDelete());
  clipboard.removeDsClipboardPool();
  clipboard.copyArrayToDsClipboardPool({b});
  EXPECT_EQ(clipboard.arrayInDsClipboardPool(), std::vector<DsSourceItemPtr>{b});
  // A cut, then the paste empties it; the flag stays until the next cut or copy.
  clipboard.removeDsClipboardPool();
  clipboard.copyArrayToDsClipboardPool({a});
  clipboard.setNeedDelete(true);
  clipboard.removeDsClipboardPool();
  EXPECT_TRUE(clipboard.arrayInDsClipboardPool().empty());
  EXPECT_TRUE(clipboard.isDelete());
  clipboard.setNeedDelete(false);
}

// ---- comments ----

TEST_F(DsSourceItemTest, CommentAndNameTogetherMayHave1012Units) {
  // 1000 characters on a 12-character name are written; on 13 they are not.
  std::string twelve = file("twelve_c.pdf"), thirteen = file("thirteen_.pdf");
  const std::string thousand(1000, 'c');
  EXPECT_TRUE(DsFileComment::changeFileSpotlightComment(thousand, twelve));
  EXPECT_FALSE(DsFileComment::changeFileSpotlightComment(thousand, thirteen));
  EXPECT_EQ(DsFileComment::spotlightCommentAtPath(thirteen), "");

  // Counted in UTF-16 units: "Ü.pdf" is 5, "日本" 2, an emoji 2.
  std::string umlaut = file("Ü.pdf");
  std::string text;
  while (suite::files::utf16Length(text) + 12 <= 1007) text += "日本語 é \U0001F4C4 ";
  while (suite::files::utf16Length(text) < 1007) text += "x";
  ASSERT_EQ(suite::files::utf16Length(text), 1007u);
  EXPECT_FALSE(DsFileComment::changeFileSpotlightComment(text + "ß", umlaut));  // 1013
  EXPECT_EQ(DsFileComment::spotlightCommentAtPath(umlaut), "");
  EXPECT_TRUE(DsFileComment::changeFileSpotlightComment(text, umlaut));  // 1012
  EXPECT_EQ(DsFileComment::spotlightCommentAtPath(umlaut), text);
}

TEST_F(DsSourceItemTest, CommentsOfMissingEntriesAndLinks) {
  EXPECT_EQ(DsFileComment::spotlightCommentAtPath(lib("none.pdf")), "");
  EXPECT_FALSE(DsFileComment::changeFileSpotlightComment("x", lib("none.pdf")));

  std::string target = file("target.pdf");
  std::string link = lib("alias.pdf");
  fs::create_symlink(target, link);
  ASSERT_TRUE(DsFileComment::changeFileSpotlightComment("on the link", link));
  EXPECT_EQ(DsFileComment::spotlightCommentAtPath(link), "on the link");
  EXPECT_EQ(DsFileComment::spotlightCommentAtPath(target), "");

  // A link whose target is gone is no entry for the file manager.
  fs::remove(target);
  EXPECT_EQ(DsFileComment::spotlightCommentAtPath(link), "");
  EXPECT_FALSE(DsFileComment::changeFileSpotlightComment("x", link));
}

TEST_F(DsSourceItemTest, RequestFormNamesFoldersAndPackagesApart) {
  fs::create_directories(lib("Folder"));
  fs::create_directories(lib("Deck.key"));
  std::string doc = file("a.pdf");
  const std::string fileForm = DsFileComment::eventFormatWithPath(doc, false);
  EXPECT_NE(fileForm.find("want: type(file)"), std::string::npos);
  EXPECT_EQ(fileForm.find("data: @"), std::string::npos);
  EXPECT_NE(DsFileComment::eventFormatWithPath(lib("Folder"), false).find("want: type(cfol)"), std::string::npos);
  EXPECT_EQ(DsFileComment::eventFormatWithPath(lib("Deck.key"), false), fileForm);
  EXPECT_EQ(DsFileComment::eventFormatWithPath(lib("none"), false), fileForm);
  const std::string folderWrite = DsFileComment::eventFormatWithPath(lib("Folder"), true);
  EXPECT_NE(folderWrite.find("want: type(cfol)"), std::string::npos);
  EXPECT_EQ(folderWrite.substr(folderWrite.size() - 10), "}, data: @");
}
