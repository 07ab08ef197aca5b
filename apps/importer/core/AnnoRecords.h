// Stamps and annotations as the old-database manager passes them around:
// one "StampTable" record (DsStampInfo) and one "AnnotationTable" record
// (UBAnnoInfo) in memory, with their kinds and the stamp map; and their
// fixed big-endian layouts (352 and 52 bytes), field by field, for the
// dump of the PowerPC program.
//
// The data slots own what they hold: a stamp's or annotation's bytes as a
// byte buffer (none, or possibly empty), a picture stamp's picture and mask
// as image records of the imaging library.
#pragma once

#include "apps/importer/core/ImporterTypes.h"
#include "libs/zelcore/QxZel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace importer {

// Stamp kinds.
inline constexpr std::uint16_t kStampText = 1;
inline constexpr std::uint16_t kStampPicture = 2;
inline constexpr std::uint16_t kStampTextCarried = 3;
inline constexpr std::uint16_t kStampPictureCarried = 4;
constexpr bool IsTextStamp(std::uint16_t kind) { return kind == kStampText || kind == kStampTextCarried; }
constexpr bool IsPictureStamp(std::uint16_t kind) { return kind == kStampPicture || kind == kStampPictureCarried; }

// Annotation kinds.
inline constexpr std::uint16_t kAnnoText = 4323;
inline constexpr std::uint16_t kAnnoStamp = 4324;
inline constexpr std::uint16_t kAnnoHighlighter = 4325;
inline constexpr std::uint16_t kAnnoFreehand = 4326;
inline constexpr std::uint16_t kAnnoLine = 4327;
inline constexpr std::uint16_t kAnnoNote = 4328;
// "Stamp" of a text annotation: vertical text.
inline constexpr std::uint32_t kVerticalText = 11;

// The byte sizes of the two layouts.
inline constexpr std::size_t kStampInfoSize = 352;
inline constexpr std::size_t kAnnoInfoSize = 52;
// A length-prefixed name field of 64 bytes holds at most 63.
inline constexpr std::size_t kStr63Max = 63;

struct ZelRelease {
  void operator()(QX_ZEL_TAG* image) const { qxZelRelease(image); }
};
using ZelRecord = std::unique_ptr<QX_ZEL_TAG, ZelRelease>;
// A handle's bytes; nothing for a null handle.
using HandleBytes = std::optional<std::vector<std::uint8_t>>;

// Where a picture stamp's picture file lies: volume, folder id, a name of
// at most 63 bytes.
struct StampLocation {
  std::int16_t vRefNum = 0;
  std::int32_t parID = 0;
  unsigned char name[64] = {};
};

struct DsStampInfo {
  std::uint16_t stampKind = 0;
  Str255 stampName = {};
  std::uint8_t isPrefab = 0;
  std::int16_t stampScale = 0;
  StampLocation location;
  std::int16_t textFont = 0;
  std::int16_t textSize = 0;
  std::uint16_t textColorR = 0, textColorG = 0, textColorB = 0;
  std::uint8_t textFace = 0;
  // The "Stamp Data" slot: a text stamp's bytes, or a picture stamp's
  // picture when it was loaded; and the picture's mask.
  HandleBytes stampData;
  ZelRecord picture;
  ZelRecord mask;

  // The record's fields without what its slots own.
  DsStampInfo CopyFields() const;
};

struct UBAnnoInfo {
  std::uint32_t fileRecID = 0;
  std::int32_t filePage = 0;
  std::uint32_t annoIndex = 0;
  std::uint16_t annoKind = 0;
  std::int16_t annoScale = 0;
  std::int16_t frameTop = 0, frameLeft = 0, frameBottom = 0, frameRight = 0;
  std::uint16_t annoColorR = 0, annoColorG = 0, annoColorB = 0;
  std::int16_t size = 0;
  std::int16_t style = 0;
  std::int16_t textFont = 0;
  std::uint16_t textColorR = 0, textColorG = 0, textColorB = 0;
  std::uint8_t textFace = 0;
  HandleBytes data;
  std::uint32_t stamp = 0;

  bool operator==(const UBAnnoInfo&) const = default;
};

// A list of annotations; a null list and an empty one differ.
using AnnoList = std::vector<UBAnnoInfo>;

// The stamp map: each old stamp carried once, under its new id.
struct StampMapEntry {
  std::uint32_t newID = 0;
  std::uint32_t oldID = 0;
};
using StampMap = std::vector<StampMapEntry>;

// The big-endian layouts; the slots are written as zero and read as empty.
std::array<std::uint8_t, kStampInfoSize> SerializeStampInfo(const DsStampInfo& stamp);
std::array<std::uint8_t, kAnnoInfoSize> SerializeAnnoInfo(const UBAnnoInfo& anno);
// False (and `out` untouched) for fewer bytes than the layout, or a
// picture location name longer than its field.
bool ParseStampInfo(std::span<const std::uint8_t> bytes, DsStampInfo& out);
bool ParseAnnoInfo(std::span<const std::uint8_t> bytes, UBAnnoInfo& out);

}  // namespace importer
