#include "apps/vistrel/db/VtStampReaderAndWriter.h"
#include "apps/vistrel/db/tests/VtDBTestSupport.h"
#include "platform/plist/Plist.h"

#include <gtest/gtest.h>

namespace {

class VtStampCatalogueTest : public suite::test::SandboxTest {
 protected:
  std::string dir = vtdbtest::settingsFolder(sandbox);
};

TEST_F(VtStampCatalogueTest, EachLanguageListsItsOwnSet) {
  VtDBManager en(dir, false);
  VtStampReaderAndWriter english(en);
  const auto titles = english.createStampTitleNameListFromDB();
  ASSERT_EQ(titles.size(), 26u);
  EXPECT_EQ(titles.front(), "APPROVED");
  const auto nodes = english.createStampAnnotationListFromDB();
  ASSERT_EQ(nodes.size(), 26u);
  EXPECT_EQ(nodes[0].nodeName, "Empty");
  EXPECT_EQ(nodes[0].stampIndex, 42);
  EXPECT_EQ(nodes[0].nodeIcon, "stamp.png");
  EXPECT_EQ(nodes[0].imagePath, dir + "/VtStamps/EnStamps/en00.png");
  EXPECT_FALSE(nodes[0].isJapanese);
  // The text stamps carry their text, font and colour, and some both placeholders.
  int texts = 0, both = 0;
  for (const auto& n : nodes)
    if (n.stampType == 1) {
      ++texts;
      EXPECT_FALSE(n.fontName.empty());
      EXPECT_GT(n.fontSize, 0);
      both += n.textContent.find("%d %t") != std::string::npos;
    }
  EXPECT_GT(texts, 0);
  EXPECT_GT(both, 0);
  VtDBManager jp(dir, true);
  EXPECT_EQ(VtStampReaderAndWriter(jp).createStampTitleNameListFromDB().size(), 42u);
}

TEST_F(VtStampCatalogueTest, CustomNumbersTakeTheFirstGapAndStayWithTheirSet) {
  VtDBManager en(dir, false);
  VtStampReaderAndWriter english(en);
  VtAnnotationTableNode node;
  node.nodeTitleName = "Mine";
  node.imagePath = "/pics/mine.png";
  EXPECT_EQ(english.addNewCustomImageStampInDB(node), 68);
  node.nodeTitleName = "Second";
  EXPECT_EQ(english.addNewCustomImageStampInDB(node), 69);
  en.addCustomImageStamp("Third", 71, "/x.png");
  EXPECT_EQ(english.uniqueStampIndex(), 70);
  english.removeCustomStampWithStampIndex({68, 500});
  EXPECT_EQ(english.uniqueStampIndex(), 68);
  EXPECT_TRUE(english.newAddedStampNameExists("Second"));
  EXPECT_FALSE(english.newAddedStampNameExists("second"));
  // The Japanese set neither lists nor tests it, but its number is taken.
  VtDBManager jpManager(dir, true);
  VtStampReaderAndWriter japanese(jpManager);
  EXPECT_FALSE(japanese.newAddedStampNameExists("Second"));
  EXPECT_EQ(japanese.createStampTitleNameListFromDB().size(), 42u);
  VtAnnotationTableNode text;
  text.nodeTitleName = "Dated";
  text.textContent = "%d %t";
  text.fontName = "Serif";
  text.fontSize = 18.7;
  text.textColor = {1, 0, 0, 1};
  const int index = japanese.addNewCustomTextStampInDB(text);
  EXPECT_EQ(index, 68);
  const auto nodes = japanese.createStampAnnotationListFromDB();
  ASSERT_EQ(nodes.size(), 43u);
  EXPECT_EQ(nodes.back().textContent, "%d %t");
  EXPECT_EQ(nodes.back().fontSize, 18);
  EXPECT_EQ(nodes.back().textColor, (VtColor{1, 0, 0, 1}));
  EXPECT_TRUE(nodes.back().canModified);
  // Updating changes the row in place; a number without a row changes nothing.
  text.stampIndex = index;
  text.nodeTitleName = "Dated 2";
  japanese.updateCustomTextStampInDB(text);
  text.stampIndex = 999;
  japanese.updateCustomTextStampInDB(text);
  EXPECT_EQ(japanese.createStampTitleNameListFromDB().back(), "Dated 2");
  EXPECT_EQ(japanese.uniqueStampIndex(), 70);
}

TEST_F(VtStampCatalogueTest, AFontThatIsNotInstalledGivesNoFont) {
  VtDBManager en(dir, false);
  VtStampReaderAndWriter english(en, [](const std::string&) { return false; });
  for (const auto& n : english.createStampAnnotationListFromDB())
    if (n.stampType == 1) {
      EXPECT_EQ(n.fontName, "");
      EXPECT_EQ(n.fontSize, 0);
    }
}

// Lists that are missing, short or partly mistyped: what is sound is seeded,
// and a file left without stamps is completed once the list is there.
TEST_F(VtStampCatalogueTest, SeedingTakesWhatIsSound) {
  namespace pl = suite::plist;
  const std::string list = dir + "/StampList.plist";
  std::filesystem::remove(list);
  {
    VtDBManager db(dir, false);
    EXPECT_TRUE(db.available());
    EXPECT_TRUE(db.wholeRecIDList().empty());
  }
  pl::Value shipped;
  ASSERT_EQ(pl::readFile(vtdbtest::shippedStampList(), shipped), pl::Status::ok);
  pl::Array entries = *shipped.get<pl::Array>();
  entries.resize(50);
  entries[43] = pl::Value("not a dictionary");
  entries[44].get<pl::Dict>()->set("stampType", pl::Value("one"));
  entries[45].get<pl::Dict>()->erase("stampTitleName");
  entries[46].get<pl::Dict>()->set("canModify", pl::Value("yes"));  // a mistyped detail only
  ASSERT_EQ(pl::writeFile(list, pl::Value(entries)), noErr);
  VtDBManager db(dir, false);
  const auto ids = db.wholeRecIDList();
  ASSERT_EQ(ids.size(), 5u);  // 42, 46, 47, 48, 49
  EXPECT_EQ(db.fieldStampTableStampIndex(ids[0]), 42);
  EXPECT_EQ(db.fieldStampTableStampIndex(ids[1]), 46);
  EXPECT_EQ(db.fieldStampCanModify(ids[1]), 0);
  EXPECT_EQ(db.recordIDWithStampIndex(43), -1);
  // Not a list at all: nothing seeded, nothing broken.
  ASSERT_EQ(pl::writeFile(list, pl::Value(pl::Dict())), noErr);
  EXPECT_EQ(db.initStampsTable(), 0);
}

}  // namespace
