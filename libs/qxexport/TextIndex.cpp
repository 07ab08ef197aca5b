// The character grid of the plain-text writer: page preparation, the estimate
// of one grid cell, placement of phrases in reading order and the line-up of
// the lines of each unit.
#include "libs/qxexport/Lists.h"
#include "libs/qxexport/TextLayout.h"
#include "libs/qxexport/qxExportText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

namespace qxexport::text {

namespace {

bool isDoubleCharSet(int32_t cs) {
  switch (cs) {
    case 128: case 129: case 134: case 136: case 932: case 936: case 949: case 950:
      return true;
    default:
      return false;
  }
}

// Reads an unsigned field as signed, so 0xFFFFFFFF counts as -1. The 64-bit result lets callers
// add and subtract coordinates without wrapping.
int64_t sx(uint32_t v) { return static_cast<int32_t>(v); }

// Reserve._1 is the phrase number that preparePage gives out. It is used as a subscript unchecked,
// so the array must hold an entry for that number.
EM_GridRect& entryOf(EM_GridRect* index, const EM_Phrase* p) { return index[p->Reserve._1]; }
// Reserve._2 is 1 while a phrase has a grid place that still awaits the final pass of
// EM_TEXT_Construct_Blockindex, which sets it back to 0.
bool marked(const EM_Phrase* p) { return p->Reserve._2 == 1; }

// Leading blanks (code 0 or space) and the first character after them.
int32_t leadingBlanks(const EM_Phrase* p, const EM_Char** visible) {
  int32_t n = 0;
  const EM_Char* c = p->FirstChar;
  // A phrase made up only of blanks runs to the end of the list and leaves *visible null, so
  // callers test it as well as the count.
  while (c && (c->Data == 0 || c->Data == 0x20)) {
    ++n;
    c = c->Next;
  }
  *visible = c;
  return n;
}

// Working state for one call of EM_TEXT_Construct_Blockindex. Once moveLeftEdge has set moved it
// stays 1, and it becomes that call's return value.
struct Construct {
  EM_GridRect* blockIndex;
  EM_GridRect* phraseIndex;
  float cw, rh, rp;
  bool right;
  uint32_t alignment;
  int32_t moved = 0;

  // Column of p measured from the reference (x0, c0); a phrase starting with
  // blanks starts that many cells before its first visible character, and
  // its left edge moves left by their width (never below 0).
  int32_t blankRule(EM_Phrase* p, int64_t x0, int32_t c0) {
    const EM_Char* v = nullptr;
    const int32_t blanks = leadingBlanks(p, &v);
    if (blanks > 0 && v) {
      // With cw 12, x0 100, c0 3, two blanks and the visible character at 136, this gives 3 + 0.5
      // + 1 = 4.5, so column 4. The visible character then falls on column 6, where its own
      // position puts it.
      const int32_t col =
          trunc32(static_cast<float>(sx(v->LocalX) - x0) / cw + 0.5f + static_cast<float>(c0 - blanks));
      moveLeftEdge(p, v, blanks);
      return col;
    }
    return trunc32(static_cast<float>(sx(p->LocalX) - x0) / cw + 0.5f + static_cast<float>(c0));
  }

  void moveLeftEdge(EM_Phrase* p, const EM_Char* v, int32_t blanks) {
    const float s = cw * static_cast<float>(blanks);
    // Both branches keep the right edge where it was. Here the blanks would reach past 0, so the
    // width takes in the old LocalX before that is cleared.
    if (static_cast<float>(v->LocalX) <= s) {
      p->Width += p->LocalX;
      p->LocalX = 0;
    } else {
      // The old left edge is needed for the width after LocalX has been overwritten. With cw 12,
      // two blanks, the visible character at 136 and a phrase at 100 that is 80 wide, the result
      // is LocalX 112 and Width 68, still ending at 180.
      const int64_t x = sx(p->LocalX);
      p->LocalX = static_cast<uint32_t>(trunc32(static_cast<float>(v->LocalX) - s));
      p->Width = static_cast<uint32_t>(
          trunc32(static_cast<float>(sx(p->Width)) - (static_cast<float>(sx(v->LocalX) - x) - s)));
    }
    moved = 1;
  }

  // End column of a right-aligned phrase, counted back from the anchor edge ax at column ac. With
  // ac 20, ax 300, cw 12 and a right edge of 264, it is 20 - 3 + 0.5, cut to 17.
  int32_t rightColEnd(const EM_Phrase* p, int64_t ax, int32_t ac) const {
    return trunc32(static_cast<float>(ac) -
                   static_cast<float>(ax - (sx(p->LocalX) + sx(p->Width))) / cw + 0.5f);
  }
};

}  // namespace

// A phrase without characters yields 0, so callers that need a width raise it to at least one
// column.
int32_t cellCount(const EM_Phrase* p) {
  int32_t n = 0;
  for (const EM_Char* c = p->FirstChar; c; c = c->Next) n += EM_TEXT_IsDoubleChar(c, 0) ? 2 : 1;
  return n;
}

// The units point into the page and copy nothing, so the page must outlive them. A unit's position
// in this list is also its subscript in blockIndex.
std::vector<Unit> unitsOf(EM_BlockItem* firstBlock) {
  std::vector<Unit> units;
  for (EM_BlockItem* b = firstBlock; b; b = b->Next) {
    if (b->Type == EM_BLOCK_TEXT) {
      if (b->Text.TextDir == 0 && b->Text.FirstPhrase) units.push_back({b, nullptr});
    } else if (b->Type == EM_BLOCK_TABLE) {
      for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next)
        if (c->TextDir == 0 && c->FirstPhrase) units.push_back({b, c});
    }
  }
  return units;
}

Prepared preparePage(EM_Layout* page, PageGrid& grid) {
  grid = PageGrid{};
  // 1. Extent of the horizontal text: minima unsigned, maxima signed.
  bool any = false;
  uint32_t minX = 0, minY = 0;
  int64_t maxR = -1, maxB = -1;
  const auto take = [&](uint32_t x, uint32_t y, int64_t r, int64_t b) {
    if (!any || x < minX) minX = x;
    if (!any || y < minY) minY = y;
    any = true;
    maxR = std::max(maxR, r);
    maxB = std::max(maxB, b);
  };
  const auto takePhrases = [&](const EM_Phrase* p) {
    for (; p; p = p->Next) take(p->LocalX, p->LocalY, sx(p->LocalX) + sx(p->Width), sx(p->LocalY) + sx(p->Height));
  };
  for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) {
    if (b->Type == EM_BLOCK_TEXT && b->Text.TextDir == 0) {
      take(b->LocalX, b->LocalY, sx(b->LocalX) + sx(b->Width), sx(b->LocalY) + sx(b->Height));
      takePhrases(b->Text.FirstPhrase);
    } else if (b->Type == EM_BLOCK_TABLE) {
      for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next) {
        if (c->TextDir != 0) continue;
        take(c->Left, c->Top, int64_t{c->Left} + c->Width, int64_t{c->Top} + c->Height);
        takePhrases(c->FirstPhrase);
      }
    }
  }
  if (!any) {
    page->Width = 0;
    page->Height = 0;
    return Prepared::NoGrid;
  }
  const int64_t pageW = maxR - minX, pageH = maxB - minY;
  page->Width = static_cast<uint32_t>(pageW);
  page->Height = static_cast<uint32_t>(pageH);
  if (pageW < 0 || pageH < 0) return Prepared::NoGrid;

  // 2./3. Shift everything to the origin of the text, number the phrases and
  // estimate the grid cell.
  for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) {
    // Tables and vertical text blocks are shifted too, although their own rectangles took no part
    // in the extent. One that lies left of minX wraps around in the unsigned field and reads as
    // negative through sx.
    b->LocalX -= minX;
    b->LocalY -= minY;
  }
  grid.units = unitsOf(page->FirstBlock);
  float estH = 0, estW = 0;
  bool longPhrase = false;
  for (Unit& u : grid.units) {
    if (u.cell) {
      u.cell->Left = static_cast<uint16_t>(u.cell->Left - minX);
      u.cell->Top = static_cast<uint16_t>(u.cell->Top - minY);
    }
    for (EM_Phrase* p = u.firstPhrase(); p; p = p->Next) {
      p->Reserve._1 = static_cast<uint16_t>(grid.phrases.size());
      p->Reserve._2 = 0;
      grid.phrases.push_back(p);
      p->LocalX -= minX;
      p->LocalY -= minY;
      for (EM_Char* c = p->FirstChar; c; c = c->Next) {
        c->LocalX -= minX;
        c->LocalY -= minY;
      }
      // placePhrases divides by the lower of two phrase heights, so a height of 0 must not survive
      // this loop.
      if (p->Height == 0) p->Height = 1;
      const int32_t c = cellCount(p);
      if (c <= 0) continue;
      const uint32_t perCell = p->Width / static_cast<uint32_t>(c);
      // The first phrase with characters gives a provisional estimate, and the first one wider
      // than two cells replaces it. After that only a lower long phrase wins, if its cells are
      // narrower than 1.5 times its height. Heights 30 (2 cells), 18 (10 cells) and 16 (8 cells,
      // 80 wide) end at height 16 and cell width 10.
      if ((estH == 0 && estW == 0) || (!longPhrase && c > 2)) {
        estH = static_cast<float>(p->Height);
        estW = static_cast<float>(perCell);
        longPhrase = c > 2;
      } else if (longPhrase && c > 2 && static_cast<float>(p->Height) < estH &&
                 static_cast<float>(perCell) < 1.5f * static_cast<float>(p->Height)) {
        estH = static_cast<float>(p->Height);
        estW = static_cast<float>(perCell);
      }
    }
  }
  // The phrase number lives in a 16-bit field: a page with more phrases
  // than it can number gets no grid.
  if (grid.phrases.size() > 0xFFFF) return Prepared::NoGrid;
  // The lower limits also keep cw and rh above zero when no phrase gave an estimate, as later
  // steps divide by both.
  grid.cw = std::max(estW, 12.0f);
  grid.rh = std::max(estH, 16.0f);

  // Indents have to be measured before EM_TEXT_RecalculateCellRect shrinks each cell to its
  // phrases. Afterwards the leftmost phrase of a cell would show no indent at all.
  EM_TEXT_GiveIndent(page, grid.cw);
  EM_AddAlignX(page);
  EM_TEXT_RecalculateCellRect(page->FirstBlock);

  if (grid.units.empty() || grid.phrases.empty()) return Prepared::NoGrid;
  try {
    // If either array cannot be allocated, both are emptied and the caller gets NoMemory instead
    // of an exception.
    grid.blockIndex.assign(grid.units.size(), EM_GridRect{0, 0, 0, 0});
    grid.phraseIndex.assign(grid.phrases.size(), EM_GridRect{0, 0, 0, 0});
  } catch (const std::bad_alloc&) {
    grid.blockIndex = {};
    grid.phraseIndex = {};
    return Prepared::NoMemory;
  }
  // A started cell counts as a whole one: at cw 12 a width of 600 gives 50 columns and 610 gives
  // 51.
  grid.cols = trunc32(static_cast<float>(page->Width) / grid.cw + 0.99f);
  grid.rows = trunc32(static_cast<float>(page->Height) / grid.rh + 0.99f);
  return Prepared::Grid;
}

// Works in two modes. It first picks the unplaced phrase that comes earliest in reading order,
// then keeps adding phrases to its right until the line has no more, and then searches again. Each
// pass places at least one phrase or ends the line, so the loop terminates. The indexes must
// already have the size preparePage gives them.
void placePhrases(PageGrid& grid) {
  const float cw = grid.cw, rh = grid.rh;
  const int64_t cols = grid.cols, rows = grid.rows;
  int64_t curRow = 0, bottom = 0;
  EM_Phrase* last = nullptr;
  bool continuing = false;

  // Every pick looks at all phrases, so their grid starts and the phrases
  // already placed are kept beside the list rather than worked out again
  // (wide tables hold thousands of phrases).
  const size_t n = grid.phrases.size();
  std::vector<int64_t> colOf(n), rowOf(n);
  std::vector<char> placed(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const EM_Phrase* p = grid.phrases[i];
    colOf[i] = trunc32(static_cast<float>(p->LocalX) / cw + 0.5f);
    // The row comes from the middle of the phrase, not its top: LocalY 0 with height 16 and rh 16
    // gives 0.5 + 0.5, so row 1.
    rowOf[i] = trunc32((static_cast<double>(p->LocalY) + static_cast<double>(p->Height) * 0.5) / rh + 0.5);
  }

  // The phrases not yet placed, in list order; each pick drops the ones
  // placed since the last, so picks get cheaper as the page fills.
  std::vector<size_t> open(n);
  for (size_t i = 0; i < n; ++i) open[i] = i;
  const auto unplaced = [&]() -> const std::vector<size_t>& {
    std::erase_if(open, [&](size_t i) { return placed[i] != 0; });
    return open;
  };

  const auto place = [&](EM_Phrase* p, int64_t row, int64_t col, bool cont) {
    EM_GridRect* index = grid.phraseIndex.data();
    if (cont && last) {
      // If the phrase overlaps the last one, the unsigned gap wraps to a huge number. The test
      // below then fails and the phrase keeps its estimated column.
      const uint32_t g = p->LocalX - (last->LocalX + last->Width);
      const uint32_t h = std::min(p->Height, last->Height);
      const float f = isDoubleCharSet(p->CharSet) ? 1.5f : 1.0f;
      // A close neighbour goes two columns past the last end, leaving one empty column. The gap
      // must be under half the lower height, or under the full lower height for the double-width
      // character sets: with height 16, a gap of 7 passes and 8 does not.
      if (static_cast<float>(g) / static_cast<float>(h) + 0.5f < f) col = int64_t{entryOf(index, last).ColEnd} + 2;
    }
    // An estimated row only tells that a new line begins; the row actually used counts on from
    // curRow. With bottom 40, LocalY 72 and rh 16 the step is 32 / 16 + 1 = 3. The limit of 4
    // allows at most three empty rows between lines.
    if (row > curRow) {
      int64_t step = 1;
      if (bottom < sx(p->LocalY))
        step = std::clamp<int64_t>(trunc32(static_cast<float>(sx(p->LocalY) - bottom) / rh + 1.0f), 1, 4);
      row = curRow + step;
      curRow = row;
    }
    const int32_t c = cellCount(p);
    EM_GridRect& e = entryOf(index, p);
    e.Row = e.RowEnd = static_cast<int32_t>(row);
    e.Col = static_cast<int32_t>(col);
    // ColEnd is inclusive: five cells from column 3 end at 7. A phrase without characters still
    // takes one column.
    e.ColEnd = static_cast<int32_t>(c <= 1 ? col : col + c - 1);
    p->Reserve._2 = 1;
    const size_t at = p->Reserve._1;
    if (at < n && grid.phrases[at] == p) placed[at] = 1;
    bottom = std::max(bottom, sx(p->LocalY) + sx(p->Height));
  };

  for (;;) {
    EM_Phrase* best = nullptr;
    int64_t bestRow = 0, bestCol = 0;
    if (continuing) {
      int64_t bestColSoFar = cols;
      for (size_t i : unplaced()) {
        EM_Phrase* p = grid.phrases[i];
        if (p == last || marked(p)) continue;
        const int64_t col = colOf[i];
        const int64_t dy = std::llabs(sx(p->LocalY) - sx(last->LocalY));
        // A phrase belongs to the current line if its top differs from the last one's by less than
        // the lower height and it starts further right. The nearest column wins, and the phrase
        // takes curRow whatever its own estimate says.
        if (dy < std::min(sx(p->Height), sx(last->Height)) && p->LocalX > last->LocalX && col < bestColSoFar) {
          best = p;
          bestColSoFar = col;
          bestRow = curRow;
          bestCol = col;
        }
      }
      if (!best) {
        continuing = false;
        continue;
      }
    } else {
      // The score orders by row first, then column: with 50 columns, row 2 column 10 scores 110
      // and beats row 3 column 0 with 150. A phrase that reaches the starting limit is not picked
      // here; it stays unmarked and gets its place in EM_TEXT_Construct_Blockindex.
      int64_t bestScore = cols + cols * rows;
      for (size_t i : unplaced()) {
        const int64_t col = colOf[i], row = rowOf[i];
        const int64_t score = col + cols * row;
        EM_Phrase* p = grid.phrases[i];
        if (score >= bestScore || p == last || marked(p)) continue;
        best = p;
        bestScore = score;
        bestRow = row;
        bestCol = col;
      }
      if (!best) return;
    }
    // A chain of continuation phrases goes onto the same row.
    EM_Phrase* p = best;
    int64_t row = bestRow, col = bestCol;
    for (;;) {
      place(p, row, col, continuing);
      EM_Phrase* next = p->Next;
      if (next && next->IndentL < 0) {
        // This has to move on before the next call of place, which measures the gap from last.
        last = p;
        const EM_GridRect& e = entryOf(grid.phraseIndex.data(), p);
        row = e.RowEnd;
        col = int64_t{e.ColEnd} + 1;
        p = next;
        continue;
      }
      break;
    }
    last = p;
    continuing = true;
  }
}

// Needs the marks and entries left by placePhrases. A result of 1 means that the left edge of some
// phrase was moved, and only then is the unit's rectangle worked out again. If that fails, the
// unit keeps its old left edge and width.
void constructUnits(PageGrid& grid, int32_t format) {
  for (size_t k = 0; k < grid.units.size(); ++k) {
    Unit& u = grid.units[k];
    const int32_t origin = static_cast<int32_t>(u.left());
    if (EM_TEXT_Construct_Blockindex(u.firstPhrase(), grid.blockIndex.data(), grid.phraseIndex.data(),
                                     static_cast<int32_t>(k), grid.cw, origin, format, u.alignment(),
                                     grid.rh) != 1)
      continue;
    uint32_t x = 0, width = 0;
    if (EM_TEXT_RecalculateBlockRect(u.firstPhrase(), &x, &width) != EM_OK) continue;
    if (u.cell) {
      u.cell->Left = static_cast<uint16_t>(x);
      u.cell->Width = static_cast<uint16_t>(width);
    } else {
      u.block->LocalX = x;
      u.block->Width = width;
    }
  }
}

}  // namespace qxexport::text

using namespace qxexport;
using namespace qxexport::text;

extern "C" {

int32_t EM_TEXT_IsDoubleChar(const EM_Char* ch, int32_t) {
  if (!ch) return 0;
  if (isDoubleCharSet(ch->CharSet)) return 1;
  // For this character set the code itself decides, with both ends of the range counting as
  // double.
  if (ch->CharSet == 255) return ch->Data >= 0xE38080u && ch->Data <= 0xE9BFBFu ? 1 : 0;
  return 0;
}

void EM_TEXT_GiveIndent(EM_Layout* page, float cw) {
  if (!page) return;
  const auto indent = [&](EM_Phrase* p, int64_t origin, int64_t width) {
    for (; p; p = p->Next) {
      // An indent of -1 marks a phrase that continues a line, so it is kept and not replaced by a
      // distance. For a block at 100 that is 500 wide, a phrase at 130 with width 200 gets IndentL
      // 30 and IndentR 270.
      if (p->IndentL != -1) p->IndentL = static_cast<int32_t>(sx(p->LocalX) - origin);
      if (p->IndentR != -1) p->IndentR = static_cast<int32_t>(origin + width - sx(p->LocalX) - sx(p->Width));
      p->IndentT = 0;
      p->FontSize = static_cast<uint32_t>(cw);
    }
  };
  for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) {
    if (b->Type == EM_BLOCK_TEXT && b->Text.TextDir == 0) {
      indent(b->Text.FirstPhrase, sx(b->LocalX), sx(b->Width));
    } else if (b->Type == EM_BLOCK_TABLE) {
      for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next)
        if (c->TextDir == 0) indent(c->FirstPhrase, c->Left, c->Width);
    }
  }
}

void EM_TEXT_RecalculateCellRect(EM_BlockItem* firstBlock) {
  for (EM_BlockItem* b = firstBlock; b; b = b->Next) {
    if (b->Type != EM_BLOCK_TABLE) continue;
    for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next) {
      if (c->TextDir != 0 || !c->FirstPhrase) continue;
      // The cell's extent is its phrases' extent, summed wide and kept
      // within the cell's 16-bit fields: a cell right of 32767 keeps its
      // place, so the columns of a wide table stay apart.
      int64_t left = 0, top = 0, right = 0, bottom = 0;
      // The flag makes the first phrase set all four edges, so the zero starting values never
      // count as a position.
      bool first = true;
      for (const EM_Phrase* p = c->FirstPhrase; p; p = p->Next) {
        const int64_t x = p->LocalX, y = p->LocalY;
        const int64_t r = x + p->Width, btm = y + p->Height;
        left = first ? x : std::min(left, x);
        top = first ? y : std::min(top, y);
        right = first ? r : std::max(right, r);
        bottom = first ? btm : std::max(bottom, btm);
        first = false;
      }
      constexpr int64_t kField = 65535;
      left = std::min(left, kField);
      top = std::min(top, kField);
      c->Left = static_cast<uint16_t>(left);
      c->Top = static_cast<uint16_t>(top);
      // A cell is at least 1 wide and 1 high, even if its phrases have no extent.
      c->Width = static_cast<uint16_t>(std::clamp<int64_t>(right - left, 1, kField));
      c->Height = static_cast<uint16_t>(std::clamp<int64_t>(bottom - top, 1, kField));
    }
  }
}

// Returns EM_ERR_MISSING and leaves the outputs untouched if the list is empty, has no width, or
// starts at 65535 or beyond. Phrases at 100 with width 50 and at 120 with width 200 give x 100 and
// width 220.
int32_t EM_TEXT_RecalculateBlockRect(EM_Phrase* first, uint32_t* x, uint32_t* width) {
  int64_t lo = 65535, hi = -1;
  for (const EM_Phrase* p = first; p; p = p->Next) {
    lo = std::min<int64_t>(lo, p->LocalX);
    hi = std::max<int64_t>(hi, int64_t{p->LocalX} + p->Width);
  }
  if (lo == 65535 || hi == -1 || hi <= lo) return EM_ERR_MISSING;
  if (x) *x = static_cast<uint32_t>(lo);
  if (width) *width = static_cast<uint32_t>(hi - lo);
  return EM_OK;
}

// Lines up one unit in place. It finds an anchor, meaning a page position with a known grid
// column, gives the remaining phrases a place relative to it, and then walks the lines downwards
// to settle rows and columns. It returns 1 if a phrase's left edge was moved, otherwise 0, also
// for null arguments.
int32_t EM_TEXT_Construct_Blockindex(EM_Phrase* first, EM_GridRect* blockIndex, EM_GridRect* phraseIndex, int32_t k,
                                     float cw, int32_t originX, int32_t, uint32_t alignment, float rh) {
  if (!first || !blockIndex || !phraseIndex) return 0;
  // The fifth value, 1.5 * rh, is the line pitch that turns vertical distances into rows: with rh
  // 16, a distance of 48 makes two rows.
  Construct cx{blockIndex, phraseIndex, cw, rh, 1.5f * rh, alignment == 2, alignment};
  const bool right = cx.right;
  const auto idx = [&](const EM_Phrase* p) -> EM_GridRect& { return entryOf(phraseIndex, p); };

  // 1. Anchors from the phrases placed in reading order.
  // Whether an anchor was found is kept apart from its value: a phrase
  // right of or below 32767 is as good an anchor as any.
  int64_t ax = right ? 0 : 32767, ty = 32767;
  int32_t ac = right ? 0 : 32767, tr = 32767;
  bool haveX = false, haveY = false;
  for (const EM_Phrase* p = first; p; p = p->Next) {
    if (!marked(p)) continue;
    // Left-aligned units anchor on the leftmost placed phrase and its first column, right-aligned
    // ones on the furthest right edge and its last column.
    if (!right) {
      if (!haveX || p->LocalX < static_cast<uint64_t>(ax)) {
        ax = p->LocalX;
        ac = idx(p).Col;
        haveX = true;
      }
    } else if (uint64_t{p->LocalX} + p->Width > static_cast<uint64_t>(ax)) {
      ax = int64_t{p->LocalX} + p->Width;
      ac = idx(p).ColEnd;
      haveX = true;
    }
    if (!haveY || p->LocalY < static_cast<uint64_t>(ty)) {
      ty = p->LocalY;
      tr = idx(p).Row;
      haveY = true;
    }
  }

  EM_Phrase* P = first;
  EM_GridRect& pe = idx(P);
  const int32_t cP = cellCount(P);
  // The column span w is saved first, so the line keeps its width when its column changes.
  if (marked(P)) {
    // 2. The first line keeps its row and takes its column from the anchor.
    const int32_t w = pe.ColEnd - pe.Col;
    if (!right) {
      pe.Col = std::max(cx.blankRule(P, ax, ac), 0);
      pe.ColEnd = pe.Col + w;
    } else {
      pe.ColEnd = cx.rightColEnd(P, ax, ac);
      pe.Col = pe.ColEnd - w;
    }
  } else {
    // 3. A first line not yet placed.
    if (haveY || tr < 32767 || ty < 32767)
      pe.Row = trunc32(static_cast<float>(sx(P->LocalY) - ty) / cx.rp + 0.5f + static_cast<float>(tr));
    else
      pe.Row = trunc32(static_cast<float>(P->LocalY) / rh + 0.5f);
    pe.RowEnd = pe.Row;
    if (!right) {
      if (haveX || ac < 32767 || ax < 32767) {
        // A line whose left edge is within its own height of the anchor snaps to the anchor
        // column; one further away gets a column by distance.
        if (sx(P->Height) < std::llabs(sx(P->LocalX) - ax)) pe.Col = cx.blankRule(P, ax, ac);
        else pe.Col = ac;
        pe.Col = std::max(pe.Col, 0);
        // A line that lands left of the anchor becomes the new anchor, so ac remains the leftmost
        // column for the lines that follow.
        if (pe.Col < ac) {
          ax = P->LocalX;
          ac = pe.Col;
        }
      } else {
        pe.Col = trunc32(static_cast<float>(P->LocalX) / cw + 0.5f);
      }
      pe.ColEnd = pe.Col + std::max(cP, 1) - 1;
    } else {
      const int64_t pr = sx(P->LocalX) + sx(P->Width);
      pe.ColEnd = sx(P->Height) >= std::llabs(pr - ax) ? ac : cx.rightColEnd(P, ax, ac);
      if (pe.ColEnd > ac) {
        ax = pr;
        ac = pe.ColEnd;
      }
      pe.Col = pe.ColEnd - std::max(cP, 1) + 1;
      if (pe.Col < 0) {
        pe.Col = 0;
        pe.ColEnd = cP;
      }
    }
    P->Reserve._2 = 1;
  }
  // 4.
  blockIndex[k] = pe;

  // 5. Later lines not placed yet follow the line before them.
  for (EM_Phrase *q = P, *p = P->Next; p; q = p, p = p->Next) {
    // A phrase that already has a place keeps it, but still serves as q for the phrase after it.
    if (marked(p)) continue;
    EM_GridRect& e = idx(p);
    const EM_GridRect& qe = idx(q);
    const int32_t c = cellCount(p);
    if (p->IndentL == -1) {
      e.Row = qe.Row;
      e.Col = qe.ColEnd + 1;
    } else {
      e.Row = qe.Row + 1;
      if (!right) {
        e.Col = std::max(cx.blankRule(p, originX, ac), 0);
      } else {
        e.ColEnd = cx.rightColEnd(p, ax, ac);
        e.Col = e.ColEnd - c + 1;
        if (e.Col < 0) {
          e.Col = 0;
          e.ColEnd = std::max(c, 1) - 1;
        }
      }
    }
    e.RowEnd = e.Row;
    if (right && e.ColEnd > ac) {
      ax = sx(p->LocalX) + sx(p->Width);
      ac = e.ColEnd;
    }
    // A right-aligned line that starts afresh already has its end column from rightColEnd. In the
    // other cases the end follows from the start column.
    if (!right || p->IndentL == -1) {
      e.ColEnd = e.Col + std::max(c, 1) - 1;
      if (e.Col < ac) {
        ax = p->LocalX;
        ac = e.Col;
      }
    }
    p->Reserve._2 = 1;
  }

  // 6. Final pass in reading order.
  EM_Phrase* Q = nullptr;
  bool chained = false;
  for (;;) {
    EM_Phrase* p = nullptr;
    bool close = true;
    if (chained) {
      p = Q->Next;
      if (!p) break;
    } else {
      for (EM_Phrase* m = first; m; m = m->Next) {
        if (!marked(m)) continue;
        // A later phrase must be higher by more than a third of its own height to go first;
        // otherwise list order decides. Against a top of 100, a phrase of height 18 at 95 gives
        // 101 and loses, while one at 90 gives 96 and wins.
        if (!p || int64_t{m->LocalY} + m->Height / 3 < int64_t{p->LocalY}) p = m;
      }
      if (!p) break;
      if (p->IndentL != -1 && Q) {
        // If the middle of p lies above that of Q, this unsigned distance wraps and normally
        // counts as not close. The signed distance further down is then negative and is raised to
        // one row, so p still goes below Q.
        const uint32_t d = (p->LocalY + p->Height / 2) - (Q->LocalY + Q->Height / 2);
        close = d < p->Height + Q->Height;
      }
    }
    EM_GridRect& e = idx(p);
    if (Q) {
      const EM_GridRect& qe = idx(Q);
      const int32_t w = e.ColEnd - e.Col;
      if (p->IndentL == -1) {
        e.Col = qe.ColEnd + 1;
        e.RowEnd = qe.RowEnd;
        e.ColEnd = e.Col + w;
      } else {
        if (close) {
          e.RowEnd = qe.RowEnd + 1;
        } else {
          const int64_t d = (sx(p->LocalY) + p->Height / 2) - (sx(Q->LocalY) + Q->Height / 2);
          // With rh 16 the pitch is 24, so middles 60 apart are two rows apart.
          int32_t n = trunc32(static_cast<float>(d) / cx.rp);
          if (n < 1) n = 1;
          e.RowEnd = qe.RowEnd + n;
        }
        if (!right) {
          const EM_Char* v = nullptr;
          const int32_t blanks = leadingBlanks(p, &v);
          // With alignment 0, a left edge less than two cells from the anchor snaps to the anchor
          // column, which evens out small differences between lines.
          if (alignment == 0 && std::llabs(sx(p->LocalX) - ax) < static_cast<int64_t>(2.0f * cw)) {
            e.Col = ac;
          } else if (blanks > 0 && v) {
            // The first visible character lands on the anchor column, with the blanks in front of
            // it, unless there are fewer than that many columns to the left.
            e.Col = std::max(ac - blanks, 0);
            cx.moveLeftEdge(p, v, blanks);
          } else {
            e.Col = std::max(cx.blankRule(p, ax, ac), 0);
          }
          e.ColEnd = e.Col + w;
        } else {
          e.ColEnd = cx.rightColEnd(p, ax, ac);
          e.Col = e.ColEnd - w;
          if (e.Col < 0) {
            e.Col = 0;
            e.ColEnd = w;
          }
        }
      }
      e.Row = e.RowEnd;
    }
    // The unit's rectangle began as that of its first line and can only grow here, so it ends up
    // covering both that and the settled lines.
    EM_GridRect& be = blockIndex[k];
    be.Row = std::min(be.Row, e.Row);
    be.RowEnd = std::max(be.RowEnd, e.RowEnd);
    be.Col = std::min(be.Col, e.Col);
    be.ColEnd = std::max(be.ColEnd, e.ColEnd);
    // Clearing the mark takes the phrase out of the search above; without it the same phrase would
    // be found again and again.
    p->Reserve._2 = 0;
    Q = p;
    // An IndentR of -1 says that the next phrase in the list continues this one, so it is taken
    // next without a search by height.
    chained = p->IndentR == -1;
  }
  return cx.moved;
}

// Evens out the left edges near the margin. With cw 12 and phrases at 100, 106, 130 and 200, those
// up to 136 are averaged to 112, and those between 88 and 136 move there, while 200 stays.
// Continuation phrases (IndentL -1) count for the leftmost edge but are neither averaged nor
// moved. Widths do not change, so right edges shift along.
void EM_TEXT_AdjustPhraseX1(EM_Phrase* first, float cw) {
  uint32_t m = 65535;
  for (const EM_Phrase* p = first; p; p = p->Next) m = std::min(m, p->LocalX);
  int64_t sum = 0, n = 0;
  for (const EM_Phrase* p = first; p; p = p->Next) {
    if (p->IndentL != -1 && static_cast<float>(p->LocalX) <= static_cast<float>(m) + 3.0f * cw) {
      sum += p->LocalX;
      ++n;
    }
  }
  // An empty list, or one with no line start near the margin, is left as it is, which also avoids
  // dividing by zero.
  if (n == 0) return;
  const int64_t a = sum / n;
  for (EM_Phrase* p = first; p; p = p->Next) {
    const float x = static_cast<float>(p->LocalX);
    if (p->IndentL != -1 && x >= static_cast<float>(a) - 2.0f * cw && x <= static_cast<float>(a) + 2.0f * cw)
      p->LocalX = static_cast<uint32_t>(a);
  }
}

void EM_TEXT_AdjustPhraseX(EM_Layout* page, float cw) {
  forEachPhraseList(page, [&](EM_Phrase*& first, uint32_t dir) {
    if (dir == 0) EM_TEXT_AdjustPhraseX1(first, cw);
  });
}

}  // extern "C"
