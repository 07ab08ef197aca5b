// Trigly, the one-click scanning program: an icon in the status area whose
// menu lists the projects; one click scans and delivers.
#include "apps/trigly/app/SWScanSettingWindow.h"
#include "apps/trigly/app/TriglyStatusView.h"
#include "apps/trigly/app/TriglyTestHooks.h"
#include "apps/trigly/core/AppController.h"
#include "apps/trigly/core/DriverManager.h"
#include "platform/events/Send.h"
#include "platform/ui/Application.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/MainThreadInbox.h"
#include "platform/ui/QtPanels.h"
#include "platform/ui/QtProgressPanel.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <memory>

namespace {

// How often the recognition helper is looked for while the panel is up.
constexpr std::chrono::milliseconds kHelperPoll{1000};
// How long a desktop's tray may take to come up before the settings window
// opens in its place.
constexpr std::chrono::milliseconds kNoTrayGrace{2000};
// How often a settings window asked for during a scan looks for its end.
constexpr std::chrono::milliseconds kScanEndPoll{200};
// The event a second start sends the running copy.
constexpr OSType kCoreClass = suite::events::fourCC("aevt");
constexpr OSType kReopen = suite::events::fourCC("rapp");

class Delegate : public suite::ui::ApplicationDelegate {
 public:
  Delegate(suite::ui::Application& shell, AppController& controller, const suite::ui::HookModule* hooks,
           suite::ui::MainThreadInbox::Poster toMainThread)
      : shell_(shell), controller_(controller), hooks_(hooks), toMainThread_(std::move(toMainThread)) {}

  void applicationWillFinishLaunching() override {
    view_ = std::make_unique<TriglyStatusView>(controller_);
    AppController::View v;
    v.menuChanged = [this] { view_->rebuildMenu(); };
    v.panelChanged = [this](bool shown) { view_->showPanel(shown); };
    v.quit = [this] { shell_.terminate(); };
    v.post = [](std::chrono::milliseconds delay, std::function<void()> work) {
      QTimer::singleShot(delay, qApp, std::move(work));
    };
    v.showSettings = [this] { showSettings(); };
    // A scan reads its pages off the main thread; the panel counts them and
    // offers Cancel.
    v.toMainThread = toMainThread_;
    v.scanProgress.show = [this](std::function<void()> cancel) {
      scanPanel_.show("scanProgress", suite::ui::localizedString("ScanProgress_Title"), {}, std::move(cancel));
    };
    v.scanProgress.update = [this](const std::string& text) { scanPanel_.setText(text); };
    v.scanProgress.cancelling = [this] { scanPanel_.setCancelEnabled(false); };
    v.scanProgress.close = [this] { scanPanel_.close(); };
    v.chooseSource = [](const std::vector<std::string>& names, const std::string& current) {
      return suite::ui::chooseFromList("ScannerChooserTitle", "ScannerChooserPrompt", names, current);
    };
    controller_.setView(std::move(v));
    controller_.applicationWillFinishLaunching(shell_.eventManager());
    // A second start asks this one to come forward.
    shell_.eventManager().installHandler(kCoreClass, kReopen, [this](const suite::events::AppleEvent&,
                                                                      suite::events::AppleEvent&) {
      QTimer::singleShot(0, qApp, [this] { bringToFront(); });
      return noErr;
    });
    if (auto* install = SUITE_HOOK(hooks_, installTriglyTestHooks))
      install(shell_.eventManager(), controller_, *view_, [this] { return settings_; });
  }
  void applicationDidFinishLaunching() override {
    controller_.applicationDidFinishLaunching();
    // The scan panel's window is made ahead, as the menu's is: a run's start
    // then shows it without making one.
    scanPanel_.prepare();
    // Settings, projects, library and menu are ready: the icon answers at once.
    view_->showIcon();
    poll_ = std::make_unique<QTimer>();
    QObject::connect(poll_.get(), &QTimer::timeout, [this] { controller_.pollHelper(); });
    poll_->start(kHelperPoll);
    // Without a tray the projects are reached from the settings window.
    QTimer::singleShot(kNoTrayGrace, qApp, [this] {
      if (!view_->trayShown() && !settings_) showSettings();
    });
  }
  void applicationWillTerminate() override {
    if (poll_) poll_->stop();
    controller_.applicationWillTerminate();
  }
  bool applicationShouldTerminateAfterLastWindowClosed() override { return false; }

 private:
  void showSettings() {
    if (settings_) {
      bringToFront();
      return;
    }
    // The window asks the scanner for its sizes through the scanner
    // library, whose one session a scan still reading is using: opening and
    // ending it here would free the session under the reading thread and
    // cut the user's scan short. The window comes once the pages are in.
    if (DriverManager::defaultDriverManager().readingPages()) {
      if (!settingsAwaitScan_) {
        settingsAwaitScan_ = true;
        awaitScanEnd();
      }
      return;
    }
    SWScanSettingWindow window(controller_);
    if (!view_->trayShown()) window.addProjectMenu(view_->menu());
    settings_ = &window;
    window.showSettingWindow();
    settings_ = nullptr;
  }
  void awaitScanEnd() {
    QTimer::singleShot(kScanEndPoll, qApp, [this] {
      if (DriverManager::defaultDriverManager().readingPages()) return awaitScanEnd();
      settingsAwaitScan_ = false;
      showSettings();
    });
  }
  // The settings window raised, or opened when there is none.
  void bringToFront() {
    if (!settings_) {
      showSettings();
      return;
    }
    settings_->show();
    settings_->raise();
    settings_->activateWindow();
  }

  suite::ui::Application& shell_;
  AppController& controller_;
  const suite::ui::HookModule* hooks_;
  std::unique_ptr<TriglyStatusView> view_;
  std::unique_ptr<QTimer> poll_;
  SWScanSettingWindow* settings_ = nullptr;
  bool settingsAwaitScan_ = false;
  suite::ui::MainThreadInbox::Poster toMainThread_;
  suite::ui::ProgressPanel scanPanel_;
};

}  // namespace

int main(int argc, char** argv) {
  suite::ui::Application shell(argc, argv, "Trigly", AppController::kSignature, AppController::kProcessName);
  // One copy runs: a second start brings it forward and ends.
  if (shell.registerInstance() != noErr) {
    suite::events::sendEvent(
        suite::events::AppleEvent::make(kCoreClass, kReopen, AppController::kSignature, suite::events::Descriptor::list()));
    return 0;
  }
  QApplication::setQuitOnLastWindowClosed(false);
  const auto hooks = suite::ui::HookModule::open(kTriglyTestHooksModule, {"TRIGLY_TEST_HOOKS", "TRIGLY_ALERT_SCRIPT"});
  const auto alertScript = hooks ? hooks->alertScript("TRIGLY_ALERT_SCRIPT") : nullptr;
  shell.quitOnTerminationSignals();
  // Work from the scan's reading thread reaches the main thread through it.
  suite::ui::MainThreadInbox inbox;
  Delegate delegate(shell, AppController::shared(), hooks.get(), inbox.poster());
  return shell.run(delegate);
}
