#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using suite::files::exists;

namespace {

// A member that can play, to see what the stack passes on.
class PlayingItem : public DsSourceItem, public DsSourceItemPresent {
 public:
  using DsSourceItem::DsSourceItem;
  void setPresentView(DsPresentView* v) override { view = v; }
  void updateShowRect(DsRect r) override { rect = r; }
  bool isPlaying() const override { return playing; }
  bool canPlay() const override { return true; }
  void play() override { playing = true; }
  void stop() override {
    playing = false;
    ++stops;
  }
  DsPresentView* view = nullptr;
  DsRect rect;
  bool playing = false;
  int stops = 0;
};

class DsStackTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override { DsUtility().DsTrashFolder(); }

  std::string lib(const std::string& rel) const { return sandbox.path("lib/" + rel); }
  // A stack of files made in lib/ (created on disk unless missing is set).
  std::shared_ptr<DsStackSoureItem> stackOf(const std::vector<std::string>& names, bool create = true) {
    auto stack = DsStackSoureItem::make();
    for (const auto& n : names) {
      if (create) sandbox.write("lib/" + n, n);
      stack->addItem(DsSourceItem::make(lib(n)));
    }
    return stack;
  }
  static std::vector<std::string> names(const DsStackSoureItem& stack) {
    std::vector<std::string> out;
    for (auto& m : stack.itemList()) out.push_back(m->name());
    return out;
  }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(DsStackTest, TurningMovesTheMembersUnderTheCurrentIndex) {
  auto stack = stackOf({"a.jpg", "b.jpg", "c.jpg"}, false);
  EXPECT_EQ(stack->name(), "a.jpg");
  stack->parseStackUp();
  EXPECT_EQ(names(*stack), (Names{"c.jpg", "a.jpg", "b.jpg"}));
  EXPECT_EQ(stack->name(), "c.jpg");
  stack->parseStackDown();
  stack->parseStackDown();
  EXPECT_EQ(names(*stack), (Names{"b.jpg", "c.jpg", "a.jpg"}));
  EXPECT_EQ(stack->path(), lib("b.jpg"));
  EXPECT_EQ(stack->currentIndex(), 0);

  auto single = stackOf({"x.jpg"}, false);
  single->parseStackUp();
  EXPECT_EQ(names(*single), Names{"x.jpg"});
  auto empty = DsStackSoureItem::make();
  empty->parseStackDown();
  EXPECT_EQ(empty->path(), "");
  EXPECT_EQ(empty->currentItem(), nullptr);
}

TEST_F(DsStackTest, TheCurrentIndexAlwaysNamesAMember) {
  auto stack = stackOf({"a.jpg", "b.jpg", "c.jpg"}, false);
  stack->setCurrentIndex(2);
  EXPECT_EQ(stack->name(), "c.jpg");
  stack->setCurrentIndex(7);
  EXPECT_EQ(stack->currentIndex(), 2);
  EXPECT_EQ(stack->name(), "c.jpg");
  stack->setCurrentIndex(-3);
  EXPECT_EQ(stack->name(), "a.jpg");
  EXPECT_EQ(stack->itemAtIndex(3), nullptr);
  EXPECT_EQ(stack->itemAtIndex(-1), nullptr);
}

TEST_F(DsStackTest, AccessorsGoToTheCurrentMember) {
  auto stack = stackOf({"a.jpg", "b.jpg"});
  stack->setCurrentIndex(1);
  stack->setComment("memo");
  stack->setAudioFile("/sounds/b.aiff");
  stack->setLevel(3);
  auto b = stack->itemAtIndex(1);
  EXPECT_EQ(b->comment(), "memo");
  EXPECT_EQ(b->audioFile(), "/sounds/b.aiff");
  EXPECT_EQ(stack->itemAtIndex(0)->comment(), "");
  EXPECT_EQ(stack->level(), 3);
  // Parsing reaches every member, so turning shows a member with its thumbnail.
  stack->parseItemInfo();
  stack->parseThumbnailWithSize({256, 256});
  for (auto& m : stack->itemList()) {
    EXPECT_EQ(m->size(), static_cast<double>(std::filesystem::file_size(m->path())));
    EXPECT_NE(m->thumbnail(), nullptr);
  }
  EXPECT_EQ(stack->thumbnail(), b->thumbnail());
  stack->emptyThumbnail();
  EXPECT_EQ(b->thumbnail(), nullptr);
  EXPECT_NE(stack->itemAtIndex(0)->thumbnail(), nullptr);
}

TEST_F(DsStackTest, HiddenWhenAllMembersAreAndSelectedWhenAnyIs) {
  auto stack = stackOf({"a.pdf", "b.jpg"}, false);
  stack->filteWithFmts({1}, std::nullopt);  // JPEG only
  EXPECT_TRUE(stack->itemAtIndex(0)->isHidden());
  EXPECT_FALSE(stack->isHidden());
  stack->filteWithFmts({2}, std::nullopt);
  EXPECT_TRUE(stack->isHidden());
  EXPECT_TRUE(DsStackSoureItem::make()->isHidden());

  stack->filteWithFmts({1, 5}, std::nullopt);
  EXPECT_FALSE(stack->isSelected());
  stack->itemAtIndex(1)->setSelected(true);
  EXPECT_TRUE(stack->isSelected());
  stack->setSelected(false);
  EXPECT_FALSE(stack->isSelected());
}

TEST_F(DsStackTest, RefreshDissolvesAStackWithOneSurvivingMember) {
  auto stack = stackOf({"a.jpg", "b.jpg", "c.jpg"});
  EXPECT_EQ(stack->updateWithContent(), stack);
  fs::remove(lib("a.jpg"));
  EXPECT_EQ(stack->updateWithContent(), stack);
  EXPECT_EQ(names(*stack), (Names{"b.jpg", "c.jpg"}));
  fs::remove(lib("c.jpg"));
  auto left = stack->updateWithContent();
  ASSERT_NE(left, nullptr);
  EXPECT_FALSE(left->isStack());
  EXPECT_EQ(left->path(), lib("b.jpg"));
  fs::remove(lib("b.jpg"));
  EXPECT_EQ(stack->updateWithContent(), nullptr);
}

TEST_F(DsStackTest, RemoveStopsAtTheFirstMemberThatFails) {
  auto stack = stackOf({"a.jpg", "b.jpg", "c.jpg"});
  fs::remove(lib("b.jpg"));
  EXPECT_FALSE(stack->removeContent());
  const std::string trash = DsEnvironment::defaultDsEnvironment().ds9TrashFolder();
  EXPECT_TRUE(exists(trash + "/a.jpg"));
  EXPECT_TRUE(exists(lib("c.jpg")));

  // Moving back: members that cannot come back leave the stack.
  EXPECT_TRUE(stack->moveBackFromPath(trash));
  EXPECT_TRUE(exists(lib("a.jpg")));
  EXPECT_EQ(names(*stack), Names{"a.jpg"});
}

TEST_F(DsStackTest, CopyAndCutMakeNewStacksOfTheMembersThatWent) {
  auto stack = stackOf({"a.jpg", "b.jpg", "c.jpg"});
  fs::remove(lib("b.jpg"));
  fs::create_directories(lib("dest"));
  auto copied = std::dynamic_pointer_cast<DsStackSoureItem>(stack->copy(lib("dest")));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(names(*copied), (Names{"a.jpg", "c.jpg"}));
  EXPECT_EQ(copied->itemAtIndex(0)->path(), lib("dest/a.jpg"));
  EXPECT_EQ(names(*stack).size(), 3u);  // the receiver keeps its members

  fs::create_directories(lib("moved"));
  auto moved = std::dynamic_pointer_cast<DsStackSoureItem>(stack->cut(lib("moved")));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(names(*moved), (Names{"a.jpg", "c.jpg"}));
  EXPECT_FALSE(exists(lib("a.jpg")));
  EXPECT_EQ(stack->itemAtIndex(0)->path(), lib("a.jpg"));

  // Nothing went: nothing is answered.
  EXPECT_EQ(stack->copy(lib("missing")), nullptr);
}

TEST_F(DsStackTest, PlayingIsPassedToTheMembersThatCanPlay) {
  auto stack = DsStackSoureItem::make();
  auto plain = DsSourceItem::make(lib("a.jpg"));
  auto movie = DsSourceItem::make<PlayingItem>(lib("b.mov"));
  stack->addItem(plain);
  stack->addItem(movie);
  EXPECT_FALSE(stack->canPlay());
  stack->play();
  EXPECT_FALSE(movie->playing);
  stack->setCurrentIndex(1);
  EXPECT_TRUE(stack->canPlay());
  stack->play();
  EXPECT_TRUE(stack->isPlaying());
  stack->stop();
  EXPECT_FALSE(movie->playing);
  stack->updateShowRect({1, 2, 3, 4});
  EXPECT_EQ(movie->rect.width, 3);
  // A member that is removed is stopped first.
  stack->play();
  stack->removeItem(movie);
  EXPECT_FALSE(movie->playing);
  EXPECT_EQ(stack->count(), 1u);
}

TEST_F(DsStackTest, TheLibraryDatabaseStoresAndRestoresTheCurrentPage) {
  auto& db = DsDBManager::defaultDBManager();
  db.setItemFactory(DsSourceItemFactory::sharedFactory());
  ASSERT_EQ(db.createDatabase(sandbox.path("db/dataBase.db")), 0);

  auto stack = stackOf({"p1.tif", "p2.tif", "p3.tif"});
  stack->setCurrentIndex(2);
  auto single = DsSourceItem::make(lib("single.pdf"));
  sandbox.write("lib/single.pdf", "x");
  db.writeDataBaseWithItemList({single, stack});

  auto list = db.createItemListWithPath(sandbox.path("lib"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  auto loaded = std::dynamic_pointer_cast<DsStackSoureItem>((*list)[1]);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->currentIndex(), 2);
  EXPECT_EQ(loaded->name(), "p3.tif");
  EXPECT_EQ(std::dynamic_pointer_cast<DsSourceItem>((*list)[0])->path(), lib("single.pdf"));

  db.updateDataBaseWithItemList(*list, sandbox.path("lib"));
  auto again = db.createItemListWithPath(sandbox.path("lib"));
  ASSERT_TRUE(again);
  EXPECT_EQ((*again)[1]->currentIndex(), 2);
  db.closeDataBase();
  db.setItemFactory(nullptr);
}
