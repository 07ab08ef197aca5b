// Verifiers of c, k and p on states set by hand: the edge rules of their
// paths.
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using CaseAlikeCKP = RecogTest;


} // namespace

TEST_F(CaseAlikeCKP, OpenRoundWithoutRightBays)
{
    // a c with no right bay, no steps: 12 rows or less is certain; taller
    // ones add '<' (and '(' before it when not squat) by the proportion
    struct Case {
        const char* what;
        int h, w, key;
        int want;
        uint16_t flag, cand0, cand1, cand2;
    } cases[] = {
        {"12 rows: certain, no second alternative", 12, 12, 1100, 1, 32, 'C', 0, 0},
        {"13 rows, h < 1.1 w: '<'", 13, 12, 1100, 1, 24, 'C', '<', 0},
        {"13 rows, h >= 1.1 w: '(' then '<'", 13, 11, 1100, 1, 24, 'C', '(', '<'},
        {"h just over 2.5 w", 26, 10, 1600, 0, 0, 0, 0, 0},
        {"h exactly 2.5 w", 25, 10, 1600, 1, 24, 'C', '(', '<'},
        {"a key not its own", 12, 12, 1101, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ByteImage img = ByteImage::solid(c.h, c.w);
        StatePtr s = stateOf(img.image);
        s->shape_key = static_cast<int16_t>(c.key);
        s->black_parts->count = 1;
        s->left_stroke = 1;
        s->right_stroke = -1;
        s->left_profile[0] = s->left_profile[4] = 4; // the left side bulges out at the middle
        s->left_profile[2] = 0;
        s->right_profile[0] = s->right_profile[4] = static_cast<int16_t>(c.w - 1);
        s->right_profile[2] = static_cast<int16_t>(c.w - 5);
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_C(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? 'c' : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flag) << c.what;
        EXPECT_EQ(s->candidates[0], c.cand0) << c.what;
        EXPECT_EQ(s->candidates[1], c.cand1) << c.what;
        EXPECT_EQ(s->candidates[2], c.cand2) << c.what;
    }
}

TEST_F(CaseAlikeCKP, TwoLoopsGiveSmallKWithFlags18)
{
    // two small loops one above the other, the right side open between them
    std::vector<std::string> rows(24, std::string(12, '#'));
    for (int r = 6; r <= 11; ++r)
        rows[r] = "######......";
    ByteImage img(rows);
    struct Case {
        const char* what;
        int lowerLoopHeight, jumpRow;
        int want;
    } cases[] = {
        {"loops of h/6 rows, the jump below 5h/24", 4, -6, 1},
        {"the lower loop taller than h/6", 5, -6, 0},
        {"the jump at 5h/24", 4, -5, 0},
    };
    for (const Case& c : cases) {
        StatePtr s = stateOf(img.image);
        s->shape_key = 1614;
        s->black_parts->count = 1;
        s->left_stroke = 1;
        s->loops->count = 2;
        s->loops->regions[0].first_row = 1;
        s->loops->regions[0].last_row = 4;
        s->loops->regions[1].first_row = 14;
        s->loops->regions[1].last_row = static_cast<int16_t>(14 + c.lowerLoopHeight);
        s->right_profile[10] = 1;
        s->right_profile[11] = static_cast<int16_t>(c.jumpRow);
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_K(s.get()), c.want) << c.what;
        if (c.want) {
            EXPECT_EQ(s->result_code, 'k') << c.what;
            EXPECT_EQ(s->candidates[0], 'K') << c.what;
            EXPECT_EQ(s->verifier_flags, 18) << c.what;
        }
    }
}

TEST_F(CaseAlikeCKP, OnlyTheOpenBowlWritesCapitalPFirst)
{
    // key 1600: one right bay opening down-right under an open bowl, a stem of
    // one-run rows below it
    std::vector<std::string> rows(24, std::string(12, '#'));
    for (int r = 10; r <= 23; ++r)
        rows[r] = "####........";
    ByteImage img(rows);
    StatePtr s = stateOf(img.image);
    s->black_parts->count = 1;
    s->left_stroke = 1;
    s->right_stroke = -1;
    s->right_bays->count = 1;
    FRE_REGION& b = s->right_bays->regions[0];
    b.kind = 4;
    b.first_row = 3;
    b.last_row = 9;
    b.mid_row = 6;
    b.open_start = 5;
    b.open_end = 7;
    b.mid_left = 4;
    b.mid_right = 9;
    b.narrow_end = 7;
    for (int key : {1600, 1601}) {
        s->shape_key = static_cast<int16_t>(key);
        clearResult(s.get());
        const int got = FRE_latin_P(s.get());
        if (key == 1600) {
            EXPECT_EQ(got, 1);
            EXPECT_EQ(s->result_code, 'P');
            EXPECT_EQ(s->candidates[0], 'p');
            EXPECT_EQ(s->candidates[1], 'r');
            EXPECT_EQ(s->verifier_flags, 24);
        } else {
            EXPECT_EQ(got, 0) << "1601 has a top bay to look for";
        }
    }
}
