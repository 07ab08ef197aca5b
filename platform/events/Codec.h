// The bytes of an event on the wire. Every frame is an 8-byte header (the
// magic "sAEv" and the body length, 32-bit little-endian) followed by the
// body:
//   u32 kind (1 event, 2 reply, 3 receipt) | u32 flags (bit 0: the sender waits for a
//   reply) | u32 class | u32 ID | u32 target | i32 return ID |
//   i32 transaction ID | descriptor (the parameter record)
// A descriptor is u32 type | u32 length | that many bytes; a list's bytes are
// u32 count and the items, a record's u32 count and (u32 keyword, item)
// pairs. All numbers little-endian. Decoding checks every length, count and
// nesting level, so a malformed or hostile frame gives an error and nothing
// else.
#pragma once

#include "platform/events/AppleEvent.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace suite::events {

inline constexpr std::size_t kFrameHeaderSize = 8;
// Larger frames are refused by both sides.
inline constexpr std::size_t kMaxFrameBody = 4u << 20;
// Deeper nesting of lists and records is refused.
inline constexpr int kMaxNesting = 32;

// A receipt tells a sender that does not wait for a reply that the receiver
// has taken its event: only then does the send succeed.
enum class FrameKind : std::uint32_t { event = 1, reply = 2, receipt = 3 };

struct Frame {
  FrameKind kind = FrameKind::event;
  bool wantsReply = false;
  AppleEvent event;
};

class Codec {
 public:
  // The whole frame (header and body). paramErr when a text or path holds a
  // NUL byte, errAECorruptData when the frame would be too large.
  static OSErr encode(const Frame& frame, std::vector<std::uint8_t>& out);
  // The body length announced by a header; errAECorruptData for a wrong
  // magic or a body above kMaxFrameBody.
  static OSErr parseHeader(std::span<const std::uint8_t, kFrameHeaderSize> header, std::uint32_t& bodyLength);
  // errAECorruptData for anything malformed.
  static OSErr decodeBody(std::span<const std::uint8_t> body, Frame& frame);
};

}  // namespace suite::events
