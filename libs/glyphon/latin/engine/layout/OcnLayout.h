// Layout steps of the Latin engine, from a one-bit page to components,
// their classes, lines and deskewed boxes, with the block parameter table
// they all measure against.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// ---------------------------------------------------------------------------
// Block parameters (the `param` of a block; indexes in ocn_param below)

// Classifies *dpi_field into 200, 300, 400 or 600 (written back) and fills
// entries 0..16. 1, or -1 below 75 dpi (nothing touched).
int InitialBlockParam(uint16_t* dpi_field, int width, int height, int16_t* param);
// Most common ink-weighted component size near `char_size`; 0 when none.
int16_t GetPresentHeightList(OCN_CPNT* list, const int16_t* param);
// Line and character counts and heights of a sub-block: 1, or 0 when its box
// is at most one row high (nothing changed).
int obtain_sblk_info(OCN_SUBBLOCK* sblk);
// The block's deskewed box from its sub-blocks and text components; type 1.
int CalculateBlockCoord(OCN_BLOCK* block);
// Frees the sub-blocks without lines of the chain after head; orders and
// measures the others. 1.
int FreeEmptySblk(OCN_SUBBLOCK* head);

// ---------------------------------------------------------------------------
// Connected components

// A growing component of the labelling.
typedef struct OCN_RUN {
    int16_t left;
    int16_t right;
    int16_t tag; // rule-line group of the run (0 none); a row in run lists
    struct OCN_RUN* next;
} OCN_RUN;

typedef struct OCN_LABEL {
    int16_t left, right, top, bottom;
    int16_t last_left, last_right; // extent in its bottom row
    int16_t runs;
    uint32_t pixels;               // sum of (right - left) over its runs
    uint32_t flags;                // 0x8000 rule-line piece; 0x8001 long, 0x8002 short
    int16_t line_group;
    struct OCN_LABEL* next;
    OCN_RUN* all_runs;
    OCN_RUN* prev_runs;
    OCN_RUN* cur_runs;
} OCN_LABEL;

OCN_LABEL* ocn_alloc_label(void);
void ocn_free_label(OCN_LABEL* label);
OCN_RUN* ocn_alloc_label_rec(void);
void ocn_free_label_rec(OCN_RUN* run);

// Components of the rectangle (left, top, right, bottom) under head->next.
// 1; -1 no head or no memory for the labelling; -2 component records
// exhausted (nothing kept).
int ObtainComponentList(OCN_IMAGE* image, const OCN_RECT* rect, const int16_t* param, OCN_CPNT* head,
                        int line_mode);
int ocn_cut_sort_order(int last_left, int last_right, int run_left, int run_right);
void ocn_cut_store_label(OCN_LABEL* label, int left, int right, int top, int bottom, int last_left,
                         int last_right);
int ocn_check_line_rec(uint32_t run_sum, uint32_t width_sum, const OCN_LABEL* label, const int16_t* param,
                       int line_mode);
void ocn_free_range_label(OCN_LABEL* after, OCN_LABEL* stop);
int ocn_store_component(OCN_LABEL* list, const int16_t* param);
int ocn_DeleteInvalidCpnt(int width, int height, OCN_CPNT* head, const int16_t* param);
// Run steps of a row: the write cursor into the row buffer, the open-run
// flag, closing the open run at x + a, writing [x + a, x + b], and the runs of
// the byte `code` starting at column x.
void ocn_set_start_label(OCN_RUN* cursor);
OCN_RUN* ocn_ret_start_label(void);
void ocn_init_rec_flag(void);
void ocn_close_previous_rec(int a, int x);
void ocn_create_rec(int a, int b, int x);
void ocn_decide_rec(int code, int x);
// The stroke-thickening table of 200 and 300 dpi pages is the kernel's own
// (ocn_ttaabbllee below).
extern const uint8_t ttaabbllee[256];

// ---------------------------------------------------------------------------
// Component classes and rule lines

int ObtainCharList(OCN_IMAGE* image, OCN_BLOCK* block);
OCN_CPNT* ocn_cpnt_splite_small(OCN_CPNT* head, const int16_t* param);
int ocn_analysis_cpnt(OCN_CPNT* head, int16_t* param);
int DecideLineCpntOfBlock(OCN_IMAGE* image, OCN_BLOCK* block, OCN_CPNT* head, int turn);
OCN_CPNT* Find_LineCpnt(OCN_CPNT* head, int bound, char direction);
int ocn_cpnt_check_line(const OCN_CPNT* cpnt, int bound, char direction);
OCN_CPNT* Find_ImageCpnt(OCN_CPNT* head, int char_size);
int ocn_cpnt_check_image(const OCN_CPNT* cpnt, int char_size);
int ExtractImageCpnt(OCN_CPNT* pictures, OCN_CPNT* head, int bound);
OCN_CPNT* ocn_cpnt_splite_large(OCN_CPNT* head, int bound);
// Turns the image a quarter turn counterclockwise in place: 1, or 0 when the
// new pixels cannot be allocated (the image is unchanged).
int ocn_Rotate90(OCN_IMAGE* image);
// Turns a strip of `rows` rows (a multiple of 8) of `bytes` bytes a quarter
// turn counterclockwise into 8 x bytes rows of rows / 8 bytes: the bit of row
// y, column x goes to row 8 x bytes - 1 - x, column y.
void ocn_l90(const uint8_t* strip, int rows, int bytes, uint8_t* turned);
int merge_linelist(OCN_CPNT* head, char direction, int gap);
int free_cpnt_within_line_list(OCN_CPNT* head, OCN_CPNT* line_head);
// The copy owns its pixels (free them with DUVAD_free).
int duplicate_image_data(const OCN_IMAGE* image, OCN_IMAGE* copy);

// ---------------------------------------------------------------------------
// Lines

int FindLine(OCN_CPNT* cpnt_head, OCN_LINE* line_head, int gap, int16_t* param);
int FindLineFromLarge(OCN_CPNT* list, OCN_LINE* line_head, int height);
int ocn_GetWdType(const OCN_LINE* line, int s, int hc);
int obtain_line_info(OCN_LINE* line);
int SortCharOfLine(OCN_LINE* line);
int LineSort(OCN_LINE* head);
int FreeEmptyLineOfSblk(OCN_SUBBLOCK* sblk);
int cpnt_in_coord(const OCN_CPNT* cpnt, const OCN_RECT* rect, int dx, int dy);
int bMergeTwoLine(const OCN_LINE* l1, const OCN_LINE* l2, int dx, int dy);

// ---------------------------------------------------------------------------
// Skew

int detect_skew_angle_of_document(float* angle, OCN_LINE* first, const int16_t* param, int flag);
int ocn_statistics_of_word_skew_angle(const OCN_LINE* line, int16_t* votes, const int16_t* param);
float ocn_get_skew_angle_of_interested_area(int votes);
float ocn_calculate_skew_angle(const uint32_t* histogram, int need);
int DeskewSblk(int unused, OCN_BLOCK* block);
int rotate_subblock(float angle, OCN_SUBBLOCK* sblk);
int rotate_coordinate(const OCN_RECT* box, OCN_RECT* out, float c, float s, float C, float S, float D);
int ocn_get_sin_cos_parameter(float angle, float* c, float* s, float* C, float* S, float* D);
int rotate_component_list(float angle, OCN_CPNT* first);
int ocn_rotate_single_component(OCN_CPNT* cpnt, float c, float s, float C, float S, float D);
int GetDeskewAngle(OCN_IMAGE* image, OCN_BLOCK* block);

// ---------------------------------------------------------------------------
// Sub-blocks

// The block's sub-blocks, lines and characters from its split component
// lists: 1; 0 no character-size component (nothing changed); -2 no memory
// for lines or for a first sub-block (every component back in cpnt_list).
int document_blocking(OCN_IMAGE* image, OCN_BLOCK* block);
// Groups the chain of lines into sub-blocks after head: 1, or 0 when a record
// runs out (the lines not placed join the last sub-block built, or wait
// under head->line_list when there is none).
int FindSblk(OCN_SUBBLOCK* head, OCN_LINE* first, int dx, int dy);
int DecideSblkStyle(OCN_SUBBLOCK* sblk);
int SblkPostProcess(OCN_IMAGE* image, OCN_BLOCK* block);
// The block's sub-blocks read column by column: cut at white gutters into
// columns (left to right) and at white rows into bands (top to bottom),
// again within each part; then the lines of every text sub-block sorted.
// Always 1.
int OrderSblkByColumns(OCN_BLOCK* block);
int merge_1Char_sblk(OCN_SUBBLOCK* head);
int merge_fewchar_sblk(OCN_SUBBLOCK* head);
int merge_singlieline_sblk(OCN_SUBBLOCK* head, int a, int b, int c);
int merge_same_column_sblk(OCN_SUBBLOCK* head);
int merge_overlap_normal_sblk(OCN_SUBBLOCK* head);
int DistributeNoiseToSblk(OCN_CPNT* head, OCN_SUBBLOCK* first);
int two_sblk_distance(const OCN_SUBBLOCK* s, const OCN_SUBBLOCK* t);
int two_line_distance(const OCN_LINE* l1, const OCN_LINE* l2);
int two_line_nearest_char_dy_gap(const OCN_LINE* l1, const OCN_LINE* l2);
int MergeLargeLineToblk(OCN_BLOCK* block, OCN_LINE* line_head, int H);
int distribute_image_sblk(OCN_BLOCK* block);
int LinePostProcessOfSblk(OCN_IMAGE* image, OCN_SUBBLOCK* sblk);
int CharPostProcessOfLine(OCN_LINE* line);

// ---------------------------------------------------------------------------
// Pre-processing and reconstruction

typedef int (*OCN_PERCENT_CALLBACK)(int done, int total, int stage);
int RegisterPreprocPercentCallbackFunc(OCN_PERCENT_CALLBACK callback);
// Modes: 0 analysis (1; 0 resolution unsupported; -1 or -2 when the
// component extraction failed), 1 and 2 keep the layout, 3 and 7 character
// lists, 4 erosion, 5 tables, 6 deskew angle.
int PerformPreProcess(int mode, OCN_IMAGE* image, OCN_BLOCK* blocks);
// Mode 0 analyses the sub-block's region: 1, or 0 when no work record or no
// parameter table could be had (the sub-block unchanged).
int PerformPreProcessSblk(int mode, OCN_IMAGE* image, OCN_SUBBLOCK* sblk);
int AnalysisDocument(OCN_IMAGE* image, OCN_BLOCK* blocks);
int find_approx_block(OCN_CPNT* cpnts, OCN_BLOCK* block, OCN_BLOCK* anchor);
int distribute_cpnt_to_block(OCN_BLOCK* block, OCN_BLOCK* approx);
int PREReconstructblock(OCN_BLOCK* blocks);
int combine_subblock(OCN_SUBBLOCK* sblk);
int recheck_char_by_profile_of_line(OCN_LINE* line);
int Reconstructblock(OCN_BLOCK* blocks, int unused);

#ifdef __cplusplus
}

inline const uint8_t* const ocn_ttaabbllee = ttaabbllee;

namespace ocn {
// Splits a block's freshly extracted components (under head) into its small,
// rule-line, picture and large lists, in the order the classification
// needs, measuring the block's dominant size on the way; the character-size
// components stay under head. turn 1 also looks for vertical rules in a
// quarter-turned copy of the image.
void sortComponents(OCN_IMAGE* image, OCN_BLOCK* block, OCN_CPNT* head, int turn);
} // namespace ocn

// Indexes of the block parameter table.
namespace ocn_param {
enum : int {
    size_cap = 0,
    edge_big = 1,
    edge_min = 2,
    col_gap = 4,
    small_max = 7,
    size_pad = 8,
    size_max = 10,
    rule_tol = 11,
    run_gap_max = 12,
    line_len_min = 13,
    line_thick_max = 14,
    line_ratio = 15,
    line_factor = 16,
    char_size = 17,
    char_third = 18,
    char_third2 = 19
};
} // namespace ocn_param
#endif
