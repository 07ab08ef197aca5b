// Line post-processing of the Latin engine: word-space analysis, space
// insertion, line size classes and heights, symbol combining, suspicious
// characters, case and shape by height, and the line and sub-block passes.
//
// The records are the engine's (OcnRecords.h); these passes know some of
// their fields by other names:
//   character  code, alternatives   codes[0], codes[1..9]
//              original box         deskew_box (unscaled page coordinates)
//              position class       char_type (7: a small mark high in the line)
//              suspicion mark       suspect (0 none, 1 height, 2 position, 3 changed)
//              verifier flags       confidence (until the confidence replaces them)
//              attribute word       attr
//   line       size class           size_mark (0, 1, -1, 2)
//              space threshold      space_gap
//              spacing segments     gap_count, seg_start, gap_table (their space widths)
//              centre pitch         pitch
//              enlargement          scale (1 = none)
//              short / tall height  x_height / cap_height
//   sub-block  type                 type (4 picture)
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { SPC_MAX_SEGMENTS = 32, SPC_MAX_GAPS = 251 };

// Word-space analysis.
int SPC_analysis(OCN_LINE* line, uint16_t* seg_count, int16_t* seg_start, int16_t* seg_space,
                 uint16_t* space_threshold, int16_t* pitch, int resolution, float* space_scale);
int SPC_analysis1(OCN_LINE* line, uint16_t* seg_count, int16_t* seg_start, int16_t* seg_space,
                  uint16_t* space_threshold, int16_t* pitch, int resolution, float* space_scale);
int16_t CTC_analysis(const OCN_CHAR* first);
int GetScale(int height, float* factor);
int GetImageScaleFactors(int height, int* numerator, int* denominator, int* mode, int* first, int* second,
                         int resolution);
int GetImageScaleDownPitchTable(int height, int* mode, int* first, int* second);
int SPC_SortCharOfLine(OCN_LINE* line);
int half_quote(int x, int a, int b);
int check_edge_gap(int i, int n, int t, const int16_t* gaps);
int get_max_gap_index(int a, int b, const int16_t* gaps);
int merge_ctc_range(int* lo, int* hi, int a, int b, int limit);
int get_max_gap_in_word(int i, const int16_t* wide, const int16_t* gw, int* max);
int find_big_gap(const OCN_LINE* line, int w, int* out, int resolution, int ignored, int start, float factor);
// Runs the analysis on the line's own fields and stores the centre pitch.
int SPC_analyse_line(OCN_LINE* line);

// Space insertion and dictionary checks.
int BLK_insert_space(OCN_BLOCK* block, int resolution);
int SBLK_insert_space(OCN_SUBBLOCK* sblk, int resolution);
int Line_insert_space(OCN_LINE* line, int resolution);
int SPC_insert_space(OCN_CHAR* c, int n);
int SPC_shortline_space(OCN_LINE* line);
int spelledWordNum(OCN_LINE* line, int threshold, const int16_t* positions);
int SPC_check_space_with_dictionary(OCN_LINE* line);
int combine_digit_word(OCN_LINE* line);
// Letters read in place of digits inside numbers take their digit reading
// (O o to 0, l I to 1, S to 5 or 8, B to 8, ...); a word of look-alike
// capitals alone among small letters is a number; a lone l beside a number
// is 1. Always 1 (0 for no line).
int LINE_digits_in_numbers(OCN_LINE* line);
// A single space before a closing mark (. , ; : ! ? )) that ends its word,
// or before a quote mark after one, narrower than the line's average space,
// goes. Always 1 (0 for no line).
int LINE_space_before_closing(OCN_LINE* line);
// A space between two letters whose gap lies nearer the line's letter gaps
// than its word gaps goes; a gap with no space that lies well nearer the
// word gaps takes one. Always 1 (0 for no line).
int LINE_spaces_by_gap_clusters(OCN_LINE* line);
// The same; a line with too few gaps of its own takes the clusters of the
// sub-block's lines (sblk may be null).
int LINE_spaces_by_gap_clusters_in(OCN_LINE* line, const OCN_SUBBLOCK* sblk);
// On a worn scan's enlargement (WornScanScope), the gaps between a line's
// letters are measured again on the scan: a space whose gap there lies
// nearer the line's letter gaps goes, a gap lying nearer its word gaps takes
// one. Always 1 (0 for no line).
int LINE_spaces_by_scan_gaps(OCN_LINE* line);
OCN_CHAR* get_word(OCN_CHAR* first, int* count, int* gap_sum, int* all_digits);
int get_line_space_gap(OCN_LINE* line, int* space_gap, int* many_spaces, int* letter_gap, int* many_letters);
int SPC_small_gap_confirm(int gap, int threshold, int position, const OCN_CHAR* prev, const OCN_CHAR* c);
int SPC_space_confirm(void);

// Line size classes and heights.
int Is_ShapeSusp_Char(const OCN_CHAR* c);
int Is_Special_TallChar(const OCN_CHAR* c);
int Has_TallPunc_In_SuspList(const OCN_CHAR* c);
int SingleLine_Size_Detect(OCN_LINE* line);
int Is_SameSize_Line(OCN_LINE* line, int tmin, int tmax, int smin, int smax);
int MultiLine_Size_Detect(OCN_SUBBLOCK* sblk);
int Line_MajorSize(OCN_LINE* line, uint16_t* size);
int Coll_PostLine_Height(OCN_LINE* line, int16_t* s, int16_t* t, int16_t* m, int16_t* b);
int Second_Coll_PostLine_Height(OCN_LINE* line, int16_t* s, int16_t* t, int16_t* m, int16_t* b);
int Coll_Posch_Baseline(int line_top, const OCN_CHAR* window, const OCN_CHAR* current, int* value);
int Coll_Posch_Ascenderline(int line_top, const OCN_CHAR* window, const OCN_CHAR* current, int* value);
int Classify_Line_Size(const OCN_CHAR* c, uint16_t* means, uint16_t* counts, float factor);
int Static_Tall_Low_ratio(OCN_LINE* line, float* ratio);
int linePreProcessing(const OCN_IMAGE* page, OCN_LINE* line);
int SplitLine(OCN_CHAR_IMAGE* image, OCN_CHAR* first);

// Symbol combining.
int FRE_Post_Combine_Symbol(OCN_LINE* line);
int FRE_Adjust_FI(OCN_LINE* line);
int Findij_Dot_In_Line(OCN_LINE* line, const OCN_RECT* stroke, OCN_CHAR** found, OCN_CHAR** before);
// The same over the first char_count characters of a word, with strict tests.
int Findij_Dot_In_Word(const struct FRE_WORD* word, const OCN_RECT* stroke, OCN_CHAR** found, OCN_CHAR** before);
int FRE_Find_If(const OCN_CHAR* c, uint16_t code, int16_t* position);
int FRE_GetLastIndex(const OCN_CHAR* c);

// Suspicious characters.
int Notify_SuspChar(float F, OCN_LINE* line, const uint16_t* tall, const uint16_t* shrt, const uint16_t* middle,
                    const uint16_t* tall_counts, const uint16_t* short_counts, const uint16_t* middle_counts);
int Second_Mark_Suspch_In_Line(OCN_LINE* line, int s, int t, int m);
int FRE_adjust_CharSusp(OCN_LINE* line);
int FRE_Find_FirstSuspChar(const OCN_CHAR* c, int16_t* position, int mode);
int AdjustSuspsChar(OCN_BLOCK* block);
int Is_Tall_Punctuation(uint16_t code);
int Is_Low_Punctuation(uint16_t code);

// Case and shape by height.
int FRE_Post_UpperLow(OCN_LINE* line, int S, int T, int M, int B, int pass);
int FRE_Post_Adjust_Char(OCN_LINE* line, int S, int T, int M);

// Line and sub-block passes.
int FRE_Line_PostProc(OCN_LINE* line, int16_t* s, int16_t* t, int16_t* m);
int FRE_Subblock_PostProc(OCN_SUBBLOCK* sblk, const OCN_IMAGE* page);
int Line_Geometrical_PostProc(OCN_LINE* line, int16_t* s, int16_t* t, int16_t* m);
int Mark_Suspch_In_Line(OCN_LINE* line);
int FRE_Post_HighPunc(OCN_LINE* line);
int FRE_Post_HighPunc_APOSTROPHE(OCN_LINE* line);
int FRE_Post_Combine(OCN_LINE* line);
int FRE_blk_PostProc(void);
int FRE_PostProc(void);

#ifdef __cplusplus
}
#endif
