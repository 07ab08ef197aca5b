#include "libs/scanhost/ScanClient.h"

#include "platform/events/Log.h"

#include <cstring>

#include <cmath>

namespace scanhost {

std::vector<std::string> pathsOfReferences(const FSRef* files, std::int32_t count) {
  std::vector<std::string> paths;
  if (count < 0 || count > FK_MAX_SAVED_FILES) {
    suite::events::logLine("scanner library reported " + std::to_string(count) + " saved files; refused");
    return paths;
  }
  if (!files) return paths;
  for (std::int32_t i = 0; i < count; ++i) {
    const FSRef& ref = files[i];
    // A reference is one NUL-terminated path; one without its terminator is no path.
    const std::size_t length = strnlen(ref.path, sizeof ref.path);
    if (length == 0 || length == sizeof ref.path) continue;
    paths.emplace_back(ref.path, length);
  }
  return paths;
}

ScanClient::ScanClient(Poster post, Finished finished, Alert showAlertMessage)
    : post_(std::move(post)), finished_(std::move(finished)), alert_(std::move(showAlertMessage)) {
  host_.context = this;
  host_.scanFinisthWithRelsut = &ScanClient::scanFinisthWithRelsut;
  host_.showAlertMessage = &ScanClient::showAlertMessage;
  host_.runLater = &ScanClient::runLater;
  host_.pageSaved = &ScanClient::pageSaved;
}

ScanClient::Poster ScanClient::posterFor(suite::events::Reactor& loop) {
  return [&loop](std::chrono::milliseconds delay, std::function<void()> work) {
    loop.addTimer(delay, false, std::move(work));
  };
}

void ScanClient::scanFinisthWithRelsut(void* context, FSRef* files, std::int32_t imageCount, std::int16_t status) {
  auto* self = static_cast<ScanClient*>(context);
  if (self && self->finished_) self->finished_(pathsOfReferences(files, imageCount), status);
}

void ScanClient::pageSaved(void* context, const FSRef* file, std::int32_t pagesSaved) {
  auto* self = static_cast<ScanClient*>(context);
  if (!self || !self->pageSaved_ || pagesSaved <= 0) return;
  const std::vector<std::string> path = pathsOfReferences(file, 1);
  if (!path.empty()) self->pageSaved_(path.front(), static_cast<std::size_t>(pagesSaved));
}

void ScanClient::showAlertMessage(void* context) {
  auto* self = static_cast<ScanClient*>(context);
  if (self && self->alert_) self->alert_();
}

void ScanClient::runLater(void* context, double delaySeconds, void (*work)(void*), void* argument) {
  auto* self = static_cast<ScanClient*>(context);
  if (!work) return;
  if (!self || !self->post_) {
    // No main loop to wait on: the end handling runs now.
    work(argument);
    return;
  }
  const double ms = std::isfinite(delaySeconds) && delaySeconds > 0 ? delaySeconds * 1000.0 : 0.0;
  self->post_(std::chrono::milliseconds(static_cast<long long>(std::llround(ms))), [work, argument] { work(argument); });
}

}  // namespace scanhost
