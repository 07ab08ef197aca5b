// Verifier of the small letter a: its edge rules on states set by hand, and
// rendered letters of four upright faces (two-storey) and two italic faces
// (one-storey), counted apart.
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

using SmallA = RecogTest;

} // namespace

TEST_F(SmallA, RenderedLetters)
{
    const std::vector<LatinFace> italics{LatinFace::DejaVuSerif, LatinFace::LiberationSerif};
    expectShares({"two-storey a", "a", "ocedgqunsx8", FRE_latin_small_A, 'a'});
    expectShares({"one-storey a (serif italics)", "a", "ocedgqunsx8", FRE_latin_small_A, 'a', italics, true});
}

TEST_F(SmallA, SmallFormSizeAndInkLimits)
{
    // no loop, one left bay of kind 6 over rows 0..4 with a left step below
    // it: the small a, whose size and ink decide
    struct Case {
        const char* what;
        int h, w, bottomBar;
        uint32_t black;
        int want;
        uint16_t flags;
    } cases[] = {
        {"12 x 14 with a wide foot bar: certain", 14, 12, 1, 120, 1, 32},
        {"10 columns: too narrow", 14, 10, 1, 120, 0, 0},
        {"|w - h| = 5: too far from square", 17, 12, 1, 150, 0, 0},
        {"ink exactly w (h - last - 1): too little", 14, 12, 0, 108, 0, 0},
        {"ink one more: accepted with flag 2", 14, 12, 0, 109, 1, 2},
    };
    for (const Case& c : cases) {
        ByteImage img = ByteImage::solid(c.h, c.w);
        StatePtr s = stateOf(img.image);
        s->shape_key = 6100;
        s->black_parts->count = 1;
        s->blank_bands[0] = 0;
        s->left_bays->count = 1;
        s->left_bays->regions[0] = region(0, 4, 2, 0, 3);
        s->left_bays->regions[0].kind = 6;
        s->left_jumps[0] = 1;
        s->left_jumps[1] = -5;
        for (int i = 0; i < 5; ++i) {
            s->left_profile[i] = 0;
            s->right_profile[i] = static_cast<int16_t>(c.w - 1);
        }
        s->bottom_hbar = c.bottomBar;
        s->bottom_hbar_width = static_cast<int16_t>(c.w);
        s->black_count = c.black;
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_small_A(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? 'a' : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
    }
}

TEST_F(SmallA, OneLoopNeedsHeightBelowTwoAndAHalfWidths)
{
    // a small loop above a bowl (the loop-above form): 24 rows on 10 columns
    // is an a, 25 rows (exactly 2.5 w) is not, and a key of no group is not
    struct Case {
        const char* what;
        int h, key;
        int want;
    } cases[] = {
        {"h = 24, w = 10: accepted", 24, 1111, 1},
        {"h = 25 = 2.5 w: rejected", 25, 1111, 0},
        {"key 1107 belongs to no group", 24, 1107, 0},
    };
    for (const Case& c : cases) {
        ByteImage img = ByteImage::solid(c.h, 10);
        StatePtr s = stateOf(img.image);
        s->shape_key = static_cast<int16_t>(c.key);
        s->black_parts->count = 1;
        s->blank_bands[0] = 0;
        s->loops->count = 1;
        s->loops->regions[0] = region(2, 8, 5, 3, 4);
        s->deep_bottom_bays->count = 1;
        s->deep_bottom_bays->regions[0] = region(14, c.h - 1, 18, 4, 6);
        s->left_jumps[0] = 1;
        s->left_jumps[1] = -10;
        s->foot_right = 2;
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_small_A(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? 'a' : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.want ? 1 : 0) << c.what;
        EXPECT_EQ(s->second_code, 0) << c.what;
        EXPECT_EQ(s->code_count, c.want ? 1 : 0) << c.what;
    }
}
