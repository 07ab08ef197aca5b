#include "apps/vistrel/core/VtDocument.h"

#include "platform/events/Descriptor.h"
#include "platform/process/OnDemand.h"
#include "platform/process/Process.h"

namespace {
constexpr OSType kOCRHelperSignature = suite::events::fourCC("OCRU");
}

VtDocument::VtDocument(std::unique_ptr<VtWindowController> controller,
                       std::function<void(std::function<void()>)> toMain)
    : controller_(std::move(controller)), toMain_(std::move(toMain)) {
  // A helper a request of ours is still starting counts as running: between
  // its launch and its taking the lock the watcher would otherwise close the
  // request's panel and start a second helper.
  helperRuns = [] {
    return suite::process::isRunning(kOCRHelperSignature) || suite::process::isSendingTo(kOCRHelperSignature);
  };
}

VtDocument::~VtDocument() { stop(); }

void VtDocument::start(suite::events::Reactor& reactor) {
  reactor_ = &reactor;
  timer_ = reactor.addTimer(kEditedStatePeriod, true, [this] { inspectFileChanged(); });
  toQuitThread_ = false;
  watcher_ = std::thread([this] { inspectOCRProcessingPanel(); });
}

void VtDocument::stop() {
  if (reactor_ && timer_) reactor_->cancelTimer(timer_);
  timer_ = 0;
  *alive_ = false;
  {
    std::lock_guard lock(mutex_);
    toQuitThread_ = true;
  }
  wake_.notify_all();
  if (watcher_.joinable()) watcher_.join();
}

void VtDocument::inspectFileChanged() {
  if (!controller_) return;
  if (const std::optional<bool> edited = controller_->editedState()) controller_->setDocumentEdited(*edited);
}

bool VtDocument::whetherToCloseOCRProcessingPanel() const { return !(helperRuns && helperRuns()); }

void VtDocument::inspectOCRProcessingPanel() {
  std::unique_lock lock(mutex_);
  while (!toQuitThread_) {
    lock.unlock();
    if (whetherToCloseOCRProcessingPanel() && toMain_) {
      std::shared_ptr<std::atomic<bool>> alive = alive_;
      // Asked again on the main thread: a request made after this thread
      // looked must not lose its panel to the earlier verdict.
      toMain_([this, alive] {
        if (*alive && controller_ && whetherToCloseOCRProcessingPanel()) controller_->closeOCRProcessingPanel();
      });
    }
    lock.lock();
    wake_.wait_for(lock, kWatchPeriod, [this] { return toQuitThread_.load(); });
  }
}
