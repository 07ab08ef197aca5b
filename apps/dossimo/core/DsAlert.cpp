/*
 * Sends alerts to one process-wide handler guarded by gMutex, or logs the message key when none is
 * installed.
 */
#include "apps/dossimo/core/DsAlert.h"

#include "platform/events/Log.h"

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
    // The lock covers the copy only: a handler may block on its panel, raise another alert or
    // replace itself.
    std::lock_guard lock(gMutex);
    handler = handlerSlot();
  }
  if (handler) return handler(request);
  suite::events::logLine("alert with no one to show it: " + request.messageKey);
  return 0;
}

void DsAlert::runOK(const std::string& messageKey) { run(DsAlertRequest{" ", messageKey, {"OK_BUTTON"}}); }
