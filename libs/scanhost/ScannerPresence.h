// Whether the scanner library finds a scanner, so that a program offers its
// scan commands only when there is one. The question is asked once, on a
// thread of its own, as the program starts: finding the devices may take
// seconds (a network back-end), and the window must not wait on it.
//
// The library is not re-entrant (SANE serves one caller at a time), so every
// session of it starts under one lock: the probe takes it for its whole
// question, a session started from the window only tries it and is refused
// while the probe holds it (its commands are not offered until then).
#pragma once

#include "libs/scanhost/FKEntryPoints.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace scanhost {

// Opens a session of the library (FKIntialize) under the sessions' lock:
// its status, kSessionBusy when another session is starting (nothing then
// to close).
std::int16_t startSession(const FKEntryPoints& fk);

enum class ScannerPresence { unknown, absent, present };

class ScannerProbe {
 public:
  // Runs work on the main thread at a later turn of its loop; callable from any thread.
  using MainThreadPoster = std::function<void(std::function<void()>)>;
  explicit ScannerProbe(MainThreadPoster toMainThread);
  // Waits for a question still asked: the library must not be left in use.
  ~ScannerProbe();
  ScannerProbe(const ScannerProbe&) = delete;
  ScannerProbe& operator=(const ScannerProbe&) = delete;

  // On the main thread, once: asks the library whether it finds a scanner;
  // `known` then runs on the main thread. Without a library there is none,
  // known at once.
  void start(const std::optional<FKEntryPoints>& fk, std::function<void(ScannerPresence)> known);
  // On the main thread: unknown until the answer came.
  ScannerPresence presence() const { return presence_; }

 private:
  MainThreadPoster toMainThread_;
  std::thread asker_;
  ScannerPresence presence_ = ScannerPresence::unknown;
  // Tells a late answer whether this object is still there.
  std::shared_ptr<ScannerProbe*> self_;
};

}  // namespace scanhost
