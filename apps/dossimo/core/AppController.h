// The application delegate of the main application: single instance, the
// settings tree, crash recovery and the backup of the library database,
// opening and closing the database, the scanner library, the quit sequence
// and the events other programs send to 'Ds9x'.
//
// It holds no user interface itself: the window is a DsMainWindowHost made
// by the window maker the program installs, and alerts go through the alert
// service, so all of it runs headless in tests.
#pragma once

#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsCrashRecovery.h"
#include "apps/dossimo/core/DsMainWindowHost.h"
#include "apps/dossimo/core/DsMenuCommands.h"
#include "apps/dossimo/core/DsUndoManager.h"
#include "apps/dossimo/core/DsUndoRecord.h"
#include "platform/events/EventServer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppController {
 public:
  static constexpr OSType kSignature = suite::events::fourCC("Ds9x");
  static constexpr const char* kProcessName = "Dossimo";
  // The viewer's process name, and its signature, whose lock tells whether it runs.
  static constexpr const char* kViewerProcessName = "Vistrel";
  static constexpr OSType kViewerSignature = suite::events::fourCC("vTrL");

  using WindowMaker = std::function<std::unique_ptr<DsMainWindowHost>()>;
  using MailSender = std::function<void(const std::vector<std::string>& attachments)>;
  using InstanceLock = std::function<OSErr()>;

  AppController();
  ~AppController();
  AppController(const AppController&) = delete;
  AppController& operator=(const AppController&) = delete;

  void setWindowMaker(WindowMaker maker) { windowMaker_ = std::move(maker); }
  void setMailSender(MailSender sender) { mailSender_ = std::move(sender); }

  // Single instance: takes the signature's lock (by default through the
  // process registry). False, after the "PromotMessage" alert, when another
  // instance holds it; nothing is touched then.
  bool initailRun(const InstanceLock& lock = {});

  // Handlers, settings tree, crash recovery, undo trash.
  void applicationWillFinishLaunching(suite::events::EventServer& eventManager);
  // Database, main window, scanner library. False when the library
  // database cannot be opened (the program must end).
  bool applicationDidFinishLaunching();
  bool applicationShouldTerminate();
  bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }
  void applicationWillTerminate();
  // Documents opened from elsewhere: their folder becomes the shown folder.
  void openFiles(const std::vector<std::string>& paths);

  DsMainWindowHost* mainWindowController() const { return mainWindowController_.get(); }
  // What crash recovery did at this start.
  DsCrashRecovery::Outcome recoveryOutcome() const { return recovery_; }
  bool crashWasDetected() const { return crashDetected_; }

  // The events received ('DsSW', 'TgTS', 'MPDF', 'SPDF', 'DsSP', 'OMER', 'VtRF', 'FtRF').
  void installEventHandlers(suite::events::EventServer& eventManager);
  OSErr handleAppleEventFromVistrel(const suite::events::AppleEvent& event, suite::events::AppleEvent& reply);
  OSErr handleAppleEventFromocrrunnerDeskew(const suite::events::AppleEvent& event, suite::events::AppleEvent& reply);
  OSErr handleAppleEventFromocrrunnerSaveAsPDF(const suite::events::AppleEvent& event,
                                               suite::events::AppleEvent& reply);
  OSErr handleAppleEventForSaveAfterScan(const suite::events::AppleEvent& event, suite::events::AppleEvent& reply);
  OSErr handleAppleEventForSaveAfterOCR(const suite::events::AppleEvent& event, suite::events::AppleEvent& reply);
  OSErr handleLMAppleEventForMergeToPDF(const suite::events::AppleEvent& event, suite::events::AppleEvent& reply);
  OSErr handleAppleEventForRefreshFromVt(const suite::events::AppleEvent& event, suite::events::AppleEvent& reply);
  OSErr handleAppleEventForRefreshFromFTV(const suite::events::AppleEvent& event, suite::events::AppleEvent& reply);
  void updateCurrentViewWithPath(const std::string& path);

  // Paths an event may name: absolute paths of existing files, in canonical
  // form; anything else is left out.
  static std::vector<std::string> acceptedPaths(const std::vector<std::string>& paths);
  // Item 1 of the direct object as a path list, filtered as above.
  static std::vector<std::string> pathListOf(const suite::events::AppleEvent& event);

  // Menu and undo state (the menu commands use them).
  bool toolBarShow = true;
  bool toHilightMenus = true;
  // What the last undoable (undone) command touched: paths, items or records.
  DsUndoQueue undoQueue;
  DsUndoQueue redoQueue;
  int ascendingIndex = 0;
  DsUndoManager undoManager;
  DsSortMenu sortMenu;

  void setToHilightMenus(bool flag) { toHilightMenus = flag; }
  // Menu validation with the delegate's own state (see DsMenuCommands).
  DsMenuValidation validateMenuItem(std::string_view action, const DsMenuState& state);
  // The Sort submenu's commands.
  void sortByAscending(int item);
  DsSortRequest sort(int key, int currentViewIndex);
  // "showHideToolBar:": flips toolBarShow (the window then toggles its toolbar).
  void showHideToolBar();
  // One level of undo: a new undoable command forgets every earlier record,
  // records what it touched and registers its inverse. Undo moves the
  // record to redoQueue and runs the inverse (which registers its own
  // reverse); redo moves it back.
  void recordUndoableOperation(DsUndoQueue touched, DsUndoManager::Action inverse);
  void undo();
  void redo();
  // "doLauchHelp:": the help page opened in the desktop's web browser.
  // "doLinkToCorvaneWebSite:": the localized "WebSite" address, when it is
  // one. Both false when nothing could be opened, which the user is told
  // (a missing page, no address, no desktop opener).
  bool doLauchHelp();
  bool doLinkToCorvaneWebSite();

 private:
  void saveAfterScan(const std::vector<std::string>& paths);

  DsAlert::Handler previousAlertHandler_;
  WindowMaker windowMaker_;
  MailSender mailSender_;
  std::unique_ptr<DsMainWindowHost> mainWindowController_;
  std::shared_ptr<void> instanceLock_;
  DsCrashRecovery::Outcome recovery_ = DsCrashRecovery::Outcome::notNeeded;
  bool crashDetected_ = false;
  bool databaseOpen_ = false;
  bool launched_ = false;
};
