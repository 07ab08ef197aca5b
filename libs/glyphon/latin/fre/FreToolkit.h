// The verifier toolkit: row and column measures over the character state.
// Rows and columns outside the character are clipped or refused as each
// routine says; outputs a failed search leaves are given per routine.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- row and column measures ----
int16_t black_width(const FRE_GAP_ROW* gap_table, int from, int to);
int16_t FRE_side_w_sum(const FRE_GAP_ROW* gap_table, int from, int to);
void FRE_left_right_w(const FRE_CHAR_STATE* state, int16_t* out1, int16_t* out2, int from, int to, int mode);
void FRE_row_width(const FRE_GAP_ROW* gap_table, int16_t* first, int16_t* last, int16_t* widest,
                   int16_t* average, int from, int to);
int16_t FRE_right_b(const FRE_CHAR_STATE* state, int from, int to);
void FRE_h_min_w(const FRE_CHAR_STATE* state, int16_t* value, int16_t* row, int from, int to, int side);
void FRE_h_max_w(const FRE_CHAR_STATE* state, int16_t* value, int16_t* row, int from, int to, int side);
int16_t FRE_max_gap_ctr(const FRE_CHAR_STATE* state, int from, int to);
int16_t FRE_v_bar(const FRE_CHAR_STATE* state, int from, int to);
int16_t FRE_h_bar(const FRE_GAP_ROW* gap_table, int16_t* first, int16_t* last, int from, int to);
int16_t FRE_h_thin_bar(const FRE_CHAR_STATE* state, int16_t* first, int16_t* last, int from, int to);
int16_t FRE_h_bar_tall(const FRE_CHAR_STATE* state);
int FRE_v_spc(const FRE_CHAR_STATE* state, int16_t* first, int16_t* last, int from_col, int to_col);
int16_t FRE_RIGHT_MOST_POS(const FRE_CHAR_STATE* state, int from, int to);
// Edge trends of the left margin (out_left 0..3) and the right end (out_right
// 0, -1..-3); answers the number of unchanged left-edge rows.
int FRE_upper_line_detect(FRE_CHAR_STATE* state, int from, int to, int16_t* out_left, int16_t* out_right);

// ---- stroke-line codes and standard positions ----
void FRE_standard_pos(FRE_CHAR_STATE* state);
// Codes of the left (0..7) and right (0..-7) outline over rows first..last.
void FRE_line_detect(FRE_CHAR_STATE* state, int first, int last, int16_t* left_code, int16_t* right_code);

// ---- bar detectors ----
int FRE_bar_locate(const FRE_CHAR_STATE* state, int16_t* first, int16_t* last, int16_t* longest, int from, int to,
                   int direction);
int FRE_big_v_bar(const FRE_CHAR_STATE* state, int16_t* first_col, int16_t* last_col, int from, int to, int start_col);
int FRE_big_h_bar(const FRE_CHAR_STATE* state, int16_t* first, int16_t* last, int16_t* extent, int from, int to);
int FRE_center_bar(const FRE_CHAR_STATE* state, int16_t* first, int16_t* last, int from, int to);
// The two bars of a euro sign in rows from..to and the C-shaped body
// around them (a third bar only when it ends on row to).
int FRE_EURO_SIGN_BAR_DETECT(const FRE_CHAR_STATE* state, int from, int to);

// ---- secondary feature pass ----
void FRE_cap_boot(FRE_CHAR_STATE* state);
void FRE_inner_line_detect(FRE_CHAR_STATE* state, int from, int to, int run);
int16_t FRE_diff_sum(FRE_CHAR_STATE* state, int from, int to, int side);
void FRE_corner_diff_sum(FRE_CHAR_STATE* state);
// openings and wings
void corner(FRE_CHAR_STATE* state);
int16_t eight_prone(FRE_CHAR_STATE* state);
int16_t six_prone(FRE_CHAR_STATE* state);
int16_t two_prone(FRE_CHAR_STATE* state);
int16_t four_prone(FRE_CHAR_STATE* state);
int noise_detect(FRE_CHAR_STATE* state, const int16_t* jumps, int step);
void wing_detect(FRE_CHAR_STATE* state, int16_t* top, int16_t* row);
void FRE_single_wing(FRE_CHAR_STATE* state);
void FRE_single_wing_ht(FRE_CHAR_STATE* state);
int FRE_wing_check(FRE_CHAR_STATE* state);

// ---- tail and hook features ----
int FRE_rightdowntail_detect(FRE_CHAR_STATE* state);
// corner 2 upper right, 4 lower right, 6 lower left, 8 upper left
int FRE_sa_hook_detect(FRE_CHAR_STATE* state, int corner);
// Small r against a capital T with a short arm: 1 after writing the result
// (code, candidates[0], flags ORed), 0 without writing anything.
int FRE_r_feature_detect(FRE_CHAR_STATE* state);

// ---- hook, neck and cross probes ----
void FRE_check_big_hook(FRE_CHAR_STATE* state, int16_t* out8, int16_t* out6, int16_t* out2, int16_t* out4);
void FRE_check_small_hook(FRE_CHAR_STATE* state, int16_t* out8, int16_t* out6, int16_t* out2, int16_t* out4);
void FRE_real_neck(FRE_CHAR_STATE* state, int16_t* col_a, int16_t* row_a, int16_t* col_b, int16_t* row_b, int k,
                   int max_runs, int list_sel, int index, int from, int to);
void FRE_top_bottom_neck(FRE_CHAR_STATE* state, int16_t* out_row, int band);
int FRE_right_bottom_hook(FRE_CHAR_STATE* state, int16_t* first, int16_t* end, int16_t* row, int16_t* size, int from,
                          int to);
void FRE_cross(FRE_CHAR_STATE* state, int16_t* out1, int16_t* out2, int16_t* out3, int from, int to);
void FRE_th_cross(FRE_CHAR_STATE* state, int16_t* out1, int16_t* out2, int16_t* out3, int from, int to);
int FRE_cross_detect(FRE_CHAR_STATE* state, int from, int to);
int FRE_r_minorcut_detect(FRE_CHAR_STATE* state);
// Empty corners of the box (the four empty_* fields) and small corners at
// stroke ends (mini_corner[0..3]); both write the state.
void FRE_super_fault(FRE_CHAR_STATE* state);
void FRE_mini_corner(FRE_CHAR_STATE* state);
// Sharp corners at the top right and bottom right; the row arguments are
// not read (the walks start at the character's own end rows).
int FRE_right_up_corner(FRE_CHAR_STATE* state, int first_row, int depth, int start_col);
int FRE_right_bottom_corner(FRE_CHAR_STATE* state, int top_row, int bottom_row, int start_col);

// ---- small inner feet ----
void FRE_small_inner_foot(FRE_CHAR_STATE* state);

// ---- waist and feet ----
// The band's extremes from |start| to stop (upward when start < 0); the four
// row outputs start at -1, the maxima at 0 and the minima at 9999.
void FRE_max_min_w(FRE_CHAR_STATE* state, int16_t* max_l, int16_t* row_max_l, int16_t* max_r, int16_t* row_max_r,
                   int16_t* min_l, int16_t* row_min_l, int16_t* min_r, int16_t* row_min_r, int start, int stop);
void FRE_small_foot(FRE_CHAR_STATE* state);
// Rewrites has_waist, waist_row and waist_width on every call.
void FRE_waist(FRE_CHAR_STATE* state, int from, int to);

// ---- accent marks above the body ----
// The accent-mark mask: grave 0x1, acute 0x2, circumflex 0x4, double acute
// 0x8, tilde 0x10, ring above 0x20, ring above with acute 0x40, caron 0x80,
// breve 0x100, dot above 0x200, diaeresis 0x400. A setter sets its bit (on
// non-zero) or clears it and answers 1; a tester answers the mask ANDed with
// its bit.
enum {
    FRE_UPLINE_GRAVE = 0x1,
    FRE_UPLINE_ACUTE = 0x2,
    FRE_UPLINE_CIRCUMFLEX = 0x4,
    FRE_UPLINE_DOUBLE_ACUTE = 0x8,
    FRE_UPLINE_TILDE = 0x10,
    FRE_UPLINE_RING_ABOVE = 0x20,
    FRE_UPLINE_RING_ABOVE_ACUTE = 0x40,
    FRE_UPLINE_CARON = 0x80,
    FRE_UPLINE_BREVE = 0x100,
    FRE_UPLINE_DOT = 0x200,
    FRE_UPLINE_DIAERESIS = 0x400
};
int FRE_set_upline_grave(uint16_t* mask, int on);
int FRE_set_upline_acute(uint16_t* mask, int on);
int FRE_set_upline_circumflex(uint16_t* mask, int on);
int FRE_set_upline_double_acute(uint16_t* mask, int on);
int FRE_set_upline_tilde(uint16_t* mask, int on);
int FRE_set_upline_ring_above(uint16_t* mask, int on);
int FRE_set_upline_ring_above_acute(uint16_t* mask, int on);
int FRE_set_upline_caron(uint16_t* mask, int on);
int FRE_set_upline_breve(uint16_t* mask, int on);
int FRE_set_upline_dot(uint16_t* mask, int on);
int FRE_set_upline_diaeresis(uint16_t* mask, int on);
int FRE_is_upline_grave(uint16_t mask);
int FRE_is_upline_acute(uint16_t mask);
int FRE_is_upline_circumflex(uint16_t mask);
int FRE_is_upline_double_acute(uint16_t mask);
int FRE_is_upline_tilde(uint16_t mask);
int FRE_is_upline_ring_above(uint16_t mask);
int FRE_is_upline_ring_above_acute(uint16_t mask);
int FRE_is_upline_caron(uint16_t mask);
int FRE_is_upline_breve(uint16_t mask);
int FRE_is_upline_dot(uint16_t mask);
int FRE_is_upline_diaeresis(uint16_t mask);
// Which of the marks in the mask the mark standing apart above the body is:
// 1 with the mask narrowed to the fitting marks and the ambiguity word 1 when
// several fit, 0 when none does (the word then as it was).
int FRE_upline_shape_detect(FRE_CHAR_STATE* state, uint16_t* mask, uint32_t* ambiguous);
// Which small mark a tiny image standing alone is: 1 with its code (45, 126,
// 94, 180, 96, 168, 176, 39 or 158) in *code, 0 with *code 0. The column
// scan for a white column between two dots starts at `column`.
int FRE_upper_special_symbol(FRE_CHAR_STATE* state, uint16_t* code, int column);
// The mark detectors the driver runs, one per bit: 1 when the ink above the
// body may be the mark (more_marks 0: certain, the mask reduced to the bit;
// 1 or 2: plausible, found_count counted), 0 when it is not.
int FRE_upline_grave_detect(FRE_CHAR_STATE* state, int32_t* more_marks, uint16_t* mask, int16_t left_code,
                            int16_t right_code, uint16_t* found_count);
int FRE_upline_acute_detect(FRE_CHAR_STATE* state, int32_t* more_marks, uint16_t* mask, int16_t left_code,
                            int16_t right_code, uint16_t* found_count);
int FRE_upline_circumflex_detect(FRE_CHAR_STATE* state, int32_t* more_marks, uint16_t* mask, int16_t left_code,
                                 int16_t right_code, uint16_t* found_count);
int FRE_upline_double_acute_detect(FRE_CHAR_STATE* state, int32_t* more_marks, uint16_t* mask,
                                   uint16_t* found_count);
int FRE_upline_tilde_detect(FRE_CHAR_STATE* state, int32_t* more_marks, uint16_t* mask, uint16_t* found_count);
int FRE_upline_ring_above_detect(FRE_CHAR_STATE* state, int32_t* more_marks, uint16_t* mask, uint16_t* found_count);
int FRE_upline_ring_above_acute_detect(FRE_CHAR_STATE* state, int32_t* more_marks, uint16_t* mask,
                                       uint16_t* found_count);
int FRE_upline_caron_detect(FRE_CHAR_STATE* state, int32_t* more_marks, uint16_t* mask, int16_t left_code,
                            int16_t right_code, uint16_t* found_count);
int FRE_upline_breve_detect(FRE_CHAR_STATE* state, int32_t* more_marks, uint16_t* mask, uint16_t* found_count);
int FRE_upline_dot_detect(FRE_CHAR_STATE* state, int32_t* more_marks, uint16_t* mask, uint16_t* found_count);
int FRE_upline_diaeresis_detect(FRE_CHAR_STATE* state, int32_t* more_marks, uint16_t* mask, uint16_t* found_count);

#ifdef __cplusplus
}

#include <algorithm>

namespace fre {

// An L's one arm is its foot: a quarter down its height (the right
// profile's second sample) its ink is the stem alone, which ends before five
// sixths of the width (an italic stem leans right, about two thirds of the
// way at most). A 2 whose hook broke off keeps its bowl's right side there,
// at the right edge, over its diagonal and base.
constexpr int kUpperReachNum = 5, kUpperReachDen = 6;
inline bool upperInkReachesRight(const FRE_CHAR_STATE* s)
{
    return kUpperReachDen * (s->right_profile[1] + 1) >= kUpperReachNum * s->width;
}

// The edge-trend walk: how often one edge value per row stays, moves left
// (smaller) or right (larger) going down over rows r0 .. r1, and the longest
// straight run.
struct EdgeWalk {
    int same = 0, left = 0, right = 0, longest = 0;
};

template <typename Edge>
EdgeWalk edgeWalk(int r0, int r1, Edge edge)
{
    EdgeWalk w;
    int P = edge(r0);
    int r = r0 + 1;
    while (r <= r1) {
        const int e = edge(r);
        if (e != P) {
            (e < P ? w.left : w.right) += 1;
            P = e;
            ++r;
            continue;
        }
        if (r == r1)
            break;
        int counted = 1;
        int d = r + 1;
        bool ended = false;
        while (d < r1) {
            if (edge(d) != P)
                break;
            ++counted;
            ++d;
        }
        if (d >= r1) {
            P = edge(r1);
            ended = true;
        }
        w.same += counted;
        w.longest = std::max(w.longest, counted);
        if (ended)
            break;
        r = d + 1;
    }
    return w;
}

} // namespace fre
#endif
