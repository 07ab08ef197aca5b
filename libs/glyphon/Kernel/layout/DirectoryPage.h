// Directory-page layout: a block's windows replaced by a grid of entry cells.
// Results: 1 laid out (also when nothing could be cut), -1 out of records or
// memory with the block unchanged, -2 a block without windows.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Mode 1 mixed page, 2 grid from the windows' edges, any other single area.
int process_yellow_page(OCR_BLOCK* block, int mode);
int obtain_yellow_page_sblk(OCR_BLOCK* block, int ignored, int from_edges);
int get_yellow_page_sblk(OCR_BLOCK* block, const int32_t* xc, const int32_t* yc, int nx, int ny);
int analysis_multiple_yellow_page(OCR_BLOCK* block);

#ifdef __cplusplus
}
#endif
