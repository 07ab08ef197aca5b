// The application shell of the suite's windowed programs, on Qt Widgets.
//
// One Application per program. It owns (or adopts) the QApplication, names
// the program (for its texts in share/<program>/Localizable.strings and its
// process name), installs the Qt alert and panel presenters, and serves the
// program's signature on the GUI thread: the event manager where the
// program installs its event handlers.
//
// run() follows the launch order the programs rely on: the delegate's
// applicationWillFinishLaunching (install handlers there), then the serving
// of the signature, then openFiles for documents given at start (program
// arguments or an 'aevt'/'odoc' event), then applicationDidFinishLaunching
// from the running loop. terminate() asks applicationShouldTerminate and
// calls applicationWillTerminate before the loop ends. 'aevt'/'quit' from
// another program terminates the same way.
#pragma once

#include "platform/events/EventServer.h"
#include "platform/ui/QtReactor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace suite::ui {

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual void applicationWillFinishLaunching() {}
  virtual void applicationDidFinishLaunching() {}
  virtual bool applicationShouldTerminate() { return true; }
  virtual void applicationWillTerminate() {}
  virtual bool applicationShouldTerminateAfterLastWindowClosed() { return false; }
  virtual void openFiles(const std::vector<std::string>& paths) { (void)paths; }
};

class Application {
 public:
  // `processName` is what other programs see (e.g. "Vistrel");
  // `programName` names share/<program>/ (usually the same).
  Application(int& argc, char** argv, std::string programName, OSType signature, std::string processName = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* shared();

  QApplication& qtApplication() { return *qt_; }
  const std::string& programName() const { return program_; }
  OSType signature() const { return signature_; }
  events::Reactor& reactor() { return reactor_; }
  // The shared event manager: install handlers on it before run() serves.
  events::EventServer& eventManager() { return *server_; }

  // Takes the single-instance lock of the signature; fBsyErr when another
  // instance runs (the caller then tells the user and quits). run() takes it
  // when the program did not.
  OSErr registerInstance();

  int run(ApplicationDelegate& delegate);
  // Asks the delegate, and ends run() when it agrees. From the GUI thread.
  void terminate();
  // From now on SIGTERM and SIGINT quit the program the normal way, through
  // terminate(), as a session ending asks it to.
  void quitOnTerminationSignals();

 private:
  void installStandardHandlers();

  std::unique_ptr<QApplication> ownedQt_;
  QApplication* qt_ = nullptr;
  std::vector<std::string> arguments_;
  std::string program_;
  std::string processName_;
  OSType signature_;
  QtReactor reactor_;
  std::unique_ptr<events::EventServer> server_;
  std::shared_ptr<events::SignatureLock> instance_;
  ApplicationDelegate* delegate_ = nullptr;
  bool terminating_ = false;
};

}  // namespace suite::ui
