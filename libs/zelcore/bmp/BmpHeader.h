// The decoded header of a bitmap file and the row conversion shared by the
// reader, the thumbnail reader and the information reader.
#pragma once

#include "libs/zelcore/QxFile.h"

#include <cstdint>

namespace zel::bmp {

#pragma pack(push, 2)
struct QX_BMP_INFO_TAG {
  int16_t bits;         // bits per pixel
  int16_t kind;         // 0 core header, 1 information header (or larger)
  int16_t compression;  // low half of the compression field; 0 for a core header
  int32_t width;
  int32_t height;       // as stored: negative for a top-down file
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

// Reads and checks the header from the start of the file: signature, header,
// palette (read after the header whatever its size), 16-bit masks. The height
// stays as stored. 4003 null ref, 4008 no "BM", 4009 the header runs past the
// end of the file, 4010 fields that describe no image, 4002 bit depth not
// handled, 4013 compression (Huffman, JPEG, PNG, ...) or bit-field layout not
// handled, palette statuses.
// On failure nothing stays allocated.
int16_t xGetBMPInfo(QX_FASTFIO_REF_TAG* ref, QX_BMP_INFO_TAG* info);

// Bytes of one stored file row of the header's depth and width.
int64_t fileRowBytes(const QX_BMP_INFO_TAG& info);

// One file row into the record's stored row form (mode 10 needs width x 6
// bytes of output, every other mode at most width x 4). 16- and 32-bit pixels
// are taken apart by `masks` (four of them), each channel widened to 8 bits by
// repeating its bits, so a full channel reads 255; byte 0 of a 32-bit pixel is
// its alpha, 255 (opaque) when the file has no alpha mask. 4006 for a null row.
int16_t xConvertToZelData(const void* fileRow, void* recordRow, int16_t mode, int32_t width, const uint32_t* masks,
                          int16_t bits);

}  // namespace zel::bmp
