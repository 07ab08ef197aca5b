// The host object a scanning program hands the scanner library: the library
// reports an asynchronous scan's end and an oversized area through it, and
// has its end handling run later on the program's main loop.
#pragma once

#include "libs/feedcore/FeedCore.h"
#include "platform/events/Reactor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scanhost {

// The paths of `count` saved-file references. A count outside
// 0..FK_MAX_SAVED_FILES is no count the library can give: refused (logged),
// nothing. References without a path are left out.
std::vector<std::string> pathsOfReferences(const FSRef* files, std::int32_t count);

class ScanClient {
 public:
  // Runs work on the main loop after a delay.
  using Poster = std::function<void(std::chrono::milliseconds delay, std::function<void()> work)>;
  using Finished = std::function<void(std::vector<std::string> paths, std::int16_t status)>;
  using Alert = std::function<void()>;

  ScanClient(Poster post, Finished finished, Alert showAlertMessage);
  ScanClient(const ScanClient&) = delete;
  ScanClient& operator=(const ScanClient&) = delete;

  // What initValue takes; lives as long as this object.
  FKScanClient* host() { return &host_; }

  // Hears of each page the library saves, on the thread reading the pages:
  // its path and the run's count so far. Set only while no run reads.
  using PageSaved = std::function<void(std::string path, std::size_t pagesSaved)>;
  void setPageSaved(PageSaved pageSaved) { pageSaved_ = std::move(pageSaved); }

  // A poster onto a main loop's timers.
  static Poster posterFor(suite::events::Reactor& loop);

 private:
  static void scanFinisthWithRelsut(void* context, FSRef* files, std::int32_t imageCount, std::int16_t status);
  static void showAlertMessage(void* context);
  static void runLater(void* context, double delaySeconds, void (*work)(void*), void* argument);
  static void pageSaved(void* context, const FSRef* file, std::int32_t pagesSaved);

  Poster post_;
  Finished finished_;
  Alert alert_;
  PageSaved pageSaved_;
  FKScanClient host_{};
};

}  // namespace scanhost
