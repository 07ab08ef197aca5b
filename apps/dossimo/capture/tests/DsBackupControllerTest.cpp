// Backup and restore of a library folder, headless: the backup folder's
// parts, the password's stored form, restore into two places, a replaced
// backup going to the Trash, Cancel keeping the old one, damaged backups.
#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/capture/DsBackupController.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "apps/vistrel/db/VtDBTypes.h"
#include "apps/vistrel/db/tests/VtDBTestSupport.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

namespace fs = std::filesystem;
namespace files = suite::files;
namespace plist = suite::plist;
namespace ui = suite::ui;

namespace {

// An item held wholly in memory. A stack has no path of its own: it answers with its first
// member's, so the stack of s1.tif and s2.tif built in SetUp reports the path of s1.tif.
class Item : public DsDBItem {
 public:
  explicit Item(std::string path = {}, bool stack = false) : path_(std::move(path)), stack_(stack) {}
  // The emptiness test comes first because front() on an empty vector is undefined; a stack just
  // made by the factory therefore answers with its empty path_.
  std::string path() const override { return stack_ && !members_.empty() ? members_.front()->path() : path_; }
  std::string audioFile() const override { return audio_; }
  void setAudioFile(const std::string& f) override { audio_ = f; }
  bool isStack() const override { return stack_; }
  std::vector<DsDBItemPtr> items() const override { return members_; }
  void addItem(const DsDBItemPtr& i) override { members_.push_back(i); }

 private:
  std::string path_, audio_;
  bool stack_;
  std::vector<DsDBItemPtr> members_;
};

// The database manager gets this factory in SetUp and builds through it the items that records()
// reads back, so a stack read from the database is again an Item with members.
class Factory : public DsDBItemFactory {
 public:
  DsDBItemPtr createSourceItemWithPath(const std::string& p) override { return std::make_shared<Item>(p); }
  DsDBItemPtr createStackItem() override { return std::make_shared<Item>(std::string(), true); }
};

// Every file under a folder (relative name -> bytes).
std::map<std::string, std::string> tree(const std::string& folder) {
  // With the error code, a folder that does not exist gives an empty map instead of an exception.
  // Directories are not entered, so two trees that differ just by an empty folder compare equal,
  // and a link to a file counts with the bytes it leads to.
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_regular_file()) {
      out[fs::relative(it->path(), folder).string()] = suite::test::readAll(it->path());
    }
  }
  return out;
}

// Each folder's stored items: path (stack members joined by "+") and memo.
std::vector<std::string> records(const std::string& folder) {
  std::vector<std::string> out;
  const auto items = DsDBManager::defaultDBManager().createItemListWithPath(folder);
  // No list and an empty list look the same to the caller; both mean that the folder has no stored
  // items.
  if (!items) return out;
  for (const auto& i : *items) {
    std::string s;
    if (i->isStack()) {
      // The separator depends on s before this member is added: s1.tif gives "s1.tif", then s2.tif
      // with its memo gives "s1.tif+s2.tif(memo)".
      for (const auto& m : i->items())
        s += (s.empty() ? "" : "+") + fs::path(m->path()).filename().string() + (m->audioFile().empty() ? "" : "(memo)");
    } else {
      s = fs::path(i->path()).filename().string() + (i->audioFile().empty() ? "" : "(memo)");
    }
    out.push_back(s);
  }
  return out;
}

// Builds one small library per test: Invoices with scan.tif, a stack of s1.tif and s2.tif, and
// a.tif, plus old.pdf in the subfolder 2009. The library database and the viewer database both
// hold records for it, so a test can follow both through a backup and a restore.
class BackupTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    places_.libraryDataBase = sandbox.path("prefs/dataBase.db");
    places_.soundsFolder = sandbox.path("prefs/Sounds");
    places_.desktopFolder = sandbox.path("Desktop");
    places_.vistrelSettingFolder = vtdbtest::settingsFolder(sandbox);
    places_.viewer = {places_.vistrelSettingFolder + "/VtDataBase.db", places_.vistrelSettingFolder + "/VtStamps/JpStamps",
                      places_.vistrelSettingFolder + "/VtStamps/EnStamps"};
    fs::create_directories(places_.desktopFolder);
    fs::create_directories(places_.soundsFolder);
    library_ = sandbox.path("Library");
    invoices_ = library_ + "/Invoices";
    fs::create_directories(invoices_ + "/2009");
    for (const char* f : {"a.tif", "s1.tif", "s2.tif", "scan.tif"}) sandbox.write(std::string("Library/Invoices/") + f, std::string("doc ") + f);
    sandbox.write("Library/Invoices/2009/old.pdf", "old pdf");
    sandbox.write("prefs/Sounds/memo.m4a", "sound");
    DsDBManager& db = DsDBManager::defaultDBManager();
    // The manager is shared by the whole process, so the factory is installed anew here and taken
    // out again in TearDown.
    db.setItemFactory(std::make_shared<Factory>());
    ASSERT_EQ(db.createDatabase(places_.libraryDataBase), 0);
    auto stack = std::make_shared<Item>(std::string(), true);
    stack->addItem(std::make_shared<Item>(invoices_ + "/s1.tif"));
    auto second = std::make_shared<Item>(invoices_ + "/s2.tif");
    // The memo sits on the second member, not on the stack, so a restore must keep the members
    // apart and their order to pass the comparison with "s1.tif+s2.tif(memo)".
    second->setAudioFile(places_.soundsFolder + "/memo.m4a");
    stack->addItem(second);
    // The list order is part of what the tests check: records() must later give scan.tif, the
    // stack, a.tif. The subfolder's items go in by a call of their own.
    db.writeDataBaseWithItemList({std::make_shared<Item>(invoices_ + "/scan.tif"), stack,
                                  std::make_shared<Item>(invoices_ + "/a.tif")});
    db.writeDataBaseWithItemList({std::make_shared<Item>(invoices_ + "/2009/old.pdf")});
    db.commitChanges();
    // A local manager, gone when SetUp returns, so the controllers under test do not share it.
    VtDBManager vt(places_.vistrelSettingFolder, false);
    for (int page : {0, 1, 2}) {
      const int32_t id = vt.addObjectTableRecord(invoices_ + "/scan.tif", page, std::nullopt, "c", "m");
      // Page 1 gets a row but no annotation. A restored copy must still bring three rows for
      // scan.tif, not just the two annotated ones.
      if (page != 1) vt.addHighLighterAnno(id, page, 0, 3, VtRect{1, 2, 3, 4}, VtColor{1, 0, 0, 1});
    }
  }
  // The manager outlives the test. Closing the database and dropping the factory keep the next
  // test from starting with this sandbox's file still open.
  void TearDown() override {
    DsDBManager::defaultDBManager().closeDataBase();
    DsDBManager::defaultDBManager().setItemFactory(nullptr);
  }
  // Gives false both when clickOK refuses and when the run itself fails. The result is read
  // straight after the click, so this suits controllers without a progress sheet, whose run is
  // over by then.
  bool backup(DsBackupController& c, const std::string& name, const std::string& password = {}) {
    c.backupSource = invoices_;
    c.backupDest = places_.desktopFolder;
    c.backupName = name;
    c.backupLabel = "label";
    c.backupMemo = "memo text";
    if (!password.empty()) {
      // The same text goes in as password and as confirmation; without a password the call is
      // skipped and the backup is stored without one.
      EXPECT_TRUE(c.setBackupPassword(password, password));
    }
    return c.clickOK() && c.lastRunSucceeded();
  }
  // A backup made without a word; its folder.
  std::string quietBackup(const std::string& name) {
    // The script lives just as long as this helper, so a test that counts alerts in a script of
    // its own does not find those of the preparing backup among them.
    ui::AlertScript alerts;
    DsBackupController c({}, places_);
    EXPECT_TRUE(backup(c, name));
    return places_.desktopFolder + "/" + name;
  }
  // Dot names are listed too, so comparing the result with {"Inv"} also shows that no hidden work
  // folder stayed behind.
  std::vector<std::string> desktopEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(places_.desktopFolder)) names.push_back(e.path().filename().string());
    return names;
  }
  DsBackupController::Places places_;
  std::string library_, invoices_;
};

TEST_F(BackupTest, PasswordsAreStoredAsSaltedDigests) {
  const std::string a = DsBackupController::protectPassword("secret"), b = DsBackupController::protectPassword("secret");
  // "$y$" is the crypt prefix of a yescrypt hash, which carries its own salt; that is why the two
  // results for the same password differ below and yet both match it.
  EXPECT_EQ(a.rfind("$y$", 0), 0u);
  EXPECT_NE(a, b);  // salted
  EXPECT_EQ(a.find("secret"), std::string::npos);
  struct Case {
    std::string typed, stored;
    bool match;
  } cases[] = {{"secret", a, true}, {"Secret", a, false}, {"", a, false}, {"secret", b, true},
               {"plain", "plain", true}, {"plain", "plain ", false}, {"", "", true}};
  for (const Case& k : cases) EXPECT_EQ(DsBackupController::passwordMatches(k.typed, k.stored), k.match) << k.typed;
}

// Follows one backup with a password through its whole life: the parts on disk first, then two
// restores into different folders, then the databases and the Sounds folder that both restores
// wrote into.
TEST_F(BackupTest, BackupHoldsItsPartsAndRestoresIntoTwoPlaces) {
  ui::AlertScript alerts;
  {
    DsBackupController c({}, places_);
    ASSERT_TRUE(backup(c, "Inv", "secret"));
  }
  const std::string inv = places_.desktopFolder + "/Inv";
  plist::Value info;
  ASSERT_EQ(plist::readFile(inv + "/Ds9BackupInfo", info), plist::Status::ok);
  const plist::Dict* d = info.get<plist::Dict>();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->string("label"), "label");
  EXPECT_EQ(d->string("memo"), "memo text");
  EXPECT_EQ(d->string("passWord").rfind("$y$", 0), 0u);
  EXPECT_TRUE(files::isRegularFile(inv + "/DataBase/Ds9Backup.db"));
  EXPECT_TRUE(files::isRegularFile(inv + "/DataBase/VtBackup.db"));
  EXPECT_EQ(suite::test::readAll(inv + "/AttachedFiles/memo.m4a"), "sound");
  // Names are relative to each root, so the two maps are equal just when the copy has the same
  // files at the same depth, 2009/old.pdf included, with the same bytes.
  EXPECT_EQ(tree(inv + "/SourceFiles/Invoices"), tree(invoices_));
  // Nothing hidden is left beside it.
  for (const auto& e : fs::directory_iterator(places_.desktopFolder)) EXPECT_EQ(e.path().filename(), "Inv");

  for (const std::string& dest : {sandbox.path("One"), sandbox.path("Two")}) {
    fs::create_directories(dest);
    int tries = 0;
    DsBackupController::Hooks hooks;
    // The hook has to call the controller, but the controller is built from the hooks. The pointer
    // closes that circle; it must be set before chooseRestoreSource, which runs the password
    // window.
    DsBackupController* current = nullptr;
    hooks.runRestorePasswordWindow = [&] {
      ++tries;
      // A wrong password is refused without ending the window, so the right one can follow in the
      // same run; tries stays at 1.
      EXPECT_FALSE(current->confirmRestorePassword("wrong"));
      EXPECT_TRUE(current->confirmRestorePassword("secret"));
    };
    DsBackupController c(hooks, places_);
    current = &c;
    c.setRestoreInitValues();
    ASSERT_TRUE(c.chooseRestoreSource(inv));
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(c.restoreLabel, "label");
    // The destination is the parent: the source folder's own name is added below it, giving
    // One/Invoices and Two/Invoices.
    c.restoreDest = dest;
    ASSERT_TRUE(c.clickRestoreOK());
    ASSERT_TRUE(c.lastRunSucceeded());
    EXPECT_EQ(tree(dest + "/Invoices"), tree(invoices_));
    // The records must come back under the new path in the stored order, with the stack still one
    // item and the memo still on its second member.
    EXPECT_EQ(records(dest + "/Invoices"), (std::vector<std::string>{"scan.tif", "s1.tif+s2.tif(memo)", "a.tif"}));
    EXPECT_EQ(records(dest + "/Invoices/2009"), std::vector<std::string>{"old.pdf"});
  }
  // Each copy has its own viewer rows, its own memo copy.
  vtdbtest::RawDB v(places_.viewer.vtDataBaseFile);
  for (const std::string& dest : {sandbox.path("One"), sandbox.path("Two")})
    EXPECT_EQ(v.column("select count(*) from ObjectTable where FilePath like '" + dest + "/Invoices/scan.tif';"),
              std::vector<std::string>{"3"});
  // Three files: the memo.m4a from SetUp and one copy for each of the two restores. Sharing one
  // file between the copies would leave fewer.
  EXPECT_EQ(tree(places_.soundsFolder).size(), 3u);
  std::vector<std::string> keys;
  for (const auto& a : alerts.alerts()) keys.push_back(a.messageKey);
  // One wrong password in each of the two restores gives two messages; another alert from the
  // backup or the restores would make the list longer.
  EXPECT_EQ(keys, (std::vector<std::string>{"Ds.BackupAlert.MatchPasswordMessage", "Ds.BackupAlert.MatchPasswordMessage"}));
}

TEST_F(BackupTest, ABackupOverAnOldOneSwapsItAndTrashesTheOld) {
  ui::AlertScript alerts;
  const std::string inv = places_.desktopFolder + "/Inv";
  {
    DsBackupController c({}, places_);
    ASSERT_TRUE(backup(c, "Inv"));
  }
  // Taken before the second run, to be compared later with what lies in the Trash.
  const auto old = tree(inv);
  // A leftover of a killed run is cleared by the next backup.
  fs::create_directories(places_.desktopFolder + "/.Inv.backup-dead");
  // The new document tells the two backups apart: the second one has it, the trashed one must not.
  sandbox.write("Library/Invoices/new.tif", "new");
  // The answer must be waiting before the run, because the question whether to replace Inv comes
  // up inside clickOK.
  alerts.answer(ui::NSAlertDefaultReturn);
  {
    DsBackupController c({}, places_);
    ASSERT_TRUE(backup(c, "Inv"));
  }
  // Index 0 is the replace question: the first backup found no Inv and so had nothing to ask.
  EXPECT_EQ(alerts.alerts().at(0).messageKey, "Ds.BackupAlert.Message");
  EXPECT_EQ(suite::test::readAll(inv + "/SourceFiles/Invoices/new.tif"), "new");
  // The freedesktop.org Trash keeps its items under "files", so the old backup must be there whole
  // and under its own name.
  EXPECT_EQ(tree(files::homeTrashFolder() + "/files/Inv"), old);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(places_.desktopFolder)) left.push_back(e.path().filename().string());
  // This also covers the planted .Inv.backup-dead folder, which the second backup had to remove.
  EXPECT_EQ(left, std::vector<std::string>{"Inv"});
  // Cancel in the question changes nothing.
  alerts.answer(ui::NSAlertAlternateReturn);
  DsBackupController c({}, places_);
  EXPECT_FALSE(backup(c, "Inv"));
  EXPECT_EQ(suite::test::readAll(inv + "/SourceFiles/Invoices/new.tif"), "new");
}

// Cancels the work at its first report, as the sheet's Cancel would.
class CancellingPresenter : public DsProgressPresenter {
 public:
  void showSheet(const std::string&, std::function<void()> cancel) override { cancel_ = std::move(cancel); }
  void updateSheet(const DsProgress&) override {
    if (cancel_) cancel_();
  }
  void closeSheet() override {}

 private:
  std::function<void()> cancel_;
};

TEST_F(BackupTest, CancelKeepsTheOldBackupAndLeavesNothingBehind) {
  ui::AlertScript alerts;
  const std::string inv = places_.desktopFolder + "/Inv";
  {
    DsBackupController c({}, places_);
    ASSERT_TRUE(backup(c, "Inv"));
  }
  const auto old = tree(inv);
  // A document of 4 MiB that the old backup lacks. If the cancelled run had replaced Inv all the
  // same, the comparison with old would show it.
  sandbox.write("Library/Invoices/big.bin", std::string(4 << 20, 'x'));
  CancellingPresenter presenter;
  DsProgressSheet sheet(presenter);
  // Atomic because the loop below just sleeps and handles no events: the flag has to be set either
  // inside clickOK or from another thread.
  std::atomic<bool> ended{false};
  DsBackupController::Hooks hooks;
  // The hooks refer to sheet and ended on this stack. Both are declared before the controller, so
  // they are destroyed after it.
  hooks.progressSheet = [&] { return &sheet; };
  hooks.finished = [&](bool) { ended = true; };
  alerts.answer(ui::NSAlertDefaultReturn);
  DsBackupController c(hooks, places_);
  // The fields are filled in here rather than by backup(), which would read the result right after
  // the click, while this run may still be going on.
  c.backupSource = invoices_;
  c.backupDest = places_.desktopFolder;
  c.backupName = "Inv";
  c.backupLabel = "l";
  // True means that the run was started. How it ended is known after finished has been called,
  // through lastRunSucceeded.
  ASSERT_TRUE(c.clickOK());
  while (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(c.lastRunSucceeded());
  EXPECT_EQ(tree(inv), old);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(places_.desktopFolder)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"Inv"});
}

// Each case spoils its own copy of one good backup and restores from it. A case with an alert must
// be refused with that one message and leave no Invoices folder; the last case must be restored
// without the record that leads outside.
TEST_F(BackupTest, BackupsFromElsewhereThatCannotBeTrusted) {
  ui::AlertScript alerts;
  const std::string inv = places_.desktopFolder + "/Inv";
  {
    DsBackupController c({}, places_);
    ASSERT_TRUE(backup(c, "Inv"));
  }
  const std::string dest = sandbox.path("Dest");
  fs::create_directories(dest);
  struct Case {
    const char* what;
    std::function<void(const std::string&)> spoil;
    const char* alert;  // nullptr: restored
  } cases[] = {
      {"info of wrong types", [](const std::string& b) {
         // A well-formed property list whose label is a number. It must be treated like a missing
         // list, not read as an empty label.
         plist::Dict d;
         d.set("label", 5);
         plist::writeFile(b + "/Ds9BackupInfo", plist::Value(std::move(d)));
       }, "Ds.RestoreAlert.MissBackupInfoMessage"},
      {"no info", [](const std::string& b) { fs::remove(b + "/Ds9BackupInfo"); }, "Ds.RestoreAlert.MissBackupInfoMessage"},
      {"library records not SQLite", [](const std::string& b) {
         // 4096 bytes are more than SQLite's 100-byte file header, but they do not start with its
         // signature, so size alone would not tell this file from a database.
         files::writeFileAtomically(b + "/DataBase/Ds9Backup.db", std::string(4096, 'z'));
       }, "Ds.RestoreAlert.DamagedBackup"},
      {"viewer rows not SQLite", [](const std::string& b) {
         // Seven bytes, shorter than a SQLite header; the other way for a file not to be a
         // database.
         files::writeFileAtomically(b + "/DataBase/VtBackup.db", "garbage");
       }, "Ds.RestoreAlert.DamagedBackup"},
      {"library records a link", [](const std::string& b) {
         // The database itself stays valid and reachable through the link, so the refusal can come
         // just from its being a link, not from its content.
         fs::rename(b + "/DataBase/Ds9Backup.db", b + "/Ds9Backup.db");
         fs::create_symlink(b + "/Ds9Backup.db", b + "/DataBase/Ds9Backup.db");
       }, "Ds.RestoreAlert.DamagedBackup"},
      {"viewer rows a link", [](const std::string& b) {
         fs::rename(b + "/DataBase/VtBackup.db", b + "/VtBackup.db");
         fs::create_symlink(b + "/VtBackup.db", b + "/DataBase/VtBackup.db");
       }, "Ds.RestoreAlert.DamagedBackup"},
      {"no visible folder", [](const std::string& b) {
         // The files are still there, but the one folder left in SourceFiles has a dot name, which
         // does not count as the folder to restore.
         fs::rename(b + "/SourceFiles/Invoices", b + "/SourceFiles/.hidden");
       }, "Ds.RestoreAlert.NoSourceFolder"},
      {"records pointing outside", [](const std::string& b) {
         vtdbtest::RawDB db(b + "/DataBase/Ds9Backup.db");
         // Stored paths start at the source folder's name. Below Dest this one becomes
         // Dest/Invoices/../../escape.tif, which is escape.tif beside Dest; that is the place
         // checked after the restore.
         db.exec("update Object set FilePath = '/Invoices/../../escape.tif' where FilePath = '/Invoices/a.tif';");
       }, nullptr},
  };
  for (const Case& k : cases) {
    const std::string copy = sandbox.path(std::string("copies/") + k.what);
    fs::create_directories(copy);
    fs::copy(inv, copy, fs::copy_options::recursive);
    k.spoil(copy);
    // Taken after the spoiling, so the comparison at the end looks at what the restore did and not
    // at the damage.
    const auto before = tree(copy);
    // A folder left by an earlier case would bring up the replace question and spoil the check
    // that a refused restore creates nothing.
    fs::remove_all(dest + "/Invoices");
    // The script gathers alerts over the whole loop, so each case counts from where the last one
    // ended.
    const std::size_t alertsBefore = alerts.alerts().size();
    DsBackupController c({}, places_);
    // The source is set directly instead of through chooseRestoreSource, so clickRestoreOK has to
    // find the damage by itself.
    c.restoreSource = copy;
    c.restoreDest = dest;
    const bool ran = c.clickRestoreOK();
    EXPECT_EQ(ran, k.alert == nullptr) << k.what;
    if (k.alert) {
      ASSERT_EQ(alerts.alerts().size(), alertsBefore + 1) << k.what;
      EXPECT_EQ(alerts.alerts().back().messageKey, k.alert) << k.what;
      EXPECT_FALSE(files::exists(dest + "/Invoices")) << k.what;
    } else {
      // The record of a.tif is dropped because its path leaves the folder; the other two are
      // restored as usual.
      EXPECT_EQ(records(dest + "/Invoices"), (std::vector<std::string>{"scan.tif", "s1.tif+s2.tif(memo)"})) << k.what;
      EXPECT_FALSE(files::exists(sandbox.path("escape.tif")));
    }
    EXPECT_EQ(tree(copy), before) << k.what << ": the backup itself is never changed";
  }
}

// A full disk at each moment of a backup (the source's files, the last
// one, the memo, the information list) stops it with an alert naming the file and the disk
// full, leaves no backup folder and keeps the old backup as it was; a full
// disk while a restore copies its files or its memo leaves the destination
// as it was.
TEST_F(BackupTest, AFullDiskIsNeverASuccess) {
  const std::string inv = quietBackup("Inv");
  const auto old = tree(inv);
  struct Moment {
    const char* what;
    std::string failing;  // the end of the written file's path that fails
    const char* named;    // the file the alert names
  } moments[] = {{"a document", "/SourceFiles/Invoices/scan.tif", "\u201cscan.tif\u201d"},
                 {"a document's last piece", "/SourceFiles/Invoices/2009/old.pdf", "\u201cold.pdf\u201d"},
                 {"the memo", "/AttachedFiles/memo.m4a", "memo.m4a"},
                 {"the information list", "/Ds9BackupInfo", "Ds9BackupInfo"}};
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    ui::AlertScript alerts;
    alerts.answer(ui::NSAlertDefaultReturn);  // replace the old backup
    // The seam asks for each written path and takes an errno, 0 letting the write through. The
    // match is on a part of the path, so it works whatever work folder stands in front of it.
    files::seams::setWriteFailure([&](const std::string& target) {
      return target.find(m.failing) != std::string::npos ? ENOSPC : 0;
    });
    DsBackupController c({}, places_);
    EXPECT_FALSE(backup(c, "Inv"));
    // The seam outlives this turn of the loop while its function refers to m, so it must be taken
    // out before m goes away and before other files are written.
    files::seams::setWriteFailure(nullptr);
    // The question about replacing Inv, then the failure. A second failure message or a missing
    // question would change the count.
    ASSERT_EQ(alerts.alerts().size(), 2u);
    const std::string text = alerts.alerts().back().message;
    EXPECT_NE(text.find(m.named), std::string::npos) << text;
    EXPECT_NE(text.find("The disk is full."), std::string::npos) << text;
    EXPECT_EQ(tree(inv), old);
    EXPECT_EQ(desktopEntries(), std::vector<std::string>{"Inv"});
  }
  const std::string dest = sandbox.path("Dest");
  fs::create_directories(dest + "/Invoices");
  // This file is not in the backup, so finding it afterwards shows that the old folder is back and
  // was not merged with the restored one.
  sandbox.write("Dest/Invoices/mine.txt", "mine");
  // "/Sounds/memo" hits the copy going into the Sounds folder under whatever name beginning with
  // memo; the backup's own file lies in AttachedFiles and is not touched by it.
  for (auto [failing, named] : {std::pair{"/scan.tif", "\u201cscan.tif\u201d"}, {"/Sounds/memo", "\u201cmemo.m4a\u201d"}}) {
    SCOPED_TRACE(failing);
    ui::AlertScript alerts;
    alerts.answer(ui::NSAlertDefaultReturn);  // replace the folder
    const auto sounds = tree(places_.soundsFolder);
    files::seams::setWriteFailure([&](const std::string& target) {
      return target.find(failing) != std::string::npos ? ENOSPC : 0;
    });
    DsBackupController c({}, places_);
    c.restoreSource = inv;
    c.restoreDest = dest;
    // The restore was accepted and started, hence true; the full disk shows in lastRunSucceeded. A
    // damaged backup, in contrast, is refused here with false.
    EXPECT_TRUE(c.clickRestoreOK());
    files::seams::setWriteFailure(nullptr);
    EXPECT_FALSE(c.lastRunSucceeded());
    ASSERT_FALSE(alerts.alerts().empty());
    EXPECT_NE(alerts.alerts().back().message.find("The disk is full."), std::string::npos) << alerts.alerts().back().message;
    EXPECT_NE(alerts.alerts().back().message.find(named), std::string::npos) << alerts.alerts().back().message;
    EXPECT_EQ(suite::test::readAll(dest + "/Invoices/mine.txt"), "mine");
    EXPECT_FALSE(files::exists(dest + "/Invoices/scan.tif"));
    EXPECT_EQ(tree(places_.soundsFolder), sounds);
  }
}

// The same at the moments a write seam does not reach, the databases and a
// document's last byte, by a file-size limit on a process of its own (each
// write past the limit fails as on a full disk, with EFBIG).
TEST_F(BackupTest, AFileSizeLimitStopsTheBackupAtTheDatabaseAndTheLastByte) {
  const std::string inv = quietBackup("Inv");
  const auto old = tree(inv);
  struct Moment {
    const char* what;
    rlim_t limit;
    std::size_t bigFile;  // a document of this size (0: none)
    const char* named;
    const char* reason;   // what the alert says of it ("": not looked at)
  } moments[] = {{"a database", 2048, 0, ".db", ""},
                 {"a document's last byte", 256 * 1024, 256 * 1024 + 1, "\u201cbig.tif\u201d", "File too large."}};
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    if (m.bigFile) sandbox.write("Library/Invoices/big.tif", std::string(m.bigFile, 'b'));
    const auto child = [&] {
      // By default SIGXFSZ kills the process at the first write past the limit. Ignored, it lets
      // the write fail with EFBIG, which the controller can report.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{m.limit, m.limit};
      // Exit code 3 keeps a limit that could not be set apart from 1, a check that did not hold.
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
      ui::AlertScript alerts;
      alerts.answer(ui::NSAlertDefaultReturn);
      DsBackupController c({}, places_);
      const bool done = backup(c, "Inv");
      const std::string text = alerts.alerts().empty() ? std::string() : alerts.alerts().back().message;
      // A failed EXPECT in the child would not reach the parent's results, so the conditions are
      // joined into one value here.
      const bool ok = !done && text.find(m.named) != std::string::npos && text.find(m.reason) != std::string::npos &&
                      tree(inv) == old &&
                      desktopEntries() == std::vector<std::string>{"Inv"};
      if (!ok) std::fprintf(stderr, "done %d, alert: %s\n", done, text.c_str());
      // Ends the child at once, without destructors or exit handlers, so it does not return into
      // the parent's test code.
      std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    if (m.bigFile) fs::remove(invoices_ + "/big.tif");
  }
}

// A restore over an old folder whose records do not fit, by a file-size
// limit on a process of its own: the library database, then the viewer's,
// grows past it when its records are committed, the restored folder already
// in place. The alert names that database and says the file is too big;
// the old folder stands as it was with its records and viewer rows, the
// memos copied for the run are gone, nothing hidden is left.
TEST_F(BackupTest, ARestoreWhoseRecordsDoNotFitPutsTheOldFolderBack) {
  // Enough documents with records that the restore's records need pages of
  // their own, and a margin of the limit that is less than that.
  constexpr int kDocuments = 300;
  // Two pages of 4096 bytes. The 300 long names alone have at least 51 characters each, over
  // 15,000 bytes, so their records cannot fit into this margin.
  constexpr rlim_t kMargin = 8192;
  // A text annotation whose restored copy does not fit (two bytes a
  // character in the viewer database).
  constexpr std::size_t kAnnotation = 128 * 1024;
  DsDBManager& db = DsDBManager::defaultDBManager();
  // The existing items head the list given to the update, so the stack and its memo stay among the
  // folder's records next to the 300 new documents.
  DsDBItemList documents = db.createItemListWithPath(invoices_).value_or(DsDBItemList{});
  ASSERT_EQ(documents.size(), 3u);
  for (int i = 0; i < kDocuments; ++i) {
    const std::string name = "a document with a rather long name of its own " + std::to_string(i) + ".tif";
    sandbox.write("Library/Invoices/" + name, "doc");
    documents.push_back(std::make_shared<Item>(invoices_ + "/" + name));
  }
  ASSERT_EQ(db.updateDataBaseWithItemList(documents, invoices_), 0);
  const std::string dest = sandbox.path("Dest");
  fs::create_directories(dest + "/Invoices");
  sandbox.write("Dest/Invoices/mine.txt", "mine");
  // The old destination gets a library record here and a viewer row below, so that undoing the
  // restore can be checked in both databases and not just on disk.
  ASSERT_EQ(db.writeDataBaseWithItemList({std::make_shared<Item>(dest + "/Invoices/mine.txt")}), 0);
  {
    VtDBManager vt(places_.vistrelSettingFolder, false);
    vt.addObjectTableRecord(dest + "/Invoices/mine.txt", 0, std::nullopt, "c", "m");
  }
  // Gives lines of path and page index, such as one ending in "Invoices/mine.txt 0", in sorted
  // order. The file is opened afresh on each call, so the child sees what is stored after its
  // failed restore.
  const auto viewerRows = [&] {
    vtdbtest::RawDB v(places_.viewer.vtDataBaseFile);
    return v.column("select FilePath || ' ' || FileIndex from ObjectTable where FilePath like '" + dest + "/%' order by 1;");
  };
  struct Moment {
    const char* what;
    std::string grows;  // the database that does not fit
    bool longAnnotation;
  } moments[] = {{"the library database", places_.libraryDataBase, false},
                 {"the viewer database", places_.viewer.vtDataBaseFile, true}};
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    if (m.longAnnotation) {
      VtDBManager vt(places_.vistrelSettingFolder, false);
      const int32_t page = vt.addObjectTableRecord(invoices_ + "/a.tif", 0, std::nullopt, "c", "m");
      // 131,072 characters at two bytes each make 262,144 bytes, far beyond the 8192 bytes of room
      // that the limit leaves.
      ASSERT_GE(vt.addTextAnno(page, 0, 0, kVtAnnoText, {1, 2, 30, 40}, {}, {0, 0, 1}, {"Sans", 12},
                               std::string(kAnnotation, 'w')),
                0);
    }
    // With Inv gone, quietBackup has no question to ask, for which it has no answer ready, and the
    // new backup contains the annotation just added.
    fs::remove_all(places_.desktopFolder + "/Inv");
    const std::string inv = quietBackup("Inv");
    // Pending changes must be in the file before its size is taken and before the child starts
    // from a copy of this process.
    ASSERT_EQ(db.commitChanges(), 0);
    const auto folderBefore = tree(dest);
    const auto recordsBefore = records(dest + "/Invoices");
    const auto rowsBefore = viewerRows();
    const auto soundsBefore = tree(places_.soundsFolder);
    // The limit counts from the database's present size: everything stored so far fits, and growth
    // of more than 8192 bytes fails.
    const rlim_t size = static_cast<rlim_t>(fs::file_size(m.grows)) + kMargin;
    const auto child = [&] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{size, size};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
      ui::AlertScript alerts;
      alerts.answer(ui::NSAlertDefaultReturn);  // replace the folder
      DsBackupController c({}, places_);
      c.restoreSource = inv;
      c.restoreDest = dest;
      const bool done = c.clickRestoreOK() && c.lastRunSucceeded();
      const std::string text = alerts.alerts().empty() ? std::string() : alerts.alerts().back().message;
      // The alert must name the file itself in curly quotes, for the library “dataBase.db”, and
      // not just its folder or a temporary name.
      const std::string named = "\u201c" + fs::path(m.grows).filename().string() + "\u201d";
      std::vector<std::string> hidden;
      for (const auto& e : fs::directory_iterator(dest))
        if (e.path().filename().string().starts_with(".")) hidden.push_back(e.path().filename().string());
      const struct {
        const char* what;
        bool holds;
      } checks[] = {{"failed", !done},
                    {"the alert names the database", text.find(named) != std::string::npos},
                    {"the alert says the file is too big", text.find("File too large.") != std::string::npos},
                    {"the old folder as it was", tree(dest) == folderBefore},
                    {"nothing hidden left", hidden.empty()},
                    {"the old folder's records", records(dest + "/Invoices") == recordsBefore},
                    {"no records of a restored subfolder", records(dest + "/Invoices/2009").empty()},
                    {"the viewer rows as they were", viewerRows() == rowsBefore},
                    {"no memo copied", tree(places_.soundsFolder) == soundsBefore}};
      bool ok = true;
      // The loop does not stop at the first condition that fails, so one run of the child prints
      // the whole list of what went wrong.
      for (const auto& check : checks)
        if (!check.holds) {
          ok = false;
          std::fprintf(stderr, "not so: %s\n", check.what);
        }
      if (!ok) std::fprintf(stderr, "the alert: %s\n", text.c_str());
      std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  }
}

// A backup from elsewhere with links in it: a link to an outside folder, to
// an outside file, a dangling one, one inside the backup and a memo that is
// a link. The restore creates no link anywhere, lists each in its alert and
// changes nothing outside the destination.
TEST_F(BackupTest, ARestoreNeverCreatesALink) {
  const std::string inv = quietBackup("Inv");
  const std::string outside = sandbox.path("outside");
  fs::create_directories(outside);
  sandbox.write("outside/decoy.txt", "decoy");
  // Kept because equal bytes alone would not show that the file had been written again with the
  // same content.
  const auto decoyTime = fs::last_write_time(outside + "/decoy.txt");
  const std::string src = inv + "/SourceFiles/Invoices";
  fs::create_directory_symlink(outside, src + "/toFolder");
  fs::create_symlink(outside + "/decoy.txt", src + "/toFile.txt");
  fs::create_symlink(sandbox.path("nothing-here"), src + "/dangling");
  fs::create_symlink("a.tif", src + "/2009/inside.tif");
  // The real memo has to go first, since a link cannot be created under a name that is taken.
  fs::remove(inv + "/AttachedFiles/memo.m4a");
  fs::create_symlink(outside + "/decoy.txt", inv + "/AttachedFiles/memo.m4a");

  ui::AlertScript alerts;
  const std::string dest = sandbox.path("Dest");
  fs::create_directories(dest);
  DsBackupController c({}, places_);
  c.restoreSource = inv;
  c.restoreDest = dest;
  ASSERT_TRUE(c.clickRestoreOK());
  EXPECT_TRUE(c.lastRunSucceeded());
  // The Sounds folder is searched as well, because memos are restored there and not below the
  // destination. is_symlink looks at the entry itself, so a dangling link would be found too.
  for (const std::string& root : {dest, places_.soundsFolder})
    for (const auto& e : fs::recursive_directory_iterator(root)) EXPECT_FALSE(e.is_symlink()) << e.path();
  EXPECT_EQ(suite::test::readAll(dest + "/Invoices/a.tif"), "doc a.tif");
  // The destination was empty, so there is no replace question; the one alert is the list of
  // skipped entries.
  ASSERT_EQ(alerts.alerts().size(), 1u);
  const std::string listed = alerts.alerts().front().message;
  for (const char* entry : {"Invoices/toFolder", "Invoices/toFile.txt", "Invoices/dangling", "Invoices/2009/inside.tif",
                            "AttachedFiles/memo.m4a"})
    EXPECT_NE(listed.find(entry), std::string::npos) << entry << "\n" << listed;
  EXPECT_EQ(suite::test::readAll(outside + "/decoy.txt"), "decoy");
  EXPECT_EQ(fs::last_write_time(outside + "/decoy.txt"), decoyTime);
  EXPECT_EQ(tree(outside), (std::map<std::string, std::string>{{"decoy.txt", "decoy"}}));
  // The memo was skipped: the record keeps no memo that is not there.
  EXPECT_EQ(records(dest + "/Invoices"), (std::vector<std::string>{"scan.tif", "s1.tif+s2.tif", "a.tif"}));
}

}  // namespace
