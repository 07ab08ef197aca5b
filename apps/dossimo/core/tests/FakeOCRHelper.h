// A stand-in recognition helper for tests: while it serves, requests go to it
// and the real helper is never started (a started one would outlive the test).
#pragma once

#include "apps/dossimo/core/DsOCRRequest.h"
#include "platform/events/Events.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace suite::test {

// Serves 'OCRU' on a plain loop and keeps what arrives.
class FakeOCRHelper {
 public:
  FakeOCRHelper() : server_(DsOCRRequest::kHelperSignature, loop_, "ocrrunner") {
    namespace ev = suite::events;
    server_.installHandler(ev::typeWildCard, ev::typeWildCard, [this](const ev::AppleEvent& e, ev::AppleEvent&) {
      received_ = e;
      return noErr;
    });
    EXPECT_EQ(server_.start(), noErr);
  }
  // Runs the loop until an event came (generous time-out).
  std::optional<suite::events::AppleEvent> next() {
    received_.reset();
    loop_.runUntil([&] { return received_.has_value(); }, std::chrono::seconds(20));
    return received_;
  }

 private:
  suite::events::RunLoop loop_;
  suite::events::EventServer server_;
  std::optional<suite::events::AppleEvent> received_;
};

}  // namespace suite::test
