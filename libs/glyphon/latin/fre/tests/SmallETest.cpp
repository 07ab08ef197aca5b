// Verifier of the small letter e: its edge rules on states set by hand,
// and rendered letters of four faces.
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

using SmallE = RecogTest;

} // namespace

TEST_F(SmallE, RenderedLetters) { expectShares({"e", "e", "ocasgpP8@", FRE_latin_small_E, 'e'}); }

TEST_F(SmallE, EyeOpenAtTheTopByWidth)
{
    // the eye broken open at the top over a right bay: an opening of w/6
    // columns passes only under 24 columns (while w/12 is 1)
    struct Case {
        const char* what;
        int w, opening;
        int want;
    } cases[] = {
        {"23 columns, opening w/6 = 3: accepted", 23, 3, 1},
        {"24 columns, opening w/6 = 4: rejected", 24, 4, 0},
        {"24 columns, opening 3 (under w/6): accepted", 24, 3, 1},
    };
    for (const Case& c : cases) {
        ByteImage img = ByteImage::solid(20, c.w);
        StatePtr s = stateOf(img.image);
        s->shape_key = 1601;
        s->black_parts->count = 1;
        s->blank_bands[0] = 0;
        s->deep_top_bays->count = 1;
        FRE_REGION& dt = s->deep_top_bays->regions[0];
        dt = FRE_REGION{};
        dt.last_row = 8;
        dt.mid_row = 4;
        dt.mid_left = 5;
        dt.mid_right = 15;
        dt.open_start = 10;
        dt.open_end = static_cast<int16_t>(10 + c.opening + 1);
        s->right_bays->count = 1;
        FRE_REGION& rb = s->right_bays->regions[0];
        rb = FRE_REGION{};
        rb.kind = 2;
        rb.first_row = 12;
        rb.first_end = 20;
        s->diff_sum_bottom_left = 5;
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_small_E(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? 'e' : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.want ? 32 : 0) << c.what;
    }
}
