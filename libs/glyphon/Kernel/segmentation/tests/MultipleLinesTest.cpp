// Multiple-line check: thick lines holding several rows of 30-px characters
// become one line per row, and the steps' bounds hold.
#include "WindowRecords.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/segmentation/Lines.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

namespace segtest {
namespace {

// Gives the tests one horizontal text window with character size 30, and compares the records in
// use per pool before and after, so a test that loses or leaks a record fails in TearDown.
class MultipleLines : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Counted before the window is allocated, to match TearDown, which frees it before
        // counting again. The vector is filled in order but read by pool number, so the numbering
        // has to start at 0.
        for (int kind = OCR_POOL_BLOCK; kind <= OCR_POOL_WORD; ++kind)
            liveBefore.push_back(live(kind));
        sblk = subblock_alloc();
        sblk->PageParam = p;
        sblk->nCharSize = 30;
        set_attribute(OCR_ATTR_TYPE, sblk->attri, 1);
        set_attribute(OCR_ATTR_DIRECTION, sblk->attri, 1);
    }
    void TearDown() override
    {
        subblock_free(sblk);
        for (int kind = OCR_POOL_BLOCK; kind <= OCR_POOL_WORD; ++kind)
            EXPECT_EQ(live(kind), liveBefore[kind]) << "pool " << kind;
        WindowTest::TearDown();
    }
    // Records in use, as capacity minus free ones. The free count alone would not do, since a pool
    // that gains a bank during a test has more free records without any leak. perBank is indexed
    // by pool number and must follow that order.
    static int live(int kind)
    {
        constexpr int perBank[] = {1000, 1000, 1000, 4000, 10000, 2000};
        return OCR_PoolBankCount(kind) * perBank[kind] - OCR_PoolFreeCount(kind);
    }
    // A line of `rows` rows of ten 30-px hollow characters, rows `gap` apart.
    OCR_LINE* rowsLine(int rows, int gap, int top = 100)
    {
        OCR_LINE* l = line_alloc();
        l->nDirection = 'h';
        // One row's height, whatever the number of rows, so that a line of several rows counts as
        // thick.
        l->nPresentHigh = 30;
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < 10; ++i) {
                // Characters are 36 pixels apart, leaving 6 white between them. Rows are 30 + gap
                // apart: with gap 20 the second begins at 150 and ends at 179.
                const int x = 50 + 36 * i, y = top + r * (30 + gap);
                seg_component* c = comp(x, y, x + 29, y + 29, 400, 60);
                // Both links are set alike, and each component goes in at the front, so the list
                // runs from the last character of the bottom row to the first of the top one.
                c->lpNext = c->lpNext2 = l->lpCpnt;
                l->lpCpnt = c;
                ++l->nCharCount;
            }
        // Must follow the loop, as the line's box is taken from its components.
        reget_line_boundary(l);
        return l;
    }
    struct Row {
        int top, bottom, count;
    };
    // Counts the components actually linked to a line instead of relying on nCharCount.
    std::vector<Row> rows() const
    {
        std::vector<Row> v;
        for (const OCR_LINE* l = sblk->lpLine; l; l = l->lpNext)
            v.push_back({l->coord.top, l->coord.bottom, count(l->lpCpnt)});
        return v;
    }
    OCR_SUBBLOCK* sblk = nullptr;
    std::vector<int> liveBefore;
};

TEST_F(MultipleLines, ThickLinesBecomeOneLinePerRowUpperFirst)
{
    struct Case {
        const char* name;
        int rows, gap;
        std::vector<int> tops; // of the lines after the check
    };
    // The expected tops follow from the row distance of 30 + gap: 12 gives 42, so three rows start
    // at 100, 142 and 184. Gap 8 is the harder case, where words may take in characters of both
    // rows.
    const Case cases[] = {
        {"one row stays", 1, 0, {100}},
        {"two rows apart", 2, 20, {100, 150}},
        {"two rows close enough to share words", 2, 8, {100, 138}},
        {"three rows", 3, 12, {100, 142, 184}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OCR_LINE* thin = rowsLine(1, 0, 600); // a normal line after the thick one stays as it is
        sblk->lpLine = rowsLine(c.rows, c.gap);
        sblk->lpLine->lpNext = thin;
        // Mode 2 of Line_Post runs the multiple-line check.
        EXPECT_EQ(Line_Post(nullptr, sblk, 2), 1);
        const auto got = rows();
        ASSERT_EQ(got.size(), c.tops.size() + 1);
        for (size_t i = 0; i < c.tops.size(); ++i) {
            EXPECT_EQ(got[i].top, c.tops[i]) << i;
            EXPECT_EQ(got[i].bottom, c.tops[i] + 29) << i;
            EXPECT_EQ(got[i].count, 10) << i;
        }
        // Walks to the last line and compares the pointer: the thin line must be the very same
        // record, not a rebuilt one with equal coordinates.
        EXPECT_EQ(sblk->lpLine ? [&] {
            const OCR_LINE* l = sblk->lpLine;
            while (l->lpNext)
                l = l->lpNext;
            return l;
        }() : nullptr,
                  thin);
        // The two component links have to agree after the rows are regrouped.
        for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext)
            for (seg_component* k = l->lpCpnt; k; k = k->lpNext)
                EXPECT_EQ(k->lpNext2, k->lpNext);
        // The next case overwrites lpLine, so lines left here would be lost and show up as a
        // difference in TearDown.
        while (sblk->lpLine) {
            OCR_LINE* n = sblk->lpLine->lpNext;
            line_free(sblk->lpLine);
            sblk->lpLine = n;
        }
    }
}

TEST_F(MultipleLines, OnlyTextWindowsAcrossOrDownTakePart)
{
    // Each pair breaks one condition: types 4 and 2 are not taken although the direction fits, and
    // direction 3 is not taken although the type is 1. The call still reports 1.
    for (auto [type, dir] : {std::pair{4, 1}, std::pair{1, 3}, std::pair{2, 1}}) {
        set_attribute(OCR_ATTR_TYPE, sblk->attri, type);
        set_attribute(OCR_ATTR_DIRECTION, sblk->attri, dir);
        sblk->lpLine = rowsLine(2, 20);
        EXPECT_EQ(check_multiple_line(sblk), 1);
        EXPECT_EQ(rows().size(), 1u) << type << " " << dir;
        line_free(sblk->lpLine);
        // Cleared because TearDown frees the window together with the lines it still holds.
        sblk->lpLine = nullptr;
    }
}

TEST_F(MultipleLines, RecordsRunningOutLeaveTheLineWhole)
{
    sblk->lpLine = rowsLine(2, 20);
    {
        // The pool is nearly dry only within this scope. Running out is no error to the caller:
        // the result stays 1 and the line keeps its 20 components and its box of 100..179.
        Drained<OCR_LINE> dry(line_alloc, line_free, 1);
        EXPECT_EQ(check_multiple_line(sblk), 1);
    }
    auto got = rows();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].count, 20);
    EXPECT_EQ(got[0].top, 100);
    EXPECT_EQ(got[0].bottom, 179);
    {
        Drained<seg_Word> dry(word_alloc, word_free, 5);
        EXPECT_EQ(check_multiple_line(sblk), 1);
    }
    got = rows();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].count, 20);
    // With both pools refilled the same line splits in two, so the failed attempts left it fit for
    // another try.
    EXPECT_EQ(check_multiple_line(sblk), 1);
    EXPECT_EQ(rows().size(), 2u);
    while (sblk->lpLine) {
        OCR_LINE* n = sblk->lpLine->lpNext;
        line_free(sblk->lpLine);
        sblk->lpLine = n;
    }
}

TEST_F(MultipleLines, FragmentsJoinOnlyWithinTheirRowHeight)
{
    struct Case {
        const char* name;
        int top, bottom; // of a 12-px wide fragment beside a 30-px character at 0..29
        bool joins;
    };
    // The ratio is the joint box's extent over 30: bottoms 31, 35 and 37 against top 0 give 1.03,
    // 1.17 and 1.23, so the limit lies between the last two.
    const Case cases[] = {
        {"joint box 1.03", 5, 31, true},
        {"joint box 1.17", 9, 35, true},
        {"joint box 1.23", 11, 37, false},
        {"below the row", 31, 57, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seg_Word* character = wordOf({comp(0, 0, 29, 29)});
        seg_Word* fragment = wordOf({comp(10, c.top, 21, c.bottom)});
        character->lpNext = fragment;
        EXPECT_EQ(merge_small_word('h', character, 30, &p), 1);
        // State 5 marks a word whose components were taken over by another. It is not freed by the
        // merge, so both word records are released below.
        EXPECT_EQ(fragment->nState == 5, c.joins);
        EXPECT_EQ(count(character->lpCpnt), c.joins ? 2 : 1);
        seg_free_cpnt_list(character->lpCpnt);
        seg_free_cpnt_list(fragment->lpCpnt);
        word_free(character);
        word_free(fragment);
    }
}

TEST_F(MultipleLines, RunsAndPositionsStayWithinTheirTables)
{
    // 120 thin components side by side: 50 runs are taken, the rest stays.
    seg_Word holder{};
    // A stack record serves as the list's head: the analysis works on the words after it and can
    // add new ones there.
    std::vector<seg_component*> members;
    seg_component* first = nullptr;
    // Counting down while adding at the front leaves the list in left-to-right order. The
    // components are 2 wide with 2 white columns between them.
    for (int i = 119; i >= 0; --i) {
        seg_component* c = comp(10 + 4 * i, 100, 11 + 4 * i, 129);
        c->lpNext = c->lpNext2 = first;
        first = c;
    }
    holder.lpNext = word_alloc();
    holder.lpNext->lpCpnt = first;
    holder.lpNext->nState = 1;
    seg::rebuildWord(holder.lpNext);
    EXPECT_EQ(analysis_of_abnormal_word('h', &holder, &p), 1);
    int words = 0, comps = 0;
    for (seg_Word* w = holder.lpNext; w; w = w->lpNext) {
        ++words;
        comps += count(w->lpCpnt);
    }
    EXPECT_EQ(comps, 120);
    EXPECT_EQ(words, 2); // the word with the 70 left over, then one joined run word
    EXPECT_EQ(count(holder.lpNext->lpCpnt), 70);
    // Passed by address, so the profile call can exchange the buffer for a larger one; it
    // therefore comes from OCR_malloc and goes back through OCR_free.
    int* positions = static_cast<int*>(OCR_malloc(sizeof(int)));
    int n = 0;
    // One word: its centre.
    seg_Word* single = holder.lpNext->lpNext;
    seg_Word* rest = single->lpNext;
    // Cut off for the call so that the list holds one word, then linked again so the clean-up
    // reaches whatever followed.
    single->lpNext = nullptr;
    EXPECT_EQ(get_word_line_profile('h', single, &positions, &n, 10, 400), 1);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(positions[0], (single->y1 + single->y2) / 2);
    single->lpNext = rest;
    for (seg_Word* w = holder.lpNext; w;) {
        seg_Word* next = w->lpNext;
        seg_free_cpnt_list(w->lpCpnt);
        word_free(w);
        w = next;
    }

    // Fifteen rows of words: ten positions at most.
    seg_Word* list = nullptr;
    for (int r = 14; r >= 0; --r) {
        seg_Word* w = wordOf({comp(0, 40 * r, 200, 40 * r + 29)});
        w->lpNext = list;
        list = w;
    }
    EXPECT_EQ(get_word_line_profile('h', list, &positions, &n, 10, 40 * 15), 1);
    EXPECT_EQ(n, 10);
    // The first row covers 0..29, and its middle is 14 in whole numbers.
    EXPECT_EQ(positions[0], 14);
    // No run over the threshold: the middle of the words' extent.
    EXPECT_EQ(get_word_line_profile('h', list, &positions, &n, 1 << 20, 40 * 15), 1);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(positions[0], (0 + 40 * 14 + 29) / 2);
    OCR_free(positions);
    for (seg_Word* w = list; w;) {
        seg_Word* next = w->lpNext;
        seg_free_cpnt_list(w->lpCpnt);
        word_free(w);
        w = next;
    }
}

TEST_F(MultipleLines, JoinAndOrderTests)
{
    auto lineAt = [](int l, int t, int r, int b) {
        OCR_LINE* x = line_alloc();
        x->coord = {l, t, r, b};
        return x;
    };
    // A swap result of 1 means that the first line already stands before the second: the upper
    // row, or in vertical text the column further right.
    struct Case {
        const char* name;
        OCR_COORDINATE a, b;
        char dir;
        int merge, swap;
    };
    // The first two cases have gaps of 10 and 20 pixels along the row, on either side of the 15
    // passed to is_merge_line. For a direction other than 'h' or 'v' the coordinates don't matter:
    // even distant boxes give merge 1 and swap 0.
    const Case cases[] = {
        {"continues along, same row", {0, 100, 90, 129}, {100, 101, 200, 130}, 'h', 1, 1},
        {"too far along", {0, 100, 80, 129}, {100, 100, 200, 129}, 'h', 0, 1},
        {"rows apart, same left: upper first", {0, 100, 200, 129}, {5, 150, 200, 179}, 'h', 0, 1},
        {"rows apart, lower one", {0, 150, 200, 179}, {5, 100, 200, 129}, 'h', 0, 0},
        {"right of it", {300, 100, 400, 129}, {0, 100, 200, 129}, 'h', 0, 0},
        {"columns: the right one first", {300, 0, 329, 400}, {250, 5, 279, 400}, 'v', 0, 1},
        {"any other direction", {0, 0, 1, 1}, {500, 500, 501, 501}, 'x', 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OCR_LINE* a = lineAt(c.a.left, c.a.top, c.a.right, c.a.bottom);
        OCR_LINE* b = lineAt(c.b.left, c.b.top, c.b.right, c.b.bottom);
        EXPECT_EQ(is_merge_line(a, b, c.dir, 15, 10), c.merge);
        EXPECT_EQ(is_swap_line(a, b, c.dir, 30), c.swap);
        line_free(a);
        line_free(b);
    }
}

} // namespace
} // namespace segtest
