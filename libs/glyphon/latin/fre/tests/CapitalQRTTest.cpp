// Verifiers of the capitals Q, R and T on states set by hand.
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using CapitalQRT = RecogTest;

// An R with an open bowl (key 1102) whose first right step runs in high up
// with a size of a quarter of the width: only a width above 1.2 h refuses it.
StatePtr openR(const ByteImage& img)
{
    StatePtr s = stateOf(img.image);
    s->shape_key = 1102;
    s->black_parts->count = 1;
    s->deep_bottom_bays->count = 1;
    FRE_REGION& b = s->deep_bottom_bays->regions[0];
    b.first_row = 4;
    b.narrow_row = 8;
    b.narrow_start = 4;
    b.narrow_end = 6;
    b.last_row = 19;
    b.mid_row = 11;
    b.open_start = 2;
    b.open_end = 20;
    s->right_jumps[0] = 1;
    s->right_jumps[1] = -3;
    s->right_jumps[9] = 10;
    clearResult(s.get());
    return s;
}

} // namespace

TEST_F(CapitalQRT, OpenBowlRIsRefusedOnlyWiderThanOnePointTwoHeights)
{
    // rows 0..6 reach column w-1, the narrow row 8 only column 10, the lower
    // half widens again (the leg)
    struct Case {
        int w;
        int want;
    } cases[] = {{24, 1}, {25, 0}};
    for (const Case& c : cases) {
        std::vector<std::string> rows;
        for (int r = 0; r < 20; ++r) {
            const int right = r < 7 ? c.w - 1 : r < 10 ? 10 : c.w - 1;
            rows.push_back(std::string(right + 1, '#') + std::string(c.w - right - 1, '.'));
        }
        ByteImage img(rows);
        StatePtr s = openR(img);
        EXPECT_EQ(FRE_latin_capital_R(s.get()), c.want) << "w " << c.w << " h 20";
        if (c.want) {
            EXPECT_EQ(s->result_code, 'R');
            EXPECT_EQ(s->verifier_flags, 1);
        }
    }
}

TEST_F(CapitalQRT, NotchedTRefusesAShallowTopBayOfATwelfth)
{
    // key 1600: a shallow top bay must be lower than h/12 (24 rows: 2)
    struct Case {
        int stHeight;
        int want;
    } cases[] = {{1, 1}, {2, 0}};
    ByteImage img = ByteImage::solid(24, 16);
    for (const Case& c : cases) {
        StatePtr s = stateOf(img.image);
        s->shape_key = 1600;
        s->black_parts->count = 1;
        s->shallow_top_bays->count = 1;
        s->shallow_top_bays->regions[0].first_row = 0;
        s->shallow_top_bays->regions[0].last_row = static_cast<int16_t>(c.stHeight);
        // the early 'r' acceptance: a wide top bar on a stem with two top feet
        s->top_hbar = 1;
        s->top_hbar_width = 16;
        s->bottom_hbar_width = 4;
        s->top_vbar = 1;
        s->left_jumps[0] = 1;
        s->right_profile[10] = 1;
        s->top_foot_left = 6;
        s->top_foot_right = 6;
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_capital_T(s.get()), c.want) << c.stHeight;
        if (c.want) {
            EXPECT_EQ(s->result_code, 'T');
            EXPECT_EQ(s->candidates[0], 'r');
            EXPECT_EQ(s->verifier_flags, 8);
        }
    }
}
