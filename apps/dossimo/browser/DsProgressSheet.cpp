#include "apps/dossimo/browser/DsProgressSheet.h"

#include "apps/dossimo/core/DsMainThreadProxy.h"

#include <chrono>

bool DsProgressSheet::Reporter::report(const DsProgress& progress) {
  DsProgressSheet& sheet = sheet_;
  auto alive = sheet.alive_;
  DsMainThread::post([&sheet, alive, progress] {
    if (*alive) sheet.presenter_.updateSheet(progress);
  });
  return !sheet.cancelled_;
}

DsProgressSheet::~DsProgressSheet() {
  *alive_ = false;
  cancelled_ = true;
  if (!worker_.joinable()) return;
  // The work may be waiting on a call to this, the main, thread (a question,
  // a change of the pool), which cannot run while we wait here: such calls
  // are cancelled until the work has ended, and the work stops at its next
  // report.
  const std::thread::id worker = worker_.get_id();
  while (!workerEnded_) {
    DsMainThread::cancelPendingFrom(worker);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker_.join();
}

bool DsProgressSheet::run(const std::string& title, Work work, Done done) {
  if (running_) return false;
  if (worker_.joinable()) worker_.join();
  running_ = true;
  cancelled_ = false;
  workerEnded_ = false;
  presenter_.showSheet(title, [this] { cancel(); });
  auto alive = alive_;
  worker_ = std::thread([this, alive, work = std::move(work), done = std::move(done)] {
    Reporter reporter(*this);
    if (work) work(reporter);
    const bool wasCancelled = cancelled_;
    // The end is told on the main thread, after every report posted before it.
    DsMainThread::post([this, alive, done, wasCancelled] {
      if (!*alive) return;
      presenter_.closeSheet();
      running_ = false;
      if (done) done(wasCancelled);
    });
    workerEnded_ = true;
  });
  return true;
}

void DsProgressSheet::runOrDoNow(DsProgressSheet* sheet, const std::string& title,
                                 std::function<void(const Report&)> work, Done done) {
  auto shared = std::make_shared<std::function<void(const Report&)>>(std::move(work));
  if (sheet && !sheet->isRunning() &&
      sheet->run(
          title, [shared](Reporter& r) { (*shared)([&r](const DsProgress& p) { return r.report(p); }); }, done))
    return;
  (*shared)([](const DsProgress&) { return true; });
  if (done) done(false);
}
