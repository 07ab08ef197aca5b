// Typesetting merge of aligned windows on hand-made windows of one word each.
#include "WindowRecords.h"

namespace segtest {
namespace {

// Fixture for the merge: a block whose windows are appended by add and read back by states in the
// same order, so an expectation is a plain list of states. After a merge 1152 marks the window
// that took others, 5 one that was taken and 1024 one left as it was.
class Typeset : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        block = block_alloc();
        block->PageParam = p;
        // Tops are given in multiples of this page length, so the tests follow the page's
        // resolution. Zero would put the rows of windows at the top edge, hence the check.
        L = p.len_0_1in_a;
        ASSERT_GT(L, 0);
    }
    void TearDown() override
    {
        free_seg_data(block);
        WindowTest::TearDown();
    }
    // Makes a window of one word with one component filling the rectangle. The default state 1024
    // is the one the tests ask typeset to merge.
    OCR_SUBBLOCK* add(int left, int top, int right, int bottom, int state = 1024)
    {
        OCR_SUBBLOCK* s = windowOf({wordOf({comp(left, top, right, bottom)})}, p, state);
        // Walks the links themselves, so an empty list and a filled one are extended by the same
        // assignment.
        OCR_SUBBLOCK** link = &block->lpSubBlock;
        while (*link)
            link = &(*link)->lpNext;
        *link = s;
        return s;
    }
    std::vector<int> states() const
    {
        std::vector<int> v;
        for (const OCR_SUBBLOCK* s = block->lpSubBlock; s; s = s->lpNext)
            v.push_back(s->nState);
        return v;
    }
    OCR_BLOCK* block = nullptr;
    int L = 0;
};

// The tops differ by up to 2 pixels and still count as one row. The first window takes the words
// of the other two.
TEST_F(Typeset, AlignedWindowsOfARowBecomeOne)
{
    const int top = 10 * L;
    add(100, top, 199, top + 29);
    add(220, top + 2, 319, top + 31);
    add(340, top + 1, 439, top + 30);
    EXPECT_EQ(typeset(1024, 0, block), 1);
    EXPECT_EQ(states(), (std::vector<int>{1152, 5, 5}));
    const OCR_SUBBLOCK* s = block->lpSubBlock;
    // Three windows of one word each: the count covers the taking window as well as the two taken.
    EXPECT_EQ(s->nLineCount, 3);
    EXPECT_EQ(countWords(s->lpWord), 3);
    EXPECT_EQ(s->coord.left, 100);
    EXPECT_EQ(s->coord.right, 439);
    // The lowest bottom is that of the second window, so the result is the union of the rectangles
    // and not the first one stretched sideways.
    EXPECT_EQ(s->coord.bottom, top + 31);
    // The taken window stays in the list, but its words have moved, so they are not owned twice.
    EXPECT_EQ(block->lpSubBlock->lpNext->lpWord, nullptr);
}

TEST_F(Typeset, WhoTakesPart)
{
    const int top = 10 * L;
    struct Case {
        const char* name;
        std::vector<OCR_COORDINATE> rects;
        // Parallel to rects, as expect is: entry i belongs to window i.
        std::vector<int> startStates;
        // 0 merges along rows, 1 along columns.
        int direction;
        std::vector<int> expect;
    };
    // Sizes sit on the limits: 40 by 80 is exactly twice as tall as wide and already stays out.
    // The window left out does not break the band, as the first still takes the third across it.
    // The long gap runs from x = 320 to 1999.
    const Case cases[] = {
        {"a taken window stays out", {{100, top, 199, top + 29}, {220, top, 319, top + 29}, {340, top, 439, top + 29}},
         {1152, 1024, 1024}, 0, {1152, 1152, 5}},
        {"diagonal touch is no row",
         {{0, top, 99, top + L / 2 - 1}, {100, top + L / 2, 199, top + L - 1}}, {1024, 1024}, 0, {1024, 1024}},
        {"twice as tall as wide stays out of rows",
         {{100, top, 199, top + 29}, {220, top, 259, top + 79}, {280, top, 379, top + 29}}, {1024, 1024, 1024}, 0,
         {1152, 1024, 5}},
        {"twice as wide as tall stays out of columns",
         {{top, 100, top + 29, 199}, {top, 220, top + 79, 259}, {top, 280, top + 29, 379}}, {1024, 1024, 1024}, 1,
         {1152, 1024, 5}},
        {"a size off the mode is filtered",
         {{100, top, 199, top + 29}, {220, top, 419, top + 99}, {440, top, 539, top + 29}}, {1024, 1024, 1024}, 0,
         {1152, 1024, 5}},
        {"all sizes different: no mode, nothing filtered",
         {{100, top, 199, top + 19}, {220, top, 419, top + 19 + 2 * p.len_0_1in_b},
          {440, top, 739, top + 19 + 4 * p.len_0_1in_b}},
         {1024, 1024, 1024}, 0, {1152, 5, 5}},
        {"a long gap cuts the band",
         {{100, top, 199, top + 29}, {220, top, 319, top + 29}, {2000, top, 2099, top + 29}}, {1024, 1024, 1024}, 0,
         {1152, 5, 1024}},
        {"two windows a long gap apart are dropped", {{100, top, 199, top + 29}, {2000, top, 2099, top + 29}},
         {1024, 1024}, 0, {1024, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new block, since the merge changes states and moves words. The last one
        // is left for TearDown.
        free_seg_data(block);
        block = block_alloc();
        block->PageParam = p;
        for (size_t i = 0; i < c.rects.size(); ++i)
            add(c.rects[i].left, c.rects[i].top, c.rects[i].right, c.rects[i].bottom, c.startStates[i]);
        // The answer is 1 even where nothing is merged, so the states have to be compared as well.
        EXPECT_EQ(typeset(1024, c.direction, block), 1);
        EXPECT_EQ(states(), c.expect);
    }
}

TEST_F(Typeset, ManySizeClustersStayWithinTheTable)
{
    // 24 windows of sizes each a cluster apart, side by side in one band.
    const int top = 10 * L;
    // One more than the page length, so the heights of neighbouring windows differ by more than it
    // and no two windows share a size.
    const int step = p.len_0_1in_b + 1;
    int x = 100;
    for (int i = 0; i < 24; ++i) {
        const int h = 10 + step * i;
        add(x, top, x + h, top + h - 1);
        // The window covers x to x + h inclusive, so adding h + 3 leaves two blank columns.
        x += h + 3;
    }
    EXPECT_EQ(typeset(1024, 0, block), 1);
    int taken = 0;
    for (int s : states())
        taken += s == 1152;
    // All sizes differ, so none is filtered and a single window takes the whole band.
    EXPECT_EQ(taken, 1);
}

TEST_F(Typeset, FailuresLeaveTheMergesDone)
{
    // Two windows more than the limit, 9 by 9 pixels, 40 to a row.
    for (int i = 0; i < MAXWINDOWS + 2; ++i)
        add(10 * (i % 40), 10 * L + 40 * (i / 40), 10 * (i % 40) + 8, 10 * L + 40 * (i / 40) + 8);
    EXPECT_EQ(typeset(1024, 0, block), -1);
    // The limit is met before any merge, so no window may have changed its state.
    for (int s : states())
        ASSERT_EQ(s, 1024);
    // A null block is answered with 1, not with an error.
    EXPECT_EQ(sblk_typeset(1, nullptr), 1);

    // The first window of a band has no words.
    free_seg_data(block);
    block = block_alloc();
    block->PageParam = p;
    OCR_SUBBLOCK* empty = add(100, 10 * L, 199, 10 * L + 29);
    // Components go first, then the word, and the pointer is cleared so that freeing the block
    // later does not reach a returned record.
    seg_free_cpnt_list(empty->lpWord->lpCpnt);
    word_free(empty->lpWord);
    empty->lpWord = nullptr;
    add(220, 10 * L, 319, 10 * L + 29);
    EXPECT_EQ(sblk_typeset(0, block), -1);
}

// The second window lies wholly inside the first and is taken; the third starts at x = 700, right
// of the edge at 600, and keeps its state. The taking window goes from 1152 back to 1024.
TEST_F(Typeset, ATakenWindowTakesTheWindowsInsideIt)
{
    OCR_SUBBLOCK* big = add(100, 100, 600, 200, 1152);
    add(150, 120, 200, 150, 1);
    add(700, 120, 750, 150, 1);
    EXPECT_EQ(recheck_typeset(block), 1);
    EXPECT_EQ(states(), (std::vector<int>{1024, 5, 1}));
    EXPECT_EQ(big->nLineCount, 2);
}

} // namespace
} // namespace segtest
