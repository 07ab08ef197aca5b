// The annotations of a version 8 library in the viewer database after a
// run of the program, read back with the viewer's own manager.
#include "apps/importer/tests/ImportRunSupport.h"

#include "apps/vistrel/db/VtDBManager.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <sys/stat.h>
#include <filesystem>

namespace fs = std::filesystem;
using namespace importtest;

namespace {

// The manager opens its database in this folder; the tests also reach VtDataBase.db, VtStamps and
// StampList.plist through it.
std::string viewerFolder() { return prefs() + "/Dossimo Preferences/Ds9/VistrelSetting"; }

// Every row of the viewer database's three tables, as text.
std::string dump(const std::string& db) {
  // Cells end in '|' and rows in a newline. The queries have no ORDER BY, so equal dumps mean the
  // same values in the same order as SQLite returns them.
  std::string out;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "unreadable";
  for (const char* table : {"ObjectTable", "StampTable", "AnnotationTable"}) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, (std::string("SELECT * FROM ") + table).c_str(), -1, &st, nullptr);
    // When the prepare fails, for example on a missing table, st stays null: the loop is skipped
    // and sqlite3_finalize accepts the null.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        // The blob call comes before the byte count because it may convert the value, such as an
        // integer to its text, and the count must be that of the converted form. NULL and an empty
        // value both give a null pointer and length 0, so they look alike in the dump.
        const void* blob = sqlite3_column_blob(st, c);
        out.append(static_cast<const char*>(blob ? blob : ""), static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
        out += '|';
      }
      out += '\n';
    }
    sqlite3_finalize(st);
  }
  // Each statement is finalized by now; sqlite3_close refuses a connection that still has open
  // statements.
  sqlite3_close(h);
  return out;
}

// One integer column of an annotation row, read straight from the table.
int annotationInt(VtDBManager& m, std::int32_t recID, const char* column) {
  sqlite3_stmt* st = nullptr;
  // A column name cannot be a bound parameter in SQLite, so it is joined into the text; the record
  // id is bound.
  const std::string sql = std::string("SELECT ") + column + " FROM AnnotationTable WHERE RecID = ?";
  if (sqlite3_prepare_v2(m.connection(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return -1;
  sqlite3_bind_int(st, 1, recID);
  // -1 stands for a missing row as well as for a failed prepare, so it must not be a value a test
  // expects.
  const int value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
  sqlite3_finalize(st);
  return value;
}

// A file's modification time as the viewer writes it: "YYYY-MM-DD HH:MM:SS +zzzz".
std::string viewerDate(const std::string& path) {
  struct stat st{};
  // This text cannot equal a date, so a missing file shows up as a readable mismatch.
  if (::stat(path.c_str(), &st) != 0) return "no file";
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  // The text takes 10 + 1 + 8 + 1 + 5 = 25 characters and its terminator, which fits in 40.
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return text;
}

// Fields are assigned one after another, so a key given twice keeps its last value.
QJsonObject a(std::initializer_list<std::pair<const char*, QJsonValue>> fields) {
  QJsonObject o;
  for (auto& [k, v] : fields) o[k] = v;
  return o;
}

}  // namespace

class ImportViewerTest : public importtest::BothMachinesTest {};
IMPORT_TESTS_ON_BOTH_MACHINES(ImportViewerTest);

// Covers text, note, highlighter, free line, straight line and both sorts of picture stamp on one
// page 1,000 pixels high. Library frames are top, left, bottom, right measured downwards; the
// database holds x, y, width, height with y measured up from the page's lower edge.
TEST_P(ImportViewerTest, EveryKindLandsInTheViewerDatabase) {
  const QString text = QString::fromUtf8("日本語の注記 é");
  // Longer than the 255 bytes a counted string can hold, so a cut on the way would show in the
  // size check below.
  const QString note = QString(400, 'n');
  // 65535 is the full value of a 16-bit colour channel and must come back as 1.0.
  const QJsonArray white{65535, 65535, 65535};
  // Points lie flat in the array, x and y in turn, so 50 points make 100 numbers.
  QJsonArray fifty;  // a 50-point free line: (x i, y 10 + i)
  for (int i = 0; i < 50; ++i) {
    fifty.append(i);
    fifty.append(10 + i);
  }
  // The second free line has a single point, {7, 30}. It must still get a row of its own, which
  // the count of two free lines checks.
  QJsonArray annotations{
      a({{"kind", "text"}, {"frame", QJsonArray{10, 20, 40, 120}}, {"text", text}, {"textColor", white}, {"size", 14},
         {"font", 22}}),
      a({{"kind", "note"}, {"frame", QJsonArray{100, 100, 300, 300}}, {"text", note}, {"color", white}}),
      a({{"kind", "highlighter"}, {"frame", QJsonArray{500, 10, 520, 60}}, {"textColor", QJsonArray{65535, 65535, 0}}}),
      a({{"kind", "freehand"}, {"frame", QJsonArray{0, 0, 9, 9}}, {"points", fifty}, {"size", 3}}),
      a({{"kind", "freehand"}, {"frame", QJsonArray{0, 0, 9, 9}}, {"points", QJsonArray{7, 30}}, {"size", 3}}),
      a({{"kind", "line"}, {"frame", QJsonArray{10, 10, 100, 11}}, {"style", 3}, {"size", 2}}),
      a({{"kind", "stamp"}, {"frame", QJsonArray{600, 10, 650, 60}}, {"stamp", "StampJ8"}, {"style", 2}}),
      a({{"kind", "stamp"}, {"frame", QJsonArray{700, 10, 750, 60}}, {"stamp", "Mine"}, {"style", 2}}),
  };
  QJsonObject folder{{"name", "Docs"},
                     {"files", QJsonArray{QJsonObject{{"name", "page.jpg"}, {"kind", "jpeg"}, {"width", 64},
                                                      {"height", 1000}, {"annotations", annotations}}}}};
  // The two stamps differ in "prefab": StampJ8 is to be found by its index among the built-in
  // pictures, while Mine has to be written out as a picture file.
  QJsonArray stamps{QJsonObject{{"name", "StampJ8"}, {"kind", 2}, {"prefab", true},
                                {"picture", QJsonObject{{"width", 16}, {"height", 16}}}},
                    QJsonObject{{"name", "Mine"}, {"kind", 2}, {"picture", QJsonObject{{"width", 20}, {"height", 10}}}}};
  makeLibrary(QJsonObject{{"version", 8}, {"root", "Old"}, {"volumeRecords", true}, {"folders", QJsonArray{folder}},
                          {"stamps", stamps}});
  ImporterRun run = runImporter(sandbox);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  // canonical resolves symbolic links, so that the text matches the path stored in the object
  // table. It throws if the file does not exist.
  const std::string page = fs::canonical(sandbox.home() + "/Old/Docs/page.jpg").string();
  {
    // The block ends this manager's life before the database is dumped and the importer runs
    // again.
    VtDBManager m(viewerFolder(), false);
    ASSERT_TRUE(m.available());
    const std::int32_t file = m.fileIDInObjectTable(page, 0);  // a single page is page 0
    ASSERT_GE(file, 0);
    EXPECT_EQ(m.fieldModifiedDate(file), viewerDate(page));  // the file's own date, not "MM"

    // Each call queries the database anew. The size is asserted before an element is taken, since
    // indexing an empty list would be undefined.
    auto ids = [&](int kind) { return m.recordIDListWithFieldID(file, kind); };
    ASSERT_EQ(ids(kVtAnnoText).size(), 1u);
    const std::int32_t t = ids(kVtAnnoText)[0];
    // The frame {10, 20, 40, 120} gives x = 20, width = 120 - 20 = 100, height = 40 - 10 = 30 and
    // y = 1000 - 40 = 960.
    const VtRect frame = m.filedAnnoRect(t);
    EXPECT_EQ(frame.y, 960);  // top 10, bottom 40 on 1,000 pixels
    EXPECT_EQ(frame.height, 30);
    EXPECT_EQ(frame.x, 20);
    EXPECT_EQ(frame.width, 100);
    // Compared as UTF-8 bytes, so the Japanese and the accented letter must survive the import
    // unchanged.
    EXPECT_EQ(m.fieldTextContents(t).value_or(""), text.toStdString());
    EXPECT_EQ(m.fieldAnnoTextColor(t), (VtColor{1.0, 1.0, 1.0, 1.0}));
    ASSERT_EQ(ids(kVtAnnoStickyNote).size(), 1u);
    EXPECT_EQ(m.fieldTextContents(ids(kVtAnnoStickyNote)[0]).value_or("").size(), 400u);
    EXPECT_EQ(m.fieldAnnoColor(ids(kVtAnnoStickyNote)[0]).red, 1.0);
    EXPECT_EQ(ids(kVtAnnoHighlighter).size(), 1u);
    ASSERT_EQ(ids(kVtAnnoFreehandLine).size(), 2u);
    ASSERT_EQ(ids(kVtAnnoStraightLine).size(), 1u);
    // Per-kind indexes: the two free lines 0 and 1, the one text 0.
    std::vector<int> lineIndexes;
    // Sorted before comparing, because the order in which the record ids come back is not part of
    // the check.
    for (std::int32_t line : ids(kVtAnnoFreehandLine)) lineIndexes.push_back(annotationInt(m, line, "AnnoIndex"));
    std::sort(lineIndexes.begin(), lineIndexes.end());
    EXPECT_EQ(lineIndexes, (std::vector<int>{0, 1}));
    EXPECT_EQ(annotationInt(m, t, "AnnoIndex"), 0);
    // Points flipped: (x i, y 10 + i) on 1,000 pixels -> (i, 990 - i), all 50 of them.
    std::vector<VtPoint> flippedFifty;
    // The first point, y 10, becomes 1000 - 10 = 990; the last, y 59, becomes 941.
    for (int i = 0; i < 50; ++i) flippedFifty.push_back(VtPoint{float(i), float(990 - i)});
    int fiftyLines = 0;
    // The line is recognised by its 50 points and not by its position in the list. The count after
    // the loop is needed: without it the comparison could be skipped unnoticed if no line had 50
    // points.
    for (std::int32_t line : ids(kVtAnnoFreehandLine))
      if (auto points = m.fieldLineData(line); points && points->size() == 50u) {
        ++fiftyLines;
        EXPECT_EQ(*points, flippedFifty);
      }
    EXPECT_EQ(fiftyLines, 1);
    ASSERT_EQ(ids(kVtAnnoStamp).size(), 2u);
    int builtIn = 0, mine = 0;
    for (std::int32_t s : ids(kVtAnnoStamp)) {
      const std::string data = m.fieldStampData(s);
      // Index 42 tells the built-in stamp from the custom one, again without relying on row order.
      // Counting both branches proves that there is one of each.
      if (m.fieldAnnoStampIndex(s) == 42) {
        ++builtIn;
        EXPECT_NE(data.find("/VtStamps/EnStamps/"), std::string::npos) << data;
      } else {
        ++mine;
        // The file bears the stamp's own name, without an extension, and the stored path must lead
        // to a real file.
        EXPECT_EQ(data, viewerFolder() + "/VtStamps/EnStamps/Mine") << data;
        EXPECT_TRUE(fs::is_regular_file(data));
      }
    }
    EXPECT_EQ(builtIn, 1);
    EXPECT_EQ(mine, 1);
  }

  // A second run changes neither the viewer database nor its stamps.
  const std::string before = dump(viewerFolder() + "/VtDataBase.db");
  // Taken after the first run's checks and before the second run, so that the comparison covers
  // exactly what the second run does.
  const Snapshot stampsBefore = snapshot(viewerFolder() + "/VtStamps");
  ImporterRun again = runImporter(sandbox);
  ASSERT_EQ(again.result.exitCode, 0);
  // Comparing whole dumps catches added or lost rows as well as changed values.
  EXPECT_EQ(dump(viewerFolder() + "/VtDataBase.db"), before);
  EXPECT_TRUE(snapshot(viewerFolder() + "/VtStamps") == stampsBefore);
}

TEST_P(ImportViewerTest, AShortStampListLeavesTheStampWithoutAPicture) {
  // The user's stamp list holds 30 entries: index 42 is not among them.
  std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>";
  // The entries have indexes 0 to 29.
  for (int i = 0; i < 30; ++i) list += "<dict><key>stampName</key><string>jp" + std::to_string(i) + ".png</string></dict>";
  list += "</array></plist>\n";
  // The folder and the list must be in place before the importer runs, because the importer is to
  // meet the user's list instead of a fresh one.
  suite::files::makeFolders(viewerFolder(), 0755);
  suite::files::writeFileAtomically(viewerFolder() + "/StampList.plist", list);
  QJsonObject folder{
      {"name", "Docs"},
      {"files", QJsonArray{QJsonObject{{"name", "p.jpg"}, {"kind", "jpeg"}, {"height", 100},
                                       {"annotations", QJsonArray{a({{"kind", "stamp"}, {"frame", QJsonArray{1, 1, 20, 20}},
                                                                     {"stamp", "approval"}, {"style", 2}})}}}}}};
  makeLibrary(QJsonObject{{"version", 8}, {"root", "Old"}, {"volumeRecords", true}, {"folders", QJsonArray{folder}},
                          {"stamps", QJsonArray{QJsonObject{{"name", "approval"}, {"kind", 2}, {"prefab", true}}}}});
  ImporterRun run = runImporter(sandbox);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  VtDBManager m(viewerFolder(), false);
  const std::int32_t file = m.fileIDInObjectTable(fs::canonical(sandbox.home() + "/Old/Docs/p.jpg").string(), 0);
  ASSERT_GE(file, 0);
  const auto stamps = m.recordIDListWithFieldID(file, kVtAnnoStamp);
  ASSERT_EQ(stamps.size(), 1u);  // kept, without a picture path
  EXPECT_EQ(m.fieldStampData(stamps[0]), "");
  // In a list that ends at 29, 42 would point at nothing, so the row has to hold some other index.
  EXPECT_NE(m.fieldAnnoStampIndex(stamps[0]), 42);
}

TEST_P(ImportViewerTest, PagesOfATiffAndATallPage) {
  // Library pages count from 1 and database pages from 0: page 2 here is looked up as page 1
  // below.
  const QJsonArray onPage2{a({{"kind", "highlighter"}, {"page", 2}, {"frame", QJsonArray{10, 10, 40, 50}}}),
                           a({{"kind", "text"}, {"page", 2}, {"frame", QJsonArray{60, 10, 80, 50}}, {"text", "p2"}})};
  // The bottom edge, 32000, still fits a signed 16-bit number, but the page height of 40000 does
  // not.
  const QJsonArray tall{a({{"kind", "highlighter"}, {"frame", QJsonArray{10, 1, 32000, 5}}})};
  QJsonObject folder{
      {"name", "Docs"},
      {"files", QJsonArray{QJsonObject{{"name", "three.tif"}, {"kind", "tiff"}, {"pages", 3}, {"width", 40}, {"height", 200},
                                       {"annotations", onPage2}},
                           QJsonObject{{"name", "tall.png"}, {"kind", "png"}, {"width", 8}, {"height", 40000},
                                       {"annotations", tall}}}}};
  makeLibrary(QJsonObject{{"version", 8}, {"root", "Old"}, {"volumeRecords", true}, {"folders", QJsonArray{folder}}});
  ImporterRun run = runImporter(sandbox);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  VtDBManager m(viewerFolder(), false);
  const std::string tiff = fs::canonical(sandbox.home() + "/Old/Docs/three.tif").string();
  // One object row, for the annotated page 2 (index 1).
  EXPECT_EQ(m.fileIDsInObjectTable(tiff).size(), 1u);
  const std::int32_t page = m.fileIDInObjectTable(tiff, 1);
  ASSERT_GE(page, 0);
  // Both annotations of the page hang on the same object row.
  EXPECT_EQ(m.recordIDListWithFileID(page).size(), 2u);
  const auto texts = m.recordIDListWithFieldID(page, kVtAnnoText);
  ASSERT_EQ(texts.size(), 1u);
  // Flipped with the height of the page, 200, and the frame's bottom, 80, which gives 120.
  EXPECT_EQ(m.filedAnnoRect(texts[0]).y, 200 - 80);

  const std::int32_t png = m.fileIDInObjectTable(fs::canonical(sandbox.home() + "/Old/Docs/tall.png").string(), 0);
  ASSERT_GE(png, 0);
  const auto marks = m.recordIDListWithFieldID(png, kVtAnnoHighlighter);
  ASSERT_EQ(marks.size(), 1u);
  // The frame {10, 1, 32000, 5} gives width 5 - 1 = 4, height 32000 - 10 = 31990 and y = 8000. Had
  // the height been held in a signed 16-bit number, whose limit is 32767, y would come out wrong.
  EXPECT_EQ(m.filedAnnoRect(marks[0]), (VtRect{1, 40000 - 32000, 4, 31990}));  // the 32-bit flip
}

TEST_P(ImportViewerTest, ATextStampFindsTheCustomStampOfItsTitle) {
  suite::files::makeFolders(viewerFolder(), 0755);
  {
    // Fills the database before the import. The manager goes out of scope before the importer
    // opens the same database.
    VtDBManager m(viewerFolder(), false);
    ASSERT_TRUE(m.available());
    // Two stamps are added so that a match by title can be told from taking the first one: "Later"
    // is the second, with index 69.
    m.addCustomTextStamp("Urgent", 68, "URGENT", VtFont{"Sans", 12}, VtColor{1, 0, 0, 1});
    m.addCustomTextStamp("Later", 69, "LATER", VtFont{"Sans", 12}, VtColor{0, 0, 1, 1});
  }
  QJsonArray annotations{a({{"kind", "stamp"}, {"frame", QJsonArray{1, 1, 20, 40}}, {"stamp", "Later"}, {"style", 1},
                            {"text", "LATER"}}),
                         a({{"kind", "stamp"}, {"frame", QJsonArray{30, 1, 50, 40}}, {"stamp", "Nobody"}, {"style", 1},
                            {"text", "X"}})};
  QJsonObject folder{{"name", "Docs"},
                     {"files", QJsonArray{QJsonObject{{"name", "p.jpg"}, {"kind", "jpeg"}, {"height", 100},
                                                      {"annotations", annotations}}}}};
  makeLibrary(QJsonObject{{"version", 8}, {"root", "Old"}, {"volumeRecords", true}, {"folders", QJsonArray{folder}},
                          {"stamps", QJsonArray{QJsonObject{{"name", "Later"}, {"kind", 1}, {"text", "LATER"}},
                                                QJsonObject{{"name", "Nobody"}, {"kind", 1}, {"text", "X"}}}}});
  ImporterRun run = runImporter(sandbox);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  VtDBManager m(viewerFolder(), false);
  const std::int32_t file = m.fileIDInObjectTable(fs::canonical(sandbox.home() + "/Old/Docs/p.jpg").string(), 0);
  ASSERT_GE(file, 0);
  std::vector<std::int32_t> indexes;
  // Only collects the indexes, because the order of the two stamps is left open.
  for (std::int32_t s : m.recordIDListWithFieldID(file, kVtAnnoStamp)) {
    indexes.push_back(m.fieldAnnoStampIndex(s));
    EXPECT_EQ(m.fieldAnnoStampType(s), 1);  // text stamps
  }
  ASSERT_EQ(indexes.size(), 2u);
  // The titled one finds custom stamp 69; the other keeps its old stamp id.
  EXPECT_NE(std::find(indexes.begin(), indexes.end(), 69), indexes.end());
  // The custom stamps added above start at 68, so a count of one means that "Nobody" was not tied
  // to "Urgent" or to another custom stamp.
  EXPECT_EQ(std::count_if(indexes.begin(), indexes.end(), [](std::int32_t i) { return i >= 68; }), 1);
}
