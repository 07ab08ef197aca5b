#include "libs/glyphon/Kernel/Matrix.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/PageMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t kMB = size_t{1} << 20;

class PageMemory : public ::testing::Test {
protected:
    void SetUp() override { mallocs_ = tmg_malloc_cnt; }
    void TearDown() override
    {
        TermMatrixManagementSystem();
        EXPECT_EQ(tmg_malloc_cnt, mallocs_) << "a page block was not given back";
    }
    int mallocs_ = 0;
};

// Every byte the caller asked for is there, zero, and its own to write: on
// both sides of the size where blocks start coming from the system, and of
// the huge page they are cut to.
TEST_F(PageMemory, BlocksOfEverySizeAreZeroedAndWholeAndCounted)
{
    const size_t sizes[] = {1, 4095, kPageBlockMinBytes - 1, kPageBlockMinBytes, 2 * kMB - 1, 2 * kMB, 2 * kMB + 1,
                            9 * kMB + 12345};
    for (size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<uint8_t*>(PageBlockAlloc(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(tmg_malloc_cnt, mallocs_ + 1);
        size_t nonZero = 0;
        for (size_t i = 0; i < bytes; i += 509)
            nonZero += block[i] != 0;
        nonZero += block[bytes - 1] != 0;
        EXPECT_EQ(nonZero, 0u);
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[bytes - 1], 0xA5);
        PageBlockFree(block, bytes);
        EXPECT_EQ(tmg_malloc_cnt, mallocs_);
    }
    EXPECT_EQ(PageBlockAlloc(0), nullptr);
    PageBlockFree(nullptr, 5 * kMB);
    EXPECT_EQ(tmg_malloc_cnt, mallocs_);
}

// Giving a block back returns its own pages only: blocks made before and
// after it keep what was written in them.
TEST_F(PageMemory, FreeingABlockLeavesItsNeighboursAlone)
{
    const size_t bytes = 3 * kMB + 7;
    std::vector<uint8_t*> blocks;
    for (int i = 0; i < 5; ++i) {
        blocks.push_back(static_cast<uint8_t*>(PageBlockAlloc(bytes)));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 0x10 + i, bytes);
    }
    PageBlockFree(blocks[1], bytes);
    PageBlockFree(blocks[3], bytes);
    for (int i : {0, 2, 4}) {
        EXPECT_EQ(blocks[static_cast<size_t>(i)][0], 0x10 + i);
        EXPECT_EQ(blocks[static_cast<size_t>(i)][bytes - 1], 0x10 + i);
        PageBlockFree(blocks[static_cast<size_t>(i)], bytes);
    }
}

// Page-size matrices come from page blocks: zeroed, one block, and given
// back by FreeMatrix or by the end of the matrix system.
TEST_F(PageMemory, PageSizeMatricesComeAndGoWhole)
{
    auto** a = reinterpret_cast<int16_t**>(AllocMatrix(3507, 1241, 2));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(tmg_malloc_cnt, mallocs_ + 3) << "the room table, the row table and the block";
    EXPECT_EQ(reinterpret_cast<uint8_t*>(a[1]) - reinterpret_cast<uint8_t*>(a[0]), 2482);
    EXPECT_EQ(a[3506][1240], 0);
    a[3506][1240] = -7;
    auto** b = reinterpret_cast<uint8_t**>(AllocMatrix(2000, 2000, 1));
    ASSERT_NE(b, nullptr);
    b[1999][1999] = 9;
    EXPECT_EQ(FreeMatrix(reinterpret_cast<void**>(a)), 1);
    EXPECT_EQ(b[1999][1999], 9);
    // b is left to the end of the matrix system (the fixture's TearDown).
}

// A block given back is kept for the next block of its size, which finds it
// cleared again; blocks of other sizes are not handed it.
TEST_F(PageMemory, KeptBlocksComeBackCleared)
{
    const size_t bytes = 5 * kMB + 3;
    auto* first = static_cast<uint8_t*>(PageBlockAlloc(bytes));
    ASSERT_NE(first, nullptr);
    std::memset(first, 0xFF, bytes);
    PageBlockFree(first, bytes);
    auto* other = static_cast<uint8_t*>(PageBlockAlloc(9 * kMB));
    ASSERT_NE(other, nullptr);
    auto* again = static_cast<uint8_t*>(PageBlockAlloc(bytes - 100));
    ASSERT_NE(again, nullptr);
    size_t nonZero = 0;
    for (size_t i = 0; i < bytes - 100; i += 1021)
        nonZero += again[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    EXPECT_EQ(again[bytes - 101], 0);
    PageBlockFree(again, bytes - 100);
    PageBlockFree(other, 9 * kMB);
    // More than is kept: the oldest go back to the system, the rest still serve.
    std::vector<void*> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(PageBlockAlloc(4 * kMB));
    for (void* block : many)
        PageBlockFree(block, 4 * kMB);
    void* last = PageBlockAlloc(4 * kMB);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(last)[4 * kMB - 1], 0);
    PageBlockFree(last, 4 * kMB);
    ReleaseKeptPageBlocks();
}

TEST_F(PageMemory, PageRowsKeepWhatWasWrittenWhenTheyGrow)
{
    std::vector<uint8_t, glyphon::PageRowAllocator<uint8_t>> rows;
    rows.resize(3 * kMB);
    for (size_t i = 0; i < rows.size(); i += 4096)
        rows[i] = static_cast<uint8_t>(i >> 12);
    rows.resize(7 * kMB);
    size_t wrong = 0;
    for (size_t i = 0; i < 3 * kMB; i += 4096)
        wrong += rows[i] != static_cast<uint8_t>(i >> 12);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(tmg_malloc_cnt, mallocs_) << "the loader's rows are not the engine's allocations";

    glyphon::PageArray<int32_t> none(0);
    EXPECT_FALSE(none);
    glyphon::PageArray<int32_t> cells(3 * kMB);
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells.size(), 3 * kMB);
    EXPECT_EQ(cells[3 * kMB - 1], 0);
    EXPECT_EQ(tmg_malloc_cnt, mallocs_ + 1);
}

} // namespace
