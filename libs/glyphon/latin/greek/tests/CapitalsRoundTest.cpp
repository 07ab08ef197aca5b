// Greek capital theta on states set by hand: one loop crossed by its bar,
// taken with the symmetric corners (test C) or the curved sides (test D);
// two loops with a bar between, small theta and '8' second under C, the
// capital alone under D only when the lower loop stands left of the upper.
#include "GreekState.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace greektest;

namespace {

using GreekTheta = fretest::RecogTest;

constexpr uint16_t kCapTheta = 0x0398, kTheta = 0x03B8;

// Rows fill this by position, so the order of the fields matters. A refusing row can stop at
// `answer`: the loops expect zero flags whenever the answer is 0, whatever `flags` holds.
struct Case {
    const char* what;
    int16_t key;
    std::function<void(FRE_CHAR_STATE*)> set;
    int answer;
    uint16_t flags = 0;
    std::vector<uint16_t> seconds = {};
};

// Line codes and corner drifts (W/8 = 3 on a 30-column letter).
void cornersC(FRE_CHAR_STATE* s)
{
    // 30 / 8 is 3 in whole numbers, so each drift sits exactly on the limit, and the signs
    // alternate from corner to corner. The line codes stay untouched, which lets a row set one
    // afterwards.
    s->diff_sum_top_left = -3;
    s->diff_sum_top_right = 3;
    s->diff_sum_bottom_left = 3;
    s->diff_sum_bottom_right = -3;
}
// Only two opposite corners drift here, so the four-corner form of test C cannot be what accepts
// these states.
void curvedD(FRE_CHAR_STATE* s)
{
    s->left_stroke = 2;
    s->right_stroke = -2;
    s->diff_sum_top_left = -3;
    s->diff_sum_bottom_right = -3;
}
void shapesC(FRE_CHAR_STATE* s)
{
    // These two codes meet test C with no corner drift set. The sides are not interchangeable: a
    // left 5 or a right -4 refuses even with all four drifts in place.
    s->left_stroke = 4;
    s->right_stroke = -5;
}

// 40 x 30, key 1109: one loop over rows 5..35 crossed by a middle bar at
// rows 18..20.
void oneLoop(FRE_CHAR_STATE* s)
{
    // The bar's middle is (18 + 20) / 2 = 19, well inside the loop.
    Drawn::add(s->loops, 5, 35);
    s->middle_hbar = 1;
    s->middle_hbar_first = 18;
    s->middle_hbar_last = 20;
}

// 40 x 30, key 1114: loops over rows 3..18 and 22..37, the lower one's
// centre column given.
void twoLoops(FRE_CHAR_STATE* s, int lowerCentre)
{
    // The upper centre is fixed at column 15, so `lowerCentre` 14 puts the lower loop one column
    // to the left and 15 puts it straight below.
    Drawn::add(s->loops, 3, 18).gravity_col = 15;
    Drawn::add(s->loops, 22, 37).gravity_col = static_cast<int16_t>(lowerCentre);
    s->middle_hbar = 1;
    s->middle_hbar_first = 19;
    s->middle_hbar_last = 21;
}

} // namespace

TEST_F(GreekTheta, ByTheCornersOrTheCurvedSides)
{
    const std::vector<Case> cases = {
        {"one loop, C by the line codes", 1109, shapesC, 1, 32},
        {"one loop, C by the four corner drifts", 1309, cornersC, 1, 32},
        {"one loop, D", 2309, curvedD, 1, 32},
        {"one loop, neither", 1111, [](FRE_CHAR_STATE*) {}, 0},
        {"one loop, the corner drifts but a left line code 5", 1109,
         [](FRE_CHAR_STATE* s) {
             cornersC(s);
             s->left_stroke = 5;
         },
         0},
        {"one loop, the corner drifts but a right line code -4", 1109,
         [](FRE_CHAR_STATE* s) {
             cornersC(s);
             s->right_stroke = -4;
         },
         0},
        {"one loop, a drift short of W/8", 1109,
         [](FRE_CHAR_STATE* s) {
             // All four drifts must reach 3; a single 2 is enough to refuse.
             cornersC(s);
             s->diff_sum_bottom_left = 2;
         },
         0},
        {"one loop, the bar's middle below the loop", 1109,
         [](FRE_CHAR_STATE* s) {
             shapesC(s);
             // The bar's middle becomes row 35, the loop's own last row, and that already refuses.
             s->middle_hbar_first = s->middle_hbar_last = 35;
         },
         0},
        {"one loop, the upper bar when no middle bar", 1109,
         [](FRE_CHAR_STATE* s) {
             shapesC(s);
             // Clearing the flag is enough to drop the middle bar, though its rows 18 and 20 stay
             // set. The upper bar's middle, row 11, also lies inside the loop.
             s->middle_hbar = 0;
             s->upper_hbar = 1;
             s->upper_hbar_first = 10;
             s->upper_hbar_last = 12;
         },
         1, 32},
        {"one loop, a waist", 1109,
         [](FRE_CHAR_STATE* s) {
             shapesC(s);
             s->has_waist = 1;
         },
         0},
    };
    for (const Case& c : cases) {
        Drawn d(40, 30, c.key);
        FRE_CHAR_STATE* s = d.s.get();
        d.bands({});
        oneLoop(s);
        // This runs after `oneLoop` because some rows overwrite its bar. Each row gets a fresh
        // state, so nothing carries over.
        c.set(s);
        EXPECT_EQ(FRE_greek_capital_theta(s), c.answer) << c.what;
        // A refusal must leave the code and the flags at zero, not merely return 0.
        EXPECT_EQ(s->result_code, c.answer ? kCapTheta : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.answer ? c.flags : 0) << c.what;
        EXPECT_EQ(s->candidates[0], 0) << c.what;
    }
}

TEST_F(GreekTheta, TwoLoopsTakeSmallThetaAndEightSecondUnderTheCornerTest)
{
    const std::vector<Case> cases = {
        {"C: small theta and '8' second, flag 8", 1114,
         [](FRE_CHAR_STATE* s) {
             twoLoops(s, 15);
             shapesC(s);
         },
         1, 8, {kTheta, '8'}},
        {"D, the lower loop left of the upper: the capital alone", 1314,
         [](FRE_CHAR_STATE* s) {
             twoLoops(s, 14);
             curvedD(s);
         },
         1, 32},
        {"D, the lower loop under the upper", 1114,
         [](FRE_CHAR_STATE* s) {
             twoLoops(s, 15);
             curvedD(s);
         },
         0},
        {"C, but the loops' heights differ by more than H/3", 1114,
         [](FRE_CHAR_STATE* s) {
             twoLoops(s, 15);
             shapesC(s);
             // The lower loop shrinks to rows 36..37, so the heights differ by 14, over 40 / 3 =
             // 13.
             s->loops->regions[1].first_row = 36;
         },
         0},
        {"C, but both loops above the middle", 1114,
         [](FRE_CHAR_STATE* s) {
             twoLoops(s, 15);
             shapesC(s);
             // Row 19 is just above H/2 = 20. Only the stored middle moves; the loop's first and
             // last rows stay as they were.
             s->loops->regions[1].mid_row = 19;
         },
         0},
    };
    for (const Case& c : cases) {
        Drawn d(40, 30, c.key);
        FRE_CHAR_STATE* s = d.s.get();
        d.bands({});
        c.set(s);
        EXPECT_EQ(FRE_greek_capital_theta(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? kCapTheta : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.answer ? c.flags : 0) << c.what;
        // Slot order counts: small theta first, then '8'. A row without seconds compares no slot.
        for (size_t i = 0; i < c.seconds.size(); ++i)
            EXPECT_EQ(s->candidates[i], c.seconds[i]) << c.what << " slot " << i;
    }
}
