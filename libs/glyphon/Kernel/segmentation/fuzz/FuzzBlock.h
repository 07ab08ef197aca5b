// The block the segmentation fuzz targets start each run from: an A4 page at
// 300 dpi, with the banks and record pools started on the first run.
#pragma once

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

namespace glyphonfuzz {

// A fresh block with the page parameters of A4 at 300 dpi; nullptr when the
// pool gives none.
inline OCR_BLOCK* a4Block()
{
    static const bool started = [] {
        mem_init_bank();
        init_blocking_system();
        return true;
    }();
    (void)started;
    OCR_BLOCK* block = block_alloc();
    if (OCR_AllocFailed(block))
        return nullptr;
    InitBlockParam(300, 2480, 3508, &block->PageParam);
    return block;
}

} // namespace glyphonfuzz
