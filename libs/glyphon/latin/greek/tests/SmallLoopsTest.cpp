// Greek small letters with loops on states set by hand over a 40 x 20
// image: theta's loops and corners, sigma's straight right edge, delta's
// second candidates, beta's left line and two loops, phi's stem band.
#include "GreekState.h"
#include "libs/glyphon/latin/greek/GreekKit.h"

#include <functional>

#include <gtest/gtest.h>

using namespace greektest;
using namespace fre::greek;

namespace {

using GreekLoops = fretest::RecogTest;

// In these tables flags 32 goes with no second candidate and flags 8 with at least one. A row of
// all zeros expects a refusal that leaves the code, the flags and both candidates at zero.
struct Expect {
    int answer;
    uint16_t code, flags, alt1, alt2;
};

// Runs the verifier once and then reads what it left on the state, so the features must be
// complete before the call. The checks do not stop at the first mismatch, so one run shows every
// field that differs.
void check(const char* what, Drawn& d, int (*verifier)(FRE_CHAR_STATE*), const Expect& e)
{
    EXPECT_EQ(verifier(d.s.get()), e.answer) << what;
    EXPECT_EQ(d.s->result_code, e.code) << what;
    EXPECT_EQ(d.s->verifier_flags, e.flags) << what;
    EXPECT_EQ(d.s->candidates[0], e.alt1) << what;
    EXPECT_EQ(d.s->candidates[1], e.alt2) << what;
}

// Hands back the loop just added, so that a test can go on to set further measurements on it, such
// as wide_len for sigma or the corner columns for phi.
FRE_REGION& loopAt(Drawn& d, int first, int last, int centre)
{
    FRE_REGION& r = Drawn::add(d.s->loops, first, last);
    r.gravity_col = static_cast<int16_t>(centre);
    return r;
}

// Fills the profile from slot 0 and leaves the slots after the list untouched, among them 10 and
// 11, where the delta test puts a profile step. Nothing checks the length, so the list must fit
// the array.
void setProfile(int16_t* p, std::initializer_list<int> cols)
{
    int i = 0;
    for (int c : cols)
        p[i++] = static_cast<int16_t>(c);
}

} // namespace

TEST_F(GreekLoops, ThetaByItsLoopsAndCorners)
{
    struct Case {
        const char* what;
        int16_t key;
        int f1, l1, c1, f2, l2, c2;
        bool rounded, slanted;
        Expect e;
    };
    // With H = 40, H/3 is 13 and H/2 is 20. Loops on rows 14..16 and 21..38 are 3 and 18 rows
    // high, 15 apart, so their heights refuse them. Loops on rows 21..25 and 28..34 are of like
    // height, but their middle rows 23 and 31 both lie below row 20.
    const std::vector<Case> cases = {
        {"four rounded corners", 1114, 5, 16, 10, 23, 34, 10, true, false, {1, kTheta, 8, kCapTheta, '8'}},
        {"slanted: the lower loop further left", 2314, 5, 16, 12, 23, 34, 8, false, true, {1, kTheta, 32, 0, 0}},
        {"both descriptions: the rounded one wins", 1314, 5, 16, 12, 23, 34, 8, true, true,
         {1, kTheta, 8, kCapTheta, '8'}},
        {"loop heights differing by more than H/3", 1114, 14, 16, 10, 21, 38, 10, true, false, {0, 0, 0, 0, 0}},
        {"both middle rows below H/2", 1114, 21, 25, 10, 28, 34, 10, true, false, {0, 0, 0, 0, 0}},
        {"neither rounded nor slanted", 1114, 5, 16, 10, 23, 34, 10, false, false, {0, 0, 0, 0, 0}},
        {"a key it does not list", 1113, 5, 16, 10, 23, 34, 10, true, false, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Drawn d(40, 20, c.key);
        loopAt(d, c.f1, c.l1, c.c1);
        loopAt(d, c.f2, c.l2, c.c2);
        d.s->middle_hbar = 1;
        // Negative drift runs left and positive drift right: both sides spread at the top and
        // close in at the bottom, which rounds all four corners.
        if (c.rounded) {
            d.s->diff_sum_top_left = -3;
            d.s->diff_sum_top_right = 3;
            d.s->diff_sum_bottom_left = 3;
            d.s->diff_sum_bottom_right = -3;
        }
        // Only two opposite corners drift here, with the same values the rounded block gives them.
        // When both blocks run, the four rounded corners therefore stay intact and the row really
        // offers both descriptions.
        if (c.slanted) {
            d.s->left_stroke = 2;
            d.s->right_stroke = -2;
            d.s->diff_sum_top_left = -3;
            d.s->diff_sum_bottom_right = -3;
        }
        check(c.what, d, FRE_greek_small_theta, c.e);
    }
}

TEST_F(GreekLoops, SigmaRejectsAStraightRightEdgeUnderABulgingLeft)
{
    struct Case {
        const char* what;
        int r0;
        int rightBays;
        Expect e;
    };
    // The first row differs from the second only in the top right column and from the third only
    // in the bay. As both of those are accepted, the refusal can come only from the straight right
    // edge without a bay.
    const std::vector<Case> cases = {
        {"the right edge runs straight", 15, 0, {0, 0, 0, 0, 0}},
        {"the top reaches out to the right", 19, 0, {1, kSigma, 32, 0, 0}},
        {"a right bay lifts the test", 15, 1, {1, kSigma, 32, 0, 0}},
    };
    for (const Case& c : cases) {
        Drawn d(40, 20, 2110);
        FRE_REGION& o = loopAt(d, 12, 28, 10);
        o.wide_len = 8;
        for (int i = 0; i < c.rightBays; ++i)
            Drawn::add(d.s->right_bays, 2, 6, 2);
        d.s->top_hbar = 1;
        d.s->diff_sum_top_left = -3;
        d.s->diff_sum_bottom_left = 3;
        d.s->diff_sum_bottom_right = -3;
        d.s->top_foot_right = 5;
        d.s->left_stroke = 2;
        d.s->right_stroke = -2;
        // The left edge goes from column 10 in to 3 and back to 6, which is the bulge. The right
        // edge stays within columns 13..15 when r0 is 15, but comes in by four columns when r0 is
        // 19.
        setProfile(d.s->left_profile, {10, 5, 3, 4, 6});
        setProfile(d.s->right_profile, {c.r0, 15, 14, 14, 13});
        check(c.what, d, FRE_greek_small_sigma, c.e);
    }
}

TEST_F(GreekLoops, DeltaNamesSixOrAlphaWhenTheUpperStrokeIsUnconfirmed)
{
    struct Case {
        const char* what;
        int16_t key;
        bool bay, step, wing;
        Expect e;
    };
    // The last row repeats the evidence of the first, which is accepted with flags 32, and changes
    // only the key, so the key alone must cause the refusal.
    const std::vector<Case> cases = {
        {"opening bay and wing", 1610, true, false, true, {1, kDelta, 32, 0, 0}},
        {"opening bay, no wing: '6' second", 2610, true, false, false, {1, kDelta, 8, '6', 0}},
        {"a profile step for the opening: alpha second", 1610, false, true, true, {1, kDelta, 8, kAlpha, 0}},
        {"a profile step without the wing", 1610, false, true, false, {0, 0, 0, 0, 0}},
        {"key 2611 is sent but never accepted", 2611, true, false, true, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Drawn d(40, 20, c.key);
        loopAt(d, 15, 30, 10);
        d.s->waist_width = 10;
        if (c.wing)
            d.s->wing_row = 10;
        // The loop starts at row 15, so the bay on rows 3..12, the wing at row 10 and the step at
        // row 12 all belong to the stroke above it.
        if (c.bay)
            Drawn::add(d.s->right_bays, 3, 12, 4);
        // Slot 10 holds the number of steps and slot 11 the row of the step, whose sign gives its
        // direction: one step at row 12.
        if (c.step) {
            d.s->right_profile[10] = 1;
            d.s->right_profile[11] = -12;
        }
        check(c.what, d, FRE_greek_small_delta, c.e);
    }
}

TEST_F(GreekLoops, BetaNeedsAStraightOrCurvedLeftAndFlagsTwoLoopsLikely)
{
    struct Case {
        const char* what;
        int16_t left;
        bool corners, boot;
        Expect e;
    };
    // The last row has both the corners and the boot, either of which is enough when the left line
    // shape is 1, so only shape 3 can make it fail.
    const std::vector<Case> cases = {
        {"top corners: '8' second", 1, true, false, {1, kBeta, 8, '8', 0}},
        {"no top corners but a boot: capital beta second", 1, false, true, {1, kBeta, 8, kCapBeta, 0}},
        {"neither", 1, false, false, {0, 0, 0, 0, 0}},
        {"left line shape 3 is never beta", 3, true, true, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Drawn d(40, 20, 1614);
        loopAt(d, 5, 15, 10);
        loopAt(d, 22, 34, 10);
        d.s->waist_width = 20;
        d.s->left_stroke = c.left;
        if (c.corners) {
            d.s->diff_sum_top_left = -3;
            d.s->diff_sum_top_right = 3;
        }
        d.s->has_boot = c.boot;
        // The verifier answers kBeta in spite of its name; kCapBeta appears only as the second
        // candidate.
        check(c.what, d, FRE_greek_capital_B_sharp, c.e);
    }
}

TEST_F(GreekLoops, PhiTakesTheLastThreeRowsAsItsStemBandWhenTheLoopsReachLow)
{
    // A wide body over a three-row stem in the middle of the last rows.
    std::vector<std::string> rows(40, std::string(20, '#'));
    // The stem covers columns 8..11, four of the twenty, with eight white columns on either side.
    for (int r = 37; r < 40; ++r)
        rows[r] = "........####........";
    struct Case {
        const char* what;
        int first, last;
        Expect e;
    };
    // The band starts at the sum of a loop's first and last row, as long as that stays within H-1
    // = 39. 15 + 30 = 45 goes past it, so the last three rows are used; 5 + 16 = 21 does not, and
    // the band then takes in full-width body rows.
    const std::vector<Case> cases = {
        {"loops' rows add up past H-1: the band is rows 37..39", 15, 30, {1, kPhi, 32, 0, 0}},
        {"loops high up: the band starts at row 21 and is not a stem", 5, 16, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Drawn d(rows, 1112);
        // Two loops side by side, at columns 3..7 and 12..16, with centres 5 and 14 equally far
        // from the middle of the image. Both cover the same rows, so either one gives the same
        // sum.
        for (int col : {3, 12}) {
            FRE_REGION& o = loopAt(d, c.first, c.last, col + 2);
            o.first_start = o.last_start = o.mid_left = static_cast<int16_t>(col);
            o.first_end = o.last_end = o.mid_right = static_cast<int16_t>(col + 4);
            o.wide_len = 4;
        }
        check(c.what, d, FRE_greek_small_phi, c.e);
    }
}
