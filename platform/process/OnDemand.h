// Sending to a program of the suite that is started on demand: when nothing
// serves the event's target, bin/<program> is launched and the event is sent
// once the program serves its signature.
#pragma once

#include "platform/events/AppleEvent.h"

#include <functional>
#include <string_view>

namespace suite::process {

// Never blocks the caller: the event is handed to one worker of this process
// that sends the events in the order given. A failed or timed-out start, or
// a failed send, is logged (events::logLine) and `onFailure` is called with
// the error, on the worker's thread.
void sendStartingProgram(const events::AppleEvent& event, std::string_view program,
                         std::function<void(OSErr)> onFailure = {});

// True while an event handed over for `target` waits to go out or is being
// delivered, its program's start included: a program that looks for its
// helper in that time must not take the helper for gone.
bool isSendingTo(OSType target);

// Waits until every event handed over so far has been sent or has failed
// (programs that end right after sending, and tests).
void waitForStartingSends();

}  // namespace suite::process
