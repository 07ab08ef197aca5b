// What Trigly's program tests share: the real program offscreen in the test's
// sandbox with its test hooks and scripted alerts, started, driven through
// 'TgTH' and ended by its pid.
#pragma once

#include "apps/trigly/core/AppController.h"
#include "platform/events/Send.h"
#include "platform/files/Files.h"
#include "platform/pdf/PDF.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace trigly_test {

namespace ev = suite::events;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kGenerous = std::chrono::seconds(90);

class TriglyProgramTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TRIGLY_TEST_HOOKS", "1", 1);
    ::setenv("TRIGLY_ALERT_SCRIPT", sandbox.write("alerts", "").c_str(), 1);
    ::setenv("LANGUAGE", "en", 1);
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    // A helper the program started is no child of ours: end it by its pid.
    for (const auto& running : suite::process::runningProcesses())
      if (running.name == "ocrrunner" && running.pid > 0) ::kill(running.pid, SIGKILL);
    suite::process::waitUntilGone(AppController::kSignature, 10s);
    for (const char* v : {"TRIGLY_TEST_HOOKS", "TRIGLY_ALERT_SCRIPT", "LANGUAGE"}) ::unsetenv(v);
  }

  pid_t spawn() {
    const std::string program = suite::test::buildDir() + "/bin/Trigly";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    return pid;
  }
  void start() {
    pid_ = spawn();
    ASSERT_TRUE(suite::process::waitUntilServing(AppController::kSignature, kGenerous));
    ASSERT_EQ(hook({"idle"}), "idle");
  }
  std::string hook(const std::vector<std::string>& command) {
    ev::AppleEvent reply;
    const OSErr err = ev::sendEvent(ev::AppleEvent::make(ev::fourCC("TgTH"), AppController::kSignature,
                                                         ev::textList(command)),
                                    ev::kAEWaitReply, 60 * 60, &reply);
    if (err != noErr || !reply.directObject()) return {};
    return reply.directObject()->asText().value_or("");
  }
  QJsonObject state() { return QJsonDocument::fromJson(QByteArray::fromStdString(hook({"state"}))).object(); }
  // Waits until the menu is enabled again after a click.
  bool waitUntilIdle() {
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(100ms);
      if (state()["menuEnabled"].toBool()) return true;
    }
    return false;
  }
  int waitForExit(pid_t& pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  static std::vector<std::string> ppi(const std::string& pdf) {
    const auto r = suite::test::runProgram("/usr/bin/pdfimages", {"-list", pdf});
    std::vector<std::string> out;
    std::istringstream lines(r.out);
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n) {
      std::istringstream f(line);
      std::vector<std::string> cols;
      for (std::string c; f >> c;) cols.push_back(c);
      if (n >= 2 && cols.size() >= 14) out.push_back(cols[12] + " " + cols[13]);
    }
    return out;
  }

  // Runs a project that goes through the recognition helper; the state once
  // the panel has closed again (the menu is off while it is up).
  QJsonObject runThroughHelper(const std::string& project) {
    // The panel is counted as it shows: the helper may answer between two
    // looks at the state, while the program is busy opening a window.
    const int shownBefore = state()["panelShown"].toInt();
    EXPECT_EQ(hook({"menu", project}), "ok");
    bool sawPanel = false;
    QJsonObject s;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(200ms);
      s = state();
      if (s["panel"].toBool()) {
        EXPECT_FALSE(s["menuEnabled"].toBool());
      }
      sawPanel = sawPanel || s["panel"].toBool() || s["panelShown"].toInt() > shownBefore;
      if (sawPanel && !s["panel"].toBool()) break;
    }
    // The program's last state says where a run that never ended stood.
    const std::string last = QJsonDocument(s).toJson(QJsonDocument::Compact).toStdString();
    EXPECT_TRUE(sawPanel) << last;
    EXPECT_FALSE(s["panel"].toBool()) << last;
    EXPECT_TRUE(s["menuEnabled"].toBool()) << last;
    return s;
  }

  pid_t pid_ = -1;
};

}  // namespace trigly_test
