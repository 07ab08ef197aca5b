// Special-layout segmentation over a block's windows: window re-check,
// block post-processing, image sub-blocks, bar codes, font sizes and
// business cards (the window passes below them: WindowPasses.h).
//
// Plain C interface over the kernel records (Kernel/KernelRecords.h); one
// thread at a time. Results: 1 success, -1 failure (mostly memory), -2
// nothing to work on.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/segmentation/WindowPasses.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Window re-check.
int recheck_windows(OCR_BLOCK* block);

// Block post-processing after the last block of a page.
int Block_Post(OCR_PAGE_IMAGE* page, OCR_BLOCK* first, int skip, int singleWindow);
int re_check_subblock(OCR_BLOCK* block);
int check_blk_image_sblk(OCR_BLOCK* block);
int re_check_title_sblk(OCR_SUBBLOCK* window);
int is_word_overlap(const seg_Word* a, const seg_Word* b, const OCR_PAGE_PARAM* param);
int be_reliable_subblock_direction(const OCR_SUBBLOCK* window);
int merge_blk_image_sblk(OCR_BLOCK* block);
int re_check_sing_subblock(OCR_BLOCK* first);
int post_process_card_blk(OCR_BLOCK* block);
int post_process_text_blk(OCR_BLOCK* block);

// Image sub-blocks.
int to_image(OCR_BLOCK* block);
int cpnt_merge_imgblk(OCR_SUBBLOCK** head, seg_component* pictures, const OCR_PAGE_PARAM* param);
int set_cpnt_sblk(OCR_SUBBLOCK** out, seg_component* component);
int merge_imgcpnt_to_imgword(seg_component* component, OCR_SUBBLOCK* picture);
int remove_cpnt_to_image(OCR_SUBBLOCK* text, OCR_SUBBLOCK* picture);
int bdry_relation(const int32_t* a, const int32_t* b, int32_t* out, int tolerance);
int check_data_in_bdry(const int32_t* rect, OCR_SUBBLOCK** head, int tolerance, int mode);
int recheck_imgsblk(OCR_SUBBLOCK** head);
int nsblk_merge_imgsblk(OCR_SUBBLOCK** noise, OCR_SUBBLOCK** head);
int noise_merge_sblk(OCR_BLOCK* block, OCR_SUBBLOCK** noise);

// Bar codes. The bars of a bar-code block (its rule lists, emptied) become
// one sub-block per code, gathered within the block's present height: flat
// bars a vertical group, upright bars a horizontal one; 1.
int bar_code_blocking(OCR_BLOCK* block);
// Turns the components' working rectangles about the region's centre by the
// dominant angle to their nearest neighbours when it is 1 degree or more; 1,
// -1 when the vote's memory cannot be had (nothing changed).
int GetRegionAngle_cpnt(const OCR_COORDINATE* region, seg_component* first);

// Line font sizes. CharSizeTable[i] is the size class of ASCII i (kernel
// code -i): 0 not scaled, 1 short (x 2), 2 body, 3 ascender/descender/digit
// (x 3/2); get_char_type gives class 2 to every ideograph (positive code).
extern const int8_t CharSizeTable[128];
int get_char_type(int code);
// The line's font_size in pixels from its characters' sizes (limit counters);
// 1, or -2 when the counters cannot be had (line unchanged).
int Cal_Line_Font_Size(OCR_LINE* line, int limit);
// Every line's font_size in half points, lines near the sub-block's average
// taking the common size; 1 (a table sub-block is left alone), -1 without a
// resolution or base size.
int Get_Line_Fontsize(OCR_SUBBLOCK* subBlock, int resolution, int limit);
int ForceSblkSingleFontsize(OCR_BLOCK* block);
int FilterOutHugeFontsizeSblk(OCR_BLOCK* block, int limit);

// Business-card frames. Profile of black (invert 1: white) pixels of rows
// ('h') or columns ('v') of the range of a packed one-bit image (rows of
// (width + 7) / 8 bytes; positions up to 8191), cut into runs: mode 0 the
// extent of all runs (the range itself without ink), 1 the gaps between
// runs, 2 the last long run, 3 the extent of the content (-1, -1 when under
// 30 % or a range one pixel thin). *starts / *ends are reallocated; 1, or 0
// when memory fails (outputs unchanged).
int get_card_profile(const uint8_t* image, int width, int x1, int x2, int y1, int y2, int32_t** starts,
                     int32_t** ends, int32_t* count, int letter, int threshold, int mode, int invert);
// The card rectangles of a scan of cards on a dark background: way 2 the
// fixed grid of 4 x 2 card places, other ways the bands between dark
// background; *rects grown as needed; 1.
int get_card_frame_rect(const uint8_t* image, int16_t width, int16_t height, OCR_RECT** rects, int16_t* count,
                        int16_t way);
// One horizontal text sub-block per card found on the page, in front of the
// block's sub-blocks; 1, or -2 when the page cannot be copied.
int seg_image_to_card(const OCR_PAGE_IMAGE* page, OCR_BLOCK** block);

// Card blocking routines. The default directions of card blocking (0),
// the title merge (1) and the final card step (2) last from call to call:
// each takes 'h' or 'v' from a block of direction 1 or 2 and keeps its value
// otherwise; card_reset_state clears them with the cut rectangle.
void card_reset_state(void);
// A business-card block (layout style 5) made into card sub-blocks of text
// with words and a direction each; 1, -1 when the title windows cannot be
// made.
int card_blocking(OCR_PAGE_IMAGE* page, OCR_BLOCK* block, int unused);
int card_default_dir(int which);
void card_update_default_dir(int which, const OCR_BLOCK* block);
// Short rules (10 present heights at most) back to the large or ordinary
// components, long thin large components to the rule lists; 1.
int distribute_line_cpnt(OCR_BLOCK* block);
// Picture components, and the components touching them or the rules, to
// image_cpnt_list; 1.
int distribute_image_cpnt(OCR_BLOCK* block);
int is_card_image(const seg_component* c, int presentHigh);
// Attribute 5 (and 6 = 1 but for mode 3) of a card sub-block from the
// default direction, its shape or, in mode 2, its words' types; 1.
int set_card_attribute(OCR_SUBBLOCK* subBlock, int mode, int defaultDir);
// Sub-blocks of undecided direction take their row- or column-aligned
// neighbours (marked state 5); 1.
int merge_card_title_sblk(OCR_BLOCK* block);
// Present height of a component list along a direction letter; 0 for none.
int get_present_high_by_dir(const seg_component* first, const OCR_PAGE_PARAM* param, int letter);
// The sub-block's words rebuilt from its loose components; 1, or -1 when a
// word record cannot be had (every component back on the loose list).
int re_get_card_word(OCR_SUBBLOCK* subBlock);
// Sub-blocks cut at the rule lines spanning about half of them; 1, -1 when
// a cut fails.
int check_line_part_card(OCR_BLOCK* block);

// Cuts a horizontal or vertical card sub-block across its lines at the
// blanks after line bands of unusual width; the pieces (whole words) follow
// it. 1; -2 for a sub-block without words or components (marked deleted).
int cut_card_sblk_word(OCR_SUBBLOCK* subBlock);

// Final card sub-blocks. Components over 1.6 present heights across their
// line are cut at the gaps of the page image's profile (pieces follow them
// in their word); every card sub-block is cut at its blank bands, pieces
// that continue one another joined, directions settled and the components
// handed back to the loose lists (freed for a Latin-alphabet card).
void refine_card_cpnt(const OCR_PAGE_IMAGE* page, OCR_BLOCK* block);
void get_card_cpnt_profile(const OCR_PAGE_IMAGE* page, seg_component* c, int letter);
int obtain_final_card(OCR_BLOCK* block);
int get_card_sblk_word(OCR_SUBBLOCK* subBlock);
int merge_card_sblk(OCR_BLOCK* block);

// Card text sub-blocks and colon words. The default directions of the
// title-window merge and of the text sub-blocks last from call to call;
// card_text_reset_state clears them.
void card_text_reset_state(void);
int two_cpnt_distance(const seg_component* a, const seg_component* b);
int is_cpnt_merge(const seg_component* a, const seg_component* b, int dx, int dy);
int is_sblk_connect(const OCR_SUBBLOCK* a, const OCR_SUBBLOCK* b, int gap, int insideFlag);
int is_cpnt_near_enough(const seg_component* c, const OCR_SUBBLOCK* subBlock, int d, int insideFlag);
// Components of *list near the sub-block become its words; 1.
int absort_cpnt_near_sblk(OCR_SUBBLOCK* subBlock, seg_component** list, int d, int insideFlag);
int calculate_large_sblk(OCR_SUBBLOCK* subBlock);
// Title windows that touch with like sizes joined and recomputed; 1.
int merge_large_card_sblk(OCR_BLOCK* block);
// The block's ordinary components as text sub-blocks chained behind head; 1.
int obtain_text_sblk(OCR_BLOCK* block, OCR_SUBBLOCK* head);
int get_nearest_word(OCR_SUBBLOCK* subBlock);
int merge_card_text_sblk(OCR_SUBBLOCK* first);
// Colon-like pairs of small components given to the text word they touch; 1.
int merge_colon_word(OCR_BLOCK* block, OCR_SUBBLOCK* first);

#ifdef __cplusplus
}
#endif
