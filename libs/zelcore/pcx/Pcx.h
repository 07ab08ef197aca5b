// Internal pieces of the PCX and DCX routines: the header, the run-length
// coding of scan lines and the page reader and writer shared by the PCX and
// DCX entry points.
#pragma once

#include "libs/zelcore/QxPcx.h"

#include <cstddef>
#include <cstdint>

namespace zel::pcx {

constexpr int32_t kHeaderSize = 128;
constexpr uint32_t kDcxMagic = 987654321u;
constexpr int32_t kDcxEntries = 1024;
constexpr int32_t kDcxTableSize = 4 + 4 * kDcxEntries;  // 4100
constexpr int32_t kDcxMaxPages = 1023;

struct Header {
  uint8_t manufacturer = 0;
  uint8_t version = 0;
  uint8_t encoding = 0;
  uint8_t bitsPerPixel = 0;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  uint16_t hDpi = 0, vDpi = 0;
  uint8_t palette16[48] = {};
  uint8_t planes = 0;
  uint16_t bytesPerLine = 0;
  uint16_t paletteInfo = 0;

  int32_t width() const { return static_cast<int16_t>(xMax - xMin + 1); }
  int32_t height() const { return static_cast<int16_t>(yMax - yMin + 1); }
  int32_t xResolution() const { return hDpi ? hDpi : 72; }
  int32_t yResolution() const { return vDpi ? vDpi : 72; }
  int64_t scanLine() const { return int64_t{planes} * bytesPerLine; }
  // Bytes of each of the reader's two row buffers.
  int64_t bufferSize() const { return (int64_t{xMax} - xMin) * 6 + 1030; }
};

void parseHeader(const uint8_t bytes[kHeaderSize], Header* header);
void buildHeader(const QX_ZEL_TAG* image, uint8_t bytes[kHeaderSize]);

// The mode of a header for the information reader (forInfo) or for the page
// readers; 0 when the combination is not read.
int16_t modeOf(const Header& header, bool forInfo);
// 0 or 4019 for a header the readers cannot take at all: no PCX signature,
// bounds that run backwards or a scan line longer than the row buffers.
int16_t checkHeader(const Header& header);

// Decodes one scan line of count bytes (a run running over its end is
// consumed whole, the surplus dropped). Null file or destination: nothing.
void xDecodeRLL8(QX_FASTFIO_REF_TAG* file, uint8_t* destination, int32_t count);
// Passes over one scan line.
void xDecodeRLL8Ex(QX_FASTFIO_REF_TAG* file, int32_t count);
// Codes one scan line: runs of 2 to 16 equal bytes, single bytes of 0xC0 or
// more escaped with 0xC1. destination needs room for 2 x count bytes.
void xEncodeRLL8(const uint8_t* source, uint8_t* destination, int32_t count, int32_t* written);

// One decoded scan line combined into a stored row of the record's mode.
void combineScanLine(const Header& header, const uint8_t* scan, int64_t scanSize, int32_t width, int16_t mode,
                     uint8_t* row);

// Reads one page at the reader's current position. paletteEnd: the offset at
// which the page's 768-byte palette ends (the next page or the file's end).
int16_t xReadImagePage(QX_FASTFIO_REF_TAG* file, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start,
                       int32_t end, char* userData, int64_t paletteEnd);
// Writes one page at the file's current position.
int16_t xWriteImagePage(int16_t refNum, QX_ZEL_TAG* image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                        char* userData);
// Reads and checks the DCX table at offset 0: 4023 without the magic number,
// 4024 when 1023 pages are there; pages = the leading non-zero entries.
int16_t xCheckupDCX(int16_t refNum, int16_t& pages);

}  // namespace zel::pcx
