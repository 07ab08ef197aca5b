/*
 * Starts the library's sessions under one process-wide lock and asks once, on a thread, whether a
 * scanner is there. The thread posts its answer to the main thread, where presence_ is written.
 */
#include "libs/scanhost/ScannerPresence.h"

#include "libs/scanhost/ScanSequence.h"

#include <mutex>
#include <utility>

namespace scanhost {

namespace {

std::mutex& sessionLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

std::int16_t startSession(const FKEntryPoints& fk) {
  // Only tried, so the window never waits out a probe that may take seconds.
  const std::unique_lock<std::mutex> hold(sessionLock(), std::try_to_lock);
  if (!hold.owns_lock()) return kSessionBusy;
  return callOr(fk.FKIntialize, std::int16_t{0});
}

ScannerProbe::ScannerProbe(MainThreadPoster toMainThread)
    : toMainThread_(std::move(toMainThread)), self_(std::make_shared<ScannerProbe*>(this)) {}

ScannerProbe::~ScannerProbe() {
  *self_ = nullptr;
  if (asker_.joinable()) asker_.join();
}

void ScannerProbe::start(const std::optional<FKEntryPoints>& fk, std::function<void(ScannerPresence)> known) {
  // A finished thread stays joinable until joined, so a second start does nothing.
  if (asker_.joinable() || presence_ != ScannerPresence::unknown) return;
  if (!fk) {
    presence_ = ScannerPresence::absent;
    if (known) known(presence_);
    return;
  }
  const std::weak_ptr<ScannerProbe*> self = self_;
  // Captures copies and a weak pointer instead of `this`, so a late answer cannot reach a
  // destroyed probe.
  asker_ = std::thread([fk = *fk, post = toMainThread_, self, known = std::move(known)] {
    std::int16_t status = 0;
    {
      const std::lock_guard<std::mutex> hold(sessionLock());
      status = callOr(fk.FKIntialize, std::int16_t{0});
      callIf(fk.FKTerminate);
    }
    const ScannerPresence found = status == 0 ? ScannerPresence::present : ScannerPresence::absent;
    post([self, found, known] {
      const auto alive = self.lock();
      // With the probe gone, `known` is not called either.
      if (!alive || !*alive) return;
      (*alive)->presence_ = found;
      if (known) known(found);
    });
  });
}

}  // namespace scanhost
