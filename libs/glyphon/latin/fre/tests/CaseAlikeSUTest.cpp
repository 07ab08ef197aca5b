// Verifiers of s and u on states set by hand.
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using CaseAlikeSU = RecogTest;


} // namespace

TEST_F(CaseAlikeSU, CutEndNeedsExactlyTwoPartsAndItsTipUpperRight)
{
    // key -1: a loop low on the right, the cut-off end of the upper arm as
    // the smaller part
    struct Case {
        const char* what;
        int h, parts, tipLeft, tipTop, tipBottom;
        int want;
    } cases[] = {
        {"two parts, tip 6 by 5", 24, 2, 8, 1, 6, 1},
        {"one part", 24, 1, 8, 1, 6, 0},
        {"three parts", 24, 3, 8, 1, 6, 0},
        {"tip left of w/2", 24, 2, 7, 1, 6, 0},
        {"tip reaching h/2", 24, 2, 8, 6, 12, 0},
        {"tip 3 rows high over 18 rows", 24, 2, 8, 1, 4, 0},
        {"tip 3 rows high at 18 rows", 18, 2, 8, 1, 4, 1},
        {"tip 2 rows high at 18 rows", 18, 2, 8, 1, 3, 1},
        {"tip 1 row high at 18 rows", 18, 2, 8, 1, 2, 0},
    };
    for (const Case& c : cases) {
        ByteImage img = ByteImage::solid(c.h, 16);
        StatePtr s = stateOf(img.image);
        s->shape_key = -1;
        s->black_parts->count = static_cast<int16_t>(c.parts);
        s->black_parts->order[0] = 1;
        FRE_BLACK_PART& tip = s->black_parts->parts[1];
        tip.left_col = static_cast<int16_t>(c.tipLeft);
        tip.left_row = static_cast<int16_t>(c.tipTop);
        tip.right_col = 14;
        tip.top_row = static_cast<int16_t>(c.tipTop);
        tip.bottom_row = static_cast<int16_t>(c.tipBottom);
        s->loops->count = 1;
        s->loops->regions[0].first_row = static_cast<int16_t>(c.h / 2 + 2);
        s->loops->regions[0].mid_right = 10;
        s->diff_sum_top_left = -2;
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_S(s.get()), c.want) << c.what;
        if (c.want) {
            EXPECT_EQ(s->result_code, 's') << c.what;
            EXPECT_EQ(s->candidates[0], 'S') << c.what;
            EXPECT_EQ(s->verifier_flags, 17) << c.what;
        }
    }
}

TEST_F(CaseAlikeSU, ClosedCurvesWithALowLeftWaistKeepTheFirstAlternative)
{
    // two loops of like height, the left margin widest low and the right
    // one high: 's' with '8' as the second alternative, the first untouched
    ByteImage img = ByteImage::solid(24, 16);
    StatePtr s = stateOf(img.image);
    s->shape_key = 1614;
    s->black_parts->count = 1;
    s->loops->count = 2;
    FRE_REGION& a = s->loops->regions[0];
    a.first_row = 2;
    a.last_row = 8;
    a.last_start = 5;
    FRE_REGION& b = s->loops->regions[1];
    b.first_row = 14;
    b.last_row = 20;
    s->right_profile[3] = 14;
    s->waist_row = 13;
    s->waist_width = 10;
    clearResult(s.get());
    s->candidates[0] = 'Z';
    EXPECT_EQ(FRE_latin_S(s.get()), 1);
    EXPECT_EQ(s->result_code, 's');
    EXPECT_EQ(s->candidates[0], 'Z');
    EXPECT_EQ(s->candidates[1], '8');
    EXPECT_EQ(s->verifier_flags, 8);

    // with no first alternative the 8 takes the first place: the candidates
    // are read up to the first empty one, and an 8 behind it was never seen
    clearResult(s.get());
    s->candidates[0] = 0;
    s->candidates[1] = 0;
    EXPECT_EQ(FRE_latin_S(s.get()), 1);
    EXPECT_EQ(s->result_code, 's');
    EXPECT_EQ(s->candidates[0], '8');
}
