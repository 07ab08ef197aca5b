// Dossimo, the main document-manager application.
#include "apps/dossimo/app/DsTestHooks.h"
#include "apps/dossimo/browser/views/DsChromeViews.h"
#include "apps/dossimo/browser/views/DsDesktopServices.h"
#include "apps/dossimo/browser/views/DsMainWindow.h"
#include "apps/dossimo/browser/views/DsProcessMemory.h"
#include "apps/dossimo/browser/views/DsQTMovieView.h"
#include "apps/dossimo/browser/views/DsQtAudioRender.h"
#include "apps/dossimo/browser/DsWindowController.h"
#include "apps/dossimo/capture/views/DsCaptureInstall.h"
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "platform/events/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainThreadInbox.h"

#include <QApplication>
#include <QByteArray>
#include <QMetaObject>
#include <QTimer>
#include <QtGlobal>

#include <cstdlib>
#include <string>

namespace {

// The shell's launch and quit notices, handed to the delegate.
class Delegate : public suite::ui::ApplicationDelegate {
 public:
  Delegate(AppController& controller, suite::ui::Application& app, const suite::ui::HookModule* hooks)
      : controller_(controller), app_(app), hooks_(hooks) {}

  void applicationWillFinishLaunching() override {
    controller_.applicationWillFinishLaunching(app_.eventManager());
    if (auto* install = SUITE_HOOK(hooks_, installDsTestHooks)) install(app_.eventManager(), controller_);
  }
  void applicationDidFinishLaunching() override {
    // A library database that cannot be opened ends the program.
    if (!controller_.applicationDidFinishLaunching()) QCoreApplication::exit(1);
  }
  bool applicationShouldTerminate() override { return controller_.applicationShouldTerminate(); }
  void applicationWillTerminate() override { controller_.applicationWillTerminate(); }
  bool applicationShouldTerminateAfterLastWindowClosed() override {
    return controller_.applicationShouldTerminateAfterLastWindowClosed();
  }
  void openFiles(const std::vector<std::string>& paths) override { controller_.openFiles(paths); }

 private:
  AppController& controller_;
  suite::ui::Application& app_;
  const suite::ui::HookModule* hooks_;
};

// What the toolkit would say on the console goes through the suite's one
// log too, which stays silent unless SUITE_DEBUG is set.
void toolkitMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  const QByteArray text = message.toUtf8();
  suite::events::logLine(std::string("Qt: ") + text.constData());
  if (type == QtFatalMsg) std::abort();
}

void installConsoleLog() { qInstallMessageHandler(toolkitMessage); }

}  // namespace

int main(int argc, char** argv) {
  installConsoleLog();
  dsKeepLargeBuffersOutOfTheHeap();
  suite::ui::Application app(argc, argv, "Dossimo", AppController::kSignature, AppController::kProcessName);
  const auto hooks = suite::ui::HookModule::open(kDsTestHooksModule, {"DOSSIMO_TEST_HOOKS", "DOSSIMO_ALERT_SCRIPT"});
  const auto alertScript = hooks ? hooks->alertScript("DOSSIMO_ALERT_SCRIPT") : nullptr;

  AppController controller;
  // A second copy says so and ends before it touches any file.
  if (!controller.initailRun([&app] { return app.registerInstance(); })) return 0;

  // Work from the watcher's and parser's threads reaches the window through
  // a queue of our own, handed over under a lock race checkers see.
  suite::ui::MainThreadInbox inbox;
  DsMainThread::setMainThread(inbox.poster());
  installDesktopServices();
  DsQTMovieView::install();
  installAudioDevices();
  removeTextContextMenus(app.qtApplication());
  // Closing the window quits; the quit is asked for once the close is over.
  controller.setWindowMaker([&controller, &app]() -> std::unique_ptr<DsMainWindowHost> {
    auto window = makeMainWindowController(controller, [&app] {
      QMetaObject::invokeMethod(qApp, [&app] { app.terminate(); }, Qt::QueuedConnection);
    });
    installCapture(*window, [](std::chrono::milliseconds delay, std::function<void()> work) {
      QTimer::singleShot(delay, qApp, std::move(work));
    });
    return window;
  });
  app.quitOnTerminationSignals();

  Delegate delegate(controller, app, hooks.get());
  const int rc = app.run(delegate);
  removeDesktopServices();
  removeAudioDevices();
  DsMainThread::setMainThread({});
  return rc;
}
