// Verifiers of the small letters b, d and f: their edge rules on states set
// by hand, and rendered letters of four faces.
#include "FreFixture.h"
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using SmallBDF = RecogTest;

} // namespace

TEST_F(SmallBDF, RenderedLetters)
{
    expectShares({"b", "b", "hkpo6lB", FRE_latin_small_B, 'b'});
    expectShares({"d", "d", "aqol1g", FRE_latin_small_D, 'd'});
    expectShares({"f", "f", "tlirFE1I", FRE_latin_small_F, 'f'});
}

TEST_F(SmallBDF, SmallBRightStrokeMinusFourRejectsFirst)
{
    LineOptions o;
    o.face = LatinFace::DejaVuSans;
    o.pointSize = 11.0;
    bool seen = false;
    ASSERT_TRUE(withRenderedState(o, 'b', [&](FRE_CHAR_STATE& s) {
        seen = true;
        clearResult(&s);
        ASSERT_EQ(FRE_latin_small_B(&s), 1);
        EXPECT_EQ(s.result_code, 'b');
        s.right_stroke = -4;
        clearResult(&s);
        EXPECT_EQ(FRE_latin_small_B(&s), 0);
        EXPECT_EQ(s.result_code, 0);
        EXPECT_EQ(s.verifier_flags, 0);
    }));
    EXPECT_TRUE(seen);
}

TEST_F(SmallBDF, SmallDRatioTestsStrictFrom25Rows)
{
    // one low loop beside the stem, 16 columns (1.5 w = 24): up to 24 rows
    // the tests are h <= 1.5 w and L0 <= w/2 + w/12 (candidate a), from 25
    // rows h < 1.5 w and L0 < w/2 + w/12
    struct Case {
        const char* what;
        int h, L0;
        uint16_t flags, cand0;
    } cases[] = {
        {"24 rows, L0 = w/2 + w/12: d with a", 24, 9, 8, 'a'},
        {"25 rows, L0 = w/2 + w/12: a sure d", 25, 9, 32, 0},
        {"24 rows, L0 beyond w/2 + w/12: a sure d", 24, 10, 32, 0},
    };
    for (const Case& c : cases) {
        ByteImage img = ByteImage::solid(c.h, 16);
        StatePtr s = stateOf(img.image);
        s->shape_key = 1110;
        s->black_parts->count = 1;
        s->blank_bands[0] = 0;
        s->loops->count = 1;
        FRE_REGION& lo = s->loops->regions[0];
        lo = FRE_REGION{};
        lo.first_row = 10;
        lo.last_row = 20;
        lo.mid_row = 15;
        for (int i = 0; i < 5; ++i) {
            s->left_profile[i] = 0;
            s->right_profile[i] = 15;
        }
        s->left_profile[0] = static_cast<int16_t>(c.L0);
        s->top_left_col = 9;
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_small_D(s.get()), 1) << c.what;
        EXPECT_EQ(s->result_code, 'd') << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(s->candidates[0], c.cand0) << c.what;
    }
}

TEST_F(SmallBDF, SmallFSingleWingFootLimit)
{
    // a stroke without right bays whose single wing sits at h/3 with the
    // upper prone: f with t, unless the right foot reaches 11 columns
    // without a left foot
    struct Case {
        const char* what;
        int footLeft, footRight;
        int want;
    } cases[] = {
        {"right foot 10: f with t", 0, 10, 1},
        {"right foot 11: rejected", 0, 11, 0},
        {"right foot 11 with a left foot: f with t", 1, 11, 1},
    };
    // the upper third as wide as the glyph, a stem under it (an f's lower
    // rows hold no bowl at the right)
    std::vector<std::string> rows(8, std::string(10, '#'));
    rows.resize(24, "#####.....");
    for (const Case& c : cases) {
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        s->shape_key = 1100;
        s->black_parts->count = 1;
        s->blank_bands[0] = 0;
        s->single_wing_row_b = 8;
        s->wing_lim_b = 1;
        s->prone_2 = 1;
        s->top_left_col = 5;
        s->top_right_col = 9;
        s->foot_left = static_cast<int16_t>(c.footLeft);
        s->foot_right = static_cast<int16_t>(c.footRight);
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_small_F(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? 'f' : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.want ? 8 : 0) << c.what;
        EXPECT_EQ(s->candidates[0], c.want ? 't' : 0) << c.what;
    }
}
