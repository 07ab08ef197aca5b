/*
 * Reduces strokes of a byte-per-pixel image to a thin skeleton. PrepareExpandedImageBuffer first
 * unpacks the page, then Thinning hands the whole rectangle or its tiles to FastThinning. That one
 * repeats mark-and-clear passes driven by tables indexed with the code from Idx8Nbr, removes
 * staircase corners and wipes the image's border. In each byte bit 0 is the pixel and bit 1 a mark
 * that lives within one pass. The interrupt predicate is kept per thread and asked between passes.
 */
#include "apps/dossimo/capture/forms/Thinning.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using Table = std::array<uint8_t, NBR_CODES>;

// The eight neighbours in walking order round the pixel, starting upper-left.
constexpr std::array<int, 8> kRing = {NBR_UPPER_LEFT, NBR_UP,        NBR_UPPER_RIGHT, NBR_RIGHT,
                                      NBR_LOWER_RIGHT, NBR_DOWN, NBR_LOWER_LEFT, NBR_LEFT};

// A pixel with fewer than two neighbours is a line's end or a lone dot and is kept, so strokes do
// not shrink from their ends; one with more than six lies inside the ink.
constexpr int kEdgeMinNeighbours = 2;
constexpr int kEdgeMaxNeighbours = 6;
constexpr int kBorder = 2;  // the skeleton keeps nothing this close to the image's sides

// Inner corners of one-pixel staircases: removing one keeps the skeleton 8-connected.
constexpr std::array<int, 44> kRedundantCodes = {
    26,  30,  50,  51,  58,  59,  62,  90,  94,  122, 126, 152, 153, 154, 155,
    158, 176, 178, 179, 180, 182, 184, 185, 188, 218, 222, 240, 242, 244, 246,
    248, 252, 306, 307, 314, 315, 408, 409, 410, 411, 434, 435, 440, 441};

// Exactly one change means that the set neighbours form a single run, so clearing the pixel does
// not part them. Up and down alone (128 + 2) give two changes: the pixel is a link between them.
Table makeT01() {
  Table t{};
  for (int g = 0; g < NBR_CODES; ++g) {
    int changes = 0;
    for (size_t i = 0; i < kRing.size(); ++i) {
      bool from = (g & kRing[i]) != 0;
      bool to = (g & kRing[(i + 1) % kRing.size()]) != 0;
      if (!from && to) ++changes;
    }
    t[g] = static_cast<uint8_t>(changes);
  }
  return t;
}

Table makeCount() {
  Table t{};
  for (int g = 0; g < NBR_CODES; ++g) {
    int n = 0;
    for (int bit : kRing) n += (g & bit) ? 1 : 0;
    t[g] = static_cast<uint8_t>(n);
  }
  return t;
}

// Example: on the upper side of a thick stroke, left, right and the three lower neighbours are
// set, code 32 + 16 + 8 + 4 + 2 + 1 = 63. That is five neighbours in one run, so the pixel is an
// edge.
Table makeEdge() {
  const uint8_t* t01 = CreateT01Table();
  const uint8_t* count = CreateCountOf8NeighborTable();
  Table t{};
  for (int g = 0; g < NBR_CODES; ++g)
    t[g] = (g & NBR_SELF) && count[g] >= kEdgeMinNeighbours && count[g] <= kEdgeMaxNeighbours && t01[g] == 1;
  return t;
}

// Code 50, for instance, is left, self and down: left and down touch diagonally, so the pixel
// between them can go.
Table makeRedundancy() {
  Table t{};
  for (int g : kRedundantCodes) t[g] = 1;
  return t;
}

inline int bit(const uint8_t* p) { return *p & 1; }

// Clears every pixel of the rectangle no farther than the border from the image's sides.
void clearBorder(uint8_t* image, int width, int height) {
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image + static_cast<size_t>(y) * width;
    if (y < kBorder || y >= height - kBorder) {
      std::fill(row, row + width, 0);
    } else {
      // min and max keep both loops inside the row when the image is narrower than the border.
      for (int x = 0; x < std::min(kBorder, width); ++x) row[x] = 0;
      for (int x = std::max(0, width - kBorder); x < width; ++x) row[x] = 0;
    }
  }
}

constexpr uint8_t kMarked = 2;  // set on a pixel to be cleared at the end of the pass

thread_local DcInterruptProc tInterrupted = nullptr;
thread_local void* tInterruptContext = nullptr;

bool interrupted() { return tInterrupted && tInterrupted(tInterruptContext) != 0; }

int FastThinning(uint8_t* image, int x0, int y0, int x1, int y1, int width, int height, int stop) {
  // Two pixels of margin are needed for reading as well: the codes of (x + 1, y) and (x, y + 1)
  // are looked up below, and these reach to x + 2 and y + 2.
  const int xs = std::max(x0, kBorder), xe = std::min(x1, width - kBorder);
  const int ys = std::max(y0, kBorder), ye = std::min(y1, height - kBorder);
  if (xs < xe && ys < ye) {
    const uint8_t* edge = CreateEdgeTable();
    const uint8_t* redundant = CreateRedundancyTable();
    // One flag per row that has no ink left. Thinning never sets a pixel, so such a row can be
    // skipped for good.
    auto* finished = static_cast<uint8_t*>(OCR_malloc(ye - ys));
    if (!finished) return 0;
    int cleared;
    do {
      // Asked at a point where no pixel carries a mark, so an interrupted image still holds plain
      // 0 and 1.
      if (interrupted()) {
        OCR_free(finished);
        return 0;
      }
      cleared = 0;
      for (int y = ys; y < ye; ++y) {
        if (finished[y - ys]) continue;
        uint8_t* row = image + static_cast<size_t>(y) * width;
        bool any = false;
        for (int x = xs; x < xe; ++x) {
          if (!bit(row + x)) continue;
          any = true;
          if (!edge[Idx8Nbr(image, width, x, y)]) continue;
          // Marked pixels still count as set: every code of a pass is taken
          // from the image as it was when the pass began.
          bool up = bit(row + x - width), down = bit(row + x + width);
          // In a vertical stroke two pixels wide both columns are edges. The left one stays
          // because its right neighbour is an edge too; without this both would go in one pass and
          // the stroke would vanish.
          if (up && down && edge[Idx8Nbr(image, width, x + 1, y)]) continue;
          // The same guard for horizontal strokes: with left and right set and an edge below, the
          // upper row stays and the lower one goes.
          if (!bit(row + x - 1) || !bit(row + x + 1) || !edge[Idx8Nbr(image, width, x, y + 1)]) {
            row[x] |= kMarked;
            ++cleared;
          }
        }
        if (!any) finished[y - ys] = 1;
      }
      for (int y = ys; y < ye; ++y) {
        if (finished[y - ys]) continue;
        uint8_t* row = image + static_cast<size_t>(y) * width;
        for (int x = xs; x < xe; ++x)
          if (row[x] & kMarked) row[x] = 0;
      }
    } while (cleared > stop);

    // Unlike the passes, this clears at once, so the next pixel's code already sees the removal
    // and two adjoining corners are not both judged on the old picture.
    for (int y = ys; y < ye; ++y) {
      if (finished[y - ys]) continue;
      uint8_t* row = image + static_cast<size_t>(y) * width;
      for (int x = xs; x < xe; ++x)
        if (row[x] && redundant[Idx8Nbr(image, width, x, y)]) row[x] = 0;
    }
    OCR_free(finished);
  }
  // Covers the whole image, not just the rectangle, and runs even when the rectangle is empty.
  clearBorder(image, width, height);
  return 1;
}

}  // namespace

extern "C" {

const uint8_t* CreateT01Table(void) {
  static const Table table = makeT01();
  return table.data();
}

const uint8_t* CreateCountOf8NeighborTable(void) {
  static const Table table = makeCount();
  return table.data();
}

const uint8_t* CreateEdgeTable(void) {
  static const Table table = makeEdge();
  return table.data();
}

const uint8_t* CreateRedundancyTable(void) {
  static const Table table = makeRedundancy();
  return table.data();
}

// Reads one pixel beyond (x, y) on every side, so the caller must stay at least one away from the
// image's sides. Marks are masked out, and the result lies in 0..511, the range of the tables.
int Idx8Nbr(const uint8_t* image, int width, int x, int y) {
  const uint8_t* up = image + static_cast<size_t>(y - 1) * width + x;
  const uint8_t* mid = up + width;
  const uint8_t* down = mid + width;
  return (bit(up - 1) * NBR_UPPER_LEFT) | (bit(up) * NBR_UP) | (bit(up + 1) * NBR_UPPER_RIGHT) |
         (bit(mid - 1) * NBR_LEFT) | (bit(mid) * NBR_SELF) | (bit(mid + 1) * NBR_RIGHT) |
         (bit(down - 1) * NBR_LOWER_LEFT) | (bit(down) * NBR_DOWN) | (bit(down + 1) * NBR_LOWER_RIGHT);
}

void PrepareExpandedImageBuffer(const uint8_t* image, int rowBytes, int height, uint8_t* working, int width) {
  // Each byte value expands through a table of its eight pixel bytes.
  static const auto expanded = [] {
    std::array<std::array<uint8_t, 8>, 256> t{};
    for (int v = 0; v < 256; ++v)
      for (int b = 0; b < 8; ++b) t[v][b] = (v >> (7 - b)) & 1;
    return t;
  }();
  const int whole = std::min(rowBytes, width / 8);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = image + static_cast<size_t>(y) * rowBytes;
    uint8_t* out = working + static_cast<size_t>(y) * width;
    for (int i = 0; i < whole; ++i) std::memcpy(out + i * 8, expanded[in[i]].data(), 8);
    // Handles the last columns when width is no multiple of 8; with width = 8 x rowBytes it does
    // nothing.
    for (int x = whole * 8; x < width && x / 8 < rowBytes; ++x) out[x] = (in[x / 8] >> (7 - x % 8)) & 1;
  }
}

// The setting stays on this thread until replaced, so the context must remain valid until then.
void SetThinningInterrupt(DcInterruptProc interrupted, void* context) {
  tInterrupted = interrupted;
  tInterruptContext = interrupted ? context : nullptr;
}

int Thinning(uint8_t* image, int x0, int y0, int x1, int y1, int width, int height, int stop, int tiles) {
  if (!image || width <= 0 || height <= 0) return 0;
  if (tiles <= 1) return FastThinning(image, x0, y0, x1, y1, width, height, stop);
  const int tw = (x1 - x0) / tiles, th = (y1 - y0) / tiles;
  for (int ty = 0; ty < tiles; ++ty)
    for (int tx = 0; tx < tiles; ++tx) {
      // Tiles share one image: codes at a tile's side read the neighbouring tile's pixels, already
      // thinned if that tile came earlier.
      int ax = x0 + tx * tw, ay = y0 + ty * th;
      if (!FastThinning(image, ax, ay, ax + tw, ay + th, width, height, stop)) return 0;
    }
  return 1;
}

}  // extern "C"
