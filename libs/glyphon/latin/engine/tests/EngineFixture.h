// Test support: a started runtime with all five pools open, counts of live
// records, and small record builders.
#pragma once

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "tools/testkit/Sandbox.h"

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

} // namespace ocntest
