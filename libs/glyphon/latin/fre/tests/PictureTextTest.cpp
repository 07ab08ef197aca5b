// Line statistics and the moves of a line into a sub-block of its own and of
// a character into a line of its own, on hand-built records.
#include "libs/glyphon/latin/fre/PictureText.h"

#include "libs/glyphon/latin/post/tests/PostLines.h"

#include <gtest/gtest.h>

#include <vector>

using namespace posttest;

namespace {

// Checks the helpers that measure a line and the two that split records, on lines whose boxes and
// counts are small enough to add up by hand. The split helpers take a previous and a current
// pointer from the caller's walk, unlink the current record, wrap it in a new parent placed right
// after the old one, and step the walk on. Counts, heights and boxes of the old parent must then
// describe what is left. With no free record they must leave the lists whole and still advance.
class PictureText : public ocntest::EngineTest {};

TEST_F(PictureText, EnvelopingCharacters)
{
    // Three enclosed characters are the least that count. The x at 50 lies outside the big box,
    // which ends at 40, and adds nothing.
    const struct {
        int inner; // characters inside the big one
        int want;
    } cases[] = {{2, 0}, {3, 1}, {4, 1}, {0, 0}};
    for (const auto& c : cases) {
        std::vector<Ch> chars = {{'O', 0, 0, 40, 40}};
        // With three inside, the boxes start at 0, 10 and 20. The first must count despite the
        // shared left edge, or the tally would stop at two and the result would be 0.
        for (int i = 0; i < c.inner; ++i)
            chars.push_back({'o', i * 10, 0, i * 10 + 8, 40}); // the first one shares the big box's edges
        chars.push_back({'x', 50, 0, 58, 40});
        OCN_LINE* line = makeLine(chars);
        EXPECT_EQ(isHorzEnvelopChar(line, line->char_list), c.want) << c.inner;
        EXPECT_EQ(isHorzEnvelopChar(line, nullptr), 0);
        ocn_line_free(line);
    }
}

TEST_F(PictureText, LineStatistics)
{
    OCN_LINE* line = makeLine({{'A', 0, 0, 9, 20}, {'A', 10, 0, 19, 20}, {'m', 20, 0, 29, 20}, {'(', 30, 0, 33, 20},
                               {'$', 34, 0, 39, 20}, {'.', 40, 0, 42, 20}, {0xB7, 43, 0, 45, 20}, {0, 46, 0, 49, 20}});
    // Of the three keys set here, 1113 and 1107 make up the expected 2 sure characters; 1100 does
    // not count.
    line->char_list->shape_key = 1113;       // A read with confidence
    line->char_list->next->shape_key = 1100; // A read without
    line->char_list->next->next->shape_key = 1107;
    // Seeded with -1 so that an output left unwritten shows up.
    int a = -1, p = -1, s = -1;
    Detect_Line_Info(line, &a, &p, &s);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(p, 2); // the period and the middle dot; brackets and $ are no punctuation here
    EXPECT_EQ(s, 2);
    // The outputs still hold 3, 2 and 2 from the call above, so a null line has to clear them.
    Detect_Line_Info(nullptr, &a, &p, &s);
    EXPECT_EQ(a + p + s, 0);
    ocn_line_free(line);
}

// Line i holds i + 1 characters, 1 + 2 + 3 = 6 in all, and its own char_height of 20, 21 or 22, so
// the counts and heights after a move tell which line left.
OCN_SUBBLOCK* threeLines()
{
    OCN_SUBBLOCK* S = ocn_subblock_alloc();
    S->type = 4;
    S->param[0] = 77;
    OCN_LINE** tail = &S->line_list;
    for (int i = 0; i < 3; ++i) {
        std::vector<Ch> chars;
        for (int k = 0; k <= i; ++k)
            chars.push_back({'a', k * 10, i * 30, k * 10 + 8, i * 30 + 20});
        *tail = makeLine(chars);
        (*tail)->char_height = static_cast<int16_t>(20 + i);
        (*tail)->cap_height = static_cast<int16_t>(14 + i);
        tail = &(*tail)->next;
    }
    S->line_count = 3;
    S->char_count = 6;
    S->char_height = 20;
    S->line_height = 14;
    return S;
}

TEST_F(PictureText, ALineMovesIntoASubBlockOfItsOwn)
{
    const struct {
        int which; // 0 first, 1 middle
        int sChars;
        int16_t sHeight;
    } cases[] = {{0, 5, 21}, {1, 4, 20}};
    // Taking the first line leaves 6 - 1 = 5 characters and height 21, that of the new first line;
    // taking the middle one leaves 6 - 2 = 4 and height 20 as before.
    for (const auto& c : cases) {
        OCN_SUBBLOCK* S = threeLines();
        // A null previous pointer means the current line is the list head, so S->line_list itself
        // has to change.
        OCN_LINE* prev = c.which ? S->line_list : nullptr;
        OCN_LINE* cur = c.which ? S->line_list->next : S->line_list;
        OCN_LINE* moved = cur;
        OCN_LINE* after = cur->next;
        ASSERT_EQ(Creat_New_SubBlock(&prev, &cur, S, 1), 1);
        EXPECT_EQ(cur, after);
        EXPECT_EQ(S->line_count, 2);
        EXPECT_EQ(S->char_count, c.sChars);
        EXPECT_EQ(S->char_height, c.sHeight);
        OCN_SUBBLOCK* n = S->next;
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->line_list, moved);
        EXPECT_EQ(moved->next, nullptr);
        EXPECT_EQ(n->type, 1);
        EXPECT_EQ(n->line_count, 1);
        EXPECT_EQ(n->char_count, c.which + 1);
        // The new sub-block inherits param from S, but its type comes from the last argument: 1,
        // where S has 4.
        EXPECT_EQ(n->param[0], 77);
        EXPECT_EQ(n->char_height, moved->char_height);
        EXPECT_EQ(n->box.top, moved->box.top);
        // Unlinked first, because S would otherwise still point at the freed record.
        S->next = nullptr;
        ocn_subblock_free(n);
        ocn_subblock_free(S);
    }
}

TEST_F(PictureText, WithoutRecordsNothingMoves)
{
    // Must be built before the loops below, which take sub-block and line records until the
    // allocator returns null.
    OCN_SUBBLOCK* S = threeLines();
    OCN_LINE* line = S->line_list->next;
    OCN_CHAR* second = line->char_list->next;
    std::vector<OCN_SUBBLOCK*> sblks;
    while (OCN_SUBBLOCK* s = ocn_subblock_alloc())
        sblks.push_back(s);
    std::vector<OCN_LINE*> lines;
    while (OCN_LINE* l = ocn_line_alloc())
        lines.push_back(l);
    OCN_LINE* prev = S->line_list;
    OCN_LINE* cur = line;
    EXPECT_EQ(Creat_New_SubBlock(&prev, &cur, S, 1), 0);
    // Even on failure the walk steps past the line, so a caller looping on cur does not meet the
    // same line again.
    EXPECT_EQ(prev, line);
    EXPECT_EQ(cur, line->next);
    EXPECT_EQ(S->line_list->next, line);
    EXPECT_EQ(S->next, nullptr);
    EXPECT_EQ(S->line_count, 3);
    OCN_CHAR* cprev = line->char_list;
    OCN_CHAR* ccur = second;
    EXPECT_EQ(Creat_New_Line(&cprev, &ccur, line, S), 0);
    EXPECT_EQ(line->char_list->next, second);
    EXPECT_EQ(line->next, S->line_list->next->next);
    // The line has two characters, so stepping past the second ends the walk.
    EXPECT_EQ(ccur, nullptr);
    for (OCN_SUBBLOCK* s : sblks)
        ocn_subblock_free(s);
    for (OCN_LINE* l : lines)
        ocn_line_free(l);
    ocn_subblock_free(S);
}

TEST_F(PictureText, ACharacterMovesIntoALineOfItsOwn)
{
    OCN_SUBBLOCK* S = ocn_subblock_alloc();
    OCN_LINE* L = makeLine({{'a', 0, 10, 8, 20}, {'B', 10, 0, 60, 50}, {'c', 62, 12, 70, 22}});
    // One more than the plain box's 70, so the check on deskew_box cannot pass with a value copied
    // from box.
    L->char_list->next->next->deskew_box.right = 71;
    S->line_list = L;
    S->line_count = 1;
    S->char_count = 3;
    OCN_CHAR* prev = L->char_list;
    OCN_CHAR* cur = prev->next;
    OCN_CHAR* big = cur;
    ASSERT_EQ(Creat_New_Line(&prev, &cur, L, S), 1);
    EXPECT_EQ(cur, L->char_list->next);
    EXPECT_EQ(ascii(L), "ac");
    EXPECT_EQ(L->char_count, 2);
    // Without the B, which spans rows 0 to 50, the box shrinks to the a and the c: top is the
    // smaller of 10 and 12, bottom the larger of 20 and 22.
    EXPECT_EQ(L->box.top, 10);
    EXPECT_EQ(L->box.bottom, 22);
    EXPECT_EQ(L->box.right, 70);
    EXPECT_EQ(L->deskew_box.right, 71); // from the character giving the right side
    OCN_LINE* n = L->next;
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->char_list, big);
    EXPECT_EQ(n->char_height, 50);
    EXPECT_EQ(n->char_width, 50);
    EXPECT_EQ(S->line_count, 2);
    // The character changes lines but stays in the sub-block, so its character count holds while
    // the line count grows by one.
    EXPECT_EQ(S->char_count, 3);
    ocn_subblock_free(S);
}

} // namespace
