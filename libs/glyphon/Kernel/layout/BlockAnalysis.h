// Block analysis: labelling, picture and noise removal, component lists,
// words and deskew of one block, then its windows in reading order (or the
// bar-code, business-card, one-region and table paths); the page entry that
// takes every block of the list through it.
#pragma once

#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#ifdef __cplusplus
extern "C" {
#endif

// Segments every block of the list over the page image; 1. cjkPage 0 leaves
// Latin-alphabet blocks (data types 1..7) to the Latin engine.
int seg_image_to_block(OCR_PAGE_IMAGE* page, OCR_BLOCK** head, int cjkPage);

// 1 segmented; 2 further blocks now follow in the list; -1 labelling or the
// rule-line split failed, or a sub-block could not be had (lists intact); -2
// labelling could not store its components.
int AnalysisBlock(OCR_PAGE_IMAGE* page, OCR_BLOCK* block, OCR_COORDINATE* pictures, int pictureCount, int cjkPage);
int blocking(OCR_BLOCK* block);
int seg_cpnt(OCR_BLOCK* block);
// 1 when the block's components were rotated, else -1.
int fix_skew(int pageDirection, OCR_BLOCK* block);
// 1 when a skew of `degrees` across `span` pixels moves more than `gap`.
int skew_needs_rotation(float degrees, int span, int gap);
// Business cards: 1.2 mm in pixels at the resolution.
int card_min_char_size(int resolution);

// List heads: a component whose lpNext is the first of the list.
int remove_extra_cpnt(seg_component* head, const OCR_COORDINATE* rects, int count);
int remove_noise_cpnt(seg_component* head, int most, int target, int largest);
int remove_noise_cpnt_by_size(seg_component* head, int size, int* count);
int get_cpnt_cnt(const seg_component* head);

int assign_large_cpnt_to_sblk(seg_component* large, OCR_SUBBLOCK* subBlock);
int process_single_column(OCR_BLOCK* block);
int merge_single_sblk(int direction, OCR_SUBBLOCK* a, OCR_SUBBLOCK* b);

// Further passes no step of the page flow calls: words of a title and a text
// window that overlap go to the window holding more ink there; sparse
// grouped components labelled again with finer rule-line settings.
int check_title_text_overlay(OCR_SUBBLOCK* first);
int is_overlay(const OCR_SUBBLOCK* title, const OCR_SUBBLOCK* text);
int redistribute_title_text(OCR_SUBBLOCK* title, OCR_SUBBLOCK* text);
seg_component* cpnt_splite_low_density(seg_component* head);
seg_component* resplite_low_density(seg_component* first, const OCR_PAGE_IMAGE* page, const OCR_PAGE_PARAM* param);

#ifdef __cplusplus
}
#endif
