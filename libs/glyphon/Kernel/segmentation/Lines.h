// Line extraction and the band test behind it: a text window's components
// are projected across the text direction, cut at the blank gaps and gathered
// into one OCR_LINE per band of text, in reading order (top to bottom for
// horizontal text, right to left for vertical text).
#pragma once

#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#ifdef __cplusplus
extern "C" {
#endif

// One band of a cut, a record of the shared scratch table `bank`.
typedef struct SEG_BAND {
    int32_t start, end;               // across bounds
    int32_t count;                    // components given to the band
    int32_t left, top, right, bottom; // working rectangle of those components
    int32_t small;                    // 1 when small components joined
    seg_component* first;             // the band's components, through lpNext
} SEG_BAND;

// The band table (SEG_BLANK_ENTRIES records), or null before the blocking
// system is open.
SEG_BAND* seg_bands(void);

// Cuts the window into lines: 1 (also when no line was found), -1 when a line
// record cannot be had. Lines from an earlier cut are freed first and their
// components cut again.
int seg_cut_line(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* subBlock, OCR_LINE** firstLine);
// The bands of the window's loose components (of its words' components):
// their number, written to the band table from record 0, or -1.
int is_lines(OCR_SUBBLOCK* subBlock, char dir, long regionType);
int is_lines_by_words(OCR_SUBBLOCK* subBlock, char dir, long regionType);
// Gives the components to the n bands and builds one line per band that got
// components; 1, or -1 (the components stay with the window).
int cut_line(OCR_SUBBLOCK* subBlock, char dir, int n);
int recheck_muti_lines(OCR_SUBBLOCK* subBlock, char dir);
// 1 when the n bands look like regular text lines of height ph; 0 otherwise
// or for a null place.
int get_average_size_and_gap(int n, int ph, int* avgSize, int* avgGap);
// 1 horizontal, 2 vertical, 4 undecided.
int calculate_direction_by_projection(OCR_SUBBLOCK* subBlock);

// Line re-check. Frames: 0 the working rectangles, otherwise the page ones.
// Flags: 1 re-check the lines, 2 the multiple-line check; 0 answers -2.
int Line_Post(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* subBlock, char flags);
int re_check_line(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* subBlock);
// Abnormal lines (present height below half the thickness) in percent of
// the summed thickness.
int check_abnormal_lines(const OCR_LINE* first, char dir, int frame);
// 2 when a line was split, else 1.
int re_analysis_line(OCR_PAGE_IMAGE* image, OCR_LINE* first, char dir, int frame, const OCR_PAGE_PARAM* param);
int get_line_profile(const OCR_LINE* line, const OCR_COORDINATE* window, int expected, int horizontal, int frame);
int re_distribute_cpnt_to_line(char dir, OCR_LINE* line, OCR_LINE* holder, int frame, const OCR_PAGE_PARAM* param);
// 1 when the component belongs to the band start..end across the text.
int in_line(char dir, const seg_component* c, int end, int start, int frame);
int re_calculate_boundary(OCR_LINE* line, const OCR_PAGE_PARAM* param);
int sort_sblk_line(OCR_SUBBLOCK* subBlock, char dir, int frame);
int sort_tab_sblk_line(OCR_SUBBLOCK* subBlock, char dir, int frame);
int line_overlap(const OCR_LINE* a, const OCR_LINE* b, char dir, int tolerance, int frame, int flag);
int swap_line(const OCR_LINE* a, const OCR_LINE* b, char dir, int frame);
int merge_line(OCR_LINE* a, OCR_LINE* b, const OCR_PAGE_PARAM* param);
int reget_line_boundary(OCR_LINE* line);
int dup_line(const OCR_LINE* first, OCR_LINE* holder);
int free_line_list(OCR_LINE* holder);

// Multiple-line check (Line_Post flag 2): every line of a horizontal or
// vertical text window 1.5 times thicker than its present height is rebuilt
// as the text lines it holds, in reading order; 1.
int check_multiple_line(OCR_SUBBLOCK* subBlock);
// Joins fragments (not nearly square, under 0.6 present heights) into their
// nearest neighbour across the text; 1.
int merge_small_word(char dir, seg_Word* first, int presentHigh, const OCR_PAGE_PARAM* param);
// Splits the words after `holder` into runs along the text and regroups
// their components (at most 50 runs a word); 1.
int analysis_of_abnormal_word(char dir, seg_Word* holder, const OCR_PAGE_PARAM* param);
// Positions (at most 10) of the text rows across the words, from a
// projection of their centres of `length` entries, into *positions (resized
// with OCR_realloc) and *count; 1, or -1 when memory fails (unchanged).
int get_word_line_profile(char dir, seg_Word* first, int** positions, int* count, int threshold, int length);
// Joins the lines after `holder` that continue one another, then orders them.
int sort_line(OCR_LINE* holder, char dir, int tolerance, const OCR_PAGE_PARAM* param);
int is_merge_line(const OCR_LINE* a, const OCR_LINE* b, char dir, int along, int across);
int is_swap_line(const OCR_LINE* a, const OCR_LINE* b, char dir, int tolerance);

#ifdef __cplusplus
}
#endif
