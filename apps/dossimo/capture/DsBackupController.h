// Backup and restore of one library folder with all its subfolders: the
// documents, their library records (in a database of their own), their
// audio memos, the viewer's rows for them and a small information list with
// a label, a memo and an optional password.
//
// The controller is free of any toolkit; its dialogs only show its fields
// and forward clicks. A backup or restore copies under the progress sheet on
// a thread of its own, while every database is read and written on the main
// thread. Neither ever leaves a half-made folder in the place of a whole
// one: the new backup (or restored folder) is built in a hidden folder beside
// its target and exchanged with it in one step once complete; the folder it
// replaces goes to the Trash. A failure or Cancel removes what was built and
// keeps what was there.
#pragma once

#include "apps/dossimo/capture/DsVtBackupController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DsProgressSheet;

class DsBackupController {
 public:
  static constexpr const char* kInfoFile = "Ds9BackupInfo";
  static constexpr const char* kDataBaseFolder = "DataBase";
  static constexpr const char* kAttachedFilesFolder = "AttachedFiles";
  static constexpr const char* kSourceFilesFolder = "SourceFiles";
  static constexpr const char* kBackupDataBase = "Ds9Backup.db";
  static constexpr const char* kViewerBackupDataBase = "VtBackup.db";

  struct Hooks {
    // The folder selected in the browser's tree.
    std::function<std::string()> selectedFolder;
    // The browser writes the shown order of that folder into the library database.
    std::function<void()> writeShownOrder;
    // The sheet the copies run under; none: at once on the calling thread.
    std::function<DsProgressSheet*()> progressSheet;
    // The dialog's fields changed / the dialog's modal run ends.
    std::function<void()> changed;
    std::function<void()> closeDialog;
    // The set-password and restore-password windows: they call
    // setBackupPassword / confirmRestorePassword and close on their answer.
    std::function<void()> runSetPasswordWindow;
    std::function<void()> runRestorePasswordWindow;
    // Told when a run has ended (true: it did its work).
    std::function<void(bool)> finished;
  };

  struct Places {
    std::string libraryDataBase;  // dataBase.db
    std::string soundsFolder;     // the library's audio memos
    std::string desktopFolder;    // the backup's default destination
    std::string vistrelSettingFolder;
    DsVtBackupController::Places viewer;
    static Places fromEnvironment();
  };

  explicit DsBackupController(Hooks hooks = {}, Places places = Places::fromEnvironment());
  // Makes the library database's connection current again.
  ~DsBackupController();
  DsBackupController(const DsBackupController&) = delete;
  DsBackupController& operator=(const DsBackupController&) = delete;

  // ---- Backup dialog ---------------------------------------------------------------
  void setBackupInitValues();
  std::string backupSource, backupDest, backupName, backupLabel, backupMemo;
  bool backupOKEnabled() const { return !backupLabel.empty() && !backupName.empty(); }
  void backupBrowseSource();
  void backupBrowseDest();
  // Sets the destination as the chooser would: refused (alert) when it is the source.
  bool chooseBackupDest(const std::string& folder);
  void showPasswordWindow();
  // OK of the set-password window: false (alert) when the two differ.
  bool setBackupPassword(const std::string& password, const std::string& confirmation);
  // Runs the backup; false when it was refused before anything was written.
  bool clickOK();

  // ---- Restore dialog --------------------------------------------------------------
  void setRestoreInitValues();
  std::string restoreSource, restoreDest, restoreLabel, restoreMemo;
  bool restoreOKEnabled = false;
  void restoreBrowseSource();
  void restoreBrowseDest();
  // Takes the backup folder as the chooser would: asks its password when it
  // has one; false when the question was cancelled (the field keeps its value).
  bool chooseRestoreSource(const std::string& folder);
  // OK of the restore-password window: false (alert) for a wrong password.
  bool confirmRestorePassword(const std::string& typed);
  void cancelRestorePassword();
  bool clickRestoreOK();

  // ---- The stored password ------------------------------------------------------------
  // A salted one-way digest in its marked form ("$y$...", yescrypt).
  static std::string protectPassword(const std::string& password);
  // A marked value is checked by its digest; an unmarked one (old backups)
  // is compared as it stands.
  static bool passwordMatches(const std::string& typed, const std::string& stored);

  // The run's end for tests: true when the last run did its work.
  bool lastRunSucceeded() const { return lastRunSucceeded_; }
  int clickMessage() const { return clickMessage_; }

 private:
  struct Run;
  bool startBackup(const std::string& source, const std::string& dest, const std::string& name);
  bool startRestore(const std::string& backup, const std::string& dest);
  void runOnSheet(const char* titleKey, std::function<bool(const std::function<bool(std::uint64_t, std::uint64_t)>&)> work,
                  std::function<void(bool ok)> done);

  Hooks hooks_;
  Places places_;
  std::string passWord_;
  std::string pendingPassword_;  // set for the backup being made
  int clickMessage_ = -1;
  bool lastRunSucceeded_ = false;
};
