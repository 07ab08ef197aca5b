/*
 * Runs the manager on real files in a sandbox folder and checks its results both through its own
 * readers and through a second, plain SQLite connection, which sees only what has been committed.
 * That raw connection also plants states for the readers to cope with, such as blobs shorter than
 * their count. The fixture supplies the settings folder, and each of its tests opens a manager of
 * its own there. The UTF-16 test needs no file and calls the two conversion functions directly.
 */
#include "apps/vistrel/db/VtDBManager.h"
#include "apps/vistrel/db/tests/VtDBTestSupport.h"
#include "libs/recordlayer/RecordLayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using vtdbtest::RawDB;

namespace {

class VtDBManagerTest : public suite::test::SandboxTest {
 protected:
  // Initialised after the base class, whose sandbox it uses. The folder has to bring a
  // StampList.plist, as several tests count the seeded stamps.
  std::string dir = vtdbtest::settingsFolder(sandbox);
};

// The manager lives in an inner scope, so the raw connection looks at what a finished and closed
// first start leaves on disk.
TEST_F(VtDBManagerTest, NewFileHasTheThreeTablesWithTheirDeclaredColumnsInOrder) {
  { VtDBManager db(dir, false); ASSERT_TRUE(db.available()); }
  RawDB raw(dir + "/VtDataBase.db");
  // The declared types as written in the schema (table_info would show them
  // in SQLite's own spelling).
  auto columns = [&](const char* table) {
    const std::string sql =
        raw.column(std::string("select sql from sqlite_master where type = 'table' and name = '") + table + "'")[0];
    // Takes the text between the first "(" and the last ")" and splits it at commas. This works
    // while no declared type contains a comma itself, as decimal(10,2) would.
    std::string list = sql.substr(sql.find('(') + 1, sql.rfind(')') - sql.find('(') - 1), out, item;
    std::stringstream in(list);
    while (std::getline(in, item, ',')) {
      std::stringstream words(item);
      std::string name, type;
      // Only the first two words of an item are compared; a constraint after the type would go
      // unnoticed.
      words >> name >> type;
      out += name + ":" + type + ",";
    }
    return out;
  };
  // The order counts as well as the names, since an insert without a column list fills columns by
  // position.
  EXPECT_EQ(columns("ObjectTable"),
            "FilePath:QString,FileID:integer,FileIndex:integer,OCRResPath:QString,ModifiedDate:QString,"
            "CreatedDate:QString,Reserved1:integer,Reserved2:integer,Reserved3:QString,Reserved4:QString,");
  EXPECT_EQ(columns("StampTable"),
            "RecID:integer,StampIndex:integer,StampName:QString,StampTitleName:QString,StampImagePath:QString,"
            "CanModify:integer,StampType:integer,StampTextContent:QString,StampTextFontName:QString,"
            "StampTextFontSize:integer,StampTextR:double,StampTextG:double,StampTextB:double,IsJPStamp:integer,"
            "Reserved1:QString,Reserved2:QString,Reserved3:integer,Reserved4:integer,");
  EXPECT_EQ(columns("AnnotationTable"),
            "RecID:integer,FileID:integer,FilePage:integer,AnnoIndex:integer,AnnoType:integer,AnnoX:integer,"
            "AnnoY:integer,AnnoWidth:integer,AnnoHeight:integer,AnnoR:double,AnnoG:double,AnnoB:double,"
            "TextFontName:QString,TextFontSize:integer,TextR:double,TextG:double,TextB:double,AnnoStyle:integer,"
            "AnnoStampType:integer,AnnoStampData:integer,AnnoLinePointCount:integer,AnnoData:blob,"
            "Reserved1:QString,Reserved2:QString,Reserved3:integer,Reserved4:integer,");
  // The 68 seeded stamps: RecID = StampIndex, the Japanese set first, black text.
  EXPECT_EQ(raw.column("select count(*) from StampTable")[0], "68");
  // As the table holds 68 rows in all, a count of 68 here and in the next two checks means that
  // every row qualifies.
  EXPECT_EQ(raw.column("select count(*) from StampTable where RecID = StampIndex")[0], "68");
  // A comparison in SQLite yields 1 or 0, so stamps 0 to 41 must hold 1 and stamps 42 to 67 must
  // hold 0.
  EXPECT_EQ(raw.column("select count(*) from StampTable where IsJPStamp = (StampIndex <= 41)")[0], "68");
  EXPECT_EQ(raw.column("select count(*) from StampTable where StampTextR = 0 and StampTextG = 0 and StampTextB = 0")[0],
            "68");
  // 42 is the first English stamp; its stored picture path starts with the settings folder.
  EXPECT_EQ(raw.column("select StampImagePath from StampTable where StampIndex = 42")[0],
            dir + "/VtStamps/EnStamps/en00.png");
  // Nothing is left uncommitted: another connection may write at once.
  sqlite3_busy_timeout(raw.get(), 0);
  // With no busy wait, a lock left behind by the manager would fail this insert at once.
  EXPECT_EQ(raw.exec("insert into ObjectTable (FileID) values (99)"), SQLITE_OK);
}

TEST_F(VtDBManagerTest, AnotherConnectionReadsAndWritesWhileTheManagerIsOpen) {
  VtDBManager db(dir, false);
  const int32_t id = db.addObjectTableRecord("/a/b.tif", 0, std::nullopt, "c", "m");
  db.addHighLighterAnno(id, 0, 0, kVtAnnoHighlighter, {1, 2, 3, 4}, {1, 0, 0});
  RawDB raw(dir + "/VtDataBase.db");
  // No waiting: a lock still held by the manager shows as a failure instead of a delay.
  sqlite3_busy_timeout(raw.get(), 0);
  EXPECT_EQ(raw.column("select FilePath from ObjectTable")[0], "/a/b.tif");
  EXPECT_EQ(raw.exec("update ObjectTable set OCRResPath = '/r.txt'"), SQLITE_OK);
  // The manager sees the other connection's change at once, so it cannot be answering from a copy
  // made earlier.
  EXPECT_EQ(db.fieldOCRResultPath(id), "/r.txt");
  // A command bracketed by the caller holds the file only until it commits.
  db.beginChanges();
  // On its own this writer would commit when it returns; inside the caller's unit it leaves the
  // commit to the outermost level.
  db.addHighLighterAnno(id, 0, 1, kVtAnnoHighlighter, {1, 2, 3, 4}, {1, 0, 0});
  // The same insert is refused here and accepted below, with only the commit in between.
  EXPECT_NE(raw.exec("insert into ObjectTable (FileID) values (7)"), SQLITE_OK);
  db.commitChanges();
  EXPECT_EQ(raw.exec("insert into ObjectTable (FileID) values (7)"), SQLITE_OK);
}

TEST_F(VtDBManagerTest, TheCallersCurrentConnectionIsHandedBack) {
  sqlite3* mine = qxCreateDataBase(sandbox.path("mine.db").c_str());
  ASSERT_NE(mine, nullptr);
  // Made current before the manager exists, so each check below compares with this very handle.
  qxSetCurrentDataBase(mine);
  {
    VtDBManager db(dir, false);
    EXPECT_EQ(qxGetCurrentDataBase(), mine);
    // One writer here and one reader below, as both have to switch connections and switch back.
    db.addObjectTableRecord("/x", 0, std::nullopt, "c", "m");
    EXPECT_EQ(qxGetCurrentDataBase(), mine);
    // The English set: indexes 42 to 67, which is 68 - 42 = 26 stamps.
    EXPECT_EQ(db.wholeRecIDList().size(), 26u);
    EXPECT_EQ(qxGetCurrentDataBase(), mine);
  }
  // The destructor commits and closes a connection too, and must also leave the caller's one
  // current.
  EXPECT_EQ(qxGetCurrentDataBase(), mine);
  qxCloseDataBase(mine);
}

TEST_F(VtDBManagerTest, KeysFollowTheLargestRowAndRemovingAPageTakesItsAnnotations) {
  VtDBManager db(dir, false);
  const int32_t a = db.addObjectTableRecord("/p/a.tif", 0, std::nullopt, "c", "m");
  const int32_t b = db.addObjectTableRecord("/p/a.tif", 1, std::string("/p/a.txt"), "c", "m");
  // The first row of an empty table gets key 0, the next one the largest key plus 1.
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(db.fileIDInObjectTable("/p/a.tif", 1), b);
  // Path and page index must both match; the path alone finds nothing.
  EXPECT_EQ(db.fileIDInObjectTable("/p/a.tif", 2), -1);
  EXPECT_EQ(db.fieldFileIndex(b), 1);
  EXPECT_EQ(db.fieldOCRResultPath(b), "/p/a.txt");
  EXPECT_EQ(db.fieldOCRResultPath(a), "");
  // Two kinds of annotation go to page b and one to page a, so the removal below must take all of
  // b's and none of a's.
  db.addLineAnno(b, 0, 0, kVtAnnoFreehandLine, {0, 0, 1}, 2, {{1, 1}, {2, 2}});
  db.addTextAnno(b, 0, 0, kVtAnnoText, {0, 0, 10, 10}, {}, {}, {"DejaVu Sans", 12}, "hi");
  db.addTextAnno(a, 0, 0, kVtAnnoText, {0, 0, 10, 10}, {}, {}, {"DejaVu Sans", 12}, "keep");
  db.removeObjectTableRecord(b);
  EXPECT_EQ(db.fieldFileIndex(b), -1);
  // The next page takes the key again, and starts without drawings.
  const int32_t c = db.addObjectTableRecord("/q/other.png", 0, std::nullopt, "c", "m");
  // With b gone the largest key is a's 0, so the new page gets 1, the key b had.
  EXPECT_EQ(c, b);
  // Annotation rows left behind by b would turn up here as drawings of an unrelated page.
  EXPECT_TRUE(db.recordIDListWithFileID(c).empty());
  EXPECT_EQ(db.recordIDListWithFileID(a).size(), 1u);
  db.updateObjectTableRecord(c, std::string("/q/other.txt"), std::nullopt, std::string("2026-01-02 03:04:05 +0000"));
  EXPECT_EQ(db.fieldOCRResultPath(c), "/q/other.txt");
  EXPECT_EQ(db.fieldModifiedDate(c), "2026-01-02 03:04:05 +0000");
}

TEST_F(VtDBManagerTest, LinePointsAreStoredTruncatedWithTheirCount) {
  VtDBManager db(dir, false);
  struct Case {
    std::vector<VtPoint> points;
    std::vector<VtPoint> back;
  };
  // Coordinates are cut toward zero, not rounded or floored: 10.9 becomes 10 and -3.7 becomes -3,
  // not -4.
  const Case cases[] = {
      {{}, {}},
      {{{10.9f, -3.7f}}, {{10, -3}}},
      {{{0, 0}, {100.5f, 200.99f}, {-1.5f, 7}}, {{0, 0}, {100, 200}, {-1, 7}}},
  };
  RawDB raw(dir + "/VtDataBase.db");
  for (const Case& c : cases) {
    const int32_t id = db.addLineAnno(3, 0, 0, kVtAnnoStraightLine, {0.5, 0.25, 1}, 3.9, c.points);
    EXPECT_EQ(db.fieldLineData(id), c.back);
    const std::string where = " from AnnotationTable where RecID = " + std::to_string(id);
    // The stored count is twice the number of points plus one: 1 for an empty line, 3 for one
    // point, 7 for three.
    EXPECT_EQ(raw.column("select AnnoLinePointCount" + where)[0], std::to_string(2 * c.points.size() + 1));
    // The blob has 4 leading bytes and 8 for each point, so three points take 4 + 24 = 28 bytes.
    EXPECT_EQ(raw.column("select length(AnnoData)" + where)[0], std::to_string(4 + 8 * c.points.size()));
    // For a line, the stamp index reader answers the line width.
    EXPECT_EQ(db.fieldAnnoStampIndex(id), 3);  // the width, truncated
    // The table has no alpha column, so colours read back with alpha 1.
    EXPECT_EQ(db.fieldAnnoColor(id), (VtColor{0.5, 0.25, 1, 1}));
  }
  // A missing row must stay distinct from a line without points, which reads as an empty list.
  EXPECT_EQ(db.fieldLineData(999), std::nullopt);
}

TEST_F(VtDBManagerTest, AShortBlobIsReadOnlyAsFarAsItGoes) {
  VtDBManager db(dir, false);
  const int32_t id = db.addLineAnno(3, 0, 0, kVtAnnoFreehandLine, {}, 1, {{1, 2}, {3, 4}});
  RawDB raw(dir + "/VtDataBase.db");
  // A count of 2001 claims (2001 - 1) / 2 = 1000 points, while the blob's 4 + 16 = 20 bytes hold
  // two. The reader has to stop at the end of the blob.
  ASSERT_EQ(raw.exec("update AnnotationTable set AnnoLinePointCount = 2001 where RecID = " + std::to_string(id)),
            SQLITE_OK);
  EXPECT_EQ(db.fieldLineData(id), (std::vector<VtPoint>{{1, 2}, {3, 4}}));
  // Six bytes: the four leading ones and two of the eight a first point needs, so no whole point
  // is left.
  ASSERT_EQ(raw.exec("update AnnotationTable set AnnoData = x'000000000100' where RecID = " + std::to_string(id)),
            SQLITE_OK);
  EXPECT_EQ(db.fieldLineData(id), std::vector<VtPoint>{});
  // A text value instead of a blob, only four bytes long, together with a negative count; neither
  // may lead to a read past the data.
  ASSERT_EQ(raw.exec("update AnnotationTable set AnnoData = 'text', AnnoLinePointCount = -7"), SQLITE_OK);
  EXPECT_EQ(db.fieldLineData(id), std::vector<VtPoint>{});
}

TEST_F(VtDBManagerTest, TextsAndFontsReadBackAsWritten) {
  VtDBManager db(dir, false);
  // The first character becomes a surrogate pair in UTF-16, the two last ones take a single unit
  // each.
  const std::string note = "Memo \xF0\x9F\x93\x8E and \xE6\xBC\xA2\xE5\xAD\x97";  // outside the BMP, and CJK
  const int32_t id =
      db.addTextAnno(1, 0, 0, kVtAnnoStickyNote, {1.9, 2.9, 30.5, 40.5}, {1, 1, 0.5}, {0, 0, 1}, {"Serif", 12.5}, note);
  EXPECT_EQ(db.fieldTextContents(id), note);
  // The size is cut to 12 on reading only; the raw check below finds 12.5 in the file.
  EXPECT_EQ(db.fieldAnnoTextFont(id), (VtFont{"Serif", 12}));
  // Frames lose their fractions: 1.9 reads as 1 and 30.5 as 30.
  EXPECT_EQ(db.filedAnnoRect(id), (VtRect{1, 2, 30, 40}));
  EXPECT_EQ(db.fieldAnnoColor(id), (VtColor{1, 1, 0.5, 1}));
  EXPECT_EQ(db.fieldAnnoTextColor(id), (VtColor{0, 0, 1, 1}));
  RawDB raw(dir + "/VtDataBase.db");
  const std::string where = " from AnnotationTable where RecID = " + std::to_string(id);
  // The column is declared integer, yet SQLite keeps a real with a fraction as it is, so the half
  // point survives.
  EXPECT_EQ(raw.column("select TextFontSize" + where)[0], "12.5");
  // FF FE is the byte-order mark in front of the little-endian text.
  EXPECT_EQ(raw.column("select hex(substr(AnnoData, 1, 2))" + where)[0], "FFFE");
  // A plain text annotation keeps no background colour.
  const int32_t t = db.addTextAnno(1, 0, 1, kVtAnnoText, {}, {1, 1, 1}, {}, {"Serif", 9}, "x");
  EXPECT_EQ(raw.column("select AnnoR from AnnotationTable where RecID = " + std::to_string(t))[0], "NULL");
  EXPECT_EQ(db.fieldTextContents(12345), std::nullopt);
}

TEST_F(VtDBManagerTest, NumberLikeTextsKeepTheirForm) {
  VtDBManager db(dir, false);
  // A column declared QString gets numeric affinity in SQLite, so a plain insert of the text
  // "0012" would store 12 and "1e3" would store 1000. The list mixes such forms with texts that do
  // not convert, such as "/12" and the empty one.
  const char* texts[] = {"0012", "12", "1e3", " 7", "-0", "3.50", "/12", "", "+1"};
  for (const char* t : texts) {
    // Index 200 is used again for each text; the row is told apart by its record id.
    const int32_t rec = db.addCustomImageStamp(t, 200, "/pic.png");
    EXPECT_EQ(db.fieldStampTitleName(rec), t);
    const int32_t file = db.addObjectTableRecord(t, 4, std::string(t), t, t);
    // The lookup meets the same affinity as the insert: it has to find the path by its exact text.
    EXPECT_EQ(db.fileIDInObjectTable(t, 4), file) << t;
    EXPECT_EQ(db.fieldModifiedDate(file), t);
    // AnnoStampData is declared integer, so a number-like text is at risk there as well.
    const int32_t stamp = db.addStampAnno(file, 0, 70, kVtAnnoStamp, {}, 70, 1, std::string(t), std::nullopt, std::nullopt);
    EXPECT_EQ(db.fieldStampData(stamp), t);
    // Takes the page and its stamp annotation away, so the next text starts without page rows.
    db.removeObjectTableRecord(file);
  }
  RawDB raw(dir + "/VtDataBase.db");
  // The texts keep their form although the declared type, with its numeric affinity, is still the
  // one in the schema.
  EXPECT_EQ(raw.column("select type from pragma_table_info('StampTable') where name = 'StampTitleName'")[0], "QString");
}

TEST_F(VtDBManagerTest, StampAnnotationsKeepTheirCatalogueIndex) {
  VtDBManager db(dir, false);
  const int32_t zero = db.addStampAnno(1, 0, 0, kVtAnnoStamp, {5, 6, 7, 8}, 0, 0, std::string("/s.png"), std::nullopt,
                                       std::nullopt);
  // 0 is the number of a real stamp and must not read as missing, which is -1.
  EXPECT_EQ(db.fieldAnnoStampIndex(zero), 0);
  EXPECT_EQ(db.fieldAnnoStampType(zero), 0);
  EXPECT_EQ(db.fieldStampData(zero), "/s.png");
  // The catalogue index travels in the stampStyle argument, here -5; the 1 before the kind is the
  // annotation's own index. Negative values read back as -1, whatever their size.
  const int32_t neg = db.addStampAnno(1, 0, 1, kVtAnnoStamp, {}, -5, -2, std::nullopt, VtFont{"Sans", 20},
                                      VtColor{0.5, 0, 0});
  EXPECT_EQ(db.fieldAnnoStampIndex(neg), -1);
  EXPECT_EQ(db.fieldAnnoStampType(neg), -1);
  EXPECT_EQ(db.fieldAnnoTextFont(neg), (VtFont{"Sans", 20}));
  EXPECT_EQ(db.fieldAnnoTextColor(neg), (VtColor{0.5, 0, 0, 1}));
  // Both stamps are listed in the order they were added.
  EXPECT_EQ(db.recordIDListWithFieldID(1, kVtAnnoStamp), (std::vector<int32_t>{zero, neg}));
  EXPECT_TRUE(db.recordIDListWithFieldID(1, kVtAnnoText).empty());
  db.removeAllAnnotationTableRecords();
  EXPECT_TRUE(db.recordIDListWithFileID(1).empty());
}

// A row kept as it is comes back under another page with every column as
// stored, types included; names that are not the table's own are left out.
TEST_F(VtDBManagerTest, AKeptRowIsWrittenBackWithEveryColumnAsStored) {
  VtDBManager db(dir, false);
  // One row from each kind of writer, and two stamps: one with data but no font or colour, one the
  // other way round. Between them they leave different columns NULL, and "0012" is a text that
  // could turn into a number.
  const int32_t kinds[] = {
      db.addLineAnno(1, 0, 0, kVtAnnoFreehandLine, {0.5, 0.25, 1}, 2, {{1, 1}, {2, 2}}),
      db.addHighLighterAnno(1, 0, 1, kVtAnnoHighlighter, {1, 2, 3, 4}, {1, 1, 0, 0.5}),
      db.addTextAnno(1, 0, 2, kVtAnnoStickyNote, {1, 2, 30, 40}, {1, 1, 0.5}, {0, 0, 1}, {"Serif", 12.5}, "note"),
      db.addStampAnno(1, 0, 3, kVtAnnoStamp, {5, 6, 7, 8}, 70, 0, std::string("0012"), std::nullopt, std::nullopt),
      db.addStampAnno(1, 0, 4, kVtAnnoStamp, {}, 3, 1, std::nullopt, VtFont{"Sans", 20}, VtColor{0.5, 0, 0}),
  };
  RawDB raw(dir + "/VtDataBase.db");
  // Every column but the keys, with its type.
  auto stored = [&](int32_t recID) {
    std::vector<std::string> out;
    for (const std::string& name : raw.column("select name from pragma_table_info('AnnotationTable');")) {
      // These three are given anew for the copy, so they are expected to differ.
      if (name == "RecID" || name == "FileID" || name == "FilePage") continue;
      // typeof and quote together tell the integer 12, the real 12.0 and the text '12' apart,
      // which a comparison of plain values could miss.
      const auto v = raw.column("select typeof(" + name + ") || ':' || quote(" + name +
                                ") from AnnotationTable where RecID = " + std::to_string(recID));
      out.push_back(name + "=" + (v.empty() ? "missing" : v[0]));
    }
    return out;
  };
  for (const int32_t recID : kinds) {
    std::optional<VtDBManager::StoredRow> row = db.annotationRow(recID);
    ASSERT_TRUE(row) << recID;
    row->push_back({"RecID", SQLITE_INTEGER, 999, 0, {}});  // never taken from the row
    // An unknown name has to be dropped without failing the insert, or the whole row would be
    // lost.
    row->push_back({"NoSuchColumn", SQLITE_INTEGER, 1, 0, {}});
    const int32_t copy = db.addAnnotationRow(7, 2, *row);
    ASSERT_GE(copy, 0) << recID;
    // The key comes from the table being written to, not from the 999 smuggled into the row.
    EXPECT_NE(copy, 999);
    EXPECT_EQ(stored(copy), stored(recID)) << recID;
    EXPECT_EQ(raw.column("select FileID || ',' || FilePage from AnnotationTable where RecID = " + std::to_string(copy)),
              std::vector<std::string>{"7,2"});
  }
  // Of the two stamp copies under page row 7, the first is the one written with "0012"; it must
  // still read as that text.
  EXPECT_EQ(db.fieldStampData(db.recordIDListWithFieldID(7, kVtAnnoStamp).front()), "0012");
}

TEST_F(VtDBManagerTest, ADamagedFileIsLeftUntouchedAndTheManagerRunsWithout) {
  const std::string path = dir + "/VtDataBase.db";
  const std::string junk(8192, 'x');
  // These are the first 15 bytes of SQLite's file header, but an "x" stands where the sixteenth, a
  // zero byte, belongs. The file therefore looks like a database only at first sight.
  std::ofstream(path, std::ios::binary) << "SQLite format 3" << junk;
  {
    VtDBManager db(dir, false);
    EXPECT_FALSE(db.available());
    EXPECT_EQ(db.condition(), VtDBManager::Condition::damaged);
    // Calls on an unavailable manager are allowed: the writer answers -1 and the readers answer as
    // for a missing row.
    EXPECT_EQ(db.addObjectTableRecord("/a", 0, std::nullopt, "c", "m"), -1);
    EXPECT_EQ(db.fileIDInObjectTable("/a", 0), -1);
    EXPECT_TRUE(db.wholeRecIDList().empty());
    EXPECT_EQ(db.fieldStampType(0), -1);
    EXPECT_EQ(db.fieldLineData(0), std::nullopt);
  }
  // Compared after the manager has closed, so a write made on opening, in use or on closing would
  // show.
  EXPECT_EQ(suite::test::readAll(path), "SQLite format 3" + junk);
}

TEST_F(VtDBManagerTest, AFileLackingATableOrTheStampsIsCompleted) {
  {
    RawDB created(dir + "/VtDataBase.db");
  }
  {
    sqlite3* raw = nullptr;
    sqlite3_open(( dir + "/VtDataBase.db").c_str(), &raw);
    // ObjectTable with three of its ten columns and one row; the other two tables are absent.
    sqlite3_exec(raw, "create table ObjectTable (FilePath QString, FileID integer, FileIndex integer);"
                      "insert into ObjectTable values ('/kept', 0, 3);", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }
  VtDBManager db(dir, true);
  // The row that was there survives, so completing the file adds to it and does not rebuild it.
  EXPECT_EQ(db.fileIDInObjectTable("/kept", 3), 0);
  // This manager is Japanese, and stamps 0 to 41 make 42.
  EXPECT_EQ(db.wholeRecIDList().size(), 42u);
  // The English stamps are seeded too, and the lookup by index finds them whatever the manager's
  // language.
  EXPECT_EQ(db.recordIDWithStampIndex(67), 67);
}

TEST(VtUTF16, DecodingHonoursTheMarkAndSurvivesBrokenUnits) {
  struct Case {
    std::vector<unsigned char> bytes;
    std::string text;
  };
  // Without a mark the bytes are read as little-endian. A high surrogate followed by "A" gives
  // U+FFFD and keeps the "A". The pair D83D DC0E gives 0x10000 + (0x3D << 10) + 0x0E = 0x1F40E.
  const Case cases[] = {
      {{0xFF, 0xFE, 'A', 0, 'B', 0}, "AB"},
      {{0xFE, 0xFF, 0, 'A', 0, 'B'}, "AB"},
      {{'A', 0, 'B', 0}, "AB"},
      {{0xFF, 0xFE, 'A', 0, 'B'}, "A"},                  // odd last byte
      {{0xFF, 0xFE, 0x3D, 0xD8, 'A', 0}, "\xEF\xBF\xBD" "A"},  // lone high surrogate
      {{0xFF, 0xFE, 0x00, 0xDC}, "\xEF\xBF\xBD"},            // lone low surrogate
      {{0xFF, 0xFE, 0x3D, 0xD8, 0x0E, 0xDC}, "\xF0\x9F\x90\x8E"},
      {{}, ""},
  };
  // For the empty case the length is 0 and the pointer may be null, so it must not be read.
  for (const Case& c : cases) EXPECT_EQ(vtDecodeUTF16(c.bytes.data(), c.bytes.size()), c.text);
  const std::string round = "a\xC3\xA9\xF0\x9F\x90\x8E";
  const auto encoded = vtEncodeUTF16(round);
  // Characters of one, two and four UTF-8 bytes survive the round trip, and the mark added by the
  // encoder does not come back as text.
  EXPECT_EQ(vtDecodeUTF16(encoded.data(), encoded.size()), round);
}

}  // namespace
