// A scan whose pages are read on a thread of their own, so that the
// program's window goes on answering, shows each page as it comes and can
// stop the run: the library is opened and set, and the pages read and saved,
// on the reading thread (what the opening tells the user and the check of
// the scanner on the main thread), and the run is ended (library closed,
// alerts) back on the main thread.
#pragma once

#include "libs/scanhost/ScanClient.h"
#include "libs/scanhost/ScanSequence.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace scanhost {

// The window's panel for a run reading its pages, toolkit-free.
struct ScanProgressView {
  // Shows the panel; `cancel` is what its Cancel button does.
  std::function<void(std::function<void()> cancel)> show;
  std::function<void(const std::string& text)> update;
  // Cancel pressed: the button is no longer offered.
  std::function<void()> cancelling;
  std::function<void()> close;
};

// The panel's text: the pages saved so far, or that the run stops after
// the page in hand.
std::string scanProgressText(std::size_t pagesSaved, bool stopping);

class BackgroundScan {
 public:
  // Runs work on the main thread at a later turn of its loop; callable from any thread.
  using MainThreadPoster = std::function<void(std::function<void()>)>;
  struct Watch {
    // A page saved, on the main thread: its path and the run's count so far.
    std::function<void(const std::string& page, std::size_t pagesSaved)> pageSaved;
    // The run's end, on the main thread, the library closed (a pending
    // outcome: the library goes on and reports its end to the host itself).
    std::function<void(const ScanOutcome&)> finished;
  };

  BackgroundScan(MainThreadPoster toMainThread, ScanProgressView view);
  // Stops a run still reading after its page in hand and waits for it; its
  // end is not reported.
  ~BackgroundScan();
  BackgroundScan(const BackgroundScan&) = delete;
  BackgroundScan& operator=(const BackgroundScan&) = delete;

  // On the main thread, with no run going: the library is opened, the
  // settings passed and the pages read on the reading thread; the opening's
  // alerts and `hooks.checkScanner` run on the main thread, the reading
  // thread waiting for each. An outcome only when a run is going already;
  // otherwise `watch.finished` tells the end, also of a run that ended
  // before any page was read.
  std::optional<ScanOutcome> start(const FKEntryPoints& fk, ScanClient& client, ScanSettings settings, ScanHooks hooks,
                                   Watch watch);
  // On the main thread: the run stops after the page in hand, the pages
  // saved are kept. Never waits for the reading thread.
  void cancel();
  bool running() const { return running_; }
  bool cancelRequested() const { return cancelRequested_; }

 private:
  struct Shared;
  // On the reading thread: `work` run on the main thread, waited for; false
  // when the scan went before the main thread got to it.
  static bool onMainThread(const std::shared_ptr<Shared>& shared, const MainThreadPoster& post,
                           std::function<void()> work);
  void finish();

  void pageSaved(const std::string& page, std::size_t pagesSaved);

  MainThreadPoster toMainThread_;
  ScanProgressView view_;
  std::size_t pagesSaved_ = 0;
  std::shared_ptr<Shared> shared_;
  std::thread reader_;
  FKEntryPoints fk_;
  ScanClient* client_ = nullptr;
  ScanSettings settings_;
  ScanHooks hooks_;
  Watch watch_;
  bool running_ = false;
  bool cancelRequested_ = false;
  // Tells the reading thread's late posts whether this object is still there.
  std::shared_ptr<BackgroundScan*> self_;
};

}  // namespace scanhost
