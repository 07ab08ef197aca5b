#include "libs/scanhost/BackgroundScan.h"

#include "platform/ui/Localizable.h"

#include <utility>

namespace scanhost {

// What the reading thread and the main thread share, under its lock.
struct BackgroundScan::Shared {
  std::mutex lock;
  // Set while the library reads; a cancel after it has nothing to stop.
  bool reading = false;
  // The library's end-of-scan request blocks until the page in hand is
  // saved, so it is made on a thread of its own; the reading thread waits
  // for it before the run ends.
  std::thread canceller;
  AcquiredPages acquired;
};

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
  if (reader_.joinable()) reader_.join();
  if (client_) client_->setPageSaved({});
  if (running_) closeLibrary(fk_);
}

std::optional<ScanOutcome> BackgroundScan::start(const FKEntryPoints& fk, ScanClient& client, ScanSettings settings,
                                                 ScanHooks hooks, Watch watch) {
  if (running_) return ScanOutcome{kSourceNotOpened, {}};
  if (auto ended = openForScan(fk, client.host(), settings, hooks)) return ended;
  fk_ = fk;
  client_ = &client;
  settings_ = std::move(settings);
  hooks_ = std::move(hooks);
  watch_ = std::move(watch);
  running_ = true;
  cancelRequested_ = false;
  shared_ = std::make_shared<Shared>();
  shared_->reading = true;
  const std::weak_ptr<BackgroundScan*> self = self_;
  const MainThreadPoster post = toMainThread_;
  client.setPageSaved([self, post](std::string page, std::size_t saved) {
    post([self, page = std::move(page), saved] {
      const auto alive = self.lock();
      if (alive && *alive) (*alive)->pageSaved(page, saved);
    });
  });
  reader_ = std::thread([shared = shared_, fk, folderSettings = settings_, self, post] {
    AcquiredPages acquired = acquirePages(fk, folderSettings);
    std::thread canceller;
    {
      const std::lock_guard<std::mutex> hold(shared->lock);
      shared->reading = false;
      shared->acquired = std::move(acquired);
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
  if (!shared_->reading || !fk_.FKTWTerminateSCAN) return;
  shared_->canceller = std::thread([terminate = fk_.FKTWTerminateSCAN] { terminate(); });
}

void BackgroundScan::finish() {
  if (reader_.joinable()) reader_.join();
  client_->setPageSaved({});
  AcquiredPages acquired;
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    acquired = std::move(shared_->acquired);
  }
  shared_.reset();
  const ScanOutcome out = endScan(fk_, settings_, hooks_, acquired);
  running_ = false;
  if (view_.close) view_.close();
  // The watcher may start the next run from here.
  const Watch watch = std::exchange(watch_, {});
  hooks_ = {};
  if (watch.finished) watch.finished(out);
}

}  // namespace scanhost
