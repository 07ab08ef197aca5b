/*
 * Sends one event over a fresh socket connection and waits for the answering frame, a receipt or a
 * reply depending on the send mode. sendEvent encodes first, so an event that cannot be encoded
 * fails before anything connects, then offers it to a server on the same thread unless a reply is
 * wanted. One deadline covers connecting, writing and reading together.
 */
#include "platform/events/Send.h"

#include "platform/events/EventServer.h"
#include "platform/events/Socket.h"

#include <atomic>
#include <sys/socket.h>
#include <unistd.h>

namespace suite::events {

namespace {

std::int32_t nextReturnID() {
  // Starts from the low 15 bits of the process id, so processes tend to count in different ranges:
  // pid 5 starts at 5 * 65536 + 1 = 327681.
  static std::atomic<std::int32_t> next{std::int32_t((::getpid() & 0x7fff) << 16) + 1};
  std::int32_t id = next++;
  return id == kAutoGenerateReturnID ? next++ : id;
}

detail::Deadline deadlineFor(std::int32_t ticks) {
  auto now = std::chrono::steady_clock::now();
  if (ticks == kNoTimeOut) return now + std::chrono::hours(24 * 365);
  if (ticks < 0) return now + std::chrono::seconds(60);
  // 90 ticks give 90 * 1000 / 60 = 1500 ms; the 64-bit product cannot overflow for any tick count.
  return now + std::chrono::milliseconds(std::int64_t(ticks) * 1000 / 60);
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

OSErr sendEvent(const AppleEvent& event, std::int32_t sendMode, std::int32_t timeoutTicks, AppleEvent* reply) {
  if (sendMode != kAENoReply && sendMode != kAEQueueReply && sendMode != kAEWaitReply) return errAEUnknownSendMode;
  if (event.target == 0) return paramErr;
  Frame frame;
  frame.kind = FrameKind::event;
  frame.wantsReply = sendMode == kAEWaitReply;
  frame.event = event;
  if (frame.event.returnID == kAutoGenerateReturnID) frame.event.returnID = nextReturnID();
  std::vector<std::uint8_t> bytes;
  if (OSErr e = Codec::encode(frame, bytes)) return e;

  // To a server of this very thread: its loop cannot run while we wait.
  if (sendMode != kAEWaitReply) {
    OSErr taken = noErr;
    if (EventServer::takeOnOwnThread(frame, taken)) return taken;
  }

  auto deadline = deadlineFor(timeoutTicks);
  int fd;
  if (OSErr e = detail::connectToSignature(event.target, deadline, fd)) return e;
  FdCloser closer{fd};
  if (OSErr e = detail::writeAll(fd, bytes.data(), bytes.size(), deadline)) return e;
  ::shutdown(fd, SHUT_WR);

  // Without a reply to wait for, the receiver's receipt is what says the
  // event was taken; a connection closed without one means it was not.
  Frame answer;
  if (OSErr e = detail::readFrame(fd, deadline, answer)) return e;
  if (sendMode != kAEWaitReply)
    return answer.kind == FrameKind::receipt && answer.event.returnID == frame.event.returnID ? OSErr(noErr)
                                                                                              : OSErr(errAECorruptData);
  if (answer.kind != FrameKind::reply || answer.event.returnID != frame.event.returnID) return errAECorruptData;
  // A reply without an error number, or with one that does not read as an integer, counts as
  // success.
  OSErr result = noErr;
  if (auto* errn = answer.event.param(keyErrorNumber)) {
    if (auto v = errn->asInt32()) result = OSErr(*v);
  }
  if (reply) *reply = std::move(answer.event);
  return result;
}

bool isServing(OSType signature) {
  int fd;
  // A deadline of now allows a single connect attempt, so the question is answered without
  // retrying.
  if (detail::connectToSignature(signature, std::chrono::steady_clock::now(), fd) != noErr) return false;
  ::close(fd);
  return true;
}

}  // namespace suite::events
