// The viewer's rows carried into a backup database and back: every page,
// every column of every annotation, custom stamps, dates, OCR paths.
#include "apps/dossimo/capture/DsVtBackupController.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "apps/vistrel/db/tests/VtDBTestSupport.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Every annotation row by document path and page, all columns but the keys.
std::vector<std::string> annotationDump(const std::string& dbPath, const std::string& prefix) {
  vtdbtest::RawDB db(dbPath);
  std::vector<std::string> out;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db.get(),
                     "select o.FilePath, o.FileIndex, a.* from AnnotationTable a join ObjectTable o on o.FileID = "
                     "a.FileID order by o.FilePath, o.FileIndex, a.AnnoIndex, a.AnnoType;",
                     -1, &st, nullptr);
  // A statement that failed to prepare leaves st null, and the dump then comes back empty.
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const std::string name = sqlite3_column_name(st, c);
      // The keys are given out anew when rows are restored, so they would differ between two
      // otherwise equal databases.
      if (name == "RecID" || name == "FileID") continue;
      const unsigned char* t = sqlite3_column_text(st, c);
      std::string v = sqlite3_column_type(st, c) == SQLITE_NULL ? "NULL" : std::string(reinterpret_cast<const char*>(t));
      // Column 0 is the document's path. With the prefix "/lib", "/lib/Invoices/scan.tif" becomes
      // "/Invoices/scan.tif", so dumps of trees under different roots can be compared.
      if (c == 0 && v.rfind(prefix, 0) == 0) v = v.substr(prefix.size());
      row += name + "=" + v + ";";
    }
    out.push_back(row);
  }
  sqlite3_finalize(st);
  return out;
}

// One string per object row, its columns joined by '|'. The ifnull matters: in SQL a NULL operand
// would turn the whole joined string into NULL.
std::vector<std::string> objectDump(const std::string& dbPath, const std::string& prefix) {
  vtdbtest::RawDB db(dbPath);
  std::vector<std::string> out;
  for (const std::string& r : db.column("select FilePath || '|' || FileIndex || '|' || ifnull(OCRResPath, 'NULL') || '|' "
                                        "|| ModifiedDate || '|' || CreatedDate from ObjectTable order by FilePath, FileIndex;"))
    out.push_back(r.rfind(prefix, 0) == 0 ? r.substr(prefix.size()) : r);
  return out;
}

class VtBackupTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    settings_ = vtdbtest::settingsFolder(sandbox);
    places_ = {settings_ + "/VtDataBase.db", settings_ + "/VtStamps/JpStamps", settings_ + "/VtStamps/EnStamps"};
    fs::create_directories(places_.enStampFolder);
    picture_ = places_.enStampFolder + "/Mine.png";
    sandbox.write("settings/VtStamps/EnStamps/Mine.png", "picture bytes");
    // The manager is local to SetUp, so it is gone before a test opens the same database through
    // the controller.
    VtDBManager db(settings_, false);
    db.addCustomImageStamp("Mine", 70, picture_);
    db.addCustomTextStamp("Urgent", 71, "URGENT", VtFont{"Sans", 12}, VtColor{1, 0, 0, 1});
    // A three-page TIFF annotated on pages 0 and 2.
    for (int page = 0; page < 3; ++page) {
      const int32_t id = db.addObjectTableRecord("/lib/Invoices/scan.tif", page, std::nullopt,
                                                 "created" + std::to_string(page), "modified" + std::to_string(page));
      // Page 1 keeps an object row without annotations, so a page with nothing drawn on it has to
      // survive the trip too.
      if (page == 1) continue;
      db.addLineAnno(id, page, 0, 1, VtColor{0, 0, 1, 1}, 2, {{1, 2}, {3, 4}, {5, 6}});
      db.addHighLighterAnno(id, page, 1, 3, VtRect{10, 20, 30, 40}, VtColor{1, 1, 0, 0.5});
      db.addStampAnno(id, page, 71, 4, VtRect{5, 5, 50, 20}, 71, 1, std::string("URGENT"), VtFont{"Sans", 12},
                      VtColor{1, 0, 0, 1});
      // Image stamps carry the full path of their picture as data, where the text stamp above
      // carries its words. The backup has to rewrite this path and the restore has to rebuild it.
      db.addStampAnno(id, page, 70, 4, VtRect{6, 6, 60, 30}, 70, 0, picture_, std::nullopt, std::nullopt);
      db.addTextAnno(id, page, 4, 5, VtRect{7, 7, 70, 10}, VtColor{0, 1, 0, 1}, VtColor{0, 0, 0, 1},
                     VtFont{"Serif", 10}, "hello");
      db.addTextAnno(id, page, 5, 6, VtRect{8, 8, 80, 40}, VtColor{1, 1, 0.5, 1}, VtColor{0.2, 0.2, 0.2, 1},
                     VtFont{"Serif", 9}, "sticky");
    }
    // The one row with an OCR path; the others hold NULL, and both must come back as they were.
    db.addObjectTableRecord("/lib/Invoices/b.tif", 0, std::string("/ocr/b.rtf"), "cb", "mb");
    const int32_t c = db.addObjectTableRecord("/lib/Invoices/2009/c.tif", 0, std::nullopt, "cc", "mc");
    db.addHighLighterAnno(c, 0, 0, 3, VtRect{1, 1, 2, 2}, VtColor{0, 1, 1, 1});
    db.addObjectTableRecord("/lib/Other/d.tif", 0, std::nullopt, "cd", "md");
  }
  std::string backupDB() const { return sandbox.path("Inv/DataBase/VtBackup.db"); }
  // Two calls add to the same backup database, so the second must keep what the first wrote.
  // "/lib" is the root cut from the stored paths: "/lib/Invoices/b.tif" is kept as
  // "/Invoices/b.tif".
  void backup() {
    fs::create_directories(sandbox.path("Inv/DataBase"));
    DsVtBackupController vt(places_, false);
    vt.openSrcDBForProcess(0);
    vt.backupVtDBFromFiles({"/lib/Invoices/scan.tif", "/lib/Invoices/b.tif"}, backupDB(), "/lib");
    vt.backupVtDBFromFiles({"/lib/Invoices/2009/c.tif"}, backupDB(), "/lib");
  }
  std::string settings_;
  std::string picture_;
  DsVtBackupController::Places places_;
};

// Dumps the viewer database before the backup, deletes it together with the stamp picture,
// restores, and compares new dumps with the old ones. The dumps must be taken first, as nothing
// else keeps the original rows.
TEST_F(VtBackupTest, EveryPageAndEveryColumnComesBack) {
  const auto annotations = annotationDump(places_.vtDataBaseFile, "/lib");
  const auto objects = objectDump(places_.vtDataBaseFile, "/lib");
  backup();
  {
    // The backup: relative paths, every page, dates exchanged, picture by name beside it.
    vtdbtest::RawDB b(backupDB());
    // Ordering by rowid shows the order of insertion: files as they were listed, and the pages of
    // each in sequence.
    EXPECT_EQ(b.column("select FilePath || ':' || FileIndex || ':' || ModifiedDate from ObjectTable order by rowid;"),
              (std::vector<std::string>{"/Invoices/scan.tif:0:created0", "/Invoices/scan.tif:1:created1",
                                        "/Invoices/scan.tif:2:created2", "/Invoices/b.tif:0:cb",
                                        "/Invoices/2009/c.tif:0:cc"}));
    // The two custom stamps, Mine and Urgent.
    EXPECT_EQ(b.column("select count(*) from StampTable where CanModify = 1;"), std::vector<std::string>{"2"});
    EXPECT_EQ(b.column("select StampImagePath from StampTable where StampIndex = 70;"), std::vector<std::string>{"Mine.png"});
    // The annotations name the picture as the stamp row does, by bare file name, because the full
    // path belongs to the settings folder it came from.
    EXPECT_EQ(b.column("select distinct AnnoStampData from AnnotationTable where AnnoType = 4 and AnnoStampType = 0;"),
              std::vector<std::string>{"Mine.png"});
    // SQLite writes the reals 1, 0 and 0 as "1.0", "0.0" and "0.0", which joined without a
    // separator read 1.00.00.0.
    EXPECT_EQ(b.column("select TextR || TextG || TextB from AnnotationTable where AnnoType = 4 and AnnoStampType = 1 "
                       "limit 1;"),
              std::vector<std::string>{"1.00.00.0"});
    EXPECT_EQ(suite::test::readAll(sandbox.path("Inv/DataBase/Mine.png")), "picture bytes");
  }
  // The viewer database lost: restored into a new one made the viewer's way.
  fs::remove(places_.vtDataBaseFile);
  // With the original picture gone too, the bytes checked further down can only have come from the
  // copy in the backup.
  fs::remove(picture_);
  DsVtBackupController vt(places_, false);
  vt.openSrcDBForProcess(1);
  // The result counts object rows, not annotations or stamps: three pages of scan.tif, b.tif and
  // c.tif.
  EXPECT_EQ(vt.restoreVtDBFromFiles("/lib", backupDB(), "/Invoices"), 5);
  // The checks below read through a second connection while vt is still open, and SQLite shows
  // other connections only committed rows.
  vt.commitDestination();
  // d.tif was never backed up, so its row is taken out of the expected list. The annotation dump
  // needs no such filter, since d.tif has no annotations.
  std::vector<std::string> withoutOther;
  for (const auto& o : objects)
    if (o.rfind("/Other/", 0) != 0) withoutOther.push_back(o);
  EXPECT_EQ(objectDump(places_.vtDataBaseFile, "/lib"), withoutOther);  // dates back, OCR path only where given
  // Equal dumps also mean that the image stamps' data is the full picture path again, not the bare
  // name held in the backup.
  EXPECT_EQ(annotationDump(places_.vtDataBaseFile, "/lib"), annotations);
  EXPECT_EQ(suite::test::readAll(picture_), "picture bytes");
  vtdbtest::RawDB v(places_.vtDataBaseFile);
  EXPECT_EQ(v.column("select StampName from StampTable where StampIndex in (70, 71) order by StampIndex;"),
            (std::vector<std::string>{"Mine", "Urgent"}));
  EXPECT_GT(std::stoi(v.column("select count(*) from StampTable where CanModify = 0;").at(0)), 0);  // seeded
  // Restoring again adds nothing: every row is there already.
  EXPECT_EQ(vt.restoreVtDBFromFiles("/lib", backupDB(), "/Invoices"), 0);
}

// Restores one backup several times into a viewer database that still has its original rows. The
// cases build on each other: the second makes 0 rows only because the first has already put five
// under /elsewhere.
TEST_F(VtBackupTest, RestoreEdgeCases) {
  backup();
  struct Case {
    const char* what;
    std::string prefix;
    int madeRows;
  } cases[] = {{"a second destination", "/elsewhere", 5}, {"the same destination again", "/elsewhere", 0},
               {"the original place, rows still there", "/lib", 0}};
  for (const Case& k : cases) {
    // A new controller for each case, so a count of 0 must come from rows found in the database
    // and not from something remembered from the run before.
    DsVtBackupController vt(places_, false);
    vt.openSrcDBForProcess(1);
    EXPECT_EQ(vt.restoreVtDBFromFiles(k.prefix, backupDB(), "/Invoices"), k.madeRows) << k.what;
  }
  vtdbtest::RawDB v(places_.vtDataBaseFile);
  // Two independent copies: the original rows and those under /elsewhere.
  EXPECT_EQ(v.column("select count(*) from ObjectTable where FilePath like '/elsewhere/%';"), std::vector<std::string>{"5"});
  EXPECT_EQ(v.column("select count(*) from ObjectTable where FilePath like '/lib/Invoices/%';"), std::vector<std::string>{"5"});
  // In path order "2009/c.tif" comes before "b.tif" and that before "scan.tif", as '2' sorts below
  // the letters. So the OCR path stands second, followed by the three pages of scan.tif.
  EXPECT_EQ(v.column("select ifnull(OCRResPath, 'none') from ObjectTable where FilePath like '/elsewhere/%' order by "
                     "FilePath, FileIndex;"),
            (std::vector<std::string>{"none", "/ocr/b.rtf", "none", "none", "none"}));
}

// The backup's stamp 70 is "Mine", but the viewer now uses 70 for a different stamp. The restore
// must give "Mine" a free index and carry its annotations along, leaving the present holder of 70
// alone.
TEST_F(VtBackupTest, ATakenStampIndexMovesWithItsAnnotations) {
  backup();
  // Another stamp now holds index 70 in the viewer database.
  {
    VtDBManager db(settings_, false);
    // Removal goes by record ID, so the stamp index is looked up first.
    db.removeStampTableRecord(db.recordIDWithStampIndex(70));
    db.addCustomTextStamp("Someone else's", 70, "X", VtFont{"Sans", 10}, VtColor{});
  }
  DsVtBackupController vt(places_, false);
  vt.openSrcDBForProcess(1);
  ASSERT_EQ(vt.restoreVtDBFromFiles("/new", backupDB(), "/Invoices"), 5);
  vt.commitDestination();
  vtdbtest::RawDB v(places_.vtDataBaseFile);
  const auto moved = v.column("select StampIndex from StampTable where StampName = 'Mine';");
  // Stops the test here if the stamp is missing or doubled, since the next line reads moved[0].
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_NE(moved[0], "70");
  EXPECT_EQ(v.column("select StampName from StampTable where StampIndex = 70;"), std::vector<std::string>{"Someone else's"});
  // The restored image-stamp annotations name the stamp's new index.
  EXPECT_EQ(v.column("select distinct AnnoStyle from AnnotationTable a join ObjectTable o on o.FileID = a.FileID "
                     "where o.FilePath like '/new/%' and a.AnnoType = 4 and a.AnnoStampType = 0;"),
            moved);
  // The text stamp "Urgent" is the same stamp: not added twice.
  EXPECT_EQ(v.column("select count(*) from StampTable where StampName = 'Urgent';"), std::vector<std::string>{"1"});
}

// Alters three rows of a good backup before restoring it. Two of the five object rows must be
// refused, which leaves the three pages of scan.tif.
TEST_F(VtBackupTest, RowsOutsideTheRestoredFolderAndBadNamesAreSkipped) {
  backup();
  {
    vtdbtest::RawDB b(backupDB());
    // This path still begins with /Invoices, so comparing the beginning is not enough to refuse
    // it: under /dest it would resolve to /etc/x.tif.
    b.exec("update ObjectTable set FilePath = '/Invoices/../../etc/x.tif' where FilePath = '/Invoices/b.tif';");
    // A well-formed path, but outside the /Invoices folder that the restore asks for.
    b.exec("update ObjectTable set FilePath = '/Elsewhere/c.tif' where FilePath = '/Invoices/2009/c.tif';");
    b.exec("update StampTable set StampImagePath = '../../evil.png' where StampIndex = 70;");
  }
  fs::remove(places_.vtDataBaseFile);
  DsVtBackupController vt(places_, false);
  vt.openSrcDBForProcess(1);
  EXPECT_EQ(vt.restoreVtDBFromFiles("/dest", backupDB(), "/Invoices"), 3);
  vt.commitDestination();
  vtdbtest::RawDB v(places_.vtDataBaseFile);
  EXPECT_EQ(v.column("select distinct FilePath from ObjectTable;"), std::vector<std::string>{"/dest/Invoices/scan.tif"});
  // Only the stamp with the bad picture name is dropped; the document rows checked above are
  // restored all the same.
  EXPECT_EQ(v.column("select count(*) from StampTable where StampIndex = 70;"), std::vector<std::string>{"0"});
  EXPECT_FALSE(suite::files::exists(sandbox.path("evil.png")));
}

// A stamp picture that is a link in the backup is never copied (it would be
// copied as a link into the stamp folder): the stamp is left out.
TEST_F(VtBackupTest, AStampPictureThatIsALinkIsLeftOut) {
  backup();
  const std::string copied = sandbox.path("Inv/DataBase/Mine.png");
  // Makes sure the backup really put a plain file here, so the link below takes the place of a
  // picture the restore would look for.
  ASSERT_TRUE(fs::is_regular_file(copied));
  fs::remove(copied);
  sandbox.write("outside.png", "outside");
  // The link leads to an existing file, so the stamp cannot be left out merely because its picture
  // is unreadable.
  fs::create_symlink(sandbox.path("outside.png"), copied);
  fs::remove(places_.vtDataBaseFile);
  fs::remove(picture_);
  DsVtBackupController vt(places_, false);
  vt.openSrcDBForProcess(1);
  vt.restoreVtDBFromFiles("/dest", backupDB(), "/Invoices");
  vt.commitDestination();
  vtdbtest::RawDB v(places_.vtDataBaseFile);
  EXPECT_EQ(v.column("select count(*) from StampTable where StampIndex = 70;"), std::vector<std::string>{"0"});
  // is_symlink looks at the entry itself and not at what it leads to, so a link anywhere under the
  // settings folder would be found.
  for (const auto& e : fs::recursive_directory_iterator(sandbox.path("settings"))) EXPECT_FALSE(e.is_symlink()) << e.path();
}

// Three ways for a backup database to be unusable: a file that is not SQLite, a valid SQLite
// database with other tables, and no file at all. Each must give -1.
TEST_F(VtBackupTest, DamagedOrForeignBackupDatabasesAreNotOpened) {
  sandbox.write("junk.db", "this is not a database at all, not even close");
  {
    // The inner block closes this connection before the file's bytes are read for the comparison.
    vtdbtest::RawDB other(sandbox.path("other.db"));
    other.exec("create table Something (x integer);");
  }
  for (const char* name : {"junk.db", "other.db", "missing.db"}) {
    const std::string path = sandbox.path(name);
    // Comparing the bytes before and after shows that refusing junk.db and other.db also leaves
    // their contents as they were.
    const std::string before = suite::files::exists(path) ? suite::test::readAll(path) : "";
    DsVtBackupController vt(places_, false);
    EXPECT_EQ(vt.openVtDataBase(path, 0), -1) << name;
    EXPECT_EQ(suite::files::exists(path) ? suite::test::readAll(path) : "", before) << name;
  }
}

}  // namespace
