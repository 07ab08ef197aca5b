/*
 * Carries the program from the single-instance check through launch to quit, and turns events from
 * other programs into calls on the main window and the library database. The launch steps depend
 * on their order: the crash flag is read and the database file repaired before anything opens it,
 * and the window is made once it is open. databaseOpen_ and launched_ carry the result to
 * applicationWillTerminate, which picks its shutdown path from them. Event handlers pass received
 * paths through acceptedPaths and answer noErr even when they find nothing to do. The window may
 * be absent, so its pointer is tested before use.
 */
#include "apps/dossimo/core/AppController.h"

#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsOCRRequest.h"
#include "apps/dossimo/core/DsPlistController.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsSourceItemPool.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "platform/ui/Alert.h"

namespace ev = suite::events;
namespace files = suite::files;
using suite::ui::runAlertPanel;

AppController::AppController() {
  // The library core's alerts are shown by the alert service (button index:
  // 0 default, 1 alternate, 2 other).
  previousAlertHandler_ = DsAlert::setHandler([](const DsAlertRequest& r) {
    // A request may carry fewer than three button keys; the missing ones become empty strings.
    // With one key, key(0) is that key and key(1) and key(2) are "".
    auto key = [&](std::size_t i) { return i < r.buttonKeys.size() ? r.buttonKeys[i] : std::string(); };
    const int answer = runAlertPanel(r.title, r.messageKey, key(0), key(1), key(2));
    // Any answer that is neither the default nor the alternate button counts as 2.
    return answer == suite::ui::NSAlertDefaultReturn ? 0 : answer == suite::ui::NSAlertAlternateReturn ? 1 : 2;
  });
}

// The window goes first, so an alert raised while it is destroyed still reaches this object's
// handler; only then is the earlier handler put back.
AppController::~AppController() {
  mainWindowController_.reset();
  DsAlert::setHandler(std::move(previousAlertHandler_));
}

// ---- start-up -----------------------------------------------------------------

bool AppController::initailRun(const InstanceLock& lock) {
  OSErr err = noErr;
  if (lock) {
    err = lock();
  } else {
    // The result has to be stored in a member: it is a shared handle, and a local one would be
    // dropped when this function returns. With a caller's own lock, instanceLock_ stays empty and
    // only the returned code counts.
    auto held = suite::process::registerProcess(kSignature, kProcessName, &err);
    if (held) instanceLock_ = held;
  }
  if (err == noErr) return true;
  // Another instance runs: say so and touch nothing.
  runAlertPanel("", "PromotMessage", "OKButton");
  return false;
}

// Must run before applicationDidFinishLaunching, since the recovery here may replace the database
// file, which must not be open by then.
void AppController::applicationWillFinishLaunching(ev::EventServer& eventManager) {
  installEventHandlers(eventManager);

  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  env.initDsWorkDir();

  // Crash recovery, before the database is opened.
  const std::string flag = env.exitedNormallyFlagFile();
  // Read before markRunStarted below sets the flag for this run; in the other order every start
  // would look like a crash.
  crashDetected_ = DsCrashRecovery::readFlag(flag) == DsCrashRecovery::FlagState::running;
  if (crashDetected_) {
    runAlertPanel("RestoreDBAlertTitle", "RestoreDBAlertMessage", "OKButton");
    recovery_ = DsCrashRecovery::restoreIfDamaged(env.dataBaseFile(), env.backupDataBaseFile());
    const char* what = "";
    switch (recovery_) {
      case DsCrashRecovery::Outcome::restored: what = "restored from the backup"; break;
      case DsCrashRecovery::Outcome::keptSoundDatabase: what = "sound, kept"; break;
      case DsCrashRecovery::Outcome::noUsableBackup: what = "damaged, and no usable backup"; break;
      case DsCrashRecovery::Outcome::failed: what = "damaged, restore failed"; break;
      case DsCrashRecovery::Outcome::notNeeded: break;
    }
    ev::logLine(std::string("Dossimo: the last run did not end normally; library database ") + what);
  }
  // From here until markRunEnded the flag says "running", so a run that stops in between is
  // detected at the next start.
  DsCrashRecovery::markRunStarted(flag);

  DsUtility().DsTrashFolder();
}

bool AppController::applicationDidFinishLaunching() {
  DsDBManager& db = DsDBManager::defaultDBManager();
  db.setItemFactory(DsSourceItemFactory::sharedFactory());
  // A damaged database is replaced by the copy of the last normal quit.
  db.setBackupDatabase(DsEnvironment::defaultDsEnvironment().backupDataBaseFile());
  // On failure launched_ stays false and no window is made. The quit path then leaves the flag at
  // "running", and the next start goes through crash recovery again.
  if (db.createDatabase(DsUtility().DBPath()) != 0) {
    ev::logLine("Dossimo: the library database cannot be opened: " + DsUtility().DBPath());
    return false;
  }
  databaseOpen_ = true;
  launched_ = true;
  if (windowMaker_) mainWindowController_ = windowMaker_();
  DsUtility().loadFeedcoreLib();
  if (mainWindowController_) mainWindowController_->scannerLibraryLoaded();
  return true;
}

// ---- quit ----------------------------------------------------------------------

bool AppController::applicationShouldTerminate() {
  // The user is asked only when a window exists, the quit did not come from that window, and its
  // pallet still holds items. Any button but the default one cancels the quit.
  if (!mainWindowController_) return true;
  if (mainWindowController_->isQuitFromMainWindow()) return true;
  if (mainWindowController_->palleteItemCount() == 0) return true;
  return runAlertPanel(" ", "DocumentPalletItemsNotBeSendMsg", "OK_BUTTON", "CANCEL_BUTTON") ==
         suite::ui::NSAlertDefaultReturn;
}

void AppController::applicationWillTerminate() {
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  if (!launched_) {
    // The database never opened: neither back it up nor call the run clean.
    DsUtility().releaseFeedcore();
    return;
  }
  // Cleared at once, so a second call takes the short path above and does not write, close or back
  // up again.
  launched_ = false;
  // The window's pending state has to be written while the database is still open.
  if (mainWindowController_) mainWindowController_->writeDataBase();
  bool damaged = false;
  if (databaseOpen_) {
    // A damaged database must not replace the sound backup.
    damaged = DsDBManager::defaultDBManager().condition() == DsDBManager::Condition::damaged;
    // Changes another program kept from being saved end with this run: say so.
    if (DsDBManager::defaultDBManager().closeDataBase() != 0 && !damaged) DsAlert::runOK("DsDBChangesLostMsg");
    databaseOpen_ = false;
  }
  if (mainWindowController_) {
    mainWindowController_->teardown();
    mainWindowController_.reset();
  }
  // The copy is made after the close, so it holds what the close wrote. A damaged database skips
  // the copy, yet the run is still marked as ended.
  if (!damaged) DsCrashRecovery::backupDatabase(env.dataBaseFile(), env.backupDataBaseFile());
  DsCrashRecovery::markRunEnded(env.exitedNormallyFlagFile());
  DsUtility().releaseFeedcore();
}

// ---- opening documents -------------------------------------------------------------

void AppController::openFiles(const std::vector<std::string>& paths) {
  const auto accepted = acceptedPaths(paths);
  if (accepted.empty()) return;
  // Only the first accepted path decides the folder: with /a/x.pdf and /b/y.pdf, /a is shown and
  // /b is ignored.
  const std::string folder = files::parentPath(accepted.front());
  DsPlistController settings;
  // The stored settings are read and written back whole, so changing currentFolder keeps the other
  // entries. Unreadable settings start from an empty dictionary.
  suite::plist::Dict ui = settings.readSettingsFromPlist(0).value_or(suite::plist::Dict{});
  ui.set("currentFolder", folder);
  settings.writeSettingsToPlist(ui, 0);
  if (mainWindowController_) mainWindowController_->selectFolder(folder);
}

// ---- events --------------------------------------------------------------------------

std::vector<std::string> AppController::acceptedPaths(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  for (const auto& p : paths) {
    if (p.empty() || p.front() != '/' || !files::isRegularFile(p)) continue;
    out.push_back(files::normalizePath(p));
  }
  return out;
}

std::vector<std::string> AppController::pathListOf(const ev::AppleEvent& event) {
  const ev::Descriptor* direct = event.directObject();
  if (!direct) return {};
  // Items are numbered from 1. The path list is nested as the first item of the direct object; a
  // direct object that is itself a flat list of paths gives an empty result.
  const ev::Descriptor* inner = direct->item(1);
  if (!inner || !inner->isList()) return {};
  std::vector<std::string> paths;
  // An item that is not text becomes "", which acceptedPaths then drops, so one bad item does not
  // lose the others.
  for (std::size_t i = 1; i <= inner->count(); ++i) paths.push_back(inner->textAt(i).value_or(""));
  return acceptedPaths(paths);
}

void AppController::installEventHandlers(ev::EventServer& em) {
  // The array of five is four characters and the terminating zero, so a code of another length
  // does not compile. The same code serves as event class and event ID.
  auto add = [&](const char (&code)[5], OSErr (AppController::*handler)(const ev::AppleEvent&, ev::AppleEvent&)) {
    const OSType c = ev::fourCC(code);
    // The handler keeps a bare pointer to this controller, so the controller must live as long as
    // the server may deliver events.
    em.installHandler(c, c, [this, handler](const ev::AppleEvent& e, ev::AppleEvent& r) { return (this->*handler)(e, r); });
  };
  add("DsSW", &AppController::handleAppleEventFromVistrel);
  add("TgTS", &AppController::handleAppleEventFromocrrunnerDeskew);
  add("MPDF", &AppController::handleAppleEventFromocrrunnerSaveAsPDF);
  add("SPDF", &AppController::handleAppleEventForSaveAfterScan);
  add("DsSP", &AppController::handleAppleEventForSaveAfterOCR);
  add("OMER", &AppController::handleLMAppleEventForMergeToPDF);
  add("VtRF", &AppController::handleAppleEventForRefreshFromVt);
  add("FtRF", &AppController::handleAppleEventForRefreshFromFTV);
}

OSErr AppController::handleAppleEventFromVistrel(const ev::AppleEvent& event, ev::AppleEvent&) {
  const ev::Descriptor* d = event.directObject();
  if (!d || !mainWindowController_) return noErr;
  // Item 1 is a flag, and items 2 to 5 are the window's position, each 0 when missing. Passing
  // false to hideOrShowDsMainWindow shows the window.
  if (d->boolAt(1).value_or(false)) {
    mainWindowController_->setDsMainWindowPosition(d->int32At(2).value_or(0), d->int32At(3).value_or(0),
                                                   d->int32At(4).value_or(0), d->int32At(5).value_or(0));
    mainWindowController_->hideOrShowDsMainWindow(false);
    mainWindowController_->refresh();
  } else if (!suite::process::isRunning(kViewerSignature)) {
    // The viewer has gone (its signature is free, whatever its process is called): the window comes back.
    mainWindowController_->hideOrShowDsMainWindow(false);
  }
  return noErr;
}

OSErr AppController::handleAppleEventFromocrrunnerDeskew(const ev::AppleEvent& event, ev::AppleEvent&) {
  (void)pathListOf(event);  // read and discarded: the event has no effect here
  return noErr;
}

OSErr AppController::handleAppleEventFromocrrunnerSaveAsPDF(const ev::AppleEvent& event, ev::AppleEvent&) {
  // The files must outlive the temporary folder's cleaning below until the
  // mail program has read them: they move into a folder of this request.
  const auto named = pathListOf(event);
  // Must come before removeJobFiles, which clears the same named files from the temporary folder.
  // The mail step gets the parked paths, the cleaning the original ones.
  const auto paths = DsUtility().parkMailAttachments(named);
  if (mailSender_)
    mailSender_(paths);
  else if (!DsUtility().sendAttachmentToMail(paths))
    ev::logLine("Dossimo: the mail hand-off cannot be started; " + std::to_string(paths.size()) +
                " PDF file(s) not mailed");
  // Only this job's files (and its own subfolder) leave the temporary
  // folder: other jobs may still be working in it.
  DsUtility().removeJobFiles(named, files::joinPath(DsEnvironment::defaultDsEnvironment().ds9Preferences(), "TempFolder"));
  return noErr;
}

void AppController::saveAfterScan(const std::vector<std::string>& paths) {
  if (paths.size() < 2) return;  // a single file is found when its folder is next shown
  const std::string folder = files::parentPath(paths.front());
  // When the folder is on screen the stack is added through the window, so the shown list gets it
  // too; otherwise it goes straight to the database.
  if (mainWindowController_ && mainWindowController_->folderPath() == folder)
    mainWindowController_->addStackItemToItemListWithFiles(paths);
  else
    DsDBManager::defaultDBManager().addStackItemInDBWithFiles(paths);
}

OSErr AppController::handleAppleEventForSaveAfterScan(const ev::AppleEvent& event, ev::AppleEvent&) {
  saveAfterScan(pathListOf(event));
  return noErr;
}

OSErr AppController::handleAppleEventForSaveAfterOCR(const ev::AppleEvent& event, ev::AppleEvent&) {
  if (mainWindowController_) {
    // The pages the helper left (cancelled, or without a result) are named beside its list.
    std::vector<std::string> unfinished;
    if (const ev::Descriptor* left = event.param(DsOCRRequest::kUnfinishedItemsKeyword); left && left->isList())
      for (std::size_t i = 1; i <= left->count(); ++i)
        if (auto p = left->textAt(i); p && !p->empty()) unfinished.push_back(*p);
    // The window is told of the unfinished pages even when the list is empty, and before the panel
    // closes. Saving and the refresh follow, so the refresh already sees the new stack.
    mainWindowController_->scanRecognitionAnswered(unfinished);
    mainWindowController_->closeOCRProcessingPanel();
  }
  saveAfterScan(pathListOf(event));
  if (mainWindowController_) mainWindowController_->refresh();
  return noErr;
}

OSErr AppController::handleLMAppleEventForMergeToPDF(const ev::AppleEvent& event, ev::AppleEvent&) {
  const auto paths = pathListOf(event);
  if (mainWindowController_) {
    mainWindowController_->closeOCRProcessingPanel();
    // Called with an empty list too, when no path was accepted; the panel has been closed by then
    // in either case.
    mainWindowController_->mergeOCRFilesToPDF(paths);
  }
  return noErr;
}

OSErr AppController::handleAppleEventForRefreshFromVt(const ev::AppleEvent& event, ev::AppleEvent&) {
  const ev::Descriptor* d = event.directObject();
  if (!d) return noErr;
  // A missing text becomes "", which the filter rejects, so the result holds one path or none.
  const auto paths = acceptedPaths({d->textAt(1).value_or("")});
  if (!paths.empty()) updateCurrentViewWithPath(paths.front());
  return noErr;
}

OSErr AppController::handleAppleEventForRefreshFromFTV(const ev::AppleEvent& event, ev::AppleEvent&) {
  const ev::Descriptor* d = event.directObject();
  if (!d) return noErr;
  // Library paths are plain absolute paths here; no volume prefix to add.
  const auto paths = acceptedPaths({d->asPath().value_or("")});
  if (!paths.empty()) updateCurrentViewWithPath(paths.front());
  return noErr;
}

void AppController::updateCurrentViewWithPath(const std::string& path) {
  if (!mainWindowController_) return;
  DsSourceItemPool* pool = mainWindowController_->itemPool();
  if (!pool) return;
  // Only an item already in the window's pool is updated; a path from a folder not loaded there
  // changes nothing.
  auto item = pool->itemWithPath(path);
  if (!item) return;
  // The old thumbnail is dropped before the folder's items are refreshed and the views redrawn, so
  // the redraw does not show the picture from before the change.
  item->emptyThumbnail();
  pool->refreshItems(files::parentPath(path));
  mainWindowController_->updateView();
  mainWindowController_->refreshViewsToParseItem();
}
