// Sending events to another program of the suite by its signature.
//
// A send connects to the signature's socket in the runtime folder, writes the
// event and, unless the caller asked to wait for a reply, returns at once.
// When no process serves the signature it fails with procNotFound (-600)
// without waiting.
#pragma once

#include "platform/events/AppleEvent.h"

namespace suite::events {

enum AESendMode : std::int32_t {
  kAENoReply = 1,     // send and forget
  kAEQueueReply = 2,  // the same here: no reply is ever delivered to the sender
  kAEWaitReply = 3,   // wait for the receiver's reply (up to the time-out)
};

// Time-outs in ticks (1/60 s), as the senders give them.
inline constexpr std::int32_t kAEDefaultTimeout = -1;  // one minute
inline constexpr std::int32_t kNoTimeOut = -2;         // wait until the receiver answers or goes away

// noErr once the receiver has taken the event (kAENoReply, kAEQueueReply:
// its receipt arrived) or once its reply arrived (kAEWaitReply; the result is then
// the reply's error number, and `reply` receives the reply's parameters).
// procNotFound when nothing serves the target signature; errAETimeout when the
// receiver did not take the event, or did not answer, in time;
// connectionInvalid when it went away or refused the event (it was not taken); paramErr for an event that cannot be
// sent (no target, a NUL inside a text); errAEUnknownSendMode.
OSErr sendEvent(const AppleEvent& event, std::int32_t sendMode = kAENoReply,
                std::int32_t timeoutTicks = kAEDefaultTimeout, AppleEvent* reply = nullptr);

// True when a process of ours serves `signature` right now.
bool isServing(OSType signature);

}  // namespace suite::events
