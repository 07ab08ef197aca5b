// Directory pages laid out from hand-made windows: entry cells in row order,
// words split where an entry cut crosses them near the middle, mixed pages
// divided into bands, odd blocks left alone, and every record back in its
// pool.
#include "WindowRecords.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/layout/DirectoryPage.h"
#include "libs/glyphon/Kernel/layout/TableState.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace segtest {
namespace {

constexpr int P = 10; // the block's character-size measure: entry gaps must exceed it

class DirectoryPage : public WindowTest {
public:
    void SetUp() override
    {
        WindowTest::SetUp();
        p.present_high = P;
        for (int kind : kinds)
            usedBefore.push_back(inUse(kind));
        block = block_alloc();
        ASSERT_FALSE(OCR_AllocFailed(block));
        block->PageParam = p;
        set_attribute(OCR_ATTR_DIRECTION, block->attri, 1);
    }
    void TearDown() override
    {
        GRID_TABLE = 0;
        while (block) {
            OCR_BLOCK* next = block->lpNext;
            block->lpNext = nullptr;
            block_free(block);
            block = next;
        }
        for (size_t k = 0; k < kinds.size(); ++k)
            EXPECT_EQ(inUse(kinds[k]), usedBefore[k]) << "pool " << kinds[k];
        WindowTest::TearDown();
    }

    // Records handed out (a drained pool grows banks, so free counts alone differ).
    static int inUse(int kind)
    {
        const int perBank = kind == OCR_POOL_CPNT ? 10000 : kind == OCR_POOL_WORD ? 2000 : 1000;
        return OCR_PoolBankCount(kind) * perBank - OCR_PoolFreeCount(kind);
    }
    // A column of entries: `rows` one-component words of 20 px height and
    // 60 px width, `pitch` apart, starting at (x, y).
    OCR_SUBBLOCK* column(int x, int y, int rows, int pitch, int dir = 1)
    {
        std::vector<seg_Word*> words;
        OCR_SUBBLOCK* s = windowOf({}, p);
        for (int r = 0; r < rows; ++r) {
            seg_Word* w = wordOf({comp(x, y + r * pitch, x + 60, y + r * pitch + 20, 600)});
            w->lpNext = s->lpWord;
            s->lpWord = w;
        }
        seg::rebuildWindow(s);
        s->nState = 1;
        set_attribute(OCR_ATTR_DIRECTION, s->attri, dir);
        return s;
    }
    void setWindows(std::initializer_list<OCR_SUBBLOCK*> wins)
    {
        block->lpSubBlock = linkWindows(wins);
        seg::setEmpty(block->coord);
        for (OCR_SUBBLOCK* s : wins)
            seg::grow(block->coord, s->coord);
        block->ori_coord = block->coord;
    }
    // Words per sub-block of a block, in list order.
    static std::vector<int> wordCounts(const OCR_BLOCK* b)
    {
        std::vector<int> v;
        for (const OCR_SUBBLOCK* s = b->lpSubBlock; s && !OCR_ALLOC_FAILED(s); s = s->lpNext) {
            int n = 0;
            for (const seg_Word* w = s->lpWord; w && !OCR_ALLOC_FAILED(w); w = w->lpNext)
                ++n;
            v.push_back(n);
        }
        return v;
    }
    static int componentsOf(const OCR_BLOCK* b)
    {
        int n = 0;
        for (const OCR_SUBBLOCK* s = b->lpSubBlock; s && !OCR_ALLOC_FAILED(s); s = s->lpNext)
            n += componentsIn(s);
        return n;
    }

    OCR_BLOCK* block = nullptr;
    std::vector<int> usedBefore;
    static constexpr std::array<int, 3> kinds{OCR_POOL_CPNT, OCR_POOL_WORD, OCR_POOL_SUBBLOCK};
};

TEST_F(DirectoryPage, TwoColumnsGiveOneCellPerEntryInRowOrder)
{
    // Entry gaps (40 px) wider than P, a white gutter between the columns.
    setWindows({column(100, 100, 6, 60), column(400, 100, 6, 60)});
    ASSERT_EQ(process_yellow_page(block, 0), 1);
    EXPECT_EQ(wordCounts(block), std::vector<int>(12, 1));
    int index = 0;
    for (OCR_SUBBLOCK* s = block->lpSubBlock; s; s = s->lpNext, ++index) {
        // Row-major: even cells in the left column, odd in the right one.
        const seg_Word* w = s->lpWord;
        EXPECT_EQ(w->x1, index % 2 == 0 ? 100 : 400) << index;
        EXPECT_EQ(w->y1, 100 + index / 2 * 60) << index;
        EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, s->attri, nullptr), 1);
        EXPECT_EQ(s->ori_coord.left, s->coord.left);
        if (index % 2 == 1) {
            EXPECT_EQ(s->coord.left, block->lpSubBlock->coord.right) << "neighbours share their boundary";
        }
    }
    EXPECT_EQ(componentsOf(block), 12);
}

TEST_F(DirectoryPage, ThreeColumnsOfFortyEntries)
{
    // Listings at 300 dpi: character size 30, entries 20 px high 45 px apart
    // (gaps of 25 px), gutters of 140 px. Every entry must lie alone in a cell.
    p.present_high = 30;
    block->PageParam = p;
    setWindows({column(100, 100, 40, 45), column(300, 100, 40, 45), column(500, 100, 40, 45)});
    ASSERT_EQ(process_yellow_page(block, 0), 1);
    int alone = 0, cells = 0;
    for (int n : wordCounts(block)) {
        ++cells;
        alone += n == 1;
    }
    EXPECT_EQ(cells, 120);
    EXPECT_GE(alone, 114) << "at least 95 % of 120 entries alone";
    EXPECT_EQ(componentsOf(block), 120);
}

TEST_F(DirectoryPage, CloseCutsMergeInHorizontalTextOnly)
{
    // A thin last entry 3 px past a 9 px gap: the gap's middle lies 7 px
    // (< P) before the closing cut. Horizontal text averages the two cuts
    // into one (two rows); vertical text keeps both (three).
    for (int dir : {1, 2}) {
        SCOPED_TRACE(dir);
        const bool v = dir == 2;
        auto box = [&](int a1, int a2, int b1, int b2) { return v ? comp(a1, b1, a2, b2, 50) : comp(b1, a1, b2, a2, 50); };
        OCR_SUBBLOCK* s = windowOf({wordOf({box(100, 120, 100, 160)}), wordOf({box(160, 180, 100, 160)}),
                                    wordOf({box(190, 192, 100, 160)})},
                                   p);
        block = block ? block : block_alloc();
        block->PageParam = p;
        set_attribute(OCR_ATTR_DIRECTION, block->attri, dir);
        setWindows({s});
        ASSERT_EQ(process_yellow_page(block, 0), 1);
        int cells = 0, words = 0;
        for (const OCR_SUBBLOCK* c = block->lpSubBlock; c; c = c->lpNext)
            cells += get_attribute(OCR_ATTR_TYPE, c->attri, nullptr) == 1;
        for (int n : wordCounts(block))
            words += n;
        EXPECT_EQ(cells, v ? 3 : 2);
        EXPECT_EQ(words, 3) << "the thin entry past the merged cut stays in its old window";
        block_free(block);
        block = nullptr;
    }
}

TEST_F(DirectoryPage, VerticalTextCutsColumnsAcrossYAndEntriesAcrossX)
{
    // Two bands of vertical entries (20 x 200 px, 60 px apart along x), one
    // above the other: cells come row by row of the y cuts, entries along x.
    set_attribute(OCR_ATTR_DIRECTION, block->attri, 2);
    auto band = [&](int y) {
        OCR_SUBBLOCK* s = windowOf({}, p);
        for (int x : {220, 160, 100}) {
            seg_Word* w = wordOf({comp(x, y, x + 20, y + 200, 600)});
            w->lpNext = s->lpWord;
            s->lpWord = w;
        }
        seg::rebuildWindow(s);
        s->nState = 1;
        return s;
    };
    setWindows({band(100), band(500)});
    ASSERT_EQ(process_yellow_page(block, 0), 1);
    EXPECT_EQ(wordCounts(block), std::vector<int>(6, 1));
    int index = 0;
    for (const OCR_SUBBLOCK* s = block->lpSubBlock; s; s = s->lpNext, ++index) {
        EXPECT_EQ(s->lpWord->x1, 100 + index % 3 * 60) << index;
        EXPECT_EQ(s->lpWord->y1, index < 3 ? 100 : 500) << index;
    }
}

TEST_F(DirectoryPage, NoCellRecordLeavesTheWindowsAsTheyWere)
{
    setWindows({column(100, 100, 3, 60), column(400, 100, 3, 60)});
    const OCR_SUBBLOCK* before = block->lpSubBlock;
    {
        Drained<OCR_SUBBLOCK> dry(subblock_alloc, subblock_free, 2); // 6 cells are needed
        EXPECT_EQ(process_yellow_page(block, 0), -1);
    }
    EXPECT_EQ(block->lpSubBlock, before);
    EXPECT_EQ(wordCounts(block), (std::vector<int>{3, 3}));
    EXPECT_EQ(componentsOf(block), 6);
}

TEST_F(DirectoryPage, WordCrossedNearItsMiddleIsSplit)
{
    // Two entries (rows 100..120 and 160..180) with a blank band between
    // them whose middle is 140; a narrow two-component word crosses it.
    struct Case {
        int top, bottom; // the crossing word, the cut at 140
        bool split;
    } const cases[] = {
        {122, 162, true},  // cut at 45 % of its height
        {128, 168, false}, // cut at 30 %
        {120, 160, true},  // cut in the middle
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.top);
        OCR_SUBBLOCK* s = column(100, 100, 2, 60);
        const int mid = (k.top + k.bottom) / 2;
        seg_Word* w = wordOf({comp(300, k.top, 306, mid - 4, 20), comp(300, mid + 4, 306, k.bottom, 20)});
        w->lpNext = s->lpWord;
        s->lpWord = w;
        seg::rebuildWindow(s);
        setWindows({s});
        ASSERT_EQ(process_yellow_page(block, 0), 1);
        const std::vector<int> counts = wordCounts(block);
        ASSERT_GE(counts.size(), 2u);
        EXPECT_EQ(counts[0] + counts[1], k.split ? 4 : 3);
        EXPECT_EQ(componentsOf(block), 4);
        if (k.split) {
            // The lower part carries the component below the cut.
            const seg_Word* lower = nullptr;
            for (const seg_Word* x = block->lpSubBlock->lpNext->lpWord; x; x = x->lpNext)
                if (x->x1 == 300)
                    lower = x;
            ASSERT_NE(lower, nullptr);
            EXPECT_EQ(lower->y1, mid + 4);
            EXPECT_EQ(lower->y2, k.bottom);
        }
        block_free(block);
        block = block_alloc();
        block->PageParam = p;
        set_attribute(OCR_ATTR_DIRECTION, block->attri, 1);
    }
}

TEST_F(DirectoryPage, OddBlocksKeepTheirWindows)
{
    struct Case {
        const char* what;
        int direction, mode, result;
    } const cases[] = {
        {"direction undecided", 3, 0, 1},
        {"picture direction", 4, 2, 1},
        {"no window at all", 1, 0, -2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.result != -2)
            setWindows({column(100, 100, 3, 60), column(400, 100, 3, 60)});
        set_attribute(OCR_ATTR_DIRECTION, block->attri, k.direction);
        const OCR_SUBBLOCK* before = block->lpSubBlock;
        EXPECT_EQ(process_yellow_page(block, k.mode), k.result);
        EXPECT_EQ(block->lpSubBlock, before);
        if (before) {
            EXPECT_EQ(wordCounts(block), (std::vector<int>{3, 3}));
        }
        block_free(block);
        block = block_alloc();
        block->PageParam = p;
    }
}

TEST_F(DirectoryPage, MoreGapsThanTheListsHoldOverflowNothing)
{
    // 300 entries give 299 gaps; 200 cuts at most, the rest of the words
    // stay in a surviving old window. Nothing is lost.
    setWindows({column(100, 10, 300, 40)});
    ASSERT_EQ(process_yellow_page(block, 0), 1);
    const std::vector<int> counts = wordCounts(block);
    EXPECT_LE(counts.size(), 200u);
    int words = 0;
    for (int n : counts)
        words += n;
    EXPECT_EQ(words, 300);
    EXPECT_EQ(componentsOf(block), 300);
}

TEST_F(DirectoryPage, WordsOutsideTheBlockAreNotProfiled)
{
    // A word reaching past the block's working rectangle (and one at negative
    // positions) must not be written outside the profiles.
    OCR_SUBBLOCK* s = column(100, 100, 3, 60);
    setWindows({s});
    seg_Word* far = wordOf({comp(-50, -40, 5000, 9000, 10)});
    far->lpNext = s->lpWord;
    s->lpWord = far;
    EXPECT_EQ(process_yellow_page(block, 0), 1);
    EXPECT_EQ(componentsOf(block), 4);
}

TEST_F(DirectoryPage, GridTableOfQualityOneDropsItsOldWindows)
{
    // Mode 2 takes the cuts from the windows' edges; a word whose centre lies
    // on a shared edge fits no cell, and the grid table drops it with its window.
    set_attribute(OCR_ATTR_QUALITY, block->attri, 1);
    for (int grid : {0, 1}) {
        GRID_TABLE = grid;
        SCOPED_TRACE(grid);
        OCR_BLOCK* b = block_alloc();
        b->PageParam = p;
        std::copy(std::begin(block->attri), std::end(block->attri), b->attri);
        b->lpSubBlock = linkWindows({column(100, 100, 1, 60), column(161, 100, 1, 60)});
        seg_Word* w = wordOf({comp(140, 100, 180, 120, 40)});
        w->lpNext = b->lpSubBlock->lpWord;
        b->lpSubBlock->lpWord = w;
        b->coord = b->ori_coord = {100, 100, 221, 120};
        ASSERT_EQ(process_yellow_page(b, 2), 1);
        EXPECT_EQ(wordCounts(b), grid ? std::vector<int>({1, 1}) : std::vector<int>({1, 1, 1}));
        block_free(b);
    }
}

TEST_F(DirectoryPage, MixedPageBands)
{
    // One horizontal and one vertical window: both stay, no new block.
    setWindows({column(100, 100, 3, 60), column(600, 100, 3, 60, 2)});
    ASSERT_EQ(process_yellow_page(block, 1), 1);
    EXPECT_EQ(wordCounts(block), (std::vector<int>{3, 3}));
    EXPECT_EQ(block->lpNext, nullptr);
    block_free(block);

    // Two bands of two horizontal windows each: the first band is folded
    // into the block, the second follows it in the chain.
    block = block_alloc();
    block->PageParam = p;
    set_attribute(OCR_ATTR_DIRECTION, block->attri, 1);
    setWindows({column(100, 100, 3, 60), column(400, 100, 3, 60), column(100, 600, 3, 60),
                column(400, 600, 3, 60)});
    OCR_BLOCK* next = block_alloc();
    block->lpNext = next;
    ASSERT_EQ(process_yellow_page(block, 1), 1);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, block->attri, nullptr), 8);
    EXPECT_LT(block->coord.bottom, 600);
    EXPECT_EQ(wordCounts(block), std::vector<int>(6, 1));
    ASSERT_NE(block->lpNext, next);
    EXPECT_EQ(block->lpNext->coord.top, 600);
    EXPECT_EQ(wordCounts(block->lpNext), std::vector<int>(6, 1));
    EXPECT_EQ(block->lpNext->lpNext, next);
}

} // namespace
} // namespace segtest
