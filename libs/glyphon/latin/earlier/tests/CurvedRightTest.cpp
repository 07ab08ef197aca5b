// E or f by the bars, and the t/f/r/l/e discriminator's hand-over to the
// plus sign, on states set by hand.
#include "HandState.h"
#include "RegionLists.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreTrace.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/latin/fre/tests/RenderedState.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace fretest;
using earliertest::addRegion;

namespace {

using CurvedRight = RecogTest;

} // namespace

TEST_F(CurvedRight, FourRightBaysNeedAllThreeBars)
{
    struct Case {
        const char* what;
        bool middle;
        int top, middleSpan, bottom;
        uint16_t code;
    } cases[] = {
        {"three bars of equal span: E", true, 20, 20, 20, 'E'},
        {"no middle bar: refused", false, 20, 0, 20, 0},
        {"bottom much wider, middle as wide as the top: refused", true, 12, 12, 20, 0},
        {"bottom much wider, middle narrower than both: E", true, 14, 12, 20, 'E'},
    };
    for (const Case& c : cases) {
        HandSetBar b(30, 20, 1900);
        FRE_CHAR_STATE* s = b.s.get();
        for (int i = 0; i < 4; ++i)
            addRegion(s->right_bays, 2 + 7 * i, 5 + 7 * i, i % 2 ? 4 : 2);
        s->top_hbar = 1;
        s->top_hbar_width = static_cast<int16_t>(c.top);
        s->middle_hbar = c.middle ? 1 : 0;
        s->middle_hbar_width = static_cast<int16_t>(c.middleSpan);
        s->bottom_hbar = 1;
        s->bottom_hbar_width = static_cast<int16_t>(c.bottom);
        clearResult(s);
        EXPECT_EQ(FRE_1900(s), c.code ? 1 : 0) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
    }
}

TEST_F(CurvedRight, SquareWingShapeAsksThePlusSignBeforeT)
{
    // the plus sign is asked first: crossing bars read +, a plain square
    // (no bars, not a solid blob) goes on to t
    for (bool plusAccepts : {true, false}) {
        HandSetBar b(20, 20, 2600);
        FRE_CHAR_STATE* s = b.s.get();
        s->wing_row2 = 8;
        s->black_count = 0;
        if (plusAccepts) {
            s->upper_hbar = 1;
            s->upper_vbar = 1;
            s->left_jumps[0] = s->right_jumps[0] = 1;
            s->left_jumps[1] = s->right_jumps[1] = 8;
        }
        clearResult(s);
        EXPECT_EQ(fre::callRecogniser(s, FRE_2600), 1);
        EXPECT_EQ(s->result_code, plusAccepts ? '+' : 't');
    }
}

TEST_F(CurvedRight, TwoStackedRightBaysTwoRowsApart)
{
    // right bays open at the top then the bottom answer 0 at once; open at
    // the bottom then the top, two rows apart with a narrow upper bay, the
    // lower bay's rows decide: o (flags 17, which still give a confidence),
    // c with C, or G
    struct Case {
        const char* what;
        int firstKind, secondKind, secondFirst;
        uint16_t code;
        uint16_t flags;
    } cases[] = {
        {"2 then 4", 2, 4, 14, 0, 0},
        {"4 then 2, lower bay from row 11", 4, 2, 11, 'o', 17},
        {"4 then 2, lower bay from row 10 (not below h/3)", 4, 2, 10, 0, 0},
        {"4 then 2, lower bay from row 16 (below the middle)", 4, 2, 16, 'c', 16},
    };
    for (const Case& c : cases) {
        HandSetBar b(30, 20, 2700);
        FRE_CHAR_STATE* s = b.s.get();
        FRE_REGION& r1 = addRegion(s->right_bays, 2, c.secondFirst - 2, c.firstKind);
        FRE_REGION& r2 = addRegion(s->right_bays, c.secondFirst, 28, c.secondKind);
        r1.open_end = r2.open_end = 15;
        r1.mid_right = 15;
        clearResult(s);
        const int r = fre::callRecogniser(s, FRE_CG);
        EXPECT_EQ(r, c.code ? 1 : 0) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        if (c.code) {
            EXPECT_GT(ComputeConfidence(s->verifier_flags, 0x0101), 0u) << c.what;
        }
    }
}

TEST_F(CurvedRight, ThreeOrMoreRightBaysSearchNoHook)
{
    // A 30 x 20 shape: a bar over a stem at the left, and from row 18 a
    // stroke at the right beside one inner gap, a hook for the hook search
    // over the lower rows. With three or more right bays no bay is the one
    // whose lower edge holds the hook, so none is searched: the shape ends
    // as a c with C second by its small left margin, not as the G the hook
    // would give.
    std::vector<std::string> rows(30, "####................");
    for (int r = 0; r < 3; ++r)
        rows[r] = std::string(20, '#');
    for (int r = 18; r < 30; ++r)
        rows[r] = "####..........####..";
    for (int bays : {3, 4}) {
        earliertest::Hand h(rows, 2700);
        h->prev_char_class = 1;
        h->top_foot_left = h->top_foot_right = h->foot_left = h->foot_right = 0;
        h->wing_row = h->wing_row2 = h->single_wing_row_a = h->single_wing_row_b = 0;
        const int firsts[] = {3, 8, 13, 20}, lasts[] = {6, 11, 17, 24}, kinds[] = {2, 4, 2, 2};
        for (int i = 0; i < bays; ++i)
            h.add(h->right_bays, firsts[i], lasts[i], 4, 13, kinds[i]);
        int16_t first = -1, end = -1, peak = -1, depth = 0;
        ASSERT_EQ(FRE_right_bottom_hook(h.get(), &first, &end, &peak, &depth, 15, 25), 1) << bays;
        EXPECT_EQ(first, 18) << bays;
        EXPECT_EQ(fre::callRecogniser(h.get(), FRE_CG), 1) << bays;
        EXPECT_EQ(h->result_code, 'c') << bays;
        EXPECT_EQ(h->candidates[0], 'C') << bays;
        EXPECT_EQ(h->verifier_flags, 16) << bays;
    }
}
