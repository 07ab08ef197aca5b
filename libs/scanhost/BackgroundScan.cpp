#include "libs/scanhost/BackgroundScan.h"

#include "platform/ui/Localizable.h"

#include <condition_variable>
#include <utility>

namespace scanhost {

// What the reading thread and the main thread share, under its lock.
struct BackgroundScan::Shared {
  std::mutex lock;
  std::condition_variable answered;
  // Set while the library reads; a cancel after it has nothing to stop.
  bool reading = false;
  // Cancel pressed while the library was being opened: no page is read.
  bool cancelled = false;
  // The scan went: the main thread answers the reading thread no more.
  bool abandoned = false;
  // The library's end-of-scan request blocks until the page in hand is
  // saved, so it is made on a thread of its own; the reading thread waits
  // for it before the run ends.
  std::thread canceller;
  AcquiredPages acquired;
  // The run's end when it ended before any page was read (the library closed).
  std::optional<ScanOutcome> endedUnread;
};

// On the reading thread: `work` run on the main thread, waited for; false
// when the scan went before the main thread got to it.
bool BackgroundScan::onMainThread(const std::shared_ptr<Shared>& shared, const MainThreadPoster& post,
                                  std::function<void()> work) {
  auto done = std::make_shared<bool>(false);
  post([shared, done, work = std::move(work)] {
    {
      const std::lock_guard<std::mutex> hold(shared->lock);
      if (shared->abandoned) return;
    }
    work();
    {
      const std::lock_guard<std::mutex> hold(shared->lock);
      *done = true;
    }
    shared->answered.notify_all();
  });
  std::unique_lock<std::mutex> hold(shared->lock);
  shared->answered.wait(hold, [&] { return *done || shared->abandoned; });
  return *done;
}

std::string scanProgressText(std::size_t pagesSaved, bool stopping) {
  if (stopping) return suite::ui::localizedString("ScanProgress_Stopping");
  if (pagesSaved == 0) return suite::ui::localizedString("ScanProgress_Waiting");
  std::string text = suite::ui::localizedString(pagesSaved == 1 ? "ScanProgress_OnePage" : "ScanProgress_Pages");
  if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, std::to_string(pagesSaved));
  return text;
}

BackgroundScan::BackgroundScan(MainThreadPoster toMainThread, ScanProgressView view)
    : toMainThread_(std::move(toMainThread)), view_(std::move(view)), self_(std::make_shared<BackgroundScan*>(this)) {}

BackgroundScan::~BackgroundScan() {
  *self_ = nullptr;
  if (running_ && view_.close) view_.close();
  if (running_) cancel();
  bool closed = false;
  if (shared_) {
    {
      const std::lock_guard<std::mutex> hold(shared_->lock);
      shared_->abandoned = true;
    }
    shared_->answered.notify_all();
  }
  if (reader_.joinable()) reader_.join();
  if (shared_) closed = shared_->endedUnread.has_value();
  if (client_) client_->setPageSaved({});
  if (running_ && !closed) closeLibrary(fk_);
}

std::optional<ScanOutcome> BackgroundScan::start(const FKEntryPoints& fk, ScanClient& client, ScanSettings settings,
                                                 ScanHooks hooks, Watch watch) {
  if (running_) return ScanOutcome{kSourceNotOpened, {}};
  fk_ = fk;
  client_ = &client;
  settings_ = std::move(settings);
  hooks_ = std::move(hooks);
  watch_ = std::move(watch);
  running_ = true;
  cancelRequested_ = false;
  shared_ = std::make_shared<Shared>();
  const std::weak_ptr<BackgroundScan*> self = self_;
  const MainThreadPoster post = toMainThread_;
  // Opening the library lists the devices and asks the scanner for its
  // settings, which a scanner on a cable or a network takes its time to
  // answer: it is done on the reading thread, the window answering
  // meanwhile. What the opening tells the user, and the check of the
  // scanner against the program's own records, are still the main thread's,
  // in their order, the reading thread waiting for each.
  ScanHooks opening = hooks_;
  if (hooks_.alert)
    opening.alert = [shared = shared_, post, alert = hooks_.alert](const std::string& key) {
      onMainThread(shared, post, [&alert, key] { alert(key); });
    };
  // Cancel pressed while the devices are listed ends the run before the
  // check, and before the scanner is asked for it; the asking is this
  // thread's, the check the main thread's.
  opening.askScanner = nullptr;
  opening.checkScanner = [shared = shared_, post, ask = hooks_.askScanner, check = hooks_.checkScanner](ScanSettings& s) {
    {
      const std::lock_guard<std::mutex> hold(shared->lock);
      if (shared->cancelled) return kCancelled;
    }
    if (!check) return std::int16_t{0};
    if (ask) ask();
    std::int16_t status = kSourceNotOpened;  // the scan went before its check
    onMainThread(shared, post, [&] { status = check(s); });
    return status;
  };
  FKScanClient* const host = client.host();
  client.setPageSaved([self, post](std::string page, std::size_t saved) {
    post([self, page = std::move(page), saved] {
      const auto alive = self.lock();
      if (alive && *alive) (*alive)->pageSaved(page, saved);
    });
  });
  reader_ = std::thread([shared = shared_, fk, host, folderSettings = settings_, opening, self, post]() mutable {
    std::optional<ScanOutcome> ended = openForScan(fk, host, folderSettings, opening);
    bool read = !ended;
    if (read) {
      const std::lock_guard<std::mutex> hold(shared->lock);
      shared->reading = read = !shared->cancelled;
    }
    if (!ended && !read) {
      // Cancelled before the first page: the library closes with none read.
      closeLibrary(fk);
      ended = ScanOutcome{kCancelled, {}};
    }
    AcquiredPages acquired;
    if (read) acquired = acquirePages(fk, folderSettings);
    std::thread canceller;
    {
      const std::lock_guard<std::mutex> hold(shared->lock);
      shared->reading = false;
      shared->acquired = std::move(acquired);
      shared->endedUnread = std::move(ended);
      canceller = std::move(shared->canceller);
    }
    if (canceller.joinable()) canceller.join();
    post([self] {
      const auto alive = self.lock();
      if (alive && *alive) (*alive)->finish();
    });
  });
  pagesSaved_ = 0;
  if (view_.show) view_.show([self] {
    if (const auto alive = self.lock(); alive && *alive) (*alive)->cancel();
  });
  if (view_.update) view_.update(scanProgressText(0, false));
  return std::nullopt;
}

void BackgroundScan::pageSaved(const std::string& page, std::size_t pagesSaved) {
  if (!running_) return;
  pagesSaved_ = pagesSaved;
  if (view_.update && !cancelRequested_) view_.update(scanProgressText(pagesSaved, false));
  if (watch_.pageSaved) watch_.pageSaved(page, pagesSaved);
}

void BackgroundScan::cancel() {
  if (!running_ || cancelRequested_ || !shared_) return;
  cancelRequested_ = true;
  if (view_.cancelling) view_.cancelling();
  if (view_.update) view_.update(scanProgressText(pagesSaved_, true));
  const std::lock_guard<std::mutex> hold(shared_->lock);
  shared_->cancelled = true;
  if (!shared_->reading || !fk_.FKTWTerminateSCAN) return;
  shared_->canceller = std::thread([terminate = fk_.FKTWTerminateSCAN] { terminate(); });
}

void BackgroundScan::finish() {
  if (reader_.joinable()) reader_.join();
  client_->setPageSaved({});
  AcquiredPages acquired;
  std::optional<ScanOutcome> endedUnread;
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    acquired = std::move(shared_->acquired);
    endedUnread = std::move(shared_->endedUnread);
  }
  shared_.reset();
  // A run that ended while the library was opened has closed it and told why.
  const ScanOutcome out = endedUnread ? *endedUnread : endScan(fk_, settings_, hooks_, acquired);
  running_ = false;
  if (view_.close) view_.close();
  // The watcher may start the next run from here.
  const Watch watch = std::exchange(watch_, {});
  hooks_ = {};
  if (watch.finished) watch.finished(out);
}

}  // namespace scanhost
