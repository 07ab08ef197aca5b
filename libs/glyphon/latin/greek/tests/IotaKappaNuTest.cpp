// Iota and its look-alikes on Greek pages, on states set by hand.
#include "GreekState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/greek/GreekKit.h"

#include <gtest/gtest.h>

using namespace greektest;

namespace {

using GreekIota = fretest::RecogTest;

} // namespace

// The same 40 x 6 stroke is read twice, with feet of 0 and of 1. The feet swap the two iotas
// between result and second candidate, while the digit '1' stays first candidate in both.
TEST_F(GreekIota, APlainStrokeIsTheSmallIotaAndFourFeetTheCapital)
{
    struct Case {
        const char* what;
        int h, w;
        int16_t key;
        int feet; // all four feet of this size
        int answer;
        uint16_t code, alt1, alt2;
    };
    const std::vector<Case> cases = {
        {"a plain stroke", 40, 6, 1100, 0, 1, 0x03B9, '1', 0x0399},
        {"the same stroke with four feet", 40, 6, 1100, 1, 1, 0x0399, '1', 0x03B9},
        {"a key it is called for but never accepts", 40, 6, 3600, 0, 0, 0, 0, 0},
        {"under six rows", 5, 2, 1100, 0, 0, 0, 0, 0},
        {"not half again as high as its foot is wide", 10, 10, 1100, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Drawn d(c.h, c.w, c.key);
        FRE_CHAR_STATE* s = d.s.get();
        // One value goes to all four feet, so a stroke with feet on one side only is not tried
        // here.
        s->top_foot_left = s->top_foot_right = s->foot_left = s->foot_right = static_cast<int16_t>(c.feet);
        EXPECT_EQ(FRE_greek_lI1(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        EXPECT_EQ(s->candidates[0], c.alt1) << c.what;
        EXPECT_EQ(s->candidates[1], c.alt2) << c.what;
        // Drawn clears result, candidates and flags when built, so the zeros of a refused case
        // mean that the verifier left nothing behind.
        EXPECT_EQ(s->verifier_flags, c.answer ? 8 : 0) << c.what;
    }
}

// The accepted case gives small nu as the result and capital iota with tonos, 0x038A, as first
// candidate. The strokes are alike in all cases; only height and key change, so a refusal comes
// from one of these.
TEST_F(GreekIota, NuOnAStemNamesIotaWithTonosAndRejectsItsOtherKeys)
{
    struct Case {
        const char* what;
        int h;
        int16_t key;
        int answer;
    };
    const std::vector<Case> cases = {
        {"a stem with a top bar and a bay low on the right", 40, 1600, 1},
        {"key 1100 is sent but never accepted", 40, 1100, 0},
        {"key 4301 is sent but never accepted", 40, 4301, 0},
        {"six rows or fewer", 6, 1600, 0},
    };
    for (const Case& c : cases) {
        Drawn d(c.h, 8, c.key);
        FRE_CHAR_STATE* s = d.s.get();
        s->top_hbar = 1;
        s->left_stroke = 3;
        // On the 40-row image the bay covers rows 21 to 25, just under the middle.
        Drawn::add(s->right_bays, c.h / 2 + 1, c.h / 2 + 5, 2);
        EXPECT_EQ(FRE_greek_small_V(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? 0x03BD : 0) << c.what;
        EXPECT_EQ(s->candidates[0], c.answer ? 0x038A : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.answer ? 9 : 0) << c.what;
    }
}

// Covers the accepted path and a refused key on one drawing, since the four empty_ fields must be
// written in both.
TEST_F(GreekIota, KappaOnTwoLoopsKeepsAConfidenceAndAlwaysMeasuresItsFaults)
{
    // a closed k: two small loops on the left, the arms' notch between them
    std::vector<std::string> rows(40, "####################");
    // Rows 11 to 24 keep only their left ten columns, which cuts the notch out of the right side.
    for (int r = 11; r < 25; ++r)
        rows[r] = "##########..........";
    struct Case {
        const char* what;
        int16_t key;
        int answer;
    };
    const std::vector<Case> cases = {
        {"two loops with a notch on the right", 1614, 1},
        {"a key it is called for but never accepts", 1107, 0},
    };
    for (const Case& c : cases) {
        Drawn d(rows, c.key);
        FRE_CHAR_STATE* s = d.s.get();
        // The loops exist only as regions, as the drawing has no holes: rows 5 to 10 lie above the
        // notch and rows 25 to 30 below it.
        Drawn::add(s->loops, 5, 10);
        Drawn::add(s->loops, 25, 30);
        // Sets a jump of 11 columns between two neighbouring rows of the right profile, at the
        // notch's upper edge.
        s->right_profile[10] = 1;
        s->right_profile[11] = 12;
        // 7 lies outside the 0 or 1 expected at the end, so a field that the verifier skips is
        // caught there, on the refused key as well.
        s->empty_top_left = s->empty_bottom_left = s->empty_top_right = s->empty_bottom_right = 7;
        EXPECT_EQ(FRE_greek_K(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? 0x03BA : 0) << c.what;
        EXPECT_EQ(s->candidates[0], 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.answer ? 34 : 0) << c.what;
        if (c.answer) {
            // Flags of 34 must still yield a confidence above zero; a refused case has flags 0 and
            // is not asked.
            EXPECT_GT(ComputeConfidence(s->verifier_flags, 0x101), 0u) << c.what;
        }
        for (uint32_t fault : {s->empty_top_left, s->empty_bottom_left, s->empty_top_right, s->empty_bottom_right})
            EXPECT_LE(fault, 1u) << c.what << ": measured, not left as it was";
    }
}
