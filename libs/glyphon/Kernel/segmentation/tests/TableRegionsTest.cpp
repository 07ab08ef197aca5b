// Table regions taken from hand-made cell rows by the whole-grid search, the
// location records of cell sub-blocks, and table blocks moved to the front
// of a block list.
#include "WindowRecords.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/layout/TableState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace segtest {
namespace {

// Holds a block and hand-made rows of cells for the table search. SetUp notes how many cell and
// sub-block records are free, and TearDown expects the same numbers once the rows are released, so
// a test that keeps a record fails even if its own checks pass.
class TableRegions : public WindowTest {
public:
    void SetUp() override
    {
        WindowTest::SetUp();
        cellsFree = OCR_PoolFreeCount(OCR_POOL_SBLK_RECORD);
        subblocksFree = OCR_PoolFreeCount(OCR_POOL_SUBBLOCK);
        block = block_alloc();
        block->PageParam = p;
    }
    void TearDown() override
    {
        // The mode is a global and would otherwise carry over into the next test.
        GRID_TABLE = 0;
        // Only a test that called rows() has cell lists to release.
        if (lp_sblk_head)
            free_table_line_cpnt(block, 0, 0, 2 + kSlots, 0, 0);
        block_free(block);
        // The counts must be read before the base class closes the pools.
        EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_SBLK_RECORD), cellsFree);
        EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_SUBBLOCK), subblocksFree);
        WindowTest::TearDown();
    }

    // One cell of a row list: slot picks the list, and open is a bit mask of the sides without a
    // rule, 0 for a closed cell. Bits 1 and 4 are opposite sides, as are 2 and 8.
    struct Cell {
        int slot, left, top, right, bottom;
        int open;
    };
    void rows(const std::vector<Cell>& cells)
    {
        lp_sblk_head = static_cast<TAB_CELL**>(OCR_malloc(sizeof(TAB_CELL*) * TAB_ROW_STEP));
        ASSERT_NE(lp_sblk_head, nullptr);
        // Only the first kSlots lists are filled; the other heads must be null so that they read
        // as empty.
        std::memset(lp_sblk_head, 0, sizeof(TAB_CELL*) * TAB_ROW_STEP);
        tab_row_heads = TAB_ROW_STEP;
        // Each entry points at the link to fill next: at first the list head, then the next field
        // of the last cell added. Cells thus keep the order in which they were given.
        std::vector<TAB_CELL**> tails(kSlots);
        for (int s = 0; s < kSlots; ++s)
            tails[static_cast<size_t>(s)] = &lp_sblk_head[s];
        for (const Cell& k : cells) {
            TAB_CELL* c = sblk_record_alloc();
            ASSERT_FALSE(OCR_AllocFailed(c));
            std::memset(c, 0, sizeof *c);
            c->left = c->page_left = k.left, c->top = c->page_top = k.top;
            c->right = c->page_right = k.right, c->bottom = c->page_bottom = k.bottom;
            c->open_sides = static_cast<uint8_t>(k.open);
            *tails[static_cast<size_t>(k.slot)] = c;
            tails[static_cast<size_t>(k.slot)] = &c->next;
        }
    }
    // Sub-blocks made by each call of the whole-grid search until it finds none.
    std::vector<int> regions()
    {
        // The limit of ten rounds ends the loop even if the search never stops finding regions.
        // Each round hands back both the sub-blocks hung on the local head and the region record.
        std::vector<int> made;
        for (int guard = 0; guard < 10; ++guard) {
            OCR_SUBBLOCK head{};
            TAB_CELL* r = find_sblk(&head, 2 + kSlots, 0, 0);
            const std::vector<OCR_SUBBLOCK*> subs = listed(head.lpNext);
            freeWindows(head.lpNext);
            if (!r) {
                EXPECT_TRUE(subs.empty());
                break;
            }
            OCR_free(r);
            // The sub-blocks are already released here, so only their number may be used, not the
            // pointers in subs.
            made.push_back(static_cast<int>(subs.size()));
        }
        return made;
    }

    static constexpr int kSlots = 2;
    OCR_BLOCK* block = nullptr;
    int cellsFree = 0, subblocksFree = 0;
};

TEST_F(TableRegions, WholeGridSearch)
{
    struct Case {
        const char* what;
        bool grid;
        std::vector<Cell> cells;
        std::vector<int> made; // sub-blocks per region, in order
    };
    // A 2 x 3 grid of 100 px cells sharing their edges.
    auto grid = [](int open01, int open12) {
        return std::vector<Cell>{{0, 0, 0, 100, 100, 0},     {0, 100, 0, 200, 100, open01},
                                 {0, 200, 0, 300, 100, 0},   {1, 0, 100, 100, 200, 0},
                                 {1, 100, 100, 200, 200, 0}, {1, 200, 100, 300, 200, open12}};
    };
    // With open sides (1, 1) outside grid mode, the last cell of the first row touches only the
    // two open cells, so it forms a region alone and the other three closed cells form one
    // together: {3, 1}. With (1, 0) the five closed cells still connect, giving {5}.
    const Case cases[] = {
        {"closed grid is one region", false, grid(0, 0), {6}},
        {"an open cell is left out of the region", false, grid(1, 0), {5}},
        {"grid mode takes open cells inside the region", true, grid(1, 2), {6}},
        {"open on two opposite sides seeds nothing, taken inside a region", true, grid(5, 10), {4, 1}},
        {"a consumed cell is not taken again", true, grid(15, 15), {3, 1}},
        {"cells apart give regions of their own", false,
         {{0, 0, 0, 100, 100, 0}, {0, 500, 0, 600, 100, 0}, {1, 0, 300, 100, 400, 0}},
         {1, 1, 1}},
        {"open cells outside grid mode neither seed nor join", false, grid(1, 1), {3, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GRID_TABLE = k.grid ? 1 : 0;
        rows(k.cells);
        EXPECT_EQ(regions(), k.made);
        // The search that found no region gave every cell back.
        EXPECT_EQ(lp_sblk_head[0], nullptr);
        EXPECT_EQ(lp_sblk_head[1], nullptr);
        // The array of heads must go before the next case, because rows() overwrites the pointer
        // with a new one.
        free_table_line_cpnt(block, 0, 0, 2 + kSlots, 0, 0);
    }
}

TEST_F(TableRegions, LocationRecordsNumberRowsAndColumns)
{
    OCR_SUBBLOCK head{};
    // All windows share the same top, so rows can only be told by the right edges: 100 after 300
    // starts row 2, and 50 after 200 starts row 3.
    const int rights[] = {100, 200, 300, 100, 200, 50};
    OCR_SUBBLOCK* tail = &head;
    for (int r : rights) {
        OCR_SUBBLOCK* s = emptyWindow({r - 50, 0, r, 40}, p);
        tail->lpNext = s;
        tail = s;
    }
    TAB_LOCATION* first = get_tab_location_record(&head, 7);
    struct Want {
        int index, row, column;
    } const want[] = {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 2, 1}, {5, 2, 2}, {6, 3, 1}};
    const TAB_LOCATION* r = first;
    for (const Want& w : want) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->index, w.index);
        EXPECT_EQ(r->row, w.row) << w.index;
        EXPECT_EQ(r->column, w.column) << w.index;
        EXPECT_EQ(r->table, 7);
        r = r->next;
    }
    EXPECT_EQ(r, nullptr);
    while (first) {
        // The link is read before the record that holds it is freed.
        TAB_LOCATION* next = first->next;
        OCR_free(first);
        first = next;
    }
    freeWindows(head.lpNext);
    OCR_SUBBLOCK empty{};
    EXPECT_EQ(get_tab_location_record(&empty, 1), nullptr);
}

TEST_F(TableRegions, TableBlocksMoveToTheFrontInOrder)
{
    const int types[] = {1, 8, 4, 8, 1};
    std::vector<OCR_BLOCK*> blocks;
    OCR_BLOCK* list = nullptr;
    // link is the place where the next block is hooked in, so the first block needs no special
    // case.
    OCR_BLOCK** link = &list;
    for (int t : types) {
        OCR_BLOCK* b = block_alloc();
        set_attribute(OCR_ATTR_TYPE, b->attri, t);
        blocks.push_back(b);
        *link = b;
        link = &b->lpNext;
    }
    EXPECT_EQ(swap_tab_block_to_block_head(&list), 1);
    std::vector<OCR_BLOCK*> order;
    for (OCR_BLOCK* b = list; b; b = b->lpNext)
        order.push_back(b);
    // The two blocks of type 8 come first and the rest follow, each group in its old order.
    EXPECT_EQ(order, (std::vector<OCR_BLOCK*>{blocks[1], blocks[3], blocks[0], blocks[2], blocks[4]}));
    for (OCR_BLOCK* b : order) {
        // The blocks are cut apart first, so each is released alone; order still holds them all.
        b->lpNext = nullptr;
        block_free(b);
    }
    EXPECT_EQ(is_table_rectangle(block), 353);
}

} // namespace
} // namespace segtest
