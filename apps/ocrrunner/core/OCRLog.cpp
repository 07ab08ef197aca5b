#include "apps/ocrrunner/core/OCRLog.h"

#include <syslog.h>

#include <string>
#include <utility>

namespace ocrrunner {

namespace {
// The static inside the function is built at first use, so logging works even during the start-up
// of other static objects.
std::function<void(std::string_view)>& sinkSlot() {
  static std::function<void(std::string_view)> sink;
  return sink;
}
}  // namespace

void ocrLog(std::string_view line) {
  // A string_view need not end in NUL, which %s requires.
  const std::string text(line);
  syslog(LOG_NOTICE, "ocrrunner: %s", text.c_str());
  if (sinkSlot()) sinkSlot()(line);
}

std::function<void(std::string_view)> setOCRLogSink(std::function<void(std::string_view)> sink) {
  return std::exchange(sinkSlot(), std::move(sink));
}

}  // namespace ocrrunner
