// The loop-over-bay discriminator on hand-set shapes: the symmetric A of
// the frame, a loop ending on the bay's first row refused by it, and the
// straight-sided A that needs its top exactly centred.
#include "HandState.h"

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using LoopOverBay = fretest::RecogTest;

// An A: a small loop high up, a wide bay below, the top centred between
// straight slanting sides.
Hand capitalA()
{
    Hand h(24, 16, 1113);
    h.add(h->loops, 3, 9, 6, 9);
    h.add(h->deep_bottom_bays, 14, 23, 5, 10);
    h.cols(6, 9, 3, 12);
    Hand::edges(h->left_profile, {6, 3, 3, 3, 3});
    Hand::edges(h->right_profile, {9, 12, 12, 12, 12});
    return h;
}

} // namespace

TEST_F(LoopOverBay, FrameOfAAndR)
{
    Hand a = capitalA();
    EXPECT_EQ(FRE_AR(a.get()), 1);
    EXPECT_EQ(a->result_code, 'A');
    EXPECT_EQ(a->verifier_flags, 32);
    // the loop ending on the bay's first row: refused by the frame
    Hand touching = capitalA();
    touching->deep_bottom_bays->regions[0].first_row = 9;
    EXPECT_EQ(FRE_AR(touching.get()), 0);
    EXPECT_EQ(touching->result_code, 0);
    // the bay starting above a third of the height: refused as well
    Hand high = capitalA();
    high->deep_bottom_bays->regions[0].first_row = 7;
    high->loops->regions[0].last_row = 5;
    EXPECT_EQ(FRE_AR(high.get()), 0);
}

TEST_F(LoopOverBay, StraightSidesTakeTheCentredAOnlyWhenTheTopIsExactlyCentred)
{
    // Upright sides two columns in from each edge, the loop's first row
    // narrower than w/3: the top must stand exactly as far from the right
    // edge as from the left for the A of the straight-side tests; one
    // column off and the shape goes on to the R tests.
    for (int topRight : {13, 12, 14}) {
        Hand h = capitalA();
        h.cols(2, topRight, 2, 13);
        Hand::edges(h->left_profile, {2, 2, 2, 2, 2});
        Hand::edges(h->right_profile, {topRight, 13, 13, 13, 13});
        const int r = FRE_AR(h.get());
        if (topRight == 13) {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(h->result_code, 'A');
            EXPECT_EQ(h->verifier_flags, 32);
        } else {
            EXPECT_EQ(h->result_code, 'R') << topRight;
        }
    }
}
