/*
 * Carries a windowed program from construction to the end of its event loop. The constructor makes
 * or adopts the QApplication, builds the event server, names the program and installs the
 * presenters and the standard event handlers. run() then sets the delegate and blocks in the Qt
 * loop. A quit event and a termination signal both end in terminate(), which the delegate may
 * refuse. Outside run() delegate_ is null, and terminate() does nothing.
 */
#include "platform/ui/Application.h"

#include "platform/events/Log.h"
#include "platform/process/Process.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/QtPanels.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace suite::ui {

namespace {
Application* g_shared = nullptr;
// The termination signals reach the event loop through this pipe: a signal
// handler may only write a byte.
int g_signalPipe[2] = {-1, -1};

// If the pipe is full the write fails and nothing is lost: the bytes already waiting will wake the
// loop.
void onTerminationSignal(int) {
  const char c = 1;
  [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

constexpr OSType kCoreEventClass = events::fourCC("aevt");
constexpr OSType kAEQuitApplication = events::fourCC("quit");
constexpr OSType kAEOpenDocuments = events::fourCC("odoc");

// Paths of an open-documents request: a list of paths (or nested lists of
// them), or one path.
void collectPaths(const events::Descriptor& d, std::vector<std::string>& out) {
  if (d.isList()) {
    // Items are numbered from 1. Whatever is neither a list nor a path is skipped.
    for (std::size_t i = 1; i <= d.count(); ++i) collectPaths(*d.item(i), out);
  } else if (auto p = d.asPath()) {
    out.push_back(*p);
  }
}
}  // namespace

Application::Application(int& argc, char** argv, std::string programName, OSType signature, std::string processName)
    : program_(std::move(programName)),
      processName_(processName.empty() ? program_ : std::move(processName)),
      signature_(signature) {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    qt_ = existing;
  } else {
    ownedQt_ = std::make_unique<QApplication>(argc, argv);
    qt_ = ownedQt_.get();
  }
  // A QApplication built above has already removed the options it recognises from argc and argv,
  // so run() does not meet them here.
  for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
  server_ = std::make_unique<events::EventServer>(signature_, reactor_, processName_);
  setProgramName(program_);
  installQtPresenters();
  installStandardHandlers();
  g_shared = this;
}

Application::~Application() {
  // This runs while an owned QApplication still exists: ownedQt_ is the first member declared, so
  // it is destroyed last.
  server_->stop();
  setAlertPresenter({});
  setPanelPresenter({});
  releaseSpareAlertBox();
  if (g_shared == this) g_shared = nullptr;
}

Application* Application::shared() { return g_shared; }

void Application::quitOnTerminationSignals() {
  // A second call finds the pipe open and returns. Both ends are non-blocking: the handler cannot
  // stall on a full pipe, and the read loop below stops once the pipe is drained.
  if (g_signalPipe[0] >= 0 || ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier =
      new QSocketNotifier(static_cast<qintptr>(g_signalPipe[0]), QSocketNotifier::Read, static_cast<QObject*>(qt_));
  QObject::connect(notifier, &QSocketNotifier::activated, qt_, [this] {
    char buf[16];
    // Signals that arrived close together are drained at once and become a single terminate().
    while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
    }
    terminate();
  });
  struct sigaction sa {};
  sa.sa_handler = onTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
}

OSErr Application::registerInstance() {
  // A lock already held counts as success, so run() can repeat a call the program made earlier.
  if (instance_) return noErr;
  OSErr err = noErr;
  instance_ = process::registerProcess(signature_, processName_, &err);
  return instance_ ? OSErr(noErr) : err;
}

void Application::installStandardHandlers() {
  server_->installHandler(kCoreEventClass, kAEQuitApplication, [this](const events::AppleEvent&, events::AppleEvent&) {
    // Leave the handler first: the quit may close windows and stop the server.
    QTimer::singleShot(0, qt_, [this] { terminate(); });
    return noErr;
  });
  server_->installHandler(kCoreEventClass, kAEOpenDocuments, [this](const events::AppleEvent& e, events::AppleEvent&) {
    std::vector<std::string> paths;
    if (auto* d = e.directObject()) collectPaths(*d, paths);
    if (delegate_ && !paths.empty()) delegate_->openFiles(paths);
    return noErr;
  });
}

int Application::run(ApplicationDelegate& delegate) {
  delegate_ = &delegate;
  terminating_ = false;
  // Without the lock the program still runs, but start() below is skipped and its signature is not
  // served.
  if (OSErr err = registerInstance())
    events::logLine(program_ + ": another instance holds '" + events::fourCCString(signature_) + "' (" +
                    std::to_string(err) + ")");
  qt_->setQuitOnLastWindowClosed(delegate.applicationShouldTerminateAfterLastWindowClosed());

  delegate.applicationWillFinishLaunching();
  if (instance_) {
    if (OSErr err = server_->start())
      events::logLine(program_ + ": cannot serve '" + events::fourCCString(signature_) + "': " + std::to_string(err));
  }
  std::vector<std::string> documents;
  for (auto& a : arguments_)
    if (!a.empty() && a[0] != '-') documents.push_back(a);
  if (!documents.empty()) delegate.openFiles(documents);
  QTimer::singleShot(0, qt_, [&delegate] { delegate.applicationDidFinishLaunching(); });

  int rc = qt_->exec();
  if (!terminating_) delegate.applicationWillTerminate();  // ended by the last window closing
  server_->stop();
  delegate_ = nullptr;
  return rc;
}

void Application::terminate() {
  if (!delegate_ || terminating_) return;
  if (!delegate_->applicationShouldTerminate()) return;
  // Set before the delegate is told, so a nested terminate() returns at once and run() does not
  // call applicationWillTerminate() again.
  terminating_ = true;
  delegate_->applicationWillTerminate();
  qt_->exit(0);
}

}  // namespace suite::ui
