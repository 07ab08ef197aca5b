// What the scanning tests share: a sandboxed settings tree, the recording
// scanner library, recorded alerts and a window that records its calls.
#pragma once

#include "apps/dossimo/capture/DsScanController.h"
#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "libs/scanhost/tests/FakeLibrary.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <functional>
#include <string>
#include <vector>

namespace capture_test {

namespace plist = suite::plist;

class ScanTest : public suite::test::SandboxTest {
 protected:
  ScanTest() {
    previous_ = DsAlert::setHandler([this](const DsAlertRequest& r) {
      alerts.push_back(r.title + "|" + r.messageKey);
      return 0;
    });
    suite::files::makeFolders(env().settingsFolderPath());
    DsScanSizeState::shared() = DsScanSizeState{};
  }
  ~ScanTest() override { DsAlert::setHandler(previous_); }

  static DsEnvironment& env() { return DsEnvironment::defaultDsEnvironment(); }

  plist::Dict readDict(const std::string& path) {
    plist::Value v;
    if (plist::readFile(path, v) != plist::Status::ok || !v.get<plist::Dict>()) return {};
    return *v.get<plist::Dict>();
  }
  void writeDict(const std::string& path, const plist::Dict& d) {
    ASSERT_EQ(plist::writeFile(path, plist::Value(d)), noErr);
  }

  std::vector<std::string> alerts;
  scanhost_test::FakeScope fake;

 private:
  DsAlert::Handler previous_;
};

// The window's side of a scan, recorded.
struct RecordingWindow {
  std::string folder;
  std::vector<std::vector<std::string>> stacks;
  std::vector<std::string> files;  // single files listed
  int panels = 0;
  int finished = 0;
  // The scanners offered to the chooser, and the position it answers.
  std::vector<std::string> offered;
  int choice = -1;
  DsScanController::Window calls() {
    return {[this] { return folder; },
            [this](const std::vector<std::string>& listed) { stacks.push_back(listed); },
            [this](const std::string& file) { files.push_back(file); },
            [this] { ++panels; },
            [this] { ++finished; },
            [this](const std::vector<std::string>& names, const std::string&) {
              offered = names;
              return choice;
            }};
  }
};

// Work handed to the main loop, run when the test says.
struct ManualLoop {
  std::deque<std::function<void()>> queue;
  scanhost::ScanClient::Poster poster() {
    return [this](std::chrono::milliseconds, std::function<void()> work) { queue.push_back(std::move(work)); };
  }
  void runAll() {
    while (!queue.empty()) {
      auto work = std::move(queue.front());
      queue.pop_front();
      work();
    }
  }
};

// Work handed to the test's thread from any thread, run while the test waits.
struct ThreadInbox {
  std::mutex lock;
  std::condition_variable arrived;
  std::deque<std::function<void()>> queue;
  scanhost::BackgroundScan::MainThreadPoster poster() {
    return [this](std::function<void()> work) {
      const std::lock_guard<std::mutex> hold(lock);
      queue.push_back(std::move(work));
      arrived.notify_one();
    };
  }
  // Runs what arrives until `done` holds; false at the timeout.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(120)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      std::function<void()> work;
      {
        std::unique_lock<std::mutex> hold(lock);
        if (!arrived.wait_until(hold, std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)),
                                [this] { return !queue.empty(); })) {
          if (std::chrono::steady_clock::now() >= until) return done();
          continue;
        }
        work = std::move(queue.front());
        queue.pop_front();
      }
      work();
    }
    return true;
  }
};

// The scan's panel, recorded: the texts it showed and its Cancel.
struct RecordingProgress {
  int shown = 0;
  int closed = 0;
  bool cancelOffered = true;
  std::vector<std::string> texts;
  std::function<void()> cancel;
  scanhost::ScanProgressView view() {
    return {[this](std::function<void()> c) {
              ++shown;
              cancel = std::move(c);
            },
            [this](const std::string& text) { texts.push_back(text); }, [this] { cancelOffered = false; },
            [this] { ++closed; }};
  }
};

}  // namespace capture_test
