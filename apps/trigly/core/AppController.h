// Trigly's application delegate without a toolkit: it builds the settings
// tree, loads the projects and the scanner library, keeps the status menu's
// model (items, titles, enabling), runs the chosen project, keeps the
// recognition panel's state while the helper works, takes the helper's
// answer ('TgTS') and asks the helper to quit when the program ends. A view
// (the tray icon and the panel) follows it; without one the model still
// drives everything.
#pragma once

#include "apps/trigly/core/SWProject.h"
#include "libs/scanhost/BackgroundScan.h"
#include "libs/scanhost/FKEntryPoints.h"
#include "platform/events/AppleEvent.h"
#include "platform/events/EventServer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class AppController {
 public:
  static constexpr OSType kSignature = suite::events::fourCC("TrgL");
  static constexpr const char* kProcessName = "Trigly";
  static constexpr OSType kAnswerEvent = suite::events::fourCC("TgTS");
  static constexpr OSType kQuitHelperEvent = suite::events::fourCC("OCRQ");
  static constexpr int maxProjectCount = 12;
  // The longest project name shown whole in the menu (characters); longer
  // names are cut in the middle.
  static constexpr std::size_t kMaxMenuTitle = 60;
  // The most paths an answer may name (a scan holds at most 256 pages).
  static constexpr std::size_t kMaxAnswerPaths = 1024;
  // Polls of the helper while the panel is up, before a helper never seen
  // running counts as not started.
  static constexpr int kHelperStartPolls = 30;

  struct MenuItem {
    enum Kind { selectSource, separator, project, preferences, quit };
    Kind kind = separator;
    std::string title;
    bool enabled = true;
    // Project items: the icon ("folder", "printer", or a desktop entry's path).
    std::string icon;
  };

  // What the view does for the controller.
  struct View {
    std::function<void()> menuChanged;
    std::function<void(bool shown)> panelChanged;
    std::function<void()> bringToFront;
    // The scanner chooser (names as the library lists them, the current one):
    // the position chosen, or -1.
    std::function<int(const std::vector<std::string>& names, const std::string& current)> chooseSource;
    // Ends the program (the menu's "Quit").
    std::function<void()> quit;
    // The settings window (modal): returns when it closes.
    std::function<void()> showSettings;
    // Runs work on the main thread after the delay.
    std::function<void(std::chrono::milliseconds, std::function<void()>)> post;
    // Hands work to the main thread from any thread; with it a scan reads its
    // pages off the main thread under the panel `scanProgress`.
    std::function<void(std::function<void()>)> toMainThread;
    scanhost::ScanProgressView scanProgress;
  };

  AppController() = default;
  // Waits for a PDF still being written.
  ~AppController();
  AppController(const AppController&) = delete;
  AppController& operator=(const AppController&) = delete;

  static AppController& shared();
  void setView(View view) { view_ = std::move(view); }

  // Start: the settings tree, the projects, the scanner driver's and the
  // projects' hooks; then the 'TgTS' handler; then the scanner library and the menu.
  void start();
  void applicationWillFinishLaunching(suite::events::EventServer& events);
  void applicationDidFinishLaunching();
  // Quit: asks the helper to quit, lets a PDF being written end, releases
  // the scanner library.
  void applicationWillTerminate();

  int createProjectWithFile(const std::string& projectsFolder);
  const std::vector<std::unique_ptr<SWProject>>& projectArray() const { return projects_; }
  void setProjectArray(std::vector<std::unique_ptr<SWProject>> projects);
  SWProject* curProject() const;

  std::vector<MenuItem> menuItems() const;
  // The menu item at that position was chosen.
  void chooseItem(int position);
  void selectSourceAction();
  void statusBarAction(int position);
  void scanSettingAction();
  void updateMenuIcon();
  void setMenuItemStatus(bool enabled);
  bool menuEnabled() const { return menuEnabled_; }

  OSErr handleAppleEventFromocrrunner(const suite::events::AppleEvent& event);
  void showOCRProcessingPanel();
  void closeOCRProcessingPanel();
  bool isOCRProgressbarShown() const { return isOCRProgressbarShown_; }
  // Called every second: the panel closes when the helper has gone.
  void pollHelper();
  std::function<bool()> helperRunning;
  // Tests: the scanner library's entry points instead of the loaded library's.
  std::function<std::optional<scanhost::FKEntryPoints>()> library;

  // The last delivery (for the test hooks).
  const std::vector<std::string>& lastDelivery() const { return lastDelivery_; }
  int lastDeliveryResult() const { return lastDeliveryResult_; }
  int scanIndex() const { return scanIndex_; }

  static std::string menuTitle(const std::string& name);

 private:
  void handedOff(const std::vector<std::string>& scans);
  void handOffFailed(std::vector<std::string> scans);
  void post(std::function<void()> work);
  void changed();
  // A run's PDF written on a thread of its own (with a way back to the main
  // thread, else at once), the menu off until it is done.
  void saveApart(std::function<void()> work, std::function<void()> done);
  void waitForSaving();

  View view_;
  std::vector<std::unique_ptr<SWProject>> projects_;
  int scanIndex_ = 0;
  bool isOCRProgressbarShown_ = false;
  bool menuEnabled_ = true;
  bool handOffPending_ = false;
  bool savePending_ = false;
  std::thread saver_;
  std::vector<std::string> pendingScans_;
  bool helperSeen_ = false;
  int pollsWithoutHelper_ = 0;
  std::vector<std::string> lastDelivery_;
  int lastDeliveryResult_ = 0;
};
