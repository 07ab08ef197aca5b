// The structural recogniser's per-character state and the records its
// buffers hold. Every feature routine and every verifier takes one
// FRE_CHAR_STATE; it lives for one call of an entry point and nothing of it
// survives to the next character.
//
// Name concordance. The state keeps the names below; the verifier texts and
// the post-processing name some fields otherwise, and reach them here:
//   left_drift_top      = diff_sum_top_left      (likewise _bottom, right)
//   right_line          = right_stroke           left_line = left_stroke
//   retry_note          = defect_mark
//   h_11_24 (and h_a_b) = height_ladder[10]      (hl[i], wl[i] of the ladders)
//   wing_row (verifiers' "wing row" of a two-sided wing) = wing_row2
//     (the accented verifiers' second_wing_row); neck_row = wing_row
//   left_wing_row / right_wing_row = single_wing_row_a / single_wing_row_b
//   bay_left_line / bay_right_line = inner_line_code / inner_line_run
//   foot_top_left / foot_top_right = top_foot_left / top_foot_right
//     (left_head / right_head); foot_bottom_left / _right = foot_left /
//     foot_right (left_foot / right_foot); inner feet = inner_foot[0..3]
//   prone_top_left, prone_bottom_left, prone_top_right, prone_bottom_right
//     = prone_8, prone_6, prone_2, prone_4
//   waist, left_waist_row, right_waist_row = has_waist, waist_row, waist_width
//   through_count / through_regions = kern_count / kern_regions
//   pass_mode / engine_step = low / high byte of pass_tag
//   line_offset = top_offset      top_bays / bottom_bays = deep_top_bays /
//     deep_bottom_bays
//   region: opening = kind, center_col = gravity_col, middle_row = mid_row,
//     split = single_bay, mouth_left_col / mouth_right_col = open_start /
//     open_end, (first|last|middle)_row_left_col / _right_col = first_start /
//     first_end, last_start / last_end, mid_left / mid_right
//   lang_mask = language_mask    alt_codes = candidates    flags = verifier_flags
//   upper_left_slope / lower_left_slope = diff_sum_top_left / diff_sum_bottom_left
//     (likewise right)
//   left_steps / right_steps = left_jumps / right_jumps (count, rows, sizes)
//   left_profile / right_profile (discriminators' LP, RP): cols[0..4] =
//     entries 0..4, sample rows 5..9, turn_count = entry 10, turn_rows =
//     entries 11..18, turn_sizes = entries 19..26
//   prev_class / prev_code = prev_char_class / prev_char_code
//   result_code_2 / result_count = second_code / code_count
//   top_in_line = top_offset
//   region (accented verifiers): open_dir = kind, narrow_first_col /
//     narrow_last_col = narrow_start / narrow_end; black part pixel_count = area
// The Greek verifier texts name further fields:
//   code, alt1..alt4, flags  = result_code, candidates[0..3], verifier_flags
//   top_left_ext, top_right_ext, bottom_left_ext, bottom_right_ext
//                            = top_foot_left, top_foot_right, foot_left, foot_right
//   left_line_shape, right_line_shape = left_stroke, right_stroke
//   notch_top_left, notch_bottom_left, notch_top_right, notch_bottom_right
//                            = prone_8, prone_6, prone_2, prone_4
//   wing_flag = wing_row     wing_count = wing_row2
//   single_wing_1, single_wing_2 = single_wing_row_a, single_wing_row_b
//   fault_1..fault_4         = empty_top_left, empty_bottom_left, empty_top_right, empty_bottom_right
//   narrow_top, narrow_bottom = has_cap, has_boot
//   waist, waist_left, waist_right = has_waist, waist_row, waist_width
//   top_bar, _first, _last, _span = top_hbar, _first, _last, _width (likewise
//       bottom_bar, middle_bar, upper_bar)
//   stem, stem_left, stem_right = top_vbar, top_vbar_left, top_vbar_right;
//       upper_stem = upper_vbar
//   inner_foot_1..inner_foot_4 = inner_foot[0..3]
//   left_steps, right_steps  = left_jumps, right_jumps
// Traps: left_jumps / right_jumps are the medium steps of the side
// profiles; the verifiers' "jumps" are the profile's slope changes, which
// the shape-key collector counts and does not keep here.
//
// The character record OCN_CHAR (libs/glyphon/latin/engine/OcnRecords.h)
// under the recogniser's and the post-processing's names:
//   code and nine candidates  = codes[0..9]
//   flag word (verifier flags, then the confidence) = confidence
//   pass-tag word             = pass
//   pixel-count word          = ink (low 16 bits of the black count)
//   size_unit                 = font_size
//   susp_mark / suspicion mark = suspect
//   attribute word            = attr        overlap mark = overlap
//   original box              = deskew_box (the levelled frame, in which the
//       line metrics are counted); box is where the image is cut from the page.
// The line record OCN_LINE: x-height = x_height, tall height = cap_height,
// baseline row = baseline (all rows from the original top, deskew_box.top),
// height field = char_height, width field = char_width.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    FRE_MAX_RUNS = 25,        // white runs of one gap-table row
    FRE_LADDER = 23,          // entries of each size ladder
    FRE_MAX_BANDS = 4,        // blank bands kept
    FRE_MAX_REGIONS = 4,      // regions of one list
    FRE_MAX_KERNS = 3,        // kern regions
    FRE_MAX_PARTS = 8,        // black parts
    FRE_JUMPS = 17,           // steps of each side
    FRE_PROFILE = 27,         // entries of each side profile
    FRE_FEATURE_BYTES = 1822  // GetCharFeature's buffer
};

typedef struct FRE_RUN {
    int16_t start;
    int16_t length;
    int16_t label;
} FRE_RUN;

// The white runs of one row of the pixel map.
typedef struct FRE_GAP_ROW {
    int16_t count;
    FRE_RUN runs[FRE_MAX_RUNS];
} FRE_GAP_ROW;

// A white region: loop, bay or kern region (21 signed 16-bit fields).
typedef struct FRE_REGION {
    int16_t kind;
    int16_t last_row;
    int16_t first_row;
    int16_t reserved;
    int16_t gravity_col;
    int16_t mid_row;
    int16_t single_bay;
    int16_t open_start;
    int16_t open_end;
    int16_t open_row;
    int16_t last_start;
    int16_t last_end;
    int16_t first_start;
    int16_t first_end;
    int16_t mid_left;
    int16_t mid_right;
    int16_t narrow_row;
    int16_t narrow_start;
    int16_t narrow_end;
    int16_t wide_row;
    int16_t wide_len;
} FRE_REGION;

typedef struct FRE_REGION_LIST {
    int16_t count;
    FRE_REGION regions[FRE_MAX_REGIONS];
} FRE_REGION_LIST;

typedef struct FRE_BLACK_PART {
    int16_t area;
    int16_t left_col;
    int16_t left_row;
    int16_t right_col;
    int16_t right_row;
    int16_t top_col;
    int16_t top_row;
    int16_t bottom_col;
    int16_t bottom_row;
} FRE_BLACK_PART;

typedef struct FRE_BLACK_PARTS {
    int16_t count;
    FRE_BLACK_PART parts[FRE_MAX_PARTS];
    uint16_t order[FRE_MAX_PARTS]; // ascending area, 0xFFFF beyond count
} FRE_BLACK_PARTS;

typedef struct FRE_CHAR_STATE {
    uint16_t pass_tag;
    uint32_t language_mask;
    uint8_t prev_char_class;
    uint16_t prev_char_code;
    uint8_t char_type; // read signed
    int16_t shape_key;
    int16_t kern_count;
    int16_t top_offset;
    uint32_t black_count;
    int16_t height_ladder[FRE_LADDER];
    int16_t height;
    int16_t width_ladder[FRE_LADDER];
    int16_t width;
    int16_t top_left_col, top_right_col, bottom_left_col, bottom_right_col;
    int16_t inner_foot[4];
    int16_t top_foot_left, top_foot_right, foot_left, foot_right;
    int16_t right_stroke, left_stroke;
    int16_t inner_line_code, inner_line_run;
    int16_t upper_line_code, upper_line_run;
    int16_t diff_sum_top_left, diff_sum_bottom_left, diff_sum_top_right, diff_sum_bottom_right;
    int16_t prone_8, prone_6, prone_2, prone_4;
    int16_t wing_row, wing_row2, wing_lim_a, wing_height_a, wing_height_b, wing_lim_b,
        single_wing_row_a, single_wing_row_b;
    uint32_t empty_top_left, empty_bottom_left, empty_top_right, empty_bottom_right;
    int16_t mini_corner[4];
    int32_t has_cap;
    uint32_t has_boot;
    int32_t has_waist;
    int16_t waist_row, waist_width;
    int32_t top_hbar;
    int16_t top_hbar_first, top_hbar_last, top_hbar_width;
    int32_t bottom_hbar;
    int16_t bottom_hbar_first, bottom_hbar_last, bottom_hbar_width;
    int32_t middle_hbar;
    int16_t middle_hbar_first, middle_hbar_last, middle_hbar_width;
    int32_t upper_hbar;
    int16_t upper_hbar_width, upper_hbar_first, upper_hbar_last;
    uint32_t top_vbar;
    int16_t top_vbar_left, top_vbar_right;
    uint32_t upper_vbar;
    int16_t upper_vbar_left, upper_vbar_right;
    uint8_t patch_slack_small, patch_slack_mid, patch_slack_large;
    int16_t patch_level;
    uint8_t* pixel_map;     // H x W, 1 black
    int16_t* blank_bands;   // count, then four (first, last) pairs
    FRE_GAP_ROW* gap_table; // H rows
    FRE_BLACK_PARTS* black_parts;
    FRE_REGION_LIST* deep_top_bays;
    FRE_REGION_LIST* deep_bottom_bays;
    FRE_REGION_LIST* shallow_top_bays;
    FRE_REGION_LIST* shallow_bottom_bays;
    FRE_REGION_LIST* left_bays;
    FRE_REGION_LIST* right_bays;
    FRE_REGION_LIST* loops;
    FRE_REGION* kern_regions; // FRE_MAX_KERNS
    int16_t defect_mark;
    int16_t* left_jumps;  // FRE_JUMPS
    int16_t* right_jumps;
    int16_t* left_profile; // FRE_PROFILE
    int16_t* right_profile;
    uint16_t result_code, second_code, third_code;
    uint8_t code_count;
    uint16_t candidates[4];
    uint16_t attribute_bits;
    uint16_t verifier_flags;
    // Rows and columns the buffers were made for (CharOCRInit), so that no
    // routine reads or writes past them when height or width change later.
    int16_t alloc_height, alloc_width;
    // Counts the results written through FRE_write_result, so a dispatcher
    // can tell an accepting answer that wrote a result from one that did not.
    uint32_t result_writes;
    // Rows and columns of the image per pixel of the page: 2 when the
    // character's image was enlarged from a small line, else 1 (0 reads 1).
    uint8_t image_scale;
} FRE_CHAR_STATE;

#ifdef __cplusplus
}
#endif
