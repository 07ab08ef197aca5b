/*
 * Turns a file specification into the fixed byte record sent to a helper, and back. PackFSSpec
 * does the layout for both request makers, which differ in byte order and in the trailer;
 * UnpackFSSpec reads the same offsets, so the two must change together.
 */
#include "apps/importer/core/HelperRequest.h"

#include "platform/files/Files.h"

#include <cstring>

namespace importer {

namespace {

// When big is false the value goes out in host order, not necessarily little-endian.
void put16(std::uint8_t* at, std::uint16_t v, bool big) {
  if (big) {
    at[0] = static_cast<std::uint8_t>(v >> 8);
    at[1] = static_cast<std::uint8_t>(v);
  } else {
    std::memcpy(at, &v, sizeof v);
  }
}

void put32(std::uint8_t* at, std::uint32_t v, bool big) {
  if (big) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  } else {
    // Copied byte by byte because the folder id starts at offset 2, which need not be aligned for
    // a 32-bit write.
    std::memcpy(at, &v, sizeof v);
  }
}

std::uint16_t get16(const std::uint8_t* at, bool big) {
  if (big) return static_cast<std::uint16_t>((at[0] << 8) | at[1]);
  std::uint16_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

std::uint32_t get32(const std::uint8_t* at, bool big) {
  if (big) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | at[i];
    return v;
  }
  std::uint32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

constexpr std::size_t kVolumeOffset = 0;
constexpr std::size_t kFolderOffset = 2;
// The length byte is at 6 and the name starts at 7; 7 + 63 gives the record's 70 bytes.
constexpr std::size_t kNameOffset = 6;

}  // namespace

std::array<std::uint8_t, kSpecRecordSize> PackFSSpec(const FSSpec& spec, bool bigEndian) {
  std::array<std::uint8_t, kSpecRecordSize> out{};
  // The cast keeps the bits of a negative volume number: -1 is sent as FF FF and UnpackFSSpec
  // turns it back into -1.
  put16(out.data() + kVolumeOffset, static_cast<std::uint16_t>(spec.vRefNum), bigEndian);
  put32(out.data() + kFolderOffset, static_cast<std::uint32_t>(spec.parID), bigEndian);
  Str255 name{};
  SetStr255(name, suite::files::fileName(spec.path).substr(0, 255));
  // Cut again to the field's 63 bytes, at a character.
  std::string text = Str255Text(name);
  std::size_t n = std::min(text.size(), kSpecNameMax);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  out[kNameOffset] = static_cast<std::uint8_t>(n);
  std::memcpy(out.data() + kNameOffset + 1, text.data(), n);
  return out;
}

std::vector<std::uint8_t> MakeUBRequest(const FSSpec& spec) {
  auto packed = PackFSSpec(spec, false);
  return {packed.begin(), packed.end()};
}

std::vector<std::uint8_t> MakePPCRequest(const FSSpec& spec) {
  auto packed = PackFSSpec(spec, true);
  std::vector<std::uint8_t> out(packed.begin(), packed.end());
  // The resize adds two zero bytes; the trailer then fills them, as 00 02.
  out.resize(kPPCRequestSize);
  put16(out.data() + kSpecRecordSize, static_cast<std::uint16_t>(kPPCRequestTrailer), true);
  return out;
}

bool UnpackFSSpec(std::span<const std::uint8_t> bytes, bool bigEndian, PackedSpec& out) {
  if (bytes.size() < kSpecRecordSize) return false;
  const std::uint8_t* b = bytes.data();
  std::size_t length = b[kNameOffset];
  // Together with the size check this keeps the name inside the record. On false, out is left
  // untouched. Bytes past the 70th are ignored, so a 72-byte request can be read as well.
  if (length > kSpecNameMax) return false;
  out.vRefNum = static_cast<std::int16_t>(get16(b + kVolumeOffset, bigEndian));
  out.parID = static_cast<std::int32_t>(get32(b + kFolderOffset, bigEndian));
  out.name.assign(reinterpret_cast<const char*>(b + kNameOffset + 1), length);
  return true;
}

}  // namespace importer
