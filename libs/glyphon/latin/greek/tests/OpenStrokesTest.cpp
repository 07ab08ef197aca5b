// Greek small tau on states set by hand.
#include "GreekState.h"

#include <gtest/gtest.h>

using namespace greektest;

namespace {

using GreekTau = fretest::RecogTest;

} // namespace

TEST_F(GreekTau, AnEmptyStepListReadsAsTheZeroStepNotAsWhatItHeldBefore)
{
    // A bar over a stem, a profile step on each side, the right overhang
    // measured; the left overhang only as a left step. The step list's first
    // slot holds an old step that its count does not cover.
    struct Case {
        const char* what;
        int16_t count;
        int answer;
    };
    const std::vector<Case> cases = {
        {"the list empty: the zero step is too small", 0, 0},
        {"the list holding that step", 1, 1},
    };
    for (const Case& c : cases) {
        Drawn d(40, 20, 6600);
        FRE_CHAR_STATE* s = d.s.get();
        s->top_hbar = 1;
        s->top_hbar_width = 19;
        s->left_profile[10] = 1;
        s->right_profile[10] = 1;
        s->top_foot_right = 6;
        s->left_jumps[0] = c.count;
        s->left_jumps[1] = 3;
        s->left_jumps[9] = 6;
        EXPECT_EQ(FRE_greek_small_tau(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? 0x03C4 : 0) << c.what;
        EXPECT_EQ(s->candidates[0], c.answer ? 0x03A4 : 0) << c.what << ": no foot found, capital tau second";
        EXPECT_EQ(s->verifier_flags, c.answer ? 8 : 0) << c.what;
    }
}
