// Directory-page layout on any block: the input gives the block's direction,
// region mode, quality and character size, up to 40 windows with arbitrary
// rectangles and directions, each holding up to 12 words of one to three
// components (inverted, zero-size and off-page rectangles included), loose
// small components, and the layout mode. Everything is then freed, and every
// record pool must hold no live record.
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/fuzz/FuzzPage.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/layout/DirectoryPage.h"
#include "libs/glyphon/Kernel/layout/TableState.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/Kernel/segmentation/fuzz/FuzzBlock.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using glyphonfuzz::poolsEmpty;
using glyphonfuzz::signedWord;

// Past the end of the input this gives 0 and leaves p in place, so a short input still yields a
// complete, repeatable set of values.
uint8_t byte(const uint8_t*& p, const uint8_t* end) { return p < end ? *p++ : 0; }

// A component near (x, y) of the input's size: sizes may be negative.
seg_component* component(const uint8_t*& p, const uint8_t* end, int x, int y)
{
    seg_component* c = cpnt_alloc();
    if (OCR_AllocFailed(c))
        return nullptr;
    // Each byte is read as signed, so the corner lands within -128 to 127 of x, and the far edge
    // is relative to that corner: a byte of 0xF0 is -16 and puts x2 left of x1, while 0 makes them
    // equal.
    c->x1 = c->ox1 = x + static_cast<int8_t>(byte(p, end));
    c->y1 = c->oy1 = y + static_cast<int8_t>(byte(p, end));
    c->x2 = c->ox2 = c->x1 + static_cast<int8_t>(byte(p, end));
    c->y2 = c->oy2 = c->y1 + static_cast<int8_t>(byte(p, end));
    c->nPixel = byte(p, end);
    c->lpNext = c->lpNext2 = nullptr;
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    OCR_BLOCK* block = glyphonfuzz::a4Block();
    if (!block)
        return 0;
    // Set before the window loop, because each window takes its own copy of PageParam; the value
    // stays in 0 to 79.
    block->PageParam.entry[29] = byte(p, end) % 80;
    const uint8_t flags = byte(p, end);
    // The direction uses the whole byte, so it overlaps the bit fields below: flags 106 gives
    // direction 1, region mode 1, quality 1 and GRID_TABLE 1.
    set_attribute(OCR_ATTR_DIRECTION, block->attri, flags % 5);
    set_attribute(OCR_ATTR_REGION_MODE, block->attri, (flags >> 3) & 3);
    set_attribute(OCR_ATTR_QUALITY, block->attri, (flags >> 5) & 1);
    // This global outlives the run, so it is put back to 0 after the layout call to keep one input
    // from affecting the next.
    GRID_TABLE = (flags >> 6) & 1;
    const int mode = byte(p, end) % 3;
    block->coord.left = signedWord(p, end), block->coord.top = signedWord(p, end);
    block->coord.right = signedWord(p, end), block->coord.bottom = signedWord(p, end);
    block->ori_coord = block->coord;
    const int windows = byte(p, end) % 41;
    // Points at the link to fill next, so windows are appended in input order, unlike words and
    // components, which are pushed at the front.
    OCR_SUBBLOCK** tail = &block->lpSubBlock;
    for (int i = 0; i < windows && p < end; ++i) {
        OCR_SUBBLOCK* s = subblock_alloc();
        if (OCR_AllocFailed(s))
            break;
        s->PageParam = block->PageParam;
        s->coord.left = signedWord(p, end), s->coord.top = signedWord(p, end);
        s->coord.right = signedWord(p, end), s->coord.bottom = signedWord(p, end);
        s->ori_coord = s->coord;
        s->nState = 1;
        set_attribute(OCR_ATTR_DIRECTION, s->attri, byte(p, end) % 4);
        const int words = byte(p, end) % 13;
        for (int k = 0; k < words && p < end; ++k) {
            seg_Word* w = word_alloc();
            // Leaves only the word loop; the window is still linked to the block below and so is
            // released with it.
            if (OCR_AllocFailed(w))
                break;
            const int x = signedWord(p, end), y = signedWord(p, end);
            // The box starts inside out, at the far extremes, so that the first component merged
            // in can set all four edges.
            w->x1 = w->ox1 = w->y1 = w->oy1 = 32767;
            w->x2 = w->ox2 = w->y2 = w->oy2 = -32767;
            const int parts = 1 + byte(p, end) % 3;
            for (int j = 0; j < parts; ++j)
                if (seg_component* c = component(p, end, x, y)) {
                    c->lpNext = c->lpNext2 = w->lpCpnt;
                    w->lpCpnt = c;
                    cpnt_adjust_word(c, w);
                    ++w->nCpntCount;
                }
            w->nState = 1;
            w->lpNext = s->lpWord;
            s->lpWord = w;
        }
        // Read even when the input has run out; the component is then a zero-size one at the
        // window's top left corner.
        if (seg_component* c = component(p, end, s->coord.left, s->coord.top)) {
            c->lpNext = c->lpNext2 = s->lpSmallCpnt;
            s->lpSmallCpnt = c;
        }
        *tail = s;
        tail = &s->lpNext;
    }
    const int loose = byte(p, end) % 16;
    for (int i = 0; i < loose && p < end; ++i)
        if (seg_component* c = component(p, end, signedWord(p, end), signedWord(p, end))) {
            c->lpNext = c->lpNext2 = block->lpCpnt[OCR_BLK_SMALL_CPNT];
            block->lpCpnt[OCR_BLK_SMALL_CPNT] = c;
        }
    process_yellow_page(block, mode);
    GRID_TABLE = 0;
    // Layout may leave more than one block in the chain, so the next link is saved and cleared
    // before each block is freed on its own.
    while (block) {
        OCR_BLOCK* next = block->lpNext;
        block->lpNext = nullptr;
        block_free(block);
        block = next;
    }
    // Aborting turns a leaked record into a crash that the fuzzer reports along with the input.
    if (!poolsEmpty(OCR_POOL_SBLK_RECORD))
        std::abort();
    return 0;
}
