// Greek small alpha on states set by hand: keys it never accepts, the last
// alternative of the open shapes, the waist it measures between two loops.
#include "GreekState.h"

#include <gtest/gtest.h>

using namespace greektest;

namespace {

using GreekAlpha = fretest::RecogTest;

} // namespace

TEST_F(GreekAlpha, TwoStrokesNeedTwoBlackRunsOnAllFiveRows)
{
    struct Case {
        const char* what;
        int16_t key;
        int singleRow; // a row drawn as one stroke, -1 none
        int answer;
    };
    const std::vector<Case> cases = {
        {"two strokes on rows 18, 20, 21, 23 and 25", 1100, -1, 1},
        {"row 25 one stroke", 1100, 25, 0},
        {"row 18 one stroke", 1100, 18, 0},
        {"key 2104 is sent but never accepted", 2104, -1, 0},
        {"key 2304 is sent but never accepted", 2304, -1, 0},
        {"key 2610 is sent but never accepted", 2610, -1, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(40, "....############....");
        for (int r = 16; r < 27; ++r)
            rows[r] = r == c.singleRow ? rows[r] : "....####....####....";
        Drawn d(rows, c.key);
        FRE_CHAR_STATE* s = d.s.get();
        int16_t* lp = s->left_profile;
        int16_t* rp = s->right_profile;
        lp[0] = 6, lp[2] = 3, lp[4] = 1;
        rp[0] = 18, rp[2] = 15, rp[3] = 14, rp[4] = 16;
        EXPECT_EQ(FRE_greek_small_A(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? 0x03B1 : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.answer ? 32 : 0) << c.what;
    }
}

TEST_F(GreekAlpha, TheWaistBetweenTwoLoopsIsMeasuredEvenWhenItRejects)
{
    // two loops one above the other; the right edge moves in at the bottom,
    // so the waist between the loops is measured; the lower loop lies too
    // far left for an alpha or an eight
    Drawn d(40, 20, 1114);
    FRE_CHAR_STATE* s = d.s.get();
    for (auto [first, last] : {std::pair{3, 12}, std::pair{22, 34}}) {
        FRE_REGION& o = Drawn::add(s->loops, first, last);
        o.last_start = 5, o.first_end = 5, o.mid_left = 2, o.mid_right = 10, o.wide_len = 4;
    }
    s->diff_sum_bottom_right = -1;
    s->top_foot_right = 1;
    s->has_waist = 77;
    s->waist_row = 77;
    EXPECT_EQ(FRE_greek_small_A(s), 0);
    EXPECT_EQ(s->result_code, 0);
    EXPECT_NE(s->has_waist, 77) << "measured again between the loops";
    EXPECT_NE(s->waist_row, 77);
}
