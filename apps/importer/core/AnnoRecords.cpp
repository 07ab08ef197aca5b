/*
 * Turns stamp and annotation records into fixed-size big-endian byte arrays and back. Every field
 * passes through Writer or Reader at an offset from one of two tables, so a serializer and its
 * parser match as long as both use the same offset and width. Neither helper checks a range
 * itself; the parsers compare the input's size with the layout before the first read. What the
 * data slots own stays outside the layouts.
 */
#include "apps/importer/core/AnnoRecords.h"

#include <cstring>

namespace importer {

namespace {

// Big-endian fields at fixed offsets.
class Writer {
 public:
  // The span is borrowed, so the array behind it must outlive the writer, and an offset plus the
  // field's width must fit in it.
  explicit Writer(std::span<std::uint8_t> out) : out_(out) {}
  void u8(std::size_t at, std::uint8_t v) { out_[at] = v; }
  void u16(std::size_t at, std::uint16_t v) {
    out_[at] = static_cast<std::uint8_t>(v >> 8);
    out_[at + 1] = static_cast<std::uint8_t>(v);
  }
  void u32(std::size_t at, std::uint32_t v) {
    // The highest byte goes first: for 0x01020304, i = 0 shifts by 24 and stores 01, i = 3 shifts
    // by 0 and stores 04.
    for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  }
  void bytes(std::size_t at, const unsigned char* p, std::size_t n) { std::memcpy(out_.data() + at, p, n); }

 private:
  std::span<std::uint8_t> out_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
  std::uint8_t u8(std::size_t at) const { return in_[at]; }
  // The bytes widen to int before the shift, so the high one is not lost: 0x12 and 0x34 give
  // 0x1234.
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>((in_[at] << 8) | in_[at + 1]); }
  std::uint32_t u32(std::size_t at) const {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | in_[at + i];
    return v;
  }
  void bytes(std::size_t at, unsigned char* p, std::size_t n) const { std::memcpy(p, in_.data() + at, n); }

 private:
  std::span<const std::uint8_t> in_;
};

// DsStampInfo's offsets.
enum : std::size_t {
  // Each offset is the previous one plus that field's width, and single bytes are padded to an
  // even place: the name takes 2 to 257, the prefab byte 258, and 259 is unused. The mask at 348
  // ends the layout at 352.
  kSKind = 0, kSName = 2, kSPrefab = 258, kSScale = 260, kSVol = 262, kSDir = 264, kSSpecName = 268,
  kSFont = 332, kSSize = 334, kSColor = 336, kSFace = 342, kSData = 344, kSMask = 348
};
// UBAnnoInfo's offsets.
enum : std::size_t {
  // The frame takes four 16-bit values from 16, each color three, and byte 43 is padding; the
  // stamp at 48 ends the layout at 52.
  kAFile = 0, kAPage = 4, kAIndex = 8, kAKind = 12, kAScale = 14, kAFrame = 16, kAColor = 24, kASize = 30,
  kAStyle = 32, kAFont = 34, kATextColor = 36, kAFace = 42, kAData = 44, kAStamp = 48
};

constexpr std::size_t kStr255Bytes = 256;
constexpr std::size_t kStr63Bytes = 64;

// These two keep the bit pattern while changing the sign: -1 is written as 0xFFFF and read back as
// -1.
std::uint16_t u(std::int16_t v) { return static_cast<std::uint16_t>(v); }
std::int16_t s(std::uint16_t v) { return static_cast<std::int16_t>(v); }

}  // namespace

DsStampInfo DsStampInfo::CopyFields() const {
  // The record owns its images through unique pointers and so cannot be copied whole. A field
  // added to the struct must be added here too, or copies silently carry its default.
  DsStampInfo copy;
  copy.stampKind = stampKind;
  std::memcpy(copy.stampName, stampName, sizeof stampName);
  copy.isPrefab = isPrefab;
  copy.stampScale = stampScale;
  copy.location = location;
  copy.textFont = textFont;
  copy.textSize = textSize;
  copy.textColorR = textColorR;
  copy.textColorG = textColorG;
  copy.textColorB = textColorB;
  copy.textFace = textFace;
  return copy;
}

std::array<std::uint8_t, kStampInfoSize> SerializeStampInfo(const DsStampInfo& stamp) {
  // Zero-filled first, so the padding bytes 259 and 343 have a fixed value.
  std::array<std::uint8_t, kStampInfoSize> out{};
  Writer w(out);
  w.u16(kSKind, stamp.stampKind);
  w.bytes(kSName, stamp.stampName, kStr255Bytes);
  w.u8(kSPrefab, stamp.isPrefab);
  w.u16(kSScale, u(stamp.stampScale));
  w.u16(kSVol, u(stamp.location.vRefNum));
  w.u32(kSDir, static_cast<std::uint32_t>(stamp.location.parID));
  w.bytes(kSSpecName, stamp.location.name, kStr63Bytes);
  w.u16(kSFont, u(stamp.textFont));
  w.u16(kSSize, u(stamp.textSize));
  w.u16(kSColor, stamp.textColorR);
  w.u16(kSColor + 2, stamp.textColorG);
  w.u16(kSColor + 4, stamp.textColorB);
  w.u8(kSFace, stamp.textFace);
  w.u32(kSData, 0);
  w.u32(kSMask, 0);
  return out;
}

bool ParseStampInfo(std::span<const std::uint8_t> bytes, DsStampInfo& out) {
  if (bytes.size() < kStampInfoSize) return false;
  Reader r(bytes);
  // The first byte of the name is its length. 63 fits the 64-byte field, 64 would point past its
  // end. The stamp name needs no such test, as a one-byte length cannot exceed its 255 characters.
  if (r.u8(kSSpecName) > kStr63Max) return false;
  DsStampInfo st;
  st.stampKind = r.u16(kSKind);
  r.bytes(kSName, st.stampName, kStr255Bytes);
  st.isPrefab = r.u8(kSPrefab);
  st.stampScale = s(r.u16(kSScale));
  st.location.vRefNum = s(r.u16(kSVol));
  st.location.parID = static_cast<std::int32_t>(r.u32(kSDir));
  r.bytes(kSSpecName, st.location.name, kStr63Bytes);
  st.textFont = s(r.u16(kSFont));
  st.textSize = s(r.u16(kSSize));
  st.textColorR = r.u16(kSColor);
  st.textColorG = r.u16(kSColor + 2);
  st.textColorB = r.u16(kSColor + 4);
  st.textFace = r.u8(kSFace);
  // Only a complete record reaches `out`. The move also replaces its slots with empty ones,
  // releasing whatever they held.
  out = std::move(st);
  return true;
}

std::array<std::uint8_t, kAnnoInfoSize> SerializeAnnoInfo(const UBAnnoInfo& a) {
  std::array<std::uint8_t, kAnnoInfoSize> out{};
  Writer w(out);
  w.u32(kAFile, a.fileRecID);
  w.u32(kAPage, static_cast<std::uint32_t>(a.filePage));
  w.u32(kAIndex, a.annoIndex);
  w.u16(kAKind, a.annoKind);
  w.u16(kAScale, u(a.annoScale));
  w.u16(kAFrame, u(a.frameTop));
  // The order is top, left, bottom, right, and ParseAnnoInfo must read it the same way.
  w.u16(kAFrame + 2, u(a.frameLeft));
  w.u16(kAFrame + 4, u(a.frameBottom));
  w.u16(kAFrame + 6, u(a.frameRight));
  w.u16(kAColor, a.annoColorR);
  w.u16(kAColor + 2, a.annoColorG);
  w.u16(kAColor + 4, a.annoColorB);
  w.u16(kASize, u(a.size));
  w.u16(kAStyle, u(a.style));
  w.u16(kAFont, u(a.textFont));
  w.u16(kATextColor, a.textColorR);
  w.u16(kATextColor + 2, a.textColorG);
  w.u16(kATextColor + 4, a.textColorB);
  w.u8(kAFace, a.textFace);
  w.u32(kAData, 0);
  w.u32(kAStamp, a.stamp);
  return out;
}

bool ParseAnnoInfo(std::span<const std::uint8_t> bytes, UBAnnoInfo& out) {
  // A longer input is accepted; what follows the first 52 bytes is ignored.
  if (bytes.size() < kAnnoInfoSize) return false;
  Reader r(bytes);
  UBAnnoInfo a;
  a.fileRecID = r.u32(kAFile);
  a.filePage = static_cast<std::int32_t>(r.u32(kAPage));
  a.annoIndex = r.u32(kAIndex);
  a.annoKind = r.u16(kAKind);
  a.annoScale = s(r.u16(kAScale));
  a.frameTop = s(r.u16(kAFrame));
  a.frameLeft = s(r.u16(kAFrame + 2));
  a.frameBottom = s(r.u16(kAFrame + 4));
  a.frameRight = s(r.u16(kAFrame + 6));
  a.annoColorR = r.u16(kAColor);
  a.annoColorG = r.u16(kAColor + 2);
  a.annoColorB = r.u16(kAColor + 4);
  a.size = s(r.u16(kASize));
  a.style = s(r.u16(kAStyle));
  a.textFont = s(r.u16(kAFont));
  a.textColorR = r.u16(kATextColor);
  a.textColorG = r.u16(kATextColor + 2);
  a.textColorB = r.u16(kATextColor + 4);
  a.textFace = r.u8(kAFace);
  // The stamp is a plain number and survives the trip, but the data slot before it is not read. An
  // annotation that had data therefore does not compare equal to its parsed copy.
  a.stamp = r.u32(kAStamp);
  out = std::move(a);
  return true;
}

}  // namespace importer
