// Floyd-Steinberg error diffusion in serpentine order. The map from colour
// cells to destination entries is either complete (standard palettes) or
// filled the first time a cell is met.
#include "libs/zelcore/convert/Tcm.h"

#include <algorithm>
#include <cstring>

namespace zel::tcm {
namespace {

// Nearest entry, left-to-right flavour: city-block distance prunes the
// squared-distance comparison.
int searchForward(const TCM& t, int r, int g, int b) {
  // Both starting values exceed any real distance (at most 765 and 195075), so the first entry is
  // always taken. An empty palette gives 0.
  int best = 0, bestD1 = 768, bestD2 = 320000;
  const uint8_t* c = t.destinationColours.data();
  for (int i = 0; i < t.destinationCount; ++i, c += 3) {
    const int dr = r - c[0], dg = g - c[1], db = b - c[2];
    const int d1 = std::abs(dr) + std::abs(dg) + std::abs(db);
    if (d1 == 0) return i;
    // An entry can be passed over despite a smaller squared distance: after a best of (10, 0, 0),
    // the difference (6, 6, 0) has sum 12 and is skipped, although 72 is below 100. The backward
    // search would take it.
    if (d1 > bestD1) continue;
    const int d2 = dr * dr + dg * dg + db * db;
    if (d2 < bestD2) {
      best = i, bestD2 = d2, bestD1 = d1;
      if (bestD2 == 0) break;
    }
  }
  return best;
}

// Compares squared distances alone; on a tie the lower index stays.
int searchBackward(const TCM& t, int r, int g, int b) {
  int best = 0, bestD2 = 320000;
  const uint8_t* c = t.destinationColours.data();
  for (int i = 0; i < t.destinationCount; ++i, c += 3) {
    const int dr = r - c[0], dg = g - c[1], db = b - c[2];
    const int d2 = dr * dr + dg * dg + db * db;
    if (d2 < bestD2) {
      best = i, bestD2 = d2;
      if (d2 == 0) break;
    }
  }
  return best;
}

template <bool Forward>
void diffuse(TCM& t) {
  const int32_t w = t.sourceWidth;
  int32_t* cur = t.errorCurrent.data();
  int32_t* next = t.errorNext.data();
  const bool bilevel = t.destinationBits == 1;
  for (int32_t k = 0; k < w; ++k) {
    const int32_t x = Forward ? k : w - 1 - k;
    int c[3];
    sourceColour(t, x, c);
    // The weights add up to 100, so white remains 255.
    if (bilevel) c[0] = c[1] = c[2] = (30 * c[0] + 59 * c[1] + 11 * c[2]) / 100;
    int v[3];
    for (int i = 0; i < 3; ++i) {
      const int e = std::clamp(cur[3 * x + i], -128, 128);
      v[i] = std::clamp(c[i] + e, 0, 255);
    }
    const int cell = cellOf(v[0], v[1], v[2]);
    if (!t.destinationStandard && !(t.known[cell >> 3] & (0x80 >> (cell & 7)))) {
      // The entry found for the first colour of a cell serves all later colours in that cell, so
      // the map depends on the order in which pixels are visited.
      t.map[cell] = static_cast<uint8_t>(Forward ? searchForward(t, v[0], v[1], v[2]) : searchBackward(t, v[0], v[1], v[2]));
      t.known[cell >> 3] = static_cast<uint8_t>(t.known[cell >> 3] | (0x80 >> (cell & 7)));
    }
    const uint8_t index = t.map[cell];
    xTcmPutPixVal(t, x, index);
    // An index beyond the palette counts as black when the error is worked out.
    const uint8_t* p = index < t.destinationCount ? t.destinationColours.data() + 3 * index : nullptr;
    for (int i = 0; i < 3; ++i) {
      const int e = v[i] - (p ? p[i] : 0);
      // Arithmetic shifts: rounding towards minus infinity.
      const int e3 = (3 * e) >> 4, e5 = (5 * e) >> 4, e7 = (7 * e) >> 4, e1 = e >> 4;
      if (Forward) {
        if (x >= 1) next[3 * (x - 1) + i] += e3;
        next[3 * x + i] += e5;
        if (x < w - 1) cur[3 * (x + 1) + i] += e7, next[3 * (x + 1) + i] += e1;
      } else {
        if (x < w - 1) next[3 * (x + 1) + i] += e3;
        next[3 * x + i] += e5;
        if (x >= 1) cur[3 * (x - 1) + i] += e7, next[3 * (x - 1) + i] += e1;
      }
    }
  }
  // Errors gathered for the row below become current, and the buffer is cleared for the row after.
  // Rows must therefore be processed in sequence, one call each.
  std::swap(t.errorCurrent, t.errorNext);
  std::fill(t.errorNext.begin(), t.errorNext.end(), 0);
}

}  // namespace

// Shares the error buffers and the colour map with the right-to-left version, so the two can
// alternate between rows.
void xTcmDiffuse1Line(TCM& t) { diffuse<true>(t); }
void xTcmDiffuse2Line(TCM& t) { diffuse<false>(t); }

}  // namespace zel::tcm
