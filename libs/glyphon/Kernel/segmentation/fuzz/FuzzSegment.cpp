// Page segmentation on any page: the input gives a bitmap of up to 512 x 512
// pixels, its resolution and up to three regions (which may lie off the
// page); the page is segmented, every sub-block cut into lines and the lines
// re-checked, the page's data released, and every record pool must then hold
// no live record.
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/fuzz/FuzzPage.h"
#include "libs/glyphon/Kernel/segmentation/Lines.h"
#include "libs/glyphon/Kernel/layout/BlockAnalysis.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include <cstdlib>
#include <vector>

using glyphonfuzz::word;

namespace {
bool started = false;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!started) {
        mem_init_bank();
        init_blocking_system();
        init_lining_system();
        started = true;
    }
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    const int width = std::max(1, word(p, end) % 513);
    const int height = std::max(1, word(p, end) % 513);
    const int dpi = word(p, end) % 1300;
    const int regionCount = 1 + (p < end ? *p++ : 0) % 3;
    std::vector<OCR_RECTANGLE> regions(static_cast<size_t>(regionCount));
    for (OCR_RECTANGLE& r : regions) {
        r.coord.left = static_cast<int16_t>(word(p, end));
        r.coord.top = static_cast<int16_t>(word(p, end));
        r.coord.right = static_cast<int16_t>(word(p, end));
        r.coord.bottom = static_cast<int16_t>(word(p, end));
        const uint8_t a = p < end ? *p++ : 0;
        set_attribute(OCR_ATTR_TYPE, r.attri, 1 + a % 12);
        set_attribute(OCR_ATTR_DIRECTION, r.attri, 1 + (a >> 4) % 4);
        set_attribute(OCR_ATTR_LAYOUT_STYLE, r.attri, (a >> 6) % 4);
    }
    glyphonfuzz::Page page(p, end, width, height, dpi, "FuzzPage");
    if (!page.bound())
        return 0;
    OCR_PAGE_IMAGE& image = page.image;
    OCR_PAGE_PARAM param{};
    if (InitBlockParam(dpi, width, height, &param) == 1) {
        OCR_BLOCK* head = nullptr;
        if (CreateBlockHead(regionCount, regions.data(), &head, nullptr, &param) == 1) {
            seg_image_to_block(&image, &head, 1);
            for (OCR_BLOCK* b = head; b && !OCR_ALLOC_FAILED(b); b = b->lpNext)
                for (OCR_SUBBLOCK* s = b->lpSubBlock; s && !OCR_ALLOC_FAILED(s); s = s->lpNext) {
                    OCR_LINE* first = nullptr;
                    if (seg_cut_line(&image, s, &first) == -1)
                        break;
                    Line_Post(&image, s, 1);
                }
            close_blocking_per_image(head);
        }
    }
    if (!glyphonfuzz::poolsEmpty())
        std::abort();
    return 0;
}
