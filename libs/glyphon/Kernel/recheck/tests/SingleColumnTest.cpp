/*
 * Checks how sub-blocks of a page are joined into a single column, how a typical pitch is taken
 * from a histogram, and how many blanks are put into indented or widely spaced lines. The tests
 * build lines with known boxes and codes, run one step and read the character lists back. The
 * joining depends on the globals page_dir and seg_line_gap as well as on its arguments, so a test
 * sets page_dir before it calls SingleColumnProcess.
 */
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include "libs/glyphon/Kernel/RecordUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rechecktest::PageTest;

// Saves and restores the two globals around each test and fixes seg_line_gap at 10, so that the
// rows do not depend on what ran before. The base SetUp runs first and the base TearDown last.
class SingleColumn : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        savedDir_ = page_dir;
        savedGap_ = seg_line_gap;
        seg_line_gap = 10;
    }
    void TearDown() override
    {
        page_dir = savedDir_;
        seg_line_gap = savedGap_;
        PageTest::TearDown();
    }
    // A line of n characters (codes from `code` on), 30 x 30, 32 px pitch
    // along the line from (left, top).
    static OCR_LINE* textLine(int left, int top, int n, int code, int direction)
    {
        // `tail` points at the link to fill next, so characters are appended in order without a
        // special case for the first.
        OCR_LINE* l = makeLine({}, direction);
        OCR_CHAR** tail = &l->lpChar;
        for (int i = 0; i < n; ++i) {
            const int x = direction == OCR_DIR_HORIZONTAL ? left + 32 * i : left;
            const int y = direction == OCR_DIR_HORIZONTAL ? top : top + 32 * i;
            *tail = makeChar(x, y, x + 29, y + 29, code + i);
            tail = &(*tail)->lpNext;
        }
        // The last character gives the far corner of the line box, so n must be at least 1. With
        // left 300, n = 2 and horizontal text, the characters start at 300 and 332 and the box
        // ends at 361.
        const OCR_CHAR* last = l->lpChar;
        while (last->lpNext)
            last = last->lpNext;
        l->coord = l->ori_coord = {left, top, last->coord.right, last->coord.bottom};
        l->nCharCount = n;
        l->nPresentHigh = 30;
        return l;
    }
    // The default character height of 30 takes part in the joining; the tests pass 26 or 20 to get
    // a sub-block that does not.
    static OCR_SUBBLOCK* text(std::initializer_list<OCR_LINE*> lines, int direction, int charHeight = 30)
    {
        OCR_SUBBLOCK* s = subBlock(lines, 119, 1, direction);
        s->nCharSize = charHeight;
        return s;
    }
    static std::vector<int> lineCodes(const OCR_LINE* l)
    {
        std::vector<int> v;
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            v.push_back(c->Code[0]);
        return v;
    }

private:
    int savedDir_ = 0, savedGap_ = 0;
};

// The right-hand block is first in the list, so the expected order can only come from the
// positions. The lines at top 0 share a row and give 600, 601, 700, 701; the line at top 80 has no
// partner and stays alone.
TEST_F(SingleColumn, TwoColumnsBecomeOneLineLeftFirst)
{
    page_dir = 0;
    OCR_BLOCK* right = block({text({textLine(300, 0, 2, 700, OCR_DIR_HORIZONTAL)}, OCR_DIR_HORIZONTAL)});
    OCR_BLOCK* left = block({text({textLine(0, 0, 2, 600, OCR_DIR_HORIZONTAL),
                                   textLine(0, 80, 1, 650, OCR_DIR_HORIZONTAL)},
                                  OCR_DIR_HORIZONTAL)});
    right->lpNext = left;
    // The head is passed by address because the call may replace it; afterwards the page is
    // reached through `blocks`.
    OCR_BLOCK* blocks = right;
    EXPECT_EQ(SingleColumnProcess(&blocks, 0, 0), 1);
    ASSERT_EQ(count(blocks), 1);
    ASSERT_EQ(count(blocks->lpSubBlock), 1);
    const OCR_LINE* first = blocks->lpSubBlock->lpLine;
    ASSERT_EQ(count(first), 2);
    EXPECT_EQ(lineCodes(first), (std::vector<int>{600, 601, 700, 701}));
    EXPECT_EQ(first->nCharCount, 4);
    EXPECT_EQ(lineCodes(first->lpNext), (std::vector<int>{650}));
    EXPECT_EQ(blocks->lpSubBlock->nKind, OCR_DIR_HORIZONTAL);
    EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, blocks->attri, nullptr), 1);
    block_free(blocks);
}

// With page_dir 1 the columns are ordered from right to left: the line at 200 comes before the one
// at 100, and the two stay separate lines.
TEST_F(SingleColumn, VerticalPageStartsWithTheRightMostColumn)
{
    page_dir = 1;
    OCR_BLOCK* blocks = block({text({textLine(200, 0, 2, 700, OCR_DIR_VERTICAL), textLine(100, 0, 2, 600, OCR_DIR_VERTICAL)},
                                    OCR_DIR_VERTICAL)});
    EXPECT_EQ(SingleColumnProcess(&blocks, 0, 0), 1);
    ASSERT_EQ(count(blocks), 1);
    const OCR_LINE* first = blocks->lpSubBlock->lpLine;
    ASSERT_EQ(count(first), 2);
    EXPECT_EQ(lineCodes(first), (std::vector<int>{700, 701}));
    EXPECT_EQ(blocks->lpSubBlock->nKind, OCR_DIR_VERTICAL);
    block_free(blocks);
}

TEST_F(SingleColumn, PagesLeftAloneAndOddLines)
{
    page_dir = 0;
    struct Case {
        const char* what;
        int charHeight, direction;
        bool table;
    } const cases[] = {
        {"char_height of 26", 26, OCR_DIR_HORIZONTAL, false},
        {"the other direction", 30, OCR_DIR_VERTICAL, false},
        {"a table", 30, OCR_DIR_HORIZONTAL, true},
    };
    // Each case differs from a page that would be joined in one property. The answer is -2, and
    // the block, sub-block and codes must be the very same as before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_SUBBLOCK* s = text({textLine(0, 0, 2, 600, c.direction)}, c.direction, c.charHeight);
        if (c.table)
            set_attribute(OCR_ATTR_TABLE, s->attri, 1);
        // The table mark is set on the block as well as on its sub-block.
        OCR_BLOCK* b = block({s}, c.table);
        OCR_BLOCK* blocks = b;
        EXPECT_EQ(SingleColumnProcess(&blocks, 0, 0), -2);
        EXPECT_EQ(blocks, b);
        EXPECT_EQ(b->lpSubBlock, s);
        EXPECT_EQ(lineCodes(s->lpLine), (std::vector<int>{600, 601}));
        block_free(b);
    }

    // A tab-mark line is not joined; a sub-block with more lines than the
    // grid has bands gets a row for every line; a small sub-block beside
    // them follows the new one.
    OCR_LINE* tab = textLine(0, 0, 2, 500, OCR_DIR_HORIZONTAL);
    tab->lpChar->nType = 18;
    // Each line starts a little higher than the one before: every one gets
    // the next row, far past the grid's 36 bands.
    OCR_SUBBLOCK* many = text({textLine(0, 1000, 1, 600, OCR_DIR_HORIZONTAL)}, OCR_DIR_HORIZONTAL);
    // The first line is already in place, so filling starts at its link. The loop adds 299 lines
    // with tops from 997 down to 103 and codes up to 899, which keeps them apart from the 900 of
    // the small sub-block.
    OCR_LINE** tail = &many->lpLine->lpNext;
    for (int i = 1; i < 300; ++i) {
        *tail = textLine(0, 1000 - 3 * i, 1, 600 + i, OCR_DIR_HORIZONTAL);
        tail = &(*tail)->lpNext;
    }
    *tail = tab;
    OCR_SUBBLOCK* small = text({textLine(0, 500, 1, 900, OCR_DIR_HORIZONTAL)}, OCR_DIR_HORIZONTAL, 20);
    OCR_BLOCK* blocks = block({many, small});
    EXPECT_EQ(SingleColumnProcess(&blocks, 0, 0), 1);
    ASSERT_EQ(count(blocks), 1);
    ASSERT_EQ(count(blocks->lpSubBlock), 2);
    EXPECT_GT(count(blocks->lpSubBlock->lpLine), 36) << "rows beyond the grid's bands";
    // The tab line has two characters of its own, so a total of 302 would mean that it had been
    // joined too.
    int chars = 0;
    for (const OCR_LINE* l = blocks->lpSubBlock->lpLine; l; l = l->lpNext)
        chars += count(l->lpChar);
    EXPECT_EQ(chars, 300) << "every character of the non-tab lines, once";
    EXPECT_EQ(blocks->lpSubBlock->lpLine->lpChar->Code[0], 600);
    EXPECT_EQ(blocks->lpSubBlock->lpNext, small);
    block_free(blocks);

    // Only set-aside sub-blocks (every qualifying line a tab line): they
    // still end in a block.
    OCR_LINE* onlyTab = textLine(0, 0, 1, 500, OCR_DIR_HORIZONTAL);
    onlyTab->lpChar->nType = 18;
    OCR_SUBBLOCK* aside = text({textLine(0, 500, 1, 900, OCR_DIR_HORIZONTAL)}, OCR_DIR_HORIZONTAL, 20);
    // The tab line leaves nothing to build a new sub-block from, so the one set aside becomes the
    // first of the block.
    blocks = block({text({onlyTab}, OCR_DIR_HORIZONTAL), aside});
    EXPECT_EQ(SingleColumnProcess(&blocks, 0, 0), 1);
    ASSERT_EQ(count(blocks), 1);
    EXPECT_EQ(blocks->lpSubBlock, aside);
    block_free(blocks);
}

TEST_F(SingleColumn, PitchPeakAndLatinIndent)
{
    // An empty histogram gives 1, not 0.
    int empty[100] = {};
    EXPECT_EQ(AP_get_average_from_histogram(empty), 1);
    // The far entry at 60 must not pull the result: a mean over all eleven entries would be 394 /
    // 11, about 35.8, while the peak gives 30.
    int h[100] = {};
    h[30] = 5;
    h[31] = 4;
    h[60] = 2;
    EXPECT_EQ(AP_get_average_from_histogram(h), 30);

    // Lines of a Latin-engine sub-block: q = 20; 2.5 pitches in: 3 blanks.
    OCR_LINE* a = makeLine({makeChar(0, 0, 9, 9)});
    a->coord = {0, 0, 20, 9};
    a->nCharCount = 1;
    // The indent is measured from the left edge of the sub-block: (50 - 0) / 20 = 2.5, rounded up
    // to 3 blanks, so the line holds 4 characters. The line above starts at the edge and gets
    // none.
    OCR_LINE* b = makeLine({makeChar(50, 20, 59, 29)});
    b->coord = {50, 20, 70, 29};
    b->nCharCount = 1;
    OCR_SUBBLOCK* s = subBlock({a, b}, 119, 3);
    s->coord = {0, 0, 200, 29};
    OCR_BLOCK* blocks = block({s});
    EXPECT_EQ(InsertSpaceBetweenCharacters(blocks), 1);
    EXPECT_EQ(count(a->lpChar), 1);
    EXPECT_EQ(count(b->lpChar), 4);
    EXPECT_EQ(b->nCharCount, 1) << "the count is left as it was";
    // The blanks put in by the call before must not be added a second time here.
    EXPECT_EQ(InsertSpaceBetweenCharactersPerSblk(s), 1) << "Latin-engine sub-blocks are left alone";
    EXPECT_EQ(count(b->lpChar), 4);
    EXPECT_EQ(InsertSpaceBetweenCharactersPerSblk(nullptr), 1);
    block_free(blocks);

    // Every pitch under 20 px: the blanks are those of a 20 px pitch, not of
    // the 12 px the characters stand at (a 72 px gap in the middle).
    auto smallLine = [] {
        OCR_LINE* l = makeLine({makeChar(0, 0, 7, 7), makeChar(12, 0, 19, 7), makeChar(24, 0, 31, 7),
                                makeChar(96, 0, 103, 7), makeChar(108, 0, 115, 7), makeChar(120, 0, 127, 7)});
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            c->lpCpnt = makeCpnt(c->coord.left, 0, c->coord.right, 7);
        l->coord = l->ori_coord = {0, 0, 127, 7};
        l->nCharCount = 6;
        l->nPresentHigh = 8;
        return l;
    };
    // Three equal lines are compared: one goes through the sub-block function, the others get
    // their blanks for a fixed pitch of 20 and of 12. The first must match the 20 px line.
    OCR_LINE* small = smallLine();
    OCR_SUBBLOCK* sb = subBlock({small}, 119, 1);
    sb->ori_coord = sb->coord = {0, 0, 127, 7};
    EXPECT_EQ(InsertSpaceBetweenCharactersPerSblk(sb), 1);
    OCR_LINE* at20 = smallLine();
    OCR_LINE* at12 = smallLine();
    find_max_tabline_space_num(at20, 20, 0, 0);
    find_max_tabline_space_num(at12, 12, 0, 0);
    EXPECT_EQ(count(small->lpChar), count(at20->lpChar));
    // If both pitches gave the same number of blanks, the comparison above would prove nothing.
    EXPECT_NE(count(at20->lpChar), count(at12->lpChar)) << "the floor changes the blanks";
    // `small` belongs to the sub-block and goes with it; the other two lines are in no sub-block
    // and are freed one by one.
    subblock_free(sb);
    for (OCR_LINE* l : {at20, at12})
        line_free(l);
}

} // namespace
