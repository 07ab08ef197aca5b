// The discriminator of one top and one bottom bay on states set by hand:
// the small wide tilde comes before every other test but the hooks.
#include "RegionLists.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/latin/fre/tests/RenderedState.h"

#include <gtest/gtest.h>

using namespace fretest;
using earliertest::addRegion;

namespace {

using TopAndBottomBay = RecogTest;

} // namespace

TEST_F(TopAndBottomBay, SmallWideTildeFirst)
{
    struct Case {
        const char* what;
        int h, w, type, leftBays;
        uint16_t code;
    } cases[] = {
        {"14 rows, 28 columns, a raised mark: ~", 14, 28, 1, 0, '~'},
        {"15 rows: too tall for the tilde", 15, 30, 1, 0, 0},
        {"14 rows, 27 columns: not wide enough", 14, 27, 1, 0, 0},
        {"an x-height shape: no tilde", 14, 28, 2, 0, 0},
        {"three left bays set every hook flag: refused first", 14, 28, 1, 3, 0},
    };
    for (const Case& c : cases) {
        HandSetBar b(c.h, c.w, 1105);
        FRE_CHAR_STATE* s = b.s.get();
        s->char_type = static_cast<uint8_t>(c.type);
        addRegion(s->deep_top_bays, 0, 4);
        addRegion(s->deep_bottom_bays, 9, c.h - 1);
        for (int i = 0; i < c.leftBays; ++i)
            addRegion(s->left_bays, 2 + 3 * i, 3 + 3 * i, 8);
        clearResult(s);
        const int r = fre::callRecogniser(s, FRE_HMNWnu);
        if (c.code) {
            EXPECT_EQ(r, 1) << c.what;
            EXPECT_EQ(s->result_code, c.code) << c.what;
            EXPECT_EQ(s->verifier_flags, 32) << c.what;
        } else {
            EXPECT_NE(s->result_code, '~') << c.what;
        }
    }
}

TEST_F(TopAndBottomBay, LeftAndRightBaysShapeWithoutSideBaysAndOneShallowTopBayIsR)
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
