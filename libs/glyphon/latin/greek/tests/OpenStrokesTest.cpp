// Greek small tau and zeta on states set by hand.
#include "GreekState.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace greektest;

namespace {

using GreekTau = fretest::RecogTest;

} // namespace

TEST_F(GreekTau, AnEmptyStepListReadsAsTheZeroStepNotAsWhatItHeldBefore)
{
    // A bar over a stem, a profile step on each side, the right overhang
    // measured; the left overhang only as a left step. The step list's first
    // slot holds an old step that its count does not cover.
    struct Case {
        const char* what;
        int16_t count;
        int answer;
    };
    const std::vector<Case> cases = {
        {"the list empty: the zero step is too small", 0, 0},
        {"the list holding that step", 1, 1},
    };
    for (const Case& c : cases) {
        Drawn d(40, 20, 6600);
        FRE_CHAR_STATE* s = d.s.get();
        s->top_hbar = 1;
        s->top_hbar_width = 19;
        s->left_profile[10] = 1;
        s->right_profile[10] = 1;
        s->top_foot_right = 6;
        s->left_jumps[0] = c.count;
        s->left_jumps[1] = 3;
        s->left_jumps[9] = 6;
        EXPECT_EQ(FRE_greek_small_tau(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? 0x03C4 : 0) << c.what;
        EXPECT_EQ(s->candidates[0], c.answer ? 0x03A4 : 0) << c.what << ": no foot found, capital tau second";
        EXPECT_EQ(s->verifier_flags, c.answer ? 8 : 0) << c.what;
    }
}

namespace {

using GreekZeta = fretest::RecogTest;

constexpr uint16_t kZeta = 0x03B6, kXi = 0x03BE;

// 40 x 24: a bar over rows 0..3, a stroke down the left side, and a foot
// standing 12 columns in from the left over rows 30..39, so the widest
// left margin of rows H/2 + H/4..H - 2 is 12 (over W/3 + W/12 = 10).
std::vector<std::string> zetaRows()
{
    std::vector<std::string> rows;
    for (int r = 0; r < 40; ++r)
        rows.push_back(r < 4    ? std::string(24, '#')
                       : r < 30 ? "#####" + std::string(19, '.')
                                : std::string(12, '.') + std::string(9, '#') + std::string(3, '.'));
    return rows;
}

// The sides as sampled: the left edge near the left at the middle (L2),
// the right edge close in at the middle (R2 5) and far in at the bottom
// (R4 12); one step on each side, left going in (row -25), right going out
// (row 22).
void twoSided(FRE_CHAR_STATE* s)
{
    s->left_profile[2] = 0;
    s->right_profile[2] = 5;
    s->right_profile[4] = 12;
    s->left_profile[10] = 1;
    s->left_profile[11] = -25;
    s->right_profile[10] = 1;
    s->right_profile[11] = 22;
}

} // namespace

TEST_F(GreekZeta, TwoSidedStepsDecideKeys2600And6600AndTheBarKeys7600And8600)
{
    struct Case {
        const char* what;
        int16_t key;
        std::function<void(FRE_CHAR_STATE*)> set;
        int answer;
    };
    const std::vector<Case> cases = {
        {"left step in below H/2, right step out above it: xi second", 6600, [](FRE_CHAR_STATE*) {}, 1},
        {"key 2600 alike", 2600, [](FRE_CHAR_STATE*) {}, 1},
        {"the right step lower than the left", 6600, [](FRE_CHAR_STATE* s) { s->right_profile[11] = 26; }, 0},
        {"the left step going out", 6600, [](FRE_CHAR_STATE* s) { s->left_profile[11] = 25; }, 0},
        {"the left step above H/2", 6600,
         [](FRE_CHAR_STATE* s) {
             s->left_profile[11] = -18;
             s->right_profile[11] = 15;
         },
         0},
        {"two right steps", 6600, [](FRE_CHAR_STATE* s) { s->right_profile[10] = 2; }, 0},
        {"the left edge at the middle past W/3 + W/12", 6600, [](FRE_CHAR_STATE* s) { s->left_profile[2] = 11; }, 0},
        {"the right edge at the bottom short of W/3 + W/12", 6600, [](FRE_CHAR_STATE* s) { s->right_profile[4] = 9; }, 0},
        {"the top drifting left by W/6", 6600, [](FRE_CHAR_STATE* s) { s->diff_sum_top_left = -4; }, 0},
        {"key 7600 with the bar over W/2 + W/6", 7600,
         [](FRE_CHAR_STATE* s) {
             s->top_hbar = 1;
             s->top_hbar_width = 16;
         },
         1},
        {"key 7600 with a short bar", 7600,
         [](FRE_CHAR_STATE* s) {
             s->top_hbar = 1;
             s->top_hbar_width = 15;
         },
         0},
        {"key 8600 with the right step above H/2", 8600,
         [](FRE_CHAR_STATE* s) {
             s->top_hbar = 1;
             s->top_hbar_width = 16;
             s->right_profile[11] = 19;
         },
         0},
    };
    for (const Case& c : cases) {
        Drawn d(zetaRows(), c.key);
        FRE_CHAR_STATE* s = d.s.get();
        d.bands({});
        twoSided(s);
        c.set(s);
        EXPECT_EQ(FRE_greek_small_zeta(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? kZeta : 0) << c.what;
        EXPECT_EQ(s->candidates[0], c.answer ? kXi : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.answer ? 8 : 0) << c.what;
    }
}
