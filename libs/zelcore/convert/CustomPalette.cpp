// An optimised 256-entry palette for one image: 16 fixed colours, then the
// average colours of the occupied cells of an 8x8x8 division of the colour
// cube, reduced (merging sparse cells into similar neighbours) or spread
// (extra shades around the busiest cells) to fill 240 entries.
#include "libs/zelcore/QxTcm.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/core/Record.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Builds a 256-entry palette from a pixel census of the image. Each pixel is assigned to one of
// 512 cells, and the counts and colours per cell are the state shared by the later steps. With
// more than 240 occupied cells, those matching a fixed colour are dropped and the sparsest are
// merged into neighbours; with fewer, extra shades of the busiest cells are written first. The
// remaining averages are then appended in cell order. Pure white marks a cell as having nothing to
// append, and a zero count takes a cell out of any further picking.
constexpr int kCells = 512;
// Keeps the 32-bit channel sums from overflowing: 8388607 pixels of value 255 add up to
// 2139094785, just under the limit of int32_t.
constexpr int32_t kCellLimit = 8388607;

const uint8_t _palEntryStd[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                     {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                     {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                     {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Rounds to the nearest of eight levels, so the end levels are half as wide as the others: 0 to 18
// gives 0, 19 gives 1, and 238 to 255 gives 7.
inline int level(int v) { return (7 * v + 128) >> 8; }
inline int cellIndex(int r, int g, int b) { return 64 * r + 8 * g + b; }
inline bool isWhite(const uint8_t* c) { return c[0] == 255 && c[1] == 255 && c[2] == 255; }

// Empties cell (r, g, b) when its colour lies within 7 of (R, G, B) in each channel.
bool xTcmRemoveStandardColor(uint8_t* colours, int32_t* counts, int r, int g, int b, int R, int G, int B) {
  const int cell = cellIndex(r, g, b);
  uint8_t* c = colours + 3 * cell;
  if (counts[cell] <= 0) return false;
  if (std::abs(c[0] - R) > 7 || std::abs(c[1] - G) > 7 || std::abs(c[2] - B) > 7) return false;
  // White makes the append loop skip the cell, and the zero count stops other cells from merging
  // into it. The caller lowers its own tally of occupied cells.
  c[0] = c[1] = c[2] = 255;
  counts[cell] = 0;
  return true;
}

// Tries to fold the given cell into the one at (r, g, b). It refuses positions outside the cube,
// the cell itself, empty cells and colours too far apart, and changes nothing in those cases.
bool xTcmCheckNearPixel(uint8_t* colours, int32_t* counts, int cell, int r, int g, int b, int R, int G, int B,
                        int32_t count) {
  if (r < 0 || r > 7 || g < 0 || g > 7 || b < 0 || b > 7) return false;
  const int n = cellIndex(r, g, b);
  if (n == cell || counts[n] <= 0) return false;
  uint8_t* c = colours + 3 * n;
  // Cells of up to 256 pixels may shift by 64 per channel to find a partner; busier ones only by
  // 20, as their colour matters to more of the image.
  const int tol = count <= 256 ? 64 : 20;
  const int mine[3] = {R, G, B};
  for (int k = 0; k < 3; ++k)
    if (c[k] < std::max(mine[k] - tol, 0) || c[k] > std::min(mine[k] + tol, 255)) return false;
  const int64_t total = int64_t{counts[n]} + count;
  // The average is weighted by pixel count: three pixels of 100 joined by one of 120 give (300 +
  // 120) / 4 = 105. The sum is 64-bit because merged counts can pass the census limit.
  for (int k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>((int64_t{counts[n]} * c[k] + int64_t{count} * mine[k]) / total);
  counts[n] = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
  uint8_t* self = colours + 3 * cell;
  self[0] = self[1] = self[2] = 255;
  return true;
}

bool xTcmCanCombineColors(uint8_t* colours, int32_t* counts, int cell, int32_t count) {
  // Neighbours sharing a face come first, then those sharing an edge, then corners. The first
  // acceptable one wins, even if a later one is closer in colour.
  static const int8_t kOrder[26][3] = {
      {1, 0, 0},   {-1, 0, 0},  {0, 1, 0},   {0, -1, 0},  {0, 0, 1},   {0, 0, -1},  {1, 1, 0},
      {1, -1, 0},  {1, 0, 1},   {1, 0, -1},  {-1, 1, 0},  {-1, -1, 0}, {-1, 0, 1},  {-1, 0, -1},
      {0, 1, 1},   {0, 1, -1},  {0, -1, 1},  {0, -1, -1}, {1, 1, 1},   {1, 1, -1},  {1, -1, 1},
      {1, -1, -1}, {-1, 1, 1},  {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}};
  const int r = cell / 64, g = (cell / 8) % 8, b = cell % 8;
  const uint8_t* c = colours + 3 * cell;
  const int R = c[0], G = c[1], B = c[2];
  for (const auto& d : kOrder)
    if (xTcmCheckNearPixel(colours, counts, cell, r + d[0], g + d[1], b + d[2], R, G, B, count)) return true;
  return false;
}

// Colour of pixel x of a stored row, by mode (8-bit channels).
inline void colourAt(int16_t mode, const uint8_t* row, int32_t x, int* rgb) {
  if (mode == QX_MODE_RGB48) {
    rgb[0] = row[6 * x], rgb[1] = row[6 * x + 2], rgb[2] = row[6 * x + 4];
  } else if (mode == QX_MODE_GRAY16BIT) {
    rgb[0] = rgb[1] = rgb[2] = row[2 * x];
  } else {
    rgb[0] = row[4 * x + 1], rgb[1] = row[4 * x + 2], rgb[2] = row[4 * x + 3];
  }
}

}  // namespace

QX_API QX_PALETTE_TAG* qxTcmCreateCustomPalette(QX_ZEL_TAG* image) {
  if (!zel::hasBlocks(image) || image->mode < QX_MODE_RGB555 || image->mode > QX_MODE_GRAY16BIT) return nullptr;
  QX_PALETTE_TAG* result = nullptr;
  if (qxZelCreatePal(&result) != QX_OK || !result) return nullptr;
  std::vector<uint8_t> colours(kCells * 3, 0);
  std::vector<int32_t> counts(kCells, 0);
  std::vector<int32_t> sums(kCells * 3, 0);

  // Census.
  for (int32_t y = 0; y < image->height; ++y) {
    uint8_t* row = nullptr;
    // A row that can't be addressed is left out of the census; the palette is still built from the
    // others.
    if (zel::rowAddress(image, y, false, &row) != QX_OK) continue;
    for (int32_t x = 0; x < image->width; ++x) {
      int c[3];
      colourAt(image->mode, row, x, c);
      const int cell = cellIndex(level(c[0]), level(c[1]), level(c[2]));
      // A full cell ignores further pixels, so its average covers the first 8388607 it met.
      if (counts[cell] < kCellLimit) {
        sums[3 * cell] += c[0], sums[3 * cell + 1] += c[1], sums[3 * cell + 2] += c[2];
        ++counts[cell];
      }
    }
  }
  // Averages.
  int N = 0;
  for (int i = 0; i < kCells; ++i) {
    uint8_t* c = &colours[3 * i];
    if (counts[i] > 0) {
      for (int k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>(sums[3 * i + k] / counts[i]);
      ++N;
    } else {
      c[0] = c[1] = c[2] = 255;
    }
  }
  result->count = 256;
  uint8_t* out = result->colors;
  std::memcpy(out, _palEntryStd, sizeof(_palEntryStd));
  int next = 16;

  if (N >= 241) {
    // Single and paired cells near the fixed colours.
    struct Cells {
      uint8_t R, G, B;
      std::vector<std::array<int, 3>> cells;
    };
    auto cube = [](int a, int b) {
      std::vector<std::array<int, 3>> v;
      for (int r : {a, b})
        for (int g : {a, b})
          for (int bl : {a, b}) v.push_back({r, g, bl});
      return v;
    };
    // A fixed colour can lie on a cell border: 127 falls in level 3 and 128 in level 4, so shades
    // close to 128 have to be looked for in both.
    const std::vector<Cells> table = {
        {0, 0, 0, {{0, 0, 0}}},
        {0, 0, 128, {{0, 0, 3}, {0, 0, 4}}},
        {0, 0, 255, {{0, 0, 7}}},
        {0, 128, 0, {{0, 3, 0}, {0, 4, 0}}},
        {0, 255, 0, {{0, 7, 0}}},
        {128, 0, 0, {{3, 0, 0}, {4, 0, 0}}},
        {255, 0, 0, {{7, 0, 0}}},
        {0, 128, 128, {{0, 3, 3}, {0, 3, 4}, {0, 4, 3}, {0, 4, 4}}},
        {0, 255, 255, {{0, 7, 7}}},
        {128, 0, 128, {{3, 0, 3}, {3, 0, 4}, {4, 0, 3}, {4, 0, 4}}},
        {255, 0, 255, {{7, 0, 7}}},
        {128, 128, 0, {{3, 3, 0}, {3, 4, 0}, {4, 3, 0}, {4, 4, 0}}},
        {255, 255, 0, {{7, 7, 0}}},
        {128, 128, 128, cube(3, 4)},
        {192, 192, 192, cube(5, 6)},
        {255, 255, 255, {{7, 7, 7}}},
    };
    for (const Cells& t : table)
      for (const auto& c : t.cells)
        if (xTcmRemoveStandardColor(colours.data(), counts.data(), c[0], c[1], c[2], t.R, t.G, t.B)) --N;
    // Merge the least populated cells. Each cell is tried once, so the loop
    // ends after at most 512 rounds even when cells too far apart to merge
    // keep more than 240 colours (the excess is cut when appending).
    while (N > 240) {
      int pick = -1;
      for (int i = 0; i < kCells; ++i)
        if (counts[i] > 0 && (pick < 0 || counts[i] < counts[pick])) pick = i;
      if (pick < 0) break;
      const int32_t k = counts[pick];
      // Zeroing the count keeps the cell from being picked again or merged into. If no neighbour
      // accepts it, its colour stays and is still appended.
      counts[pick] = 0;
      if (xTcmCanCombineColors(colours.data(), counts.data(), pick, k)) --N;
    }
  } else if (N <= 239) {
    const int64_t free = 240 - N;
    int64_t remaining = free;
    const int64_t total = int64_t{image->width} * image->height;
    while (remaining > 0) {
      int pick = 0;
      for (int i = 1; i < kCells; ++i)
        if (counts[i] > counts[pick]) pick = i;
      const int32_t count = counts[pick];
      counts[pick] = 0;
      if (count == 0) break;
      // The share follows the cell's part of the image: with 200 free entries, a cell holding a
      // quarter of the pixels gets 200 / 4 + 1 = 51 shades. The cap leaves room for the N averages
      // appended later.
      int64_t n = std::min<int64_t>(free * count / total + 1, remaining);
      const uint8_t* avg = &colours[3 * pick];
      float lo[3], stepSize[3], value[3];
      for (int k = 0; k < 3; ++k) {
        // Shades are spread around the cell's centre, not its average. Level 4 has centre 146 and
        // range 128 to 164; level 0 is cut to 0 to 18.
        const int c = (255 * level(avg[k]) + 3) / 7;
        const int l = std::max(c - 18, 0), h = std::min(c + 18, 255);
        lo[k] = static_cast<float>(l);
        // Dividing by n + 1 keeps the shades inside the range: a single shade for level 4 lands on
        // 128 + 18 = 146.
        stepSize[k] = static_cast<float>(h - l) / static_cast<float>(n + 1);
        value[k] = lo[k];
      }
      uint8_t previous[3] = {static_cast<uint8_t>(lo[0]), static_cast<uint8_t>(lo[1]), static_cast<uint8_t>(lo[2])};
      for (int64_t s = 0; s < n && next < 256; ++s) {
        uint8_t rgb[3];
        for (int k = 0; k < 3; ++k) {
          value[k] += stepSize[k];
          rgb[k] = static_cast<uint8_t>(std::clamp(std::floor(static_cast<double>(value[k]) + 0.5), 0.0, 255.0));
        }
        // Small steps can round to the same colour twice. Skipping the repeat leaves its slot in
        // remaining for the next cell.
        if (std::memcmp(rgb, previous, 3) == 0) continue;
        std::memcpy(out + 3 * next, rgb, 3);
        std::memcpy(previous, rgb, 3);
        ++next;
        --remaining;
      }
      // A busy cell whose shades all coincide adds nothing; the next one is tried.
      if (next >= 256) break;
    }
  }
  for (int i = 0; i < kCells && next < 256; ++i) {
    const uint8_t* c = &colours[3 * i];
    // This also skips a cell whose true average is white, which loses nothing because fixed entry
    // 15 is white.
    if (isWhite(c)) continue;
    std::memcpy(out + 3 * next, c, 3);
    ++next;
  }
  for (; next < 256; ++next) out[3 * next] = out[3 * next + 1] = out[3 * next + 2] = 255;
  return result;
}
