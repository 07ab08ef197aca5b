// The kernel's component labelling of a whole page, the figure the Latin
// benches set their own flows beside.
#pragma once

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

namespace bench {

// Opens the kernel's banks and its blocking and lining systems for as long
// as it lives.
struct KernelSegmentation {
    KernelSegmentation()
    {
        mem_init_bank();
        init_blocking_system();
        init_lining_system();
    }
    ~KernelSegmentation()
    {
        close_lining_system();
        close_blocking_system();
        close_char();
        mem_close_bank();
    }
    KernelSegmentation(const KernelSegmentation&) = delete;
    KernelSegmentation& operator=(const KernelSegmentation&) = delete;
};

// Labels the components of a width × height page and frees them again.
inline void labelWholePage(OCR_PAGE_IMAGE* image, OCR_PAGE_PARAM* param, int width, int height)
{
    seg_component* head = adjacent(image, 0, 0, width - 1, height - 1, param, 1, 0);
    if (!SEG_FAILED(head)) {
        seg_free_cpnt_list(head->lpNext);
        head->lpNext = head->lpNext2 = nullptr;
    }
}

} // namespace bench
