// The sheet shown over the main window while a long file operation runs:
// how many items and bytes are done, and a Cancel button. The work runs on
// a thread of its own; what it reports reaches the sheet on the main
// thread, and Cancel reaches the work as the answer of its next report.
// Who draws the sheet is pluggable (the Qt window installs one; tests a
// fake), so the controller runs headless.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

struct DsProgress {
  std::size_t itemsDone = 0;
  std::size_t itemsTotal = 0;
  std::uint64_t bytesDone = 0;
  std::uint64_t bytesTotal = 0;
  bool operator==(const DsProgress&) const = default;
};

// Shows the sheet. Called on the main thread.
class DsProgressPresenter {
 public:
  virtual ~DsProgressPresenter() = default;
  // `cancel` is what the sheet's Cancel button calls.
  virtual void showSheet(const std::string& title, std::function<void()> cancel) = 0;
  virtual void updateSheet(const DsProgress& progress) = 0;
  virtual void closeSheet() = 0;
};

class DsProgressSheet {
 public:
  // What the work is given: report() tells the sheet how far it is and
  // answers false once the user cancelled (the work then stops and cleans
  // up what it started).
  class Reporter {
   public:
    bool report(const DsProgress& progress);
    bool cancelled() const { return sheet_.cancelled_; }

   private:
    friend class DsProgressSheet;
    explicit Reporter(DsProgressSheet& sheet) : sheet_(sheet) {}
    DsProgressSheet& sheet_;
  };
  using Work = std::function<void(Reporter&)>;
  // Called on the main thread when the work has ended.
  using Done = std::function<void(bool cancelled)>;

  explicit DsProgressSheet(DsProgressPresenter& presenter) : presenter_(presenter) {}
  // Waits for running work (after cancelling it).
  ~DsProgressSheet();
  DsProgressSheet(const DsProgressSheet&) = delete;
  DsProgressSheet& operator=(const DsProgressSheet&) = delete;

  // Shows the sheet and starts the work on its own thread; false (nothing
  // started) while other work runs.
  bool run(const std::string& title, Work work, Done done);
  bool isRunning() const { return running_; }
  // What Cancel does.
  void cancel() { cancelled_ = true; }

  // How work that may run with or without the sheet tells how far it is:
  // false once the user cancelled.
  using Report = std::function<bool(const DsProgress&)>;
  // Runs the work under the sheet when there is one and it is free;
  // otherwise at once on the calling thread, with nothing to cancel. `done`
  // is told the end on the main thread either way.
  static void runOrDoNow(DsProgressSheet* sheet, const std::string& title, std::function<void(const Report&)> work,
                         Done done);

 private:
  DsProgressPresenter& presenter_;
  std::thread worker_;
  std::atomic<bool> running_{false};
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> workerEnded_{true};
  // Guards the presenter from posts that arrive after the sheet went.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};
