#include "apps/dossimo/capture/DsBackupController.h"

#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/bundle/Bundle.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "platform/ui/FailureAlert.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/Panels.h"

#include <crypt.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <thread>

namespace fsx = suite::files;
namespace plist = suite::plist;
namespace ui = suite::ui;

namespace {

constexpr const char* kPasswordMark = "$y$";  // yescrypt, as libxcrypt writes it

void alert(const char* key) { ui::runAlertPanel(" ", key, "OK_BUTTON"); }
bool ask(const char* key) {
  return ui::runAlertPanel(" ", key, "OK_BUTTON", "CANCEL_BUTTON") == ui::NSAlertDefaultReturn;
}

bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// An item of a folder chain as the backup database keeps it.
class PlainItem : public DsDBItem {
 public:
  explicit PlainItem(std::string path = {}, bool stack = false) : path_(std::move(path)), stack_(stack) {}
  std::string path() const override { return stack_ && !members_.empty() ? members_.front()->path() : path_; }
  std::string audioFile() const override { return audio_; }
  void setAudioFile(const std::string& file) override { audio_ = file; }
  bool isStack() const override { return stack_; }
  std::vector<DsDBItemPtr> items() const override { return members_; }
  void addItem(const DsDBItemPtr& item) override { members_.push_back(item); }
  int currentIndex() const override { return current_; }
  void setCurrentIndex(int i) override { current_ = i; }

 private:
  std::string path_;
  std::string audio_;
  bool stack_;
  std::vector<DsDBItemPtr> members_;
  int current_ = 0;
};

class PlainFactory : public DsDBItemFactory {
 public:
  DsDBItemPtr createSourceItemWithPath(const std::string& path) override { return std::make_shared<PlainItem>(path); }
  DsDBItemPtr createStackItem() override { return std::make_shared<PlainItem>(std::string(), true); }
};

// Folder then its visible subfolders, parents before children.
void folderTree(const std::string& folder, std::vector<std::string>& out) {
  out.push_back(folder);
  std::vector<std::string> subs = DsUtility().findFoldersAtPath(folder);
  for (const std::string& sub : subs)
    if (!fsx::fileName(sub).starts_with(".")) folderTree(sub, out);
}

// How a complete `built` was put where `target` is: exchanged with what
// stood there in one step (`built` then holds the old one), or moved there.
enum class PutIn { failed, moved, exchanged };

PutIn exchangeIn(const std::string& built, const std::string& target) {
  if (fsx::exists(target))
    return ::renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0 ? PutIn::exchanged
                                                                                                  : PutIn::failed;
  return fsx::moveNoReplace(built, target) == noErr ? PutIn::moved : PutIn::failed;
}

// Undoes exchangeIn: what stood at `target` stands there again.
bool takeOut(PutIn how, const std::string& built, const std::string& target) {
  if (how == PutIn::exchanged)
    return ::renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
  if (how == PutIn::moved) return fsx::moveNoReplace(target, built) == noErr;
  return true;
}

// After an exchange `built` holds what stood at `target`: it goes to the
// Trash under the target's own name, parked in a holding folder of its own
// for the move.
void trashReplaced(const std::string& built, const std::string& target) {
  const std::string holding = fsx::makeTemporaryFolder(fsx::parentPath(target), ".trashing-");
  const std::string parked = holding.empty() ? built : fsx::joinPath(holding, fsx::fileName(target));
  if (parked != built && fsx::moveNoReplace(built, parked) != noErr) fsx::removeAll(built);
  else if (fsx::moveToTrash(parked, nullptr, target) != noErr) fsx::removeAll(parked);
  if (!holding.empty()) fsx::removeAll(holding);
}

// Puts the complete `built` where `target` is, an old one going to the Trash.
bool putInPlace(const std::string& built, const std::string& target) {
  const PutIn how = exchangeIn(built, target);
  if (how == PutIn::exchanged) trashReplaced(built, target);
  return how != PutIn::failed;
}

// Hidden folders a killed run left beside a target.
void removeLeftovers(const std::string& folder, const std::string& prefix) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && e.is_directory(ec)) fsx::removeAll(e.path().string());
  }
}

// A library database of a backup that SQLite reads as sound, with its table.
bool soundLibraryDataBase(const std::string& path) {
  sqlite3* db = nullptr;
  bool ok = false;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "pragma quick_check;", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      const auto* t = sqlite3_column_text(st, 0);
      ok = t && std::string(reinterpret_cast<const char*>(t)) == "ok";
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (ok && sqlite3_prepare_v2(db, "select 1 from sqlite_master where type='table' and name='Object';", -1, &st,
                                 nullptr) == SQLITE_OK)
      ok = sqlite3_step(st) == SQLITE_ROW;
    else
      ok = false;
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return ok;
}

struct BackupInfo {
  std::string label, memo, passWord;
};

// Ds9BackupInfo: a dictionary whose present values are strings.
std::optional<BackupInfo> readBackupInfo(const std::string& backup) {
  const std::string path = fsx::joinPath(backup, DsBackupController::kInfoFile);
  if (!fsx::isRegularFile(path)) return std::nullopt;
  plist::Value root;
  if (plist::readFile(path, root) != plist::Status::ok) return std::nullopt;
  const plist::Dict* d = root.get<plist::Dict>();
  if (!d) return std::nullopt;
  BackupInfo info;
  for (auto [key, field] : {std::pair{"label", &info.label}, {"memo", &info.memo}, {"passWord", &info.passWord}}) {
    const plist::Value* v = d->find(key);
    if (!v) continue;
    const std::string* s = v->get<std::string>();
    if (!s) return std::nullopt;
    *field = *s;
  }
  return info;
}

// The first visible folder of a backup's SourceFiles, by name.
std::string sourceFolderOf(const std::string& backup) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(fsx::joinPath(backup, DsBackupController::kSourceFilesFolder), ec)) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with(".") && e.is_directory(ec) && !e.is_symlink(ec)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names.empty() ? std::string() : names.front();
}

// Makes the progress callback of a copy from a sheet's report.
std::function<bool(std::uint64_t, std::uint64_t)> copyProgress(const DsProgressSheet::Report& report) {
  return [report](std::uint64_t done, std::uint64_t total) {
    DsProgress p;
    p.bytesDone = done;
    p.bytesTotal = total;
    return report(p);
  };
}

// What stopped a run: the file and why, for the alert.
struct RunFailure {
  std::string path;
  OSErr err = noErr;
  int systemError = 0;  // an errno with no OSErr of its own (EFBIG)
  std::string message;  // a database's own words when there is neither
  bool failed() const { return err != noErr || systemError != 0 || !message.empty(); }
};

// A database call's answer as a failure of `path`: a full disk reads as
// one, and so does a write SQLite calls an I/O error when the system said
// the disk was full; one past the file-size limit says the file is too big.
// `systemError` is the errno behind the failure, when known.
bool databaseFailed(int rc, const std::string& path, RunFailure& failure, int systemError = 0) {
  if (rc == 0) return false;
  failure.path = path;
  const bool ioError = (rc & 0xff) == SQLITE_IOERR;
  if ((rc & 0xff) == SQLITE_FULL || (ioError && (systemError == ENOSPC || systemError == EDQUOT)))
    failure.err = dskFulErr;
  else if (ioError && systemError == EFBIG)
    failure.systemError = systemError;
  else
    failure.message = rc > 0 ? sqlite3_errstr(rc) : "The database could not be written.";
  return true;
}

// lstat's view of a path: never through a link.
bool isPlainEntry(const std::string& path, mode_t kind) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

// The first entry of the tree `from` whose copy in `to` is missing or of
// another size (read back from the disk), or "" when every file arrived
// whole. Links are not followed on either side, and not looked for.
std::string firstShortCopy(const std::string& from, const std::string& to) {
  struct stat a {}, b {};
  if (::lstat(from.c_str(), &a) != 0 || !(S_ISREG(a.st_mode) || S_ISDIR(a.st_mode))) return {};
  if (::lstat(to.c_str(), &b) != 0 || (a.st_mode & S_IFMT) != (b.st_mode & S_IFMT)) return to;
  if (S_ISREG(a.st_mode)) return a.st_size == b.st_size ? std::string() : to;
  if (!S_ISDIR(a.st_mode)) return {};
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(from, ec)) {
    const std::string name = e.path().filename().string();
    if (std::string bad = firstShortCopy(fsx::joinPath(from, name), fsx::joinPath(to, name)); !bad.empty()) return bad;
  }
  return {};
}

// Takes every symbolic link out of a tree just copied, so that none is ever
// restored; answers their paths relative to `root`.
void removeLinks(const std::string& folder, const std::string& root, std::vector<std::string>& removed) {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  for (const std::string& name : names) {
    const std::string path = fsx::joinPath(folder, name);
    if (isPlainEntry(path, S_IFLNK)) {
      ::unlink(path.c_str());
      removed.push_back(path.substr(root.size()));
    } else if (isPlainEntry(path, S_IFDIR)) {
      removeLinks(path, root, removed);
    }
  }
}

void showFailure(const char* action, const RunFailure& f) {
  if (f.err != noErr) ui::alertFailureOSErr(action, f.path, f.err);
  else if (f.systemError != 0) ui::alertFailure(action, f.path, f.systemError);
  else ui::alertFailureMessage(action, f.path, f.message);
}

}  // namespace

// ---- The stored password -------------------------------------------------------------

std::string DsBackupController::protectPassword(const std::string& password) {
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  if (!crypt_gensalt_rn(kPasswordMark, 0, nullptr, 0, setting, sizeof setting)) return {};
  crypt_data data{};
  const char* hashed = crypt_rn(password.c_str(), setting, &data, sizeof data);
  return hashed && hashed[0] != '*' ? std::string(hashed) : std::string();
}

bool DsBackupController::passwordMatches(const std::string& typed, const std::string& stored) {
  if (!stored.starts_with(kPasswordMark)) return typed == stored;
  crypt_data data{};
  const char* hashed = crypt_rn(typed.c_str(), stored.c_str(), &data, sizeof data);
  return hashed && hashed[0] != '*' && stored == hashed;
}

// ---- Life ----------------------------------------------------------------------------------

DsBackupController::Places DsBackupController::Places::fromEnvironment() {
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  return {env.dataBaseFile(), env.SoundsFolder(), fsx::desktopFolder(), env.vistrelSettingFolderPath(),
          DsVtBackupController::Places::fromEnvironment()};
}

DsBackupController::DsBackupController(Hooks hooks, Places places) : hooks_(std::move(hooks)), places_(std::move(places)) {}

DsBackupController::~DsBackupController() {
  DsDBManager& library = DsDBManager::defaultDBManager();
  if (library.dataBase()) library.setCurrentDataBase(library.dataBase());
}

void DsBackupController::runOnSheet(const char* titleKey,
                                    std::function<bool(const std::function<bool(std::uint64_t, std::uint64_t)>&)> work,
                                    std::function<void(bool ok)> done) {
  auto ok = std::make_shared<bool>(false);
  DsProgressSheet::runOrDoNow(
      hooks_.progressSheet ? hooks_.progressSheet() : nullptr, ui::localizedString(titleKey),
      [work, ok](const DsProgressSheet::Report& report) { *ok = work(copyProgress(report)); },
      [done, ok](bool cancelled) { done(*ok && !cancelled); });
}

// ---- Backup dialog -------------------------------------------------------------------------

void DsBackupController::setBackupInitValues() {
  backupSource = hooks_.selectedFolder ? hooks_.selectedFolder() : std::string();
  backupDest = places_.desktopFolder;
  backupName.clear();
  backupLabel.clear();
  backupMemo.clear();
  pendingPassword_.clear();
}

void DsBackupController::backupBrowseSource() {
  ui::PanelRequest r;
  r.kind = ui::PanelRequest::Kind::chooseFolder;
  r.directory = backupSource;
  const ui::PanelResult result = ui::runPanel(r);
  if (result.ok && !result.paths.empty()) backupSource = fsx::normalizePath(result.paths.front());
  if (hooks_.changed) hooks_.changed();
}

void DsBackupController::backupBrowseDest() {
  ui::PanelRequest r;
  r.kind = ui::PanelRequest::Kind::chooseFolder;
  r.directory = backupDest;
  const ui::PanelResult result = ui::runPanel(r);
  if (result.ok && !result.paths.empty()) chooseBackupDest(result.paths.front());
}

bool DsBackupController::chooseBackupDest(const std::string& folder) {
  const std::string chosen = fsx::normalizePath(folder);
  if (chosen == fsx::normalizePath(backupSource)) {
    alert("Ds.Backup.InvalidDestPath");
    return false;
  }
  backupDest = chosen;
  if (hooks_.changed) hooks_.changed();
  return true;
}

void DsBackupController::showPasswordWindow() {
  if (hooks_.runSetPasswordWindow) hooks_.runSetPasswordWindow();
}

bool DsBackupController::setBackupPassword(const std::string& password, const std::string& confirmation) {
  if (password != confirmation) {
    alert("Ds.BackupAlert.MatchPasswordMessage");
    return false;
  }
  pendingPassword_ = password;
  return true;
}

bool DsBackupController::clickOK() {
  if (!backupOKEnabled()) return false;
  const std::string source = fsx::normalizePath(backupSource), dest = fsx::normalizePath(backupDest);
  // A destination inside the source would be copied into itself.
  if (source == dest || dest.starts_with(source + "/")) {
    alert("Ds.Backup.NotAvaliablePath");
    return false;
  }
  if (!isPlainName(backupName) || !fsx::isDirectory(source) || !fsx::isDirectory(dest)) {
    alert("Ds.Backup.InvalidName");
    return false;
  }
  if (!DsUtility().compareFolderSpaceSize(source, dest)) {
    alert("DiskFreeSpace.NotEnough");
    return false;
  }
  if (fsx::exists(fsx::joinPath(dest, backupName)) && !ask("Ds.BackupAlert.Message")) return false;
  return startBackup(source, dest, backupName);
}

// ---- Restore dialog ------------------------------------------------------------------------

void DsBackupController::setRestoreInitValues() {
  restoreSource.clear();
  restoreDest = hooks_.selectedFolder ? hooks_.selectedFolder() : std::string();
  restoreLabel.clear();
  restoreMemo.clear();
  restoreOKEnabled = false;
}

void DsBackupController::restoreBrowseSource() {
  ui::PanelRequest r;
  r.kind = ui::PanelRequest::Kind::chooseFolder;
  r.directory = restoreSource;
  const ui::PanelResult result = ui::runPanel(r);
  if (result.ok && !result.paths.empty()) chooseRestoreSource(result.paths.front());
}

void DsBackupController::restoreBrowseDest() {
  ui::PanelRequest r;
  r.kind = ui::PanelRequest::Kind::chooseFolder;
  r.directory = restoreDest;
  const ui::PanelResult result = ui::runPanel(r);
  if (result.ok && !result.paths.empty()) restoreDest = fsx::normalizePath(result.paths.front());
  if (hooks_.changed) hooks_.changed();
}

bool DsBackupController::chooseRestoreSource(const std::string& folder) {
  const std::string chosen = fsx::normalizePath(folder);
  const std::optional<BackupInfo> info = readBackupInfo(chosen);
  if (info && !info->passWord.empty()) {
    passWord_ = info->passWord;
    clickMessage_ = -1;
    if (hooks_.runRestorePasswordWindow) hooks_.runRestorePasswordWindow();
    if (clickMessage_ != 1) return false;
  }
  restoreSource = chosen;
  if (info && !(info->label.empty() && info->memo.empty())) {
    restoreLabel = info->label;
    restoreMemo = info->memo;
  }
  restoreOKEnabled = true;
  if (hooks_.changed) hooks_.changed();
  return true;
}

bool DsBackupController::confirmRestorePassword(const std::string& typed) {
  if (!passwordMatches(typed, passWord_)) {
    alert("Ds.BackupAlert.MatchPasswordMessage");
    return false;
  }
  clickMessage_ = 1;
  return true;
}

void DsBackupController::cancelRestorePassword() { clickMessage_ = 0; }

bool DsBackupController::clickRestoreOK() {
  const std::string backup = fsx::normalizePath(restoreSource), dest = fsx::normalizePath(restoreDest);
  const std::optional<BackupInfo> info = readBackupInfo(backup);
  if (!info) {
    alert("Ds.RestoreAlert.MissBackupInfoMessage");
    return false;
  }
  // A backup whose password was not given in this dialog is not restored.
  if (!info->passWord.empty() && (clickMessage_ != 1 || passWord_ != info->passWord)) {
    alert("Ds.BackupAlert.MatchPasswordMessage");
    return false;
  }
  const std::string db = fsx::joinPath(backup, std::string(kDataBaseFolder) + "/" + kBackupDataBase);
  const std::string vt = fsx::joinPath(backup, std::string(kDataBaseFolder) + "/" + kViewerBackupDataBase);
  // The databases are read only as plain files of the backup, never
  // through a link to somewhere else.
  bool sound = isPlainEntry(db, S_IFREG) && soundLibraryDataBase(db);
  if (sound && isPlainEntry(vt, S_IFLNK)) sound = false;
  if (sound && fsx::exists(vt)) {
    DsVtBackupController probe(places_.viewer);
    sound = probe.openVtDataBase(vt, 0) == 0;
  }
  if (!sound) {
    alert("Ds.RestoreAlert.DamagedBackup");
    return false;
  }
  if (sourceFolderOf(backup).empty()) {
    alert("Ds.RestoreAlert.NoSourceFolder");
    return false;
  }
  if (!fsx::isDirectory(dest)) {
    alert("Ds.Backup.NotAvaliablePath");
    return false;
  }
  if (!DsUtility().compareFolderSpaceSize(backup, dest)) {
    alert("DiskFreeSpace.NotEnough");
    return false;
  }
  if (fsx::exists(fsx::joinPath(dest, sourceFolderOf(backup))) && !ask("Ds.BackupAlert.Message")) return false;
  return startRestore(backup, dest);
}

// ---- Backup ---------------------------------------------------------------------------------

bool DsBackupController::startBackup(const std::string& source, const std::string& dest, const std::string& name) {
  const std::string target = fsx::joinPath(dest, name);
  const std::string hiddenPrefix = "." + name + ".backup-";
  removeLeftovers(dest, hiddenPrefix);
  const std::string built = fsx::makeTemporaryFolder(dest, hiddenPrefix);
  if (built.empty()) {
    alert("Ds.BackupAlert.Failed");
    return false;
  }
  for (const char* sub : {kDataBaseFolder, kAttachedFilesFolder, kSourceFilesFolder})
    fsx::makeFolders(fsx::joinPath(built, sub));
  const std::string prefix = fsx::parentPath(source);
  const std::string info = fsx::joinPath(built, kInfoFile);
  const std::string password = pendingPassword_.empty() ? std::string() : protectPassword(pendingPassword_);
  const std::string label = backupLabel, memo = backupMemo;
  Hooks hooks = hooks_;
  Places places = places_;
  // Every copy, write and close is checked; the first failure stops the run
  // and names its file. The run is done only when every file and record is
  // read back.
  auto failure = std::make_shared<RunFailure>();
  const std::string sourceCopy = fsx::joinPath(built, std::string(kSourceFilesFolder) + "/" + fsx::fileName(source));
  const std::string recordsDB = fsx::joinPath(built, std::string(kDataBaseFolder) + "/" + kBackupDataBase);
  const std::string viewerDB = fsx::joinPath(built, std::string(kDataBaseFolder) + "/" + kViewerBackupDataBase);

  auto work = [=](const std::function<bool(std::uint64_t, std::uint64_t)>& progress) -> bool {
    // The documents are copied on a thread of their own while the records
    // and the viewer rows are read and written on the main thread, so that
    // the databases' work takes no time beside the copy; the memos are
    // copied once both are done.
    OSErr copied = noErr;
    std::string failedEntry;
    std::jthread copier([&] { copied = fsx::copyWithProgress(source, sourceCopy, progress, &failedEntry); });
    std::vector<std::string> folders;
    folderTree(source, folders);
    struct Memo {
      std::string from, to;
    };
    std::vector<Memo> memos;
    std::vector<DsDBItemList> lists;
    bool ok = DsMainThread::performAndWait([&] {
      DsDBManager& library = DsDBManager::defaultDBManager();
      DsVtBackupController vt(places.viewer);
      vt.openSrcDBForProcess(0);
      std::set<std::string> memoNames;
      const std::string selected = hooks.selectedFolder ? fsx::normalizePath(hooks.selectedFolder()) : std::string();
      for (const std::string& folder : folders) {
        if (folder == selected && hooks.writeShownOrder) hooks.writeShownOrder();
        if (library.dataBase()) library.setCurrentDataBase(library.dataBase());
        const auto items = library.dataBase() ? library.createItemListWithPath(folder) : std::nullopt;
        library.commitChanges();
        DsDBItemList relative;
        std::vector<std::string> paths;
        const std::string relFolder = folder.substr(prefix.size() == 1 ? 0 : prefix.size());
        auto convert = [&](const DsDBItemPtr& item) {
          auto out = std::make_shared<PlainItem>(relFolder + "/" + fsx::fileName(item->path()));
          paths.push_back(item->path());
          const std::string audio = item->audioFile();
          if (!audio.empty() && fsx::isRegularFile(audio)) {
            // Memos of one name each get a copy of their own.
            const auto [stem, ext] = fsx::splitExtension(fsx::fileName(audio));
            std::string copy;
            for (int n = 0;; ++n) {
              copy = n == 0 ? fsx::fileName(audio) : stem + "-" + std::to_string(n) + (ext.empty() ? "" : "." + ext);
              if (memoNames.insert(copy).second) break;
            }
            memos.push_back({audio, fsx::joinPath(built, std::string(kAttachedFilesFolder) + "/" + copy)});
            out->setAudioFile(fsx::joinPath(target, std::string(kAttachedFilesFolder) + "/" + copy));
          }
          return out;
        };
        if (items)
          for (const DsDBItemPtr& item : *items) {
            if (!item->isStack()) {
              relative.push_back(convert(item));
              continue;
            }
            auto stack = std::make_shared<PlainItem>(std::string(), true);
            for (const DsDBItemPtr& member : item->items()) stack->addItem(convert(member));
            stack->setCurrentIndex(item->currentIndex());
            relative.push_back(stack);
          }
        vt.backupVtDBFromFiles(paths, viewerDB, prefix == "/" ? std::string() : prefix);
        lists.push_back(std::move(relative));
      }
      // The rows reach the file with the commit: a full disk shows there
      // (no rows to write answers -1, which is no failure).
      if (const int rc = vt.commitDestination(); rc > 0) {
        databaseFailed(rc, viewerDB, *failure, vt.destinationSystemError());
        return;
      }
      DsDBManager backupDB;
      backupDB.setItemFactory(std::make_shared<PlainFactory>());
      if (!databaseFailed(backupDB.createDatabase(recordsDB), recordsDB, *failure))
        for (const DsDBItemList& list : lists) {
          const int rc = list.empty() ? 0 : backupDB.writeDataBaseWithItemList(list);
          if (databaseFailed(rc, recordsDB, *failure, qxLastSystemError(backupDB.dataBase()))) break;
        }
      const int closed = backupDB.closeDataBase();
      if (!failure->failed()) databaseFailed(closed, recordsDB, *failure, qxLastSystemError(backupDB.dataBase()));
      if (library.dataBase()) library.setCurrentDataBase(library.dataBase());
    });
    copier.join();
    // A document that did not go is told first; a Cancel tells nothing.
    if (copied != noErr) {
      *failure = copied == userCanceledErr ? RunFailure{} : RunFailure{failedEntry.empty() ? source : failedEntry, copied, 0, {}};
      return false;
    }
    if (!ok || failure->failed()) return false;
    for (std::size_t i = 0; i < memos.size(); ++i) {
      if (!progress(i, memos.size())) return false;
      if (OSErr err = fsx::copyNoReplace(memos[i].from, memos[i].to); err != noErr) {
        *failure = {memos[i].from, err, 0, {}};
        return false;
      }
    }
    if (!progress(1, 1)) return false;
    // The information list is written last: a folder without it is no backup.
    plist::Dict d;
    d.set("label", label);
    d.set("memo", memo);
    d.set("passWord", password);
    if (OSErr err = plist::writeFile(info, plist::Value(std::move(d))); err != noErr) {
      *failure = {info, err, 0, {}};
      return false;
    }
    // Read back: every file of the right size, the databases sound, the
    // information list as written.
    std::string shortCopy = firstShortCopy(source, sourceCopy);
    for (std::size_t i = 0; i < memos.size() && shortCopy.empty(); ++i) shortCopy = firstShortCopy(memos[i].from, memos[i].to);
    if (shortCopy.empty() && !soundLibraryDataBase(recordsDB)) shortCopy = recordsDB;
    const std::optional<BackupInfo> written = readBackupInfo(built);
    if (shortCopy.empty() && (!written || written->label != label || written->memo != memo || written->passWord != password))
      shortCopy = info;
    if (!shortCopy.empty()) {
      *failure = {shortCopy, ioErr, 0, {}};
      return false;
    }
    return true;
  };
  runOnSheet("Progress.BackingUp", work, [this, built, target, failure](bool ok) {
    if (ok && !putInPlace(built, target)) {
      ok = false;
      *failure = {target, ioErr, 0, {}};
    }
    if (!ok) {
      // The partial backup goes; an old one under the name stays as it was.
      fsx::removeAll(built);
      if (failure->failed()) showFailure("write %@ into the backup", *failure);
      else alert("Ds.BackupAlert.Failed");
    }
    lastRunSucceeded_ = ok;
    if (hooks_.finished) hooks_.finished(ok);
    if (ok && hooks_.closeDialog) hooks_.closeDialog();
  });
  return true;
}

// ---- Restore --------------------------------------------------------------------------------

bool DsBackupController::startRestore(const std::string& backup, const std::string& dest) {
  const std::string top = sourceFolderOf(backup);
  const std::string target = fsx::joinPath(dest, top);
  const std::string hiddenPrefix = "." + top + ".restore-";
  removeLeftovers(dest, hiddenPrefix);
  const std::string built = fsx::makeTemporaryFolder(dest, hiddenPrefix);
  if (built.empty()) {
    alert("Ds.RestoreAlert.Failed");
    return false;
  }
  Places places = places_;
  auto failure = std::make_shared<RunFailure>();
  // Links found in the backup (never restored) and memos that were no plain
  // file inside it (skipped): listed to the user at the end.
  auto skipped = std::make_shared<std::vector<std::string>>();
  auto work = [=](const std::function<bool(std::uint64_t, std::uint64_t)>& progress) -> bool {
    const std::string copy = fsx::joinPath(built, top);
    const std::string from = fsx::joinPath(backup, std::string(kSourceFilesFolder) + "/" + top);
    // The copy never follows a link; the links it copied as links are taken
    // out before anything is put in place, so no restore ever plants one.
    std::string failedEntry;
    if (OSErr err = fsx::copyWithProgress(from, copy, progress, &failedEntry); err != noErr) {
      if (err != userCanceledErr) *failure = {failedEntry.empty() ? from : failedEntry, err, 0, {}};
      return false;
    }
    std::vector<std::string> links;
    removeLinks(copy, built, links);
    for (const std::string& link : links) skipped->push_back(link.substr(1));
    if (std::string bad = firstShortCopy(from, copy); !bad.empty()) {
      *failure = {bad, ioErr, 0, {}};
      return false;
    }
    // The backup's database is read from a copy: the backup stays as it is.
    const std::string records = fsx::joinPath(built, ".records.db");
    const std::string recordsFrom = fsx::joinPath(backup, std::string(kDataBaseFolder) + "/" + kBackupDataBase);
    if (!isPlainEntry(recordsFrom, S_IFREG)) {
      *failure = {recordsFrom, paramErr, 0, {}};
      return false;
    }
    if (OSErr err = fsx::copyNoReplace(recordsFrom, records); err != noErr) {
      *failure = {recordsFrom, err, 0, {}};
      return false;
    }
    if (!progress(1, 1)) return false;

    // Folder paths of the backup, relative: /M, then its subfolders, read
    // from the copy before it is put in place.
    std::vector<std::string> folders;
    folderTree(copy, folders);
    for (std::string& folder : folders) folder = fsx::joinPath(dest, folder.substr(built.size() + 1));
    struct Memo {
      std::string from, to;
    };
    std::vector<Memo> memos;
    std::vector<DsDBItemList> lists;
    DsMainThread::performAndWait([&] {
      DsDBManager backupDB;
      backupDB.setItemFactory(std::make_shared<PlainFactory>());
      if (backupDB.openDatabase(records) != 0) return;
      std::set<std::string> planned;
      const std::string attached = fsx::joinPath(backup, kAttachedFilesFolder);
      // Memos come only from a real folder of the backup, as plain files.
      const bool attachedIsFolder = isPlainEntry(attached, S_IFDIR);
      for (const std::string& folder : folders) {
        const std::string relFolder = folder.substr(dest == "/" ? 0 : dest.size());
        backupDB.setCurrentDataBase(backupDB.dataBase());
        const auto items = backupDB.createItemListWithPath(relFolder);
        DsDBItemList restored;
        // Only items of this very folder, by one plain name: nothing is ever
        // written outside the restored folder.
        auto convert = [&](const DsDBItemPtr& item) -> DsDBItemPtr {
          const std::string rel = item->path();
          const std::string name = fsx::fileName(rel);
          if (!isPlainName(name) || rel != relFolder + "/" + name) return nullptr;
          auto out = std::make_shared<PlainItem>(dest + rel);
          const std::string audio = item->audioFile();
          // A memo comes from this backup's own AttachedFiles, whatever
          // folder the backup stood in when it was made.
          const std::string memoName = fsx::fileName(audio);
          const bool memoFile = attachedIsFolder && isPlainEntry(fsx::joinPath(attached, memoName), S_IFREG);
          if (!audio.empty() && isPlainName(memoName) && !memoFile)
            skipped->push_back(std::string(kAttachedFilesFolder) + "/" + memoName);
          if (!audio.empty() && isPlainName(memoName) &&
              fsx::fileName(fsx::parentPath(audio)) == kAttachedFilesFolder && memoFile) {
            std::string to = fsx::joinPath(places.soundsFolder, memoName);
            const auto [stem, ext] = fsx::splitExtension(memoName);
            for (int n = 1; fsx::exists(to) || planned.count(to); ++n)
              to = fsx::joinPath(places.soundsFolder, stem + "_" + std::to_string(n) + (ext.empty() ? "" : "." + ext));
            planned.insert(to);
            memos.push_back({fsx::joinPath(attached, memoName), to});
            out->setAudioFile(to);
          }
          return out;
        };
        if (items)
          for (const DsDBItemPtr& item : *items) {
            if (!item->isStack()) {
              if (auto one = convert(item)) restored.push_back(one);
              continue;
            }
            auto stack = std::make_shared<PlainItem>(std::string(), true);
            for (const DsDBItemPtr& member : item->items())
              if (auto one = convert(member)) stack->addItem(one);
            stack->setCurrentIndex(std::min<int>(item->currentIndex(), int(stack->items().size()) - 1));
            if (!stack->items().empty()) restored.push_back(stack);
          }
        lists.push_back(std::move(restored));
      }
      backupDB.closeDataBase();
    });
    std::error_code ec;
    std::filesystem::remove(records, ec);
    // The memos first: a failure there leaves the library as it was, the
    // memos copied so far taken back.
    fsx::makeFolders(places.soundsFolder);
    std::vector<std::string> copied;
    const auto takeBackMemos = [&copied] {
      for (const std::string& c : copied) fsx::removeAll(c);
    };
    for (const Memo& m : memos) {
      OSErr err = fsx::copyNoReplace(m.from, m.to);
      if (err == noErr && !firstShortCopy(m.from, m.to).empty()) err = ioErr;
      if (err != noErr) {
        *failure = {m.from, err, 0, {}};
        takeBackMemos();
        fsx::removeAll(m.to);
        return false;
      }
      copied.push_back(m.to);
    }
    // The folder and its records land together or not at all: the records
    // are written into both databases uncommitted, the folder put in place,
    // and the two commits made; when either fails, everything is taken back
    // and the old folder with its records stands as it was.
    PutIn how = PutIn::failed;
    DsMainThread::performAndWait([&] {
      DsDBManager& library = DsDBManager::defaultDBManager();
      const bool withLibrary = library.dataBase() != nullptr;
      if (withLibrary) {
        library.setCurrentDataBase(library.dataBase());
        const int rc = library.stageItemLists(lists);
        if (databaseFailed(rc, places.libraryDataBase, *failure, library.stagedSystemError())) return;
      }
      // The viewer's rows; without a viewer database, the viewer's own one is
      // made first with its stamps.
      const std::string stamps = fsx::joinPath(places.vistrelSettingFolder, "VtStamps");
      const std::string stampList = fsx::joinPath(places.vistrelSettingFolder, "StampList.plist");
      fsx::makeFolders(places.vistrelSettingFolder);
      if (!fsx::exists(stamps)) fsx::copyNoReplace(suite::bundle::resourcePath("Vistrel", "VtStamps"), stamps);
      if (!fsx::exists(stampList))
        fsx::copyNoReplace(suite::bundle::resourcePath("Vistrel", "preDef/StampList.plist"), stampList);
      DsVtBackupController vt(places.viewer);
      vt.holdChanges();
      vt.openSrcDBForProcess(1);
      vt.restoreVtDBFromFiles(dest == "/" ? std::string() : dest,
                              fsx::joinPath(backup, std::string(kDataBaseFolder) + "/" + kViewerBackupDataBase),
                              "/" + top);
      const auto done = [&] {
        if (library.dataBase()) library.setCurrentDataBase(library.dataBase());
      };
      const auto takeBackBoth = [&] {
        vt.takeBackDestination();
        if (withLibrary) library.takeBackStaged();
        done();
      };
      how = exchangeIn(copy, target);
      if (how == PutIn::failed) {
        *failure = {target, ioErr, 0, {}};
        takeBackBoth();
        return;
      }
      // Should the old folder not go back, it is not lost: it goes to the Trash.
      const auto putBack = [&] {
        if (takeOut(how, copy, target)) how = PutIn::failed;
      };
      if (withLibrary) {
        const int rc = library.commitStaged();
        if (databaseFailed(rc, places.libraryDataBase, *failure, library.stagedSystemError())) {
          takeBackBoth();
          putBack();
          return;
        }
      }
      if (const int rc = vt.commitDestination(); rc > 0) {
        databaseFailed(rc, places.viewer.vtDataBaseFile, *failure, vt.destinationSystemError());
        // The library's records, committed already, are taken out again; if
        // even that fails they stay with the folder they name, which then
        // stays too (the old one goes to the Trash).
        if (!withLibrary || library.takeBackStaged() == 0) putBack();
      }
      done();
    });
    if (how == PutIn::exchanged) trashReplaced(copy, target);
    if (failure->failed() && how == PutIn::failed) takeBackMemos();
    return !failure->failed();
  };
  runOnSheet("Progress.Restoring", work, [this, built, failure, skipped](bool ok) {
    fsx::removeAll(built);
    if (!ok && failure->failed()) showFailure("restore %@", *failure);
    else if (!ok) alert("Ds.RestoreAlert.Failed");
    if (!skipped->empty()) {
      ui::Alert a = ui::makeAlert(" ", "Ds.RestoreAlert.LinksSkipped", "OK_BUTTON");
      for (const std::string& entry : *skipped) a.message += "\n" + entry;
      ui::runAlert(a);
    }
    lastRunSucceeded_ = ok;
    if (hooks_.finished) hooks_.finished(ok);
    if (ok && hooks_.closeDialog) hooks_.closeDialog();
  });
  return true;
}
