// The engine over SQLite: declared layouts checked on open, ids never given
// twice, strings cut at a character, finds by value, damaged files refused
// and left as they are.
#include "platform/valentina/Valentina.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

namespace {

struct SmallDb : fbl::VDK_Database {
  struct People : fbl::VDK_Table {
    People() : fbl::VDK_Table("People") {}
    fbl::VDK_String name{"Name", 8, fbl::fIndexed};
    fbl::VDK_Long age{"Age"};
    fbl::VDK_ULong stamp{"Stamp"};
    fbl::VDK_Boolean ok{"OK"};
    fbl::VDK_BLOB data{"Data", 512};
  } people;
};

// The same table with "Age" and "Stamp" swapped.
struct MovedDb : fbl::VDK_Database {
  struct People : fbl::VDK_Table {
    People() : fbl::VDK_Table("People") {}
    fbl::VDK_String name{"Name", 8, fbl::fIndexed};
    fbl::VDK_ULong stamp{"Stamp"};
    fbl::VDK_Long age{"Age"};
    fbl::VDK_Boolean ok{"OK"};
    fbl::VDK_BLOB data{"Data", 512};
  } people;
};

class ValentinaTest : public suite::test::SandboxTest {
 protected:
  std::string main() const { return sandbox.path("DsDatabase"); }
  static fbl::REC_ID add(SmallDb& db, const char16_t* name, std::int32_t age) {
    db.people.SetBlank(fbl::forAdd);
    db.people.name.get_Value(fbl::forAdd)->put_String(name);
    db.people.age.get_Value(fbl::forAdd)->put_Long(age);
    db.people.stamp.get_Value(fbl::forAdd)->put_ULong(0xFFFFFFF0u);
    db.people.ok.get_Value(fbl::forAdd)->put_Boolean(true);
    return db.people.AddRecord();
  }
};

std::string bytesOf(const std::string& path) { return suite::test::readAll(path); }

}  // namespace

TEST_F(ValentinaTest, CreateWritesFourFilesAndValuesComeBackAfterReopening) {
  {
    SmallDb db;
    db.SetLocation(main());
    ASSERT_EQ(db.Create(), fbl::errNone) << db.get_LastMessage();
    for (const char* e : fbl::kCompanionEndings) EXPECT_TRUE(std::filesystem::exists(main() + e)) << e;
    fbl::REC_ID id = add(db, u"Anna", -7);
    ASSERT_NE(id, 0u);
    std::string blob(1 << 20, 'x');
    blob[12345] = 'y';
    ASSERT_TRUE(db.people.GoToRecord(id));
    db.people.data.SetBlank(fbl::forUpdate);
    db.people.data.WriteData(blob.data(), static_cast<std::uint32_t>(blob.size()));
    ASSERT_TRUE(db.people.UpdateRecord(0));
    EXPECT_EQ(db.Flush(), fbl::errNone);
  }
  SmallDb db;
  db.SetLocation(main());
  ASSERT_EQ(db.Open(), fbl::errNone) << db.get_LastMessage();
  auto all = db.people.SelectAllRecords();
  ASSERT_TRUE(all);
  ASSERT_EQ(all->get_Count(), 1u);
  ASSERT_TRUE(db.people.GoToRecord(all->ids()[0]));
  EXPECT_EQ(db.people.name.get_Value()->get_String().utf8(), "Anna");
  EXPECT_EQ(db.people.age.get_Value()->get_Long(), -7);
  EXPECT_EQ(db.people.stamp.get_Value()->get_ULong(), 0xFFFFFFF0u);
  EXPECT_TRUE(db.people.ok.get_Value()->get_Boolean());
  ASSERT_EQ(db.people.data.get_DataSize(), 1u << 20);
  std::string back(1 << 20, '\0');
  EXPECT_EQ(db.people.data.ReadData(back.data(), 1 << 20), 1u << 20);
  EXPECT_EQ(back[12345], 'y');
}

TEST_F(ValentinaTest, IdsAreNeverGivenTwice) {
  SmallDb db;
  db.SetLocation(main());
  ASSERT_EQ(db.Create(), fbl::errNone);
  fbl::REC_ID a = add(db, u"a", 1), b = add(db, u"b", 2);
  ASSERT_TRUE(db.people.DeleteRecord(b));
  EXPECT_FALSE(db.people.get_RecordExists(b));
  EXPECT_FALSE(db.people.GoToRecord(b));
  db.Flush();
  db.Close();
  ASSERT_EQ(db.Open(), fbl::errNone);
  fbl::REC_ID c = add(db, u"c", 3);
  EXPECT_GT(c, b);
  EXPECT_NE(c, a);
}

TEST_F(ValentinaTest, StringsAreCutAtACharacter) {
  struct Case {
    std::u16string put;
    std::u16string back;
  } cases[] = {
      {u"abcdefgh", u"abcdefgh"},
      {u"abcdefghij", u"abcdefgh"},
      {u"日本語の長いメモです", u"日本語の長いメモ"},
      {u"abcdefg\U0001F600", u"abcdefg"},           // a pair across the limit is left out whole
      {u"ab\xD800z", u"ab\xD800z"},                   // a lone surrogate comes back as it went
      {std::u16string(u"a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  SmallDb db;
  db.SetLocation(main());
  ASSERT_EQ(db.Create(), fbl::errNone);
  for (const auto& c : cases) {
    db.people.SetBlank(fbl::forAdd);
    db.people.name.get_Value(fbl::forAdd)->put_Units(c.put);
    fbl::REC_ID id = db.people.AddRecord();
    ASSERT_TRUE(db.people.GoToRecord(id));
    EXPECT_EQ(db.people.name.get_Value()->get_String().units(), c.back);
  }
}

TEST_F(ValentinaTest, FindAnswersEveryRecordOfTheValue) {
  SmallDb db;
  db.SetLocation(main());
  ASSERT_EQ(db.Create(), fbl::errNone);
  fbl::REC_ID a = add(db, u"Anna", 30), b = add(db, u"anna", 30), c = add(db, u"Anna", 31);
  auto key = db.people.name.get_Value()->Clone(true);
  key->put_String(u"Anna");
  auto found = db.people.name.FindValue(*key);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->ids(), (std::vector<fbl::REC_ID>{a, c}));
  auto age = db.people.age.get_Value()->Clone(true);
  age->put_Long(30);
  found = db.people.age.FindValue(*age);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->ids(), (std::vector<fbl::REC_ID>{a, b}));
  age->put_Long(99);
  EXPECT_FALSE(db.people.age.FindValue(*age));
}

TEST_F(ValentinaTest, ReadsAndEmptyUpdatesLeaveTheFileAsItIs) {
  {
    SmallDb db;
    db.SetLocation(main());
    ASSERT_EQ(db.Create(), fbl::errNone);
    add(db, u"x", 1);
  }
  std::string before = bytesOf(main());
  SmallDb db;
  db.SetLocation(main());
  ASSERT_EQ(db.Open(), fbl::errNone);
  auto all = db.people.SelectAllRecords();
  ASSERT_TRUE(db.people.GoToRecord(all->ids()[0]));
  EXPECT_TRUE(db.people.UpdateRecord(0));
  EXPECT_EQ(db.Flush(), fbl::errNone);
  db.Close();
  EXPECT_EQ(bytesOf(main()), before);
}

TEST_F(ValentinaTest, DamagedFilesFailWithTheirCodeAndStayUnchanged) {
  {
    SmallDb db;
    db.SetLocation(main());
    ASSERT_EQ(db.Create(), fbl::errNone);
    add(db, u"x", 1);
  }
  std::string good = bytesOf(main());
  struct Case {
    const char* what;
    std::function<void()> damage;
    fbl::ERR_TYPE code;
  } cases[] = {
      {"cut", [&] { std::ofstream(main(), std::ios::binary | std::ios::trunc) << good.substr(0, 100); },
       fbl::errNotDatabase},
      {"zeroed", [&] { std::ofstream(main(), std::ios::binary | std::ios::trunc) << std::string(good.size(), '\0'); },
       fbl::errNotDatabase},
      {"empty", [&] { std::ofstream(main(), std::ios::binary | std::ios::trunc); }, fbl::errSchemaMismatch},
      {"companion", [&] { std::filesystem::remove(main() + ".ind"); }, fbl::errCompanionMissing},
      {"missing", [&] { std::filesystem::remove(main()); }, fbl::errFileNotFound},
  };
  for (const auto& c : cases) {
    std::ofstream(main(), std::ios::binary | std::ios::trunc) << good;
    for (const char* e : fbl::kCompanionEndings) std::ofstream(main() + e).flush();
    c.damage();
    bool existed = std::filesystem::exists(main());
    std::string damaged = existed ? bytesOf(main()) : "";
    SmallDb db;
    db.SetLocation(main());
    EXPECT_EQ(db.Open(), c.code) << c.what;
    EXPECT_FALSE(db.get_IsOpen());
    EXPECT_FALSE(db.people.GoToRecord(1));
    EXPECT_EQ(db.people.AddRecord(), 0u);
    EXPECT_EQ(std::filesystem::exists(main()), existed) << c.what;
    if (existed) {
      EXPECT_EQ(bytesOf(main()), damaged) << c.what;
    }
  }
}

TEST_F(ValentinaTest, ALayoutThatDiffersFailsTheOpen) {
  {
    MovedDb db;
    db.SetLocation(main());
    ASSERT_EQ(db.Create(), fbl::errNone);
  }
  std::string before = bytesOf(main());
  SmallDb db;
  db.SetLocation(main());
  EXPECT_EQ(db.Open(), fbl::errSchemaMismatch);
  EXPECT_EQ(bytesOf(main()), before);
  EXPECT_EQ(db.Create(), fbl::errFileExists);
  EXPECT_EQ(bytesOf(main()), before);
}
