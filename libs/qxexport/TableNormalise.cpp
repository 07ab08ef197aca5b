// Table normalisation: the grid of rows and columns derived from the cell
// rectangles, spans, covered and missing cells, and row order.
#include "libs/qxexport/Lists.h"
#include "libs/qxexport/Normalise.h"
#include "libs/qxexport/qxExport.h"

#include <array>
#include <cstdlib>
#include <vector>

using namespace qxexport;

namespace {

// Turns the cell rectangles of a table into a numbered grid, with cells for covered and empty
// positions, and sorts the cell list by row and column. Column and row borders are gathered in two
// ascending lists whose free slots hold kEmpty. Cells refer to borders by 1-based number, so
// numbering has to wait until every edge is recorded.
constexpr int16_t kEmpty = -1;

struct Borders {
  std::array<int16_t, kBorderListSize> at;
  int count = 0;  // recomputed after each recording
  Borders() { at.fill(kEmpty); }
  // Records `value` and answers the border it snapped to (its value).
  int16_t snap(int16_t value) {
    // The stored border wins over the value passed in: with 100 recorded, snap(102) returns 100.
    const int32_t n = EM_RecordBorder(value, at.data(), kBorderListSize, kEmpty);
    return n >= 1 ? at[static_cast<size_t>(n - 1)] : value;
  }
  // Also records a value that has no border nearby, which would renumber the borders after it.
  // Look up only edges that were snapped before.
  int32_t number(int16_t value) { return EM_RecordBorder(value, at.data(), kBorderListSize, kEmpty); }
  int used() const {
    int n = 0;
    while (n < kBorderListSize && at[static_cast<size_t>(n)] != kEmpty) ++n;
    return n;
  }
  // Border `n` (1-based); 0 outside the list.
  int16_t value(int n) const {
    return (n >= 1 && n <= kBorderListSize && at[static_cast<size_t>(n - 1)] != kEmpty) ? at[static_cast<size_t>(n - 1)]
                                                                                        : 0;
  }
};

EM_Cell* normalisedCellAt(EM_BlockItem* table, uint16_t row, uint16_t col) {
  for (EM_Cell* c = table->Table.FirstCell; c; c = c->Next)
    if (c->RowIndex == row && c->ColIndex == col) return c;
  return nullptr;
}

// Gives `cell` the box of its own grid position.
void gridBox(EM_Cell* cell, const Borders& cols, const Borders& rows) {
  // Needs a position inside the grid: the far edge is border index + 1, and value() gives 0 for a
  // border that does not exist.
  const int16_t left = cols.value(cell->ColIndex), top = rows.value(cell->RowIndex);
  cell->Left = static_cast<uint16_t>(left);
  cell->Top = static_cast<uint16_t>(top);
  cell->Width = static_cast<uint16_t>(cols.value(cell->ColIndex + 1) - left);
  cell->Height = static_cast<uint16_t>(rows.value(cell->RowIndex + 1) - top);
}

}  // namespace

extern "C" {

// Returns the 1-based number of the border matching `value`, adding one if none lies in the
// window. The list stays ascending because a new border goes before the first one above the
// window, or into the first free slot.
int32_t EM_RecordBorderDelta(int16_t value, int16_t* borders, int32_t entries, int16_t empty, int32_t below,
                             int32_t above) {
  if (!borders || entries <= 0) return 0;
  const int32_t lo = value - below, hi = value + above;
  auto inWindow = [&](int16_t v) { return v >= lo && v <= hi; };
  int32_t nearest = 0;  // for a full list: the closest border
  for (int32_t i = 0; i < entries; ++i) {
    const int16_t e = borders[i];
    if (e == empty) {
      borders[i] = value;
      return i + 1;
    }
    // Updated before the insertion test, so a full list can also answer with the border just above
    // the value.
    if (!nearest || std::abs(e - value) < std::abs(borders[nearest - 1] - value)) nearest = i + 1;
    if (e > hi) {
      // Insert here when there is a free slot to shift into.
      int32_t freeSlot = i + 1;
      while (freeSlot < entries && borders[freeSlot] != empty) ++freeSlot;
      if (freeSlot >= entries) return nearest;
      // Shifts from the top down so that no border is overwritten before it is copied.
      for (int32_t k = freeSlot; k > i; --k) borders[k] = borders[k - 1];
      borders[i] = value;
      return i + 1;
    }
    if (inWindow(e)) {
      const bool last = i + 1 >= entries || borders[i + 1] == empty;
      // A following border that is as near or nearer takes the match. With 100 and 105 recorded,
      // 103 passes over 100 (distance 3) and returns 2 for 105 (distance 2).
      if (last || !inWindow(borders[i + 1]) || std::abs(borders[i + 1] - value) > std::abs(e - value)) return i + 1;
    }
  }
  // The list is full and the value lies past its last border.
  return nearest;
}

// Edges up to 3 units apart share a border: with only 100 recorded, 103 returns 1 while 104
// becomes border 2.
int32_t EM_RecordBorder(int16_t value, int16_t* borders, int32_t entries, int16_t empty) {
  return EM_RecordBorderDelta(value, borders, entries, empty, 3, 3);
}

void EM_FixTableIndex(EM_BlockItem* table) {
  qxexport::listsEdited();
  if (!table || table->Type != EM_BLOCK_TABLE || !table->Table.FirstCell) return;
  Borders cols, rows;
  for (EM_Cell* c = table->Table.FirstCell; c; c = c->Next) {
    // Both far edges are taken before Left and Top are snapped; afterwards the old width would be
    // added to a moved origin.
    const auto right = static_cast<int16_t>(c->Left + c->Width);
    const auto bottom = static_cast<int16_t>(c->Top + c->Height);
    const int16_t left = cols.snap(static_cast<int16_t>(c->Left));
    const int16_t top = rows.snap(static_cast<int16_t>(c->Top));
    c->Left = static_cast<uint16_t>(left);
    c->Top = static_cast<uint16_t>(top);
    c->Width = static_cast<uint16_t>(cols.snap(right) - left);
    c->Height = static_cast<uint16_t>(rows.snap(bottom) - top);
    // Width is unsigned, so a right border left of the left one wraps (-10 becomes 65526) and is
    // caught here too. Width 1 snaps back to the left border below, giving ColSpan 0, which is
    // handled as one column.
    if (c->Width > 5001) c->Width = 1;
  }
  const int nCols = cols.used(), nRows = rows.used();
  table->LocalX = static_cast<uint32_t>(cols.value(1));
  table->LocalY = static_cast<uint32_t>(rows.value(1));
  // Borders enclose the columns, so three borders make two columns.
  table->Table.ColCount = static_cast<uint16_t>(nCols - 1);
  table->Table.RowCount = static_cast<uint16_t>(nRows - 1);
  const int width = cols.value(nCols) - cols.value(1);
  table->Width = static_cast<uint32_t>(width < 0 ? 1 : width);
  table->Height = static_cast<uint32_t>(rows.value(nRows) - rows.value(1));

  // Numbering needs its own pass, since a later cell may have inserted a border before those of
  // earlier cells. A cell from border 1 to border 3 gets span 2.
  for (EM_Cell* c = table->Table.FirstCell; c; c = c->Next) {
    const int32_t col = cols.number(static_cast<int16_t>(c->Left));
    const int32_t row = rows.number(static_cast<int16_t>(c->Top));
    c->ColIndex = static_cast<uint16_t>(col);
    c->ColSpan = static_cast<int16_t>(cols.number(static_cast<int16_t>(c->Left + c->Width)) - col);
    c->RowIndex = static_cast<uint16_t>(row);
    c->RowSpan = static_cast<int16_t>(rows.number(static_cast<int16_t>(c->Top + c->Height)) - row);
  }

  // Positions covered by a spanning cell get marked cells of their own.
  for (EM_Cell* c = table->Table.FirstCell; c; c = c->Next) {
    const int16_t rowSpan = c->RowSpan, colSpan = c->ColSpan;
    if (rowSpan < 2 && colSpan < 2) continue;
    for (int r = 0; r < std::max<int>(rowSpan, 1); ++r) {
      for (int k = 0; k < std::max<int>(colSpan, 1); ++k) {
        // The spanning cell itself keeps its plain spans and its full box.
        if (r == 0 && k == 0) continue;
        const auto row = static_cast<uint16_t>(c->RowIndex + r);
        const auto col = static_cast<uint16_t>(c->ColIndex + k);
        EM_Cell* covered = normalisedCellAt(table, row, col);
        if (!covered) {
          covered = EM_NewCell();
          if (!covered) continue;
          covered->RowIndex = row;
          covered->ColIndex = col;
          if (EM_AddCellToTable(table, covered) != EM_OK) {
            // A cell that could not be added is still owned here; its position stays unfilled for
            // now.
            EM_DeleteCell(covered);
            continue;
          }
        }
        // Packs the total span and the offset within it: row 1 of a span of 3 gives 0xF301. As
        // int16_t this is negative, so the test for spans below 2 holds for a marked axis when
        // this loop meets the cell.
        if (rowSpan > 1) covered->RowSpan = static_cast<int16_t>(0xF000 | (rowSpan * 256 + r));
        if (colSpan > 1) covered->ColSpan = static_cast<int16_t>(0xF000 | (colSpan * 256 + k));
        gridBox(covered, cols, rows);
      }
    }
  }

  // Holes get empty cells without borders.
  for (uint16_t col = 1; col <= table->Table.ColCount; ++col) {
    for (uint16_t row = 1; row <= table->Table.RowCount; ++row) {
      // Runs after the covered positions are filled, otherwise they would be taken for holes.
      if (normalisedCellAt(table, row, col)) continue;
      EM_Cell* cell = EM_NewCell();
      if (!cell) continue;
      cell->RowIndex = row;
      cell->ColIndex = col;
      cell->BordFlag = 0;
      gridBox(cell, cols, rows);
      if (EM_AddCellToTable(table, cell) != EM_OK) EM_DeleteCell(cell);
    }
  }
}

// Selection sort on an array of cell pointers, by row and then column, after which the list is
// relinked. The cells themselves stay where they are in memory.
void EM_SortTableCell(EM_BlockItem* table) {
  qxexport::listsEdited();
  if (!table || table->Type != EM_BLOCK_TABLE) return;
  std::vector<EM_Cell*> cells;
  for (EM_Cell* c = table->Table.FirstCell; c; c = c->Next) cells.push_back(c);
  if (cells.size() < 2) return;
  for (size_t i = 0; i < cells.size(); ++i) {
    size_t choice = i;
    for (size_t j = i + 1; j < cells.size(); ++j) {
      const EM_Cell* a = cells[j];
      const EM_Cell* b = cells[choice];
      if (a->RowIndex < b->RowIndex || (a->RowIndex == b->RowIndex && a->ColIndex < b->ColIndex)) choice = j;
    }
    std::swap(cells[i], cells[choice]);
    // Counts are only ever raised, to take in cells that lie beyond the recorded grid.
    if (cells[i]->RowIndex > table->Table.RowCount) table->Table.RowCount = cells[i]->RowIndex;
    if (cells[i]->ColIndex > table->Table.ColCount) table->Table.ColCount = cells[i]->ColIndex;
  }
  // Clearing the head first gives the last cell a null Next; prepending from the back then leaves
  // the smallest position at the front.
  table->Table.FirstCell = nullptr;
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    (*it)->Next = table->Table.FirstCell;
    table->Table.FirstCell = *it;
  }
}

}  // extern "C"
