// Test support: a started runtime with all five pools open, counts of live
// records, and small record builders.
#pragma once

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "tools/testkit/Sandbox.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace ocntest {

// Records of a pool not on its free list.
template <typename T>
int liveOf(const OCN_POOL& pool, int perBank)
{
    int free = 0;
    for (auto* r = static_cast<const T*>(pool.free_list); r; r = r->next)
        ++free;
    return pool.bank_count * perBank - free;
}

struct Live {
    int blocks, sblks, lines, chars, cpnts;
    bool operator==(const Live&) const = default;
};

inline Live live()
{
    return {liveOf<OCN_BLOCK>(ocn_block_pool, OCN_BLOCKS_PER_BANK),
            liveOf<OCN_SUBBLOCK>(ocn_subblock_pool, OCN_SUBBLOCKS_PER_BANK),
            liveOf<OCN_LINE>(ocn_line_pool, OCN_LINES_PER_BANK),
            liveOf<OCN_CHAR>(ocn_char_pool, OCN_CHARS_PER_BANK),
            liveOf<OCN_CPNT>(ocn_cpnt_pool, OCN_CPNTS_PER_BANK)};
}

inline void startEngine()
{
    DUVAD_mem_init_bank();
    ocn_init_block();
    ocn_init_subblock();
    ocn_init_line();
    ocn_init_char();
    ocn_init_cpnt();
}

inline void stopEngine()
{
    ocn_close_block();
    ocn_close_subblock();
    ocn_close_line();
    ocn_close_char();
    ocn_close_cpnt();
    DUVAD_mem_close_bank();
}

// A sandboxed test with the engine's runtime and pools started.
class EngineTest : public suite::test::SandboxTest {
 protected:
    void SetUp() override { startEngine(); }
    void TearDown() override { stopEngine(); }
};

// A component with both boxes set (left, top, right, bottom given in that order).
inline OCN_CPNT* makeCpnt(int left, int top, int right, int bottom, unsigned pixels = 0, int runs = 0)
{
    OCN_CPNT* c = ocn_cpnt_alloc();
    c->box = {static_cast<int16_t>(left), static_cast<int16_t>(right), static_cast<int16_t>(top),
              static_cast<int16_t>(bottom)};
    c->deskew_box = c->box;
    c->pixels = pixels ? pixels : static_cast<unsigned>((right - left + 1) * (bottom - top + 1));
    c->runs = static_cast<uint16_t>(runs ? runs : bottom - top + 1);
    return c;
}

// The working image of a one-bit test page (the page must outlive it).
inline OCN_IMAGE imageOf(glyphon::testkit::BitPage& page, int dpi)
{
    OCN_IMAGE image{};
    image.width = static_cast<uint16_t>(page.width);
    image.height = static_cast<uint16_t>(page.height);
    image.row_bytes = static_cast<uint16_t>(page.rowBytes);
    image.bits = 1;
    image.x_dpi = image.y_dpi = static_cast<uint16_t>(dpi);
    image.pixels = page.bits.data();
    return image;
}

// The one-bit test page as a program hands it to the block entry (the page
// must outlive it).
inline OCN_PAGE_IMAGE pageImageOf(glyphon::testkit::BitPage& page, uint16_t dpi = 300)
{
    return {static_cast<uint32_t>(page.width),
            static_cast<uint32_t>(page.height),
            static_cast<uint32_t>(page.rowBytes),
            1,
            dpi,
            dpi,
            page.bits.data()};
}

// Frees a block, with the sub-blocks, lines and characters a reading hung on
// it, however the test leaves its scope (an ASSERT's early return too).
struct BlockFree {
    void operator()(OCN_BLOCK* block) const noexcept { ocn_block_free(block); }
};
using BlockPtr = std::unique_ptr<OCN_BLOCK, BlockFree>;

// A fresh block over the given box of the page.
inline BlockPtr blockOver(const OCN_RECT& box)
{
    BlockPtr block(ocn_block_alloc());
    block->box = box;
    return block;
}

// A fresh block over the whole page, as a program gives the engine a page of
// text to read.
inline BlockPtr wholePageBlock(const OCN_PAGE_IMAGE& image)
{
    return blockOver({0, 0, static_cast<int16_t>(image.width - 1), static_cast<int16_t>(image.height - 1)});
}

// How the programs read a block of text: its layout, then its characters.
constexpr int kReadTextFlags = OCN_FLAG_LAYOUT_ANALYSIS | OCN_FLAG_RECOG_CHARS;

// A block over the whole image with its parameters set (x_dpi becomes the class).
inline OCN_BLOCK* pageBlock(OCN_IMAGE& image)
{
    OCN_BLOCK* block = ocn_block_alloc();
    block->box = {0, 0, static_cast<int16_t>(image.width - 1), static_cast<int16_t>(image.height - 1)};
    InitialBlockParam(&image.x_dpi, image.width, image.height, block->param);
    return block;
}

// Components of a list, in order.
inline std::vector<OCN_CPNT*> listOf(OCN_CPNT* c)
{
    std::vector<OCN_CPNT*> v;
    for (; c; c = c->next)
        v.push_back(c);
    return v;
}

inline std::vector<OCN_LINE*> linesOf(OCN_LINE* l)
{
    std::vector<OCN_LINE*> v;
    for (; l; l = l->next)
        v.push_back(l);
    return v;
}

// The lines of a block's character-size components, in reading order, under
// a spare line record (the caller frees the chain).
inline OCN_LINE* findLines(OCN_BLOCK* block)
{
    OCN_CPNT head{};
    head.next = head.link = block->cpnt_list;
    int H = GetPresentHeightList(block->cpnt_list, block->param);
    OCN_LINE lineHead{};
    FindLine(&head, &lineHead, static_cast<int16_t>(H / 3), block->param);
    block->cpnt_list = head.next;
    LineSort(&lineHead);
    return lineHead.next;
}

// The code of the character whose box holds the glyph's middle (the last such
// character in reading order), or 0 when none does.
inline uint16_t codeReadAt(const OCN_BLOCK* block, const glyphon::testkit::GlyphBox& glyph)
{
    const int cx = (glyph.left + glyph.right) / 2, cy = (glyph.top + glyph.bottom) / 2;
    uint16_t got = 0;
    for (const OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        for (const OCN_LINE* l = s->line_list; l; l = l->next)
            for (const OCN_CHAR* ch = l->char_list; ch; ch = ch->next)
                if (ch->box.left <= cx && cx <= ch->box.right && ch->box.top <= cy && cy <= ch->box.bottom)
                    got = ch->codes[0];
    return got;
}

} // namespace ocntest
