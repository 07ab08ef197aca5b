// The window passes of a block's segmentation that the special layouts also
// use: blank runs of projection profiles and the reading order of windows,
// window styles, partial windows and cards, provisional lines, re-merging
// and the pair tests of two meeting windows.
//
// Plain C interface over the kernel records (Kernel/KernelRecords.h); one
// thread at a time. Results: 1 success, -1 failure (mostly memory), -2
// nothing to work on.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Blank runs and reading order. Run arrays hold SEG_BLANK_ENTRIES entries
// (at most SEG_BLANK_ENTRIES - 1 runs and the closing entry).
enum { SEG_BLANK_ENTRIES = 600 };
int cut_get_blanks(int start, int end, const int32_t* profile, int threshold, int32_t* starts, int32_t* ends);
int skew_get_blanks(int start, int end, const int32_t* profile, int mode, int* firstInk, int* inkEnd,
                    int32_t* starts, int32_t* ends, int height);
int get_win_profile(const OCR_SUBBLOCK* first, int* minimum, int* maximum, int32_t* profile, int letter,
                    int length);
int64_t get_sblk_area(const OCR_SUBBLOCK* window);
int sort_wins(int pageDirection, OCR_SUBBLOCK** head);
int merge_text_and_image(OCR_SUBBLOCK** head, OCR_SUBBLOCK* window);

// Window styles: 1 horizontal text, 2 vertical text, 3 text of undecided
// direction, 4 / 5 / 6 the same for titles, 8 picture, -1 out of memory.
int judgement_text_sblk(const OCR_SUBBLOCK* window, int32_t* counts, int height);
int judgement_image_sblk(const OCR_SUBBLOCK* window, int n, const int32_t* widths, const int32_t* heights,
                         const double* ratios, int minCharSize);
int analysis_style_of_window(OCR_SUBBLOCK* window, int direction, int unused);
int analysis_style_of_window_method(OCR_SUBBLOCK* window, int direction, int percentage);
// Attributes 5 (direction) and 6 (region type) of a style code.
void seg_style_attributes(int style, int* direction, int* regionType);

// Partial windows and cards.
int check_part_wins(OCR_SUBBLOCK** head);
int check_part_card(OCR_SUBBLOCK** head);
int check_line_part_wins(OCR_BLOCK* block);
int is_part_sblk(OCR_SUBBLOCK* window, OCR_COORDINATE* out);
int is_part_card(OCR_SUBBLOCK* sblk, OCR_COORDINATE* out);
int get_blk_part_bdry(OCR_BLOCK* block, int direction, int32_t* starts, int32_t* ends);
int part_win(OCR_SUBBLOCK* sblk, int n, const OCR_COORDINATE* rects);
int part_card(OCR_SUBBLOCK* sblk, int n, const OCR_COORDINATE* rects);
int subblock_copy(const OCR_SUBBLOCK* source, OCR_SUBBLOCK* destination);
void reget_bdry_sblk(OCR_SUBBLOCK* sblk);
void check_part_card_bdry(int a, int b, int start, int end, int* count, int32_t* up, int32_t* down);
void check_part_bdry(int a, int b, int start, int end, int* count, int32_t* up, int32_t* down);
void check_part_threshod_high(const OCR_SUBBLOCK* window, int letter, const int32_t* profile, int* count,
                              int32_t* up, int32_t* down);

// Provisional lines, dissolving words, small tests and the merge tests of
// two windows (direction letters 'h' / 'v').
int pre_cut_line(OCR_SUBBLOCK* sblk, int letter, int threshold);
int pre_cut_line_of_sblk(OCR_SUBBLOCK* sblk);
int free_cut_line_of_sblk(OCR_SUBBLOCK* sblk);
// Every window's words become its loose components, for line cutting.
int put_sblk_word_to_cpnt(OCR_BLOCK* first);
int win_sing_overlap(int a1, int a2, int b1, int b2);
int is_noise_overlap(const OCR_SUBBLOCK* sblk, const OCR_COORDINATE* rect);
int set_small_sblk_to_image(OCR_BLOCK* block);
int confirm_all_sblk(OCR_BLOCK* block);
int is_merge_two_sblk_by_word(const OCR_SUBBLOCK* a, const OCR_SUBBLOCK* b, int letter);
int is_merge_two_sblk(const OCR_SUBBLOCK* a, const OCR_SUBBLOCK* b, int letter);

// Window re-merging. Relation codes: 0 apart, 1 overlapping within the
// margin, 2 A within B, 4 B within A; with the touch check 8 is added when
// their words touch (0 when they do not).
int is_wintmp_overlap(const OCR_SUBBLOCK* a, const OCR_SUBBLOCK* b, OCR_COORDINATE* meet, int touch, int margin,
                      int gapX, int gapY);
int re_check_two_part_sblk(const OCR_SUBBLOCK* window, const OCR_COORDINATE* rect);
// Modes 1..7 (5: all of b into a; 6 and 7 split a into a new window after
// it); 1 something moved, 2 nothing.
int re_merge_sblk(int mode, OCR_SUBBLOCK* a, OCR_SUBBLOCK* b, const OCR_COORDINATE* rect, int flag);
int re_decide_sblk_style(OCR_SUBBLOCK* window);
int reget_boundary_sblk(OCR_SUBBLOCK* window);
int is_graph(int32_t* counts);

// Two meeting windows by the sizes of their words: 0 leave, 1..5 a mode of
// re_merge_sblk, -2 a window without usable words or direction.
int re_analysis_rect(OCR_SUBBLOCK* a, OCR_SUBBLOCK* b, const OCR_COORDINATE* rect);
int valid_sblk(const OCR_SUBBLOCK* window, int code, int meanHeight, int meanWidth, const OCR_COORDINATE* rect);
int analysis_para(const OCR_COORDINATE* rect, double* meanHeight, double* meanWidth, const OCR_SUBBLOCK* window,
                  int selection);
int calculate_para(const OCR_COORDINATE* rect, double* meanHeight, double* meanWidth, double* heightVar,
                   double* widthVar, const OCR_SUBBLOCK* window, int selection);
int re_analysis_sblk_word(int direction, OCR_SUBBLOCK* window, int height);
// Splits a word spanning two lines (direction 0) or columns (1) at the blank
// runs of its profile when `split` is 1; 1 when the profile has a blank run.
int re_get_word_profile(int direction, seg_Word* word, int height, int mode, int length, int split,
                        const OCR_PAGE_PARAM* param);
// Splits the large or off-direction words of a window into a new window
// after it (they stay when no window record can be had).
int re_check_image_sblk(OCR_SUBBLOCK* window);
int re_get_sblk_word_type(const seg_Word* word, int height, int minimum);
int get_image_sblk_line_profile(int lo, int hi, const int32_t* profile, int t, int mode, int32_t* starts,
                                int32_t* ends, int* count);

#ifdef __cplusplus
}
#endif
