// Ruled tables found from hand-made rule components: the cell grid, the cell
// sub-blocks in row order, the rules released, and every record back in its
// pool.
#include "WindowRecords.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/layout/TableState.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace segtest {
namespace {

// Both values carry the 0x8000 bit that anyRule looks for, and the low bits give the direction: 1
// for a horizontal rule, 2 for a vertical one. The value 32768 that one edge case writes is that
// high bit without a direction.
constexpr int kHRule = 0x8001, kVRule = 0x8002;

// Shared fixture: a block with nothing on it, helpers that put rules and glyph words on its lists,
// and a pool balance taken before the block is made and compared after it is freed. Because of
// that balance, each test built on it also fails when a record is lost or handed back twice, even
// if its own expectations hold.
class Tables : public WindowTest {
public:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The counts are taken before block_alloc, so the block itself is one of the records that
        // must be back in its pool at the end.
        for (int kind : kinds)
            freeBefore.push_back(OCR_PoolFreeCount(kind));
        block = block_alloc();
        ASSERT_FALSE(OCR_AllocFailed(block));
        block->PageParam = p;
        // Corners are inclusive: 0 to 1999 is 2000 pixels each way.
        block->coord = block->ori_coord = OCR_COORDINATE{0, 0, 1999, 1999};
    }
    void TearDown() override
    {
        // Table blocks are chained behind the original one, so the whole chain is released. The
        // successor is read before its block goes back, and the link is cut so that each
        // block_free call gets a block standing alone.
        while (block) {
            OCR_BLOCK* next = block->lpNext;
            block->lpNext = nullptr;
            block_free(block);
            block = next;
        }
        // Runs after the chain is freed; earlier, the block and what hangs on it would still count
        // as missing.
        for (size_t k = 0; k < kinds.size(); ++k)
            EXPECT_EQ(OCR_PoolFreeCount(kinds[k]), freeBefore[k]) << "pool " << kinds[k];
        WindowTest::TearDown();
    }

    // Inserts at the head, so the rule pushed last is the first one in the list. The case with
    // three spans and the one that changes a line flag depend on this order.
    void push(int list, seg_component* c)
    {
        // Both links get the same successor, so walking the list by lpNext or by lpNext2 visits
        // the same components.
        c->lpNext = c->lpNext2 = block->lpCpnt[list];
        block->lpCpnt[list] = c;
    }
    // y is the centre line and the ends are inclusive. With the default thickness, y = 100 covers
    // rows 99 to 101; with thickness 1 it is row 100 alone. The last argument of comp is the ink,
    // here a solid bar: 100 to 900 at thickness 3 gives 801 * 3 = 2403.
    void hRule(int y, int x1, int x2, int thick = 3)
    {
        seg_component* c = comp(x1, y - thick / 2, x2, y - thick / 2 + thick - 1, (x2 - x1 + 1) * thick);
        c->nLineFlag = kHRule;
        push(OCR_BLK_HLINE, c);
    }
    // The same as hRule with the axes exchanged: x is the centre column and y1 to y2 the inclusive
    // length.
    void vRule(int x, int y1, int y2, int thick = 3)
    {
        seg_component* c = comp(x - thick / 2, y1, x - thick / 2 + thick - 1, y2, (y2 - y1 + 1) * thick);
        c->nLineFlag = kVRule;
        push(OCR_BLK_VLINE, c);
    }
    // A word of one glyph-sized component centred at (x, y).
    void glyph(int x, int y)
    {
        // The box is 21 by 31 pixels with 400 of them inked. The word goes to the head of the
        // list, so the words stand in the reverse of the order in which they were made.
        seg_Word* w = wordOf({comp(x - 10, y - 15, x + 10, y + 15, 400)});
        w->lpNext = block->lpWord;
        block->lpWord = w;
    }
    // Rules of a regular grid with the given line positions; a glyph per cell.
    void grid(const std::vector<int>& ys, const std::vector<int>& xs, bool glyphs = true)
    {
        // Rules run from the first to the last centre line of the other direction, so the outer
        // ones meet at the corners. Both position lists must be ascending and not empty, as front
        // and back are taken as the ends.
        for (int y : ys)
            hRule(y, xs.front(), xs.back());
        for (int x : xs)
            vRule(x, ys.front(), ys.back());
        // There is one cell less than there are lines each way. Lines at y 100 and 180 and x 100
        // and 350 give one glyph, at (225, 140).
        if (glyphs)
            for (size_t r = 0; r + 1 < ys.size(); ++r)
                for (size_t c = 0; c + 1 < xs.size(); ++c)
                    glyph((xs[c] + xs[c + 1]) / 2, (ys[r] + ys[r + 1]) / 2);
    }
    // Ends at null and also at a pointer that OCR_AllocFailed reports, so a chain closed by such a
    // marker is counted up to it and the marker is not followed.
    static int count(const seg_component* c)
    {
        int n = 0;
        for (; c && !OCR_AllocFailed(c); c = c->lpNext)
            ++n;
        return n;
    }
    // Tests the shared high bit and not the full flag values, so rules of both directions are
    // found, as is a component flagged with that bit alone.
    static bool anyRule(const seg_component* c)
    {
        for (; c && !OCR_AllocFailed(c); c = c->lpNext)
            if (c->nLineFlag & 0x8000)
                return true;
        return false;
    }

    // freeBefore is filled in this order, so index k means the same pool in both. A kind added
    // here is balanced without further changes.
    const std::array<int, 6> kinds{OCR_POOL_BLOCK, OCR_POOL_SUBBLOCK, OCR_POOL_CPNT,
                                   OCR_POOL_WORD, OCR_POOL_RECORD, OCR_POOL_SBLK_RECORD};
    std::vector<int> freeBefore;
    OCR_BLOCK* block = nullptr;
};

// rows and cols count cells, so the drawn grid has rows + 1 horizontal and cols + 1 vertical
// rules.
struct GridCase {
    const char* name;
    int rows, cols;
};

class RegularGrid : public Tables, public ::testing::WithParamInterface<GridCase> {};

// Runs the two steps in their required order: is_table_exist groups the rules and fills the
// counts, then get_table_sblk takes those counts and turns the groups into a table block.
TEST_P(RegularGrid, CellsBecomeSubBlocksInRowOrderAndRulesGo)
{
    const GridCase g = GetParam();
    std::vector<int> ys, xs;
    // Rows are 80 apart and columns 250. The larger size, 20 by 6, ends at y = 1700 and x = 1600,
    // still inside the block's 1999.
    for (int r = 0; r <= g.rows; ++r)
        ys.push_back(100 + r * 80);
    for (int c = 0; c <= g.cols; ++c)
        xs.push_back(100 + c * 250);
    grid(ys, xs);
    int counts[4] = {0, 0, 0, 0};
    // Fatal on failure, because the next call works on the state and the counts that a found table
    // leaves behind.
    ASSERT_EQ(is_table_exist(block, &counts[0], &counts[1], &counts[2], &counts[3], 1), 1);
    // A 3 by 4 grid has 4 horizontal and 5 vertical lines. Lines are counted, not cells.
    EXPECT_EQ(counts[0], g.rows + 1);
    EXPECT_EQ(counts[1], g.cols + 1);
    ASSERT_EQ(get_table_sblk(block, counts[0], counts[1], counts[2], counts[3]), 1);
    // The line groups live between the two calls; making the blocks ends with releasing them.
    EXPECT_EQ(h_node_head, nullptr);
    // The table comes as one new block directly behind the original, which stays at the head of
    // the chain.
    OCR_BLOCK* table = block->lpNext;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->lpNext, nullptr);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, table->attri, nullptr), 8);
    EXPECT_EQ(get_attribute(OCR_ATTR_TABLE, table->attri, nullptr), 1);
    int n = 0, glyphsInOwnCell = 0;
    // Sub-blocks are expected left to right, then top to bottom. In the 3 by 4 grid n = 6 is row
    // 1, column 2, so the cell spans x 600 to 850 and y 180 to 260. Neighbours share the centre
    // line of the rule between them as their edge.
    for (OCR_SUBBLOCK* s = table->lpSubBlock; s && !OCR_AllocFailed(s); s = s->lpNext, ++n) {
        const int r = n / g.cols, c = n % g.cols;
        EXPECT_EQ(s->coord.left, xs[c]) << n;
        EXPECT_EQ(s->coord.right, xs[c + 1]) << n;
        EXPECT_EQ(s->coord.top, ys[r]) << n;
        EXPECT_EQ(s->coord.bottom, ys[r + 1]) << n;
        EXPECT_EQ(s->nState, 1);
        // The cell's glyph went into the cell (on words or loose components).
        int inside = count(s->lpCpnt);
        for (seg_Word* w = s->lpWord; w && !OCR_AllocFailed(w); w = w->lpNext)
            inside += count(w->lpCpnt);
        // Adds one for a cell holding exactly one component. The sum is compared with the cell
        // count after the loop, so a glyph that is lost and a glyph put into a neighbour's cell
        // both make it fall short.
        glyphsInOwnCell += inside == 1;
        EXPECT_FALSE(anyRule(s->lpCpnt)) << n;
    }
    // Needed beside the checks in the loop, which would pass without a word if the list ended
    // early or were empty.
    EXPECT_EQ(n, g.rows * g.cols);
    EXPECT_EQ(glyphsInOwnCell, g.rows * g.cols);
    // The rules bordered cells: none is left on the block.
    EXPECT_EQ(block->lpCpnt[OCR_BLK_HLINE], nullptr);
    EXPECT_EQ(block->lpCpnt[OCR_BLK_VLINE], nullptr);
}

// The lambda makes the name the test's suffix, so names must be unique in the list and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, RegularGrid,
                         ::testing::Values(GridCase{"three_by_four", 3, 4}, GridCase{"twenty_by_six", 20, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// Variations of one 3 x 3 grid and what they make of it.
struct ShapeCase {
    // Used as the suffix of the test name.
    const char* name;
    int style;   // block attribute 2 (2: grid mode)
    int variant; // 0 regular, 1 missing inner rule in the first row, 2 doubled rule, 3 lone cell
    // Expected results: the first two counts of is_table_exist, its return value, and the number
    // of cell sub-blocks over the blocks made. Zero cells means that no cell was made although
    // lines were found.
    int hLines, vLines, answer, cells;
};

class GridShapes : public Tables, public ::testing::WithParamInterface<ShapeCase> {};

// Checks line counts and cell counts apart from each other, since a gap or a doubled rule changes
// one without the other: a missing piece still leaves four vertical lines.
TEST_P(GridShapes, LinesAndCells)
{
    const ShapeCase k = GetParam();
    // Has to be set before the analysis, as the same drawing gives other cells in grid mode.
    set_attribute(OCR_ATTR_LAYOUT_STYLE, block->attri, k.style);
    const std::vector<int> ys{100, 200, 300, 400}, xs{100, 400, 700, 1000};
    // Four rules around one cell: two lines each way, which is_table_exist still answers with 1.
    if (k.variant == 3) {
        hRule(100, 100, 400);
        hRule(200, 100, 400);
        vRule(100, 100, 200);
        vRule(400, 100, 200);
    } else {
        for (int y : ys)
            hRule(y, 100, 1000);
        for (int x : xs) {
            if (k.variant == 1 && x == 400)
                vRule(x, 200, 400); // no rule between the first row's first two cells
            else
                vRule(x, 100, 400);
        }
        // With thickness 3 the two rules cover rows 199 to 201 and 205 to 207. They do not touch,
        // yet the case expects 4 horizontal lines and not 5.
        if (k.variant == 2)
            hRule(206, 100, 1000); // the second rule drawn twice, 6 px apart
    }
    int counts[4] = {0, 0, 0, 0};
    const int answer = is_table_exist(block, &counts[0], &counts[1], &counts[2], &counts[3], 1);
    EXPECT_EQ(answer, k.answer);
    EXPECT_EQ(counts[0], k.hLines);
    EXPECT_EQ(counts[1], k.vLines);
    int cells = 0;
    // The second step is taken when a table was found. When is_table_exist answers otherwise there
    // is nothing to build from, and cells stays 0.
    if (answer == 1) {
        const int made = get_table_sblk(block, counts[0], counts[1], counts[2], counts[3]);
        for (OCR_BLOCK* b = block->lpNext; b; b = b->lpNext)
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s && !OCR_AllocFailed(s); s = s->lpNext)
                ++cells;
        // The lone cell gets -2 and no table block. The check of h_node_head below shows that the
        // groups are released on this path too.
        EXPECT_EQ(made, k.cells > 1 ? 1 : -2);
    }
    EXPECT_EQ(cells, k.cells);
    EXPECT_EQ(h_node_head, nullptr);
}

// The regular grid has 9 cells. Without the rule piece between x 100 and 700 in the first row,
// style 0 joins the two cells, 9 - 1 = 8, while style 2 ends with 7, two fewer than the regular
// grid.
INSTANTIATE_TEST_SUITE_P(Cases, GridShapes,
                         ::testing::Values(ShapeCase{"regular", 0, 0, 4, 4, 1, 9},
                                           ShapeCase{"missing_rule_merges_sideways", 0, 1, 4, 4, 1, 8},
                                           ShapeCase{"missing_rule_open_in_grid_mode", 2, 1, 4, 4, 1, 7},
                                           ShapeCase{"doubled_rule_counts_once", 0, 2, 4, 4, 1, 9},
                                           ShapeCase{"lone_cell_dropped", 0, 3, 2, 2, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a rule the answer is -2, and components and words stay where they were. The block must
// be usable as if the analysis had not run.
TEST_F(Tables, BlockWithoutRulesIsUnchanged)
{
    push(OCR_BLK_SMALL_CPNT, comp(10, 10, 12, 12, 9));
    push(OCR_BLK_LARGE_CPNT, comp(100, 100, 300, 300, 900));
    glyph(500, 500);
    int counts[4] = {0, 0, 0, 0};
    EXPECT_EQ(is_table_exist(block, &counts[0], &counts[1], &counts[2], &counts[3], 1), -2);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(count(block->lpCpnt[OCR_BLK_SMALL_CPNT]), 1);
    EXPECT_EQ(count(block->lpCpnt[OCR_BLK_LARGE_CPNT]), 1);
    // The right edge is still the one given above, so the component was not clipped on the way.
    EXPECT_EQ(block->lpCpnt[OCR_BLK_LARGE_CPNT]->x2, 300);
    EXPECT_EQ(block->lpWord->lpNext, nullptr);
    EXPECT_EQ(block->lpNext, nullptr);
    EXPECT_EQ(h_node_head, nullptr);
}

// Parallel rules without a crossing direction make no table, yet they were taken off the block for
// grouping and have to come back in some form.
TEST_F(Tables, RulesOfOneDirectionComeBackToTheBlock)
{
    hRule(100, 100, 900);
    hRule(300, 100, 900);
    // 21 pixels long, against 801 for the two rules above it.
    hRule(500, 100, 120); // short piece: a word of its own
    int counts[4] = {0, 0, 0, 0};
    EXPECT_EQ(is_table_exist(block, &counts[0], &counts[1], &counts[2], &counts[3], 1), -2);
    // The long rules may return on either of two lists, so the sum is checked and not the list.
    EXPECT_EQ(count(block->lpCpnt[OCR_BLK_LARGE_CPNT]) + count(block->lpCpnt[OCR_BLK_HLINE]), 2);
    ASSERT_NE(block->lpWord, nullptr);
    EXPECT_EQ(block->lpWord->nWordType, 11);
}

// The table of groups is finite. Rules that find no free group must stay on the block instead of
// being dropped, and this counts them.
TEST_F(Tables, MoreThanTheGroupLimitLosesNoComponent)
{
    // 300 parallel rules 20 px apart: 199 groups, the rest stay with the block.
    for (int i = 0; i < 300; ++i)
        hRule(10 + i * 20, 100, 140, 1);
    // The rules lie 20 apart, beyond the 15 at which the edge cases below already expect separate
    // lines, so no two share a group.
    int counts[4] = {0, 0, 0, 0};
    EXPECT_EQ(is_table_exist(block, &counts[0], &counts[1], &counts[2], &counts[3], 1), -2);
    EXPECT_EQ(counts[0], 199);
    // Pieces may come back as loose components or inside words, so three places are added up. Of
    // 300 rules, 199 were grouped and freed, which leaves 300 - 199 = 101.
    int kept = count(block->lpCpnt[OCR_BLK_HLINE]) + count(block->lpCpnt[OCR_BLK_LARGE_CPNT]);
    for (seg_Word* w = block->lpWord; w; w = w->lpNext)
        kept += count(w->lpCpnt);
    // One-pixel-high pieces that were grouped are freed by the release; those
    // past the limit come back.
    EXPECT_EQ(kept, 101);
}


// The small rules of line grouping, validation and release, each on a block
// that also holds a plain 2 x 2 grid (so the analysis state can be looked at
// between finding the table and making its blocks).
struct EdgeCase {
    // Used as the suffix of the test name.
    const char* name;
    int style;
    // Draws the extra rules or components after the grid is made and before the analysis. It is
    // called without a null test, so each case needs one, while the two checks below may be null.
    // These are plain function pointers: the lambdas cannot capture and must reach the fixture
    // through the argument.
    void (*add)(Tables&);
    void (*whileFound)(Tables&);   // with the analysis state alive
    void (*afterBlocks)(Tables&);  // after the table blocks were made
};

// EdgeCase is the parameter type of this class and has to exist first, so its callbacks take
// Tables& and cast down. The cast holds because the test below passes itself, which is a
// TableEdges.
class TableEdges : public Tables, public ::testing::WithParamInterface<EdgeCase> {
public:
    using Tables::hRule;
    using Tables::push;
    OCR_BLOCK* blk() { return block; }
    // Finds the group at exactly this position, or null. Slots run from 1, and one counts as used
    // when it has components or spans. It reads the global group table, so it may be called only
    // between is_table_exist and get_table_sblk, after which the pointer is null.
    static const OCR_NODE_HEAD* lineAt(int position)
    {
        for (int i = 1; i < TAB_GROUPS; ++i)
            if ((h_node_head[i].cpnt_chain || h_node_head[i].spans) && h_node_head[i].position == position)
                return &h_node_head[i];
        return nullptr;
    }
    // Counts the used groups whose position lies in lo to hi, both ends included. It has the same
    // limits of use as lineAt.
    static int linesBetween(int lo, int hi)
    {
        int n = 0;
        for (int i = 1; i < TAB_GROUPS; ++i)
            if ((h_node_head[i].cpnt_chain || h_node_head[i].spans) && h_node_head[i].position >= lo &&
                h_node_head[i].position <= hi)
                ++n;
        return n;
    }
    // g must not be null, so callers assert the result of lineAt first.
    static int spans(const OCR_NODE_HEAD* g)
    {
        int n = 0;
        for (const TAB_SPAN* s = g->spans; s; s = s->next)
            ++n;
        return n;
    }
};

// The grid lies at y 1000 to 1200 and x 100 to 700. Most extra rules are drawn far above or below
// it, so they form lines of their own while the grid makes sure that a table is found.
TEST_P(TableEdges, Case)
{
    const EdgeCase k = GetParam();
    set_attribute(OCR_ATTR_LAYOUT_STYLE, block->attri, k.style);
    grid({1000, 1100, 1200}, {100, 400, 700}, false);
    k.add(*this);
    int counts[4] = {0, 0, 0, 0};
    ASSERT_EQ(is_table_exist(block, &counts[0], &counts[1], &counts[2], &counts[3], 1), 1);
    // This has to come before get_table_sblk, which releases the groups that these checks read.
    if (k.whileFound)
        k.whileFound(*this);
    ASSERT_EQ(get_table_sblk(block, counts[0], counts[1], counts[2], counts[3]), 1);
    if (k.afterBlocks)
        k.afterBlocks(*this);
}

// Counts what is left on the original block, over all its component lists and the components of
// its words. Callers expecting 0 thus also notice a piece that was turned into a word.
int onBlock(OCR_BLOCK* b)
{
    int n = 0;
    for (const seg_component* c : b->lpCpnt)
        for (; c && !OCR_AllocFailed(c); c = c->lpNext)
            ++n;
    for (seg_Word* w = b->lpWord; w && !OCR_AllocFailed(w); w = w->lpNext)
        for (seg_component* c = w->lpCpnt; c && !OCR_AllocFailed(c); c = c->lpNext)
            ++n;
    return n;
}

// The components a cell holds, loose or in its words.
std::vector<const seg_component*> cellPieces(const OCR_SUBBLOCK* s)
{
    std::vector<const seg_component*> all;
    for (const seg_component* c = s->lpCpnt; c && !OCR_AllocFailed(c); c = c->lpNext)
        all.push_back(c);
    // A cell has two word lists and both are searched. The loop variable is a copy, so walking on
    // does not move the heads in the sub-block.
    for (const seg_Word* w : {s->lpWord, s->lpWord2})
        for (; w && !OCR_AllocFailed(w); w = w->lpNext)
            for (const seg_component* c = w->lpCpnt; c && !OCR_AllocFailed(c); c = c->lpNext)
                all.push_back(c);
    return all;
}

// Sums over the cells of one block. A component listed in two cells would count twice, so an
// expected 1 also rules out duplicates.
int inCells(OCR_BLOCK* table)
{
    int n = 0;
    for (OCR_SUBBLOCK* s = table->lpSubBlock; s && !OCR_AllocFailed(s); s = s->lpNext)
        n += static_cast<int>(cellPieces(s).size());
    return n;
}

// A piece is weighed against the line it joins. A piece from 901 to 989 has 89 of 890 pixels,
// exactly a tenth, and the position stays 100. One from 901 to 1000 has 100 of 901, and the
// length-weighted mean (801 * 100 + 100 * 110) / 901 gives 101. In grid mode 90 and 120 pixels are
// 0.15 and 0.20 of the grid's 601, on either side of 0.18. The frame has 100 inked pixels in a box
// of 321 * 121 = 38841, about 0.26 percent.
INSTANTIATE_TEST_SUITE_P(
    Rules, TableEdges,
    ::testing::Values(
        EdgeCase{"rules_14_apart_one_line", 0,
                 [](Tables& t) { static_cast<TableEdges&>(t).hRule(100, 100, 900, 1), static_cast<TableEdges&>(t).hRule(114, 100, 900, 1); },
                 [](Tables&) { EXPECT_EQ(TableEdges::linesBetween(90, 130), 1); }, nullptr},
        EdgeCase{"rules_15_apart_two_lines", 0,
                 [](Tables& t) { static_cast<TableEdges&>(t).hRule(100, 100, 900, 1), static_cast<TableEdges&>(t).hRule(115, 100, 900, 1); },
                 [](Tables&) { EXPECT_EQ(TableEdges::linesBetween(90, 130), 2); }, nullptr},
        EdgeCase{"piece_of_a_tenth_leaves_position", 0,
                 [](Tables& t) { static_cast<TableEdges&>(t).hRule(100, 100, 900), static_cast<TableEdges&>(t).hRule(110, 901, 989); },
                 [](Tables&) { EXPECT_NE(TableEdges::lineAt(100), nullptr); }, nullptr},
        EdgeCase{"larger_piece_moves_position", 0,
                 [](Tables& t) { static_cast<TableEdges&>(t).hRule(100, 100, 900), static_cast<TableEdges&>(t).hRule(110, 901, 1000); },
                 [](Tables&) { EXPECT_NE(TableEdges::lineAt(101), nullptr); }, nullptr},
        EdgeCase{"three_spans_last_two_overlap_none_absorbed", 0,
                 [](Tables& t) {
                     auto& e = static_cast<TableEdges&>(t);
                     // From left to right the spans are 100 to 200, 400 to 600 and 550 to 900, but
                     // the list holds the middle one first and the rightmost last. The overlap is
                     // met only after the separate span between them.
                     e.hRule(100, 550, 900), e.hRule(100, 100, 200), e.hRule(100, 400, 600); // pushed last = first in list
                 },
                 [](Tables&) {
                     const OCR_NODE_HEAD* g = TableEdges::lineAt(100);
                     ASSERT_NE(g, nullptr);
                     EXPECT_EQ(TableEdges::spans(g), 3);
                     // The length is the sum of the spans, 653, so the 51 pixels from 550 to 600
                     // shared by the last two are counted twice.
                     EXPECT_EQ(g->length, 101 + 201 + 351);
                 },
                 nullptr},
        EdgeCase{"grid_mode_short_line_invalid", 2,
                 [](Tables& t) { static_cast<TableEdges&>(t).hRule(1500, 100, 189); },
                 [](Tables&) { ASSERT_NE(TableEdges::lineAt(1500), nullptr); EXPECT_EQ(TableEdges::lineAt(1500)->state, 0); }, nullptr},
        EdgeCase{"grid_mode_line_over_018_valid", 2,
                 [](Tables& t) { static_cast<TableEdges&>(t).hRule(1500, 100, 219); },
                 [](Tables&) { ASSERT_NE(TableEdges::lineAt(1500), nullptr); EXPECT_EQ(TableEdges::lineAt(1500)->state, 1); }, nullptr},
        EdgeCase{"frame_under_one_percent_ink_freed", 0,
                 [](Tables& t) { static_cast<TableEdges&>(t).push(OCR_BLK_LARGE_CPNT, comp(90, 990, 410, 1110, 100)); },
                 nullptr,
                 [](Tables& t) { auto& e = static_cast<TableEdges&>(t); EXPECT_EQ(onBlock(e.blk()), 0); EXPECT_EQ(inCells(e.blk()->lpNext), 0); }},
        EdgeCase{"inked_large_component_kept_in_its_cell", 0,
                 [](Tables& t) { static_cast<TableEdges&>(t).push(OCR_BLK_LARGE_CPNT, comp(110, 1010, 410, 1090, 9000)); },
                 nullptr,
                 [](Tables& t) {
                     auto& e = static_cast<TableEdges&>(t);
                     // The component reaches 10 pixels past the rule at x = 400, yet it is listed
                     // in one cell and leaves no second piece in the next.
                     EXPECT_EQ(inCells(e.blk()->lpNext), 1);
                     const auto first = cellPieces(e.blk()->lpNext->lpSubBlock);
                     ASSERT_EQ(first.size(), 1u);
                     EXPECT_EQ(first[0]->x2, 400); // clipped to the cell
                 }},
        EdgeCase{"word_over_two_cells_split_and_record_given_back", 0,
                 [](Tables& t) {
                     auto& e = static_cast<TableEdges&>(t);
                     // One component ends left of the rule at x = 400 and the other begins right
                     // of it, so each belongs to another cell. That no word record is lost in the
                     // split shows in the pool balance of TearDown.
                     seg_Word* w = wordOf({comp(350, 1040, 380, 1060, 300), comp(420, 1040, 450, 1060, 300)});
                     w->lpNext = e.blk()->lpWord;
                     e.blk()->lpWord = w;
                 },
                 nullptr, [](Tables& t) { EXPECT_EQ(inCells(static_cast<TableEdges&>(t).blk()->lpNext), 2); }},
        EdgeCase{"line_flag_32768_freed_other_piece_returned", 0,
                 [](Tables& t) {
                     auto& e = static_cast<TableEdges&>(t);
                     e.hRule(1800, 100, 900);
                     // Works on the rule just drawn, because push puts it at the head; after the
                     // next hRule the head would be the one at 1900. With the bare high bit this
                     // rule is freed, and the later one, flagged 0x8001, is the single piece left
                     // on the block.
                     e.blk()->lpCpnt[OCR_BLK_HLINE]->nLineFlag = 32768;
                     e.hRule(1900, 100, 900);
                 },
                 nullptr, [](Tables& t) { EXPECT_EQ(onBlock(static_cast<TableEdges&>(t).blk()), 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

// One row per call of an interval function. rect_overlap and sblk_overlap share this signature, so
// one table serves both.
struct IntervalCase {
    const char* name;
    int (*fn)(int, int, int, int, int);
    // Two intervals, the tolerance, the value written to GRID_TABLE before the call, and the
    // expected answer.
    int a1, a2, b1, b2, tol, grid, expected;
};

TEST(TableIntervals, Answers)
{
    // A gap of 30 fails a tolerance of 5, while a gap of 10 passes one of 11. For sblk_overlap, 0
    // to 30 inside 0 to 100 shares about 0.3 of the longer interval: enough outside grid mode, too
    // little in it.
    const IntervalCase cases[] = {
        {"rect_overlap_far", rect_overlap, 0, 10, 40, 50, 5, 0, 0},
        {"rect_overlap_tolerance", rect_overlap, 0, 10, 20, 30, 11, 0, 1},
        {"sblk_quarter_outside_grid", sblk_overlap, 0, 30, 0, 100, 14, 0, 1},
        {"sblk_half_in_grid", sblk_overlap, 0, 30, 0, 100, 14, 1, 0},
        {"sblk_far", sblk_overlap, 0, 10, 500, 600, 14, 0, 0},
    };
    for (const auto& k : cases) {
        // sblk_overlap takes the mode from this global and not from an argument, so it is set for
        // each row.
        GRID_TABLE = k.grid;
        EXPECT_EQ(k.fn(k.a1, k.a2, k.b1, k.b2, k.tol), k.expected) << k.name;
    }
    // Put back so that tests run later in the same process do not inherit grid mode.
    GRID_TABLE = 0;
    // The distance is the gap between the nearer ends, 25 - 10 = 15, whichever interval comes
    // first, and 0 once they overlap.
    EXPECT_EQ(node_difference(0, 10, 25, 30), 15);
    EXPECT_EQ(node_difference(25, 30, 0, 10), 15);
    EXPECT_EQ(node_difference(0, 10, 5, 30), 0);
    // Ends are inclusive here as well: 10 and 11 are neighbours without a shared pixel and give
    // -2, while sharing pixel 10 is enough for 1.
    EXPECT_EQ(overlay(0, 10, 11, 20), -2);
    EXPECT_EQ(overlay(0, 10, 10, 20), 1);
}

} // namespace
} // namespace segtest
