// Table search on any block: the input gives up to 2,000 rule components with
// arbitrary rectangles (zero-length, inverted and off-page ones included), a
// few words, and the block's layout style and region quality. A found table
// is turned into cell blocks; everything is then freed, and every record pool
// must hold no live record.
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/fuzz/FuzzPage.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/layout/TableState.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/Kernel/segmentation/fuzz/FuzzBlock.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using glyphonfuzz::poolsEmpty;
using glyphonfuzz::signedWord;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    OCR_BLOCK* block = glyphonfuzz::a4Block();
    if (!block)
        return 0;
    block->PageParam.entry[29] = 1 + (p < end ? *p++ : 0) % 64;
    block->coord = block->ori_coord = OCR_COORDINATE{0, 0, 2479, 3507};
    const uint8_t modes = p < end ? *p++ : 0;
    set_attribute(OCR_ATTR_LAYOUT_STYLE, block->attri, modes % 5);
    set_attribute(OCR_ATTR_QUALITY, block->attri, (modes >> 3) & 1);
    const int rules = std::abs(signedWord(p, end)) % 2001;
    for (int i = 0; i < rules && p < end; ++i) {
        seg_component* c = cpnt_alloc();
        if (OCR_AllocFailed(c))
            break;
        c->x1 = c->ox1 = signedWord(p, end);
        c->y1 = c->oy1 = signedWord(p, end);
        c->x2 = c->ox2 = signedWord(p, end);
        c->y2 = c->oy2 = signedWord(p, end);
        const uint8_t f = p < end ? *p++ : 0;
        c->nLineFlag = f & 1 ? 0x8002 : 0x8001;
        if (f & 2)
            c->nLineFlag = 32768;
        c->nPixel = f;
        const int list = c->nLineFlag == 0x8002 ? OCR_BLK_VLINE : OCR_BLK_HLINE;
        c->lpNext = c->lpNext2 = block->lpCpnt[list];
        block->lpCpnt[list] = c;
    }
    const int words = p < end ? *p++ % 64 : 0;
    for (int i = 0; i < words && p < end; ++i) {
        seg_component* c = cpnt_alloc();
        seg_Word* w = word_alloc();
        if (OCR_AllocFailed(c) || OCR_AllocFailed(w)) {
            cpnt_free(c);
            word_free(w);
            break;
        }
        c->x1 = c->ox1 = w->x1 = w->ox1 = signedWord(p, end);
        c->y1 = c->oy1 = w->y1 = w->oy1 = signedWord(p, end);
        c->x2 = c->ox2 = w->x2 = w->ox2 = c->x1 + (p < end ? *p++ : 0);
        c->y2 = c->oy2 = w->y2 = w->oy2 = c->y1 + (p < end ? *p++ : 0);
        c->lpNext = c->lpNext2 = nullptr;
        w->lpCpnt = c;
        w->nState = 1;
        w->nCpntCount = 1;
        w->lpNext = block->lpWord;
        block->lpWord = w;
    }
    int counts[4] = {0, 0, 0, 0};
    if (is_table_exist(block, &counts[0], &counts[1], &counts[2], &counts[3], 1) == 1)
        get_table_sblk(block, counts[0], counts[1], counts[2], counts[3]);
    if (h_node_head || v_node_head || lp_sblk_head)
        std::abort(); // the analysis state outlived the analysis
    while (block) {
        OCR_BLOCK* next = block->lpNext;
        block->lpNext = nullptr;
        block_free(block);
        block = next;
    }
    if (!poolsEmpty(OCR_POOL_SBLK_RECORD))
        std::abort();
    return 0;
}
