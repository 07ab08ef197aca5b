// The Latin engine's first layout steps on any page: the input gives a
// bitmap of up to 512 x 512 pixels, its resolution and a rectangle; the
// component lists, the lines and the skew angle are made from it, and after
// every run each record pool must hold no live record; the page analysis
// and the sub-block analysis run on it too.
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

template <typename T>
int liveOf(const OCN_POOL& pool, int perBank)
{
    int free = 0;
    for (auto* r = static_cast<const T*>(pool.free_list); r; r = r->next)
        ++free;
    return pool.bank_count * perBank - free;
}

bool poolsEmpty()
{
    return liveOf<OCN_BLOCK>(ocn_block_pool, OCN_BLOCKS_PER_BANK) == 0 &&
           liveOf<OCN_SUBBLOCK>(ocn_subblock_pool, OCN_SUBBLOCKS_PER_BANK) == 0 &&
           liveOf<OCN_LINE>(ocn_line_pool, OCN_LINES_PER_BANK) == 0 &&
           liveOf<OCN_CHAR>(ocn_char_pool, OCN_CHARS_PER_BANK) == 0 &&
           liveOf<OCN_CPNT>(ocn_cpnt_pool, OCN_CPNTS_PER_BANK) == 0;
}

uint16_t word(const uint8_t*& p, const uint8_t* end)
{
    uint16_t v = 0;
    for (int i = 0; i < 2; ++i)
        v = static_cast<uint16_t>(v << 8 | (p < end ? *p++ : 0));
    return v;
}

bool started = false;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!started) {
        DUVAD_mem_init_bank();
        ocn_init_block();
        ocn_init_subblock();
        ocn_init_line();
        ocn_init_char();
        ocn_init_cpnt();
        started = true;
    }
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    const int width = word(p, end) % 513;
    const int height = word(p, end) % 513;
    const uint16_t dpi = word(p, end);
    OCN_RECT rect;
    rect.left = static_cast<int16_t>(word(p, end));
    rect.top = static_cast<int16_t>(word(p, end));
    rect.right = static_cast<int16_t>(word(p, end));
    rect.bottom = static_cast<int16_t>(word(p, end));
    // Rows may be given shorter than the width needs: the engine must read
    // no further than row_bytes.
    const int rowBytes = std::min<int>((width + 7) / 8, (p < end ? *p++ : 0) % 72);
    std::vector<uint8_t> pixels(static_cast<size_t>(std::max(rowBytes * height, 1)), 0);
    std::memcpy(pixels.data(), p, std::min<size_t>(pixels.size(), static_cast<size_t>(end - p)));

    OCN_IMAGE image{static_cast<uint16_t>(width), static_cast<uint16_t>(height), static_cast<uint16_t>(rowBytes),
                    1, dpi, dpi, pixels.data()};
    OCN_BLOCK* block = ocn_block_alloc();
    if (block && InitialBlockParam(&image.x_dpi, width, height, block->param) == 1) {
        block->box = rect;
        if (ObtainCharList(&image, block) == 1) {
            OCN_CPNT head{};
            head.next = head.link = block->cpnt_list;
            OCN_LINE lineHead{};
            int H = GetPresentHeightList(block->cpnt_list, block->param);
            FindLine(&head, &lineHead, static_cast<int16_t>(H / 3), block->param);
            block->cpnt_list = head.next;
            LineSort(&lineHead);
            OCN_ResetLineList(&lineHead.next);
        }
        ocn_block_free(block);
        block = ocn_block_alloc();
        block->box = rect;
        InitialBlockParam(&image.x_dpi, width, height, block->param);
        GetDeskewAngle(&image, block);
    }
    ocn_block_free(block);
    // The page analysis over the whole image, and the sub-block entry on
    // the input's rectangle.
    if ((block = ocn_block_alloc())) {
        block->box = {0, 0, static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1)};
        image.x_dpi = dpi;
        PerformPreProcess(0, &image, block);
        ocn_block_free(block);
    }
    if (OCN_SUBBLOCK* sblk = ocn_subblock_alloc()) {
        sblk->box = rect;
        image.x_dpi = dpi;
        PerformPreProcessSblk(0, &image, sblk);
        ocn_subblock_free(sblk);
    }
    if (!poolsEmpty())
        std::abort();
    return 0;
}
