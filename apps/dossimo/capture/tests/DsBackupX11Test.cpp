// Backup and restore onto a disk that cannot take them, in the real Dossimo
// under a private X server: the menu, the dialog's fields and buttons, the
// folder chooser and the alerts are the real ones, pressed with keys and
// clicks. The program runs under a file-size limit (every write past it
// fails, as on a full disk), so the memo or a document's last byte does not
// fit. Each run must end in an alert that names the file, leave the old
// backup byte for byte as it was, and leave no half-made folder behind.
#include "apps/dossimo/capture/DsBackupController.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "platform/ui/Alert.h"
#include "tools/realkeys/RealKeys.h"

#include <filesystem>
#include <map>
#include <thread>

namespace realkeys {
namespace {

namespace fs = std::filesystem;
using suite::test::windowNamed;

// The limit the program runs under, and the sizes that do and do not fit.
constexpr std::uintmax_t kFileSizeLimit = 4u << 20;
constexpr std::size_t kSmall = 1000;
constexpr std::size_t kTooBigMemo = kFileSizeLimit + (kFileSizeLimit / 2);
constexpr std::size_t kOneByteTooBig = kFileSizeLimit + 1;
// Where the dialogs' buttons sit, from the window's edges: the layout's
// margin and half a button.
constexpr int kButtonFromRight = 51, kButtonFromBottom = 23, kButtonFromTop = 22;
// How long a run of the program may take to show its alert.
constexpr auto kAlertWait = 60s;

// Every file under a folder (links and all), relative name -> content.
std::map<std::string, std::string> tree(const std::string& folder) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), folder).string();
    out[rel] = it->is_regular_file() ? suite::test::readAll(it->path()) : std::string(it->is_directory() ? "<dir>" : "<other>");
  }
  return out;
}

std::vector<std::string> hiddenEntries(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().filename().string().starts_with(".")) out.push_back(e.path().filename().string());
  return out;
}

class BackupOntoAFullDisk : public RealKeysTest {
 protected:
  void SetUp() override {
    RealKeysTest::SetUp();
    if (HasFatalFailure()) return;
    env_ = &DsEnvironment::defaultDsEnvironment();
    folder_ = env_->myDossimoFolder();
    desktop_ = sandbox.home() + "/Desktop";
    fs::create_directories(folder_);
    fs::create_directories(desktop_);
    fs::create_directories(env_->settingsFolderPath());
    fs::create_directories(env_->SoundsFolder());
    ASSERT_TRUE(writePicture(folder_ + "/page.png", QColor(200, 60, 60)));
    memo_ = env_->SoundsFolder() + "/voice memo.m4a";
    sandbox.write(fs::relative(memo_, sandbox.root()).string(), std::string(kSmall, 'm'));
    DsDBManager& db = DsDBManager::defaultDBManager();
    auto factory = DsSourceItemFactory::sharedFactory();
    db.setItemFactory(factory);
    ASSERT_EQ(db.createDatabase(env_->dataBaseFile()), 0);
    auto item = factory->createSourceItemWithPath(folder_ + "/page.png");
    item->setAudioFile(memo_);
    db.writeDataBaseWithItemList({item});
    db.closeDataBase();
  }
  void TearDown() override {
    RealKeysTest::TearDown();
    DsDBManager::defaultDBManager().closeDataBase();
    DsDBManager::defaultDBManager().setItemFactory(nullptr);
  }

  // A backup "Inv" of the folder on the desktop, made without a word (no limit).
  std::string quietBackup() {
    suite::ui::AlertScript alerts;
    DsDBManager& db = DsDBManager::defaultDBManager();
    EXPECT_EQ(db.openDatabase(env_->dataBaseFile()), 0);
    DsBackupController c;
    c.backupSource = folder_;
    c.backupDest = desktop_;
    c.backupName = "Inv";
    c.backupLabel = "before";
    EXPECT_TRUE(c.clickOK() && c.lastRunSucceeded());
    db.closeDataBase();
    return desktop_ + "/Inv";
  }

  // Dossimo under the file-size limit, its writes past it failing rather
  // than ending it (the signal they raise is ignored, as a shell's ulimit
  // would leave it).
  void startLimited() {
    const std::string dossimo = suite::test::buildDir() + "/bin/Dossimo";
    const std::string limit = "--fsize=" + std::to_string(kFileSizeLimit);
    ASSERT_FALSE(start("/bin/sh", "^Dossimo$", {"-c", "trap '' XFSZ; exec prlimit " + limit + " -- \"$0\"", dossimo})
                     .empty())
        << session->errorOutput(program);
  }
  // Opens the Dossimo menu's item `downs` steps below its first one.
  std::string openDialog(int downs, const std::string& title) {
    openMenu(0);
    for (int i = 0; i < downs; ++i) press("Down");
    press("Return");
    const std::string dialog = session->waitForWindow(windowNamed(title), 20s);
    if (!dialog.empty()) session->activate(dialog);
    return dialog;
  }
  bool clickFromRight(const std::string& window, int fromRight, int y) {
    const auto g = session->geometry(window);
    const bool ok = session->clickIn(window, g.width - fromRight, y);
    std::this_thread::sleep_for(300ms);
    return ok;
  }
  bool clickOK(const std::string& dialog) {
    return clickFromRight(dialog, kButtonFromRight, session->geometry(dialog).height - kButtonFromBottom);
  }
  // The failure alert, grabbed for a person to look at and closed with
  // Return; its title, which is the alert's first sentence ("Could not
  // write “memo” into the backup."), or what went wrong.
  std::string failureAlert(const std::string& action, const std::string& file) {
    const std::string alert = session->waitForWindow(windowNamed("^Could not " + action), kAlertWait);
    if (alert.empty()) return "no alert";
    session->activate(alert);
    grab("alert-" + file);
    const std::string title = session->windowName(alert);
    press("Return");
    if (!session->waitForNoWindow(windowNamed("^Could not "))) return "the alert stayed: " + title;
    return title;
  }
  void quitProgram() {
    press("ctrl+q");
    EXPECT_TRUE(session->waitForExit(program, 20s).has_value());
  }

  const DsEnvironment* env_ = nullptr;
  std::string folder_, desktop_, memo_;
};

// A backup over an old one whose memo, or one of whose documents, does not
// fit: the alert names the file and the disk, the old backup stays as it was.
TEST_F(BackupOntoAFullDisk, TheAlertNamesTheFileAndTheOldBackupStaysWhole) {
  const std::string inv = quietBackup();
  const auto oldBackup = tree(inv);
  ASSERT_TRUE(oldBackup.count("AttachedFiles/voice memo.m4a"));
  const struct {
    const char* what;
    std::string grow;  // the file made too big
    std::size_t size;
    const char* named;
  } moments[] = {{"the memo", memo_, kTooBigMemo, "voice memo.m4a"},
                 {"a document's last byte", folder_ + "/big scan.tif", kOneByteTooBig, "big scan.tif"}};
  for (const auto& m : moments) {
    SCOPED_TRACE(m.what);
    const std::string kept = fs::exists(m.grow) ? suite::test::readAll(m.grow) : std::string();
    sandbox.write(fs::relative(m.grow, sandbox.root()).string(), std::string(m.size, 'x'));
    startLimited();
    if (HasFatalFailure()) return;
    const std::string dialog = openDialog(2, "^Back Up");
    ASSERT_FALSE(dialog.empty());
    // Folder, destination, then the name and the label.
    press("Tab");
    press("Tab");
    ASSERT_TRUE(session->type("Inv"));
    press("Tab");
    ASSERT_TRUE(session->type("after"));
    ASSERT_TRUE(clickOK(dialog));
    // "Replace the backup of that name?": OK.
    const std::string replace = session->waitForWindow(windowNamed("^ $"), 20s);
    ASSERT_FALSE(replace.empty());
    session->activate(replace);
    press("Return");
    EXPECT_EQ(failureAlert("write", m.named), std::string("Could not write \u201c") + m.named + "\u201d into the backup.");
    EXPECT_EQ(tree(inv), oldBackup);
    EXPECT_TRUE(hiddenEntries(desktop_).empty());
    // The dialog stays for another try; the program goes on.
    EXPECT_FALSE(session->windows(windowNamed("^Back Up")).empty());
    press("Escape");
    quitProgram();
    if (kept.empty()) fs::remove(m.grow);
    else sandbox.write(fs::relative(m.grow, sandbox.root()).string(), kept);
  }
}

// A restore whose document or memo does not fit: the alert names it, and
// neither the destination nor the library's memos keep anything of the run.
TEST_F(BackupOntoAFullDisk, ARestoreThatDoesNotFitNamesTheFileAndLeavesNothing) {
  const struct {
    const char* what;
    std::string grow;
    std::size_t size;
    const char* named;
  } moments[] = {{"a document's last byte", folder_ + "/big scan.tif", kOneByteTooBig, "big scan.tif"},
                 {"the memo", memo_, kTooBigMemo, "voice memo.m4a"}};
  for (const auto& m : moments) {
    SCOPED_TRACE(m.what);
    const std::string kept = fs::exists(m.grow) ? suite::test::readAll(m.grow) : std::string();
    sandbox.write(fs::relative(m.grow, sandbox.root()).string(), std::string(m.size, 'x'));
    fs::remove_all(desktop_ + "/Inv");
    const std::string inv = quietBackup();
    const auto folderBefore = tree(folder_);
    const auto soundsBefore = tree(env_->SoundsFolder());
    startLimited();
    if (HasFatalFailure()) return;
    const std::string dialog = openDialog(3, "^Restore");
    ASSERT_FALSE(dialog.empty());
    // The backup folder's chooser: its name typed into the chooser's field.
    ASSERT_TRUE(clickFromRight(dialog, kButtonFromRight, kButtonFromTop));
    const std::string chooser = session->waitForWindow(windowNamed("^(Find Directory|Choose|Open)"), 20s);
    ASSERT_FALSE(chooser.empty()) << "no folder chooser";
    session->activate(chooser);
    ASSERT_TRUE(session->type(inv));
    press("Return");
    if (!session->waitForNoWindow(windowNamed("^(Find Directory|Choose|Open)"), 5s)) press("Return");
    ASSERT_TRUE(session->waitForNoWindow(windowNamed("^(Find Directory|Choose|Open)"), 10s));
    session->activate(dialog);
    ASSERT_TRUE(clickOK(dialog));
    EXPECT_EQ(failureAlert("restore", m.named), std::string("Could not restore \u201c") + m.named + "\u201d.");
    EXPECT_EQ(tree(folder_), folderBefore);
    EXPECT_TRUE(hiddenEntries(folder_).empty());
    EXPECT_EQ(tree(env_->SoundsFolder()), soundsBefore);
    press("Escape");
    quitProgram();
    if (kept.empty()) fs::remove(m.grow);
    else sandbox.write(fs::relative(m.grow, sandbox.root()).string(), kept);
  }
}

}  // namespace
}  // namespace realkeys
