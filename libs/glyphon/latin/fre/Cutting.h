// Cutting touching characters: what the cut-point scan, the cut-path
// decision, the window and piece loading and the new cut share. A wide
// component is looked at through windows of at most 64 columns; the scan
// proposes cut points, the decision chooses the cuts (the path) that pieces
// are loaded between, and the re-cut picks another candidate when a piece is
// rejected.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/fre/FreState.h"

#include <cstdint>

namespace fre::cut {

enum {
    kWindowCols = 64,  // columns of one window
    kMaxPoints = 29,   // cut points of one window (numbered 1..29)
    kMaxPath = 20,     // chosen cuts of one window (positions 1..20)
    kMaxLabels = 19,   // strokes of one window
    kMaxColRuns = 7,   // vertical runs kept for one column
    kMaxPasses = 200,  // passes of the piece loop
    kMaxPieces = 20,   // pieces stored for one component
    kMaxErased = 6,    // small marks erased in one window
};

// Point flags.
enum : uint8_t { kFlagFree = 0, kFlagChosen = 1, kFlagPair = 3, kFlagDead = 100 };

// A vertical black run of a window column: rows start..end, the stroke it
// belongs to and the previous column's run it touched last.
struct ColRun {
    int16_t start, end;
    uint8_t label, link;
};

struct FRE_RUN_TABLE {
    // Runs 1..7 of each column; slot 0 and slots past a column's count stay
    // zero, so a rule reading one reads zero rows.
    ColRun runs[kWindowCols][kMaxColRuns + 1];
    uint8_t count[kWindowCols];
    // the previous column as a working list (1..count)
    ColRun prev[kMaxColRuns + 1];
    uint8_t prev_matched[kMaxColRuns + 1];
    uint8_t prev_count;
    // scan scalars
    uint8_t cur_run, prev_run;
    uint8_t matches;
    int16_t top_steady, bottom_steady;
    int16_t last_tall, last_single_tall;
    uint8_t label_counter;
    int16_t label_first[kMaxLabels + 2];
    int16_t label_created[kMaxLabels + 2];
    uint8_t see_in_run;
    int16_t see_in_row;
    uint8_t see_in_active, see_in_passed;

    // Run i of column c; any index outside the table reads as no run.
    const ColRun& at(int c, int i) const;
    int n(int c) const { return c >= 0 && c < kWindowCols ? count[c] : 0; }
};

struct FRE_CUT_POINT {
    uint8_t type;
    int16_t column, top, bottom, kind;
    uint8_t runs, run_index;
    int16_t top_steady, last_tall, next_tall;
    uint8_t next_tall_set;
    int16_t last_single_tall, next_single_tall;
    uint8_t next_single_tall_set;
    uint8_t see_in_run;
};

// What a window move keeps of the previous window.
struct SavedWindow {
    int16_t start, width;
    int16_t path_count, path[kMaxPath + 1];
    int16_t point_count;
    FRE_CUT_POINT points[kMaxPoints + 1];
    uint8_t flags[kMaxPoints + 1];
    int16_t prev_path_pos, left_col, right_col, left_point;
    int16_t hist_left[2], hist_pos[2];
};

struct FRE_CUT_CONTEXT {
    int16_t point_count;
    FRE_CUT_POINT points[kMaxPoints + 1]; // 0: the window's left edge
    uint8_t flags[kMaxPoints + 1];
    int16_t path_count;
    int16_t path[kMaxPath + 1]; // positions 1..20
    int16_t window_width, window_height;
    uint8_t* window; // window_height rows of window_width bytes (64 allotted per row)

    // piece loading and re-cut
    int16_t path_pos, prev_path_pos, left_point;
    int16_t right_col, left_col;
    int16_t piece_left_x, piece_right_x;
    int16_t window_start, window_want, window_end;
    uint8_t end_added, at_end, restarted;
    int16_t backoff_count, recut_calls;
    uint8_t walk;
    int16_t hist_left[2], hist_pos[2];
    SavedWindow saved;
    uint8_t has_saved;
    int16_t top_offset0, top_offset;
    int16_t image_width, image_height, image_stride, image_bits;
    int16_t part_count, part_left, part_right;
    int16_t window_rows_allotted; // rows the window buffer holds
};

// ---- the scan ----
int cutting(FRE_CHAR_STATE* state, FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt);
int cut_point(FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int kind, int type, int c);
int type_determine(const FRE_RUN_TABLE* rt, const FRE_CUT_CONTEXT* ctx);
int see_in(FRE_CUT_CONTEXT* ctx, int c, FRE_RUN_TABLE* rt, int k, int cur);
int small_point(FRE_CHAR_STATE* state, FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int W, int label);

// ---- the decision ----
int decision(FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt);
int see_2(FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int k);
int cut_path_2(FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int a, int b, int pair, int mode);
int cut_path_3(FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int k, int mode);
// Appends point k to the path: 1, or 0 past 20 cuts.
int append_path(FRE_CUT_CONTEXT* ctx, int k);

// ---- windows, loading and re-cut ----
int FRE_init_cut(const uint8_t* pixels, FRE_CHAR_STATE* state, FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int start,
                 int end);
int FRE_next_cut(FRE_CHAR_STATE* state, FRE_CUT_CONTEXT* ctx, const uint8_t* pixels, FRE_RUN_TABLE* rt,
                 int16_t* done);
int FRE_re_cut(const uint8_t* pixels, FRE_CHAR_STATE* state, FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt,
               int16_t* done, int16_t* backoff);
int first_load(FRE_CHAR_STATE* state, FRE_CUT_CONTEXT* ctx);
int later_load(FRE_CHAR_STATE* state, FRE_CUT_CONTEXT* ctx);
int back_cut(FRE_CHAR_STATE* state, FRE_CUT_CONTEXT* ctx);
int cut_all(FRE_CHAR_STATE* state, FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int16_t* done, int k, int mode);

// ---- pieces ----
// A piece record has the layout of a character record.
using FRE_PIECE = OCN_CHAR;

int FRE_newcut_combine(int* count, FRE_PIECE* pieces, FRE_PIECE* current);
int FRE_newcut_chk(FRE_CHAR_STATE* state, const FRE_CUT_CONTEXT* ctx, FRE_PIECE* pieces, int count,
                   FRE_PIECE* current, uint8_t* request);
int FRE_cut_ligature_check(FRE_CHAR_STATE* state, const FRE_CUT_CONTEXT* ctx, FRE_PIECE* prev, FRE_PIECE* cur);
int FRE_average_cut(OCN_CHAR_IMAGE* image, OCN_CHAR* record, FRE_CHAR_STATE* state, const int16_t* metrics,
                    int line_top);
int FRE_smart_cut_susp_check(FRE_CHAR_STATE* state, FRE_PIECE* prev, FRE_PIECE* cur, uint8_t* request);

// Height class of a letter (4 tall or descending, 3 x-height; 0 none) and
// whether it may take part in a touching pair that needs a height test;
// an accented letter takes its base letter's entries.
int fre_ascii_class(uint16_t code);
int fre_com_class(uint16_t code);

} // namespace fre::cut
