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
#include "apps/vistrel/db/VtDBManager.h"
#include "platform/ui/Alert.h"
#include "tools/realkeys/RealKeys.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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
// A memo of lines of '&', which the information list writes five times as
// long ("&amp;"): pasted, it makes the list too big.
constexpr std::size_t kMemoLine = 63, kMemoLines = 16384;
// Where the dialogs' buttons sit, from the window's edges: the layout's
// margin and half a button.
constexpr int kButtonFromRight = 51, kButtonFromBottom = 23, kButtonFromTop = 22;
// How long a run of the program may take to show its alert.
constexpr auto kAlertWait = 60s;
// How long a loaded machine may take to enable a button, close a chooser,
// or take a click.
constexpr auto kReadyWait = 20s;
constexpr auto kClickTaken = 5s;
// A button's label: the box around its middle it lies in, and how dark its
// pixels are while the button is enabled (a disabled one's are grey).
constexpr int kLabelHalfWidth = 12, kLabelHalfHeight = 6;
constexpr int kEnabledLabelDarkest = 80;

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

// The names and sizes of a tree, to show when two trees differ.
std::string listing(const std::map<std::string, std::string>& t) {
  std::string out;
  for (const auto& [name, content] : t) out += "\n  " + name + " (" + std::to_string(content.size()) + " bytes)";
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

  // A backup "Inv" of the folder (the library's own when none is given) on
  // the desktop, made without a word (no limit).
  std::string quietBackup(const std::string& source = {}) {
    suite::ui::AlertScript alerts;
    DsDBManager& db = DsDBManager::defaultDBManager();
    EXPECT_EQ(db.openDatabase(env_->dataBaseFile()), 0);
    DsBackupController c;
    c.backupSource = source.empty() ? folder_ : source;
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
  // Whether the button whose middle is at (x, y) of the window shows an
  // enabled label: a loaded program may not have enabled it yet when the
  // window is already there, and a click then goes nowhere.
  bool buttonEnabled(const std::string& window, int x, int y) {
    const QImage shot(QString::fromStdString(session->grab("button", window)));
    if (shot.isNull()) return false;
    for (int dy = -kLabelHalfHeight; dy <= kLabelHalfHeight; ++dy)
      for (int dx = -kLabelHalfWidth; dx <= kLabelHalfWidth; ++dx) {
        if (!shot.valid(x + dx, y + dy)) continue;
        const QColor c = shot.pixelColor(x + dx, y + dy);
        if (std::max({c.red(), c.green(), c.blue()}) < kEnabledLabelDarkest) return true;
      }
    return false;
  }
  // Clicks the dialog's OK once it is enabled, again while the click was
  // not taken (OK turns grey at once when it is), unless `answered`, the
  // window the click brings, came: whether it was taken.
  bool clickOK(const std::string& dialog, const std::function<bool()>& answered) {
    const auto g = session->geometry(dialog);
    const int x = g.width - kButtonFromRight, y = g.height - kButtonFromBottom;
    if (!suite::test::waitUntil([&] { return buttonEnabled(dialog, x, y); }, kReadyWait, 200ms)) return false;
    return suite::test::waitUntil(
        [&] {
          session->clickIn(dialog, x, y);
          return suite::test::waitUntil([&] { return answered() || !buttonEnabled(dialog, x, y); }, kClickTaken, 200ms);
        },
        kReadyWait, 0ms);
  }
  // Presses Return on a question or alert until it goes: the key must
  // reach it, not the window below, which a loaded run may still focus.
  bool answerWithReturn(const std::string& shown) {
    auto gone = [&] {
      const auto left = session->windows(suite::test::windowOf(program));
      return std::find(left.begin(), left.end(), shown) == left.end();
    };
    return suite::test::waitUntil(
        [&] {
          session->activate(shown);
          press("Return");
          return suite::test::waitUntil(gone, kClickTaken, 200ms);
        },
        kReadyWait, 0ms);
  }
  // The failure alert, grabbed for a person to look at and closed with
  // Return; its title, which is the alert's first sentence ("Could not
  // write “memo” into the backup."), or what went wrong, with the titles
  // of the program's windows when it did not come.
  std::string failureAlert(const std::string& action, const std::string& file) {
    const std::string alert = session->waitForWindow(windowNamed("^Could not " + action), kAlertWait);
    if (alert.empty()) {
      std::string shown;
      for (const std::string& w : session->windows(suite::test::windowOf(program))) shown += " \"" + session->windowName(w) + "\"";
      return "no alert; the windows:" + shown;
    }
    grab("alert-" + file);
    const std::string title = session->windowName(alert);
    if (!answerWithReturn(alert)) return "the alert stayed: " + title;
    return title;
  }
  // Picks the backup folder in the restore dialog's chooser: Browse, clicked
  // again while a loaded program has not taken the click, and the folder's
  // name typed into the chooser's field.
  void chooseBackup(const std::string& dialog, const std::string& backup) {
    const auto choosers = windowNamed("^(Find Directory|Choose|Open)");
    std::string chooser;
    suite::test::waitUntil(
        [&] {
          clickFromRight(dialog, kButtonFromRight, kButtonFromTop);
          chooser = session->waitForWindow(choosers, kClickTaken);
          return !chooser.empty();
        },
        kReadyWait, 0ms);
    ASSERT_FALSE(chooser.empty()) << "no folder chooser";
    ASSERT_TRUE(session->activate(chooser));
    // Whatever the field holds goes; the folder's name replaces it.
    press("ctrl+a");
    ASSERT_TRUE(session->type(backup));
    // The first Return may only close the name's completion list.
    ASSERT_TRUE(answerWithReturn(chooser)) << "the folder chooser stayed";
    session->activate(dialog);
  }
  void quitProgram() {
    press("ctrl+q");
    EXPECT_TRUE(session->waitForExit(program, 20s).has_value());
  }
  // The clipboard of the session holds the file's text, served by xclip
  // until the server ends.
  bool clipboardHolds(const std::string& file) {
    if (!session->launch("/usr/bin/xclip", {"-selection", "clipboard", "-quiet", "-i", file})) return false;
    return suite::test::waitUntil(
        [&] {
          return suite::test::runProgram("/usr/bin/xclip", {"-selection", "clipboard", "-o", "-t", "TARGETS"},
                                         session->environment(), kClickTaken)
                     .exitCode == 0;
        },
        kReadyWait, 200ms);
  }
  // Dossimo under the limit backs the folder up as "Inv" over the old
  // backup through its dialog (with `memoFile`'s text pasted as the memo
  // when given) and answers that the old one be replaced: the alert names
  // `named`, the old backup stays as it was and nothing half-made is left;
  // the dialog stays for another try and the program goes on.
  void backUpOverTheOldOne(const std::string& named, const std::string& inv,
                           const std::map<std::string, std::string>& oldBackup, const std::string& memoFile = {}) {
    if (!memoFile.empty()) {
      ASSERT_TRUE(clipboardHolds(memoFile)) << "xclip does not serve the clipboard";
    }
    startLimited();
    if (HasFatalFailure()) return;
    const std::string dialog = openDialog(2, "^Back Up");
    ASSERT_FALSE(dialog.empty());
    // Folder, destination, then the name, the label and the memo.
    press("Tab");
    press("Tab");
    ASSERT_TRUE(session->type("Inv"));
    press("Tab");
    ASSERT_TRUE(session->type("after"));
    if (!memoFile.empty()) {
      press("Tab");
      press("ctrl+v");
    }
    // "Replace the backup of that name?": OK.
    ASSERT_TRUE(clickOK(dialog, [&] { return !session->windows(windowNamed("^ $")).empty(); }));
    const std::string replace = session->waitForWindow(windowNamed("^ $"), kReadyWait);
    ASSERT_FALSE(replace.empty());
    ASSERT_TRUE(answerWithReturn(replace));
    EXPECT_EQ(failureAlert("write", named), "Could not write \u201c" + named + "\u201d into the backup.");
    const auto after = tree(inv);
    EXPECT_TRUE(after == oldBackup) << "now:" << listing(after) << "\nbefore:" << listing(oldBackup);
    EXPECT_TRUE(hiddenEntries(desktop_).empty());
    EXPECT_FALSE(session->windows(windowNamed("^Back Up")).empty());
    press("Escape");
    quitProgram();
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
    backUpOverTheOldOne(m.named, inv, oldBackup);
    if (HasFatalFailure()) return;
    if (kept.empty()) fs::remove(m.grow);
    else sandbox.write(fs::relative(m.grow, sandbox.root()).string(), kept);
  }
}

// The last two moments of a backup over an old one: the viewer rows'
// database grows past what fits (a page with a long text annotation), and
// the information list, written last, does (a long memo pasted into the
// dialog). Each ends in the alert naming that file, the old backup whole.
TEST_F(BackupOntoAFullDisk, TheDatabaseOrTheInformationListNotFittingKeepsTheOldBackup) {
  fs::create_directories(env_->vistrelSettingFolderPath());
  // With its built-in stamps, as the viewer makes it, so that the program
  // has nothing to add to it.
  fs::copy_file(suite::test::fixture("apps/vistrel/resources/preDef/StampList.plist"),
                env_->vistrelSettingFolderPath() + "/" + VtDBManager::kStampListFileName);
  {
    VtDBManager viewer(env_->vistrelSettingFolderPath(), false);
    ASSERT_TRUE(viewer.available());
    const std::int32_t page = viewer.addObjectTableRecord(folder_ + "/page.png", 0, std::nullopt, "c", "m");
    // Two bytes a character in the database: past the limit.
    ASSERT_GE(viewer.addTextAnno(page, 0, 0, kVtAnnoText, {1, 2, 30, 40}, {}, {0, 0, 1}, {"Sans", 12},
                                 std::string(kFileSizeLimit / 2 + kSmall, 'w')),
              0);
  }
  const std::string inv = quietBackup();
  const auto oldBackup = tree(inv);
  ASSERT_GT(fs::file_size(inv + "/DataBase/VtBackup.db"), kFileSizeLimit);
  backUpOverTheOldOne("VtBackup.db", inv, oldBackup);
  if (HasFatalFailure()) return;

  // Without the long annotation the rows fit; the pasted memo does not.
  fs::remove(env_->vtDataBaseFile());
  fs::remove_all(inv);
  const std::string small = quietBackup();
  const auto smallBackup = tree(small);
  std::string memo;
  for (std::size_t i = 0; i < kMemoLines; ++i) memo += std::string(kMemoLine, '&') + "\n";
  const std::string memoFile = sandbox.write("memo.txt", memo);
  backUpOverTheOldOne("Ds9BackupInfo", small, smallBackup, memoFile);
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
    chooseBackup(dialog, inv);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(clickOK(dialog, [&] { return !session->windows(windowNamed("^Could not ")).empty(); }));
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

// A restore over a folder that is there, whose viewer rows do not fit: the
// backup's page carries a text annotation longer than the limit, so the
// viewer database cannot take its restored copy. The alert names the
// viewer's database; the old folder stands byte for byte with its library
// records and viewer rows, nothing half-made beside it, no memo copied.
TEST_F(BackupOntoAFullDisk, ARestoreWhoseRecordsDoNotFitLeavesTheOldFolderAsItWas) {
  // The backup is of a folder "Invoices" from elsewhere, its page with a
  // memo and the long annotation; the library has an "Invoices" of its own.
  const std::string elsewhere = sandbox.path("elsewhere/Invoices"), old = folder_ + "/Invoices";
  fs::create_directories(elsewhere);
  fs::create_directories(old);
  ASSERT_TRUE(writePicture(elsewhere + "/invoice.png", QColor(60, 60, 200)));
  ASSERT_TRUE(writePicture(old + "/mine.png", QColor(60, 200, 60)));
  DsDBManager& db = DsDBManager::defaultDBManager();
  auto factory = DsSourceItemFactory::sharedFactory();
  ASSERT_EQ(db.openDatabase(env_->dataBaseFile()), 0);
  auto page = factory->createSourceItemWithPath(elsewhere + "/invoice.png");
  page->setAudioFile(memo_);
  ASSERT_EQ(db.writeDataBaseWithItemList({page}), 0);
  ASSERT_EQ(db.writeDataBaseWithItemList({factory->createSourceItemWithPath(old + "/mine.png")}), 0);
  db.closeDataBase();
  fs::create_directories(env_->vistrelSettingFolderPath());
  fs::copy_file(suite::test::fixture("apps/vistrel/resources/preDef/StampList.plist"),
                env_->vistrelSettingFolderPath() + "/" + VtDBManager::kStampListFileName);
  {
    VtDBManager viewer(env_->vistrelSettingFolderPath(), false);
    ASSERT_TRUE(viewer.available());
    const std::int32_t annotated = viewer.addObjectTableRecord(elsewhere + "/invoice.png", 0, std::nullopt, "c", "m");
    ASSERT_GE(viewer.addTextAnno(annotated, 0, 0, kVtAnnoText, {1, 2, 30, 40}, {}, {0, 0, 1}, {"Sans", 12},
                                 std::string(kFileSizeLimit / 2 + kSmall, 'w')),
              0);
    const std::int32_t mine = viewer.addObjectTableRecord(old + "/mine.png", 0, std::nullopt, "c", "m");
    ASSERT_GE(viewer.addHighLighterAnno(mine, 0, 0, 3, VtRect{1, 2, 3, 4}, VtColor{1, 0, 0, 1}), 0);
  }
  const std::string inv = quietBackup(elsewhere);
  // What the library holds of the old folder, read as the program reads it.
  const auto stored = [&] {
    std::vector<std::string> out;
    if (db.openDatabase(env_->dataBaseFile()) != 0) return out;
    for (const auto& item : db.createItemListWithPath(old).value_or(DsDBItemList{}))
      out.push_back(item->path() + " " + item->audioFile());
    db.closeDataBase();
    return out;
  };
  const auto viewerRows = [&] {
    std::vector<std::string> out;
    VtDBManager viewer(env_->vistrelSettingFolderPath(), false);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(viewer.connection(),
                       "select o.FilePath, o.FileIndex, count(a.RecID) from ObjectTable o left join AnnotationTable a "
                       "on a.FileID = o.FileID group by o.FileID order by o.FilePath;",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
      out.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " " +
                    std::to_string(sqlite3_column_int(st, 1)) + " " + std::to_string(sqlite3_column_int(st, 2)));
    sqlite3_finalize(st);
    return out;
  };
  const auto oldFolder = tree(old), soundsBefore = tree(env_->SoundsFolder());
  const auto recordsBefore = stored(), rowsBefore = viewerRows();
  ASSERT_EQ(recordsBefore.size(), 1u);
  ASSERT_EQ(rowsBefore.size(), 2u);

  startLimited();
  if (HasFatalFailure()) return;
  const std::string dialog = openDialog(3, "^Restore");
  ASSERT_FALSE(dialog.empty());
  chooseBackup(dialog, inv);
  if (HasFatalFailure()) return;
  // "Replace the folder of that name?": OK.
  ASSERT_TRUE(clickOK(dialog, [&] { return !session->windows(windowNamed("^ $")).empty(); }));
  const std::string replace = session->waitForWindow(windowNamed("^ $"), kReadyWait);
  ASSERT_FALSE(replace.empty());
  ASSERT_TRUE(answerWithReturn(replace));
  EXPECT_EQ(failureAlert("restore", "VtDataBase.db"), "Could not restore \u201cVtDataBase.db\u201d.");
  const auto after = tree(old);
  EXPECT_TRUE(after == oldFolder) << "now:" << listing(after) << "\nbefore:" << listing(oldFolder);
  EXPECT_TRUE(hiddenEntries(folder_).empty());
  EXPECT_EQ(tree(env_->SoundsFolder()), soundsBefore);
  press("Escape");
  quitProgram();
  EXPECT_EQ(stored(), recordsBefore);
  EXPECT_EQ(viewerRows(), rowsBefore);
}

}  // namespace
}  // namespace realkeys
