// The Exif tags the library handles: where each lives in QX_EXIF_INFO and
// what form its value takes there. One table serves the reader, the writer
// and the value texts.
#pragma once

#include "libs/zelcore/QxExif.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace zel::exif {

enum class Form : uint8_t {
  Short,          // unsigned 16 bits
  Dimension,      // SHORT or LONG into 32 bits
  Rational,
  SRational,
  Version,        // ExifVersion: four bytes, counted string of length 4
  Bytes4,         // ComponentsConfiguration: four bytes
  Flashpix,       // four characters after a length byte left at 0
  Byte,           // FileSource, SceneType
  DateTime,       // 19 characters, counted
  SoundFile,      // 12 characters, counted
  SubSec,         // counted string, up to 62
  UniqueID,       // counted string, up to 63
  Block,          // value block of bytes
  AsciiBlock,     // value block of ASCII (SpectralSensitivity)
  ISOSpeed,       // value block: count, then 16-bit values
  SubjectArea,    // count and four 16-bit slots
  Location,       // two 16-bit numbers
  Interop,        // 32-bit offset
};

struct TagInfo {
  uint16_t tag;
  Form form;
  std::size_t field;  // offset of the field in QX_EXIF_INFO
  std::size_t flag;   // offset of its presence flag
};

// The 57 tags in the order the writer emits them.
std::span<const TagInfo> tagsInWriteOrder();
// The entry of `tag`, or null when the record does not hold it.
const TagInfo* findTag(uint32_t tag);

// Bytes of one value of each TIFF field type 0 to 12.
inline constexpr uint8_t kTypeSize[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

template <typename T>
T& fieldOf(QX_EXIF_INFO* info, const TagInfo& t) {
  return *reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(info) + t.field);
}
template <typename T>
const T& fieldOf(const QX_EXIF_INFO* info, const TagInfo& t) {
  return *reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(info) + t.field);
}
inline uint8_t& flagOf(QX_EXIF_INFO* info, const TagInfo& t) {
  return *(reinterpret_cast<uint8_t*>(info) + t.flag);
}
inline uint8_t flagOf(const QX_EXIF_INFO* info, const TagInfo& t) {
  return *(reinterpret_cast<const uint8_t*>(info) + t.flag);
}

// Value blocks of the record: a size-prefixed allocation, so the writer can
// ask a block its size. Null when there is no memory. The library keeps the
// set of blocks it has handed out and not yet disposed of, so that a record
// read again can give back its old blocks while an uninitialised record's
// garbage pointers are never freed.
uint8_t* newBlock(std::size_t size);
std::size_t blockSize(const void* block);
bool isLiveBlock(const void* block);
// Frees a live block; anything else (null, garbage, freed) is left alone.
void disposeBlock(void* block);

}  // namespace zel::exif
