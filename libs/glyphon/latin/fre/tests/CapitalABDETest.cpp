// Verifiers of the capitals A, B, D and E: a rendered A against its stroke
// codes, the zero route of B, the fourth candidate of a closed D and the two
// routes of a three-bar E, on states set by hand.
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using CapitalABDE = RecogTest;


} // namespace

// Runs the verifiers of four capitals and checks the return value, the result code, the flags and
// the candidates they leave in the state. The A test starts from rendered letters and then
// overwrites the stroke code and key; the others set the fields they need on a small drawn or
// solid image. A verifier may use both the fields and the pixels, so a case can vary either one
// while the other stays fixed. The result is cleared before each verifier call, since one state
// may serve several calls and an old answer would pass for a new one.
TEST_F(CapitalABDE, AWithALeftStrokeCodeFiveIsNeverRead)
{
    int read = 0;
    for (glyphon::testkit::LatinFace face : fourFaces()) {
        glyphon::testkit::LineOptions o;
        o.face = face;
        o.pointSize = 11;
        withRenderedState(o, 'A', [&](FRE_CHAR_STATE& s) {
            clearResult(&s);
            read += FRE_latin_capital_A(&s);
            const int16_t key = s.shape_key;
            s.left_stroke = 5;
            for (int16_t k : {key, int16_t(1102), int16_t(7102), int16_t(1110), int16_t(1111), int16_t(1113),
                              int16_t(1213), int16_t(1313), int16_t(1513), int16_t(1613), int16_t(2113)}) {
                s.shape_key = k;
                clearResult(&s);
                EXPECT_EQ(FRE_latin_capital_A(&s), 0) << k;
                EXPECT_EQ(s.result_code, 0) << k;
            }
        });
    }
    EXPECT_GT(read, 0) << "the same renderings with their own codes are read";
}

TEST_F(CapitalABDE, TwoLoopsSideBySideGiveZeroWithB)
{
    // The solid image has no holes, so the two loops exist only as the regions entered below.
    ByteImage img = ByteImage::solid(24, 20);
    StatePtr s = stateOf(img.image);
    s->shape_key = 1114;
    s->black_parts->count = 1;
    s->left_stroke = 1;
    s->right_stroke = -1;
    s->loops->count = 2;
    FRE_REGION& a = s->loops->regions[0];
    // The first loop covers rows 2 to 14 and the second rows 4 to 16. They share rows 4 to 14
    // while their centres lie at columns 5 and 14, which makes them side by side.
    a.first_row = 2;
    a.last_row = 14;
    a.last_end = 6;
    a.gravity_col = 5;
    a.mid_left = 3;
    a.first_end = 7;
    FRE_REGION& b = s->loops->regions[1];
    b.first_row = 4;
    b.last_row = 16;
    b.gravity_col = 14;
    b.first_start = 12;
    b.last_start = 3;
    b.mid_right = 7;
    clearResult(s.get());
    EXPECT_EQ(FRE_latin_capital_B(s.get()), 1);
    EXPECT_EQ(s->result_code, '0');
    EXPECT_EQ(s->candidates[0], 'B');
    EXPECT_EQ(s->verifier_flags, 8);
    // the second loop starting below the first one's end is not side by side
    b.first_row = 15;
    // Rows 15 to 20 no longer overlap rows 2 to 14. Only the '0' is ruled out here; whether the
    // verifier accepts the state as something else is left open.
    b.last_row = 20;
    clearResult(s.get());
    FRE_latin_capital_B(s.get());
    EXPECT_NE(s->result_code, '0');
}

TEST_F(CapitalABDE, AMiddleBarThatDoesNotStickOutLeavesOnlyTheArmsRoute)
{
    struct Case {
        const char* what;
        bool middleSticksOut;
        uint16_t flags, c0, c1;
    } cases[] = {
        {"middle bar as long as the others: certain E", true, 32, 0, 0},
        {"middle bar no longer than the stem: E with F and f", false, 8, 'F', 'f'},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(24, "####................");
        for (int r : {0, 1, 2, 21, 22, 23})
            rows[r] = std::string(20, '#');
        // Without this bar, rows 10 to 12 hold just the four stem columns.
        if (c.middleSticksOut)
            for (int r : {10, 11, 12})
                rows[r] = std::string(20, '#');
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        s->shape_key = 1600;
        s->black_parts->count = 1;
        s->left_stroke = 2;
        s->right_stroke = -1;
        // Both cases claim the same three bars of width 20, the middle one at rows 10 to 12. Only
        // the pixels differ, so the change from a certain E to one with alternatives must come
        // from the image itself.
        s->top_hbar = s->middle_hbar = s->bottom_hbar = 1;
        s->top_hbar_width = s->middle_hbar_width = s->bottom_hbar_width = 20;
        s->middle_hbar_first = 10;
        s->middle_hbar_last = 12;
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_capital_E(s.get()), 1) << c.what;
        EXPECT_EQ(s->result_code, 'E') << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(s->candidates[0], c.c0) << c.what;
        EXPECT_EQ(s->candidates[1], c.c1) << c.what;
    }
}

TEST_F(CapitalABDE, ClosedBowlDWritesOnlyTheFourthCandidate)
{
    // a bowl between a left stem and a round right side, a top foot on the
    // left: a right side even down its quarter rows adds only 'n', as the
    // fourth candidate; a bent one is certain and adds nothing
    std::vector<std::string> rows(24, std::string(16, '#'));
    // The hole spans rows 3 to 20 and columns 4 to 11, and the loop entered below agrees with it:
    // its middle row is (3 + 20) / 2 = 11.
    for (int r = 3; r <= 20; ++r)
        rows[r] = "####........####";
    ByteImage img(rows);
    struct Case {
        int rightQuarter;
        uint16_t flags, fourth;
    } cases[] = {{15, 8, 'n'}, {11, 32, 0}};
    for (const Case& c : cases) {
        StatePtr s = stateOf(img.image);
        s->shape_key = 1309;
        s->black_parts->count = 1;
        s->left_stroke = 1;
        s->loops->count = 1;
        FRE_REGION& lo = s->loops->regions[0];
        lo.first_row = 3;
        lo.last_row = 20;
        lo.mid_row = 11;
        lo.mid_left = 4;
        lo.first_end = 12;
        // Only the second right entry varies. 15 is the last column, so 15 keeps the side even,
        // while 11 pulls it in by four columns. The cast is required because a braced list does
        // not accept narrowing a non-constant int.
        const int16_t le[5] = {0, 1, 1, 0, 0}, re[5] = {15, static_cast<int16_t>(c.rightQuarter), 15, 15, 13};
        for (int i = 0; i < 5; ++i) {
            s->left_profile[i] = le[i];
            s->right_profile[i] = re[i];
        }
        s->diff_sum_bottom_right = -2;
        s->diff_sum_top_right = 2;
        s->top_right_col = s->bottom_right_col = 13;
        s->top_hbar = s->bottom_hbar = 1;
        s->top_hbar_width = s->bottom_hbar_width = 16;
        s->top_foot_left = 1;
        clearResult(s.get());
        // These marks go in after clearResult, so if one is missing later, the verifier overwrote
        // it.
        s->candidates[0] = 'x';
        s->candidates[1] = 'y';
        s->candidates[2] = 'z';
        EXPECT_EQ(FRE_latin_capital_D(s.get()), 1) << c.rightQuarter;
        EXPECT_EQ(s->result_code, 'D');
        EXPECT_EQ(s->verifier_flags, c.flags);
        EXPECT_EQ(s->candidates[0], 'x');
        EXPECT_EQ(s->candidates[1], 'y');
        EXPECT_EQ(s->candidates[2], 'z');
        EXPECT_EQ(s->candidates[3], c.fourth);
    }
}
