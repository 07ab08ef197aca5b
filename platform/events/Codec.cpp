/*
 * Turns a Frame into bytes and back. Encoding appends to a single buffer, leaving gaps for lengths
 * that are patched once the content behind them is written. Decoding goes the other way through
 * Reader, which hands out bounded slices, and DescriptorCodec recurses through nested lists and
 * records. A receiver calls parseHeader() first to learn how many bytes to pass to decodeBody().
 */
#include "platform/events/Codec.h"

#include <algorithm>
#include <cstring>

namespace suite::events {

namespace {

constexpr std::uint8_t kMagic[4] = {'s', 'A', 'E', 'v'};

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  const std::array<std::uint8_t, 4> b = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                         std::uint8_t(v >> 24)};
  out.insert(out.end(), b.begin(), b.end());
}

// Overwrites four bytes that must already be in the buffer.
void patchU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = std::uint8_t(v);
  out[at + 1] = std::uint8_t(v >> 8);
  out[at + 2] = std::uint8_t(v >> 16);
  out[at + 3] = std::uint8_t(v >> 24);
}

bool hasNul(const std::vector<std::uint8_t>& bytes) {
  return std::memchr(bytes.data(), 0, bytes.size()) != nullptr;
}

// A cursor over borrowed bytes, which must outlive it and the slices it returns. A read that fails
// leaves the position where it was.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> s) : s_(s) {}
  bool u32(std::uint32_t& v) {
    // pos_ never passes the end, so this subtraction cannot wrap, whereas pos_ + n could for a
    // huge n.
    if (s_.size() - pos_ < 4) return false;
    v = std::uint32_t(s_[pos_]) | (std::uint32_t(s_[pos_ + 1]) << 8) | (std::uint32_t(s_[pos_ + 2]) << 16) |
        (std::uint32_t(s_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }
  bool bytes(std::size_t n, std::span<const std::uint8_t>& out) {
    if (s_.size() - pos_ < n) return false;
    out = s_.subspan(pos_, n);
    pos_ += n;
    return true;
  }
  bool atEnd() const { return pos_ == s_.size(); }

 private:
  std::span<const std::uint8_t> s_;
  std::size_t pos_ = 0;
};

}  // namespace

// Descriptor internals are reached through this friend.
struct DescriptorCodec {
  static OSErr encode(const Descriptor& d, std::vector<std::uint8_t>& out, int depth);
  static bool decode(std::span<const std::uint8_t> bytes, OSType type, Descriptor& d, int depth);
  static bool decodeOne(Reader& r, Descriptor& d, int depth);
};

OSErr Codec::encode(const Frame& frame, std::vector<std::uint8_t>& out) {
  // Also discards whatever the caller's buffer held before.
  out.assign(kFrameHeaderSize, 0);  // magic and body length, filled in below
  std::copy(kMagic, kMagic + 4, out.begin());
  putU32(out, std::uint32_t(frame.kind));
  putU32(out, frame.wantsReply ? 1u : 0u);
  putU32(out, frame.event.eventClass);
  putU32(out, frame.event.eventID);
  putU32(out, frame.event.target);
  putU32(out, std::uint32_t(frame.event.returnID));
  putU32(out, std::uint32_t(frame.event.transactionID));
  // noErr is zero, so the branch is taken on failure only. The buffer is emptied so that half a
  // frame cannot be sent by mistake.
  if (OSErr err = DescriptorCodec::encode(frame.event.params, out, 0)) {
    out.clear();
    return err;
  }
  // An event without parameters has seven fields (28 bytes) and an empty record (type, length,
  // count: 12), so body is 40 and the frame 48.
  std::size_t body = out.size() - kFrameHeaderSize;
  if (body > kMaxFrameBody) {
    out.clear();
    return errAECorruptData;
  }
  patchU32(out, 4, std::uint32_t(body));
  return noErr;
}

// Use bodyLength only after noErr: a refused length has already been stored in it.
OSErr Codec::parseHeader(std::span<const std::uint8_t, kFrameHeaderSize> header, std::uint32_t& bodyLength) {
  if (std::memcmp(header.data(), kMagic, 4) != 0) return errAECorruptData;
  bodyLength = std::uint32_t(header[4]) | (std::uint32_t(header[5]) << 8) | (std::uint32_t(header[6]) << 16) |
               (std::uint32_t(header[7]) << 24);
  if (bodyLength > kMaxFrameBody) return errAECorruptData;
  return noErr;
}

// The frame is written only after all checks have passed, so a failure leaves it as it was.
// senderPid is not part of the wire format and is not touched.
OSErr Codec::decodeBody(std::span<const std::uint8_t> body, Frame& frame) {
  Reader r(body);
  std::uint32_t kind, flags, cls, id, target, ret, trans;
  if (!r.u32(kind) || !r.u32(flags) || !r.u32(cls) || !r.u32(id) || !r.u32(target) || !r.u32(ret) ||
      !r.u32(trans))
    return errAECorruptData;
  // Checked before the cast below, so that a FrameKind holds one of its named values.
  if (kind != std::uint32_t(FrameKind::event) && kind != std::uint32_t(FrameKind::reply) &&
      kind != std::uint32_t(FrameKind::receipt))
    return errAECorruptData;
  if (flags > 1) return errAECorruptData;
  Descriptor params;
  if (!DescriptorCodec::decodeOne(r, params, 0) || !params.isRecord() || !r.atEnd()) return errAECorruptData;
  frame.kind = FrameKind(kind);
  frame.wantsReply = flags & 1;
  frame.event.eventClass = cls;
  frame.event.eventID = id;
  frame.event.target = target;
  frame.event.returnID = std::int32_t(ret);
  frame.event.transactionID = std::int32_t(trans);
  frame.event.params = std::move(params);
  return noErr;
}

// The parameter record is depth 0 and depth 32 is still accepted. On an error the partial output
// stays in the buffer; Codec::encode() clears it.
OSErr DescriptorCodec::encode(const Descriptor& d, std::vector<std::uint8_t>& out, int depth) {
  if (depth > kMaxNesting) return errAECorruptData;
  putU32(out, d.type_);
  std::size_t lengthAt = out.size();
  putU32(out, 0);
  if (d.type_ == typeAEList || d.type_ == typeAERecord) {
    putU32(out, std::uint32_t(d.items_.size()));
    for (std::size_t i = 0; i < d.items_.size(); ++i) {
      if (d.type_ == typeAERecord) putU32(out, d.keywords_[i]);
      if (OSErr err = encode(d.items_[i], out, depth + 1)) return err;
      // Stops an oversized list while it grows, not after all its items have been copied.
      if (out.size() > kMaxFrameBody + kFrameHeaderSize) return errAECorruptData;
    }
  } else {
    // Text and paths reach C string interfaces on the other side: a NUL would cut them short.
    if ((d.type_ == typeUTF8Text || d.type_ == typePath) && hasNul(d.data_)) return paramErr;
    out.insert(out.end(), d.data_.begin(), d.data_.end());
  }
  // Counts what follows the length field, nested items included: a four-byte integer gives 4.
  std::size_t length = out.size() - lengthAt - 4;
  if (length > kMaxFrameBody) return errAECorruptData;
  patchU32(out, lengthAt, std::uint32_t(length));
  return noErr;
}

// The content is cut out first and decoded on its own, so a nested item cannot read beyond the
// length of its parent.
bool DescriptorCodec::decodeOne(Reader& r, Descriptor& d, int depth) {
  std::uint32_t type, length;
  std::span<const std::uint8_t> bytes;
  if (!r.u32(type) || !r.u32(length) || !r.bytes(length, bytes)) return false;
  return decode(bytes, type, d, depth);
}

// On failure d may be partly filled, which is why decodeBody() decodes into a local descriptor.
bool DescriptorCodec::decode(std::span<const std::uint8_t> bytes, OSType type, Descriptor& d, int depth) {
  if (depth > kMaxNesting) return false;
  d = Descriptor();
  d.type_ = type;
  if (type == typeAEList || type == typeAERecord) {
    Reader r(bytes);
    std::uint32_t count;
    if (!r.u32(count)) return false;
    // Every item takes at least 8 bytes (12 in a record): a count beyond that is a lie.
    std::size_t least = type == typeAERecord ? 12 : 8;
    // This must come before the resize, so that the memory taken is bounded by the bytes received.
    // A list of 28 bytes allows (28 - 4) / 8 = 3 items.
    if (count > (bytes.size() - 4) / least) return false;
    d.items_.resize(count);
    if (type == typeAERecord) d.keywords_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      if (type == typeAERecord && !r.u32(d.keywords_[i])) return false;
      if (!decodeOne(r, d.items_[i], depth + 1)) return false;
    }
    // Bytes left over after the last item make the descriptor malformed.
    return r.atEnd();
  }
  // Types not named in these checks are accepted with any content.
  if (type == typeSInt32 && bytes.size() != 4) return false;
  if (type == typeBoolean && (bytes.size() != 1 || bytes[0] > 1)) return false;
  if (type == typeNull && !bytes.empty()) return false;
  if ((type == typeUTF8Text || type == typePath) && std::memchr(bytes.data(), 0, bytes.size())) return false;
  d.data_.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace suite::events
