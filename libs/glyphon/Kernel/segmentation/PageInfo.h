// The page record: creation, reset and release of PAGEINFO and its page image
// record. The record types themselves are in Kernel/KernelRecords.h.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { OCR_STAGE_NAME_SIZE = 16, OCR_STAGE_COUNT = 6 };
// Stage names by PAGEINFO::bStage, for the page dump.
extern const char szStage[OCR_STAGE_COUNT][OCR_STAGE_NAME_SIZE];

// Start sizes of the page's working arrays (they grow in steps of 8 elements).
enum { OCR_PAGE_ARRAY_STEP = 8, OCR_PAGE_EXTRA_SIZE = 64 };

// Allocates and resets a page with its working buffers; 1, or 0 when the
// record itself cannot be allocated (a working buffer that cannot be had is
// left null).
int Create_PageInfo(PAGEINFO** out);
// Sets the start values; stage 0 also empties the two paths. Returns the
// result of setting the page data type (119 on a JIS kernel, else 71).
int Reset_PageInfo(uint8_t stage, PAGEINFO* page);
// Frees the block tree, the working buffers, the page image's bank and
// buffer, and the record; 1.
int Delete_PageInfo(PAGEINFO* page);
// Frees the page's block tree and returns it to the "file loaded" stage; 1.
int reset_working_space(PAGEINFO* page);
int free_working_buffer_in_PageInfo(PAGEINFO* page);
int free_working_buffer_in_PageImage(PAGEIMG* image);
// The smaller of the two resolutions; 300 when that is below 100 or above 800.
int GetImageResolution(const PAGEIMG* image);

#ifdef __cplusplus
}
#endif
