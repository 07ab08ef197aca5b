// Verifiers of the digits 2 to 5 on states set by hand: the edges of their
// paths named by the cases.
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using Digits2To5 = RecogTest;


} // namespace

// Both cases are accepted as a 2, and only the strength of the answer differs. With the same bay
// and bar, a top left drift of -2 gives flag 32 and no alternatives, while -1 gives flag 8 and
// offers Z and z.
TEST_F(Digits2To5, TwoWithOneLeftBayIsCertainOnlyWithAStrongTopDrift)
{
    struct Case {
        int topLeftDrift;
        uint16_t flags, c0, c1;
    } cases[] = {{-2, 32, 0, 0}, {-1, 8, 'Z', 'z'}};
    ByteImage img = ByteImage::solid(24, 16);
    for (const Case& c : cases) {
        StatePtr s = stateOf(img.image);
        // The bitmap is a plain solid block, so the bay, bar and profile values set from here on
        // come from the test and not from the pixels. They must follow stateOf, which builds the
        // state they are written into.
        s->shape_key = 6600;
        s->black_parts->count = 1;
        s->left_bays->count = 1;
        FRE_REGION& lb = s->left_bays->regions[0];
        lb.kind = 6;
        lb.first_row = 3;
        lb.last_row = 8;
        lb.last_end = 5;
        s->bottom_hbar = 1;
        s->bottom_hbar_width = 16;
        s->diff_sum_top_right = 2;
        s->diff_sum_top_left = static_cast<int16_t>(c.topLeftDrift);
        s->left_profile[2] = 3;
        s->right_profile[1] = 15;
        s->right_profile[3] = 12;
        clearResult(s.get());
        EXPECT_EQ(FRE_digit_2(s.get()), 1) << c.topLeftDrift;
        EXPECT_EQ(s->result_code, '2');
        EXPECT_EQ(s->verifier_flags, c.flags);
        EXPECT_EQ(s->candidates[0], c.c0);
        EXPECT_EQ(s->candidates[1], c.c1);
    }
}

// Both cases are read as a 3 with flag 8, and only the order of the alternatives turns. The image
// is 16 columns wide, so a last start of 8 lies exactly at half the width and puts 8 first, while
// 9 lies just past it and puts S first.
TEST_F(Digits2To5, ThreeWithALoopOrdersEightAndSByTheLoopsEnd)
{
    // the loop's last row has a thin left stroke and a thick right one
    std::vector<std::string> rows(24, std::string(16, '#'));
    // This row index has to stay equal to the loop's last_row set below. The left stroke covers
    // columns 0 and 1, the gap 2 to 7 and the right stroke 8 to 15.
    rows[10] = "##......########";
    ByteImage img(rows);
    struct Case {
        int lastLeft;
        uint16_t c0, c1;
    } cases[] = {{8, '8', 'S'}, {9, 'S', '8'}};
    for (const Case& c : cases) {
        StatePtr s = stateOf(img.image);
        s->shape_key = 6111;
        s->black_parts->count = 1;
        s->loops->count = 1;
        FRE_REGION& lo = s->loops->regions[0];
        lo.first_row = 4;
        lo.last_row = 10;
        lo.last_start = static_cast<int16_t>(c.lastLeft);
        s->right_profile[3] = 14;
        s->right_profile[4] = 12;
        s->waist_width = 5;
        clearResult(s.get());
        EXPECT_EQ(FRE_digit_3(s.get()), 1) << c.lastLeft;
        EXPECT_EQ(s->result_code, '3');
        EXPECT_EQ(s->candidates[0], c.c0);
        EXPECT_EQ(s->candidates[1], c.c1);
        EXPECT_EQ(s->verifier_flags, 8);
    }
}

// The loop begins at row 9 in each case, so its last row sets the span. Ending at row 10 is enough
// at 23 rows but not at 24, where ending at row 11 is accepted; ending at row 9 is refused even at
// 23.
TEST_F(Digits2To5, FourRefusesAOneRowLoopAboveTwentyThreeRows)
{
    struct Case {
        int h, loopLast;
        int want;
    } cases[] = {{23, 10, 1}, {24, 10, 0}, {23, 9, 0}, {24, 11, 1}};
    for (const Case& c : cases) {
        ByteImage img = ByteImage::solid(c.h, 16);
        StatePtr s = stateOf(img.image);
        s->shape_key = 1110;
        s->black_parts->count = 1;
        s->loops->count = 1;
        s->loops->regions[0].first_row = 9;
        s->loops->regions[0].last_row = static_cast<int16_t>(c.loopLast);
        s->left_profile[0] = 8;
        clearResult(s.get());
        EXPECT_EQ(FRE_digit_4(s.get()), c.want) << c.h << " rows, loop 9.." << c.loopLast;
        // A refusal is checked by the return value alone; the code, candidates and flags are
        // compared only after an acceptance.
        if (c.want) {
            EXPECT_EQ(s->result_code, '4');
            EXPECT_EQ(s->candidates[0], 'q');
            EXPECT_EQ(s->candidates[1], 'Q');
            EXPECT_EQ(s->verifier_flags, 8);
        }
    }
}

// At a width of 10 the limit is 25 rows: 25 is accepted and 26 refused while the side lines are -1
// and 1. The third case keeps 26 rows but moves the right line to -2, and the 5 is read again, so
// the height limit depends on the sides too.
TEST_F(Digits2To5, FiveExactlyTwoAndAHalfTimesAsTallIsRead)
{
    // one left bay opening up-left low down, straight sides
    struct Case {
        int h, right, left;
        int want;
    } cases[] = {{25, -1, 1, 1}, {26, -1, 1, 0}, {26, -2, 1, 1}};
    for (const Case& c : cases) {
        ByteImage img = ByteImage::solid(c.h, 10);
        StatePtr s = stateOf(img.image);
        s->shape_key = 6100;
        s->black_parts->count = 1;
        s->left_bays->count = 1;
        FRE_REGION& lb = s->left_bays->regions[0];
        lb.kind = 8;
        lb.first_row = 14;
        lb.last_row = 16;
        s->diff_sum_bottom_right = -2;
        s->top_left_col = 5;
        s->top_hbar = 1;
        s->right_stroke = static_cast<int16_t>(c.right);
        s->left_stroke = static_cast<int16_t>(c.left);
        clearResult(s.get());
        EXPECT_EQ(FRE_digit_5(s.get()), c.want) << c.h << " rows, lines " << c.right << ", " << c.left;
        if (c.want) {
            EXPECT_EQ(s->result_code, '5');
            EXPECT_EQ(s->candidates[0], 's');
            EXPECT_EQ(s->candidates[1], 'S');
            EXPECT_EQ(s->verifier_flags, 8);
        }
    }
}
