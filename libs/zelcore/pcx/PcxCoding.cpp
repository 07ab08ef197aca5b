// The PCX header and the run-length coding of scan lines.

#include "libs/zelcore/pcx/Pcx.h"

#include <algorithm>
#include <cstring>

namespace zel::pcx {

namespace {

// Converts between the 128 header bytes and Header, chooses the record mode for a header, and
// packs and unpacks run-length coded scan lines. For reading, parseHeader fills the fields,
// checkHeader limits the scan line to the row buffers and modeOf names the mode. Each line then
// passes through xDecodeRLL8 into plane order and through combineScanLine into pixel order. For
// writing, buildHeader and xEncodeRLL8 do the reverse work. The only state carried from call to
// call is the file's read position.
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

bool readByte(QX_FASTFIO_REF_TAG* file, uint8_t* byte) {
  int32_t one = 1;
  return qxFastFioRead(file, &one, byte) != 0;
}

}  // namespace

// The 16-bit fields are stored low byte first and put together byte by byte, so the host's byte
// order does not matter. The bounds are then taken as signed.
void parseHeader(const uint8_t b[kHeaderSize], Header* h) {
  h->manufacturer = b[0];
  h->version = b[1];
  h->encoding = b[2];
  h->bitsPerPixel = b[3];
  h->xMin = static_cast<int16_t>(get16(b + 4));
  h->yMin = static_cast<int16_t>(get16(b + 6));
  h->xMax = static_cast<int16_t>(get16(b + 8));
  h->yMax = static_cast<int16_t>(get16(b + 10));
  h->hDpi = get16(b + 12);
  h->vDpi = get16(b + 14);
  std::memcpy(h->palette16, b + 16, 48);
  h->planes = b[65];
  h->bytesPerLine = get16(b + 66);
  h->paletteInfo = get16(b + 68);
}

void buildHeader(const QX_ZEL_TAG* image, uint8_t b[kHeaderSize]) {
  std::memset(b, 0, kHeaderSize);
  const int16_t mode = image->mode;
  const int32_t w = image->width;
  b[0] = 10;
  b[1] = 5;
  b[2] = 1;
  b[3] = mode <= 3 ? 1 : 8;
  // xMin and yMin stay 0 from the clearing above, so the last column is the width less 1.
  put16(b + 8, static_cast<uint32_t>(w - 1));
  put16(b + 10, static_cast<uint32_t>(image->height - 1));
  put16(b + 12, static_cast<uint32_t>(image->xResolution));
  put16(b + 14, static_cast<uint32_t>(image->yResolution));
  const bool ownPalette = (mode == 2 || mode == 3 || mode == 5) && image->palette && image->palette->colors;
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) {
      if (ownPalette)
        b[16 + 3 * i + c] = i < image->palette->count ? image->palette->colors[3 * i + c] : 0;
      else
        b[16 + 3 * i + c] = static_cast<uint8_t>(15 - i);
    }
  }
  // Modes 2 and 3 go out as four planes of 1 bit, mode 8 as three planes of 8 bits.
  b[65] = (mode == 1 || mode == 4 || mode == 5) ? 1 : mode == 8 ? 3 : 4;
  // Lines are padded to an even number of bytes: 17 pixels of 1 bit need 3 bytes and take 4, 5
  // pixels of 8 bits take 6.
  const int32_t perLine = mode <= 3 ? ((w + 7) / 8 + 1) & ~1 : (w + 1) & ~1;
  put16(b + 66, static_cast<uint32_t>(perLine));
  // The value 2 marks gray, and modeOf relies on it to tell mode 2 from 3 and mode 4 from 5.
  put16(b + 68, (mode == 2 || mode == 4) ? 2 : 1);
}

int16_t modeOf(const Header& h, bool forInfo) {
  const bool grey = h.paletteInfo == 2;
  if (h.planes == 1) {
    if (h.bitsPerPixel == 8) return grey ? 4 : 5;
    if (h.bitsPerPixel == 1) return 1;
    // One plane of 4 bits is read as a page but not reported by the information reader.
    if (h.bitsPerPixel == 4) return forInfo ? 0 : grey ? 2 : 3;
    return 0;
  }
  if (h.planes >= 2) {
    if (h.bitsPerPixel == 8) return forInfo ? (h.planes == 4 ? 9 : 8) : (h.planes >= 4 ? 9 : 8);
    if (h.bitsPerPixel == 1) return grey ? 2 : 3;
  }
  return 0;
}

int16_t checkHeader(const Header& h) {
  if (h.manufacturer != 10) return QX_PCX_ERR_NOT_PCX;
  // Bounds that run backwards describe no page; a scan line longer than the
  // row buffers could not be decoded into them.
  if (h.xMax < h.xMin) return QX_PCX_ERR_NOT_PCX;
  // With xMin 0 and xMax 99 the limit is 99 x 6 + 1030 = 1624 bytes, so three planes of 100 bytes
  // pass.
  if (h.scanLine() > h.bufferSize()) return QX_PCX_ERR_NOT_PCX;
  return QX_OK;
}

void xDecodeRLL8(QX_FASTFIO_REF_TAG* file, uint8_t* destination, int32_t count) {
  if (!file || !destination) return;
  int32_t produced = 0;
  uint8_t byte = 0;
  while (produced < count) {
    if (!readByte(file, &byte)) {
      // Past the end of the file: what is left of the line stays zero.
      std::fill(destination + produced, destination + count, 0);
      return;
    }
    if (byte < 0xC0) {
      destination[produced++] = byte;
      continue;
    }
    // A byte with both top bits set is a run whose low six bits are the length: 0xC5 0x20 gives
    // five bytes of 0x20. 0xC0 is a run of none, which still uses up its value byte.
    int32_t n = byte & 63;
    uint8_t value = 0;
    readByte(file, &value);
    // Keeps the write inside the destination. With 8 of 10 bytes produced, a run of 5 writes 2 and
    // takes produced to 13, which ends the loop.
    const int32_t take = std::min(n, count - produced);
    std::fill(destination + produced, destination + produced + take, value);
    produced += n;
  }
}

// Must use up the same bytes as xDecodeRLL8 for the same count, or the next line would start in
// the wrong place.
void xDecodeRLL8Ex(QX_FASTFIO_REF_TAG* file, int32_t count) {
  if (!file) return;
  int32_t produced = 0;
  uint8_t byte = 0;
  while (produced < count) {
    if (!readByte(file, &byte)) return;
    if (byte < 0xC0) {
      ++produced;
      continue;
    }
    uint8_t value = 0;
    readByte(file, &value);
    produced += byte & 63;
  }
}

void xEncodeRLL8(const uint8_t* source, uint8_t* destination, int32_t count, int32_t* written) {
  int32_t out = 0;
  int32_t i = 0;
  while (i < count) {
    const uint8_t value = source[i];
    int32_t run = 1;
    while (i + run < count && run < 16 && source[i + run] == value) ++run;
    // A single 0xC5 would read back as a run, so it is written as 0xC1 0xC5. Twenty equal bytes v
    // become 0xD0 v 0xC4 v, since a run stops at 16.
    if (run == 1) {
      if (value >= 0xC0) destination[out++] = 0xC1;
      destination[out++] = value;
    } else {
      destination[out++] = static_cast<uint8_t>(0xC0 | run);
      destination[out++] = value;
    }
    i += run;
  }
  if (written) *written = out;
}

void combineScanLine(const Header& h, const uint8_t* scan, int64_t scanSize, int32_t width, int16_t mode,
                     uint8_t* row) {
  const int64_t perLine = h.bytesPerLine;
  // An index past the plane's own line gives 0 instead of running into the next plane, and so does
  // one past the decoded bytes. A bytesPerLine too small for the width thus yields zeros at the
  // right.
  auto at = [&](int64_t plane, int64_t index) -> uint8_t {
    const int64_t k = plane * perLine + index;
    return index < perLine && k < scanSize ? scan[k] : 0;
  };
  if (h.planes == 1 && (h.bitsPerPixel == 1 || h.bitsPerPixel == 8)) {
    const int64_t bytes = h.bitsPerPixel == 1 ? (int64_t{width} + 7) / 8 : width;
    for (int64_t i = 0; i < bytes; ++i) row[i] = at(0, i);
    return;
  }
  if (h.planes == 1 && h.bitsPerPixel == 4) {
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t b = at(0, x / 2);
      // Two pixels share a byte, the left one in the high half: 0x3A gives 3, then 10.
      row[x] = (x & 1) ? b & 0x0F : b >> 4;
    }
    return;
  }
  if (h.bitsPerPixel == 8) {
    for (int32_t x = 0; x < width; ++x) {
      // The stored pixel is a zero byte followed by planes 0, 1 and 2. A plane the header does not
      // have gives 0, and a fourth plane is not used.
      row[4 * x] = 0;
      row[4 * x + 1] = at(0, x);
      row[4 * x + 2] = h.planes > 1 ? at(1, x) : 0;
      row[4 * x + 3] = h.planes > 2 ? at(2, x) : 0;
    }
    return;
  }
  // Planes of 1 bit: plane k gives bit k of the colour index.
  const int planes = std::min<int>(h.planes, 4);
  // Pixel 10 is bit 0x20 of byte 1 in each plane; set in planes 0 and 2 it gives index 5.
  for (int32_t x = 0; x < width; ++x) {
    uint8_t index = 0;
    for (int k = 0; k < planes; ++k)
      if (at(k, x / 8) & (0x80 >> (x & 7))) index = static_cast<uint8_t>(index | 1 << k);
    row[x] = index;
  }
  (void)mode;
}

}  // namespace zel::pcx
