#include "apps/dossimo/core/DsWorker.h"

#include <chrono>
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
  while (looper_->isParsing()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}
