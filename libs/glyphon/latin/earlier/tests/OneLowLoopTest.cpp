// The one-low-loop discriminator on hand-set shapes: a loop too near a
// high wing, and the 5 whose top-left column must stand exactly at w/6.
#include "HandState.h"

#include "libs/glyphon/latin/fre/FreDispatch.h"

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using OneLowLoop = fretest::RecogTest;

// A 5: a top bar, a loop below it, two right steps.
Hand five(int topLeft)
{
    Hand h(24, 18, 1310);
    h->char_type = 5;
    h.add(h->loops, 12, 21, 4, 13);
    Hand::steps(h->right_jumps, {-3, 8}, {4, 4});
    h->top_hbar = 1;
    h->top_hbar_width = 16;
    h.cols(topLeft, 16, 0, 17);
    return h;
}

} // namespace

TEST_F(OneLowLoop, WingAndFive)
{
    for (int topLeft : {2, 3, 4}) {
        Hand h = five(topLeft);
        FRE_bk(h.get());
        EXPECT_EQ(h->result_code == '5', topLeft == 3) << "top-left column " << topLeft << ", w/6 = 3";
        if (topLeft == 3) {
            EXPECT_EQ(h->verifier_flags, 32);
        }
    }
    // under a wing no higher than 5h/24 nothing is read
    for (int wing : {5, 6}) {
        Hand h = five(3);
        h->wing_row2 = static_cast<int16_t>(wing);
        Hand::steps(h->right_jumps, {-8, 10}, {4, 4});
        h->foot_left = h->foot_right = 2;
        h.cols(8, 12, 0, 17);
        h->loops->regions[0].gravity_col = 9;
        const int r = FRE_bk(h.get());
        if (wing == 5) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(h->result_code, 0);
        } else {
            EXPECT_EQ(r, 1) << "f + r under a lower wing";
            EXPECT_EQ(h->result_code, 'f');
            EXPECT_EQ(h->second_code, 'r');
            EXPECT_EQ(h->code_count, 2);
        }
    }
}

TEST_F(OneLowLoop, AProvisionalHLeavesFlagsTheBStillScores)
{
    // a b read after the provisional h carries flags 32 | 8; that word
    // scores as 8, not 0
    EXPECT_NE(ComputeConfidence(32 | 8, 0x101), 0u);
    EXPECT_EQ(ComputeConfidence(32 | 8, 0x101), ComputeConfidence(8, 0x101));
}
