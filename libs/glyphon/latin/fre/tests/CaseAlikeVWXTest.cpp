// Verifiers of v, w and x on states set by hand: the capital V of a hooked
// left stroke, and the x of one bottom bay that only the line pair
// (-4, 5) lets through.
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using CaseAlikeVWX = RecogTest;


// A V narrowing from 20 columns at the top by one column a side every four
// rows.
ByteImage narrowingV()
{
    // With r / 4 running from 0 to 5, the ink shrinks from 20 columns to 10, so the figure ends
    // blunt. The dots make up the difference, which keeps all 24 rows 20 characters long.
    std::vector<std::string> rows;
    for (int r = 0; r < 24; ++r) {
        const int in = r / 4;
        rows.push_back(std::string(in, '.') + std::string(20 - 2 * in, '#') + std::string(in, '.'));
    }
    return ByteImage(rows);
}

} // namespace

TEST_F(CaseAlikeVWX, AHookedLeftStrokeWritesTheCapitalV)
{
    // The image is 24 rows high, so h/2 is 12, h/3 is 8 and h/12 is 2. A top bay ending in row 20
    // (12 + 8) gives only v and Y as candidates, row 21 brings in u and U, and row 14 (12 + 2) is
    // refused. A left bay ending in row 8 passes, one ending in row 12 does not.
    struct Case {
        const char* what;
        int leftBays, bayLast, topLast;
        int want;
        uint16_t code, c0, c1, c2, c3;
    } cases[] = {
        {"left bay above h/2, top bay to h/2 + h/3", 1, 8, 20, 1, 'V', 'v', 'Y', 0, 0},
        {"top bay below h/2 + h/3 adds u and U", 1, 8, 21, 1, 'V', 'v', 'Y', 'u', 'U'},
        {"left bay reaching h/2", 1, 12, 20, 0, 0, 0, 0, 0, 0},
        {"top bay ending at h/2 + h/12", 1, 8, 14, 0, 0, 0, 0, 0, 0},
    };
    ByteImage img = narrowingV();
    for (const Case& c : cases) {
        // Each case gets its own state, so regions and results set for one cannot leak into the
        // next.
        StatePtr s = stateOf(img.image);
        s->shape_key = 1101;
        s->black_parts->count = 1;
        s->left_stroke = 1;
        s->right_stroke = -1;
        for (int i = 0; i < 5; ++i) {
            s->left_profile[i] = 0;
            s->right_profile[i] = 15;
        }
        s->right_profile[2] = 17;
        s->right_profile[4] = 14;
        s->deep_top_bays->count = 1;
        FRE_REGION& tb = s->deep_top_bays->regions[0];
        tb.first_row = 0;
        tb.last_row = static_cast<int16_t>(c.topLast);
        tb.open_start = 6;
        tb.open_end = 14;
        tb.last_start = 9;
        tb.last_end = 11;
        tb.gravity_col = 10;
        s->left_bays->count = static_cast<int16_t>(c.leftBays);
        FRE_REGION& lb = s->left_bays->regions[0];
        lb.kind = 6;
        lb.first_row = 5;
        lb.last_row = static_cast<int16_t>(c.bayLast);
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_V(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        EXPECT_EQ(s->candidates[0], c.c0) << c.what;
        EXPECT_EQ(s->candidates[1], c.c1) << c.what;
        EXPECT_EQ(s->candidates[2], c.c2) << c.what;
        EXPECT_EQ(s->candidates[3], c.c3) << c.what;
        // The flags are compared only on acceptance; a rejected case is judged by its return
        // value, code and candidates, all 0.
        if (c.want) {
            EXPECT_EQ(s->verifier_flags, 24) << c.what;
        }
    }
}

TEST_F(CaseAlikeVWX, OneBottomBayNeedsTheLinePairMinusFourFive)
{
    // Each refused pair is one step away from (-4, 5) in a single number. The right value is
    // pinned from both sides (-5 and -3), the left one only from below (4).
    struct Case {
        int right, left;
        int want;
    } cases[] = {{-4, 5, 1}, {-4, 4, 0}, {-3, 5, 0}, {-5, 5, 0}};
    ByteImage img = ByteImage::solid(24, 20);
    for (const Case& c : cases) {
        StatePtr s = stateOf(img.image);
        s->shape_key = 1202;
        s->black_parts->count = 1;
        s->deep_bottom_bays->count = 1;
        s->deep_bottom_bays->regions[0].first_row = 14;
        s->left_stroke = static_cast<int16_t>(c.left);
        s->right_stroke = static_cast<int16_t>(c.right);
        s->left_profile[1] = 3;
        s->right_profile[1] = 16;
        // With 24 rows the band runs from row 10 (8 + 2) to row 14 (12 + 2). Row 12 lies in its
        // middle, so the line pair alone decides the four cases.
        s->waist_row = 12; // the waist band: both rows between h/3 + h/12 and h/2 + h/12
        s->waist_width = 12;
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_X(s.get()), c.want) << c.right << ", " << c.left;
        if (c.want) {
            EXPECT_EQ(s->result_code, 'x');
            EXPECT_EQ(s->candidates[0], 'X');
            EXPECT_EQ(s->verifier_flags, 16);
        }
    }
}
