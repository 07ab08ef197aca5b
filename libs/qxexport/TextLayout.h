// The character grid of the plain-text writer: the horizontal text units of a
// page (text blocks and table cells), their page rectangles and the index
// arrays that give every phrase and every unit its grid rectangle.
#pragma once

#include "libs/qxexport/qxExportText.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace qxexport::text {

// Conversion toward zero that saturates instead of overflowing.
inline int32_t trunc32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// A text block or a table cell whose text runs horizontally (TextDir 0) and
// that has at least one phrase.
struct Unit {
  EM_BlockItem* block = nullptr;  // the text block, or the table holding the cell
  EM_Cell* cell = nullptr;        // the cell, or nullptr for a text block

  EM_Phrase* firstPhrase() const { return cell ? cell->FirstPhrase : block->Text.FirstPhrase; }
  // Page rectangle. Text blocks hold signed 32-bit values, cells unsigned 16-bit.
  int64_t left() const { return cell ? int64_t{cell->Left} : int64_t{static_cast<int32_t>(block->LocalX)}; }
  int64_t top() const { return cell ? int64_t{cell->Top} : int64_t{static_cast<int32_t>(block->LocalY)}; }
  int64_t width() const { return cell ? int64_t{cell->Width} : int64_t{static_cast<int32_t>(block->Width)}; }
  int64_t height() const { return cell ? int64_t{cell->Height} : int64_t{static_cast<int32_t>(block->Height)}; }
  int64_t right() const { return left() + width(); }
  int64_t bottom() const { return top() + height(); }
  uint32_t alignment() const { return cell ? cell->AlignX : block->Text.FontAdjust; }
};

// The units of the page whose first block is `firstBlock`, in page order.
std::vector<Unit> unitsOf(EM_BlockItem* firstBlock);

// The number of grid columns a phrase's characters take.
int32_t cellCount(const EM_Phrase* p);

// Grid metrics and indexes of one page, made by preparePage.
struct PageGrid {
  float cw = 0, rh = 0;
  int32_t cols = 0, rows = 0;  // estimated grid size (placement scores)
  std::vector<Unit> units;
  std::vector<EM_Phrase*> phrases;  // page order; phrase i has Reserve._1 == i
  std::vector<EM_GridRect> blockIndex, phraseIndex;
};

enum class Prepared { NoGrid, Grid, NoMemory };

// Moves the page to the origin of its horizontal text, estimates the grid
// cell, fills indents, alignment and cell rectangles, and allocates the
// indexes.
Prepared preparePage(EM_Layout* page, PageGrid& grid);

// Places every phrase on its row and column in reading order.
void placePhrases(PageGrid& grid);

// Lines up the lines of each unit and recomputes the extent of a unit whose
// left edge moved.
void constructUnits(PageGrid& grid, int32_t format);

}  // namespace qxexport::text
