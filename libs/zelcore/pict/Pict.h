// Internal pieces of the PICT reader, writer and inspection.
#pragma once

#include "libs/zelcore/QxPict.h"

#include <cstdint>
#include <vector>

namespace zel::pict {

// The pixel-map header as the reader keeps it (resolutions as whole dpi).
struct QX_PCT_PIXMAP_INFO_TAG {
  uint32_t baseAddr = 0;
  uint16_t rowBytes = 0;
  int16_t top = 0, left = 0, bottom = 0, right = 0;
  int16_t mapVersion = 0, packType = 0;
  int32_t packSize = 0;
  int32_t hRes = 0, vRes = 0;
  int16_t pixelType = 0, pixelSize = 0, cmpCount = 0, cmpSize = 0;
  int32_t planeBytes = 0, mapTable = 0, mapReserved = 0;
};

// Skips the data of an opcode the tables size and answers true (size, when
// given, receives the data length); false leaves the position behind the
// opcode.
bool xProcessOpcode(QX_FASTFIO_REF_TAG* file, uint16_t opcode, int32_t* size);
// The in-memory twin over a picture handle's bytes [*position, end).
bool xPixHProcessOpcode(const uint8_t** position, const uint8_t* end, uint16_t opcode, int32_t* size);

// A palette's mode: 2 entries 1; 4 or 16 entries 2 when all grey, else 3;
// 256 entries 4 when all grey, else 5. 4002 for null or empty, 4005 for any
// other count (the mode is then left alone).
int16_t xGetImageModeByPalette(const QX_PALETTE_TAG* palette, int16_t* mode);

// Row helpers: packed indexes to one byte a pixel, 16-bit pixels to 32.
void xCopyLine2To8(const uint8_t* source, uint8_t* destination, int32_t width);
void xCopyLine4To8(const uint8_t* source, uint8_t* destination, int32_t width);
void xCopyLine16To32(const uint8_t* source, uint8_t* destination, int32_t width);

// Decodes the picture's rows at the file's position into a new record.
int16_t xreadPixData(QX_ZEL_TAG** image, int16_t mode, int32_t width, int32_t height, int32_t xResolution,
                     int32_t yResolution, QX_PALETTE_TAG* palette, QX_PCT_PIXMAP_INFO_TAG header,
                     QX_FASTFIO_REF_TAG* file);
// Draws the picture band by band into a record of the mode (and palette).
// params, when given, replaces the file's own header and is freed here.
int16_t XOpenCompressedPICTFile(FSSpec* spec, QX_ZEL_TAG** image, int16_t mode, QX_PALETTE_TAG* palette,
                                OpenCPicParams* params);

// The opcode stream of a version-2 picture of the image (what a PICT file
// holds after its 512-byte preamble): the size word, frame, header, clip,
// one pixel opcode (its region variant with `region`, a region in picture
// byte form, when given) and the end opcode. Modes 1 to 11; 10 and 11 keep
// the high byte of each sample. 4006 for a record without pixels, 4013 for
// one too large for a picture, 4004 without memory; row read statuses.
int16_t writePictureToMemory(QX_ZEL_TAG* image, const std::vector<uint8_t>* region, std::vector<uint8_t>* picture);
}  // namespace zel::pict
