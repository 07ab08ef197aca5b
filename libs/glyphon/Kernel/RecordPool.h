// Record pools: each record kind comes from its own pool, a free list threaded
// through named memory banks of a fixed number of records, grown one bank at a
// time (at most 10 banks). The node layer pops and pushes records; the record
// layer also frees everything that hangs below a record.
//
// The record layer's allocators answer OCR_POOL_FAIL_VALUE (the all-ones
// pointer, not null) when a pool cannot grow; test every result with
// OCR_ALLOC_FAILED.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { OCR_POOL_MAX_BANKS = 10 };

// Pool kinds, in the order ResetMemoryManagementSystem reopens them.
enum {
    OCR_POOL_BLOCK = 0,   // OCR_BLOCK, 1,000 per bank, "BLOCK_LIST"
    OCR_POOL_SUBBLOCK,    // OCR_SUBBLOCK, 1,000, "SUBBLOCK_LIST"
    OCR_POOL_LINE,        // OCR_LINE, 1,000, "LINE_LIST"
    OCR_POOL_CHAR,        // OCR_CHAR, 4,000, "CHAR_LIST"
    OCR_POOL_CPNT,        // seg_component, 10,000, "CPNT_LIST"
    OCR_POOL_WORD,        // seg_Word, 2,000, "WORD_LIST"
    OCR_POOL_RECORD,      // TAB_SPAN, 400, "RECORD_LIST"
    OCR_POOL_SBLK_RECORD, // TAB_CELL, 400, "SBLK_RECORD_LIST"
    OCR_POOL_RTF_RECORD,  // RTF_RECORD, 400, "RTF_RECORD_LIST"
    OCR_POOL_KINDS
};

// Words handed out by word_alloc and not yet returned.
extern int word_cnt;

// Node layer: bank handle or -1 / record or null / 1 or -1 for null / 1.
int block_node_open(void);
OCR_BLOCK* block_node_alloc(void);
int block_node_free(OCR_BLOCK* record);
int block_node_close(void);
int subblock_node_open(void);
OCR_SUBBLOCK* subblock_node_alloc(void);
int subblock_node_free(OCR_SUBBLOCK* record);
int subblock_node_close(void);
int line_node_open(void);
OCR_LINE* line_node_alloc(void);
int line_node_free(OCR_LINE* record);
int line_node_close(void);
int char_node_open(void);
OCR_CHAR* char_node_alloc(void);
int char_node_free(OCR_CHAR* record);
int char_node_close(void);
int cpnt_node_open(void);
seg_component* cpnt_node_alloc(void);
int cpnt_node_free(seg_component* record);
int cpnt_node_close(void);
int word_node_open(void);
seg_Word* word_node_alloc(void);
int word_node_free(seg_Word* record);
int word_node_close(void);
int record_node_open(void);
TAB_SPAN* record_node_alloc(void);
int record_node_free(TAB_SPAN* record);
int record_node_close(void);
int sblk_record_node_open(void);
TAB_CELL* sblk_record_node_alloc(void);
int sblk_record_node_free(TAB_CELL* record);
int sblk_record_node_close(void);
int rtf_record_node_open(void);
RTF_RECORD* rtf_record_node_alloc(void);
int rtf_record_node_free(RTF_RECORD* record);
int rtf_record_node_close(void);

// Record layer: init 1 or -1; close 1; alloc record or OCR_POOL_FAIL_VALUE;
// free 1 (-1 for null or the failure value, nothing freed).
int init_block(void);
int close_block(void);
OCR_BLOCK* block_alloc(void);
int block_free(OCR_BLOCK* block);
int init_subblock(void);
int close_subblock(void);
OCR_SUBBLOCK* subblock_alloc(void);
int subblock_free(OCR_SUBBLOCK* subblock);
int init_line(void);
int close_line(void);
OCR_LINE* line_alloc(void);
int line_free(OCR_LINE* line);
int init_char(void);
int close_char(void);
OCR_CHAR* char_alloc(void); // type -1
int char_free(OCR_CHAR* ch);
int init_cpnt(void);
int close_cpnt(void);
seg_component* cpnt_alloc(void);
int cpnt_free(seg_component* cpnt);
int init_word(void);
int close_word(void);
seg_Word* word_alloc(void);
int word_free(seg_Word* word);
int init_record(void);
int close_record(void);
TAB_SPAN* record_alloc(void);
int record_free(TAB_SPAN* record);
int init_sblk_record(void);
int close_sblk_record(void);
TAB_CELL* sblk_record_alloc(void);
int sblk_record_free(TAB_CELL* record);
int init_rtf_record(void);
int close_rtf_record(void);
RTF_RECORD* rtf_record_alloc(void);
int rtf_record_free(RTF_RECORD* record);

// A character with the single candidate blank (-32), type 9; the failure
// value when the pool is exhausted.
OCR_CHAR* NewBlankChar(void);
// A character with the single candidate tab mark (-94), type 18; null when
// the pool is exhausted.
OCR_CHAR* NewTabChar(void);
// Closes and reopens every pool (between pages).
int ResetMemoryManagementSystem(void);

// Diagnostics: records on a pool's free list, and its banks.
int OCR_PoolFreeCount(int kind);
int OCR_PoolBankCount(int kind);
int OCR_PoolBankHandle(int kind, int index);

#ifdef __cplusplus
}
#endif
