// Tessaly, the photo-printing program: started by the library browser after
// it wrote the hand-off, it lists the pictures and lets the user set copies.
#include "apps/tessaly/app/TessalyTestHooks.h"
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/printqt/QtPrintingManager.h"
#include "apps/tessaly/qt/QtFileChooser.h"
#include "platform/events/AppleEvent.h"
#include "platform/events/Log.h"
#include "platform/events/Send.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/qt/PPQtBackEnd.h"
#include "platform/ui/Application.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/MainThreadInbox.h"

#include <QTimer>

#include <memory>

namespace ev = suite::events;

namespace {

// Brings the running copy's windows to the front.
constexpr OSType kMiscEventClass = ev::fourCC("misc");
constexpr OSType kActivateEvent = ev::fourCC("actv");

class Delegate : public suite::ui::ApplicationDelegate {
 public:
  Delegate(suite::ui::Application& shell, std::unique_ptr<CTessalyApp>& app, const suite::ui::HookModule* hooks)
      : shell_(shell), app_(app), hooks_(hooks) {}

  void applicationWillFinishLaunching() override {
    shell_.eventManager().installHandler(kMiscEventClass, kActivateEvent, [](const ev::AppleEvent&, ev::AppleEvent&) {
      for (LWindow* w : LWindow::GetWindowList()) w->Select();
      return OSErr(noErr);
    });
    if (auto* install = SUITE_HOOK(hooks_, installTessalyTestHooks)) install(shell_.eventManager(), *app_);
  }
  void applicationDidFinishLaunching() override {
    // The class library's run: start-up opens the first window; the loop
    // ends with the quit command, which ends the program.
    QTimer::singleShot(0, [this] {
      try {
        app_->Run();
      } catch (const std::exception& e) {
        ev::logLine(std::string("Tessaly: ") + e.what());
      }
      shell_.terminate();
    });
  }
  bool applicationShouldTerminate() override {
    if (!app_->IsQuitting()) app_->DoQuit();
    return true;
  }

 private:
  suite::ui::Application& shell_;
  std::unique_ptr<CTessalyApp>& app_;
  const suite::ui::HookModule* hooks_;
};

}  // namespace

int main(int argc, char** argv) {
  suite::ui::Application shell(argc, argv, "Tessaly", CTessalyApp::kSignature, CTessalyApp::kProcessName);
  // One copy runs: a second start brings the first one forward and ends.
  if (shell.registerInstance() != noErr) {
    ev::AppleEvent activate;
    activate.eventClass = kMiscEventClass;
    activate.eventID = kActivateEvent;
    activate.target = CTessalyApp::kSignature;
    ev::sendEvent(activate, ev::kAENoReply);
    return 0;
  }
  const auto hooks =
      suite::ui::HookModule::open(kTessalyTestHooksModule, {"TESSALY_TEST_HOOKS", "TESSALY_ALERT_SCRIPT"});
  const auto alertScript = hooks ? hooks->alertScript("TESSALY_ALERT_SCRIPT") : nullptr;
  PPQt::Install();
  QtPrintingManager printing;
  SetPrintingManager(&printing);
  QtFileChooser::Install();
  // The hand-off's pictures are proved off the window thread and come back
  // through here; it outlives the application object, whose workers it serves.
  suite::ui::MainThreadInbox inbox;
  auto app = std::make_unique<CTessalyApp>();
  app->SetWindowThreadPoster(inbox.poster());
  shell.quitOnTerminationSignals();
  Delegate delegate(shell, app, hooks.get());
  const int rc = shell.run(delegate);
  app.reset();
  SetPrintingManager(nullptr);
  PPQt::Uninstall();
  return rc;
}
