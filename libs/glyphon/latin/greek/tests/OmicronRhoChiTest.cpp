// Omicron or zero, and rho, on states set by hand.
#include "GreekState.h"

#include <gtest/gtest.h>

using namespace greektest;

namespace {

using GreekRound = fretest::RecogTest;

} // namespace

// Height against width picks the order: 20 x 16 gives small omicron with the capital as candidate,
// while 40 x 16 puts the digit zero first and small omicron second. The class of the previous
// character, 3 or 2, leaves the round ring's answer alone.
TEST_F(GreekRound, ABrokenRingIsZeroFirstWhenTallWhateverCameBefore)
{
    struct Case {
        const char* what;
        int h, w;
        int16_t key;
        uint8_t previous;
        int answer;
        uint16_t code, alt1;
    };
    const std::vector<Case> cases = {
        {"a round ring", 20, 16, -1, 3, 1, 0x03BF, 0x039F},
        {"a round ring after a digit: still omicron", 20, 16, -1, 2, 1, 0x03BF, 0x039F},
        {"a tall ring: zero", 40, 16, -1, 3, 1, '0', 0x03BF},
        {"key 2610 is sent but never accepted", 20, 16, 2610, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Drawn d(c.h, c.w, c.key);
        FRE_CHAR_STATE* s = d.s.get();
        s->prev_char_class = c.previous;
        // Splits the ring into a left and a right half of full height, columns 0 to 7 and 8 to 15.
        // Their areas are equal, so the left one stays first in the order by size.
        d.parts({{0, 0, c.w / 2 - 1, c.h - 1}, {c.w / 2, 0, c.w - 1, c.h - 1}});
        s->left_stroke = 4;
        s->right_stroke = -5;
        EXPECT_EQ(FRE_greek_O(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        EXPECT_EQ(s->candidates[0], c.alt1) << c.what;
        EXPECT_EQ(s->verifier_flags, c.answer ? 25 : 0) << c.what;
    }
}

TEST_F(GreekRound, ALoopUnderFiveRowsHasNoInnerCountAndFallsToTheFlatTest)
{
    // A ring of 10 rows around a loop of rows 3..6: the ring test runs with
    // no rows inside the loop to count, and the flat test wants three rows
    // at most.
    std::vector<std::string> rows = {
        "....######....", "..##########..", ".####....####.", "###........###", "###........###",
        "###........###", "###........###", ".####....####.", "..##########..", "....######....",
    };
    Drawn d(rows, 1109);
    FRE_REGION& loop = Drawn::add(d.s->loops, 2, 7);
    loop.mid_left = 3, loop.mid_right = 10, loop.wide_len = 8;
    // This is the region just added, narrowed to rows 3 to 6 while its columns stay. Four rows are
    // too few for the inner count and one too many for the flat test, so neither accepts.
    FRE_REGION& small = d.s->loops->regions[0];
    small.first_row = 3, small.last_row = 6, small.mid_row = 4;
    EXPECT_EQ(FRE_greek_O(d.s.get()), 0);
    EXPECT_EQ(d.s->result_code, 0);
}

TEST_F(GreekRound, RhoOnABowlOpenToTheRightIsTheCapital)
{
    Drawn d(40, 20, 1600);
    // The bowl is only this region in rows 3 to 15, in the upper half of a solid 40 x 20 image.
    FRE_REGION& bay = Drawn::add(d.s->right_bays, 3, 15, 4);
    bay.open_start = 10, bay.open_end = 12, bay.mid_left = 8, bay.mid_right = 16, bay.narrow_end = 12;
    // Stops on a refusal, as the codes below mean something only for an accepted rho.
    ASSERT_EQ(FRE_greek_P(d.s.get()), 1);
    EXPECT_EQ(d.s->result_code, 0x03A1);
    EXPECT_EQ(d.s->candidates[0], 0x03C1);
    EXPECT_EQ(d.s->verifier_flags, 16);
}
