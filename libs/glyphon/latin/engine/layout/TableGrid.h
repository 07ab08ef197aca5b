// Ruled tables of the Latin engine: the rule lines built from a block's rule
// components, the grid of cells laid between crossing rules, and the table
// blocks made from the closed cells. One table analysis at a time.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <vector>

// One continuous piece of a rule line (working frame).
struct OCN_RULE_PIECE {
    int16_t left, top, right, bottom;
    uint16_t taken; // 0 free, 1 taken into a crossing group
};

// One rule line. Lines are numbered from 1; entry 0 of each array is empty.
struct OCN_NODE_HEAD {
    OCN_CPNT* cpnt_list = nullptr; // the rule components, chained by next and link
    int16_t deskew_pos = 0;        // across the line, working frame
    int16_t pos = 0;               // the same in the page frame
    int16_t extent[4] = {32767, 32767, 0, 0}; // left, top, right, bottom
    int32_t length = 0;
    uint16_t flag = 0; // 0 plain, 1 crosses, 2 grid border, 5 merged into the previous line
    std::vector<OCN_RULE_PIECE> piece_list; // front first
};

// Border bits of a grid cell, set while that border is not drawn.
enum : uint8_t { OCN_MISS_TOP = 8, OCN_MISS_LEFT = 4, OCN_MISS_BOTTOM = 2, OCN_MISS_RIGHT = 1, OCN_MISS_ALL = 15 };

struct OCN_GRID_CELL {
    OCN_RECT box;        // page frame
    OCN_RECT deskew_box; // working frame
    uint16_t irregular;  // 1 when a vertical merge joined a cell of another width
    uint16_t region;     // crossing group that made the cell, from 1
    uint8_t missing;     // OCN_MISS_* bits; 0 closed
};

// Grid rows, each left to right; groups are separated by an empty row.
using OcnGridRows = std::vector<std::vector<OCN_GRID_CELL>>;

extern "C" {
// Components, rule lines, tables and the text around them of the whole
// image: 1; -1 or -2 when the component extraction failed (block unchanged).
int AnalysisTable(OCN_IMAGE* image, OCN_BLOCK* block);
// The rule-line and grid pipeline over the block's rule lists: 1 when it
// ran (table or not); -1 when memory ran out (no table made, the rule
// components freed all the same).
int ObtainTableSblk(OCN_BLOCK* block);
// Moves the components behind head that touch sblk into lines and
// characters of it; 1.
int find_sblk_cpnt(OCN_SUBBLOCK* sblk, OCN_CPNT* head, int dx, int dy);
// One merging pass over the lines after head; 1.
int MergeLineNearBy(OCN_LINE* head, int dx, int dy);
}

namespace ocn {
// Table blocks from the closed cells of grid rows 0 .. rows - 2, inserted
// after block: 1 when one was made, -2 none, -1 when the pools ran out
// (nothing inserted, nothing kept).
int ocn_get_table_sblk(OCN_BLOCK* block, OcnGridRows& grid, int rows);
// Chains the closed cells of the first region in grid order as sub-blocks
// after anchor, setting the two unions (page frame, working frame): 1, 0
// when no closed cell is left, -1 when a sub-block cannot be had (the
// chain freed).
int find_sblk(OCN_SUBBLOCK* anchor, OcnGridRows& grid, int rows, OCN_RECT& box, OCN_RECT& deskew);
} // namespace ocn
