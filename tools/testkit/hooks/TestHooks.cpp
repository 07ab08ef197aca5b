#include "tools/testkit/hooks/TestHooks.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace suite::testhooks {

namespace {
int gSignalPipe[2] = {-1, -1};

void onSignal(int) {
  const char c = 1;
  [[maybe_unused]] ssize_t n = ::write(gSignalPipe[1], &c, 1);
}
}  // namespace

bool offscreenPlatform() {
  // "offscreen", or with its options ("offscreen:configfile=...").
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform) return false;
  const std::string p(platform);
  return p == "offscreen" || p.rfind("offscreen:", 0) == 0;
}

bool enabledBy(const char* variable) {
  const char* value = std::getenv(variable);
  return offscreenPlatform() && value && *value;
}

std::unique_ptr<suite::ui::AlertScript> makeAlertScriptFromEnvironment(const char* variable) {
  const char* script = std::getenv(variable);
  if (!offscreenPlatform() || !script || !*script) return nullptr;
  auto answers = std::make_shared<std::vector<int>>();
  {
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line)) {
      try {
        answers->push_back(std::stoi(line));
      } catch (...) {
        answers->push_back(suite::ui::NSAlertDefaultReturn);
      }
    }
  }
  auto next = std::make_shared<std::size_t>(0);
  const std::string log = std::string(script) + ".log";
  auto hook = std::make_unique<suite::ui::AlertScript>();
  hook->respondWith([answers, next, log](const suite::ui::Alert& alert) {
    std::ofstream(log, std::ios::app) << alert.titleKey << '|' << alert.messageKey << '\n';
    if (*next < answers->size()) return (*answers)[(*next)++];
    return int(suite::ui::NSAlertDefaultReturn);
  });
  return hook;
}

void quitCleanlyOnTermination(suite::ui::Application& app) {
  if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(static_cast<qintptr>(gSignalPipe[0]), QSocketNotifier::Read, static_cast<QObject*>(&app.qtApplication()));
  QObject::connect(notifier, &QSocketNotifier::activated, &app.qtApplication(), [&app] {
    char buf[16];
    while (::read(gSignalPipe[0], buf, sizeof buf) > 0) {
    }
    app.terminate();
  });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
}

}  // namespace suite::testhooks
