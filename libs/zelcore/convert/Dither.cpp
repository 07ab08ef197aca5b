// Ordered dither into the standard bilevel, 16-colour and 256-colour
// palettes with six 8x8 and six 4x4 threshold matrices.
#include "libs/zelcore/convert/Tcm.h"

#include <cstring>

namespace zel::tcm {
namespace {

// Turns rows into palette indices by comparing each pixel with a threshold that repeats across the
// image. The setup function must succeed first: it scales the chosen matrix into the conversion
// state, in a range that suits the destination's palette size. The row worker then reads that
// matrix, picks its row from y and its column from x0 + x, and writes into the state's destination
// row.
const uint8_t m_pMethodHi[6][64] = {
    {44, 16, 24, 36, 46, 18, 26, 38, 48, 0,  8,  56, 50, 2,  10, 58, 28, 32, 40, 20, 30, 34,
     42, 22, 12, 60, 52, 4,  14, 62, 54, 6,  47, 19, 27, 39, 45, 17, 25, 37, 51, 3,  11, 59,
     49, 1,  9,  57, 31, 35, 43, 23, 29, 33, 41, 21, 15, 63, 55, 7,  13, 61, 53, 5},
    {0,  2,  5,  9,  14, 20, 27, 35, 1,  4,  8,  13, 19, 26, 34, 36, 3,  7,  12, 18, 25, 33,
     37, 43, 6,  11, 17, 24, 32, 38, 44, 49, 10, 16, 23, 31, 39, 45, 50, 54, 15, 22, 30, 40,
     46, 51, 55, 58, 21, 29, 41, 47, 52, 56, 59, 61, 28, 42, 48, 53, 57, 60, 62, 63},
    {57, 52, 38, 27, 26, 41, 53, 58, 47, 39, 20, 13, 12, 19, 40, 48, 33, 21, 9,  3,  2,  8,
     18, 34, 28, 14, 4,  0,  1,  7,  17, 31, 37, 22, 10, 5,  6,  11, 25, 36, 51, 44, 23, 15,
     16, 24, 43, 50, 61, 55, 45, 29, 30, 42, 54, 60, 62, 56, 46, 32, 35, 49, 59, 63},
    {13, 23, 51, 54, 52, 45, 21, 11, 33, 49, 40, 26, 24, 38, 47, 31, 61, 42, 18, 6,  4,  16,
     36, 59, 56, 28, 8,  0,  2,  14, 34, 62, 53, 44, 20, 10, 12, 22, 50, 55, 25, 39, 46, 30,
     32, 48, 41, 27, 5,  17, 37, 58, 60, 43, 19, 7,  3,  15, 35, 63, 57, 29, 9,  1},
    {0,  4,  8,  12, 2,  6,  10, 14, 1,  5,  9,  13, 3,  7,  11, 15, 16, 20, 24, 28, 18, 22,
     26, 30, 17, 21, 25, 29, 19, 23, 27, 31, 32, 36, 40, 44, 34, 38, 42, 46, 33, 37, 41, 45,
     35, 39, 43, 47, 48, 52, 56, 60, 50, 54, 58, 62, 49, 53, 57, 61, 51, 55, 59, 63},
    {0,  1,  16, 17, 32, 33, 48, 49, 4,  5,  20, 21, 36, 37, 52, 53, 8,  9,  24, 25, 40, 41,
     56, 57, 12, 13, 28, 29, 44, 45, 60, 61, 2,  3,  18, 19, 34, 35, 50, 51, 6,  7,  22, 23,
     38, 39, 54, 55, 10, 11, 26, 27, 42, 43, 58, 59, 14, 15, 30, 31, 46, 47, 62, 63},
};

// Ranks here run from 1 to 16, while the 8x8 tables start at 0, so the two sizes need different
// scaling formulas.
const uint8_t m_pMethodLo[6][16] = {
    {1, 9, 3, 11, 13, 5, 15, 7, 4, 12, 2, 10, 16, 8, 14, 6},
    {1, 3, 6, 10, 2, 5, 8, 11, 4, 9, 13, 15, 7, 12, 14, 16},
    {7, 8, 9, 10, 6, 1, 2, 11, 5, 4, 3, 12, 16, 15, 14, 13},
    {12, 5, 7, 10, 13, 1, 3, 15, 8, 9, 11, 6, 4, 16, 14, 2},
    {1, 3, 2, 4, 5, 7, 6, 8, 9, 11, 10, 12, 13, 15, 14, 16},
    {1, 7, 9, 13, 3, 5, 11, 15, 2, 8, 10, 14, 4, 6, 12, 16},
};

}  // namespace

int xTcmSetDitherFunc(TCM& t) {
  // A palette source with no more colours than the destination is refused with 0, and no matrix is
  // prepared.
  if (t.sourceCount <= t.destinationCount && t.sourceBits != 32) return 0;
  if (t.destinationCount != 2 && t.destinationCount != 16 && t.destinationCount != 256) return 0;
  if (t.pattern < 0 || t.pattern > 5 || (t.matrixSize != 4 && t.matrixSize != 8)) return 0;
  const int n = t.matrixSize;
  for (int i = 0; i < n * n; ++i) {
    const int m = n == 8 ? m_pMethodHi[t.pattern][i] : m_pMethodLo[t.pattern][i];
    int v;
    // These thresholds are compared with a remainder of 0 to 50: the 4x4 ranks give 3 to 48 and
    // the 8x8 ranks 0 to 50.
    if (t.destinationCount == 256) v = n == 4 ? 3 * m : (51 * m + 51) / 65;
    else v = n == 4 ? 16 * m - 8 : 4 * m + 2;
    t.matrix[i] = static_cast<uint8_t>(v);
  }
  return 1;
}

// Neither y nor x0 + x may be negative, as the remainder would then index before the matrix.
void xTcmDither1Line(TCM& t, int32_t x0, int32_t y) {
  const int32_t w = t.sourceWidth;
  const int n = t.matrixSize == 8 ? 8 : 4;
  const uint8_t* mrow = t.matrix + (y % n) * n;
  uint8_t* out = t.destinationRow.data();
  if (t.destinationCount == 16) {
    std::memset(out, 0, static_cast<size_t>(w) + 1);
    for (int32_t x = 0; x < w; ++x) {
      const int th = mrow[(x0 + x) % n];
      int c[3];
      sourceColour(t, x, c);
      const int index = 8 + 4 * (c[0] >= th) + 2 * (c[1] >= th) + (c[2] >= th);
      // Index 8 means that no channel reached the threshold. Such pixels keep the 0 from the
      // memset, which is black in the standard table, where entry 8 is mid gray.
      if (index != 8) xTcmPutPixVal(t, x, static_cast<uint8_t>(index));
    }
  } else if (t.destinationCount == 256) {
    // Reads four bytes per pixel directly. The setup only admits a 256-colour destination for
    // 32-bit sources or for palettes of more than 256 colours.
    const uint8_t* s = t.sourceRow.data();
    for (int32_t x = 0; x < w; ++x) {
      const int th = mrow[(x0 + x) % n];
      int level[3];
      for (int k = 0; k < 3; ++k) {
        const int c = s[4 * x + 1 + k];
        // Each channel is split into a cube level and a remainder: 120 is level 2 with 18 left, so
        // threshold 10 raises it to 3 and threshold 20 keeps 2. At 255 the remainder is 0, so the
        // level never passes 5 and the index never passes 231.
        level[k] = c % 51 > th ? c / 51 + 1 : c / 51;
      }
      out[x] = static_cast<uint8_t>(16 + 36 * level[0] + 6 * level[1] + level[2]);
    }
  } else {
    std::memset(out, 0, static_cast<size_t>((w + 7) / 8));
    for (int32_t x = 0; x < w; ++x) {
      const int th = mrow[(x0 + x) % n];
      int c[3];
      sourceColour(t, x, c);
      const int gray = (30 * c[0] + 59 * c[1] + 11 * c[2]) / 100;
      if (th <= gray) out[x >> 3] = static_cast<uint8_t>(out[x >> 3] | (0x80 >> (x & 7)));
    }
  }
}

}  // namespace zel::tcm
