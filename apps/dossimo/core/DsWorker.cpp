#include "apps/dossimo/core/DsWorker.h"

#include <thread>

DsWorker::DsWorker(DsLooper* looper) : looper_(looper) {}

DsWorker::~DsWorker() { stop(); }

void DsWorker::start() {
  stop();
  looper_->setRunning(true);
  std::thread(looper_->loopForThread()).detach();
}

void DsWorker::stop() {
  looper_->setRunning(false);
  // Woken by the loop's end, not polled: every folder change stops a
  // parser, and a poll's pause held the window each time.
  looper_->waitWhileParsing();
}
