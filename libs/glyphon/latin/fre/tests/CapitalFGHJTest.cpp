// Verifiers of the capitals F, G, H and J on states set by hand.
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

using namespace fretest;

// Checks that an H whose two loops are closed by its crossbar is accepted only when all four feet
// are long enough. The loops stay fixed at rows 2 to 9 and 13 to 21, leaving rows 10 to 12 for the
// bar, and only the foot values change. Each refused case lowers a single foot from 2 to 1, and
// the last case shows that larger, unequal feet still pass.
TEST_F(RecogTest, CapitalHWithTwoLoopsNeedsAllFourFeet)
{
    // two loops one above the other, closed by the crossbar
    struct Case {
        int tl, tr, bl, br;
        int want;
    } cases[] = {{2, 2, 2, 2, 1}, {1, 2, 2, 2, 0}, {2, 1, 2, 2, 0}, {2, 2, 1, 2, 0}, {2, 2, 2, 1, 0}, {5, 3, 4, 2, 1}};
    ByteImage img = ByteImage::solid(24, 20);
    for (const Case& c : cases) {
        StatePtr s = stateOf(img.image);
        s->shape_key = 1114;
        s->black_parts->count = 1;
        s->loops->count = 2;
        s->loops->regions[0].first_row = 2;
        s->loops->regions[0].last_row = 9;
        s->loops->regions[1].first_row = 13;
        s->loops->regions[1].last_row = 21;
        s->top_foot_left = static_cast<int16_t>(c.tl);
        s->top_foot_right = static_cast<int16_t>(c.tr);
        s->foot_left = static_cast<int16_t>(c.bl);
        s->foot_right = static_cast<int16_t>(c.br);
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_capital_H(s.get()), c.want) << c.tl << c.tr << c.bl << c.br;
        // Only an accepted state has its outputs checked; the H must then be certain, with no
        // alternative in first place.
        if (c.want) {
            EXPECT_EQ(s->result_code, 'H');
            EXPECT_EQ(s->verifier_flags, 32);
            EXPECT_EQ(s->candidates[0], 0);
        }
    }
}
