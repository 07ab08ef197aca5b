/*
 * Runs a looper's loop on detached threads; the running flag retires loops, and destruction waits
 * for parsing to finish.
 */
#include "apps/dossimo/core/DsWorker.h"

#include <thread>

DsWorker::DsWorker(DsLooper* looper) : looper_(looper) {}

DsWorker::~DsWorker() {
  stop();
  looper_->waitWhileParsing();
}

void DsWorker::start() {
  stop();
  looper_->setRunning(true);
  std::thread(looper_->loopForThread()).detach();
}

void DsWorker::stop() { looper_->setRunning(false); }
