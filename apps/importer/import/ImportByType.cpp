// Imports by database type: the lookups of the old databases, the
// automatic detection, the helpers that convert version 7 libraries, and
// the version 8 import.
#include "apps/importer/import/CAppearanceApp.h"

#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/ImporterUtil.h"
#include "apps/importer/import/ExportToLibrary.h"
#include "platform/events/Log.h"
#include "platform/events/Send.h"
#include "platform/files/Catalog.h"
#include "platform/files/Files.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/process/Process.h"

#include <csignal>
#include <filesystem>

namespace importer {

namespace ev = suite::events;
namespace files = suite::files;

namespace {

// The helper's work folders lie in "Dossimo Preferences" under this prefix.
constexpr const char* kWorkFolderPrefix = ".ImportDsOldData-work-";
// Inside it, the copy of an old library left in the middle of a transaction.
constexpr const char* kOldDatabaseCopyPrefix = "old-library-";
// SQLite's rollback journal beside a database file.
constexpr const char* kJournalEnding = "-journal";
// How long a helper that outlived its time is given to end when asked,
// before it is made to.
constexpr std::chrono::seconds kHelperEndGrace{3};

// A database counts when its folder holds the main file and its three companions.
bool databaseIn(const FSSpec& folder, FSSpec& out) {
  long id = 0;
  if (IsEmptySpec(folder) || !GetFolderID(folder, id)) return false;
  FSSpec file = OldDatabaseSpec(folder);
  if (!OldDatabaseIsComplete(file)) return false;
  out = file;
  return true;
}

}  // namespace

bool CAppearanceApp::GetDs8UBDBSpec(FSSpec& out) { return databaseIn(GetDataBaseTempFolder(), out); }

bool CAppearanceApp::GetDs7UBDBSpec(FSSpec& out) { return databaseIn(GetDs7UBDataBase(), out); }

bool CAppearanceApp::GetDs7PPCDBSpec(FSSpec& out) {
  FSSpec folder{};
  if (GetDs7PPCDBTempFolder(folder) != noErr) return false;
  return databaseIn(folder, out);
}

OSErr CAppearanceApp::GetDs7PPCDBTempFolder(FSSpec& out) {
  FSSpec prefs = GetDsPrefenceSpec();
  long id = 0;
  if (IsEmptySpec(prefs) || !GetFolderID(prefs, id)) return fnfErr;
  OSErr err = FSMakeSpecInFolder(prefs.path, kDs7PpcDataBaseName, &out);
  if (err == noErr && !files::isDirectory(out.path)) err = dirNFErr;
  return err;
}

void CAppearanceApp::ImportDataBaseManager() {
  FSSpec file{};
  if (GetDs8UBDBSpec(file)) {
    ImportUB8DBSpec(file);
    return;
  }
  if (GetDs7UBDBSpec(file)) {
    ImportUB7DBSpec(file);
    DossimoMonitorSubAPP(kUBHelperSignature);
  } else if (GetDs7PPCDBSpec(file)) {
    ImportPPC7DBSpec(file);
    DossimoMonitorSubAPP(kPPCHelperSignature);
  }
}

void CAppearanceApp::ImportDBByType(std::int16_t type) {
  FSSpec file{};
  switch (type) {
    case kTypePPC7:
      if (!GetDs7PPCDBSpec(file)) return;
      ImportPPC7DBSpec(file);
      DossimoMonitorSubAPP(kPPCHelperSignature);
      return;
    case kTypeUB7:
      if (!GetDs7UBDBSpec(file)) return;
      ImportUB7DBSpec(file);
      DossimoMonitorSubAPP(kUBHelperSignature);
      return;
    case kTypeUB8:
      if (GetDs8UBDBSpec(file)) ImportUB8DBSpec(file);
      return;
    default:
      ImportDataBaseManager();
  }
}

std::int16_t CAppearanceApp::ImportUB7DBSpec(FSSpec file) {
  if (GetAppInProcess(kDs7Signature) || GetAppInProcess(kDs8Signature)) {
    UModalAlerts::CautionAlert(kAlertMainProgramRunning);
    return 255;
  }
  // The helper opens what it is sent: a library its writer left in the
  // middle of a transaction goes as the copy rolled back in the work
  // folder, as on the version 8 road, never as the user's own file.
  const FSSpec readable = ReadableOldDatabase(file);
  if (IsEmptySpec(readable)) {
    UModalAlerts::CautionAlert(kAlertLibraryUnreadable);
    return 255;
  }
  SentToImportDBApp(readable);
  return 0;
}

std::int16_t CAppearanceApp::ImportPPC7DBSpec(FSSpec file) {
  if (GetAppInProcess(kDs7Signature) || GetAppInProcess(kDs8Signature)) {
    UModalAlerts::CautionAlert(kAlertMainProgramRunning);
    return 255;
  }
  SentToImportPPCDBApp(file);
  return 0;
}

bool CAppearanceApp::SentToImportDBApp(FSSpec file) {
  return sendRequest(file, kUBHelperSignature, kImporterName, {"--helper"}, kUBRequestID, MakeUBRequest(file));
}

bool CAppearanceApp::SentToImportPPCDBApp(FSSpec file) {
  return sendRequest(file, kPPCHelperSignature, kPPCHelperName, {}, kPPCRequestID, MakePPCRequest(file));
}

bool CAppearanceApp::makeWorkFolder() {
  if (!workFolder_.empty()) return true;
  FSSpec prefs = GetDsPrefenceSpec();
  if (IsEmptySpec(prefs)) return false;
  workFolder_ = files::makeTemporaryFolder(prefs.path, kWorkFolderPrefix);
  return !workFolder_.empty();
}

FSSpec CAppearanceApp::ReadableOldDatabase(const FSSpec& mainFile) {
  // A journal beside the main file is a transaction its writer had not
  // ended (it crashed, or writes still): the main file may hold pages of
  // it. Opened where it is, SQLite would roll the user's old library back;
  // the main file, its journal and its companions are copied into this
  // run's work folder instead, where SQLite rolls the copy back to the last
  // transaction committed and the user's files stay as they are.
  const std::string journal = std::string(mainFile.path) + kJournalEnding;
  if (!files::exists(journal)) return mainFile;
  if (!makeWorkFolder()) return {};
  const std::string folder = files::makeTemporaryFolder(workFolder_, kOldDatabaseCopyPrefix);
  if (folder.empty()) return {};
  const std::string copy = files::joinPath(folder, files::fileName(mainFile.path));
  std::vector<std::string> endings{"", kJournalEnding};
  for (const char* ending : fbl::kCompanionEndings) endings.emplace_back(ending);
  for (const std::string& ending : endings)
    if (files::copyNoReplace(std::string(mainFile.path) + ending, copy + ending) != noErr) {
      ev::logLine("ImportDsOldData: the old library cannot be copied to roll back its unfinished transaction");
      return {};
    }
  FSSpec out{};
  FSPathMakeSpec(copy.c_str(), &out);
  return out;
}

bool CAppearanceApp::sendRequest(const FSSpec& /*file*/, OSType signature, const char* program,
                                 const std::vector<std::string>& args, OSType eventID,
                                 std::vector<std::uint8_t> bytes) {
  // The helper's result goes into a folder of its own, never into the
  // user's version 8 folder.
  if (!makeWorkFolder()) return false;
  if (!suite::process::isRunning(signature)) {
    if (suite::process::launchProgram(program, args) != noErr) {
      ev::logLine(std::string("ImportDsOldData: cannot start ") + program);
      UModalAlerts::CautionAlert(kAlertHelperDidNotStart);
      return false;
    }
  }
  if (!suite::process::waitUntilServing(signature, waits_.serve)) {
    ev::logLine(std::string("ImportDsOldData: ") + program + " does not answer");
    UModalAlerts::CautionAlert(kAlertHelperDidNotStart);
    return false;
  }
  ev::AppleEvent request = ev::AppleEvent::make(kRequestClass, eventID, signature,
                                                ev::Descriptor::raw(kRequestDataType, bytes));
  request.setParam(kWorkFolderKeyword, ev::Descriptor::path(workFolder_));
  if (OSErr err = ev::sendEvent(request, ev::kAENoReply); err != noErr) {
    ev::logLine(std::string("ImportDsOldData: the request to ") + program + " failed (" + std::to_string(err) + ")");
    UModalAlerts::CautionAlert(kAlertHelperDidNotStart);
    return false;
  }
  helperSent_ = true;
  return true;
}

void CAppearanceApp::SweepInterruptedWork() {
  SweepInterruptedRuns(LibraryDataBasePath());
  // A helper still at work (one a killed run left) keeps its folder.
  if (suite::process::isRunning(kUBHelperSignature) || suite::process::isRunning(kPPCHelperSignature)) return;
  const FSSpec prefs = GetDsPrefenceSpec();
  if (IsEmptySpec(prefs)) return;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(prefs.path, ec))
    if (entry.path().filename().string().rfind(kWorkFolderPrefix, 0) == 0) files::removeAll(entry.path().string());
}

void CAppearanceApp::EndHelper(OSType signature) {
  pid_t pid = 0;
  for (const suite::process::RunningProcess& p : suite::process::runningProcesses())
    if (p.signature == signature) pid = p.pid;
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  if (suite::process::waitUntilGone(signature, kHelperEndGrace)) return;
  ::kill(pid, SIGKILL);
  suite::process::waitUntilGone(signature, kHelperEndGrace);
}

void CAppearanceApp::DossimoMonitorSubAPP(unsigned long signature) {
  // Nothing was asked of a helper (a main program ran, or it did not
  // start): there is nothing to wait for and nothing to import.
  if (!helperSent_) return;
  if (!suite::process::waitUntilGone(static_cast<OSType>(signature), waits_.end)) {
    ev::logLine("ImportDsOldData: the helper did not end in time");
    // Ended, so that it writes no more into the work folder that goes now
    // and holds no lock a next run would wait on.
    EndHelper(static_cast<OSType>(signature));
    UModalAlerts::CautionAlert(kAlertHelperDidNotEnd);
    return;
  }
  // The helper's result, in the work folder that stands for the version 8 folder.
  TakeHelperReport();
  SetDs8PreferencesFolder(workFolder_);
  FSSpec file{};
  if (GetDs8UBDBSpec(file)) ImportUB8DBSpec(file);
}

void CAppearanceApp::ImportUB8DBSpec(const FSSpec& file) {
  ev::logLine("isFound");
  FSSpec spec{};
  FSPathMakeSpec(file.path, &spec);
  // The manager would make a new database where none is: only a whole one
  // is opened.
  if (!OldDatabaseIsComplete(spec)) {
    UModalAlerts::CautionAlert(kAlertLibraryUnreadable);
    return;
  }
  spec = ReadableOldDatabase(spec);
  if (IsEmptySpec(spec)) {
    UModalAlerts::CautionAlert(kAlertLibraryUnreadable);
    return;
  }
  delete g_DBManager;
  g_DBManager = std::make_unique<DsDBManager>(spec).release();
  if (g_DBManager->GetOpenStatus() != fbl::errNone || !g_DBManager->IsOpen()) {
    ev::logLine("ImportDsOldData: the old library cannot be opened");
    UModalAlerts::CautionAlert(kAlertLibraryUnreadable);
    return;
  }
  importUB8DBToDs9(spec);
  importUB8DBToVt(spec);
}

void CAppearanceApp::importUB8DBToDs9(const FSSpec& /*file*/) {
  // An existing library database is never added to.
  const std::string library = LibraryDataBasePath();
  if (!g_DBManager || files::exists(library)) return;
  g_DBManager->ImportUBDatabaseToDs9(library);
}


}  // namespace importer
