// The PowerPC program's dump of a version 7 library: one big-endian file
// listing the library's files (920-byte records) with their descriptive
// fields, sound files, annotations and stamps.
//
// The file is outside input: every count, length and name length is checked
// against what is left of the file before it is used, so reading never runs
// past the end and never allocates more than the file holds. A record is
// kept only when it, its annotation block and its stamp blocks are whole;
// the first one that is cut short ends the reading.
#pragma once

#include "apps/importer/core/AnnoRecords.h"
#include "platform/powerplant/PPTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace importer {

inline constexpr std::size_t kDumpRecordSize = 920;
// Name fields: a length byte and at most 63 bytes.
inline constexpr std::size_t kDumpNameMax = 63;

struct PPCObjectRecord {
  std::int16_t vRefNum = 0;
  std::int32_t parID = 0;
  std::string name;
  std::uint32_t oldID = 0;
  std::uint16_t unusedValue = 0;
  Str255 author = {};
  Str255 keywords = {};
  Str255 memo = {};
  std::int16_t zoomSize = 0;
  std::uint8_t hasAnno = 0;
  std::int16_t soundVRefNum = 0;
  std::int32_t soundParID = 0;
  std::string soundName;  // empty: no sound
};
using PPCObjectList = std::vector<PPCObjectRecord>;

// Creates a picture stamp met in the dump; its new stamp id, 0 when it was
// not created.
using PPCStampCreator = std::function<std::uint32_t(DsStampInfo& stamp)>;

struct PPCDumpResult {
  std::size_t records = 0;   // whole records kept
  std::size_t refused = 0;   // whole records refused (a name longer than its field)
  bool cutShort = false;     // the reading stopped at a record that was not whole
};

// Appends the dump's records to `objects` and their annotations to `annos`
// (file order). Text stamps are read past (stamp id 0); picture stamps go to
// `createStamp` once per old stamp id, and every entry naming that id gets
// the new id. Nothing happens when the head cannot be read.
PPCDumpResult ReadPPCDump(std::span<const std::uint8_t> bytes, PPCObjectList& objects, AnnoList& annos,
                          const PPCStampCreator& createStamp);

}  // namespace importer
