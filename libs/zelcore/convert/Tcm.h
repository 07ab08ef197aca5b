// The conversion state of one colour-mode conversion and the row workers
// that run on it (error diffusion, ordered dither). Everything here lives for
// one call of qxTcmConvertImg and is released when it returns.
#pragma once

#include "libs/zelcore/QxTcm.h"
#include "libs/zelcore/QxZel.h"

#include <cstdint>
#include <vector>

namespace zel::tcm {

struct TCM {
  QX_ZEL_TAG* destination = nullptr;
  QX_ZEL_TAG* source = nullptr;
  int sourceBits = 0, destinationBits = 0;  // 1, 8 or 32
  int32_t sourceMode = 0, destinationMode = 0;
  int32_t sourceWidth = 0, destinationWidth = 0, sourceHeight = 0, destinationHeight = 0;
  std::vector<uint8_t> sourceColours, destinationColours;  // R, G, B triples
  int sourceCount = 0, destinationCount = 0;
  bool sourceStandard = false, destinationStandard = false;
  std::vector<int32_t> errorCurrent, errorNext;  // (width + 1) x 3
  std::vector<uint8_t> map;    // 4096 cells, or one entry per source palette entry
  std::vector<uint8_t> known;  // 512 bytes: cell i is mapped
  std::vector<uint8_t> sourceRow, destinationRow;  // the source row as the workers read it
  int16_t method = 0, pattern = 0, matrixSize = 4;
  uint8_t matrix[64] = {};
};

// Colour cell of R, G, B: 4 bits a channel.
inline int cellOf(int r, int g, int b) { return ((r & 0xF0) << 4) | (g & 0xF0) | (b >> 4); }

// Source value of pixel x: a bit, a byte, or the colour cell of a 32-bit pixel.
inline int xTcmGetPixVal(const TCM& t, int64_t x) {
  const uint8_t* r = t.sourceRow.data();
  switch (t.sourceBits) {
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    case 8: return r[x];
    default: return cellOf(r[4 * x + 1], r[4 * x + 2], r[4 * x + 3]);
  }
}

inline void xTcmPutPixVal(TCM& t, int64_t x, uint8_t value) {
  uint8_t* r = t.destinationRow.data();
  if (t.destinationBits == 1) {
    const uint8_t m = static_cast<uint8_t>(0x80 >> (x & 7));
    r[x >> 3] = value ? static_cast<uint8_t>(r[x >> 3] | m) : static_cast<uint8_t>(r[x >> 3] & ~m);
  } else if (t.destinationBits == 8) {
    r[x] = value;
  }
}

// Colour of source pixel x (32-bit pixel bytes, or the source palette colour).
inline void sourceColour(const TCM& t, int64_t x, int* rgb) {
  if (t.sourceBits == 32) {
    const uint8_t* p = t.sourceRow.data() + 4 * x;
    rgb[0] = p[1], rgb[1] = p[2], rgb[2] = p[3];
  } else {
    const int v = xTcmGetPixVal(t, x);
    if (v < t.sourceCount) {
      const uint8_t* c = t.sourceColours.data() + 3 * v;
      rgb[0] = c[0], rgb[1] = c[1], rgb[2] = c[2];
    } else {
      rgb[0] = rgb[1] = rgb[2] = 0;
    }
  }
}

void xTcmDiffuse1Line(TCM& t);
void xTcmDiffuse2Line(TCM& t);
int xTcmSetDitherFunc(TCM& t);
void xTcmDither1Line(TCM& t, int32_t x0, int32_t y);

// Whether a palette (count entries, R, G, B triples) equals a standard one of its size.
bool xTcmIsStdPalette(const uint8_t* colours, int count);

// Offset of a mode's map in "Palette.map"; 0 for modes without one.
int32_t standardMapOffset(int16_t mode);

}  // namespace zel::tcm
