/*
 * Checks the Chinese ordering at three levels: the place table, the two compare functions, and a
 * sort of stored text through a real database. The table and compare tests need no database. The
 * last test makes its own in a sandbox and sets it as current before using the layer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "libs/recordlayer/RecordLayer.h"
#include "tools/testkit/Sandbox.h"

namespace {

TEST(PinyinTable, IsAPermutationWithTheFixedPlaces) {
  std::vector<bool> seen(20901, false);
  for (uint16_t place : pinyinsort) {
    // This must stop the test, not just report, because a place of 20901 or more would index past
    // the end of seen on the next line.
    ASSERT_LT(place, 20901);
    ASSERT_FALSE(seen[place]) << place;
    seen[place] = true;
  }
  const struct {
    unsigned codePoint;
    int place;
  } rows[] = {{0x5416, 0},     {0x963F, 1},     {0x554A, 2},     {0x5927, 2457},  {0x4E01, 3020}, {0x6587, 15682},
              {0x5C0F, 16594}, {0x4E00, 17847}, {0x4E2D, 20142}, {0x5B57, 20675}, {0x5497, 20900}};
  // The table is indexed by the distance from U+4E00: 0x5416 is entry 1558 and holds place 0, the
  // lowest, while 0x5497 holds 20900, the highest.
  for (auto& r : rows) EXPECT_EQ(pinyinsort[r.codePoint - 0x4E00], r.place) << std::hex << r.codePoint;
}

std::u16string u(std::initializer_list<char16_t> units) { return std::u16string(units); }

int cmp(const std::u16string& a, const std::u16string& b) {
  // Lengths are passed in bytes, so a string of two UTF-16 units gives 4.
  return pinyin_cmp(nullptr, static_cast<int>(a.size() * 2), a.data(), static_cast<int>(b.size() * 2), b.data());
}

TEST(PinyinCollation, OrdersOfTheCollation) {
  // Each pair: the first sorts strictly before the second.
  const std::vector<std::pair<std::u16string, std::u16string>> before = {
      {u({0x5416}), u({0x963F})}, {u({0x963F}), u({0x554A})},         {u({'a'}), u({0x4E00})},
      {u({'z'}), u({0x5416})},    {u({0x4E2D}), u({0x4E2D, 0x6587})}, {u({0x5927}), u({0x4E01})},  // da before ding
      {u({0x5C0F}), u({0x4E00})},                                                                  // xiao before yi
      {u({0x4E00}), u({0x4E2D})},                                                                  // yi before zhong
      {u({0x5B57}), u({0x5497})}, {u({0x5497}), u({0x9FA5})},         {u({0x9FA5}), u({0xAC00})},
      {u({}), u({'a'})},
  };
  for (auto& [a, b] : before) {
    EXPECT_LT(cmp(a, b), 0);
    EXPECT_GT(cmp(b, a), 0);
    EXPECT_EQ(cmp(a, a), 0);
  }
  // U+9FA5 after every ideograph of the table.
  for (char16_t c = 0x4E00; c <= 0x9FA4; ++c) ASSERT_LT(cmp(u({c}), u({0x9FA5})), 0) << std::hex << int(c);
}

TEST(PinyinCollation, StrncmpHonoursAbsenceEndsAndLimit) {
  const uint16_t a[] = {0x4E2D, 0x6587, 0}, b[] = {0x4E2D, 0x5B57, 0}, c[] = {0x4E2D, 0};
  // An absent text counts as smaller, and two absent ones still give -1, not 0.
  EXPECT_EQ(pinyin_strncmp(nullptr, a, 5), -1);
  EXPECT_EQ(pinyin_strncmp(nullptr, nullptr, 5), -1);
  EXPECT_EQ(pinyin_strncmp(a, nullptr, 5), 1);
  EXPECT_EQ(pinyin_strncmp(a, b, 1), 0) << "the limit stops before the difference";
  // The first units are equal, so the second decide: place 15682 against 20675.
  EXPECT_LT(pinyin_strncmp(a, b, 2), 0) << "wen before zi";
  EXPECT_LT(pinyin_strncmp(c, a, 5), 0) << "a prefix sorts first";
  // The limit of 10 is longer than the text, so the compare has to end at the zero unit.
  EXPECT_EQ(pinyin_strncmp(a, a, 10), 0);
}

class PinyinSortTest : public suite::test::SandboxTest {};

TEST_F(PinyinSortTest, SortThroughTheLayer) {
  sqlite3* db = qxCreateDataBase(sandbox.path("p.db").c_str());
  ASSERT_NE(db, nullptr);
  qxSetCurrentDataBase(db);
  const char* specs[] = {"RecID:integer", "Name:QString"};
  ASSERT_EQ(qxCreateOneTable("P", specs, 2), 0);
  // Stored out of order: 中文 (0), 吖 (1), a (2), 中 (3), 阿 (4), 鿥 (5), 一 (6)
  const char* names[] = {",'中文'", ",'吖'", ",'a'", ",'中'", ",'阿'", ",'\xE9\xBE\xA5'", ",'一'"};
  for (auto* n : names) ASSERT_GE(qxInsertOneRecord("P", "RecID", ",Name", n), 0);
  // U+9FA5 is 0xE9 0xBE 0xA5 in UTF-8.
  auto run = [](int asc, const qxIdList* filter) {
    qxIdList* l = qxSortRecordInTable("P", "Name", asc, filter, "RecID");
    std::vector<int32_t> v(l->ids, l->ids + l->count);
    std::free(l);
    return v;
  };
  // Keys follow the insert order, so 2 is the Latin letter, which precedes the ideographs. Key 3
  // comes before key 0 because it is a prefix of it.
  EXPECT_EQ(run(1, nullptr), (std::vector<int32_t>{2, 1, 4, 6, 3, 0, 5}));
  EXPECT_EQ(run(0, nullptr), (std::vector<int32_t>{5, 0, 3, 6, 4, 1, 2}));
  int32_t f[] = {0, 4};
  qxIdList filter{2, f};
  // The filter picks the records, but the order still comes from the sort: key 4 is first although
  // the filter lists 0 first.
  EXPECT_EQ(run(1, &filter), (std::vector<int32_t>{4, 0}));
  EXPECT_EQ(qxCloseDataBase(db), 0);
}

}  // namespace
