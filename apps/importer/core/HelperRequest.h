// The one request the importer sends a helper: the old database's file as a
// packed 70-byte file specification (volume, folder id, name of at most 63
// bytes), for the PowerPC helper with its numbers big-endian and a 16-bit
// trailer; beside it, the private work folder where the helper leaves its
// converted database.
#pragma once

#include "apps/importer/core/ImporterTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace importer {

inline constexpr std::size_t kSpecRecordSize = 70;
inline constexpr std::size_t kPPCRequestSize = 72;
inline constexpr std::int16_t kPPCRequestTrailer = 2;
// The name field: a length byte and at most 63 bytes.
inline constexpr std::size_t kSpecNameMax = 63;

// The requests and the helpers' signatures.
inline constexpr OSType kUBHelperSignature = Code("imdb");
inline constexpr OSType kPPCHelperSignature = Code("impd");
inline constexpr OSType kRequestClass = Code("aevt");
inline constexpr OSType kUBRequestID = Code("ubdb");
inline constexpr OSType kPPCRequestID = Code("impd");
inline constexpr OSType kRequestDataType = Code("TEXT");
// The work folder's path (a path descriptor).
inline constexpr OSType kWorkFolderKeyword = Code("wrkf");

// An FSSpec's 70 bytes: volume (16-bit), folder id (32-bit), then
// the name's length byte and bytes (cut at a character), the rest zero.
std::array<std::uint8_t, kSpecRecordSize> PackFSSpec(const FSSpec& spec, bool bigEndian);
// The request bytes: 70 in host order for 'ubdb', 72 big-endian for 'impd'.
std::vector<std::uint8_t> MakeUBRequest(const FSSpec& spec);
std::vector<std::uint8_t> MakePPCRequest(const FSSpec& spec);

struct PackedSpec {
  std::int16_t vRefNum = 0;
  std::int32_t parID = 0;
  std::string name;  // the name's bytes as sent
};
// Reads the first 70 bytes; false when fewer came or the name's length
// byte runs past its field.
bool UnpackFSSpec(std::span<const std::uint8_t> bytes, bool bigEndian, PackedSpec& out);

}  // namespace importer
