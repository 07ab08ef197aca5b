#include "apps/dossimo/core/DsAlert.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex gMutex;
DsAlert::Handler& handlerSlot() {
  static DsAlert::Handler handler;
  return handler;
}
}  // namespace

DsAlert::Handler DsAlert::setHandler(Handler handler) {
  std::lock_guard lock(gMutex);
  Handler previous = std::move(handlerSlot());
  handlerSlot() = std::move(handler);
  return previous;
}

int DsAlert::run(const DsAlertRequest& request) {
  Handler handler;
  {
    std::lock_guard lock(gMutex);
    handler = handlerSlot();
  }
  if (handler) return handler(request);
  std::fprintf(stderr, "Dossimo alert: %s\n", request.messageKey.c_str());
  return 0;
}

void DsAlert::runOK(const std::string& messageKey) { run(DsAlertRequest{" ", messageKey, {"OK_BUTTON"}}); }
