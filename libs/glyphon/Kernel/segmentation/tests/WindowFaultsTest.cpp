// What the window steps do with odd windows, exhausted pools and bad pages:
// nothing is dropped from a list, nothing sits on two lists, every record
// goes back to its pool.
#include "WindowRecords.h"
#include "WindowSteps.h"

#include "libs/glyphon/Kernel/layout/Layout.h"

namespace segtest {
namespace {

// Runs single window steps, and at the end whole-page segmentation, through shortages and odd
// input, then checks the lists and pool counts left behind. Several tests build records by hand
// and hold a pool's remaining records inside a nested scope, so a step runs out partway. When the
// scope closes the records go back, and the lists are walked to see where each component ended up.
// The pool check comes after the blocks and windows are freed, because it only balances once the
// test holds no record.
class WindowFaults : public WindowTest {
protected:
    // Compares free records with banks times bank size (10000 components, 2000 words, 1000
    // sub-blocks) instead of a fixed total, so it still holds when a pool has grown: with two word
    // banks, 4000 words must be free. Block records are not counted.
    static bool allReturned()
    {
        return OCR_PoolFreeCount(OCR_POOL_CPNT) == OCR_PoolBankCount(OCR_POOL_CPNT) * 10000 &&
               OCR_PoolFreeCount(OCR_POOL_WORD) == OCR_PoolBankCount(OCR_POOL_WORD) * 2000 &&
               OCR_PoolFreeCount(OCR_POOL_SUBBLOCK) == OCR_PoolBankCount(OCR_POOL_SUBBLOCK) * 1000;
    }
    // Sums over the whole list from the given window on. componentsIn also counts the small and
    // loose component lists, so a component moved out of a word still counts.
    static int wordComponents(const OCR_SUBBLOCK* first)
    {
        int n = 0;
        for (const OCR_SUBBLOCK* s = first; s && !OCR_ALLOC_FAILED(s); s = s->lpNext)
            n += componentsIn(s);
        return n;
    }
};

TEST_F(WindowFaults, ReadingOrderKeepsWindowsOfEveryRegionType)
{
    OCR_SUBBLOCK* right = emptyWindow({600, 0, 900, 300}, p, 1, 1);
    OCR_SUBBLOCK* picture = emptyWindow({0, 400, 300, 600}, p, 4, 4);
    OCR_SUBBLOCK* table = emptyWindow({0, 700, 300, 800}, p, 3, 1);
    OCR_SUBBLOCK* unknown = emptyWindow({600, 700, 900, 800}, p, 1, 1);
    // Wipes the type and direction that emptyWindow has just stored.
    std::fill(unknown->attri, unknown->attri + OCR_ATTRI_SIZE, 0); // attribute 6 unreadable
    OCR_SUBBLOCK* left = emptyWindow({0, 0, 300, 300}, p, 1, 1);
    OCR_SUBBLOCK* head = linkWindows({right, picture, table, unknown, left});
    EXPECT_EQ(sort_wins(0, &head), 1);
    const auto order = listed(head);
    // Stops here on a wrong count, since the indexing below needs the elements to exist.
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], left);
    EXPECT_EQ(order[1], right);
    EXPECT_EQ(order.back(), picture);
    // Table and unknown windows must survive the sort, but their place is left open; only the two
    // text windows at the front and the picture at the end are fixed.
    EXPECT_NE(std::find(order.begin(), order.end(), table), order.end());
    EXPECT_NE(std::find(order.begin(), order.end(), unknown), order.end());
    freeWindows(head);
}

TEST_F(WindowFaults, ReadingOrderOfMoreWindowsAndColumnsThanTheOldTables)
{
    // 300 columns of two windows each on a vertical page: 300 bins, 600 windows.
    std::vector<OCR_SUBBLOCK*> made;
    OCR_SUBBLOCK* head = nullptr;
    for (int col = 0; col < 300; ++col)
        for (int row = 0; row < 2; ++row) {
            // Columns start 40 apart and are 10 wide, so the 30 free pixels between them exceed
            // the gap of 10 and no two columns share a bin.
            OCR_SUBBLOCK* s = emptyWindow({col * 40, row * 100, col * 40 + 9, row * 100 + 80}, p, 1, 2);
            s->lpNext = head;
            head = s;
            made.push_back(s);
        }
    p.seg_width_diff = 10;
    // Each window holds its own copy of the parameters, so a change to p does not reach windows
    // already made.
    for (OCR_SUBBLOCK* s : made)
        s->PageParam.seg_width_diff = 10;
    EXPECT_EQ(sort_wins(1, &head), 1);
    const auto order = listed(head);
    ASSERT_EQ(order.size(), 600u);
    // Equal left edges are allowed because both windows of a column share one: the order starts at
    // 11960 twice, then 11920 twice, down to 0.
    for (size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_GE(order[i]->coord.left, order[i + 1]->coord.left) << i; // right to left
    // And one bin of 600 windows on a horizontal page keeps them all.
    EXPECT_EQ(sort_wins(0, &head), 1);
    EXPECT_EQ(listed(head).size(), 600u);
    freeWindows(head);
}

TEST_F(WindowFaults, WindowsReachingOutsideThePage)
{
    // Must come before the windows are made, as they copy p. One window then starts at negative
    // coordinates and the other at row 1500, past the size of 1000.
    p.max_page_size = 1000;
    OCR_SUBBLOCK* before = windowOf({wordOf({comp(-50, -20, 60, 10, 900, 90)}, 1, 30)}, p);
    OCR_SUBBLOCK* beyond = windowOf({wordOf({comp(900, 1500, 1400, 1530, 900, 90)}, 1, 30)}, p);
    for (OCR_SUBBLOCK* s : {before, beyond}) {
        // windowOf sets no attributes, unlike emptyWindow, so text type and horizontal direction
        // are stored by hand.
        set_attribute(6, s->attri, 1);
        set_attribute(5, s->attri, 1);
        s->nCharSize = 30;
        const int style = analysis_style_of_window_method(s, 0, 70);
        EXPECT_TRUE(style >= 1 && style <= 8) << style;
        // Both edges count: 10 - (-20) + 1 and 1530 - 1500 + 1 are both 31.
        EXPECT_EQ(get_present_high_win(s), 31);
    }
    OCR_SUBBLOCK* head = linkWindows({beyond, before});
    EXPECT_EQ(sort_wins(0, &head), 1);
    EXPECT_EQ(listed(head), (std::vector<OCR_SUBBLOCK*>{before, beyond}));
    EXPECT_EQ(sort_wins(1, &head), 1);
    EXPECT_EQ(listed(head).size(), 2u);
    freeWindows(head);
}

TEST_F(WindowFaults, FallbackStyleMeasuresEveryWord)
{
    OCR_SUBBLOCK* s = windowOf({}, p);
    seg_Word* tail = nullptr;
    // Appends through a tail pointer: the first word hangs on the window, each later one on the
    // word before it.
    for (int i = 0; i < 2000; ++i) {
        seg_Word* w = wordOf({comp(i * 40, 0, i * 40 + 29, 29, 300, 60)});
        (tail ? tail->lpNext : s->lpWord) = w;
        tail = w;
    }
    // Built from no words, the window still has the inverted start rectangle, so count and
    // rectangle are filled in here.
    s->nLineCount = 2000;
    s->coord = {0, 0, 2000 * 40, 29};
    EXPECT_EQ(analysis_style_of_window(s, 0, 70), 1);
    subblock_free(s);
}

TEST_F(WindowFaults, ComponentWindowsWithoutWordRecordsKeepTheList)
{
    OCR_BLOCK* b = block_alloc();
    b->PageParam = p;
    seg_component* list = chainOf({comp(0, 0, 40, 40, 900, 80), comp(100, 0, 140, 40, 900, 80)});
    {
        // One word record stays free, enough for the first component's window; the second
        // component then fails. The inner scope gives the records back before the retry below.
        Drained<seg_Word> words(word_alloc, word_free, 1);
        EXPECT_EQ(assign_cpnt_list_to_win(&list, b), -1);
    }
    ASSERT_NE(list, nullptr);
    // The failed component is still at the head of the caller's list, and the one already placed
    // in a window is gone from it. That is why the same list can simply be passed in again.
    EXPECT_EQ(list->x1, 100);
    EXPECT_EQ(list->lpNext, nullptr);
    EXPECT_EQ(list->lpNext2, nullptr);
    EXPECT_EQ(listed(b->lpSubBlock).size(), 1u);
    EXPECT_EQ(assign_cpnt_list_to_win(&list, b), 1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(listed(b->lpSubBlock).size(), 2u);
    EXPECT_EQ(b->lpSubBlock->nState, 1024);
    block_free(b);
    EXPECT_TRUE(allReturned());
}

TEST_F(WindowFaults, PartialWindowFailureLinksThePiecesMade)
{
    OCR_SUBBLOCK* x = windowOf({wordOf({comp(0, 0, 40, 30)}), wordOf({comp(200, 0, 240, 30), comp(300, 0, 340, 30)})},
                               p);
    // The second rectangle cuts through the second word: it covers the component at 300 to 340 but
    // not the one at 200 to 240. Dividing that word needs a new word record, and none is free.
    const OCR_COORDINATE rects[2] = {{0, 0, 100, 30}, {280, 0, 400, 30}};
    {
        Drained<seg_Word> words(word_alloc, word_free, 0);
        EXPECT_EQ(part_win(x, 2, rects), -1);
    }
    const auto all = listed(x);
    // The original window plus one piece for each of the two rectangles.
    ASSERT_EQ(all.size(), 3u);
    // Counted over all three windows, so a component lost in the failed division would show as 2
    // and one reachable twice as 4.
    EXPECT_EQ(wordComponents(x), 3);
    EXPECT_EQ(x->nState, 3);
    freeWindows(x);
    EXPECT_TRUE(allReturned());
}

TEST_F(WindowFaults, SplitsWithoutSubBlockRecordsLeaveTheWindowWhole)
{
    OCR_SUBBLOCK* w = windowOf({wordOf({comp(0, 0, 150, 20)}), wordOf({comp(0, 80, 150, 100)})}, p, 1024);
    w->nCharSize = w->PageParam.present_high = 10;
    OCR_BLOCK* b = block_alloc();
    b->PageParam = p;
    OCR_SUBBLOCK* x = windowOf({wordOf({comp(0, 0, 100, 30)}), wordOf({comp(0, 70, 100, 100)})}, p);
    b->lpSubBlock = x;
    // The rule lies at rows 49 to 51, inside the empty band between the words ending at row 30 and
    // starting at row 70.
    b->lpCpnt[OCR_BLK_HLINE] = chainOf({comp(0, 49, 100, 51)});
    {
        // Drained only now, because w and x need sub-block records themselves.
        Drained<OCR_SUBBLOCK> subs(subblock_alloc, subblock_free, 0);
        EXPECT_EQ(check_big_part_win(w), -1);
        EXPECT_EQ(check_line_part_wins(b), -1);
    }
    EXPECT_EQ(w->coord.bottom, 100);
    EXPECT_EQ(w->nLineCount, 2);
    EXPECT_EQ(w->lpNext, nullptr);
    EXPECT_EQ(x->coord.bottom, 100);
    EXPECT_EQ(x->nLineCount, 2);
    // w was never linked into the block, so block_free does not reach it.
    subblock_free(w);
    block_free(b);
    EXPECT_TRUE(allReturned());
}

TEST_F(WindowFaults, UnmeasuredComponentWindowOnlyTakesTouchingComponents)
{
    OCR_BLOCK* b = block_alloc();
    b->PageParam = p;
    b->PageParam.present_high = 20;
    // This component overlaps the first word of c (columns 5 to 20, rows 35 to 40) and ends 30
    // columns short of the second word, which starts at 50.
    OCR_SUBBLOCK* a = windowOf({wordOf({comp(5, 35, 20, 60)}, 14, 1)}, b->PageParam, 1024); // present height 0
    OCR_SUBBLOCK* c = windowOf({}, b->PageParam);
    seg_Word* tail = nullptr;
    for (int i = 0; i < 11; ++i) {
        seg_Word* w = wordOf({comp(i * 50, 0, i * 50 + 40, 40)});
        (tail ? tail->lpNext : c->lpWord) = w;
        tail = w;
    }
    c->nLineCount = 11;
    c->coord = {0, 0, 540, 40};
    c->nCharSize = 40;
    b->lpSubBlock = linkWindows({a, c});
    ASSERT_EQ(merge_large_subblock(b), 1);
    EXPECT_EQ(c->nState, 1);
    // Only the touched word leaves: 11 - 1 = 10.
    EXPECT_EQ(c->nLineCount, 10);
    block_free(b);
    EXPECT_TRUE(allReturned());
}

TEST_F(WindowFaults, PictureGroupingWithoutRecordsPutsNothingOnTwoLists)
{
    OCR_BLOCK* b = block_alloc();
    b->PageParam = p;
    b->lpCpnt[OCR_BLK_IMAGE_CPNT] =
        chainOf({comp(0, 0, 200, 200, 30000, 300), comp(1000, 0, 1200, 200, 30000, 300)});
    {
        // With one sub-block record free, the first picture gets its window and the second, 800
        // columns away, finds none.
        Drained<OCR_SUBBLOCK> subs(subblock_alloc, subblock_free, 1);
        EXPECT_EQ(to_image(b), -1);
    }
    ASSERT_NE(b->lpCpnt[OCR_BLK_IMAGE_CPNT], nullptr);
    // The waiting list must start at the second picture and hold nothing else; the first now
    // belongs to the window checked below.
    EXPECT_EQ(b->lpCpnt[OCR_BLK_IMAGE_CPNT]->x1, 1000);
    EXPECT_EQ(b->lpCpnt[OCR_BLK_IMAGE_CPNT]->lpNext, nullptr);
    ASSERT_EQ(listed(b->lpSubBlock).size(), 1u);
    EXPECT_EQ(b->lpSubBlock->coord.left, 0);
    block_free(b); // would free a component twice if it were on two lists
    EXPECT_TRUE(allReturned());
}

TEST_F(WindowFaults, TableCellsWithoutWordRecordsKeepTheirComponents)
{
    OCR_BLOCK* b = block_alloc();
    b->PageParam = p;
    OCR_SUBBLOCK* cell = emptyWindow({0, 0, 400, 100}, p, 1, 0);
    cell->lpCpnt = chainOf({comp(10, 10, 50, 50, 900, 90), comp(200, 10, 240, 50, 900, 90)});
    b->lpSubBlock = cell;
    {
        Drained<seg_Word> words(word_alloc, word_free, 0);
        // Here a lack of word records is not reported as a failure: the step returns 1 and the
        // cell keeps its components.
        EXPECT_EQ(seg_table(b), 1);
    }
    EXPECT_EQ(componentsIn(cell), 2);
    block_free(b);
    EXPECT_TRUE(allReturned());
}

TEST_F(WindowFaults, BadPagesGiveCodesAndReturnEveryRecord)
{
    struct Case {
        const char* name;
        int width, height;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*draw)(BitPage&);
    };
    const Case cases[] = {
        {"blank", 1200, 900, [](BitPage&) {}},
        {"all black", 1200, 900, [](BitPage& pg) { pg.fill(0, 0, pg.width - 1, pg.height - 1); }},
        {"5 % noise", 1200, 900, [](BitPage& pg) { addNoise(pg, 0.05, 3); }},
        {"one row", 1200, 1, [](BitPage& pg) { pg.fill(10, 0, 200, 0); }},
        {"long rule", 20100, 60, [](BitPage& pg) { pg.fill(20, 20, 20019, 24); }},
        {"many specks", 2400, 300, [](BitPage& pg) {
             // Gives 797 separate pixels, at x = 5, 8 and so on up to 2393.
             for (int x = 5; x < pg.width - 5; x += 3)
                 pg.set(x, 150);
         }},
    };
    for (const Case& c : cases) {
        BitPage page(c.width, c.height);
        c.draw(page);
        BoundPage bound(page, 300);
        SegmentedPage s = segmentComposed(&bound.image, c.width, c.height, 300);
        // Negative codes down to -2 are accepted; what matters is that the call comes back and
        // leaks nothing.
        EXPECT_GE(s.result, -2) << c.name;
        // The block is null when preparing the page failed, and then there is nothing to close.
        if (s.block) {
            EXPECT_EQ(close_blocking_per_image(s.block), 1) << c.name;
        }
        // Asked after every page, so a leak is reported under the name of the page that first
        // caused it.
        EXPECT_TRUE(allReturned()) << c.name;
    }
}

} // namespace
} // namespace segtest
