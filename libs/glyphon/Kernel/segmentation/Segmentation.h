// Page segmentation: the frame (pools, scratch tables, page parameters, block
// list, progress), connected-component labelling, component classes, words
// from components, word-based skew and the document skew services.
//
// Plain C interface over the kernel records (Kernel/KernelRecords.h). All
// working state is module state: one thread at a time.
//
// Results: 1 success, -1 failure (mostly memory), -2 nothing to work on.
// Operations that hand out a component list head answer failures as the
// pointer values -1 / -2; test them with SEG_FAILED().
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>
#include <cstdio>

#ifdef __cplusplus
extern "C" {
#endif

// ---------------------------------------------------------------------------
// Frame and page parameters.

enum { SEG_MAXWINDOWS = 458, SEG_BANK_BYTES = 24000 };

// The segmentation progress callback: (current, total, stage); result unused.
typedef int (*SEG_PERCENT_CALLBACK)(unsigned current, unsigned total, unsigned stage);

extern OCR_PAGE_IMAGE* seg_bin_img;   // the page being segmented
extern int page_dir;                  // 0 horizontal, 1 vertical
extern int seg_line_gap;              // dominant line gap of the last estimate
extern int SegTotalLines;             // progress total of the page (rows)
extern int SegROWx100;                // progress: 100 per labelled row
extern SEG_PERCENT_CALLBACK SegShowPercent;
extern SEG_PERCENT_CALLBACK SegShowPercentBackup;
extern int MAXWINDOWS;
extern int32_t* static_hnode; // MAXWINDOWS nodes of eight words
extern uint8_t* bank;         // SEG_BANK_BYTES scratch bytes

int init_blocking_system(void);
int init_lining_system(void);
int close_blocking_system(void);
int close_lining_system(void);
int init_block_array(void);
int close_block_array(void);

// Fills the 29 resolution-dependent entries; 1, or -1 below 75 dpi (param untouched).
int init_block_parameters(int resolution, int width, int height, OCR_PAGE_PARAM* param);
int InitBlockParam(int resolution, int width, int height, OCR_PAGE_PARAM* param);
// Builds the block list from the regions; 1, or -1 when the block pool is
// exhausted (the blocks made so far are freed and the head cleared).
int CreateBlockHead(int count, const OCR_RECTANGLE* regions, OCR_BLOCK** head, int* hasTable,
                    const OCR_PAGE_PARAM* param);
int copy_default_attribute_to_each_sblk(OCR_BLOCK* first);
int close_blocking_per_image(OCR_BLOCK* first);
int free_seg_data(OCR_BLOCK* first);
int free_block_element(OCR_BLOCK* block);
int free_all_sblk_cpnt(OCR_SUBBLOCK* sblk);
int free_all_blk_cpnt(OCR_BLOCK* block);

int RegisterSegPercentCallbackFunc(SEG_PERCENT_CALLBACK callback);
int DisableSegPercentCallbackFunc(void);
int EnableSegPercentCallbackFunc(void);
int get_line_gap_from_segmentation(void);
int get_page_dir_from_segmentation(void);

int complete_in(int al, int at, int ar, int ab, int bl, int bt, int br, int bb);
int part_in(int al, int at, int ar, int ab, int bl, int bt, int br, int bb);
int reset_coord_of_word(seg_Word* word);

// Frees a component list linked through lpNext (null and the failure value are ignored).
void seg_free_cpnt_list(seg_component* first);
// Detaches the components left after `head` (those cpnt_splite_line put back)
// and links them in front of the block's cpnt_list.
void seg_prepend_rest_to_block(OCR_BLOCK* block, seg_component* head);

// ---------------------------------------------------------------------------
// Connected-component labelling.

#define SEG_RESULT_FAIL ((seg_component*)(intptr_t)-1)
#define SEG_RESULT_REFUSED ((seg_component*)(intptr_t)-2)
static inline int SEG_FAILED(const void* p)
{
    return p == 0 || p == (const void*)SEG_RESULT_FAIL || p == (const void*)SEG_RESULT_REFUSED;
}

// Label flags while growing and the component rule flags.
enum {
    SEG_LABEL_CANDIDATE = 0x8000,
    SEG_LABEL_HPIECE = 1,
    SEG_LABEL_VPIECE = 2,
    SEG_RULE_HORIZONTAL = 32769,
    SEG_RULE_VERTICAL = 32770
};

extern int total_component;
extern const uint8_t ttaabbllee[256];

// Labels columns x1..x2, rows y1..y2 (inclusive) of the page image. Returns the
// result-list head (its lpNext is the first component; valid until the next
// labelling), SEG_RESULT_FAIL (memory) or SEG_RESULT_REFUSED (a component
// record could not be had, or a rectangle outside the page / a page without
// rows). On failure nothing stays allocated.
seg_component* adjacent(const OCR_PAGE_IMAGE* page, int x1, int y1, int x2, int y2, const OCR_PAGE_PARAM* param,
                        int line_mode, int widen);
seg_component* new_adjacent(const OCR_PAGE_IMAGE* page, int x1, int y1, int x2, int y2, const OCR_PAGE_PARAM* param,
                            int line_mode, int widen);
// A growing component while labelling.
typedef struct label {
    int32_t x1, x2, y1, y2;
    int32_t run_x1, run_x2; // the label's run in its last row
    int32_t run_count;
    int32_t pixel_count;    // sum of (end - start) of its runs
    int32_t line_flag;      // 0, or SEG_LABEL_CANDIDATE | HPIECE / VPIECE
    int32_t line_id;        // rule-line group, 0 none
    struct label* next;
} label;

// The rule-line test of a chain: 0 merge, 1 or 2 a rule-line crossing.
int check_line_rec(unsigned run_sum, unsigned lab_sum, const label* lab, const OCR_PAGE_PARAM* param,
                   int line_mode);
// Turns each label of the list into a component of the result list; 0, or -1
// when the component pool is exhausted.
int store_component(label* first);
int cut_sort_order(int a, int b, int c, int d);
int DeleteInvalidCpnt(int width, int height, seg_component* head, const OCR_PAGE_PARAM* param);
int DeleteOutsideCpnt(int x1, int x2, int y1, int y2, seg_component* head);

// ---------------------------------------------------------------------------
// Component classification and splitting.

seg_component* cpnt_pre_splite_line(seg_component* head);
int check_is_line(const seg_component* c, int limit);
int cpnt_splite_line(OCR_BLOCK* block);
seg_component* cpnt_splite_small(seg_component* head, const OCR_PAGE_PARAM* param);
seg_component* cpnt_splite_large(seg_component* head, int limit);
int analysis_cpnt(const seg_component* first, OCR_PAGE_PARAM* param);
int cpnt_check_huge(const seg_component* c, int limit);
int cpnt_check_image(const seg_component* c, int size);
int cpnt_check_line(const seg_component* c);
int GetTextComponentOfImage(const OCR_PAGE_IMAGE* image, const OCR_COORDINATE* rect, const OCR_PAGE_PARAM* param,
                            OCR_BLOCK* block, int splitLarge);

// ---------------------------------------------------------------------------
// Words from components.

int get_present_high(const seg_component* first, const OCR_PAGE_PARAM* param);
int get_present_high_by_word(const seg_Word* first, const OCR_PAGE_PARAM* param);
int get_all_word_high(OCR_BLOCK* block);
int cal_modified_word(seg_Word* first, const OCR_PAGE_PARAM* param);
int word_in(seg_component* c, seg_Word* w, int add, int dx, int dy);
int cpnt_check_in(seg_component* c, seg_Word* w, int add, int dx, int dy);
int touch_word(const seg_Word* a, seg_Word* b, int dx, int dy);
int cpnt_adjust_word(const seg_component* c, seg_Word* w);
int cpnt_merge_word(seg_Word* first, int dx, int dy);
int merge_cpnt_to_word(OCR_BLOCK* block, seg_component* head);
int check_word(const seg_Word* w, int flag, int* area, const OCR_PAGE_PARAM* param);
int analysis_word(OCR_BLOCK* block, int* hsum, int* vsum);
int get_proper_word(int* direction, OCR_BLOCK* block);
int arrange_blk_word_cpnt(OCR_BLOCK* block);
int Word_Post(OCR_BLOCK* block);
int re_cut_word(seg_Word* word, int type, const OCR_PAGE_PARAM* param);
int reassign_orig_words(seg_Word* first);
int change_for_skew(seg_Word* first);
int in_word(seg_component* c, OCR_BLOCK* block);
int get_linediff(int flag, const seg_Word* a, const seg_Word* b);
int cal_linediff(int flag, OCR_BLOCK* block);

// ---------------------------------------------------------------------------
// Word-based skew detection.

typedef struct DCPOINT {
    int32_t x;
    int32_t y;
} DCPOINT;

// One word of the same-line merge.
typedef struct Word {
    seg_Word* word;
    int32_t word_class; // 3 long, 1 short, 0 none
    int32_t direction;  // 1 horizontal, 2 vertical, 4 no part
    int32_t flag;       // 1 takes part
    int32_t reserved;
} Word;

enum { SEG_ANGLE_BINS = 900 };
extern int32_t angle_h[SEG_ANGLE_BINS];
extern int32_t angle_v[SEG_ANGLE_BINS];
extern const uint8_t WTmask[17];

int get_equation_point_horizontal(const seg_Word* a, const seg_Word* b, DCPOINT* p1, DCPOINT* p2, DCPOINT* p3,
                                  DCPOINT* p4);
int get_equation_point_vertical(const seg_Word* a, const seg_Word* b, DCPOINT* p1, DCPOINT* p2, DCPOINT* p3,
                                DCPOINT* p4);
int WordBeSameLine(const seg_Word* a, const seg_Word* b, int gap, int distance, int direction);
int merge_word_of_sameline(seg_Word* a, seg_Word* b, const OCR_PAGE_PARAM* param);
int Check_and_Merge_word_be_sameline(Word* words, int count, const OCR_PAGE_PARAM* param);
int Check_word_be_coline(OCR_BLOCK* block, int count, const OCR_PAGE_PARAM* param);
int AnalysisWordTypeForDeskew(const OCR_BLOCK* block, int* direction);
int statistics_of_word_skew_angle(const seg_Word* word, int* weight, const OCR_PAGE_PARAM* param);
int calculate_skew_angle(const int32_t* histogram, float* angle, int threshold);
int get_skew_angle_of_interested_area(int total, int used, float* angle, int* letter);
int word_detect_skew_angle_of_paper(float* angle, const seg_Word* first, const OCR_PAGE_PARAM* param);
int GetRegionSkewAngle(const OCR_PAGE_IMAGE* image, const OCR_COORDINATE* rect, const OCR_PAGE_PARAM* param,
                       float* angle, int mode);
int comp_rotate_component_in_paper(float* angle, OCR_BLOCK* block);

// ---------------------------------------------------------------------------
// Document skew and rotation.

// The region image record of a page image and its page parameters (from
// its resolution and 8 x its row bytes); 1, or -1 when the parameters
// cannot be set.
int seg_region_of_page(const PAGEIMG* img, OCR_PAGE_IMAGE* region, OCR_PAGE_PARAM* param);
int CalRegionSkewAngle(PAGEINFO* page, const OCR_COORDINATE* rect, float* angle, int mode);
int CalRegionSkewAngleByProjection(PAGEINFO* page, const OCR_COORDINATE* rect, float* angle);
int GetSkewAngleByProjection(const seg_component* first, float* angle);
int GetRangeOfBothAxis(const seg_component* first, float angle, float* xExtent, float* yExtent);
int GetMinimumPosition(const float* values, int first, int end);
int GetTypeSettingOfDocument(PAGEINFO* page, const OCR_COORDINATE* rect, int* typesetting);
int GetTypeSetting(const OCR_PAGE_IMAGE* image, const OCR_COORDINATE* rect, const OCR_PAGE_PARAM* param,
                   int* typesetting);
int prepare_data_to_get_properword(OCR_BLOCK* block, const OCR_PAGE_IMAGE* image, const OCR_COORDINATE* rect,
                                   const OCR_PAGE_PARAM* param, int mode);
int DetectSkewAngleofDocument(PAGEINFO* page, const OCR_COORDINATE* rect, float* angle, int preRotate, int unused);
enum { OCR_ROTATE_NO_MEMORY = 32816 };
int OCR_RotateImage(PAGEIMG* image, float degrees);
int OCR_RestoreImageFromMem(PAGEIMG* image, const uint8_t* buffer);
int DCOCR_GetSkewAngle(uint8_t* buffer, int rowBytes, int height, int resolution, const OCR_COORDINATE* rect,
                       int invert, int mode, float* angle, int bitsPerPixel);
int sort_pt(int n, int* values);
int is_pt_exist(int value, const int* values, int count, int tolerance);

// ---------------------------------------------------------------------------
// Windows: one-component windows and window measures, word windows and their
// merging, component-window merging and splitting, table cells and window
// styles. A window is an OCR_SUBBLOCK of the block being segmented; nLineCount
// holds its word count and nCharSize its present height.

int get_present_high_win(OCR_SUBBLOCK* window);
int cal_cpnt_high_win(OCR_SUBBLOCK** head);
int assign_cpnt_to_win(seg_component* first, OCR_BLOCK* block);
// The same over a list head: on -1 the members not yet handled stay on *head
// in their order (nothing is lost); on 1 *head is empty.
int assign_cpnt_list_to_win(seg_component** head, OCR_BLOCK* block);
int assign_connected_cpnt_to_win(seg_component** head, OCR_SUBBLOCK* first);
int reassign_orig_wins(OCR_SUBBLOCK** head);
int calculate_sblk_para(OCR_SUBBLOCK* window);
int not_small_win(const OCR_SUBBLOCK* window);
int assign_small_win(OCR_SUBBLOCK** head);
int assign_large_cpnt_to_win(OCR_BLOCK* block);

int seg_word_handler(OCR_BLOCK* block);
int word_check_in(seg_Word* word, OCR_SUBBLOCK* window, int add, int dx, int dy);
int word_adjust_subblock(const seg_Word* word, OCR_SUBBLOCK* window);
int touch_subblock(const OCR_SUBBLOCK* a, const OCR_SUBBLOCK* b, int dx, int dy);
int word_merge_subblock(int mask, OCR_BLOCK* block);
int merge_symbal_sblk(OCR_SUBBLOCK* text, OCR_SUBBLOCK* symbols, seg_component** smallHead);
int seg_compact_subblock(OCR_SUBBLOCK** head);
int merge_connect_sblk(OCR_SUBBLOCK* first, int skip);
int recheck_title_mix_sblk(OCR_SUBBLOCK* first);
int check_2_lines(OCR_SUBBLOCK* a, const OCR_SUBBLOCK* b, const OCR_PAGE_PARAM* table);
int reput_noise(OCR_BLOCK** head);
int reput_noise_per_blk(OCR_BLOCK* block);
// Big-endian integers to a file, one byte per write: four bytes of a 32-bit
// value (1); two zero bytes, then the high and low byte of a 16-bit value (0);
// -1 without a file.
int seg_write_long(int32_t value, FILE* file);
int seg_write_short(int16_t value, FILE* file);

int merge_large_subblock(OCR_BLOCK* block);
int remove_cpnt_to_large(OCR_SUBBLOCK* source, OCR_SUBBLOCK* target);
int check_big_part_win(OCR_SUBBLOCK* window);

int set_subblock_attribute(OCR_BLOCK* block, int mode, int threshold);
int seg_table(OCR_BLOCK* table);
int accumulate_direction_of_word(const seg_Word* word, int* widthSum, int* heightSum);
int reput_word_cpnt_to_blk_sblk(seg_Word* word, OCR_BLOCK* block, int state);
int distribute_word_cpnt_to_sblk(seg_Word* word, OCR_SUBBLOCK* sblk);

// ---------------------------------------------------------------------------
// Typesetting merge of aligned windows.

// Runs typeset with state 1024 for columns then rows (order != 0) or rows then
// columns; 1, -1 when either fails (the second is not run after a failure).
int sblk_typeset(int order, OCR_BLOCK* block);
// Merges the windows of exactly `state` that line up in 0.1-inch bands
// (direction 0 rows, 1 columns): the first of a band gets state | 128 and the
// others' words. 1; -1 on exhausted memory, more than MAXWINDOWS windows or a
// window without words that should take others (merges done stay).
int typeset(int state, int direction, OCR_BLOCK* block);
// Windows of state bit 128 take the windows lying inside them; 1 or -1.
int recheck_typeset(OCR_BLOCK* block);

// ---------------------------------------------------------------------------
// Orientation and code page.

// The language-detection engine the vote reads components through. Scores
// are per orientation (0 as scanned, then one, two and three quarter turns),
// higher is better; code-page bits 1 Big5, 2 GB, 4 JIS, 8 KSC, 16 Latin;
// `unsure` is set only with a non-zero code page. A null entry is an engine
// that is not linked in.
typedef struct SEG_LD_ENGINE {
    int (*init_LD_eng)(int languageSet, const char* folder);
    int (*term_LD_eng)(void);
    void (*reset_bonus_system_of_RCIFD)(void);
    void (*get_bonus_from_of_RCIFD)(int* top, int* right, int* bottom, int* left);
    int (*recognize_component_in_four_direction)(OCR_PAGE_IMAGE* image, seg_component* component, int* top,
                                                 int* right, int* bottom, int* left, int* codePage, int* unsure);
} SEG_LD_ENGINE;
const SEG_LD_ENGINE* SegLanguageDetector(void);
// Swaps the engine table; null restores the engine linked into the program.
void SegSetLanguageDetector(const SEG_LD_ENGINE* table);

enum { SEG_CPNT_NO_VOTE = 0x100, SEG_EXTRA_INFORMATION_SIZE = 4096 };
extern char ExtraInformation[SEG_EXTRA_INFORMATION_SIZE]; // the last vote's counts

int InitOrientationAndCodePageSystem(int languageSet, const char* folder);
int TermOrientationAndCodePageSystem(void);
// Votes on samples of 200, 400, 600 and 800 components until one decides,
// needs no sampling, or fails; the linked engine reads a component of an
// earlier sample once. Orientation 0..3 or -1 undecided; code page
// 1, 2, 4, 8, 16 or 0. 1, or the extraction's failure (-1, -2).
int CalOrientationAndCodePageOfImage(PAGEINFO* page, int strict, int* orientation, int* codePage);
int CalculateOrientationAndCodePage(PAGEINFO* page, int strict, int sampleSize, int* orientation, int* codePage,
                                    int* sampled);
// Marks with SEG_CPNT_NO_VOTE the components of cpnt_list that cannot tell
// anything, then all but every k-th of the rest (k = rest / sampleSize > 1).
int sampling_necessary_components(OCR_BLOCK* block, const OCR_PAGE_PARAM* param, int sampleSize, int* sampled);
int get_active_cpnt_cnt(const seg_component* first);
int AccumulateCpntCodePage(int codePage, int32_t* accumulator);
int GetCodePageFromAccumulateor(const int32_t* main, const int32_t* second);
int GetExtraInformationOfOrientation(char* text);

// ---------------------------------------------------------------------------
// User-edited regions.

// One edit rectangle per sub-block into *regions (resized) and *count, the
// blocks numbered from 2; 1, or -1 for a page without sub-blocks or when the
// array cannot be resized (then untouched). A first block of attribute 20
// records nothing and answers 1.
int init_edit_block(OCR_BLOCK* first, OCR_SEG_RECT** regions, int* count);
// Rebuilds the blocks from the edit rectangles: 1 when blocks remain, -2 when
// none, -1 without a block list or when records ran out (blocks unchanged).
int end_edit_block(OCR_PAGE_IMAGE* page, OCR_BLOCK** head, OCR_SEG_RECT* regions, int count);
int after_qwer(OCR_PAGE_IMAGE* page, OCR_BLOCK** head, OCR_SEG_RECT* regions, int count);

#ifdef __cplusplus
}
#endif
