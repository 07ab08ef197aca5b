// The stored form of a Windows bitmap file's headers, shared by every reader
// and writer of bitmap files in the suite (this library's, the scanner
// library's one-bit pages, the recognition engine's page reader): the 14-byte
// file header, the 40-byte information header (or the 12-byte core header of
// older files), the palette after it and the colour masks of 16-bit pixels.
// Header only: the code that uses it needs no link to this library.
#pragma once

#include "libs/zelcore/QxTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel::bmp {

inline constexpr uint32_t kFileHeaderBytes = 14;
inline constexpr uint32_t kInfoHeaderBytes = 40;
inline constexpr uint32_t kCoreHeaderBytes = 12;
inline constexpr uint32_t kBitFieldsCoding = 3;  // the compression field of colour-masked pixels

// The decoded header of a bitmap file as the readers of this library keep it.
#pragma pack(push, 2)
struct QX_BMP_INFO_TAG {
  int16_t bits;         // bits per pixel
  int16_t kind;         // 0 core header, 1 information header (or larger)
  int16_t compression;  // low half of the compression field; 0 for a core header
  int32_t width;
  int32_t height;  // as stored: negative for a top-down file
  int32_t xDpi;
  int32_t yDpi;
  QX_PALETTE_TAG* palette;  // 1-, 4- and 8-bit files; owned by the caller of the header reader
  // Beyond the shared layout: what the readers need to check and find the rows.
  int32_t headerSize;
  uint32_t pixelOffset;
  uint32_t compressionField;  // the whole 32-bit field
  int16_t mode;               // image mode the file reads as
  uint32_t masks[4];          // red, green, blue and alpha masks of 16- and 32-bit files (alpha 0: none)
  int64_t fileLength;
};
#pragma pack(pop)

inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

struct FileHeader {
  uint16_t type = 0;  // "BM"
  uint32_t size = 0;
  uint16_t reserved1 = 0;
  uint16_t reserved2 = 0;
  uint32_t pixelOffset = 0;
};

struct InfoHeader {
  uint32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;  // negative for rows stored top-down
  uint16_t planes = 0;
  uint16_t bits = 0;
  uint32_t compression = 0;
  uint32_t imageSize = 0;
  int32_t xPixelsPerMetre = 0;
  int32_t yPixelsPerMetre = 0;
  uint32_t coloursUsed = 0;
  uint32_t coloursImportant = 0;
};

// The first kFileHeaderBytes of a file.
inline FileHeader decodeFileHeader(const uint8_t* b) {
  return FileHeader{le16(b), le32(b + 2), le16(b + 6), le16(b + 8), le32(b + 10)};
}
inline bool hasSignature(const uint8_t* b) { return b[0] == 'B' && b[1] == 'M'; }

// The kInfoHeaderBytes after the file header (an information header or the
// first part of a larger one).
inline InfoHeader decodeInfoHeader(const uint8_t* b) {
  return InfoHeader{le32(b),
                    static_cast<int32_t>(le32(b + 4)),
                    static_cast<int32_t>(le32(b + 8)),
                    le16(b + 12),
                    le16(b + 14),
                    le32(b + 16),
                    le32(b + 20),
                    static_cast<int32_t>(le32(b + 24)),
                    static_cast<int32_t>(le32(b + 28)),
                    le32(b + 32),
                    le32(b + 36)};
}

// Bytes of one stored row: whole 32-bit words.
inline int64_t storedRowBytes(int64_t width, int bits) { return (int64_t{bits} * width + 31) / 32 * 4; }

// What a writer puts before the rows of an uncompressed bottom-up file.
struct HeaderLayout {
  int32_t width = 0;
  int32_t height = 0;
  int bits = 0;
  bool core = false;  // the 12-byte core header (16-bit sides, 3-byte palette entries)
  uint32_t xPixelsPerMetre = 0;
  uint32_t yPixelsPerMetre = 0;
  const uint8_t* palette = nullptr;  // red, green, blue a colour
  int paletteEntries = 0;
  enum class Masks { none, rgb555, rgb565 } masks = Masks::none;  // after the palette, information header only
};

// The file header, the information (or core) header, the palette and the
// colour masks. The pixel offset is filled in; the file size is 0, for the
// writer to put there once the rows are written.
inline std::vector<uint8_t> encodeHeaders(const HeaderLayout& h) {
  std::vector<uint8_t> out;
  auto put16 = [&out](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&put16](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  out.push_back('B');
  out.push_back('M');
  put32(0);  // file size
  put32(0);  // reserved
  put32(0);  // pixel offset, filled in below
  if (h.core) {
    put32(kCoreHeaderBytes);
    put16(static_cast<uint32_t>(h.width));
    put16(static_cast<uint32_t>(h.height));
    put16(1);
    put16(static_cast<uint32_t>(h.bits));
  } else {
    const uint32_t colours = h.bits == 1 ? 2 : h.bits == 4 ? 16 : h.bits == 8 ? 256 : 0;
    put32(kInfoHeaderBytes);
    put32(static_cast<uint32_t>(h.width));
    put32(static_cast<uint32_t>(h.height));
    put16(1);
    put16(static_cast<uint32_t>(h.bits));
    put32(h.masks != HeaderLayout::Masks::none ? kBitFieldsCoding : 0);
    put32(0);
    put32(h.xPixelsPerMetre);
    put32(h.yPixelsPerMetre);
    put32(colours);
    put32(colours);
  }
  for (int i = 0; h.palette && i < h.paletteEntries; ++i) {
    const uint8_t* rgb = h.palette + 3 * i;
    out.push_back(rgb[2]);
    out.push_back(rgb[1]);
    out.push_back(rgb[0]);
    if (!h.core) out.push_back(0);
  }
  if (h.masks == HeaderLayout::Masks::rgb565) {
    put32(0xF800);
    put32(0x07E0);
    put32(0x001F);
  } else if (h.masks == HeaderLayout::Masks::rgb555) {
    put32(0x7C00);
    put32(0x03E0);
    put32(0x001F);
  }
  const auto offset = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[10 + i] = static_cast<uint8_t>(offset >> (8 * i));
  return out;
}

}  // namespace zel::bmp
