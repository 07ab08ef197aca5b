// The real Dossimo under the offscreen platform, started from the build tree,
// driven and inspected through its test event, its alerts answered from a
// script in the sandbox.
#pragma once
#include "apps/dossimo/core/AppController.h"
#include "platform/events/Events.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

class DossimoProgramTest : public suite::test::SandboxTest {
 protected:
  // The environment the program reads; `alerts` holds the answers to its
  // alerts, one a line, in the order they come.
  void SetUpProgram(const std::string& alerts = "") {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("DOSSIMO_TEST_HOOKS", "1", 1);
    alertLog_ = sandbox.write("alerts", alerts) + ".log";
    ::setenv("DOSSIMO_ALERT_SCRIPT", sandbox.path("alerts").c_str(), 1);
  }
  void TearDown() override {
    killHard();
    ::unsetenv("DOSSIMO_TEST_HOOKS");
    ::unsetenv("DOSSIMO_ALERT_SCRIPT");
  }
  void start() {
    const std::string program = suite::test::buildDir() + "/bin/Dossimo";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    ASSERT_EQ(::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ), 0);
    ASSERT_TRUE(suite::process::waitUntilServing(AppController::kSignature, kStartWait));
    ASSERT_EQ(hook({"idle"}), "idle");
  }
  // Asks the program to quit and waits until it has ended.
  void quit() {
    namespace ev = suite::events;
    ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(ev::fourCC("aevt"), ev::fourCC("quit"), AppController::kSignature,
                                                 ev::Descriptor::list())),
              noErr);
    int status = 0;
    ASSERT_EQ(::waitpid(pid_, &status, 0), pid_);
    pid_ = -1;
  }
  void killHard() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::string hook(const std::vector<std::string>& command) {
    namespace ev = suite::events;
    ev::AppleEvent reply;
    const OSErr err = ev::sendEvent(ev::AppleEvent::make(ev::fourCC("DsTH"), AppController::kSignature,
                                                         ev::textList(command)),
                                    ev::kAEWaitReply, hookWaitTicks_, &reply);
    if (err != noErr || !reply.directObject()) return {};
    return reply.directObject()->asText().value_or("");
  }
  QJsonObject state() { return QJsonDocument::fromJson(QByteArray::fromStdString(hook({"state"}))).object(); }

  static constexpr std::chrono::seconds kStartWait{60};
  static constexpr long kTicksPerHour = 60 * 60;
  long hookWaitTicks_ = kTicksPerHour;  // how long one hook command may take
  pid_t pid_ = -1;
  std::string alertLog_;
};
