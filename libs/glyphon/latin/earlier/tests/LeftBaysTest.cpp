// The discriminators of bays open to the left on states set by hand.
#include "RegionLists.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/latin/fre/tests/RenderedState.h"

#include <gtest/gtest.h>

using namespace fretest;
using earliertest::addRegion;

namespace {

using LeftBays = RecogTest;

} // namespace

TEST_F(LeftBays, WaistIsMeasuredAfreshAndThreeLeftBaysRefuse)
{
    // the waist of rows h/3 .. h/2 + h/6 replaces what the state held, also
    // when the answer is 0; three left bays answer 0
    HandSetBar b(30, 20, 6100);
    FRE_CHAR_STATE* s = b.s.get();
    for (int i = 0; i < 3; ++i)
        addRegion(s->left_bays, 2 + 8 * i, 6 + 8 * i, 6);
    s->has_waist = 1;
    s->waist_row = 7;
    s->waist_width = 9;
    clearResult(s);
    EXPECT_EQ(fre::callRecogniser(s, FRE_6100), 0);
    EXPECT_EQ(s->waist_row, 0) << "a plain bar has no waist";
    EXPECT_EQ(s->waist_width, 0);
    EXPECT_EQ(s->result_writes, 0u);
}

TEST_F(LeftBays, OneLeftTwoRightWithoutSideBaysAndOneShallowTopBayIsR)
{
    // The discriminator of one left and two right bays: without side bays
    // one shallow top bay is an r; a left bay open at the top over a right
    // bay open at the bottom is s (S second) with strong drifts, else 0.
    struct Case {
        const char* what;
        int leftKind, rightKind, shallowTop, drift;
        uint16_t code;
        uint16_t flags;
    } cases[] = {
        {"no side bay, one shallow top bay", 0, 0, 1, 0, 'r', 32},
        {"left bay open at the top, right bay open at the bottom, strong drifts", 8, 4, 0, 4, 's', 16},
        {"the same with weak drifts", 8, 4, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        HandSetBar b(30, 24, 6700);
        FRE_CHAR_STATE* s = b.s.get();
        if (c.leftKind)
            addRegion(s->left_bays, 2, 12, c.leftKind);
        if (c.rightKind)
            addRegion(s->right_bays, 16, 26, c.rightKind);
        for (int i = 0; i < c.shallowTop; ++i)
            addRegion(s->shallow_top_bays, 0, 2);
        s->diff_sum_top_left = static_cast<int16_t>(-c.drift);
        s->diff_sum_top_right = static_cast<int16_t>(c.drift);
        s->diff_sum_bottom_right = static_cast<int16_t>(-c.drift);
        clearResult(s);
        const int r = fre::callRecogniser(s, FRE_6700);
        EXPECT_EQ(r, c.code ? 1 : 0) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        if (c.code == 's') {
            EXPECT_EQ(s->candidates[0], 'S') << c.what;
        }
    }
}
