// Backup and restore in the real program: Dossimo under the offscreen
// platform, its dialogs answered through the test event; and Dossimo killed
// in the middle of a backup or a restore.
#include "apps/dossimo/capture/DsAnnoJudgementController.h"
#include "apps/dossimo/capture/tests/DossimoProgramFixture.h"
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "platform/events/Events.h"
#include "platform/imageio/ImageIO.h"
#include "platform/plist/Plist.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace ev = suite::events;
namespace fs = std::filesystem;
namespace imageio = suite::imageio;
namespace plist = suite::plist;

namespace {

// 300 MiB, or 314,572,800 bytes. It is both the size of the file written and the bound below which
// waitForPartialCopy takes a copy for unfinished, so the two must stay the same.
constexpr std::size_t kBigFileBytes = 300u << 20;

// Every file under a folder: relative name -> size and content hash.
std::map<std::string, std::pair<std::uintmax_t, std::size_t>> tree(const std::string& folder) {
  // Size and hash stand for the bytes, so a snapshot of a tree with the 300 MiB file does not hold
  // its content in memory. A missing folder gives an empty map.
  std::map<std::string, std::pair<std::uintmax_t, std::size_t>> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it) {
    if (!it->is_regular_file()) continue;
    out[fs::relative(it->path(), folder).string()] = {it->file_size(),
                                                      std::hash<std::string>{}(suite::test::readAll(it->path()))};
  }
  return out;
}

// Turns the annotations into lines of text that can be compared between two databases. The join
// gives each one the path and page it belongs to, and the sorting makes the result independent of
// the order of insertion.
std::vector<std::string> annotationDump(const std::string& dbPath) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "select o.FilePath, o.FileIndex, a.* from AnnotationTable a join ObjectTable o on o.FileID = "
                     "a.FileID order by o.FilePath, o.FileIndex, a.AnnoIndex;",
                     -1, &st, nullptr);
  // A database that cannot be opened or lacks the tables leaves st null; the result is then empty,
  // and finalizing a null statement does nothing.
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const std::string name = sqlite3_column_name(st, c);
      // Row ids may differ in a database that was built anew. The file path and the page index,
      // selected with the row, say whose annotation it is.
      if (name == "RecID" || name == "FileID") continue;
      const unsigned char* t = sqlite3_column_text(st, c);
      // Writing NULL out keeps a missing value apart from an empty text.
      row += name + "=" + (t ? reinterpret_cast<const char*>(t) : "NULL") + ";";
    }
    out.push_back(row);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

class BackupProgramTest : public DossimoProgramTest {
 protected:
  void SetUp() override {
    SetUpProgram();
    hookWaitTicks_ = 5 * kTicksPerHour;  // a backup of the big file runs within one command
    env_ = &DsEnvironment::defaultDsEnvironment();
    fs::create_directories(env_->settingsFolderPath());
    fs::create_directories(env_->SoundsFolder());
    // A folder the tree shows (under the desktop), backed up into another.
    desktop_ = sandbox.path("home/Desktop");
    invoices_ = desktop_ + "/Invoices";
    backups_ = desktop_ + "/Backups";
    fs::create_directories(invoices_ + "/2009");
    fs::create_directories(backups_);
    imageio::WriteOptions o;
    o.format = "TIFF";
    o.dpiWidth = o.dpiHeight = 72;
    // A bitmap needs width times height pixels: 40 by 50 makes the 2000 entries, here of one
    // colour.
    auto page = [](std::uint32_t colour) { return imageio::Bitmap{40, 50, std::vector<std::uint32_t>(2000, colour)}; };
    const std::vector<imageio::Bitmap> three{page(0xFFFF0000u), page(0xFF00FF00u), page(0xFF0000FFu)};
    ASSERT_TRUE(imageio::writeImages(invoices_ + "/scan.tif", three, o));
    for (const char* name : {"a.tif", "s1.tif", "s2.tif", "2009/old.tif"})
      ASSERT_TRUE(imageio::writeImage(invoices_ + "/" + name, page(0xFF808080u), o));
    sandbox.write("home/memo.m4a", "sound");
    fs::copy_file(sandbox.path("home/memo.m4a"), env_->SoundsFolder() + "/memo.m4a");

    // The library's records: a stack whose second member has a memo.
    DsDBManager& db = DsDBManager::defaultDBManager();
    db.setItemFactory(DsSourceItemFactory::sharedFactory());
    ASSERT_EQ(db.createDatabase(env_->dataBaseFile()), 0);
    auto factory = DsSourceItemFactory::sharedFactory();
    auto stack = factory->createStackItem();
    stack->addItem(factory->createSourceItemWithPath(invoices_ + "/s1.tif"));
    auto second = factory->createSourceItemWithPath(invoices_ + "/s2.tif");
    // The memo belongs to the second member of the stack; the first test later looks for its badge
    // among the members' marks.
    second->setAudioFile(env_->SoundsFolder() + "/memo.m4a");
    stack->addItem(second);
    db.writeDataBaseWithItemList({factory->createSourceItemWithPath(invoices_ + "/scan.tif"), stack,
                                  factory->createSourceItemWithPath(invoices_ + "/a.tif")});
    // This process and the program use the same database file, so it is closed here before start()
    // lets the program open it.
    db.closeDataBase();
    db.setItemFactory(nullptr);

    // The viewer's rows: pages 0 and 2 annotated, a red text stamp, a custom image stamp.
    const std::string viewer = env_->vistrelSettingFolderPath();
    fs::create_directories(env_->vistrelENStampFolderPath());
    fs::copy_file(suite::test::fixture("apps/vistrel/resources/preDef/StampList.plist"), viewer + "/StampList.plist");
    sandbox.write("home/Mine.png", "picture");
    fs::copy_file(sandbox.path("home/Mine.png"), env_->vistrelENStampFolderPath() + "/Mine.png");
    VtDBManager vt(viewer, false);
    // Registers the picture under 70, the number that the second stamp annotation on each
    // annotated page uses below. A backup has to carry the picture along for these annotations to
    // be shown again.
    vt.addCustomImageStamp("Mine", 70, env_->vistrelENStampFolderPath() + "/Mine.png");
    for (int p = 0; p < 3; ++p) {
      const int32_t id = vt.addObjectTableRecord(invoices_ + "/scan.tif", p, std::nullopt, "c" + std::to_string(p), "m");
      // Page 1 keeps its row without annotations; pages 0 and 2 get three each.
      if (p == 1) continue;
      vt.addHighLighterAnno(id, p, 0, 3, VtRect{1, 2, 3, 4}, VtColor{1, 1, 0, 0.5});
      vt.addStampAnno(id, p, 1, 4, VtRect{5, 5, 50, 20}, 44, 1, std::string("PAID"), VtFont{"Sans", 12},
                      VtColor{1, 0, 0, 1});
      vt.addStampAnno(id, p, 2, 4, VtRect{6, 6, 60, 30}, 70, 0, env_->vistrelENStampFolderPath() + "/Mine.png",
                      std::nullopt, std::nullopt);
    }
  }
  // Queues a backup of Invoices to the Desktop as Inv with a password.
  void queueBackup(const std::string& wait) {
    ASSERT_EQ(hook({"dialog", "backupFileNameField=Inv", "backupLableField=Invoices of 2009", "backupMemoField=kept",
                    "backupBrowseSource,backupBrowseDest,showPasswordWindow,backupOKBt," + wait}),
              "queued");
    ASSERT_EQ(hook({"panel", "ok", invoices_}), "queued");
    ASSERT_EQ(hook({"panel", "ok", backups_}), "queued");
    ASSERT_EQ(hook({"dialog", "backupSetPasswordField=s3cret", "backupConfirmPasswordField=s3cret", "passwordOK"}),
              "queued");
  }
  std::vector<std::string> hidden(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().starts_with(".")) out.push_back(e.path().string());
    return out;
  }
  // Waits until a copy into a hidden folder of `folder` has begun on big.bin.
  bool waitForPartialCopy(const std::string& folder) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
      for (const std::string& h : hidden(folder)) {
        // The program changes these folders during the walk. With the error code, a folder that
        // disappears ends its walk instead of throwing.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(h, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
          if (ec) break;
          // Both bounds matter: 0 bytes means that nothing is copied yet, the full size that the
          // moment has passed. A failed size query gives the largest possible number and so does
          // not count.
          if (it->path().filename() == "big.bin" && it->file_size(ec) > 0 && it->file_size(ec) < kBigFileBytes) return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  }
  void writeBigFile(const std::string& path) {
    // The fixed seed makes each call write the same bytes.
    std::mt19937_64 random(7);
    std::ofstream out(path, std::ios::binary);
    // 131,072 numbers of 8 bytes make blocks of 1 MiB, so 300 rounds give exactly kBigFileBytes.
    // Another block size would have to divide that number, or the file would come out larger.
    std::vector<std::uint64_t> block(1 << 17);
    for (std::size_t written = 0; written < kBigFileBytes; written += block.size() * 8) {
      for (auto& v : block) v = random();
      out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
  }
  const DsEnvironment* env_ = nullptr;
  std::string invoices_, desktop_, backups_;
};

}  // namespace

// Backs up in the program, quits, removes the folder, its records, the viewer database and the
// stamp picture, then restores in a new run. The snapshots taken at the start are what the end
// must equal.
TEST_F(BackupProgramTest, BackupThenRestoreAfterTheFolderAndTheViewerDatabaseWentAway) {
  const auto files = tree(invoices_);
  const auto annotations = annotationDump(env_->vtDataBaseFile());
  start();
  ASSERT_EQ(hook({"treeclick", invoices_}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");
  const QJsonArray marksBefore = state()["itemMarks"].toArray();
  ASSERT_EQ(marksBefore.size(), 3);  // scan.tif, the stack, a.tif
  EXPECT_EQ(marksBefore[1].toObject()["stack"].toArray().size(), 2);
  queueBackup("wait:8000");
  ASSERT_EQ(hook({"menu", "backup:"}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");
  const std::string inv = backups_ + "/Inv";
  plist::Value info;
  ASSERT_EQ(plist::readFile(inv + "/Ds9BackupInfo", info), plist::Status::ok);
  const plist::Dict* d = info.get<plist::Dict>();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->string("passWord").rfind("$y$", 0), 0u);
  EXPECT_EQ(d->string("passWord").find("s3cret"), std::string::npos);
  EXPECT_EQ(d->string("label"), "Invoices of 2009");
  for (const char* part : {"DataBase/Ds9Backup.db", "DataBase/VtBackup.db", "DataBase/Mine.png", "AttachedFiles/memo.m4a"})
    EXPECT_TRUE(fs::is_regular_file(inv + "/" + part)) << part;
  EXPECT_EQ(tree(inv + "/SourceFiles/Invoices"), files);
  // The program has to be gone before this process opens its databases and deletes files under it.
  quit();

  // The damage: the folder moved away, its records and the viewer database gone.
  fs::rename(invoices_, sandbox.path("moved-away"));
  {
    DsDBManager& db = DsDBManager::defaultDBManager();
    db.setItemFactory(DsSourceItemFactory::sharedFactory());
    ASSERT_EQ(db.openDatabase(env_->dataBaseFile()), 0);
    db.deleteAllRecordsAtPath(invoices_);
    db.closeDataBase();
    db.setItemFactory(nullptr);
  }
  fs::remove(env_->vtDataBaseFile());
  fs::remove(env_->vistrelENStampFolderPath() + "/Mine.png");

  // The restore: a wrong password refused (the chooser keeps nothing), the right one taken.
  sandbox.write("alerts", "");
  start();
  // The source button is pressed twice: the first choice ends at the wrong password and is not
  // kept, the second takes the right one. That is why the backup folder is queued twice as a panel
  // answer before the destination.
  ASSERT_EQ(hook({"dialog", "restoreBrowseSource,restoreBrowseSource,restoreBrowseDest,restoreOKBt,wait:8000"}),
            "queued");
  ASSERT_EQ(hook({"panel", "ok", inv}), "queued");
  ASSERT_EQ(hook({"dialog", "restoreConfirmPasswordField=wrong", "passwordOK"}), "queued");
  ASSERT_EQ(hook({"panel", "ok", inv}), "queued");
  ASSERT_EQ(hook({"dialog", "restoreConfirmPasswordField=s3cret", "passwordOK"}), "queued");
  // Restoring into the parent puts Invoices back at its old path, so the marks and annotation
  // lines, which contain paths, can be compared without change.
  ASSERT_EQ(hook({"panel", "ok", desktop_}), "queued");
  ASSERT_EQ(hook({"menu", "restore:"}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");
  EXPECT_EQ(suite::test::readAll(alertLog_), " |Ds.BackupAlert.MatchPasswordMessage\n");
  EXPECT_EQ(tree(invoices_), files);
  ASSERT_EQ(hook({"treeclick", invoices_}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");
  const QJsonArray marksAfter = state()["itemMarks"].toArray();
  EXPECT_EQ(marksAfter, marksBefore);
  bool scanAnnotated = false, memoBadge = false;
  for (const auto& m : marksAfter) {
    const QJsonObject o = m.toObject();
    scanAnnotated |= o["path"].toString().endsWith("/scan.tif") && o["annotated"].toBool();
    for (const auto& member : o["stack"].toArray()) memoBadge |= member.toObject()["memo"].toBool();
  }
  EXPECT_TRUE(scanAnnotated);
  EXPECT_TRUE(memoBadge);
  quit();
  // Read after quitting, so the comparison is with what the program left in the file.
  EXPECT_EQ(annotationDump(env_->vtDataBaseFile()), annotations);
  EXPECT_EQ(suite::test::readAll(env_->vistrelENStampFolderPath() + "/Mine.png"), "picture");
  DsAnnoJudgementController judge(env_->vtDataBaseFile());
  EXPECT_TRUE(judge.isTIFFImageFileHasAnnotations(invoices_ + "/scan.tif"));
}

// The program is killed twice, during a backup over an old one and during a restore over an
// existing folder. Both times what stood there before must still be whole.
TEST_F(BackupProgramTest, KilledHalfwayTheOldBackupAndTheOldFolderStayWhole) {
  start();
  queueBackup("wait:8000");
  ASSERT_EQ(hook({"menu", "backup:"}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");
  const std::string inv = backups_ + "/Inv";
  ASSERT_TRUE(fs::is_regular_file(inv + "/Ds9BackupInfo"));
  const auto oldBackup = tree(inv);
  // Added after the first backup, so the old Inv is small and lacks it, while the next backup
  // takes long enough to be caught halfway.
  writeBigFile(invoices_ + "/big.bin");

  // kill -9 in the middle of a backup over the existing Inv.
  sandbox.write("alerts", "1\n");  // "replace it?": OK
  queueBackup("wait:600000");
  // The command does not return while the backup runs, so it goes into a thread of its own and
  // this one watches the disk.
  std::thread backup([this] { hook({"menu", "backup:"}); });
  const bool caught = waitForPartialCopy(backups_);
  // The kill must come before the join, which would otherwise wait for the command to end. The
  // assertion on caught comes after both, because leaving the test with a thread still joinable
  // would terminate the process.
  killHard();
  backup.join();
  ASSERT_TRUE(caught);
  EXPECT_EQ(tree(inv), oldBackup);
  // The half copy may still lie there, but without its information list, and a backup without that
  // list is refused by a restore.
  for (const std::string& h : hidden(backups_)) EXPECT_FALSE(fs::exists(h + "/Ds9BackupInfo")) << h;
  // The next backup clears what the killed one left.
  fs::remove(invoices_ + "/big.bin");
  sandbox.write("alerts", "1\n");
  start();
  queueBackup("wait:8000");
  ASSERT_EQ(hook({"menu", "backup:"}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");
  // The finished backup must have removed the killed run's hidden folder as well as its own.
  EXPECT_TRUE(hidden(backups_).empty());
  EXPECT_TRUE(fs::is_regular_file(inv + "/Ds9BackupInfo"));

  // kill -9 in the middle of a restore over the existing Invoices.
  writeBigFile(inv + "/SourceFiles/Invoices/big.bin");
  // The snapshot is taken without big.bin, which was removed above and now lies just in the
  // backup; if the half-done restore had reached the real folder, the trees would differ.
  const auto folder = tree(invoices_);
  sandbox.write("alerts", "1\n");
  ASSERT_EQ(hook({"dialog", "restoreBrowseSource,restoreBrowseDest,restoreOKBt,wait:600000"}), "queued");
  ASSERT_EQ(hook({"panel", "ok", inv}), "queued");
  ASSERT_EQ(hook({"dialog", "restoreConfirmPasswordField=s3cret", "passwordOK"}), "queued");
  ASSERT_EQ(hook({"panel", "ok", desktop_}), "queued");
  std::thread restore([this] { hook({"menu", "restore:"}); });
  // The restore copies into a hidden folder beside Invoices, on the desktop, and not beside the
  // backup.
  const bool caughtRestore = waitForPartialCopy(desktop_);
  killHard();
  restore.join();
  ASSERT_TRUE(caughtRestore);
  EXPECT_EQ(tree(invoices_), folder);
}
