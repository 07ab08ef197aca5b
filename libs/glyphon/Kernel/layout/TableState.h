// Ruled tables: the ruling-line groups and cell rows that one table analysis
// keeps between finding a table (is_table_exist) and turning its cells into
// sub-blocks (get_table_sblk). One analysis at a time.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

// One ruling line (a group of line components).
typedef struct OCR_NODE_HEAD {
    seg_component* cpnt_chain; // through list_next, next kept equal
    int16_t position;          // across the line, working coordinates
    int16_t page_position;     // the same, page coordinates
    int32_t left, top, right, bottom;
    int16_t length;
    int16_t line_type; // 0 straight, 1 or 2 sloped
    int16_t state;     // 0 candidate, 1 valid, 2 cell border, 5 merged away
    TAB_SPAN* spans;
} OCR_NODE_HEAD;

// Where one cell sub-block of a table lies: its rectangles, its number over
// the whole list and its row and column, all from 1.
typedef struct TAB_LOCATION {
    OCR_COORDINATE ori_coord;
    OCR_COORDINATE coord;
    int32_t index;
    int32_t row;
    int32_t column;
    int32_t table;
    struct TAB_LOCATION* next;
} TAB_LOCATION;

enum { TAB_GROUPS = 200, TAB_MAX_GROUP = 199, TAB_ROW_STEP = 200 };

extern OCR_NODE_HEAD* h_node_head;
extern OCR_NODE_HEAD* v_node_head;
extern TAB_CELL** lp_sblk_head;
extern int GRID_TABLE;
extern int tab_row_heads; // row heads held by lp_sblk_head

// Frees the group arrays and the row heads (their contents already given back).
void tab_release_arrays();

extern "C" {
int is_table_exist(OCR_BLOCK* block, int* hcount, int* vcount, int* rows, int* cols, int find_grid);
int get_table_sblk(OCR_BLOCK* block, int hcount, int vcount, int rows, int cols);
int seg_sort_lines(char dir, seg_component** list);
int find_table_line_comp(OCR_BLOCK* block, int* hcount, int* vcount);
int sort_table_line(char dir, int index);
int final_table_line(char dir, int index);
int find_position(char dir, int hcount, int vcount, int min_len, int tol);
int node_connected(const OCR_NODE_HEAD* groups, int i, int j, int dir);
int node_difference(int a1, int a2, int b1, int b2);
int rect_overlap(int a1, int a2, int b1, int b2, int tol);
int sblk_overlap(int a1, int a2, int b1, int b2, int tol);
int overlay(int a1, int a2, int b1, int b2);

int find_grid_sblk(OCR_BLOCK* block, int hcount, int vcount, int* rows, int* cols);
int get_valid_node(int* hsel, int* vsel, int* hn, int* vn, int hcount, int vcount, int tol, int all_cells);
int merge_table(int hn, int vn, int row_base, int col_base);

TAB_CELL* find_sblk(OCR_SUBBLOCK* head, int rows, int cols, int mode);
int complete_in_table_sblk(seg_component* cpnt, OCR_BLOCK* block, int state);
int part_in_table_sblk(seg_component* cpnt, OCR_BLOCK* block);
int free_table_line_cpnt(OCR_BLOCK* block, int hcount, int vcount, int rows, int cols, int absorb);
int process_q(OCR_BLOCK* block, seg_component* cpnt);
int get_tab_line_type(int dir, const seg_component* first);
int absort_cpnt_near_tab_line(OCR_BLOCK* block, OCR_NODE_HEAD* group, char dir);
// Records of the cell sub-blocks after head, freed with OCR_free by the caller.
TAB_LOCATION* get_tab_location_record(OCR_SUBBLOCK* head, int table);
// Table blocks (type 8) to the front, each kind keeping its order.
int swap_tab_block_to_block_head(OCR_BLOCK** list);
int is_table_rectangle(OCR_BLOCK* block);
}
