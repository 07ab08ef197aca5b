// The viewer's one untitled document: it owns the window controller, keeps
// the window's edited mark up to date every 0.5 s, and watches from a thread
// of its own (every 3 s) whether the recognition helper still runs, so that a
// waiting progress panel closes when it has gone.
#pragma once

#include "apps/vistrel/core/VtWindowController.h"
#include "platform/events/Reactor.h"
#include "platform/process/Process.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class VtDocument {
 public:
  static constexpr std::chrono::milliseconds kEditedStatePeriod{500};
  static constexpr std::chrono::milliseconds kWatchPeriod = suite::process::kHelperLivenessPeriod;

  // `toMain` runs work on the main thread; the thread's decisions are carried
  // out there, never on the thread itself.
  VtDocument(std::unique_ptr<VtWindowController> controller, std::function<void(std::function<void()>)> toMain);
  ~VtDocument();
  VtDocument(const VtDocument&) = delete;
  VtDocument& operator=(const VtDocument&) = delete;

  VtWindowController* vtWinController() { return controller_.get(); }

  // Schedules the edited-state timer and starts the watching thread.
  void start(suite::events::Reactor& reactor);
  // Ends both (the close sequence).
  void stop();

  void inspectFileChanged();
  // YES when no recognition helper runs or is being started for a request.
  bool whetherToCloseOCRProcessingPanel() const;
  std::function<bool()> helperRuns;  // replaceable for tests

 private:
  void inspectOCRProcessingPanel();

  std::unique_ptr<VtWindowController> controller_;
  std::function<void(std::function<void()>)> toMain_;
  suite::events::Reactor* reactor_ = nullptr;
  suite::events::Reactor::Id timer_ = 0;
  std::atomic<bool> toQuitThread_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread watcher_;
  // The main-thread work the thread posts checks this before touching the window.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};
