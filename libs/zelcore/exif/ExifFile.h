// Random access to a picture file for the Exif and sound lookups, and the
// walks that find the TIFF data in it. Every read is checked against the
// file's size: a value, an IFD or a segment that does not lie wholly inside
// the file is never read.
#pragma once

#include "libs/zelcore/QxExif.h"

#include <cstddef>
#include <cstdint>

namespace zel::exif {

class ExifFile {
 public:
  explicit ExifFile(const FSSpec* spec);
  ~ExifFile();
  ExifFile(const ExifFile&) = delete;
  ExifFile& operator=(const ExifFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  uint64_t size() const { return size_; }
  // False unless all `count` bytes at `offset` lie in the file and were read.
  bool read(uint64_t offset, void* out, std::size_t count) const;
  bool contains(uint64_t offset, uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
  // JPEG numbers: big-endian 16 bits.
  bool marker(uint64_t offset, uint16_t* value) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

// Writes all `count` bytes to the descriptor, retrying interrupted and short
// writes; false on an error.
bool writeAll(int fd, const uint8_t* data, std::size_t count);

uint16_t get16(const uint8_t* bytes, bool bigEndian);
uint32_t get32(const uint8_t* bytes, bool bigEndian);
void put16(uint8_t* bytes, uint16_t value, bool bigEndian);
void put32(uint8_t* bytes, uint32_t value, bool bigEndian);

// The module's own sniffer: 10 PCX, 1 BMP, 2 JPEG, 5 TIFF, 6 PICT, else 0.
int16_t exifFileFormat(const ExifFile& file);

// Where the TIFF data of a JPEG (its first APP1 "Exif" segment) or TIFF file lie.
struct TiffLayout {
  uint64_t base = 0;      // file offset of the TIFF header
  bool bigEndian = false; // "MM"
  uint64_t firstIFD = 0;  // file offset of the first IFD
};

// Finds the TIFF header: in a TIFF file at 0, in a JPEG file in the first
// APP1 segment, reached over APP0 and APP2 segments only.
bool findTiffLayout(const ExifFile& file, TiffLayout* layout);

// One 12-byte IFD entry, its numbers converted.
struct IfdEntry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  uint8_t value[4] = {};
  uint32_t valueNumber = 0;  // the value field as a 32-bit number
};

// The number of entries of the IFD at `ifd` (0 when it cannot be read) and
// entry i of it.
uint16_t ifdEntryCount(const ExifFile& file, const TiffLayout& layout, uint64_t ifd);
bool ifdEntry(const ExifFile& file, const TiffLayout& layout, uint64_t ifd, uint32_t i, IfdEntry* entry);
// The first entry with `tag`.
bool findIfdEntry(const ExifFile& file, const TiffLayout& layout, uint64_t ifd, uint16_t tag, IfdEntry* entry);
// File offset of the Exif IFD (entry 34665 of the first IFD).
bool findExifIFD(const ExifFile& file, const TiffLayout& layout, uint64_t* exifIFD);

// The first segment with marker `wanted` of a JPEG file, reached over
// segments whose markers `skippable` accepts (each skipped by its length,
// which must be at least 2). 0 when none.
uint64_t findJpegSegment(const ExifFile& file, uint16_t wanted, bool (*skippable)(uint16_t marker));

}  // namespace zel::exif
