// The line and sub-block passes.
#include "libs/glyphon/latin/post/tests/PostLines.h"

using namespace posttest;

namespace {

class LinePostPasses : public ocntest::EngineTest {};

// Each case puts a single character on a line and checks its first code after the pass. The same
// position value works in opposite ways for the two codes: 7 turns 'l' into an apostrophe but
// leaves '>' alone, and 1 does the reverse.
TEST_F(LinePostPasses, HighMarksBecomeApostrophes)
{
    const struct {
        uint16_t code;
        int16_t pos;
        uint16_t want;
    } cases[] = {{'l', 7, '\''}, {'l', 1, 'l'}, {'>', 1, '\''}, {'>', 7, '>'}, {'l', 0, 'l'}};
    for (const auto& c : cases) {
        OCN_LINE* line = makeLine({{c.code, 0, 0, 3, 8, c.pos}});
        EXPECT_EQ(FRE_Post_HighPunc(line), 1);
        EXPECT_EQ(line->char_list->codes[0], c.want) << static_cast<char>(c.code) << c.pos;
        ocn_line_free(line);
    }
}

TEST_F(LinePostPasses, CaseOfSizeCasedLettersComesFromTheLine)
{
    // "cover" read in small letters, its c as tall as a capital
    OCN_LINE* line = makeLine({{'c', 0, 11, 15, 40},
                               {'o', 18, 21, 31, 40},
                               {'v', 34, 21, 47, 40},
                               {'e', 50, 21, 63, 40},
                               {'r', 66, 21, 75, 40}},
                              11);
    int16_t s = 0, t = 0, m = 0;
    EXPECT_EQ(FRE_Line_PostProc(line, &s, &t, &m), 1);
    // The c covers rows 11 to 40, 30 rows against 20 for the other letters, so only it turns into
    // a capital. The o and v also look alike in both cases, but at 20 rows they stay small.
    EXPECT_EQ(ascii(line), "Cover");
    EXPECT_EQ(line->size_mark, 1);
    // The first output is the short height: o, v, e and r each cover rows 21 to 40, which is 20
    // rows.
    EXPECT_EQ(s, 20);
    EXPECT_EQ(FRE_Line_PostProc(nullptr, &s, &t, &m), 0);
    ocn_line_free(line);
}

TEST_F(LinePostPasses, TheSubBlockSettlesLinesOfOneMajorSize)
{
    OCN_SUBBLOCK* sb = ocn_subblock_alloc();
    OCN_LINE** tail = &sb->line_list;
    for (int i = 0; i < 3; ++i) {
        *tail = makeLine({{'b', 0, 11, 9, 40}, {'o', 12, 11, 21, 40}, {'n', 24, 21, 33, 40}}, 11);
        (*tail)->size_mark = -1;
        // The tail moves on to the new line's own next pointer, so the lines stay linked in the
        // order they were made.
        tail = &(*tail)->next;
    }
    EXPECT_EQ(FRE_Subblock_PostProc(sb, nullptr), 1);
    for (OCN_LINE* l = sb->line_list; l; l = l->next) {
        EXPECT_EQ(l->size_mark, 2);
        // The o is 30 rows high like the b beside it, so it becomes a capital, while the n at 20
        // rows stays small.
        EXPECT_EQ(ascii(l), "bOn");
    }
    EXPECT_EQ(FRE_Subblock_PostProc(nullptr, nullptr), 0);
    ocn_subblock_free(sb);
}

} // namespace
