// The primary features of a character: the shape key and side profiles, and
// the loops, bays, kern regions and black parts they are computed from.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- shape key and side profiles ----
int FRE_coll_right(FRE_CHAR_STATE* state, int16_t* right_value);
int FRE_left_key(FRE_CHAR_STATE* state, int16_t* left_value);
int FRE_right_key(FRE_CHAR_STATE* state, int16_t* right_value);
int FRE_center_key(FRE_CHAR_STATE* state, int16_t* center_value);
int16_t FRE_cal_key(FRE_CHAR_STATE* state, int left, int right, int center);
int FRE_total_key(FRE_CHAR_STATE* state);
void FRE_reset_left_feature(FRE_CHAR_STATE* state);
void FRE_reset_right_feature(FRE_CHAR_STATE* state);
int FRE_fill_vertical_gap(FRE_CHAR_STATE* state, int from_row, int to_row);

// ---- loops, bays and black parts ----
int FRE_coll_center(FRE_CHAR_STATE* state, int16_t* center_value);
int FRE_loop_bay_detect(int row, int run, int region, FRE_CHAR_STATE* state);
int overlap(const FRE_GAP_ROW* gap_table, int row_a, int run_a, int row_b, int run_b);
int gravity_center(const FRE_GAP_ROW* gap_table, int row, int region, int16_t* left, int16_t* right);
int FRE_single_bay(FRE_CHAR_STATE* state, int row, int run, int direction);
int FRE_subbay_detect(FRE_CHAR_STATE* state, int row, int run_a, int run_b, int direction);
int FRE_next_overlap(FRE_CHAR_STATE* state, int* found, int* out_row, int* out_run, int row, int run,
                     int direction, int left_side);
int FRE_patch_gap_tab(FRE_CHAR_STATE* state, int row_a, int col_a, int row_b, int col_b);
int FRE_find_cc(FRE_CHAR_STATE* state, FRE_GAP_ROW* black_runs, int row, int run, int part);
void FRE_gap_tab_convert(const FRE_GAP_ROW* white_runs, FRE_GAP_ROW* black_runs, int rows);
void FRE_reset_center_feature(FRE_CHAR_STATE* state);
void FRE_reset_other_feature(FRE_CHAR_STATE* state);

#ifdef __cplusplus
}

namespace fre {
// Row terms over the gap table: the left margin (W for a blank row), the
// rightmost black column and the right margin.
int LeftmostBk(const FRE_CHAR_STATE* state, int row);
int RightmostBk(const FRE_CHAR_STATE* state, int row);
int RightmostWtLen(const FRE_CHAR_STATE* state, int row);
} // namespace fre
#endif
