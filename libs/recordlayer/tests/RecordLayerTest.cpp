/*
 * Drives the record layer against a real SQLite file in a sandbox, from keys and field reads up to
 * commits, locks and a killed process. The fixture gives each test a fresh database, makes it the
 * current connection that the table calls work on without naming it, and creates the table T. A
 * test that closes this connection for good sets db_ to null, so that the teardown does not close
 * it again. Where the state of the file or its locks matters, a second plain SQLite connection on
 * the same path plays the other program.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdio>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "libs/recordlayer/RecordLayer.h"
#include "tools/testkit/Sandbox.h"

namespace {

using suite::test::SandboxTest;

// A list is released by one call of free, so unique_ptr needs this deleter in place of its default
// delete.
struct FreeList {
  void operator()(qxIdList* l) const { std::free(l); }
};
using List = std::unique_ptr<qxIdList, FreeList>;

// Takes ownership of the list and frees it once the ids are copied, so a layer call can stand
// directly inside an expectation. A null list and an empty one stay apart: null gives {-999}, no
// matches give {}.
std::vector<int32_t> ids(qxIdList* raw) {
  List l(raw);
  if (!l) return {-999};  // "no list" shows as a marker
  return std::vector<int32_t>(l->ids, l->ids + l->count);
}

// The order matters: the row callback test reads Size at index 2 and Ratio at index 3.
const char* kSpecs[] = {"RecID:integer", "FilePath:QString", "Size:integer", "Ratio:double", "Data:blob"};

class RecordLayerTest : public SandboxTest {
 protected:
  void SetUp() override {
    path_ = sandbox.path("layer.db");
    db_ = qxCreateDataBase(path_.c_str());
    ASSERT_NE(db_, nullptr);
    ASSERT_EQ(qxSetCurrentDataBase(db_), 0);
    ASSERT_EQ(qxCreateOneTable("T", kSpecs, 5), 0);
  }
  void TearDown() override {
    if (db_) {
      // Closing commits what is pending and reports a commit that cannot finish, so a test that
      // leaves the file locked by another connection fails here.
      EXPECT_EQ(qxCloseDataBase(db_), 0);
    }
  }
  // Inserts one record and returns its key, or -1 on failure. The text is escaped first because it
  // goes between single quotes in the value list: add("/a", 7) passes ",'/a',7". The leading comma
  // is required, as the key's own value, which the layer chooses, stands before it. Ratio and Data
  // stay NULL, which several tests rely on.
  int add(const std::string& file, int size = 0) {
    char quoted[512];
    getAvailableString(file.c_str(), quoted, sizeof quoted);
    std::string values = ",'" + std::string(quoted) + "'," + std::to_string(size);
    return qxInsertOneRecord("T", "RecID", ",FilePath,Size", values.c_str());
  }
  // Kept so that a test can open the same file through a second connection or reopen it later.
  std::string path_;
  sqlite3* db_ = nullptr;
};

TEST_F(RecordLayerTest, KeysRiseByOneAndTheTopKeyIsReusedAfterItsDelete) {
  EXPECT_EQ(add("/a"), 0);
  EXPECT_EQ(add("/b"), 1);
  EXPECT_EQ(qxBuildOneRecord("T", "RecID"), 2);
  // Without key 2 the top key is 1, so the next insert gets 2 again. Deleting key 0 later leaves
  // the top at 2, so the next key is 3 and the gap at 0 stays.
  EXPECT_EQ(qxDeleteRecord("T", "RecID", 2), 0);
  EXPECT_EQ(add("/c"), 2);
  EXPECT_EQ(qxDeleteRecord("T", "RecID", 0), 0);
  EXPECT_EQ(add("/d"), 3);  // only the top key comes back
  EXPECT_EQ(qxGetRecorcdCount("T"), 3);
  EXPECT_EQ(ids(qxGetAllIDArrayInOneTable("T", "RecID")), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(RecordLayerTest, ColumnSpecsGiveNamesTypesAndTheTwoBlankForm) {
  // One spec for each form: name and type, a leading colon that leaves the column without a type,
  // a bare name, and a third part that is dropped.
  const char* specs[] = {"RecID:integer", ":ModifyDate:QString", "Bare", "Name:text:ignored"};
  ASSERT_EQ(qxCreateOneTable("S", specs, 4), 0);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db_, "select sql from sqlite_master where name = 'S'", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  // SQLite keeps the create statement as it was written, so this pins the exact blanks: two before
  // ModifyDate and one after Bare.
  EXPECT_NE(sql.find("( RecID integer,  ModifyDate, Bare , Name text )"), std::string::npos) << sql;

  // The second look is at what SQLite made of that text. A column without a declared type shows an
  // empty one.
  ASSERT_EQ(sqlite3_prepare_v2(db_, "select name, type from pragma_table_info('S')", -1, &st, nullptr), SQLITE_OK);
  std::vector<std::string> cols;
  while (sqlite3_step(st) == SQLITE_ROW)
    cols.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "/" +
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  sqlite3_finalize(st);
  EXPECT_EQ(cols, (std::vector<std::string>{"RecID/INTEGER", "ModifyDate/", "Bare/", "Name/TEXT"}));

  char name[8], type[8];
  // A name of 15 characters does not fit into 8 bytes, and the call fails instead of handing back
  // a shortened name.
  EXPECT_EQ(GetFieldInfo("LongerThanEight:x", name, sizeof name, type, sizeof type), -1);
}

TEST_F(RecordLayerTest, FieldReadsAndUpdates) {
  int k = add("/x", 7);
  EXPECT_EQ(qxGetValueForInt("T", "Size", "RecID", k), 7);
  EXPECT_EQ(qxGetValueForInt("T", "Size", "RecID", 42), -1) << "missing record";
  EXPECT_EQ(qxUpdateRecordForInt("T", "Size", -1, "RecID", k), 0);
  EXPECT_EQ(qxGetValueForInt("T", "Size", "RecID", k), -1) << "a stored -1 reads the same";
  EXPECT_EQ(qxGetValueForInt("T", "Ratio", "RecID", k), 0) << "NULL reads as 0";
  EXPECT_EQ(qxUpdateRecordForDouble("T", "Ratio", 0.5, "RecID", k), 0);
  EXPECT_DOUBLE_EQ(qxGetValueForDouble("T", "Ratio", "RecID", k), 0.5);
  EXPECT_DOUBLE_EQ(qxGetValueForDouble("T", "Ratio", "RecID", 42), -1.0);
  // The update takes the raw text, with its quote not doubled, unlike the value list of an insert.
  EXPECT_EQ(qxUpdateRecordForString("T", "FilePath", "/l'image", "RecID", k), 0);
  char buf[QX_STRING_BUFFER_SIZE] = {0};
  EXPECT_EQ(qxGetValueForString("T", "FilePath", "RecID", k, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "/l'image");
  // An unknown field must not give 0, since that is what a NULL field reads as.
  EXPECT_NE(qxGetValueForInt("T", "NoSuchField", "RecID", k), 0);
}

TEST_F(RecordLayerTest, StringReadNeverPassesTheBufferAndLeavesItAloneWithoutARow) {
  int k = add(std::string(100, 'z'));
  char buf[16];
  std::memset(buf, '#', sizeof buf);
  // With a size of 8 the text is cut to 7 characters and a terminator, and the result is still 0,
  // so a caller cannot learn of the cut from it.
  EXPECT_EQ(qxGetValueForString("T", "FilePath", "RecID", k, buf, 8), 0);
  EXPECT_EQ(std::string(buf, 7), std::string(7, 'z'));
  EXPECT_EQ(buf[7], '\0');
  EXPECT_EQ(buf[8], '#') << "nothing past the given size";

  std::memset(buf, '#', sizeof buf);
  // A missing record and a NULL field both return 0 and write nothing. A caller that needs to
  // notice them has to fill the buffer beforehand, as done here with '#'.
  EXPECT_EQ(qxGetValueForString("T", "FilePath", "RecID", 99, buf, sizeof buf), 0);
  EXPECT_EQ(qxGetValueForString("T", "Ratio", "RecID", k, buf, sizeof buf), 0);
  EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '#'));
}

// Each row: what is stored, what is asked, and which stored values come back.
struct SearchCase {
  const char* name;
  int matchType;
  const char* text;
  std::vector<const char*> stored;
  std::vector<int> found;  // indexes into stored
};

TEST_F(RecordLayerTest, StringSearchesTakeTheTextLiterally) {
  // The wildcard rows each store a text that an unescaped pattern would also find: scanX1.tif for
  // scan_1, and a5xb for 5%. The case rows show that prefix and contains ignore ASCII case while
  // exact does not.
  const std::vector<SearchCase> cases = {
      {"quote exact", QX_MATCH_EXACT, "l'image", {"l'image", "limage"}, {0}},
      {"quote contains", QX_MATCH_CONTAINS, "'im", {"l'image", "limage"}, {0}},
      {"prefix ignores ASCII case", QX_MATCH_PREFIX, "ab", {"abc", "ABC", "cab"}, {0, 1}},
      {"contains", QX_MATCH_CONTAINS, "ab", {"abc", "ABC", "cab"}, {0, 1, 2}},
      {"exact is case-exact", QX_MATCH_EXACT, "abc", {"abc", "ABC"}, {0}},
      {"underscore is literal", QX_MATCH_PREFIX, "scan_1", {"scan_1.tif", "scanX1.tif"}, {0}},
      {"percent is literal", QX_MATCH_CONTAINS, "5%", {"a5%b", "a5xb", "a5"}, {0}},
      {"backslash is literal", QX_MATCH_CONTAINS, "a\\b", {"xa\\by", "xaby"}, {0}},
      {"injection stays a value", QX_MATCH_EXACT, "x' or '1'='1", {"x' or '1'='1", "other"}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(qxDeleteAllRecords("T"), 0);
    std::vector<int> keys;
    // The keys are taken from the inserts, so the expected indexes of a case do not depend on
    // where the numbering starts after the delete.
    for (auto* s : c.stored) keys.push_back(add(s));
    std::vector<int32_t> want;
    for (int i : c.found) want.push_back(keys[i]);
    EXPECT_EQ(ids(qxSearchAllRecordsInTableForString("T", "FilePath", c.text, "RecID", c.matchType, nullptr)), want);
  }
  // An absent text gives no list at all, which differs from a search that finds nothing.
  EXPECT_EQ(qxSearchAllRecordsInTableForString("T", "FilePath", nullptr, "RecID", 2, nullptr), nullptr);
}

TEST_F(RecordLayerTest, FilterKeepsMatchesOncePerEqualElement) {
  for (int i = 0; i < 5; ++i) add("/f", i);
  // The filter is compared with the field that is returned, here Size. All five rows match the
  // text, and the row of size 3 equals both filter elements, so it comes back twice.
  int32_t f33[] = {3, 3};
  qxIdList filter{2, f33};
  EXPECT_EQ(ids(qxSearchAllRecordsInTableForString("T", "FilePath", "/f", "Size", 2, &filter)),
            (std::vector<int32_t>{3, 3}));
  // The result keeps the order of the rows, not of the filter, so 4 and 1 come back as 1 and 4.
  // The 9 matches no row and adds nothing.
  int32_t f[] = {4, 1, 9};
  qxIdList filter2{3, f};
  // A search without matches gives an empty list, not null.
  EXPECT_EQ(ids(qxSearchAllRecordsInTableForInt("T", "FilePath", 0, "Size", nullptr)), std::vector<int32_t>{});
  EXPECT_EQ(ids(qxSearchAllRecordsBetweenRange("T", "Size", "1", "4", "Size", &filter2)), (std::vector<int32_t>{1, 4}));
  // Both bounds belong to the range: 1 and 3 are found along with 2.
  EXPECT_EQ(ids(qxSearchAllRecordsBetweenRange("T", "Size", "1", "3", "RecID", nullptr)),
            (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(RecordLayerTest, NumberAndMultiConditionSearches) {
  add("/a/one", 1);
  add("/b/two", 2);
  add("/a/three", 2);
  qxUpdateRecordForDouble("T", "Ratio", 1.5, "RecID", 1);
  EXPECT_EQ(ids(qxSearchAllRecordsInTableForInt("T", "Size", 2, "RecID", nullptr)), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(ids(qxSearchAllRecordsInTableForDouble("T", "Ratio", 1.5, "RecID", nullptr)), (std::vector<int32_t>{1}));

  // The last argument chooses how conditions join: 1 wants all of them, 0 any. Records 1 and 2
  // both have size 2, so all leaves record 2 and any gives both.
  const char* both[] = {"Size:2", "RecID:2"};
  EXPECT_EQ(ids(qxSearchAllRecordsForMultiConditionForNumber("T", "RecID", both, 2, 1)), (std::vector<int32_t>{2}));
  EXPECT_EQ(ids(qxSearchAllRecordsForMultiConditionForNumber("T", "RecID", both, 2, 0)), (std::vector<int32_t>{1, 2}));
  // A condition whose value is not wholly a number finds nothing and yields an empty list. A call
  // with no conditions yields null instead.
  const char* notNumber[] = {"Size:2 or 1=1"};
  EXPECT_EQ(ids(qxSearchAllRecordsForMultiConditionForNumber("T", "RecID", notNumber, 1, 1)), std::vector<int32_t>{});
  EXPECT_EQ(qxSearchAllRecordsForMultiConditionForNumber("T", "RecID", both, 0, 1), nullptr);

  // Text conditions match anywhere in the field: "/a/one" and "/a/three" contain both parts, while
  // "/b/two" has neither.
  const char* like[] = {"FilePath:/a/", "FilePath:e"};
  EXPECT_EQ(ids(qxSearchAllRecordsForMultiCondition("T", "RecID", like, 2, 1)), (std::vector<int32_t>{0, 2}));
  const char* either[] = {"FilePath:two", "FilePath:three"};
  EXPECT_EQ(ids(qxSearchAllRecordsForMultiCondition("T", "RecID", either, 2, 0)), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(qxSearchAllRecordsForMultiCondition("T", "RecID", nullptr, 1, 0), nullptr);
}

TEST_F(RecordLayerTest, RowCallbackSeesEveryColumn) {
  add("/cb", 5);
  add("/cb", 6);
  add("/other", 7);
  struct Seen {
    std::vector<std::string> sizes;
    std::string firstName;
    int columns = 0;
  } seen;
  // The lambda captures nothing, so that it converts to a plain function pointer. Its results
  // travel through the context pointer instead.
  auto cb = [](void* ctx, int n, char** values, char** names) -> int {
    auto* s = static_cast<Seen*>(ctx);
    s->columns = n;
    s->firstName = names[0];
    s->sizes.push_back(values[2]);
    EXPECT_EQ(values[3], nullptr);  // NULL stays NULL
    return 0;
  };
  EXPECT_EQ(qxSearchRecordInTable("T", "FilePath", "/cb", cb, &seen), 0);
  EXPECT_EQ(seen.columns, 5);
  EXPECT_EQ(seen.firstName, "RecID");
  EXPECT_EQ(seen.sizes, (std::vector<std::string>{"5", "6"}));
  auto stop = [](void*, int, char**, char**) -> int { return 1; };
  // A nonzero return from the callback ends the search, which the caller sees as SQLITE_ABORT.
  EXPECT_EQ(qxSearchRecordInTable("T", "FilePath", "/cb", stop, nullptr), SQLITE_ABORT);
}

TEST_F(RecordLayerTest, ValueTextIsParsedAndNeverRunAsSql) {
  // The caller's quoted literals are read as values and bound.
  int k = qxInsertOneRecord("T", "RecID", ",FilePath,Size,Ratio", ",'it''s; drop table T; --',-12,2.5");
  ASSERT_EQ(k, 0);
  char buf[64] = {0};
  qxGetValueForString("T", "FilePath", "RecID", k, buf, sizeof buf);
  // The doubled quote has become one, and the semicolons and the statement after it are just part
  // of the stored text.
  EXPECT_STREQ(buf, "it's; drop table T; --");
  EXPECT_EQ(qxGetValueForInt("T", "Size", "RecID", k), -12);
  EXPECT_DOUBLE_EQ(qxGetValueForDouble("T", "Ratio", "RecID", k), 2.5);
  // NULL is accepted in either case and without quotes.
  EXPECT_EQ(qxInsertOneRecord("T", "RecID", ",FilePath,Size", ",NULL,null"), 1);
  // Two texts with doubled quotes in one list keep their own values.
  int two = qxInsertOneRecord("T", "RecID", ",FilePath,Data", ", 'a''b' , 'c''''d'");
  ASSERT_EQ(two, 2);
  qxGetValueForString("T", "FilePath", "RecID", two, buf, sizeof buf);
  EXPECT_STREQ(buf, "a'b");
  char data[16] = {0};
  qxGetValueForString("T", "Data", "RecID", two, data, sizeof data);
  // Each pair of quotes stands for one, so the four in the literal give two. The blanks around the
  // literals are not part of the values.
  EXPECT_STREQ(data, "c''d");

  // Anything that is not a list of literals, or names that are not plain, is refused.
  const char* badValues[] = {",'open", ",1); drop table T; --", ",1,2", ",abs(1)", "1"};
  // In order: a quote left open, text after a value, two values for one column, a function call,
  // and a list without its leading comma.
  for (auto* v : badValues) EXPECT_EQ(qxInsertOneRecord("T", "RecID", ",Size", v), -1) << v;
  EXPECT_EQ(qxInsertOneRecord("T", "RecID", ",Size) values (1); --", ",1"), -1);
  EXPECT_EQ(qxInsertOneRecord("T; drop table T", "RecID", "", ""), -1);
  EXPECT_EQ(qxGetValueForInt("T", "Size from T; --", "RecID", 0), -1);
  EXPECT_NE(qxUpdateRecordForInt("T", "Size = 1 --", 3, "RecID", 0), 0);
  EXPECT_EQ(ids(qxGetAllIDArrayInOneTable("T", "RecID; drop table T")), std::vector<int32_t>{});
  // These are the three inserts that succeeded, so no refused call left a row or dropped the
  // table.
  EXPECT_EQ(qxGetRecorcdCount("T"), 3);
}

// A whole record in one call: every field bound as its type says, the key the
// same as the one-field-at-a-time writers allocate, interleaved with them.
TEST_F(RecordLayerTest, ARecordWithAllItsFieldsIsInsertedAtOnceUnderTheLayersKey) {
  ASSERT_EQ(add("/first"), 0);
  const std::string path = "/it's; drop table T; --";
  const unsigned char blob[] = {0, 'x', 255};
  struct Case {
    const char* what;
    std::vector<qxFieldValue> fields;
    std::string filePath, size, ratio, data;  // as SQLite reads them: typeof() then the value
  };
  // QString contains none of the type words SQLite looks for, so FilePath has numeric affinity:
  // the text 0012 is stored as the integer 12, while a path stays text. A text with no bytes and
  // length 0 is an empty text, not NULL. The blob 0, 'x', 255 reads back in hex as 0078FF.
  const Case cases[] = {
      {"every type",
       {{"FilePath", SQLITE_TEXT, 0, 0, path.data(), int32_t(path.size())},
        {"Size", SQLITE_INTEGER, -12, 0, nullptr, 0},
        {"Ratio", SQLITE_FLOAT, 0, 2.5, nullptr, 0},
        {"Data", SQLITE_BLOB, 0, 0, blob, int32_t(sizeof blob)}},
       "text " + path, "integer -12", "real 2.5", "blob 0078FF"},
      {"nulls and an empty text",
       {{"FilePath", SQLITE_TEXT, 0, 0, nullptr, 0}, {"Size", SQLITE_NULL, 0, 0, nullptr, 0}},
       "text ", "null ", "null ", "null "},
      {"a number-like text takes the column's affinity as an update would",
       {{"FilePath", SQLITE_TEXT, 0, 0, "0012", 4}, {"Size", SQLITE_TEXT, 0, 0, "7", 1}},
       "integer 12", "integer 7", "null ", "null "},
      {"no fields", {}, "null ", "null ", "null ", "null "},
  };
  int32_t expected = 1;
  for (const Case& c : cases) {
    const int key = qxInsertRecordWithFields("T", "RecID", c.fields.data(), int(c.fields.size()));
    EXPECT_EQ(key, expected) << c.what;
    // The single writers go on from it.
    EXPECT_EQ(qxBuildOneRecord("T", "RecID"), expected + 1) << c.what;
    // Each case uses two keys, one for the whole record and one for the single writer: 1 and 2,
    // then 3 and 4. After four cases the next key is 9.
    expected += 2;
    // Reads a field as its storage type, a blank and its value, so that NULL ("null ") and an
    // empty text ("text ") stay apart. Blobs go through hex because a zero byte would end the C
    // string. The field name is joined into the SQL since a column name cannot be bound, while the
    // key is bound. "missing" means that no row was read.
    auto read = [&](const char* field) {
      const std::string sql = std::string("select typeof(") + field + "), case typeof(" + field + ") when 'blob' then hex(" +
                              field + ") else " + field + " end from T where RecID = ?;";
      sqlite3_stmt* st = nullptr;
      std::string out = "missing";
      if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(st, 1, key);
        if (sqlite3_step(st) == SQLITE_ROW) {
          const auto* v = sqlite3_column_text(st, 1);
          out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " " +
                (v ? std::string(reinterpret_cast<const char*>(v)) : std::string());
        }
      }
      sqlite3_finalize(st);
      return out;
    };
    EXPECT_EQ(read("FilePath"), c.filePath) << c.what;
    EXPECT_EQ(read("Size"), c.size) << c.what;
    EXPECT_EQ(read("Ratio"), c.ratio) << c.what;
    EXPECT_EQ(read("Data"), c.data) << c.what;
  }
  // Names that are not plain, unknown types and missing bytes insert nothing.
  const int before = qxGetRecorcdCount("T");
  const std::vector<std::vector<qxFieldValue>> refused = {
      {{"Size) values (1); --", SQLITE_INTEGER, 1, 0, nullptr, 0}},
      {{nullptr, SQLITE_INTEGER, 1, 0, nullptr, 0}},
      {{"Size", 9, 1, 0, nullptr, 0}},
      {{"Data", SQLITE_BLOB, 0, 0, nullptr, 3}},
      {{"FilePath", SQLITE_TEXT, 0, 0, "abc", -1}},
      {{"NoSuchColumn", SQLITE_INTEGER, 1, 0, nullptr, 0}},
  };
  for (const auto& fields : refused) EXPECT_EQ(qxInsertRecordWithFields("T", "RecID", fields.data(), 1), -1);
  EXPECT_EQ(qxInsertRecordWithFields("T; drop table T", "RecID", nullptr, 0), -1);
  // A count of two without an array is refused, whereas the case with no fields above inserts a
  // record holding just its key.
  EXPECT_EQ(qxInsertRecordWithFields("T", "RecID", nullptr, 2), -1);
  EXPECT_EQ(qxGetRecorcdCount("T"), before);
  // After the refusals the keys go on where they were.
  EXPECT_EQ(add("/after"), expected);
}

TEST_F(RecordLayerTest, BlobsRoundTripAndHandedOutBytesStayValid) {
  int k = add("/blob");
  // The zero bytes inside and before the end show that the length is carried along and not found
  // from a terminator.
  const unsigned char bytes[] = {0, 1, 2, 255, 0, 7};
  EXPECT_EQ(qxSetData(bytes, sizeof bytes, "T", "Data", "RecID", k), 0);

  unsigned char* copy = nullptr;
  // The odd starting value proves that the call really writes the length.
  int32_t length = -5;
  EXPECT_EQ(qxGetData1("T", "Data", "RecID", k, &copy, &length), 0);
  ASSERT_EQ(length, 6);
  EXPECT_EQ(std::memcmp(copy, bytes, 6), 0);
  // This read hands out a copy that the caller owns and must free.
  std::free(copy);
  // The pointer now serves as a marker that is never freed; a missing record must return 0 and
  // leave it as it is.
  copy = reinterpret_cast<unsigned char*>(&length);
  EXPECT_EQ(qxGetData1("T", "Data", "RecID", 99, &copy, &length), 0);
  EXPECT_EQ(copy, reinterpret_cast<unsigned char*>(&length)) << "no row leaves the outputs";

  const void* held = nullptr;
  // Unlike the copy above, these bytes are not freed by the caller.
  EXPECT_EQ(qxGetData("T", "Data", "RecID", k, &held), 0);
  // Other layer calls, and a change to the row itself, leave the bytes intact.
  add("/more");
  qxSetData("xyz", 3, "T", "Data", "RecID", k);
  EXPECT_EQ(std::memcmp(held, bytes, 6), 0);

  // The length is given explicitly because the text begins with a zero byte, at which a plain C
  // string would end.
  std::string in = sandbox.write("in.bin", std::string("\0abc\xff", 5));
  std::string out = sandbox.path("out.bin");
  EXPECT_EQ(qxSaveDBFile(in.c_str(), "T", "Data", "RecID", k), 0);
  EXPECT_EQ(qxLoadDBFile("T", "Data", "RecID", k, out.c_str()), 0);
  EXPECT_EQ(suite::test::readAll(out), std::string("\0abc\xff", 5));
  // A source file that does not exist and a target in a missing folder both give -1.
  EXPECT_EQ(qxSaveDBFile(sandbox.path("missing").c_str(), "T", "Data", "RecID", k), -1);
  EXPECT_EQ(qxLoadDBFile("T", "Data", "RecID", k, sandbox.path("no/such/dir/f").c_str()), -1);
}

TEST_F(RecordLayerTest, WithoutACurrentConnectionEverythingFails) {
  ASSERT_EQ(qxCloseDataBase(db_), 0);
  // Tells the teardown that the connection is already closed.
  db_ = nullptr;
  char buf[8] = "keep";
  const void* p = nullptr;
  EXPECT_EQ(qxInsertOneRecord("T", "RecID", "", ""), -1);
  EXPECT_EQ(qxCreateOneTable("U", kSpecs, 1), -1);
  EXPECT_EQ(qxUpdateRecordForInt("T", "Size", 1, "RecID", 0), -1);
  EXPECT_EQ(qxDeleteAllRecords("T"), -1);
  EXPECT_EQ(qxGetValueForInt("T", "Size", "RecID", 0), -1);
  EXPECT_EQ(qxGetValueForString("T", "FilePath", "RecID", 0, buf, sizeof buf), -1);
  // A failed read must leave the caller's buffer as it was.
  EXPECT_STREQ(buf, "keep");
  EXPECT_EQ(qxGetData("T", "Data", "RecID", 0, &p), -1);
  // The count has no error value: no connection looks the same as an empty table. The id lists
  // below can tell the two apart, as they come back null.
  EXPECT_EQ(qxGetRecorcdCount("T"), 0);
  EXPECT_EQ(qxGetAllIDArrayInOneTable("T", "RecID"), nullptr);
  EXPECT_EQ(qxSortRecordInTable("T", "FilePath", 1, nullptr, "RecID"), nullptr);
  EXPECT_EQ(qxSetCurrentDataBase(nullptr), -1);
  EXPECT_EQ(qxCloseDataBase(nullptr), -1);
}

TEST_F(RecordLayerTest, FilesThatCannotBeOpenedGiveNoConnection) {
  std::filesystem::create_directories(sandbox.path("folder.db"));
  EXPECT_EQ(qxCreateDataBase(sandbox.path("folder.db").c_str()), nullptr);
  // SQLite opens a file without reading it, so junk content shows up at the first access. A null
  // result here means that the layer reads the file before it hands out the connection.
  EXPECT_EQ(qxCreateDataBase(sandbox.write("junk.db", std::string(4096, 'j')).c_str()), nullptr);
  EXPECT_EQ(qxCreateDataBase(sandbox.path("no/such/folder/x.db").c_str()), nullptr);
  EXPECT_EQ(qxCreateDataBase(nullptr), nullptr);
  // The current connection is untouched.
  EXPECT_EQ(add("/still"), 0);
}

TEST_F(RecordLayerTest, CommittedWorkIsVisibleToOthersAndSurvivesReopening) {
  // Puts the new table into the file. Without this the other connection could not see T, and its
  // count would be -1 instead of 0.
  ASSERT_EQ(qxCommitDataBase(db_), 0);
  add("/one");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  auto count = [&] {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(other, "select count(*) from T", -1, &st, nullptr);
    // The -1 keeps a query that failed apart from a table without rows.
    int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
  };
  EXPECT_EQ(count(), 0) << "not yet committed";
  EXPECT_EQ(qxCommitDataBase(db_), 0);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(qxCommitDataBase(db_), 0) << "nothing pending is fine";
  add("/two");
  EXPECT_EQ(qxCloseDataBase(db_), 0);
  db_ = nullptr;
  // The second record was never committed explicitly, so its presence shows that closing commits
  // what is pending.
  EXPECT_EQ(count(), 2);
  sqlite3_close(other);
}

// A group of reads holds the file's read lock from its first read to its
// end, and no longer; a change begun inside it is committed as any other.
TEST_F(RecordLayerTest, AReadGroupHoldsOneReadLockUntilItsEnd) {
  const int k = add("/one", 1);
  // Ends the write transaction left by the setup and the insert, so that the other connection can
  // write at all.
  ASSERT_EQ(qxCommitDataBase(db_), 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  // Another program's write: refused at once while the group reads, as the
  // group holds the lock, and taken after it.
  const auto otherWrites = [&] {
    return sqlite3_exec(other, "BEGIN IMMEDIATE; update T set Size = Size + 1; COMMIT;", nullptr, nullptr, nullptr);
  };
  EXPECT_EQ(qxEndReads(db_), SQLITE_MISUSE) << "no group open";
  ASSERT_EQ(qxBeginReads(db_), 0);
  // Two begins need two ends, and the read lock goes with the outer one.
  ASSERT_EQ(qxBeginReads(db_), 0);  // nested
  EXPECT_EQ(qxGetValueForInt("T", "Size", "RecID", k), 1);
  EXPECT_EQ(otherWrites(), SQLITE_BUSY);
  // A writer can begin beside a reader, but its COMMIT needs the readers gone. As sqlite3_exec
  // stops at the statement that fails, the other's transaction is still open here. Without the
  // rollback its next BEGIN would fail for that reason and not for the lock.
  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  EXPECT_EQ(qxEndReads(db_), 0);
  EXPECT_EQ(otherWrites(), SQLITE_BUSY) << "the outer group still reads";
  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  EXPECT_EQ(qxEndReads(db_), 0);
  EXPECT_EQ(otherWrites(), SQLITE_OK);
  // Size went from 1 to 2, so just one of the three attempts took effect.
  EXPECT_EQ(qxGetValueForInt("T", "Size", "RecID", k), 2);

  // A change inside a group: the group's transaction gives way to the write
  // transaction, which the commit ends; the group's end then has nothing to end.
  ASSERT_EQ(qxBeginReads(db_), 0);
  EXPECT_EQ(qxGetValueForInt("T", "Size", "RecID", k), 2);
  EXPECT_EQ(qxUpdateRecordForInt("T", "Size", 7, "RecID", k), 0);
  EXPECT_EQ(qxCommitDataBase(db_), 0);
  EXPECT_EQ(qxEndReads(db_), 0);
  EXPECT_EQ(otherWrites(), SQLITE_OK);
  // The 7 committed inside the group plus the other program's 1.
  EXPECT_EQ(qxGetValueForInt("T", "Size", "RecID", k), 8);

  // Inside a write transaction a group opens none of its own.
  EXPECT_EQ(qxUpdateRecordForInt("T", "Size", 9, "RecID", k), 0);
  ASSERT_EQ(qxBeginReads(db_), 0);
  EXPECT_EQ(qxGetValueForInt("T", "Size", "RecID", k), 9);
  // Ending the group leaves the surrounding write transaction open for the commit that follows.
  EXPECT_EQ(qxEndReads(db_), 0);
  EXPECT_EQ(qxCommitDataBase(db_), 0);
  EXPECT_EQ(otherWrites(), SQLITE_OK);
  // A null connection gives -1, while an end without a begin on a real one gives SQLITE_MISUSE.
  EXPECT_EQ(qxBeginReads(nullptr), -1);
  EXPECT_EQ(qxEndReads(nullptr), -1);
  sqlite3_close(other);
}

TEST_F(RecordLayerTest, AWriterWaitsForAnotherProgramInsteadOfLosingItsCommit) {
  // The setup's transaction has to end first, or the other thread could not get its write lock.
  ASSERT_EQ(qxCommitDataBase(db_), 0);
  std::atomic<bool> holding{false};
  std::thread other([&] {
    sqlite3* o = nullptr;
    sqlite3_open(path_.c_str(), &o);
    sqlite3_exec(o, "BEGIN IMMEDIATE; insert into T (rowid, RecID, FilePath) values (101, 100, '/other');", nullptr,
                 nullptr, nullptr);
    // Set after the insert has taken the write lock. The main thread spins until then, so its own
    // insert really meets a locked file.
    holding = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(o, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(o);
  });
  while (!holding) std::this_thread::yield();
  int k = add("/mine");
  other.join();
  // The key is chosen after the wait. Chosen before it, it would be 0, since the table was still
  // empty then; the other program's record has key 100, so the next is 101.
  EXPECT_EQ(k, 101) << "the insert waited for the other program's row";
  EXPECT_EQ(qxCommitDataBase(db_), 0);
  EXPECT_EQ(qxGetRecorcdCount("T"), 2);
}

TEST_F(RecordLayerTest, ACommitThatCannotFinishKeepsItsChangesPending) {
  ASSERT_EQ(qxCommitDataBase(db_), 0);
  add("/before");
  ASSERT_EQ(qxCommitDataBase(db_), 0);
  sqlite3_busy_timeout(db_, 50);  // the test need not wait the full time-out

  // Another program is in the middle of reading the file.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &reader), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(reader, "select FilePath from T", -1, &st, nullptr), SQLITE_OK);
  // One step without finishing the query keeps its read lock on the file, and that is what blocks
  // the commit below.
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);

  // The insert itself succeeds, as a change can be prepared while another connection reads. The
  // commit is the step that needs the readers gone.
  EXPECT_EQ(add("/pending"), 1);
  EXPECT_EQ(qxCommitDataBase(db_), SQLITE_BUSY);
  EXPECT_EQ(qxCloseDataBase(db_), SQLITE_BUSY) << "not closed, so nothing is rolled back";
  EXPECT_EQ(qxGetRecorcdCount("T"), 2) << "the connection is still current and holds the change";

  // Ending the query drops the read lock, so the same close that failed above can now commit and
  // finish.
  sqlite3_finalize(st);
  sqlite3_close(reader);
  EXPECT_EQ(qxCloseDataBase(db_), 0);
  // Reopening reads the records from the file and not from the old connection. The new connection
  // goes into db_ for the teardown to close, and it must be made current, since a close leaves
  // none.
  db_ = qxCreateDataBase(path_.c_str());
  ASSERT_NE(db_, nullptr);
  qxSetCurrentDataBase(db_);
  EXPECT_EQ(qxGetRecorcdCount("T"), 2);
}

// A change that must land with something else or not at all: a commit
// that could not finish is taken back whole, nothing of it lands later, and
// the keys it used are given again.
TEST_F(RecordLayerTest, ARollbackTakesBackWhatAFailedCommitLeftPending) {
  add("/before");
  ASSERT_EQ(qxCommitDataBase(db_), 0);
  sqlite3_busy_timeout(db_, 50);
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &reader), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(reader, "select FilePath from T", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(add("/pending"), 1);
  ASSERT_EQ(qxCommitDataBase(db_), SQLITE_BUSY);

  // Done while the reader still holds its lock, because taking a change back must not depend on
  // the reader going away.
  EXPECT_EQ(qxRollbackDataBase(db_), 0);
  sqlite3_finalize(st);
  sqlite3_close(reader);
  // With the reader gone a commit could now succeed, so any change that survived the rollback
  // would land here and raise the count to 2.
  EXPECT_EQ(qxCommitDataBase(db_), 0);
  EXPECT_EQ(qxGetRecorcdCount("T"), 1);
  // The top key is 0 again after the rollback, so the next one is 1, as it was for the lost
  // record.
  EXPECT_EQ(add("/after"), 1) << "the taken-back key is given again";
  EXPECT_EQ(qxCommitDataBase(db_), 0);
  EXPECT_EQ(qxRollbackDataBase(db_), 0) << "nothing open: nothing to take back";
  EXPECT_EQ(qxGetRecorcdCount("T"), 2);

  // Inside a unit the unit's own end takes its changes back.
  ASSERT_EQ(qxBeginChanges(db_), 0);
  EXPECT_EQ(qxRollbackDataBase(db_), SQLITE_MISUSE);
  // The refused rollback left the unit open, so its own end still succeeds.
  EXPECT_EQ(qxEndChanges(db_, 0), 0);
  EXPECT_EQ(qxRollbackDataBase(nullptr), -1);
}

// A write past the process's file-size limit fails as SQLite's "disk I/O
// error"; the errno behind it tells the user the file is too big.
TEST_F(RecordLayerTest, TheSystemErrorOfAFailedWriteIsKept) {
  // A database of some size, so that its journal fits under the limit and
  // the database's own growth does not.
  const std::string row(64 * 1024, 'r');
  const qxFieldValue data{"Data", SQLITE_BLOB, 0, 0, row.data(), int32_t(row.size())};
  // Sixteen rows of 64 KiB make the file at least 1 MiB before the limit is set.
  for (int i = 0; i < 16; ++i) ASSERT_GE(qxInsertRecordWithFields("T", "RecID", &data, 1), 0);
  ASSERT_EQ(qxCommitDataBase(db_), 0);
  // Zero means that no system error is known, and a null connection gives the same.
  EXPECT_EQ(qxLastSystemError(db_), 0);
  EXPECT_EQ(qxLastSystemError(nullptr), 0);
  // Runs in the separate process that EXPECT_EXIT starts, because the ignored signal and the
  // lowered limit would otherwise stay in force for the tests after this one.
  const auto child = [&] {
    // By default this signal ends a process that writes past its limit. When it is ignored, the
    // write fails with EFBIG instead, which is the error to be seen.
    std::signal(SIGXFSZ, SIG_IGN);
    // One limit holds for each file the process writes. The database may grow by 4096 bytes, far
    // less than the 512 KiB of the eight new rows.
    const rlim_t size = static_cast<rlim_t>(std::filesystem::file_size(path_)) + 4096;
    const rlimit limit{size, size};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
    for (int i = 0; i < 8; ++i) qxInsertRecordWithFields("T", "RecID", &data, 1);
    const int rc = qxCommitDataBase(db_);
    // SQLite's extended codes keep the primary code in the low byte, hence the mask. The errno is
    // looked at before the rollback, so the check does not depend on what the rollback does to it.
    const bool ok = (rc & 0xff) == SQLITE_IOERR && qxLastSystemError(db_) == EFBIG && qxRollbackDataBase(db_) == 0;
    if (!ok) std::fprintf(stderr, "commit %d, errno %d\n", rc, qxLastSystemError(db_));
    // Leaves at once without running destructors or the teardown, so the child does not clean up
    // the sandbox that the parent still uses.
    std::_Exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(RecordLayerTest, AKilledProgramLosesNothingItCommitted) {
  ASSERT_EQ(qxCloseDataBase(db_), 0);
  db_ = nullptr;
  std::string probePath = sandbox.path("probe.db");
  // The probe has to be a program of its own, since SIGKILL cannot be caught and would end the
  // test run. It commits 25 records and leaves one more pending.
  auto r = suite::test::runProgram(suite::test::buildDir() + "/tests/recordlayer_crashprobe", {probePath, "25"});
  // The probe returns a small exit code when one of its steps fails, so death by this signal shows
  // that it got to the end.
  EXPECT_EQ(r.signal, SIGKILL) << r.err;

  sqlite3* db = qxCreateDataBase(probePath.c_str());
  ASSERT_NE(db, nullptr);
  qxSetCurrentDataBase(db);
  // The probe made 26 inserts with keys 0 to 25, and the last was not committed. The count is
  // therefore 25, the last record has key 24, and key 25 is free again.
  EXPECT_EQ(qxGetRecorcdCount("Probe"), 25);
  char buf[64] = {0};
  qxGetValueForString("Probe", "FilePath", "RecID", 24, buf, sizeof buf);
  EXPECT_STREQ(buf, "/probe/file24");
  EXPECT_EQ(qxInsertOneRecord("Probe", "RecID", "", ""), 25) << "keys go on where the committed ones ended";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "pragma integrity_check", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
  EXPECT_EQ(qxCloseDataBase(db), 0);
}

TEST_F(RecordLayerTest, SwitchingConnectionsKeepsEachOnesRecords) {
  add("/main");
  sqlite3* second = qxCreateDataBase(sandbox.path("second.db").c_str());
  ASSERT_NE(second, nullptr);
  // Commits the first connection's record before another connection becomes current.
  qxCommitDataBase(db_);
  qxSetCurrentDataBase(second);
  ASSERT_EQ(qxCreateOneTable("T", kSpecs, 5), 0);
  // Keys are counted for each database on its own: the second file's T starts at 0 although the
  // first one already holds a record.
  EXPECT_EQ(add("/second"), 0);
  EXPECT_EQ(add("/second2"), 1);
  EXPECT_EQ(qxCloseDataBase(second), 0);
  EXPECT_EQ(qxGetRecorcdCount("T"), 0) << "closing the current connection leaves none";
  // The first connection stayed open all along, so making it current again is enough to reach its
  // one record.
  qxSetCurrentDataBase(db_);
  EXPECT_EQ(qxGetRecorcdCount("T"), 1);
}

}  // namespace
